// What Vusk's logs say, the program run as the server runs it: the folder
// whose listing or flush failed, the lines a message quotes, the line end
// before a run's first line, a setting's error once a run, a stop's reason
// on a line of its own.
#include "fixtures/ChildProcess.h"
#include "fixtures/LineEdits.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleServer.h"
#include "fixtures/ServerSession.h"
#include "fixtures/TextEnds.h"
#include "fixtures/VuskFixture.h"

#include "vusk/run/RunExit.h"
#include "vusk/run/ServerTurn.h"
#include "vusk/run/VuskLog.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace mp;

namespace {

class VuskMessagesProgramTest : public VuskTest {};

#ifndef _WIN32
// How the files of a run that finished differ from the undisturbed run's
// ('undisturbed', FolderFiles), one a line as FolderDifference gives them,
// but for the situation texts (a name of any case) when its log ('log')
// says it left one out: those stay as they were, or are not made.
std::string LeftOutDifference(const std::map<std::string, std::string>& undisturbed, const std::string& folder,
                              const std::string& log) {
    const bool leftOut = log.find(": left out\n") != std::string::npos;
    std::istringstream lines(FolderDifference(undisturbed, FolderFiles(folder)));
    std::string rest;
    for (std::string line; std::getline(lines, line);) {
        const std::string what = line.substr(0, line.find(' '));
        const std::string path = line.substr(what.size() + 1);
        std::string name = path;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool situation = name.find('/') == std::string::npos && name.rfind("situation", 0) == 0 &&
                               EndsWith(name, ".txt");
        if (leftOut && what != "extra" && situation) continue;
        rest += line + "\n";
    }
    return rest;
}

// A Vusk run of 'args' ("debrief" first for a debriefing) in the folder
// 'run', as the server starts it (for ForEachFailingListing).
int RunIn(const std::string& run, const std::vector<std::string>& args) {
    if (chdir(run.c_str()) != 0) return 2;
    setenv("UX7_GEN_SEED", "5", 1);
    setenv("UX7_GEN_TIME", "2004-12-17T09:05:00", 1);
    InstallRunLog();
    static char program[] = "Vusk.exe", mode[] = "debrief";
    static std::string conf;
    conf = args.back();
    const bool debrief = args.size() == 2;
    CommandVector argv = {program};
    if (debrief) argv[1] = mode;
    argv[debrief ? 2 : 1] = &conf[0];
    RunServerTurn(debrief ? 3 : 2, argv);
    return 3;
}
#endif

// A folder's listing that fails, every one or one alone, wherever a run
// lists it (looking a name up there in any case, or listing what is in it):
// the run that stops names the folder (the working folder by its whole
// path), never the file looked up there (a
// message file of another language, a journal of a campaign never seen),
// and changes nothing. (The campaigns have logged before: a "Vusk.log" of
// that name opens without a listing.) A run that finishes all the same
// leaves the files of the undisturbed run, but for the situation texts it
// says it left out: a failed listing is never a file that is not there
// (Losses.dat is there in another case, so that only the listing finds it).
TEST_F(VuskMessagesProgramTest, AFolderWhoseListingFailsIsTheFolderNamed) {
#ifdef _WIN32
    GTEST_SKIP() << "the listings' test seam and fork: the Linux build";
#else
    ServerCopy played;
    ASSERT_EQ(played.Generate("land/conf.dat"), 0);
    played.Write("events.log", serversession::PlaySection(
                                   serversession::ReadPlayed("VK(462)01", played.Read("land/VK(462)01.mis")), 10));
    played.Write("land/Vusk.log", "Logged before\r\n");
    const std::string land = played.dir.Path() + "/land/";
    ASSERT_EQ(std::rename((land + "Losses.dat").c_str(), (land + "losses.dat").c_str()), 0);
    const std::vector<std::string> generateLand = {"land/conf.dat"};
    const std::vector<std::string> debriefLand = {"debrief", "land/conf.dat"};
    const struct {
        const std::vector<std::string>& args;
        const char* folder;  // whose listings fail: its last part
        const char* named;   // as the run names it (null: the working folder's whole path)
    } cases[] = {
        {generateLand, ".", nullptr},
        {generateLand, "Vusk", "Vusk\\"},
        {generateLand, "land", "land/"},
        {debriefLand, "land", "land/"},
    };
    const std::string run = dir / "run";
    for (const auto& c : cases) {
        const bool debrief = c.args.size() == 2;
        SCOPED_TRACE(c.args.back() + (debrief ? ", debrief" : ", generate") + ", the listings of " + c.folder);
        const std::string campaign = c.args.back().substr(0, c.args.back().size() - 8);
        CopyFolder(played.dir.Path(), run);
        const std::string named = c.named ? c.named : std::filesystem::canonical(run).string() + "/";
        const auto before = FolderFiles(run);
        const int finished = debrief ? exitcode::Debriefed : exitcode::Generated;
        const int failed = (debrief ? exitcode::NotDebriefed : exitcode::NotGenerated) & 0xFF;
        std::map<std::string, std::string> undisturbed;
        int stops = 0;
        const int listings = ForEachFailingListing(
            c.folder, [&] { CopyFolder(played.dir.Path(), run); }, [&] { return RunIn(run, c.args); },
            [&](int k, int code) {
                if (k < 0) {
                    EXPECT_EQ(code, finished);
                    undisturbed = FolderFiles(run);
                    return;
                }
                SCOPED_TRACE("listing " + std::to_string(k) + " (0: every one)");
                const std::string log = Lf(dir.Read("run/" + campaign + "Vusk.log"));
                if (code == finished) {
                    // The listing was not needed, or what it was needed for
                    // was left out.
                    EXPECT_EQ(LeftOutDifference(undisturbed, run, log), "") << LogTail(log);
                    return;
                }
                ++stops;
                EXPECT_EQ(code, failed);
                EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
                EXPECT_TRUE(EndsWith(log, "Can't read " + named + ": nothing changed\n")) << LogTail(log);
            });
        EXPECT_GT(listings, 0) << "the run lists the folder";
        EXPECT_GT(stops, 0) << "a listing that fails stops the run";
    }
#endif
}

// A listing that fails once where a generate run looks up its situation
// text (in the working folder): the text is left out, said by that folder's
// whole path ("Can't write /.../run/: left out"), and the run finishes with
// the undisturbed run's other files. The English text of an earlier mission
// is there in another case, so that only a listing finds it: a failed
// listing taken for "no such file" would put a second one beside it.
TEST_F(VuskMessagesProgramTest, ASituationTextLeftOutOnAFailedListingIsSaidByItsFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "the listings' test seam and fork: the Linux build";
#else
    ServerCopy start;
    start.Write("SITUATION.TXT", "An earlier mission's situation\r\n");
    const std::string run = dir / "run";
    for (const std::string campaign : {"land/", "carrier/"}) {
        SCOPED_TRACE(campaign + "conf.dat, a listing of the working folder");
        std::map<std::string, std::string> undisturbed;
        int said = 0;
        ForEachFailingListing(
            ".", [&] { CopyFolder(start.dir.Path(), run); }, [&] { return RunIn(run, {campaign + "conf.dat"}); },
            [&](int k, int code) {
                if (k < 0) {
                    EXPECT_EQ(code, exitcode::Generated);
                    undisturbed = FolderFiles(run);
                    return;
                }
                SCOPED_TRACE("listing " + std::to_string(k));
                if (k == 0 || code != exitcode::Generated) return;  // not once; a stop
                const std::string whole = std::filesystem::canonical(run).string() + "/";
                const std::string log = Lf(dir.Read("run/" + campaign + "Vusk.log"));
                std::istringstream lines(log);
                for (std::string line; std::getline(lines, line);) {
                    if (!EndsWith(line, ": left out")) continue;
                    EXPECT_EQ(line, "Can't write " + whole + ": left out") << LogTail(log);
                    ++said;
                }
                EXPECT_EQ(LeftOutDifference(undisturbed, run, log), "") << LogTail(log);
            });
        EXPECT_GT(said, 0) << "a situation text left out by no listing";
    }
#endif
}

// A flush of the working folder that fails past the commit point (a
// generate's situation texts and NewConf.dat lie there, a debriefing's
// Parsed.dat) fails as the first file goes in there, and names that file,
// never "Can't write .:", which would not say what failed. The run ends as
// any run that failed past its commit point, and the same step run again
// finishes it.
TEST_F(VuskMessagesProgramTest, AFailedFlushOfTheWorkingFolderNamesTheFileThatWentIn) {
#ifdef _WIN32
    GTEST_SKIP() << "the flushes' test seam and fork: the Linux build";
#else
    ServerCopy played;
    ASSERT_EQ(played.Generate("land/conf.dat"), 0);
    played.Write("events.log", serversession::PlaySection(
                                   serversession::ReadPlayed("VK(462)01", played.Read("land/VK(462)01.mis")), 10));
    const std::string run = dir / "run";
    const struct {
        std::vector<std::string> args;
        int failed;    // the exit code of a run that failed past its commit point
        int finished;  // of the same step run again
        const char* named;  // the file the message names
    } cases[] = {
        {{"land/conf.dat"}, exitcode::NotGenerated & 0xFF, exitcode::Generated, "Situation.txt"},
        {{"debrief", "land/conf.dat"}, exitcode::NotDebriefed, exitcode::Debriefed, "Parsed.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size() == 2 ? "a debriefing" : "a generate run");
        CopyFolder(played.dir.Path(), run);
        std::fflush(nullptr);
        const int code = ExitCodeInChild(nullptr, 0, [&] {
            W32_FailFolderFlushes(".", EIO);
            return RunIn(run, c.args);
        });
        EXPECT_EQ(code, c.failed);
        const std::string log = Lf(dir.Read("run/land/Vusk.log"));
        EXPECT_TRUE(EndsWith(log, std::string("Can't write ") + c.named + ": committed, finished at the next start\n"))
            << LogTail(log);
        EXPECT_EQ(RunProgram(VUSK_PROGRAM, run, c.args), c.finished) << LogTail(Lf(dir.Read("run/land/Vusk.log")));
    }
#endif
}

// A line that a reader cannot parse or refuses, of 4 MB or empty, in each
// file of a can't-parse message: the message quotes its first 1,023
// characters and "...", or "(empty line)", never the whole line. (Readers
// that pass over an empty line have no empty case.)
TEST_F(VuskMessagesProgramTest, AQuotedLineIsCutAndAnEmptyOneSaid) {
    ServerCopy generated;
    ASSERT_EQ(generated.Generate("land/conf.dat"), 0);
    ASSERT_EQ(generated.Generate("carrier/conf.dat"), 0);
    const int kState = exitcode::BadStateFile & 0xFF;
    const int kDatabase = exitcode::BadDatabase & 0xFF;
    const int kTemplate = exitcode::BadTemplate & 0xFF;
    const struct {
        std::string file;
        Put put;
        const char* anchor;
        const char* prefix;  // of the long line
        const char* campaign;
        int code;
        std::string head;  // the end of the campaign's log: the message before the quote
        std::string tail;  // and after it
        bool empty;        // an empty line there is refused too
    } cases[] = {
        {"land/Losses.dat", Put::kBefore, "Harrat", "", "land", kState, "Losses.dat: can't parse ", "\n\n", true},
        {"land/Airfields.dat", Put::kAlone, "", "", "land", kState, "Airfields.dat: can't parse ", "\n\n", true},
        {"land/History.dat", Put::kAfter, "[History]", "", "land", kState, "DamageDB: Cannot parse ", "\n\n", true},
        {"land/LastRun.dat", Put::kAlone, "", "", "land", kState, "LastRun.dat: can't parse ", "\n", true},
        {"carrier/Status.dat", Put::kBefore, "Red:", "", "carrier", kState, "Status.dat: can't parse ", "\n\n", true},
        {"carrier/Fleet.dat", Put::kAlone, "", "", "carrier", kState, "Fleet.dat: can't parse ", "\n\n", true},
        {"carrier/Planes.dat", Put::kAlone, "", "", "carrier", kDatabase, "Cannot parse plane description", "\n\n",
         true},
        {"desert.txt", Put::kAfter, "[Towns]", "", "land", kDatabase, "Cannot parse ", "\n\n", true},
        {"coral.txt", Put::kAfter, "Red: ", "", "carrier", kDatabase, "Cannot parse ", "\n\n", true},
        {"Vusk/Towns/Africa.dat", Put::kBefore, "; The eight", "", "land", kDatabase,
         "Vusk\\Towns\\Africa.dat: can't parse ", "\n", false},
        {"Vusk/Maps/SandsOfTime.dat", Put::kAfter, "[Airfields]", "", "land", kTemplate,
         "Vusk\\Maps\\SandsOfTime.dat: can't parse ", "\n", false},
        {"Vusk/US_MessageEn.dat", Put::kBefore, "<January>", "<", "land", exitcode::Generated,
         "Can't parse message line:\n", "\n", false},
        {"land/conf.dat", Put::kBefore, "[$select]", "", "land", exitcode::Generated, "Expected [$select], received:",
         "\n", true},
        {"desertRed.mis", Put::kInPlace, "[NStationary]", "", "land", kTemplate,
         "[XXX_Road] or [NStationary] expected, ", "\n received\n", true},
    };
    ServerCopy run;
    for (const auto& c : cases) {
        for (const bool empty : {false, true}) {
            if (empty && !c.empty) continue;
            SCOPED_TRACE(c.file + " at " + c.anchor + (empty ? ", an empty line" : ", a line of 4 MB"));
            CopyFolder(generated.dir.Path(), run.dir.Path());
            run.Write(c.file, WithLine(run.Read(c.file), c.put, c.anchor, empty ? "" : LongLine(c.prefix)));
            EXPECT_EQ(RunProgram(VUSK_PROGRAM, run.dir.Path(), {std::string(c.campaign) + "/conf.dat"}), c.code);
            const std::string log = Lf(run.Read(std::string(c.campaign) + "/Vusk.log"));
            const std::string said = c.head + (empty ? "(empty line)" : QuoteOfLong(c.prefix)) + c.tail;
            EXPECT_TRUE(EndsWith(log, said)) << LogTail(log);
        }
    }
}

// A log that does not end in a line end (a run killed or stopped part way
// left it cut, or a wrong command line was said without one): the next
// run's first line there begins a line of its own; a log that ends in one
// gets no blank line.
TEST_F(VuskMessagesProgramTest, ARunsFirstLineBeginsALineOfItsOwn) {
    const std::string cut = "===== land/VK(462)01.mis =====\r\n[MAIN]\r\n  MAP Sands";
    const std::vector<std::string> twenty = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                             "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
    const std::vector<std::string> generate = {"land/conf.dat"};
    const struct {
        const char* why;
        const char* log;  // the log the run writes
        std::string before;
        const std::vector<std::string>& args;
        std::vector<std::string> environment;
        int code;
        std::string added;
    } cases[] = {
        {"a killed run's cut log, then a wrong command line", "Vusk.log", cut, twenty, {}, 0,
         "\r\nWrong command linea b c d e f g h i j k l m n o p q r s t"},
        {"a wrong command line, then another", "Vusk.log", "Wrong command line", {}, {}, 0, "\r\nWrong command line"},
        {"a campaign's cut log, then a run that stops", "land/Vusk.log", cut, generate,
         {"UX7_TEST_READ_FAIL=History.dat"}, exitcode::NotGenerated & 0xFF,
         "\r\nCan't read land/History.dat: nothing changed\r\n"},
        {"a whole log, then a run that stops", "land/Vusk.log", "Interrupted run finished\r\n", generate,
         {"UX7_TEST_READ_FAIL=History.dat"}, exitcode::NotGenerated & 0xFF,
         "Can't read land/History.dat: nothing changed\r\n"},
    };
    ServerCopy generated;
    ASSERT_EQ(generated.Generate("land/conf.dat"), 0);
    ServerCopy run;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CopyFolder(generated.dir.Path(), run.dir.Path());
        run.Write(c.log, c.before);
        EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, run.dir.Path(), c.args, c.environment), c.code);
        EXPECT_EQ(run.Read(c.log), c.before + c.added);
    }
}

// A full disk cuts the log short in the middle of a line (the played
// mission's copy): the reason of the stop that follows begins a line of
// its own. (A file size limit: Linux only.)
TEST_F(VuskMessagesProgramTest, AStopsReasonAfterAFullDiskBeginsALineOfItsOwn) {
#ifdef _WIN32
    GTEST_SKIP() << "no file size limit on Windows";
#else
    ServerCopy played;
    ASSERT_EQ(played.Generate("land/conf.dat"), 0);
    played.Write("events.log", serversession::PlaySection(
                                   serversession::ReadPlayed("VK(462)01", played.Read("land/VK(462)01.mis")), 10));
    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"};
    RunProgramWith(VUSK_PROGRAM, played.dir.Path(), debrief, {}, 4096);
    const std::string cut = played.Read("land/Vusk.log");
    ASSERT_EQ(cut.size(), 4096u);
    ASSERT_NE(cut.back(), '\n') << "the log cut in the middle of a line";
    EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, played.dir.Path(), debrief, {"UX7_TEST_READ_FAIL=LastRun.dat"}),
              exitcode::NotDebriefed & 0xFF);
    EXPECT_EQ(played.Read("land/Vusk.log"), cut + "\r\nCan't read land/LastRun.dat: nothing changed\r\n");
#endif
}

// A setting that cannot be read is said once a run, however often the run
// reads it: the clock at each of the seven briefings, the seed at each
// seeding (the first before the campaign's log is known, in the working
// folder's).
TEST_F(VuskMessagesProgramTest, ASettingsErrorIsSaidOnceARun) {
    ServerCopy played;
    ASSERT_EQ(played.Generate("land/conf.dat"), 0);
    played.Write("events.log", serversession::PlaySection(
                                   serversession::ReadPlayed("VK(462)01", played.Read("land/VK(462)01.mis")), 10));
    const std::vector<std::string> generate = {"land/conf.dat"};
    const std::vector<std::string> debrief = {"debrief", "land/conf.dat"};
    const std::string badTime = "Ignored UX7_GEN_TIME=17:00: not a valid value\n";
    const std::string badSeed = "Ignored UX7_GEN_SEED=-5: not a valid value\n";
    const struct {
        const char* why;
        const std::vector<std::string>& args;
        std::vector<std::string> environment;
        int code;
        std::string workingLog;   // what the run adds to the working folder's log
        std::string campaignLog;  // and to the campaign's
    } cases[] = {
        {"generate: the clock", generate, {"UX7_GEN_TIME=17:00"}, exitcode::Generated, "", badTime},
        {"generate: the seed", generate, {"UX7_GEN_SEED=-5"}, exitcode::Generated, badSeed, ""},
        {"generate: both", generate, {"UX7_GEN_SEED=-5", "UX7_GEN_TIME=17:00"}, exitcode::Generated, badSeed, badTime},
        {"debrief: the seed", debrief, {"UX7_GEN_SEED=-5"}, exitcode::Debriefed, badSeed, ""},
    };
    ServerCopy run;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CopyFolder(played.dir.Path(), run.dir.Path());
        EXPECT_EQ(RunProgramWith(VUSK_PROGRAM, run.dir.Path(), c.args, c.environment), c.code);
        EXPECT_EQ(Lf(run.Read("Vusk.log")), c.workingLog);
        const std::string log = Lf(run.Read("land/Vusk.log"));
        // A debriefing copies files into the campaign's log after it.
        EXPECT_EQ(log.substr(0, c.campaignLog.size()), c.campaignLog) << LogTail(log);
        EXPECT_EQ(log.find("Ignored", c.campaignLog.size()), std::string::npos) << LogTail(log);
    }
}

}  // namespace
