// The one prologue of every native of the sound engine.
//
// A native is a small worker run by runNative, with its site declared once:
//
//   JNIEXPORT jint JNICALL Java_com_qorvex_sound_SamplePool_jniAddSample(JNIEnv* env, jclass, jint pool,
//                                                                        jint sample) {
//       static constexpr NativeSite site = NativeSite::numbered("SamplePool.jniAddSample", 91).offGated();
//       return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
//           SamplePool* p = call.object<SamplePool>(pool);
//           ...
//       });
//   }
//
// runNative does, in this order, what every native must, so none can forget
// a step:
// 1. Engine off: a site marked offGated returns the neutral value at once
//    while the engine is off (from load until AudioDevice.initialize gets a
//    window; the AudioDevice natives set it).
// 2. Environment: the worker gets the native's JNIEnv through NativeCall, for
//    host strings, arrays and results; the engine keeps none of it.
// 3. Handler: whatever leaves the worker is caught, the failure is logged as
//    the site says, and the neutral value (0, false, 0.0 or null) goes back
//    to the host. No C++ exception crosses the boundary.
//
// Handles are converted by NativeCall::object, which gives null for 0,
// unknown, stale and wrong-class handles alike: the native's failed type
// test.
//
// The natives of one host class live in one file named after it
// (SamplePoolNatives.cpp) in this folder; the work they call lives in the
// engine classes, which know nothing of JNI.
#pragma once

#include "base/RenderSwitches.h"
#include "base/SoundHandles.h"

#include "platform/HostJni.h"

#include <jni.h>

namespace snd {

// How a native reports a failure that escapes its work.
struct NativeSite {
    enum class Report : unsigned char {
        Number,   // "exception at <N>\n", N fixed per native
        Message,  // the native's own text through logMessage
        Error,    // the native's own text through logError
        Silent,   // nothing
        Unknown   // "unknown exception in <label>\n": natives the host
                  // interface gives no handler of their own
    };

    const char* label;  // host class and method: "AudioDevice.jniFlush"
    Report report;
    int number;
    const char* text;
    bool gated;  // does nothing while the engine is off

    static constexpr NativeSite numbered(const char* label, int number) {
        return {label, Report::Number, number, nullptr, false};
    }
    static constexpr NativeSite message(const char* label, const char* text) {
        return {label, Report::Message, 0, text, false};
    }
    static constexpr NativeSite error(const char* label, const char* text) {
        return {label, Report::Error, 0, text, false};
    }
    static constexpr NativeSite silent(const char* label) { return {label, Report::Silent, 0, nullptr, false}; }
    static constexpr NativeSite unhandled(const char* label) { return {label, Report::Unknown, 0, nullptr, false}; }
    constexpr NativeSite offGated() const { return {label, report, number, text, true}; }
};

// Logs the failure line of a site. Never throws.
void reportNativeFailure(const NativeSite& site) noexcept;

// A host float or double that no rule reads (a NaN or an infinity where the
// setting takes none) leaves the setting as it was, or starts nothing; the
// first time a native meets one in the process it logs "%s: non-finite
// value ignored\n" with its label. Never throws.
void reportNonFinite(const NativeSite& site) noexcept;
// Every native logs its first non-finite value again (tests).
void resetNonFiniteReports();

// What a worker gets from the prologue.
class NativeCall {
public:
    explicit NativeCall(JNIEnv* env) : env_(env) {}

    JNIEnv* env() const { return env_; }

    // The object of a host handle as a T, or null.
    template <class T>
    T* object(jint handle) const {
        return handleAs<T>(handle);
    }

private:
    JNIEnv* env_;
};

// Host strings and arrays, as the engine core has them (platform/HostJni.h).
using hostjni::HostArray;
using hostjni::HostString;

// The handle under which the host holds the object; 0 for none.
inline jint handleOf(BaseObject* object) { return object ? object->hostHandle() : 0; }

// True when the array holds 'needed' elements; otherwise a host
// RuntimeException is made pending ("<what>: array of N elements, M needed"
// or "<what>: null array") and the native returns its neutral value.
bool checkHostArray(JNIEnv* env, jarray array, jlong needed, const char* what);

// A host string of the engine's text, or null for null. Modified UTF-8
// passes unchanged; a byte that is not part of a valid sequence (a text cut
// in the middle of a character, or one in the ANSI code page) is taken as
// the Latin-1 character of that value.
jstring newHostString(JNIEnv* env, const char* text);

template <class Result, class Work>
Result runNative(JNIEnv* env, const NativeSite& site, Result neutral, Work&& work) noexcept {
    if (site.gated && engineOff()) return neutral;
    try {
        NativeCall call(env);
        return work(call);
    } catch (...) {
    }
    reportNativeFailure(site);
    return neutral;
}

template <class Work>
void runNativeVoid(JNIEnv* env, const NativeSite& site, Work&& work) noexcept {
    runNative(env, site, 0, [&](NativeCall& call) {
        work(call);
        return 0;
    });
}

}  // namespace snd
