// What every native of the engine core does around its own work.
//
// 1. Its body runs through NativeCall, the one prologue of the library:
//    NativeCall(env, label, neutral, work) stores env in CurEnv, runs the
//    work under the handler and gives the work's result, or the neutral
//    value after an exception. The handler turns a thrown EngineError into a
//    host RuntimeException with its text unchanged and anything else into
//    "unknown exception in <label>"; no C++ exception leaves a native.
//    NativeCallKeepEnv does the same without touching CurEnv, for the natives
//    that leave it as the last native set it; NativeCallOnFinalizer is
//    GObj.Finalize's, on the host's finalizer thread: it neither stores its
//    env nor reports anything.
// 2. Convert handles with HandleAs<T>: a handle is looked up in the handle
//    table and tested by run-time type; unknown, stale or wrong-class handles
//    give null, exactly as a failed type test.
// 3. Fetch host strings and arrays through HostString and HostArray, which
//    release them on every way out; array lengths are checked before use.
#pragma once

#include "foundation/host/ErrorReport.h"

#include "platform/HostJni.h"

#include <jni.h>

#include <utility>

class JObj;

// ---- Handles ----

// JObj registers itself at construction and leaves at destruction.
jint RegisterHandle(JObj* object);
void UnregisterHandle(jint handle);
// The live object of a host handle, or null (0, forged or stale handles).
JObj* FindHandle(jint handle);

// The object of a handle converted to T, or null when the handle is bad or
// the object is not a T. (JObj must be complete where this is used.)
template <class T>
T* HandleAs(jint handle) {
    JObj* object = FindHandle(handle);
    return object ? dynamic_cast<T*>(object) : nullptr;
}

// HandleAs, raising "internal pointer to object <classWord> is corrupted" as a
// host exception when it fails. 'prefix' goes before the text ("loadSTL: ").
template <class T>
T* HandleOrComplain(jint handle, const char* classWord, const char* prefix = "") {
    T* object = HandleAs<T>(handle);
    if (!object) ThrowJavaRuntimeException("%sinternal pointer to object %s is corrupted", prefix, classWord);
    return object;
}

// ---- The prologue ----

// The handler, called inside a catch block: the exception in flight becomes
// the host's RuntimeException (see 1 above).
void RaiseCaughtInHost(const char* label) noexcept;

template <class Result, class Work>
Result NativeCallKeepEnv(const char* label, Result neutral, Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        RaiseCaughtInHost(label);
    }
    return neutral;
}

template <class Work>
void NativeCallKeepEnv(const char* label, Work&& work) noexcept {
    try {
        work();
    } catch (...) {
        RaiseCaughtInHost(label);
    }
}

template <class Result, class Work>
Result NativeCall(JNIEnv* env, const char* label, Result neutral, Work&& work) noexcept {
    CurEnv = env;
    return NativeCallKeepEnv(label, neutral, std::forward<Work>(work));
}

template <class Work>
void NativeCall(JNIEnv* env, const char* label, Work&& work) noexcept {
    CurEnv = env;
    NativeCallKeepEnv(label, std::forward<Work>(work));
}

template <class Work>
void NativeCallOnFinalizer(Work&& work) noexcept {
    try {
        work();
    } catch (...) {
        // Nothing may be reported from the finalizer thread.
    }
}

// ---- Host strings ----

// The host strings and arrays of both libraries (platform/HostJni.h).
using hostjni::HostString;
using hostjni::HostArray;
using hostjni::HostArrayTraits;

// A host string of a text with each byte widened to one UTF-16 unit
// (NewString); null for a null text or when the host has no memory for it.
jstring NewStringWidened(JNIEnv* env, const char* text);

// ---- Host arrays ----

// True when 'array' holds at least 'needed' elements. Otherwise a host
// RuntimeException is made pending ("<what>: array of N elements, M needed",
// or "<what>: null array") and the native returns its neutral value.
bool CheckHostArray(JNIEnv* env, jarray array, jlong needed, const char* what);

// CheckHostArray for n elements, then the first n elements of the array
// become 'values'. False (nothing written) when the array is refused.
inline bool WriteHostArray(JNIEnv* env, jfloatArray array, const jfloat* values, jint n, const char* what) {
    if (!CheckHostArray(env, array, n, what)) return false;
    env->SetFloatArrayRegion(array, 0, n, values);
    return true;
}
inline bool WriteHostArray(JNIEnv* env, jintArray array, const jint* values, jint n, const char* what) {
    if (!CheckHostArray(env, array, n, what)) return false;
    env->SetIntArrayRegion(array, 0, n, values);
    return true;
}
