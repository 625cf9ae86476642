#include "qarn/run/Theatre.h"

#include "qarn/run/NationFile.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/StatusFile.h"
#include "qarn/run/TurnCommit.h"
#include "qarn/run/TurnEnd.h"
#include "qarn/turn/EuropeTurn.h"
#include "qarn/turn/PacificTurn.h"

#include "common/files/CutShort.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

#include "platform/PathResolve.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool CodeIs(const char* word, const char* code) {
    return word[0] && ascii::Lower(word[0]) == ascii::Lower(code[0]) && word[1] &&
           ascii::Lower(word[1]) == ascii::Lower(code[1]);
}

// The first campaign of the nation file: line 6, "%s %[^\n]".
std::string FirstCampaignOf(const char* code) {
    const std::string name = std::string("conf") + code + ".ini";
    std::FILE* file = OpenStateFileOrStop(("Qarn\\" + name).c_str());
    if (!file) {
        LogText(("Can't open " + name).c_str());
        FatalError();
    }
    std::string line;
    for (int n = 1; n <= 6; ++n) {
        if (!ReadLine(file, line)) {
            line.clear();
            break;
        }
    }
    std::fclose(file);
    line = WithoutLineEnd(line.c_str());
    std::string campaign, plane;
    if (!ParseCampaignLine(line, campaign, plane)) {
        LogText("Can't parse campaign description:\n");
        LogLine(QuotedLine(line).c_str());
        FatalError();
    }
    return campaign;
}

// Line 2 of "<folder>status.dat", up to its line end.
std::string CampaignOfFolder(const char* folder) {
    const std::string path = std::string(folder) + "status.dat";
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) {
        LogText("Qarn: can't open status.dat");
        LogLine(path.c_str());
        FatalError();
    }
    std::string line;
    std::string campaign;
    const bool named = ReadLine(file, line) && ReadLine(file, line);
    if (named) campaign = WithoutLineEnd(line.c_str());
    std::fclose(file);
    // Empty or cut short (CutShort.h) before its campaign's name ends, or
    // ending before it, it names no theatre: the other one's driver would
    // refuse the folder as one of no nation of its own, as a quiet end. (A
    // cut further on stops the driver's read.)
    CutLine cut;
    if (ReadStateEnd(path.c_str(), cut) == StateEnd::kCut && cut.number <= 2) StopCutShort(path.c_str(), cut);
    if (!named) StopStatusEndsBefore(2, path);
    return campaign;
}

}  // namespace

bool IsPacificCampaign(const char* campaign) {
    static const char* const kPacificNames[] = {"Hawaii",  "Wake",   "CoralSea", "Midway", "NewGuinea",
                                                "Guadal",  "SantaCruz", "Tarawa", "Palau", "Marianas",
                                                "Iwo",     "Chichi", "Okinawa",  "Japan1"};
    for (const char* name : kPacificNames) {
        if (campaign && std::strstr(campaign, name)) return true;
    }
    return false;
}

bool ChooseTheatre(int32_t argc, CommandVector& argv) {
    std::string campaign;
    if (argc == 3) {
        const char* code = argv[1];
        for (const char* pacific : {"Ja", "RN", "UN", "UM", "IN"}) {
            if (CodeIs(code, pacific)) return true;
        }
        const char* withFile = nullptr;
        for (const char* either : {"US", "GB", "RA"}) {
            if (CodeIs(code, either)) withFile = either;
        }
        if (!withFile) return false;
        campaign = FirstCampaignOf(withFile);
    } else if (argc >= 4) {
        // A folder outside the working folder is not read.
        if (!platform::IsContainedName(argv[2])) return false;
        campaign = CampaignOfFolder(argv[2]);
    } else {
        return false;
    }
    return IsPacificCampaign(campaign.c_str());
}

int32_t RunQarn(const char* commandLine) {
    static char programName[] = "Qarn.exe";
    const std::string asGiven = commandLine ? commandLine : "";
    std::string words = asGiven;
    CommandVector argv = {};
    argv[0] = programName;
    int32_t argc = -1;
    if (words.empty() || !SplitCommandLine(&words[0], argc, argv, kQarnCommandWords) || argc < 1 ||
        argc > kQarnCommandWords + 1) {
        LogText("Wrong command line");
        LogText(asGiven.c_str());
        EndTurn(QarnExit::Done);
    }
    // A turn or debrief run reads its campaign folder as the last whole turn
    // left it: before anything reads it, even the theatre's choice, and with
    // the folder to itself.
    if (argc >= 4 && platform::IsContainedName(argv[2])) {
        LockCampaignFolder(argv[2], false);
        RecoverTurnFiles(argv[2]);
        ReleaseDataFolder();
    }
    PacificTheatre = ChooseTheatre(argc, argv);
    if (PacificTheatre) {
        RunPacificTurn(argc, argv);
    } else {
        RunEuropeTurn(argc, argv);
    }
    // Through the one end, which removes the turn's journal last.
    EndTurn(QarnExit::Done);
}
