// What Qarn's logs say, the program run as the simulator runs it: the
// folder whose listing failed, the lines a message quotes, the line end
// before a run's first line, a setting's error once a run.
#include "fixtures/ChildProcess.h"
#include "fixtures/LineEdits.h"
#include "fixtures/QarnFixture.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleCampaign.h"
#include "fixtures/TextEnds.h"

#include "qarn/loadout/PlaneLookup.h"
#include "qarn/run/Theatre.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class QarnMessagesProgramTest : public QarnTest {};

#ifndef _WIN32
bool Said(const std::string& log, const std::string& line) {
    return log.compare(0, line.size() + 1, line + "\n") == 0 || log.find("\n" + line + "\n") != std::string::npos;
}

// How the files of a run that finished differ from the undisturbed run's
// ('undisturbed', FolderFiles), one a line as FolderDifference gives them,
// but for the files of what its log ('log') says it left out: documents
// (and their index), the logbook (its lines waiting in logbook.pending), a
// hall of fame (the campaign's copy, its line in the index).
std::string LeftOutDifference(const std::map<std::string, std::string>& undisturbed, const std::string& folder,
                              const std::string& log) {
    const bool documents = Said(log, "Document left out");
    const bool logbook = Said(log, "Logbook left out");
    const bool hall = Said(log, "Hall of fame left out");
    std::istringstream lines(FolderDifference(undisturbed, FolderFiles(folder)));
    std::string rest;
    for (std::string line; std::getline(lines, line);) {
        const std::string what = line.substr(0, line.find(' '));
        const std::string name = fs::path(line.substr(what.size() + 1)).filename().string();
        const bool gone = what != "extra";  // as before the run, or not made
        const bool document = name == "WarDiary.txt" || name == "AirKills.txt" || name == "Summary.txt" ||
                              name == "Personnel.txt";
        if (documents && gone && (document || name == "Documents.dat")) continue;
        if (hall && gone && (name == "HallOfFame.txt" || name == "Documents.dat")) continue;
        if (logbook && ((gone && name == "logbook.dat") || (what != "missing" && name == "logbook.pending"))) continue;
        rest += line + "\n";
    }
    return rest;
}

// The run of a Qarn command line in the folder 'run', as the simulator
// starts it (for ForEachFailingListing).
int RunIn(const std::string& run, const std::string& command) {
    if (chdir(run.c_str()) != 0) return 2;
    setenv("UX7_GEN_SEED", "5", 1);
    setenv("UX7_GEN_TIME", "2004-12-17T09:05:00", 1);
    SetPlaneLookup(PlaneLookup{nullptr, nullptr});  // the installation's planes
    return static_cast<int>(RunQarn(command.c_str()));
}
#endif

// A folder's listing that fails, every one or one alone, wherever a run
// lists it (looking a name up there in any case, or listing what is in it):
// the run that stops names the folder (the working folder by its whole
// path), as it names the listing of a new campaign's folder that fails,
// never the file looked up there (one that may
// not be there, or the journal of a campaign never seen), and changes
// nothing. (The working folder's every listing failing leaves no log to
// say it in: "Qarn.log" cannot be named.) A run that finishes all the same
// leaves the files of the undisturbed run, but for what it says it left out:
// a failed listing is never a file that is not there.
TEST_F(QarnMessagesProgramTest, AFolderWhoseListingFailsIsTheFolderNamed) {
#ifdef _WIN32
    GTEST_SKIP() << "the listings' test seam and fork: the Linux build";
#else
    const char kGerman[] = "Missions\\campaign\\de\\qarn_b_Sample\\";
    const char kPacific[] = "Missions\\campaign\\UN\\qarn_n_Sample\\";
    const std::string fresh = dir / "fresh";
    CopySampleInstallation(fresh);
    const std::string careers = dir / "careers";
    CopySampleInstallation(careers);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, careers, {"De", "2"}), 0);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, careers, {"UN", "1"}), 0);
    std::ofstream(fs::path(careers) / "eventlog.lst", std::ios::binary) << "";
    const struct {
        const std::string& from;
        std::string command;
        const char* folder;  // whose listings fail: its last part
        const char* named;   // as the run names it (null: the working folder's whole path)
    } cases[] = {
        {fresh, "De 2", ".", nullptr},
        {fresh, "De 2", "Qarn", "Qarn\\"},
        {fresh, "De 2", "Missions", "Missions\\"},
        {fresh, "De 2", "campaign", "Missions\\campaign\\"},
        {fresh, "De 2", "de", "Missions\\campaign\\de\\"},
        {fresh, "UN 1", "UN", "Missions\\campaign\\UN\\"},
        {careers, "UN 1", "qarn_n_Sample", kPacific},
        {careers, std::string("x ") + kGerman + " 2 0 0 2", "Qarn", "Qarn\\"},
        {careers, std::string("x ") + kGerman + " 2 0 0 2", "qarn_b_Sample", kGerman},
    };
    const std::string run = dir / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + ", the listings of " + c.folder);
        CopyFolder(c.from, run);
        const std::string named = c.named ? c.named : fs::canonical(run).string() + "/";
        const auto before = FolderFiles(run);
        std::map<std::string, std::string> undisturbed;
        int stops = 0;
        const int listings = ForEachFailingListing(
            c.folder, [&] { CopyFolder(c.from, run); }, [&] { return RunIn(run, c.command); },
            [&](int k, int code) {
                if (k < 0) {
                    EXPECT_EQ(code, 0);
                    undisturbed = FolderFiles(run);
                    return;
                }
                SCOPED_TRACE("listing " + std::to_string(k) + " (0: every one)");
                if (k == 0 && std::string(c.folder) == ".") return;
                if (code == 0) {
                    // The listing was not needed, or what it was needed for
                    // was left out.
                    const std::string log = Lf(Bytes(fs::path(run) / "Qarn.log"));
                    EXPECT_EQ(LeftOutDifference(undisturbed, run, log), "") << LogTail(log);
                    return;
                }
                ++stops;
                EXPECT_EQ(code, 1);
                EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
                const std::string log = Lf(Bytes(fs::path(run) / "QarnERROR.log"));
                EXPECT_TRUE(EndsWith(log, "Can't read " + named + ": nothing changed\n")) << LogTail(log);
            });
        EXPECT_GT(listings, 0) << "the run lists the folder";
        EXPECT_GT(stops, 0) << "a listing that fails stops the run";
    }
#endif
}

// A listing that fails once where the run looks up a file it can do
// without (the logbook, a document, the hall of fame or the campaign's copy
// of it): the file is left out, said by the folder whose listing failed
// (with the verb of what failed: a read of the file there, or the write of
// its new version), then what was left out, and the run finishes with the
// undisturbed run's other files.
TEST_F(QarnMessagesProgramTest, AFileLeftOutOnAFailedListingIsSaidByItsFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "the listings' test seam and fork: the Linux build";
#else
    const char kGerman[] = "Missions\\campaign\\de\\qarn_b_Sample\\";
    const char kPacific[] = "Missions\\campaign\\UN\\qarn_n_Sample\\";
    const std::string fresh = dir / "fresh";
    CopySampleInstallation(fresh);
    const struct {
        const char* command;
        const char* folder;  // whose listing fails: its last part
        const char* named;   // as the run names it
        std::vector<std::string> said;  // each said by some run: the verb, then what was left out
    } cases[] = {
        {"De 2", "qarn_b_Sample", kGerman, {"Can't read |Logbook", "Can't write |Logbook"}},
        {"UN 1", "qarn_n_Sample", kPacific, {"Can't write |Document", "Can't write |Hall of fame"}},
        {"UN 1", "Qarn", "Qarn\\", {"Can't read |Hall of fame"}},
    };
    const std::string run = dir / "run";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ", a listing of " + c.folder);
        std::map<std::string, std::string> undisturbed;
        std::map<std::string, int> seen;
        ForEachFailingListing(
            c.folder, [&] { CopyFolder(fresh, run); }, [&] { return RunIn(run, c.command); },
            [&](int k, int code) {
                if (k < 0) {
                    EXPECT_EQ(code, 0);
                    undisturbed = FolderFiles(run);
                    return;
                }
                SCOPED_TRACE("listing " + std::to_string(k));
                if (k == 0 || code != 0) return;  // not once; a stop
                const std::string log = Lf(Bytes(fs::path(run) / "Qarn.log"));
                std::istringstream lines(log);
                std::string before;
                for (std::string line; std::getline(lines, line); before = line) {
                    const std::string end = " left out";
                    if (line.size() < end.size() || line.compare(line.size() - end.size(), end.size(), end) != 0) {
                        continue;
                    }
                    const std::string verb = before.substr(0, before.find(' ', 6) + 1);
                    EXPECT_EQ(before.substr(verb.size()), c.named) << LogTail(log);
                    ++seen[verb + "|" + line.substr(0, line.size() - end.size())];
                }
                EXPECT_EQ(LeftOutDifference(undisturbed, run, log), "") << LogTail(log);
            });
        for (const std::string& said : c.said) EXPECT_GT(seen[said], 0) << said << " left out by no listing";
    }
#endif
}

// A line that a reader cannot parse or refuses, of 4 MB or empty, in each
// file of a can't-parse message: the message quotes its first 1,023
// characters and "...", or "(empty line)", never the whole line (the files
// copied into the log stay whole). (Readers that pass over an empty line
// have no empty case; the war database's and the damage file's readers take
// long lines in pieces.)
TEST_F(QarnMessagesProgramTest, AQuotedLineIsCutAndAnEmptyOneSaid) {
    const std::string careers = dir / "careers";
    CopySampleInstallation(careers);
    ASSERT_EQ(RunProgram(QARN_PROGRAM, careers, {"De", "2"}), 0);
    std::ofstream(fs::path(careers) / "eventlog.lst", std::ios::binary) << "";
    const std::string campaign = "Missions/campaign/de/qarn_b_Sample/";
    const std::vector<std::string> turn = {"x", "Missions\\campaign\\de\\qarn_b_Sample\\", "2", "0", "0", "2"};
    const std::vector<std::string> newCampaign = {"De", "2"};
    const struct {
        std::string file;
        Put put;
        const char* anchor;
        const char* prefix;  // of the long line
        const std::vector<std::string>& args;
        std::string head;  // the log's end: the message before the quote
        std::string tail;  // and after it
        bool empty;        // an empty line there is refused too
        bool keepsEnd;     // the empty line's quote keeps its line end
        std::size_t piece; // the reader's piece of a long line (0: it reads it whole)
        const char* quoted = nullptr;  // what the quote begins with, when not the prefix
    } cases[] = {
        {campaign + "status.dat", Put::kAfter, "Schmidt,Hans", "", turn, "Can't parse crew line in status.dat:\n",
         "\n", false, false, 0},
        {campaign + "conf.dat", Put::kAfter, "Prokhorovka1", "", turn, "Can't parse next campaign description:\n",
         "\n", false, false, 0},
        {campaign + "Squadron.dat", Put::kAfter, "FIRST NAME:", "LAST NAME: ", turn,
         "Field too long in Missions\\campaign\\de\\qarn_b_Sample\\Squadron.dat:\n", "\n", false, false, 0},
        {"Qarn/confDe.ini", Put::kAfter, "inst=", "", newCampaign, "Can't parse campaign description:\n", "\n", true,
         false, 0},
        {"Qarn/confDe.ini", Put::kInPlace, "III_JG5_2", "", newCampaign, "Unit name too long in Qarn\\confDe.ini:\n",
         "\n", false, false, 0},
        {"Qarn/confDe.ini", Put::kInPlace, "dir=", "dir=Missions\\campaign\\de\\", newCampaign,
         "Campaign directory too long:\n", "\n", false, false, 0, "Missions\\campaign\\de\\"},
        {"Qarn/confDe.ini", Put::kInPlace, "dir=", "dir=Missions\\campaign\\de\\a b", newCampaign,
         "Blank in campaign directory:\n", "\n", false, false, 0, "Missions\\campaign\\de\\a b"},
        {"Qarn/confDe.ini", Put::kInPlace, "Prokhorovka1 ", "Prokhorovka1 ", newCampaign,
         "Plane key too long in Qarn\\confDe.ini:\n", "\n", false, false, 0},
        {"Qarn/Prokhorovka1.DB", Put::kAfter, "[Towns]", "", turn, "Cannot parse ", "\n", true, true, 0},
        {"Qarn/Prokhorovka1.DB", Put::kAfter, "[Schedule]", "", turn, "Cannot parse point ", "\n", true, true, 0},
        {"Qarn/Prokhorovka1.DB", Put::kAfter, "[Squadrons]", "", turn, "Cannot parse squad description", "\n", true,
         true, 0},
        {"Qarn/Prokhorovka1.DB", Put::kAfter, "[Planes]", "", turn, "Cannot parse plane description ", "\n", true,
         true, 0},
        {"Qarn/Places/Prokhorovka.dat", Put::kBefore, "Belgorod", "", turn,
         "Place name too long in Qarn\\Places\\Prokhorovka.dat. Line:\n", "\n", false, false, 0},
        {"Qarn/Maps/Prokhorovka.dat", Put::kAfter, "[Airfields]", "", turn,
         "Can't parse map data line in Qarn\\Maps\\Prokhorovka.dat:\n", "\n", false, false, 0},
        {"Qarn/TownNames.dat", Put::kBefore, "Stariy_Oskol", "", turn, "Can't parse town names file. Line:\n", "\n",
         false, false, 0},
        {"Qarn/Germans.dat", Put::kBefore, "1\tBecker", "", turn, "Can't parse bio file. Line:\n", "\n", true, false,
         0},
        {"Qarn/Germany.dat", Put::kBefore, "1 3\tDresden", "", turn, "Can't parse location file. Line:\n", "\n", true,
         false, 0},
        {"Qarn/MessageEn.dat", Put::kBefore, "<Qarn:>", "<", turn,
         "Message file Qarn\\MessageEn.dat: key or gap too long in line:\n", "\n", false, false, 0},
        {"Qarn/Prokhorovka1Red.mis", Put::kAfter, "[NStationary]", "", turn,
         "Can't parse Stationary target description\n", "", true, true, 1023},
    };
    const std::string run = dir / "run";
    for (const auto& c : cases) {
        for (const bool empty : {false, true}) {
            if (empty && !c.empty) continue;
            SCOPED_TRACE(c.file + (c.put == Put::kInPlace ? " in place of " : c.put == Put::kBefore ? " before " : " after ") + c.anchor + (empty ? ", an empty line" : ", a line of 4 MB"));
            CopyFolder(careers, run);
            const fs::path file = fs::path(run) / c.file;
            const std::string text = WithLine(Bytes(file), c.put, c.anchor, empty ? "" : LongLine(c.prefix));
            std::ofstream(file, std::ios::binary) << text;
            EXPECT_EQ(RunProgram(QARN_PROGRAM, run, c.args), 1);
            const std::string log = Lf(Bytes(fs::path(run) / "QarnERROR.log"));
            const std::string quote = empty     ? std::string("(empty line)") + (c.keepsEnd ? "\n" : "")
                                      : c.piece ? LongLine(c.prefix).substr(0, c.piece)
                                                : QuoteOfLong(c.quoted ? c.quoted : c.prefix);
            const std::string said = c.head + quote + c.tail;
            EXPECT_TRUE(EndsWith(log, said)) << LogTail(log);
        }
    }
}

// A log that does not end in a line end (a run killed or stopped part way
// left it cut, or a wrong command line was said without one): the next
// run's first line begins a line of its own, whether it goes to that log
// (what a run says before its log begins) or the log is kept as the error
// log; a log that ends in one gets no blank line.
TEST_F(QarnMessagesProgramTest, ARunsFirstLineBeginsALineOfItsOwn) {
    CopySampleInstallation(dir.Path());
    const std::vector<std::string> twenty = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                             "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
    const std::vector<std::string> noStatus = {"x", "Missions\\campaign\\de\\none\\", "2", "0", "0", "2"};
    const std::string stopped = "Can't open status.dat\r\n===== Missions\\campaign\\de\\x\\Squadron.dat =====\r\nLAST NA";
    const struct {
        const char* why;
        std::string log;  // "Qarn.log" before the run
        const std::vector<std::string>& args;
        int code;
        const char* kept;  // the log the run leaves it in
        std::string added;
    } cases[] = {
        {"a killed run's cut log, then a wrong command line", stopped, twenty, 0, "Qarn.log",
         "\r\nWrong command linea b c d e f g h i j k l m n o p q r s t"},
        {"a wrong command line, then another", "Wrong command line", {}, 0, "Qarn.log", "\r\nWrong command line"},
        {"a cut log, then a campaign whose status.dat does not open", stopped, noStatus, 1, "QarnERROR.log",
         "\r\nQarn: can't open status.datMissions\\campaign\\de\\none\\status.dat\r\n"},
        {"a whole log, then a wrong command line", "Mission done\r\n", {}, 0, "Qarn.log", "Wrong command line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const char* log : {"Qarn.log", "Qarn2.log", "QarnERROR.log", "QarnERROR2.log"}) {
            fs::remove(fs::path(dir.Path()) / log);
        }
        dir.Write("Qarn.log", c.log);
        EXPECT_EQ(RunProgram(QARN_PROGRAM, dir.Path(), c.args), c.code);
        EXPECT_EQ(dir.Read(c.kept), c.log + c.added);
    }
}

}  // namespace
