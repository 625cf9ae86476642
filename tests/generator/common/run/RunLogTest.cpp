#include "common/run/RunLog.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/InWorkFolder.h"

#include "platform/Win32Test.h"

#include "DeathTests.h"
#include "TestEnv.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using RunLog = InWorkFolder;

namespace {
const std::string kBannerLine = "= Qarn 3.1.3.4 (17/12/04) =\r\n";
}

TEST_F(RunLog, FirstRunStartsWithTheBanner) {
    RotateLogs();
    LogLine("seed: 42");
    EXPECT_EQ(dir.Read("Qarn.log"), kBannerLine + "seed: 42\r\n");
    EXPECT_FALSE(dir.Exists("Qarn2.log"));
    EXPECT_FALSE(dir.Exists("Qarn3.log"));
}

TEST_F(RunLog, ThreeRunsKeepTwoOlderLogs) {
    for (const char* run : {"one", "two", "three"}) {
        RotateLogs();
        LogLine(run);
    }
    EXPECT_EQ(dir.Read("Qarn.log"), kBannerLine + "three\r\n");
    EXPECT_EQ(dir.Read("Qarn2.log"), kBannerLine + "two\r\n");
    EXPECT_EQ(dir.Read("Qarn3.log"), kBannerLine + "one\r\n");
}

TEST_F(RunLog, TextIsWrittenLiterally) {
    LogText("100% of %d and %s\n");
    LogText("no newline");
    EXPECT_EQ(dir.Read("Qarn.log"), "100% of %d and %s\r\nno newline");
}

TEST_F(RunLog, DumpOfMissingEmptyAndCrLfFiles) {
    dir.Write("empty.dat", "");
    dir.Write("Status.dat", "a\r\nb\n");
    DumpFileToLog("missing.dat");
    DumpFileToLog("empty.dat");
    DumpFileToLog("status.DAT");
    EXPECT_EQ(dir.Read("Qarn.log"),
              "===== missing.dat =====\r\ndoes not exist\r\n-------------\r\n"
              "===== empty.dat =====\r\n============ eof ==============\r\n"
              "===== status.DAT =====\r\na\r\nb\r\n============ eof ==============\r\n");
}

// A NUL ends a line's text in the copy, as the readers read it, never the
// line: a line that begins with one is an empty line, one with one inside
// its text before it, each on a line of its own; a last line without its
// end whose text is empty so is none. (The file is no "nul.dat": Windows
// reads that name as its NUL device, empty whatever was written.)
TEST_F(RunLog, DumpOfLinesWithANul) {
    const struct {
        const char* why;
        std::string file;
        std::string copy;  // between the header and the end line
    } cases[] = {
        {"a line that begins with one", std::string("a\r\n\0b\r\nc\n", 9), "a\r\n\r\nc\r\n"},
        {"one inside a line", std::string("a\0b\nc\r\n", 8), "a\r\nc\r\n"},
        {"a line of NULs", std::string("a\n\0\0\0\nb", 8), "a\r\n\r\nb"},
        {"the last line without its end", std::string("a\n\0b", 5), "a\r\n"},
        {"one NUL", std::string(1, '\0'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::remove("Qarn.log");
        dir.Write("zeros.dat", c.file);
        DumpFileToLog("zeros.dat");
        EXPECT_EQ(dir.Read("Qarn.log"), "===== zeros.dat =====\r\n" + c.copy + "============ eof ==============\r\n");
    }
}

// A file that is there but cannot be read, at its open or part way, is no
// missing one in the log either: the copy says what happened (its reader
// stops the run on it).
TEST_F(RunLog, DumpOfAFileThatCannotBeRead) {
    dir.Write("held.dat", "a\r\nb\r\n");
    const struct {
        const char* hook;  // UX7_TEST_READ_FAIL
        const char* log;
    } cases[] = {
        {"held.dat", "===== held.dat =====\r\nis there but cannot be read\r\n-------------\r\n"},
#ifndef _WIN32
        // The line the failure cuts is left out; a failure at the end is no
        // end of the file either.
        {"held.dat@4", "===== held.dat =====\r\na\r\ncannot be read from here on\r\n-------------\r\n"},
        {"held.dat@6", "===== held.dat =====\r\na\r\nb\r\ncannot be read from here on\r\n-------------\r\n"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        std::remove("Qarn.log");
        testhost::SetEnv("UX7_TEST_READ_FAIL", c.hook);
        DumpFileToLog("held.dat");
        testhost::UnsetEnv("UX7_TEST_READ_FAIL");
        EXPECT_EQ(dir.Read("Qarn.log"), c.log);
    }
}

TEST_F(RunLog, LongLinesJoinUpAgain) {
    std::string line(3000, 'x');
    dir.Write("long.txt", line + "\n");
    DumpFileToLog("long.txt");
    std::string log = dir.Read("Qarn.log");
    EXPECT_NE(log.find("=====\r\n" + line + "\r\n====="), std::string::npos);
}

// A file far longer than a block of the dump, with a line far longer than
// a piece: every byte arrives, in order, lines ending in CR LF.
TEST_F(RunLog, ALongFileArrivesWhole) {
    std::string file, logged;
    for (int i = 0; i < 30000; ++i) {
        const std::string line = "10:00:00 line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
        file += line;
        logged += line.substr(0, line.size() - (i % 2 ? 2 : 1)) + "\r\n";
        if (i == 20000) {
            file += std::string(70000, 'A') + "\n";
            logged += std::string(70000, 'A') + "\r\n";
        }
    }
    dir.Write("events.log", file + "last");
    DumpFileToLog("events.log");
    EXPECT_EQ(dir.Read("Qarn.log"),
              "===== events.log =====\r\n" + logged + "last============ eof ==============\r\n");
}

TEST_F(RunLog, InstalledWriterReceivesTheLines) {
    static std::string seen;
    seen.clear();
    SetLogWriter([](const char* text) { seen += text; });
    LogLine("to the other log");
    SetLogWriter(nullptr);
    EXPECT_EQ(seen, "to the other log\n");
    EXPECT_FALSE(dir.Exists("Qarn.log"));
}

TEST_F(RunLog, FatalStopKeepsTheErrorLogs) {
    RotateLogs();
    LogLine("previous run");
    RotateLogs();
    LogText("Error - [Towns] header was expected\n");
    UX7_EXPECT_EXIT(FatalError(), ::testing::ExitedWithCode(1), "");
    EXPECT_FALSE(dir.Exists("Qarn.log"));
    EXPECT_FALSE(dir.Exists("Qarn2.log"));
    EXPECT_EQ(dir.Read("QarnERROR.log"), kBannerLine + "Error - [Towns] header was expected\r\n");
    EXPECT_EQ(dir.Read("QarnERROR2.log"), kBannerLine + "previous run\r\n");
}

// Every look at the working folder failing (an I/O error at each stat, as a
// failing disk gives it) leaves the log's name unmatched: its lines still
// reach it by the name it was made with, and a fatal stop's error log ends
// with its reason. (The Linux build's seam; Windows matches the case of
// names itself.)
TEST_F(RunLog, AFailedLookAtTheLogsFolderLosesNoLine) {
#ifdef _WIN32
    GTEST_SKIP() << "looks that fail: the Linux build's seam";
#else
    RotateLogs();
    LogLine("before");
    W32_FailFileChecks(".", EIO);
    LogLine("the looks fail");
    UX7_EXPECT_EXIT(
        {
            LogText("Can't write camp\\a.dat: committed, finished at the next start\n");
            FatalError();
        },
        ::testing::ExitedWithCode(1), "");
    W32_FailFileChecks(nullptr, 0);
    EXPECT_EQ(dir.Read("QarnERROR.log"), kBannerLine + "before\r\nthe looks fail\r\n" +
                                             "Can't write camp\\a.dat: committed, finished at the next start\r\n");
#endif
}

// The same for a stop before the run has opened its log (another run's
// lock): the error log of an earlier stop holds this run's reason instead,
// never the earlier one as this run's.
TEST_F(RunLog, AFailedLookAtTheLogsFolderLeavesNoEarlierReasonBeforeTheLog) {
#ifdef _WIN32
    GTEST_SKIP() << "looks that fail: the Linux build's seam";
#else
    dir.Write("QarnERROR.log", kBannerLine + "Can't parse line 1 in status.dat:\r\nx\r\n");
    W32_FailFileChecks(".", EIO);
    UX7_EXPECT_EXIT(FatalErrorBeforeLog("Data directory in use by another run, nothing changed:\nQarn\\\n", true),
                    ::testing::ExitedWithCode(1), "");
    W32_FailFileChecks(nullptr, 0);
    EXPECT_EQ(dir.Read("QarnERROR.log"),
              kBannerLine + "Data directory in use by another run, nothing changed:\r\nQarn\\\r\n");
    EXPECT_FALSE(dir.Exists("Qarn.log"));
#endif
}

// Looks that fail from the run's start on, with no log of that name there
// yet to write to: the stop before the log makes its error log, the new
// run's log is made at its rotation or at its first line (a run that
// keeps the log, after an earlier stop moved it aside), and each stop's
// error log ends with its reason, never the earlier stop's. No "Qarn.log"
// is left after any (the run before's is "QarnERROR2.log"), but one
// another run may be writing: a stop for a folder in use.
TEST_F(RunLog, AFailedLookFromTheStartStillMakesTheErrorLog) {
#ifdef _WIN32
    GTEST_SKIP() << "looks that fail: the Linux build's seam";
#else
    const std::string earlier = kBannerLine + "Mission done\r\n";
    const std::string older = kBannerLine + "Mission before\r\n";
    const std::string lockText = "Data directory's lock file cannot be opened, nothing changed:\r\nQarn\\Qarn.lock\r\n";
    const struct {
        const char* when;
        void (*stop)();
        bool earlierLog;  // a "Qarn.log" of the run before
        std::string errorLog, errorLog2;
        bool logInUse;
    } cases[] = {
        {"before the log, a folder in use",
         [] { FatalErrorBeforeLog("Data directory in use by another run, nothing changed:\nQarn\\\n", true); },
         true, kBannerLine + "Data directory in use by another run, nothing changed:\r\nQarn\\\r\n", "", true},
        // As every fatal stop: the reason at the end of the run before's log.
        {"before the log, a lock file that cannot be opened",
         [] {
             FatalErrorBeforeLog("Data directory's lock file cannot be opened, nothing changed:\nQarn\\Qarn.lock\n",
                                 false);
         },
         true, earlier + lockText, older, false},
        // No log to take it: the log is made with it, as when the look works.
        {"before the log, no log before it",
         [] {
             FatalErrorBeforeLog("Data directory's lock file cannot be opened, nothing changed:\nQarn\\Qarn.lock\n",
                                 false);
         },
         false, lockText, older, false},
        {"from the rotation on",
         [] {
             RotateLogs();
             LogLine("seed: 42");
             LogLine("Can't read .: nothing changed");
             FatalError();
         },
         true, kBannerLine + "seed: 42\r\nCan't read .: nothing changed\r\n", earlier, false},
        // A turn's run, the log moved aside by the stop before it.
        {"a run that keeps the log, none there",
         [] {
             LogLine("Mission flown");
             LogLine("Can't read .: nothing changed");
             FatalError();
         },
         false, "Mission flown\r\nCan't read .: nothing changed\r\n", older, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        for (const char* log : {"Qarn.log", "Qarn2.log", "Qarn3.log", "QarnERROR.log", "QarnERROR2.log"}) {
            std::remove(log);
        }
        if (c.earlierLog) dir.Write("Qarn.log", earlier);
        dir.Write("Qarn2.log", older);
        dir.Write("QarnERROR.log", kBannerLine + "Can't parse line 1 in status.dat:\r\nx\r\n");
        W32_FailFileChecks(".", EIO);
        UX7_EXPECT_EXIT(c.stop(), ::testing::ExitedWithCode(1), "");
        W32_FailFileChecks(nullptr, 0);
        EXPECT_TRUE(dir.Exists("QarnERROR.log"));
        EXPECT_EQ(dir.Read("QarnERROR.log"), c.errorLog);
        EXPECT_EQ(dir.Exists("QarnERROR2.log") ? dir.Read("QarnERROR2.log") : "", c.errorLog2);
        EXPECT_EQ(dir.Exists("Qarn.log"), c.logInUse);
        if (c.logInUse) {
            EXPECT_EQ(dir.Read("Qarn.log"), earlier);
            EXPECT_EQ(dir.Read("Qarn2.log"), older);
        }
    }
#endif
}

TEST_F(RunLog, FatalStopBeeps) {
    // The beep is seen at the exit of the stopped process.
    UX7_EXPECT_EXIT(
        {
            std::atexit([] {
                std::fprintf(stderr, "beep %u %u\n", static_cast<unsigned>(W32_LastBeepFrequency()),
                             static_cast<unsigned>(W32_LastBeepDuration()));
            });
            FatalError();
        },
        ::testing::ExitedWithCode(1), "beep 2000 500");
}

TEST_F(RunLog, FormattedLinesOfTheProgram) {
    LogFormat("War is over: 194%d\n", 50815);
    LogFormat("%s", std::string(2000, 'y').c_str());
    EXPECT_EQ(dir.Read("Qarn.log"), "War is over: 19450815\r\n" + std::string(2000, 'y'));
}

TEST_F(RunLog, LogThatCannotBeOpenedLosesTheLineOnly) {
    ASSERT_TRUE(std::filesystem::create_directory(dir / "Qarn.log"));  // a folder in the log's place
    LogLine("lost");
    LogFormat("%d\n", 1);
    DumpFileToLog("missing.dat");
    SUCCEED() << "the run goes on";
}

// A write that fails part way (a full disk) leaves the log cut in the
// middle of a line; the next text written begins a line of its own, once
// the disk takes it. (A file size limit, in a process of its own: Linux
// only.)
TEST_F(RunLog, ATextAfterAWriteCutShortBeginsALineOfItsOwn) {
#ifdef _WIN32
    GTEST_SKIP() << "no file size limit on Windows";
#else
    SetLogWriter(nullptr);
    LogText("one\n");
    std::fflush(nullptr);
    const int code = ExitCodeInChild(nullptr, 0, [] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t hard = limit.rlim_max;
        limit.rlim_cur = 15;  // 10 bytes past "one\r\n"
        setrlimit(RLIMIT_FSIZE, &limit);
        LogText("xxxxxxxxxxxxxxxxxxxx\n");
        limit.rlim_cur = hard;
        setrlimit(RLIMIT_FSIZE, &limit);
        LogText("Can't write x: nothing changed\n");
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read("Qarn.log"), "one\r\nxxxxxxxxxx\r\nCan't write x: nothing changed\r\n");
#endif
}
