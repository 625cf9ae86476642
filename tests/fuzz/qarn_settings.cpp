// The simulator's "conf.ini" as Qarn reads it (settings and the event-log
// line), a mission file's start time, and the campaign's mission list
// "campaign.ini" shortened and ended. The input is one file read as each.
#include "QarnRun.h"

#include "qarn/run/CampaignFiles.h"
#include "qarn/run/Settings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("conf.ini", data, size);
    fuzz::WriteFile("Camp/mission.mis", data, size);
    fuzz::WriteFile("Camp/campaign.ini", data, size);
    fuzz::StartQarnRun();
    fuzz::RunToStop([] { ReadSettings(); });
    fuzz::RunToStop([] { GetEventLogPath(); });
    fuzz::RunToStop([] { ReadMissionTime("Camp\\mission.mis"); });
    fuzz::RunToStop([] { DropLastCampaignLine("Camp\\"); });
    fuzz::RunToStop([] { EndCampaignList("Camp\\"); });
    return 0;
}
