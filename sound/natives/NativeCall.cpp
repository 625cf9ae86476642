#include "natives/NativeCall.h"

#include "base/SoundLog.h"

#include <atomic>

namespace snd {

namespace {

// Natives run on the host thread; atomic all the same, as it costs nothing.
std::atomic<bool> engineIsOff{true};

}  // namespace

bool engineOff() { return engineIsOff.load(std::memory_order_relaxed); }

void setEngineOff(bool off) { engineIsOff.store(off, std::memory_order_relaxed); }

void reportNativeFailure(const NativeSite& site) noexcept {
    try {
        switch (site.report) {
        case NativeSite::Report::Number:
            logMessage("exception at <%d>\n", site.number);
            break;
        case NativeSite::Report::Message:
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

}  // namespace snd
