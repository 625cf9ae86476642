// The server's "conf.dat" in both forms of the run (generate and debrief),
// the dates derived for every mission it lists, the rewrite that appends a
// mission; and "conf.ini"'s event-log line from the same input.
#include "VuskRun.h"

#include "vusk/run/ServerTurn.h"

#include "platform/PathResolve.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartVuskRun();
    // English message files of the three prefixes the language line picks.
    for (const char* prefix : {"US_", "SU_", "(N)Zemt_"}) {
        fuzz::WriteFile(std::string("Vusk/") + prefix + "MessageEn.dat", "<June> <June>\n<July> <July>\n");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("camp/conf.dat", data, size);
    fuzz::WriteFile("conf.ini", data, size);
    for (ConfForm form : {ConfForm::Generate, ConfForm::Debrief}) {
        fuzz::StartVuskRun();
        fuzz::RunToStop([&] {
            std::FILE* file = platform::OpenFile("camp/conf.dat", "rb");
            if (!file) return;
            TheConf.confPath = "camp/conf.dat";
            TheConf.campaignDir = "camp/";
            ReadServerConf(file, form);
            for (int32_t n = 0; n <= TheConf.missionCount && n < 200; ++n) {
                DeriveDates(n);
                CompletesCampaign();
            }
        });
    }
    fuzz::StartVuskRun();
    fuzz::RunToStop([&] { RewriteServerConf("camp/conf.dat", "VK(001)01"); });
    fuzz::StartVuskRun();
    fuzz::RunToStop([&] { mp::GetEventLogPath(); });
    mp::Messages.Free();
    return 0;
}
