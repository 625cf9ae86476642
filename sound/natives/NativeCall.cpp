/*
 * Turns trouble inside a native into log lines or a pending Java exception, and engine text into
 * Java strings. runNative calls reportNativeFailure once it has caught an exception, while natives
 * call reportNonFinite themselves when a value is refused. The labels already reported as
 * non-finite are shared by the whole process under one mutex; failure lines have no such memory
 * and are logged each time.
 */
#include "natives/NativeCall.h"

#include "base/SoundLog.h"

#include <mutex>
#include <set>
#include <string>

namespace snd {

void reportNativeFailure(const NativeSite& site) noexcept {
    // The function is noexcept, so an exception thrown while logging would end the process if it
    // got out; it is swallowed instead.
    try {
        switch (site.report) {
        case NativeSite::Report::Number:
            logMessage("exception at <%d>\n", site.number);
            break;
        case NativeSite::Report::Message:
            // The text is an argument, not the format, so a percent sign in it prints as it
            // stands.
            logMessage("%s", site.text);
            break;
        case NativeSite::Report::Error:
            logError("%s", site.text);
            break;
        case NativeSite::Report::Silent:
            break;
        case NativeSite::Report::Unknown:
            logMessage("unknown exception in %s\n", site.label);
            break;
        }
    } catch (...) {
    }
}

namespace {

// The natives that logged a non-finite value; never destroyed, since a
// native may run while the process ends.
std::mutex& nonFiniteLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
std::set<std::string>& nonFiniteLogged() {
    static std::set<std::string>* logged = new std::set<std::string>;
    return *logged;
}

}  // namespace

void reportNonFinite(const NativeSite& site) noexcept {
    try {
        {
            // The inner block frees the mutex before the logging below, so a slow log does not
            // hold up other natives.
            std::lock_guard<std::mutex> guard(nonFiniteLock());
            // insert gives false in second when the label is already there. Sites with equal
            // labels therefore share one report.
            if (!nonFiniteLogged().insert(site.label).second) return;
        }
        logError("%s: non-finite value ignored\n", site.label);
    } catch (...) {
    }
}

void resetNonFiniteReports() {
    std::lock_guard<std::mutex> guard(nonFiniteLock());
    nonFiniteLogged().clear();
}

bool checkHostArray(JNIEnv* env, jarray array, jlong needed, const char* what) {
    char why[256];
    if (hostjni::ArrayHolds(env, array, needed, what, why, sizeof why)) return true;
    // If the class is not found, FindClass has left its own exception pending, so false still
    // comes with one.
    if (jclass runtime = env->FindClass("java/lang/RuntimeException")) {
        env->ThrowNew(runtime, why);
        env->DeleteLocalRef(runtime);
    }
    return false;
}

namespace {

// Length of the valid modified UTF-8 sequence at s (1 to 3 bytes), or 0.
int sequenceLength(const unsigned char* s) {
    if (s[0] < 0x80) return 1;
    // A terminating 0 fails the continuation test and && stops there, so a sequence cut short is
    // never read past its end.
    if ((s[0] & 0xE0) == 0xC0) return (s[1] & 0xC0) == 0x80 ? 2 : 0;
    if ((s[0] & 0xF0) == 0xE0) return (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80 ? 3 : 0;
    return 0;
}

}  // namespace

jstring newHostString(JNIEnv* env, const char* text) {
    if (!text) return nullptr;
    std::string repaired;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        const int n = sequenceLength(s);
        if (n > 0) {
            repaired.append(reinterpret_cast<const char*>(s), static_cast<size_t>(n));
            s += n;
            continue;
        }
        // The byte becomes a two-byte sequence: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
        // 0xA9. Only this one byte is consumed, so the next is judged afresh.
        repaired.push_back(static_cast<char>(0xC0 | (*s >> 6)));
        repaired.push_back(static_cast<char>(0x80 | (*s & 0x3F)));
        ++s;
    }
    return env->NewStringUTF(repaired.c_str());
}

}  // namespace snd
