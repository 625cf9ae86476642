#include "natives/NativeCall.h"

#include "base/SoundLog.h"

namespace snd {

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
