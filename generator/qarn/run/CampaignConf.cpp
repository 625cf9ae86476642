/*
 * Reads the campaign folder's copy of the nation file strictly in order: three skipped lines, the
 * language, the instant-success line, then the list up to the entry after the current campaign.
 * One lambda refills a shared line, so each step relies on the earlier ones having consumed
 * exactly their own. The two settings go into globals and the successor into the returned struct,
 * while malformed input logs a message and ends the run.
 */
#include "qarn/run/CampaignConf.h"

#include "qarn/run/NationFile.h"
#include "qarn/run/Nations.h"
#include "qarn/run/RunCodes.h"

#include "common/files/CutShort.h"
#include "common/files/DataName.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool BeginsWith(const std::string& line, const char* word) {
    const std::size_t n = std::strlen(word);
    return line.size() >= n && ascii::EqualNoCase(line.substr(0, n).c_str(), word);
}

// The search also gives npos for an empty string, so empty lines count as blank.
bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

[[noreturn]] void Stop(const char* message, const std::string& line) {
    LogText(message);
    LogLine(QuotedLine(line).c_str());
    FatalError();
}

}  // namespace

CampaignConf ReadCampaignConf(const char* campaignDir, const char* campaign, ConfRun run) {
    RequireContainedName(campaignDir);
    const std::string path = std::string(campaignDir) + "conf.dat";
    DumpFileToLog(path.c_str());
    StopIfEmpty(path.c_str());
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) {
        LogText("Can't open conf.dat");
        FatalError();
    }
    std::string line;
    auto next = [&]() {
        if (!ReadLine(file, line)) return false;
        line = WithoutLineEnd(line.c_str());
        return true;
    };
    // The results are ignored because a file this short fails the "lang" check just below.
    for (int n = 0; n < 3; ++n) next();
    if (!next() || !BeginsWith(line, "lang")) {
        std::fclose(file);
        LogText("Language settings not found in confXX.ini\n");
        FatalError();
    }
    UiLanguage = LanguageOfLine(line.c_str());
    const bool haveInst = next();
    if (run == ConfRun::Turn) {
        if (!haveInst || !BeginsWith(line, "inst")) {
            std::fclose(file);
            LogText("Instant success settings not found in confXX.ini\n");
            FatalError();
        }
        // Unlike the prefix, "true" must be in lower case: "inst=True" gives false.
        InstantSuccess = line.find("true") != std::string::npos;
    }

    CampaignConf conf;
    std::string name, plane;
    while (next()) {
        if (Blank(line)) continue;
        // Entries ahead of the match must parse as well; those after the successor are never read.
        if (!ParseCampaignLine(line, name, plane)) {
            std::fclose(file);
            Stop("Can't parse campaign description:\n", line);
        }
        if (!ascii::EqualNoCase(name.c_str(), campaign ? campaign : "")) continue;
        conf.found = true;
        LogText("Campaign found in confXX.ini: ");
        LogLine(line.c_str());
        bool more = next();
        while (more && Blank(line)) more = next();
        // When the list ends here, found stays true and nextCampaign stays empty.
        if (more) {
            if (!ParseCampaignLine(line, conf.nextCampaign, conf.nextPlane)) {
                std::fclose(file);
                Stop("Can't parse next campaign description:\n", line);
            }
            LogText("Next campaign:\n");
            LogLine(conf.nextCampaign.c_str());
        } else {
            LogText("It was the last campaign in the list\n");
        }
        break;
    }
    std::fclose(file);
    LogLine("--- <EOF> ---");
    return conf;
}
