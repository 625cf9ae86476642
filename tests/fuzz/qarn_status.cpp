// "status.dat" of a campaign folder, read in the European and the Pacific
// form, for a turn and for a debriefing, then written back in each form the
// theatre writes and read again; and the theatre a turn of the folder
// chooses from it.
#include "QarnRun.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/run/StatusFile.h"
#include "qarn/run/Theatre.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("Camp/status.dat", data, size);
    fuzz::StartQarnRun();
    fuzz::RunToStop([] {
        static char program[] = "Qarn.exe", code[] = "Ru", folder[] = "Camp\\", mission[] = "10622";
        CommandVector argv = {program, code, folder, mission};
        ChooseTheatre(4, argv);
    });
    for (bool pacific : {false, true}) {
        for (StatusRun run : {StatusRun::Turn, StatusRun::Debrief}) {
            fuzz::WriteFile("Camp/status.dat", data, size);
            fuzz::StartQarnRun();
            PacificTheatre = pacific;
            CrewCount = 0;
            CampaignStatus status;
            const bool read = fuzz::RunToStop([&] { ReadStatus("Camp\\", run, "10622", status); });
            if (!read || run == StatusRun::Debrief) continue;
            const StatusWrite forms[] = {pacific ? StatusWrite::PacificTurn : StatusWrite::EuropeTurn,
                                         pacific ? StatusWrite::PacificWarEnd : StatusWrite::EuropeNew};
            for (StatusWrite form : forms) {
                fuzz::RunToStop([&] {
                    WriteStatus("Camp\\", status, form);
                    CampaignStatus again;
                    ReadStatus("Camp\\", run, "10622", again);
                });
            }
        }
    }
    PacificTheatre = false;
    CrewCount = 0;
    return 0;
}
