/*
 * Opens a new campaign's nation file and turns its first six lines into a NationFile. The lines
 * are gathered first and the file closed, so the checks that follow can stop the run without a
 * handle to release. They run in line order, and the first failure decides the message. Reading
 * also sets the career id through GetCareerId, the one result kept outside the returned struct.
 */
#include "qarn/run/NationFile.h"

#include "qarn/run/CampaignFiles.h"
#include "qarn/run/RunCodes.h"

#include "common/files/DataName.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"
#include "common/text/TextScanner.h"
#include "common/text/TrimOrDefault.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The longest unit text and plane key the campaign keeps.
constexpr std::size_t kMaxUnit = sizeof UnitName - 1;
constexpr std::size_t kMaxPlaneKey = 39;
// The campaign context's folder field holds 255 characters.
constexpr std::size_t kMaxCampaignDir = 256;

bool BeginsWith(const std::string& line, const char* word) {
    const std::size_t n = std::strlen(word);
    return line.size() >= n && ascii::EqualNoCase(line.substr(0, n).c_str(), word);
}

[[noreturn]] void Stop(const std::string& message) {
    LogText(message.c_str());
    FatalError();
}

std::string Trimmed(const std::string& text, const char* fallback) {
    // TrimOrDefault works in place on a char buffer, so the text is copied with 2048 spare zero
    // bytes, leaving room for the fallback and the terminator.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 2048, '\0');
    TrimOrDefault(buffer.data(), buffer.size(), fallback);
    return buffer.data();
}

}  // namespace

bool ParseCampaignLine(const std::string& line, std::string& campaign, std::string& plane) {
    TextScanner s(line.c_str());
    // Only the first blank separates the fields: "Map1 plane two" gives campaign "Map1" and plane
    // "plane two".
    return s.Word(campaign, line.size()) && s.Literal(" ") && s.Until(plane, "\n");
}

std::FILE* OpenNationFile(const NationCode& code) {
    std::FILE* file = OpenStateFileOrStop(code.file);
    if (!file) {
        // The name is cut after the last backslash; a path without one is shown whole.
        const char* name = std::strrchr(code.file, '\\');
        Stop(std::string("Can't open ") + (name ? name + 1 : code.file));
    }
    return file;
}

NationFile ReadNationFile(const NationCode& code, std::FILE* file) {
    NationFile nation;
    nation.path = code.file;
    std::string lines[6];
    // A file that ends early leaves the later strings empty, and the checks below then stop the
    // run.
    for (std::string& line : lines) {
        if (!ReadLine(file, line)) break;
        line = WithoutLineEnd(line.c_str());
    }
    std::fclose(file);

    // The chain stops at the first field that fails, which is allowed: "A,,C,D" sets only the last
    // name, and the trimming below fills in "Ab" and "Nsk" while the birth date stays empty.
    TextScanner player(lines[0].c_str());
    (void)(player.Until(nation.lastName, ",") && player.Literal(",") && player.Until(nation.firstName, ",") &&
           player.Literal(",") && player.Until(nation.birthplace, ",") && player.Literal(",") &&
           player.Until(nation.birthDate, "\n"));
    nation.lastName = Trimmed(nation.lastName, "Qwerty");
    nation.firstName = Trimmed(nation.firstName, "Ab");
    nation.birthplace = Trimmed(nation.birthplace, "Nsk");

    nation.unitName = lines[1];
    if (nation.unitName.size() > kMaxUnit) {
        Stop("Unit name too long in " + nation.path + ":\n" + QuotedLine(lines[1]) + "\n");
    }

    if (!BeginsWith(lines[2], "dir=")) Stop("Campaign directory not found in confXX.ini\n");
    nation.campaignDir = lines[2].substr(4);
    // The closing backslash is added before the length check, so it counts: 255 characters with it
    // pass, 256 stop the run.
    if (nation.campaignDir.empty() || nation.campaignDir.back() != '\\') nation.campaignDir += '\\';
    RequireContainedName(nation.campaignDir.c_str());
    // The simulator names the folder in the turns' command lines, which are
    // split at blanks: a folder with one could never be played.
    if (nation.campaignDir.find(' ') != std::string::npos) {
        Stop("Blank in campaign directory:\n" + QuotedLine(nation.campaignDir) + "\n");
    }
    if (nation.campaignDir.size() >= kMaxCampaignDir) {
        Stop("Campaign directory too long:\n" + QuotedLine(nation.campaignDir) + "\n");
    }
    // GetCareerId lower-cases its argument and changes its slashes, so it gets a copy and
    // campaignDir keeps its spelling.
    std::vector<char> career(nation.campaignDir.begin(), nation.campaignDir.end());
    career.push_back('\0');
    GetCareerId(career.data());

    if (!BeginsWith(lines[3], "lang")) Stop("Language settings not found in confXX.ini\n");
    nation.language = LanguageOfLine(lines[3].c_str());
    if (!BeginsWith(lines[4], "inst")) Stop("Instant success settings not found in confXX.ini\n");
    // The value is matched in lower case only, though the word "inst" may be in any case.
    nation.instantSuccess = lines[4].find("true") != std::string::npos;

    if (!ParseCampaignLine(lines[5], nation.campaign, nation.planeKey)) {
        Stop("Can't parse campaign description:\n" + QuotedLine(lines[5]) + "\n");
    }
    if (nation.planeKey.size() > kMaxPlaneKey) {
        Stop("Plane key too long in " + nation.path + ":\n" + QuotedLine(lines[5]) + "\n");
    }
    return nation;
}
