// The player's kill list "kills.dat" of a campaign folder (a date and a plane
// a line), read into the victories of a European briefing written for an
// empty mission, in English and in German.
#include "QarnRun.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/messages/Calendar.h"
#include "qarn/mission/Briefing.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Large and costly to make: one for the whole run (the briefing sets only its
// weather word from the record's clouds).
MissionRecord* Mission() {
    static const std::unique_ptr<MissionRecord> mission = std::make_unique<MissionRecord>();
    return mission.get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    Mission();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("Camp/kills.dat", data, size);
    for (int32_t language : {LanguageNo::English, LanguageNo::German}) {
        fuzz::StartQarnRun();
        UiLanguage = language;
        fuzz::RunToStop([&] { WriteEuropeBriefing(*Mission(), "Camp\\10715.properties", "Camp\\kills.dat", Calendar()); });
    }
    return 0;
}
