// The campaign's own state files damaged as a copy, a disk or an editor
// leaves them (emptied, cut short inside a line or at its line end, a
// number field without a digit, a mission list cut before its end) stop
// every run that reads them, exit code 1 and no file changed: an empty file
// or one whose last line lacks its line end with a message that says so, a
// line the file's form rules out with the file's "can't parse" message; a
// run that does not read the file is not stopped by it. The forms the
// programs and an editor write (CR LF or LF line ends, a status date of 0,
// a mission list or the career's copy of its nation file without its last
// line end) still run, and so do the kill summary and the kill list
// whatever they hold: the summary is one line that may lack its line end (a
// line without eight numbers starts the totals afresh), the list is only
// appended to. Both theatres, on the sample installation's careers after
// their first turn.
#include "fixtures/QarnFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleCampaign.h"
#include "fixtures/TextEnds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string BytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(Lf(text));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Where the n-th line (from 1) begins.
std::size_t LineStart(const std::string& bytes, int n) {
    std::size_t at = 0;
    for (int i = 1; i < n; ++i) at = bytes.find('\n', at) + 1;
    return at;
}

// The bytes with line n replaced (its line end kept).
std::string WithLine(const std::string& bytes, int n, const std::string& line) {
    const std::size_t at = LineStart(bytes, n);
    const std::size_t end = bytes.find_first_of("\r\n", at);
    return bytes.substr(0, at) + line + bytes.substr(end);
}

// A line as a message quotes it: its first 1,023 characters and "...", an
// empty one said.
std::string Quote(const std::string& line) {
    if (line.empty()) return "(empty line)";
    return line.size() > 1023 ? line.substr(0, 1023) + "..." : line;
}

// What a stop on a file of the career's folder (its path as the command
// line names it) empty or cut short says: the whole last line of the log.
std::string CutMessage(const std::string& folder, const std::string& file, const std::string& bytes) {
    const bool empty = bytes.empty() || bytes == "\r";  // a lone CR ends no line
    return folder + file + (empty ? " is empty: nothing changed\n" : " ends without its line end: nothing changed\n");
}

// A mission list's stop names its last line that is not blank; an empty
// list is said to be empty.
std::string ListMessage(const std::string& folder, const std::string& bytes) {
    if (bytes.empty()) return CutMessage(folder, "campaign.ini", bytes);
    std::string last;
    for (const std::string& line : Lines(bytes)) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) last = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    }
    return "campaign.ini: can't parse " + Quote(last) + "\n";
}

// The victories a briefing lists: its lines after the heading ("\\n" ends
// each); none listed when the heading is not there.
std::vector<std::string> Victories(const std::string& briefing, bool& heading) {
    const std::string title = "Your victories:\\n";
    const std::size_t at = briefing.find(title);
    heading = at != std::string::npos;
    std::vector<std::string> lines;
    if (!heading) return lines;
    std::string rest = briefing.substr(at + title.size());
    for (std::size_t end; (end = rest.find("\\n")) != std::string::npos; rest = rest.substr(end + 2)) {
        lines.push_back(rest.substr(0, end));
    }
    return lines;
}

enum class RunKind { kTurn, kDebrief };

struct Damage {
    const char* file;
    const char* form;
    std::function<std::string(const std::string&)> bytes;  // the damaged file from the whole one
    std::function<std::string(const std::string&)> message;  // the stop's message, from the damaged bytes
    std::vector<RunKind> stops;   // the runs that read it and stop
    std::vector<RunKind> passes;  // the runs that go on: they do not read it, or read it as it stands
};

// How a file's end was lost: its last byte (the LF, a CR before it then
// ending the file), its last CR LF, or every byte.
enum class End { kLfCut, kCrLfCut, kEmpty, kLoneCr };

// A file of the career's folder with its end lost so, in the runs given:
// each stops saying what is wrong ('stops'), or reads it as it stands.
struct LostEnd {
    const char* file;
    End end;
    std::vector<RunKind> runs;
    bool stops;
};

class DamagedStateProgramTest : public QarnTest {
protected:
    // A career after its first turn, its next mission's log written.
    void FlyFirstTurn(const std::vector<std::string>& newCampaign, const std::string& folderPath,
                      const std::vector<std::string>& firstTurn, const std::string& player) {
        CopySampleInstallation(dir.Path());
        ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), newCampaign), 0) << ReadLf("QarnERROR.log");
        LogOfLastMission(folderPath, player, true);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), firstTurn), 0) << ReadLf("QarnERROR.log");
        LogOfLastMission(folderPath, player, false);
        // Lines that wait for the logbook, as a turn leaves them.
        dir.Write(folderPath + "logbook.pending", "EVENT: 9:40 Landed\r\nFLIGHT TIME: 1:10\r\n");
    }
    // The log of the mission status.dat names: the player shoots down the
    // first aircraft of the other side ('kill'), lands and the session ends.
    void LogOfLastMission(const std::string& folderPath, const std::string& player, bool kill) {
        const std::vector<std::string> status = Lines(dir.Read(folderPath + "status.dat"));
        ASSERT_GE(status.size(), 10u);
        const std::string mission = status[2].substr(0, status[2].find(' '));
        std::string aircraft, enemy, playerSide;
        for (std::size_t i = 9; i < status.size(); ++i) {
            std::istringstream line(status[i]);
            std::string side, name, plane, names;
            line >> side >> name >> plane;
            std::getline(line, names);
            if (names == " " + player) {
                aircraft = name;
                playerSide = side;
            }
        }
        for (std::size_t i = 9; i < status.size() && enemy.empty(); ++i) {
            if (status[i].compare(0, playerSide.size() + 1, playerSide + " ") != 0) {
                enemy = status[i].substr(2, status[i].find(' ', 2) - 2);
            }
        }
        ASSERT_FALSE(aircraft.empty());
        dir.Write("eventlog.lst", "[08:30:00] Mission: " + folderPath + mission + " is Playing\n" +
                                      "08:31:00 Mission BEGIN\n" +
                                      (kill ? "09:00:00 " + enemy + " shot down by " + aircraft + "\n" : "") +
                                      "09:40:00 " + aircraft + " landed at 80000.00 120000.00\n" +
                                      "09:41:00 Mission END\n09:41:01 END log session\n");
    }

    // The briefing of the mission the career's status.dat names, in 'run'.
    static std::string BriefingOf(const std::string& run, const std::string& folderPath) {
        const std::vector<std::string> status = Lines(BytesOf(fs::path(run) / (folderPath + "status.dat")));
        if (status.size() < 3) return std::string();
        const std::string mission = status[2].substr(0, status[2].find(' '));
        return BytesOf(fs::path(run) / (folderPath + mission.substr(0, mission.size() - 4) + ".properties"));
    }

    // Each damage on a fresh copy of the career, each run of it.
    void ExpectEach(const std::vector<Damage>& damages, const std::string& folderPath,
                    const std::vector<std::string>& turn, const std::vector<std::string>& debrief) {
        testhost::TempDir work;
        const std::string run = work / "run";
        int stopped = 0;
        for (const Damage& d : damages) {
            const std::string whole = dir.Read(folderPath + d.file);
            ASSERT_FALSE(whole.empty()) << d.file;
            const std::string damaged = d.bytes(whole);
            const std::string message = d.message(damaged);
            for (const auto& [runs, stops] : {std::make_pair(d.stops, true), std::make_pair(d.passes, false)}) {
                for (RunKind kind : runs) {
                    SCOPED_TRACE(std::string(d.file) + ", " + d.form + (kind == RunKind::kTurn ? ", turn" : ", debrief"));
                    CopyFolder(dir.Path(), run);
                    WriteBytes(fs::path(run) / (folderPath + d.file), damaged);
                    const auto before = FolderFiles(run);
                    const int code = RunProgram(QARN_PROGRAM, run, kind == RunKind::kTurn ? turn : debrief);
                    if (!stops) {
                        EXPECT_EQ(code, 0) << BytesOf(fs::path(run) / "QarnERROR.log");
                        continue;
                    }
                    ++stopped;
                    EXPECT_EQ(code, 1);
                    EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
                    const std::string log = Lf(BytesOf(fs::path(run) / "QarnERROR.log"));
                    EXPECT_TRUE(EndsWith(log, message))
                        << "expected the end " << message << "log:\n"
                        << log.substr(log.size() > 400 ? log.size() - 400 : 0);
                }
            }
        }
        EXPECT_GT(stopped, 20);
    }

    // The accepted forms: every state file with LF line ends, a status date
    // of 0 (the campaign's schedule over); the runs go on.
    void ExpectAccepted(const std::string& folderPath, const std::vector<std::string>& turn,
                        const std::vector<std::string>& debrief, const std::vector<std::string>& files) {
        testhost::TempDir work;
        const std::string run = work / "run";
        for (const std::vector<std::string>& args : {turn, debrief}) {
            SCOPED_TRACE(args[0]);
            CopyFolder(dir.Path(), run);
            for (const std::string& file : files) {
                const fs::path path = fs::path(run) / (folderPath + file);
                WriteBytes(path, Lf(BytesOf(path)));
            }
            EXPECT_EQ(RunProgram(QARN_PROGRAM, run, args), 0) << BytesOf(fs::path(run) / "QarnERROR.log");
        }
    }

    // Each row on a fresh copy of the career, each run of it, against the
    // same run undisturbed. A run that stops exits with 1, changes nothing
    // and says what is wrong with the file; run again after the file is
    // mended (its whole bytes back), it ends as the undisturbed run. One
    // that reads the file ends as the undisturbed run, the file itself
    // aside where the run leaves it as it was. Returns the runs stopped.
    int ExpectLostEnds(const std::vector<LostEnd>& rows, const std::string& folder, const std::string& path,
                       const std::vector<std::string>& turn, const std::vector<std::string>& debrief) {
        testhost::TempDir work;
        const std::string run = work / "run";
        std::map<RunKind, std::map<std::string, std::string>> undisturbed;
        for (RunKind kind : {RunKind::kTurn, RunKind::kDebrief}) {
            CopyFolder(dir.Path(), run);
            EXPECT_EQ(RunProgram(QARN_PROGRAM, run, kind == RunKind::kTurn ? turn : debrief), 0)
                << BytesOf(fs::path(run) / "QarnERROR.log");
            undisturbed[kind] = FolderFiles(run);
        }
        int stopped = 0;
        for (const LostEnd& row : rows) {
            const std::string key = path + row.file;
            const std::string whole = dir.Read(key);
            std::string damaged;
            switch (row.end) {
            case End::kLfCut:
                EXPECT_TRUE(EndsWith(whole, "\n")) << row.file;
                damaged = whole.substr(0, whole.size() - 1);
                break;
            case End::kCrLfCut:
                EXPECT_TRUE(EndsWith(whole, "\r\n")) << row.file;
                damaged = whole.substr(0, whole.size() - 2);
                break;
            case End::kEmpty:
                break;
            case End::kLoneCr:
                damaged = "\r";
                break;
            }
            const char* form = row.end == End::kLfCut     ? "its last LF cut"
                               : row.end == End::kCrLfCut ? "its last CR LF cut"
                               : row.end == End::kEmpty   ? "empty"
                                                          : "a lone CR";
            for (RunKind kind : row.runs) {
                SCOPED_TRACE(std::string(row.file) + ", " + form + (kind == RunKind::kTurn ? ", turn" : ", debrief"));
                const std::vector<std::string>& args = kind == RunKind::kTurn ? turn : debrief;
                CopyFolder(dir.Path(), run);
                WriteBytes(fs::path(run) / key, damaged);
                const auto before = FolderFiles(run);
                const int code = RunProgram(QARN_PROGRAM, run, args);
                if (!row.stops) {
                    EXPECT_EQ(code, 0) << BytesOf(fs::path(run) / "QarnERROR.log");
                    auto after = FolderFiles(run);
                    if (after.count(key) && after[key] == damaged) after[key] = undisturbed[kind].at(key);
                    EXPECT_EQ(FolderDifference(undisturbed[kind], after), "");
                    continue;
                }
                ++stopped;
                EXPECT_EQ(code, 1);
                EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
                const std::string log = Lf(BytesOf(fs::path(run) / "QarnERROR.log"));
                const std::string message = CutMessage(folder, row.file, damaged);
                EXPECT_TRUE(EndsWith(log, message))
                    << "expected the end " << message << "log:\n"
                    << log.substr(log.size() > 400 ? log.size() - 400 : 0);
                WriteBytes(fs::path(run) / key, whole);
                EXPECT_EQ(RunProgram(QARN_PROGRAM, run, args), 0) << BytesOf(fs::path(run) / "QarnERROR.log");
                EXPECT_EQ(FolderDifference(undisturbed[kind], FolderFiles(run)), "");
            }
        }
        return stopped;
    }
};

// Damages of the files both theatres' runs read.
std::vector<Damage> CommonDamages(const std::string& folder, const std::string& player, bool pacific) {
    const auto cut = [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 3); };
    const auto empty = [](const std::string&) { return std::string(); };
    const auto endLost = [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 2); };
    const auto message = [folder](const char* file) {
        return [folder, file](const std::string& bytes) { return CutMessage(folder, file, bytes); };
    };
    const std::vector<RunKind> both = {RunKind::kTurn, RunKind::kDebrief};
    std::vector<Damage> damages;
    for (const char* file : {"status.dat", "Damage.dat", "Squadron.dat"}) {
        damages.push_back({file, "empty", empty, message(file), both, {}});
        damages.push_back({file, "cut inside its last line", cut, message(file), both, {}});
        damages.push_back({file, "its last line end lost", endLost, message(file), both, {}});
    }
    // A cut line of 4 MB.
    damages.push_back({"Squadron.dat", "cut inside a line of 4 MB",
                       [](const std::string& bytes) { return bytes + std::string(4 << 20, '7'); },
                       message("Squadron.dat"), both, {}});
    // The kill summary never stops a run by what it holds.
    const auto none = [](const std::string&) { return std::string(); };
    damages.push_back({"Summary.dat", "empty", empty, none, {}, both});
    damages.push_back({"Summary.dat", "cut inside its line", cut, none, {}, both});
    damages.push_back({"Summary.dat", "its line end lost", endLost, none, {}, both});
    damages.push_back({"Summary.dat", "a cut line of 4 MB after it",
                       [](const std::string& bytes) { return bytes + std::string(4 << 20, '7'); }, none, {}, both});
    // The case: cut within the player's line, the crew lost with it.
    damages.push_back({"status.dat", "cut inside the player's line",
                       [player](const std::string& bytes) {
                           const std::size_t at = LineStart(bytes, 9);
                           return bytes.substr(0, bytes.find(player, at) + player.size());
                       },
                       message("status.dat"), both, {}});
    // Number fields without a digit: the date (not 0, the schedule's end),
    // the sortie of a Pacific turn, the base, the balance, the last base
    // change (a turn's only: a debrief run skips line 8).
    const auto numberLine = [](int n, const std::string& line) {
        return [n, line](const std::string& bytes) { return WithLine(bytes, n, line); };
    };
    const auto lineMessage = [](int n, const std::string& line) {
        return [n, line](const std::string&) {
            return "Can't parse line " + std::to_string(n) + " in status.dat:\n" + line + "\n";
        };
    };
    damages.push_back({"status.dat", "a date of no digit", numberLine(1, pacific ? "f0604 1" : "f0708"),
                       lineMessage(1, pacific ? "f0604 1" : "f0708"), both, {}});
    damages.push_back({"status.dat", "a date of a sign alone", numberLine(1, pacific ? "- 1" : " -"),
                       lineMessage(1, pacific ? "- 1" : " -"), both, {}});
    // The mission's date in its name (a date of 0 would end the Pacific war).
    const auto nameWithoutDate = [](const std::string& bytes) {
        const std::size_t at = LineStart(bytes, 3);
        const std::size_t end = bytes.find_first_of("-.", at);
        return bytes.substr(0, at) + "x" + bytes.substr(end);
    };
    damages.push_back({"status.dat", "a mission name of no digit", nameWithoutDate,
                       [](const std::string& bytes) {
                           const std::size_t at = LineStart(bytes, 3);
                           return "Can't parse mission line in status.dat:\n" +
                                  bytes.substr(at, bytes.find_first_of("\r\n", at) - at) + "\n";
                       },
                       both, {}});
    damages.push_back({"status.dat", "a base of no digit", numberLine(6, "x 0"), lineMessage(6, "x 0"), both, {}});
    damages.push_back({"status.dat", "a balance of no digit", numberLine(7, pacific ? "0 x" : "x"),
                       lineMessage(7, pacific ? "0 x" : "x"), both, {}});
    damages.push_back(
        {"status.dat", "a last base change of no digit", numberLine(8, "+"), lineMessage(8, "+"), {RunKind::kTurn},
         {RunKind::kDebrief}});
    if (pacific) {
        damages.push_back({"status.dat", "a sortie of no digit", numberLine(1, "20604 x"),
                           lineMessage(1, "20604 x"), {RunKind::kTurn}, {RunKind::kDebrief}});
        // Cut inside the campaign's name, the folder names no Pacific
        // campaign: the run stops, it does not go to the European driver.
        damages.push_back({"status.dat", "cut inside its campaign's name",
                           [](const std::string& bytes) { return bytes.substr(0, LineStart(bytes, 2) + 3); },
                           message("status.dat"), both, {}});
    }
    // Ending before its campaign's name, at a line end: no theatre's driver
    // takes it for a folder of another nation.
    damages.push_back({"status.dat", "ending after its first line",
                       [](const std::string& bytes) { return bytes.substr(0, LineStart(bytes, 2)); },
                       [folder](const std::string&) {
                           return "Qarn: status.dat ends before line 2\n" + folder + "status.dat\n";
                       },
                       both, {}});
    // Read by a turn only: the logbook's waiting lines, the mission list.
    const std::vector<RunKind> turn = {RunKind::kTurn};
    const std::vector<RunKind> debrief = {RunKind::kDebrief};
    damages.push_back({"logbook.pending", "empty", empty, message("logbook.pending"), turn, debrief});
    damages.push_back({"logbook.pending", "cut inside its last line", cut, message("logbook.pending"), turn, debrief});
    const auto at = [](double part) {
        return [part](const std::string& bytes) { return bytes.substr(0, static_cast<std::size_t>(bytes.size() * part)); };
    };
    for (const auto& [form, damage] : std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>{
             {"empty", empty},
             {"cut at a quarter", at(0.25)},
             {"cut at half", at(0.5)},
             {"cut at three quarters", at(0.75)},
             {"cut inside its last entry", cut},
             {"without its entries", [](const std::string& bytes) { return bytes.substr(0, bytes.find("[list]") + 8); }},
             {"without [list]", [](const std::string& bytes) {
                  std::string list = bytes;
                  return list.erase(list.find("[list]"), 8);
              }},
         }) {
        damages.push_back({"campaign.ini", form, damage,
                           [folder](const std::string& bytes) { return ListMessage(folder, bytes); }, turn, debrief});
    }
    return damages;
}

TEST_F(DamagedStateProgramTest, EuropeanStateFilesDamagedStopTheTurnAndTheDebriefRun) {
    const std::string folder = "Missions\\campaign\\de\\qarn_b_Sample\\";
    const std::string path = "Missions/campaign/de/qarn_b_Sample/";
    ASSERT_NO_FATAL_FAILURE(FlyFirstTurn({"De", "2"}, path, {"x", folder, "2", "0", "0", "2"}, "Schmidt,Hans"));
    ASSERT_EQ(dir.Read(path + "kills.dat").empty(), false);
    const std::vector<std::string> turn = {"x", folder, "3", "0", "0", "2"};
    const std::vector<std::string> debrief = {"debrief", folder, "0", "250", "2", "debrief.txt"};
    std::vector<Damage> damages = CommonDamages(folder, "Schmidt,Hans", false);
    // The kill list: a turn reads it for the next mission's briefing (and
    // appends the player's victories); a debrief run does not. Only
    // appended to, it never stops a run by what it holds.
    for (const auto& [form, damage] : std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>{
             {"empty", [](const std::string&) { return std::string(); }},
             {"cut inside its last line", [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 3); }},
             {"its last line end lost", [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 2); }},
         }) {
        damages.push_back({"kills.dat", form, damage, [](const std::string&) { return std::string(); }, {},
                           {RunKind::kTurn, RunKind::kDebrief}});
    }
    ExpectEach(damages, path, turn, debrief);
    ExpectAccepted(path, turn, debrief,
                   {"status.dat", "Damage.dat", "Summary.dat", "Squadron.dat", "kills.dat", "campaign.ini",
                    "logbook.pending"});

    // A status date of 0: the schedule is over, the mission date stands in.
    testhost::TempDir work;
    const std::string run = work / "run";
    CopyFolder(dir.Path(), run);
    const fs::path status = fs::path(run) / (path + "status.dat");
    WriteBytes(status, WithLine(BytesOf(status), 1, "0"));
    EXPECT_EQ(RunProgram(QARN_PROGRAM, run, turn), 0) << BytesOf(fs::path(run) / "QarnERROR.log");
    EXPECT_NE(Lf(BytesOf(fs::path(run) / "Qarn.log")).find("date==0, Previous campaign ended.\n"), std::string::npos);
}

TEST_F(DamagedStateProgramTest, PacificStateFilesDamagedStopTheTurnAndTheDebriefRun) {
    const std::string folder = "Missions\\campaign\\UN\\qarn_n_Sample\\";
    const std::string path = "Missions/campaign/UN/qarn_n_Sample/";
    ASSERT_NO_FATAL_FAILURE(FlyFirstTurn({"UN", "1"}, path, {"x", folder, "1", "0", "0", "1"}, "Smith,John"));
    const std::vector<std::string> turn = {"x", folder, "2", "0", "0", "1"};
    const std::vector<std::string> debrief = {"debrief", folder, "0", "250", "1", "debrief.txt"};
    ExpectEach(CommonDamages(folder, "Smith,John", true), path, turn, debrief);
    ExpectAccepted(path, turn, debrief,
                   {"status.dat", "Damage.dat", "Summary.dat", "Squadron.dat", "campaign.ini", "logbook.pending"});
}

// Rows of the files both theatres' runs read. Their writers end every line
// and never leave them empty: status.dat, Damage.dat and Squadron.dat (a
// turn and a debriefing read them), the logbook's waiting lines (a turn).
// Never empty, but whose last line may lack its end: the mission list (a
// turn; an editor's), the career's copy of its nation file (both runs; the
// nation file's own last line may lack it, and it is copied as it stands).
// The kill summary's one line may lack its end. The logbook, only appended
// to, gets its last line end back before a turn's lines.
std::vector<LostEnd> LostEndRows() {
    const std::vector<RunKind> both = {RunKind::kTurn, RunKind::kDebrief};
    const std::vector<RunKind> turn = {RunKind::kTurn};
    std::vector<LostEnd> rows;
    for (End end : {End::kLfCut, End::kCrLfCut, End::kEmpty}) {
        for (const char* file : {"status.dat", "Damage.dat", "Squadron.dat"}) rows.push_back({file, end, both, true});
        rows.push_back({"logbook.pending", end, turn, true});
    }
    // A lone CR ends no line: empty, as the other program reads it.
    rows.push_back({"status.dat", End::kLoneCr, both, true});
    rows.push_back({"campaign.ini", End::kEmpty, turn, true});
    rows.push_back({"campaign.ini", End::kLfCut, turn, false});
    rows.push_back({"campaign.ini", End::kCrLfCut, turn, false});
    rows.push_back({"conf.dat", End::kEmpty, both, true});
    rows.push_back({"conf.dat", End::kLfCut, both, false});
    rows.push_back({"Summary.dat", End::kLfCut, both, false});
    rows.push_back({"Summary.dat", End::kCrLfCut, both, false});
    rows.push_back({"logbook.dat", End::kLfCut, turn, false});
    rows.push_back({"logbook.dat", End::kCrLfCut, turn, false});
    return rows;
}

// A state file empty, or whose last line lost its line end (its LF, or its
// CR LF: a copy cut short, an editor's save), where its form rules that out
// stops each run that reads it with a message that says what is wrong, not
// with a line quoted as one that cannot be parsed (the line may well
// parse), exit code 1 and nothing changed; the run after the file is
// mended ends as the undisturbed one. The files whose last line may lack
// its end read so, as the undisturbed run.
TEST_F(DamagedStateProgramTest, ACutOrEmptyStateFileSaysWhatIsWrong) {
    const std::string europe = "Missions\\campaign\\de\\qarn_b_Sample\\";
    const std::string europePath = "Missions/campaign/de/qarn_b_Sample/";
    ASSERT_NO_FATAL_FAILURE(
        FlyFirstTurn({"De", "2"}, europePath, {"x", europe, "2", "0", "0", "2"}, "Schmidt,Hans"));
    std::vector<LostEnd> rows = LostEndRows();
    // The kill list, only appended to (a European turn reads it).
    rows.push_back({"kills.dat", End::kLfCut, {RunKind::kTurn}, false});
    rows.push_back({"kills.dat", End::kCrLfCut, {RunKind::kTurn}, false});
    int stopped = ExpectLostEnds(rows, europe, europePath, {"x", europe, "3", "0", "0", "2"},
                                 {"debrief", europe, "0", "250", "2", "debrief.txt"});

    // The Pacific career beside it, its first turn flown, the event log then
    // of its mission.
    const std::string pacific = "Missions\\campaign\\UN\\qarn_n_Sample\\";
    const std::string pacificPath = "Missions/campaign/UN/qarn_n_Sample/";
    ASSERT_NO_FATAL_FAILURE(
        FlyFirstTurn({"UN", "1"}, pacificPath, {"x", pacific, "1", "0", "0", "1"}, "Smith,John"));
    stopped += ExpectLostEnds(LostEndRows(), pacific, pacificPath, {"x", pacific, "2", "0", "0", "1"},
                              {"debrief", pacific, "0", "250", "1", "debrief.txt"});
    EXPECT_EQ(stopped, 52);
}

// A kill summary without its line end (the one line older builds wrote) and
// an emptied kill list, through the simulator's debrief run and a turn, with
// a victory in the mission flown and without: the totals go on from the
// line, the list starts with the victory, the briefing shows its victories
// heading with the list's lines (none for an empty list).
TEST_F(DamagedStateProgramTest, ASummaryWithoutItsLineEndAndAnEmptyKillListAreReadByTheDebriefAndTheTurn) {
    const std::string folder = "Missions\\campaign\\de\\qarn_b_Sample\\";
    const std::string path = "Missions/campaign/de/qarn_b_Sample/";
    ASSERT_NO_FATAL_FAILURE(FlyFirstTurn({"De", "2"}, path, {"x", folder, "2", "0", "0", "2"}, "Schmidt,Hans"));
    testhost::TempDir work;
    const std::string run = work / "run";
    for (bool victory : {false, true}) {
        SCOPED_TRACE(victory ? "a victory" : "no victory");
        ASSERT_NO_FATAL_FAILURE(LogOfLastMission(path, "Schmidt,Hans", victory));
        CopyFolder(dir.Path(), run);
        WriteBytes(fs::path(run) / (path + "Summary.dat"), "1 0 0 0 0 0 0 0");
        WriteBytes(fs::path(run) / (path + "kills.dat"), "");

        ASSERT_EQ(RunProgram(QARN_PROGRAM, run, {"debrief", folder, "0", "250", "2", "debrief.txt"}), 0)
            << BytesOf(fs::path(run) / "QarnERROR.log");
        const std::string campaign =
            std::string("Your victories in the campaign: \n") + (victory ? "2" : "1") + " aircraft \n";
        EXPECT_NE(Lf(BytesOf(fs::path(run) / "debrief.txt")).find(campaign), std::string::npos)
            << BytesOf(fs::path(run) / "debrief.txt");

        ASSERT_EQ(RunProgram(QARN_PROGRAM, run, {"x", folder, "3", "0", "0", "2"}), 0)
            << BytesOf(fs::path(run) / "QarnERROR.log");
        EXPECT_EQ(BytesOf(fs::path(run) / (path + "Summary.dat")),
                  victory ? "2 0 0 0 0 0 0 0\r\n" : "1 0 0 0 0 0 0 0\r\n");
        EXPECT_EQ(BytesOf(fs::path(run) / (path + "kills.dat")), victory ? "30706 LA_5\r\n" : "");
        bool heading = false;
        const std::vector<std::string> listed = Victories(BriefingOf(run, path), heading);
        EXPECT_TRUE(heading) << BriefingOf(run, path);
        EXPECT_EQ(listed, victory ? std::vector<std::string>{"July 6,1943 La-5"} : std::vector<std::string>{});
    }
}

// A kill list whose last line was cut (its line end lost, or inside the
// line): the turn's victory is appended on a line of its own, and the
// briefing lists each line that gives a date and a plane. Stopped at the
// step before its commit point and at each one past it, the turn run again
// gives the same files.
TEST_F(DamagedStateProgramTest, AVictoryAfterAKillListCutShortStartsALineOfItsOwn) {
    const std::string folder = "Missions\\campaign\\de\\qarn_b_Sample\\";
    const std::string path = "Missions/campaign/de/qarn_b_Sample/";
    ASSERT_NO_FATAL_FAILURE(FlyFirstTurn({"De", "2"}, path, {"x", folder, "2", "0", "0", "2"}, "Schmidt,Hans"));
    ASSERT_NO_FATAL_FAILURE(LogOfLastMission(path, "Schmidt,Hans", true));
    ASSERT_EQ(BytesOf(fs::path(dir.Path()) / (path + "kills.dat")), "30705 LA_5\r\n");
    const std::vector<std::string> turn = {"x", folder, "3", "0", "0", "2"};
    const struct {
        const char* form;
        const char* before;
        const char* after;
        std::vector<std::string> listed;
    } cases[] = {
        {"its line end lost", "30705 LA_5", "30705 LA_5\r\n30706 LA_5\r\n", {"July 5,1943 La-5", "July 6,1943 La-5"}},
        {"cut between its CR and LF", "30705 LA_5\r", "30705 LA_5\r\n30706 LA_5\r\n",
         {"July 5,1943 La-5", "July 6,1943 La-5"}},
        {"cut inside its date", "30705 LA_5\r\n307", "30705 LA_5\r\n307\r\n30706 LA_5\r\n",
         {"July 5,1943 La-5", "July 6,1943 La-5"}},
        {"cut inside its plane", "30705 LA_5\r\n30705 LA", "30705 LA_5\r\n30705 LA\r\n30706 LA_5\r\n",
         {"July 5,1943 La-5", "July 5,1943 LA", "July 6,1943 La-5"}},
    };
    testhost::TempDir work;
    const std::string run = work / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        CopyFolder(dir.Path(), run);
        WriteBytes(fs::path(run) / (path + "kills.dat"), c.before);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, run, turn), 0) << BytesOf(fs::path(run) / "QarnERROR.log");
        EXPECT_EQ(BytesOf(fs::path(run) / (path + "kills.dat")), c.after);
        bool heading = false;
        EXPECT_EQ(Victories(BriefingOf(run, path), heading), c.listed) << BriefingOf(run, path);
    }

    const std::string start = work / "start";
    CopyFolder(dir.Path(), start);
    WriteBytes(fs::path(start) / (path + "kills.dat"), "30705 LA_5");
    EXPECT_GT(ForEachStepPastCommit(QARN_PROGRAM, start, run, turn), 0);
    EXPECT_EQ(BytesOf(fs::path(run) / (path + "kills.dat")), "30705 LA_5\r\n30706 LA_5\r\n");
}

// The Pacific war's end reads what a turn reads; the turn after it reads
// the status and the list alone (it finalises the campaign, 2), and a new
// campaign reads none of the old career's files.
TEST_F(DamagedStateProgramTest, TheWarsEndStopsAndTheRunsThatDoNotReadAFileGoOn) {
    const std::string folder = "Missions\\campaign\\UN\\qarn_n_Sample\\";
    const std::string path = "Missions/campaign/UN/qarn_n_Sample/";
    ASSERT_NO_FATAL_FAILURE(FlyFirstTurn({"UN", "1"}, path, {"x", folder, "1", "0", "0", "1"}, "Smith,John"));
    for (int number = 2; number <= 3; ++number) {
        LogOfLastMission(path, "Smith,John", false);
        ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), {"x", folder, std::to_string(number), "0", "0", "1"}), 0)
            << ReadLf("QarnERROR.log");
    }
    LogOfLastMission(path, "Smith,John", false);
    const std::vector<std::string> warsEnd = {"x", folder, "4", "0", "0", "1"};
    testhost::TempDir work;
    const std::string run = work / "run";
    const auto cut = [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 3); };
    for (const char* file : {"status.dat", "Damage.dat", "Squadron.dat", "logbook.pending", "campaign.ini"}) {
        SCOPED_TRACE(file);
        CopyFolder(dir.Path(), run);
        const fs::path at = fs::path(run) / (path + file);
        const std::string damaged = cut(BytesOf(at));
        WriteBytes(at, damaged);
        const auto before = FolderFiles(run);
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, warsEnd), 1);
        EXPECT_EQ(FolderFiles(run), before);
        const std::string log = Lf(BytesOf(fs::path(run) / "QarnERROR.log"));
        const std::string message =
            std::string(file) == "campaign.ini" ? ListMessage(folder, damaged) : CutMessage(folder, file, damaged);
        EXPECT_TRUE(EndsWith(log, message)) << log.substr(log.size() > 300 ? log.size() - 300 : 0);
    }
    // The kill summary cut short: its totals start afresh, the war ends.
    CopyFolder(dir.Path(), run);
    const fs::path summary = fs::path(run) / (path + "Summary.dat");
    WriteBytes(summary, cut(BytesOf(summary)));
    EXPECT_EQ(RunProgram(QARN_PROGRAM, run, warsEnd), 0) << BytesOf(fs::path(run) / "QarnERROR.log");

    // The war ended: the turn after it finalises the campaign whatever the
    // files it does not read hold.
    ASSERT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), warsEnd), 0) << ReadLf("QarnERROR.log");
    for (const char* file : {"Damage.dat", "Summary.dat", "Squadron.dat", "logbook.pending"}) {
        SCOPED_TRACE(file);
        CopyFolder(dir.Path(), run);
        WriteBytes(fs::path(run) / (path + file), "");
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, {"x", folder, "5", "0", "0", "1"}), 2)
            << BytesOf(fs::path(run) / "QarnERROR.log");
        // A new career in the same folder reads none of them.
        CopyFolder(dir.Path(), run);
        WriteBytes(fs::path(run) / (path + file), "");
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, {"UN", "1"}), 0) << BytesOf(fs::path(run) / "QarnERROR.log");
    }
    // It stops on a status or a list cut short: it reads them.
    for (const char* file : {"status.dat", "campaign.ini"}) {
        SCOPED_TRACE(file);
        CopyFolder(dir.Path(), run);
        const fs::path at = fs::path(run) / (path + file);
        WriteBytes(at, cut(BytesOf(at)));
        EXPECT_EQ(RunProgram(QARN_PROGRAM, run, {"x", folder, "5", "0", "0", "1"}), 1);
    }
}

}  // namespace
