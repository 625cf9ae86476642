#include "qarn/run/CampaignFiles.h"

#include "qarn/world/NameClassTables.h"

#include "common/files/CutShort.h"
#include "common/files/DataName.h"
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"
#include "common/text/TextScanner.h"

#include "platform/PathResolve.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

char CareerId[4] = "";

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// "missions/campaign/%[^/]/qarn_%c_"
bool MatchCampaignPath(const char* path, std::string& nation, char& letter) {
    TextScanner s(path);
    char underscore = 0;
    return s.Literal("missions/campaign/") && s.Until(nation, "/") && s.Literal("/qarn_") && s.Char(letter) &&
           s.Char(underscore) && underscore == '_';
}

// Reads a whole file as lines kept byte for byte (each with its own line end,
// the last perhaps without one). A read that fails stops the run: the list
// is written back from what is read.
bool ReadRawLines(const std::string& path, std::vector<std::string>& lines) {
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) {
        LogText("Can't open ");
        LogLine(path.c_str());
        return false;
    }
    std::string line;
    int c;
    bool tooMany = false;
    while ((c = std::fgetc(file)) != EOF) {
        line += static_cast<char>(c);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            if (lines.size() > kMaxCampaignLines) {
                tooMany = true;
                break;
            }
        }
    }
    StopIfReadFailed(file);
    if (!line.empty()) lines.push_back(line);
    std::fclose(file);
    if (tooMany || lines.size() > kMaxCampaignLines) {
        LogFormat("Maximum %d lines allowed in ", static_cast<int>(kMaxCampaignLines));
        LogLine(path.c_str());
        return false;
    }
    return true;
}

[[noreturn]] void CantWrite(const std::string& path) {
    LogText("Can't write ");
    LogLine(path.c_str());
    FatalError();
}

std::string CampaignListPath(const char* campaignDir) {
    RequireContainedName(campaignDir);
    return std::string(campaignDir) + "campaign.ini";
}

// The list without the blank lines at its end: an empty line, or one of
// spaces and tabs, after the last mission (an editor's) is no mission.
void DropTrailingEmptyLines(std::vector<std::string>& lines) {
    while (!lines.empty()) {
        const std::string line = WithoutLineEnd(lines.back().c_str());
        if (line.find_first_not_of(" \t\r") != std::string::npos) break;
        lines.pop_back();
    }
}

// A list line without its line end and the blanks and tabs around it: an
// editor's blank after "end.mis" must not end the campaign or keep the
// line in the middle of the list.
std::string ListEntry(const std::string& line) {
    const std::string text = WithoutLineEnd(line.c_str());
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsEndMission(const std::string& line) {
    const std::string name = ListEntry(line);
    static const char kEnd[] = "end.mis";
    if (name.size() != sizeof kEnd - 1) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != kEnd[i]) return false;
    }
    return true;
}

// A list of no form the programs write is damaged: one without "[list]",
// without an entry after it, or whose last entry (blank lines aside) is no
// mission file ("<name>.mis", any case). Cut short or emptied, a list read
// as it stands would name no mission the campaign awaits, or end the
// campaign. (A last line without its line end is read as it stands: an
// editor's.) Stops the run, "campaign.ini: can't parse " and its last line
// that is not blank ("[list]" for a list without entries).
void CheckCampaignList(const std::vector<std::string>& lines) {
    std::string last;
    bool listed = false;
    bool entries = false;
    for (const std::string& line : lines) {
        const std::string entry = ListEntry(line);
        if (entry.empty()) continue;
        last = entry;
        if (listed) {
            entries = true;
        } else if (ascii::EqualNoCase(entry.c_str(), "[list]")) {
            listed = true;
        }
    }
    static const char kMission[] = ".mis";
    const std::size_t length = sizeof kMission - 1;
    if (entries && last.size() > length &&
        ascii::EqualNoCase(last.c_str() + last.size() - length, kMission)) {
        return;
    }
    LogFormat("campaign.ini: can't parse %s\n", QuotedLine(last).c_str());
    FatalError();
}

// The list's lines, byte for byte; a list that cannot be read, is empty
// (CutShort.h: the programs never write it so) or is damaged stops the run.
std::vector<std::string> CampaignList(const std::string& path) {
    std::vector<std::string> lines;
    StopIfEmpty(path.c_str());
    if (!ReadRawLines(path, lines)) FatalError();
    CheckCampaignList(lines);
    return lines;
}

// Rewrites the list without its last line ("end.mis" after a turn) and
// appends the given lines. Deliberately, only "end.mis" is dropped: a list
// that no longer ends with it (the campaign has ended) keeps every line, so
// that a repeated last turn cannot eat the missions flown.
void RewriteCampaignList(const char* campaignDir, std::initializer_list<const char*> appended) {
    const std::string path = CampaignListPath(campaignDir);
    std::vector<std::string> lines = CampaignList(path);
    DropTrailingEmptyLines(lines);
    if (!lines.empty() && IsEndMission(lines.back())) lines.pop_back();
    StateFile out;
    out.SetLast();  // it names the missions the simulator plays
    if (out.Open(path.c_str())) {
        for (const std::string& line : lines) out.WriteBytes(line);
        // A last kept line without its end (a list edited by hand) is ended
        // first, lest the next name run on from it.
        if (appended.size() > 0 && !lines.empty() && lines.back().back() != '\n') {
            out.WriteBytes(lines.back().back() == '\r' ? "\n" : "\r\n");
        }
        for (const char* line : appended) {
            out.Write(line);
            out.Write("\n");
        }
        if (out.Commit()) return;
    }
    CantWrite(path);
}

}  // namespace

void GetCareerId(char* campaignDir) {
    if (!campaignDir) return;
    LowerCasePath(campaignDir);
    std::string nation;
    char letter = 0;
    if (MatchCampaignPath(campaignDir, nation, letter)) {
        CareerId[0] = Upper(nation[0]);
        CareerId[1] = nation.size() > 1 ? nation[1] : '\0';
        CareerId[2] = Upper(letter);
        CareerId[3] = '\0';
        LogText("Career ID: ");
        LogLine(CareerId);
    } else {
        LogText("can't get campaign ID from ");
        LogLine(campaignDir);
    }
}

int ReadMissionTime(const char* missionPath) {
    RequireContainedName(missionPath);
    std::FILE* file = OpenStateFileOrStop(missionPath);
    if (!file) {
        LogText("Can't open mission file\n");
        FatalError();
    }
    std::string line;
    double hours = 0.0;
    while (ReadLine(file, line)) {
        const char* at = std::strstr(line.c_str(), "TIME ");
        if (!at) continue;
        TextScanner s(at);
        double value;
        if (s.Literal("TIME ") && s.Real(value)) hours = value;
        break;
    }
    std::fclose(file);
    // Minutes beyond an int's range (no time of day) saturate.
    const double minutes = hours * 60.0;
    if (minutes >= 2147483647.0) return INT32_MAX;
    if (minutes <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(minutes);
}

bool CopyTextFile(const char* source, const char* target, const char* (*edit)(const char* line)) {
    std::FILE* in = OpenStateFileOrStop(source);
    if (!in) return false;
    StateFile out;
    if (!out.Open(target)) {
        std::fclose(in);
        return false;
    }
    std::string line;
    while (ReadLine(in, line)) out.Write(edit ? edit(line.c_str()) : line.c_str());
    std::fclose(in);
    return out.Commit();
}

void CopyFileOrDie(const char* source, const char* target) {
    std::FILE* in = OpenStateFileOrStop(source);
    if (!in) {
        LogText("Can't open source file to copy:\n");
        LogLine(source ? source : "");
        FatalError();
    }
    StateFile out;
    if (!out.Open(target)) {
        std::fclose(in);
        LogText("Can't open target file to copy:\n");
        LogLine(target ? target : "");
        FatalError();
    }
    std::string line;
    while (ReadLine(in, line)) {
        out.Write(line.c_str());
        if (line.compare(0, 10, "Stalingrad") == 0) {
            if (line.back() != '\n') out.Write("\n");  // a last line without its end
            out.Write("Stalingrad2");
            out.Write(line.c_str() + 10);
        }
    }
    std::fclose(in);
    if (!out.Commit()) {
        LogText("Can't open target file to copy:\n");
        LogLine(target);
        FatalError();
    }
}

void DropLastCampaignLine(const char* campaignDir) { RewriteCampaignList(campaignDir, {}); }

bool CampaignListEnded(const char* campaignDir) {
    std::vector<std::string> lines = CampaignList(CampaignListPath(campaignDir));
    DropTrailingEmptyLines(lines);
    return lines.empty() || !IsEndMission(lines.back());
}

namespace {

// The entries after "[list]", blanks and tabs around them aside.
std::vector<std::string> ListEntries(const char* campaignDir) {
    std::vector<std::string> entries;
    bool inList = false;
    for (const std::string& line : CampaignList(CampaignListPath(campaignDir))) {
        const std::string entry = ListEntry(line);
        if (inList) {
            entries.push_back(entry);
        } else if (ascii::EqualNoCase(entry.c_str(), "[list]")) {
            inList = true;
        }
    }
    return entries;
}

bool SameEntry(const std::string& a, const std::string& b) { return ascii::EqualNoCase(a.c_str(), b.c_str()); }

}  // namespace

bool CampaignListHasBefore(const char* campaignDir, const std::string& awaited, const std::string& mission) {
    const std::vector<std::string> entries = ListEntries(campaignDir);
    const auto same = SameEntry;
    if (mission.empty() || same(mission, awaited)) return false;
    std::size_t last = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (same(entries[i], awaited)) last = i;
    }
    for (std::size_t i = 0; i < last && last < entries.size(); ++i) {
        if (same(entries[i], mission)) return true;
    }
    return false;
}

void EndCampaignList(const char* campaignDir) { RewriteCampaignList(campaignDir, {"last.mis", "end.mis"}); }

void AddCampaignMission(const char* campaignDir, const char* missionName) {
    RewriteCampaignList(campaignDir, {missionName ? missionName : "", "end.mis"});
}

void WriteCampaignList(const char* campaignDir, int32_t side, bool fighter, const char* firstMission) {
    const std::string path = CampaignListPath(campaignDir);
    StateFile out;
    out.SetLast();  // it names the missions the simulator plays
    if (out.Open(path.c_str())) {
        out.Write("[Main]\n");
        out.Write("ExecGenerator Qarn.exe\n");
        out.Format("Class ux7.game.campaign.Campaign%s\n", side == 1 ? "Red" : "Blue");
        if (side == 1) {
            out.Format("awardsClass ux7.game.campaign.AwardsRU%s\n", fighter ? "fighter" : "bomber");
        } else {
            out.Write("awardsClass ux7.game.campaign.AwardsDEfighter\n");
        }
        out.Write("[list]\n");
        out.Format("%s\n", firstMission ? firstMission : "");
        out.Write("end.mis\n");
        if (out.Commit()) return;
    }
    CantWrite(path);
}
