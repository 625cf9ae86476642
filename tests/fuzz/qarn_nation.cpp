// The nation file of a new campaign ("Qarn\confDe.ini" for the code "De",
// "Qarn\confUN.ini" for the Pacific code "UN") and its copy in a campaign
// folder ("conf.dat"): one input read as each, the copy for a turn and for a
// debriefing, with the campaign named by the input's sixth line looked for;
// and the theatre chosen for a new campaign of the code "US" from the same
// input as "Qarn\confUS.ini".
#include "QarnRun.h"

#include "qarn/run/CampaignConf.h"
#include "qarn/run/NationFile.h"
#include "qarn/run/Nations.h"
#include "qarn/run/Theatre.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string campaign = "Kursk";
    for (bool pacific : {false, true}) {
        fuzz::StartQarnRun();
        PacificTheatre = pacific;
        const NationCode* code = FindNationCode(pacific ? "UN" : "De", pacific);
        if (!code) continue;
        std::string path = code->file;
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        fuzz::WriteFile(path, data, size);
        fuzz::RunToStop([&] {
            std::FILE* file = OpenNationFile(*code);
            NationFile nation = ReadNationFile(*code, file);
            if (!nation.campaign.empty()) campaign = nation.campaign;
        });
        fuzz::RemoveFile(path);
    }
    fuzz::WriteFile("Qarn/confUS.ini", data, size);
    fuzz::StartQarnRun();
    fuzz::RunToStop([] {
        static char program[] = "Qarn.exe", code[] = "US", folder[] = "x";
        CommandVector argv = {program, code, folder};
        ChooseTheatre(3, argv);
    });
    fuzz::RemoveFile("Qarn/confUS.ini");
    fuzz::WriteFile("Camp/conf.dat", data, size);
    for (ConfRun run : {ConfRun::Turn, ConfRun::Debrief}) {
        fuzz::StartQarnRun();
        fuzz::RunToStop([&] { ReadCampaignConf("Camp\\", campaign.c_str(), run); });
    }
    return 0;
}
