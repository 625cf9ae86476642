/*
 * Checks the two places a message goes: the file sound.log in the test's own folder, read back
 * with logFile(), and an in-memory ring, emptied by drainAll(). Draining consumes the ring, so
 * each drainAll() sees just the text added since the last one, while the file keeps growing until
 * the log is reset. Raised errors are followed along the same path, since their text is logged as
 * well as thrown. The last tests cover the table of numbered error texts and logging from several
 * threads.
 */
#include "base/SoundError.h"
#include "base/SoundLog.h"
#include "io/RiffData.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace snd;
using soundtest::raisedText;

namespace {

class SoundLogTest : public soundtest::SoundFolder {};

}  // namespace

// The earlier content has to be gone, so the first message truncates the file instead of
// appending. The session header goes to the file alone; the ring holds just the message.
TEST_F(SoundLogTest, FirstMessageStartsAFreshFile) {
    dir.Write("sound.log", "an earlier run\n");
    EXPECT_EQ(logMessage("level %d", 3), 1);
    EXPECT_EQ(logFile(), "-- new session --\nlevel 3");
    EXPECT_EQ(drainAll(), "level 3");
}

TEST_F(SoundLogTest, LogErrorJoinsMarkerAndMessageAndEndsTheLine) {
    struct Case {
        const char* message;
        const char* expected;
    } cases[] = {
        {"no newline", "ERROR !no newline\n"},
        {"has one\n", "ERROR !has one\n"},
        {"", "ERROR !\n"},
    };
    for (const Case& c : cases) {
        // Each case expects the header again at the top of the file, so the log must start anew
        // here; otherwise the second case would find the first one's text in front of its own.
        resetSoundLog();
        logError("%s", c.message);
        EXPECT_EQ(logFile(), std::string("-- new session --\n") + c.expected) << c.message;
        EXPECT_EQ(drainAll(), c.expected) << c.message;
    }
}

TEST_F(SoundLogTest, LogMessageAddsNoNewlineAndVerboseIsAlwaysOn) {
    logMessage("a");
    logVerbose("b%s", "c");
    logMessage("d\n");
    // The ring stores a NUL after each text, yet the drained text is one unbroken line, so
    // draining leaves the NULs out.
    EXPECT_EQ(drainAll(), "abcd\n");
    EXPECT_EQ(logFile(), "-- new session --\nabcd\n");
}

TEST_F(SoundLogTest, RingKeepsTheLast8191Characters) {
    // Separators count: every text takes its length plus one NUL.
    std::string stream;
    for (int i = 0; i < 200; ++i) {
        // The shortest text has 46 characters, so 200 texts with their NULs exceed 9,400
        // characters and the ring is sure to wrap. The varying lengths and letters make a shifted
        // cut visible.
        std::string text = "line " + std::to_string(i) + std::string(40 + i % 17, static_cast<char>('a' + i % 26));
        logText(text.c_str(), kMessageSize, false);
        stream += text + '\0';
    }
    ASSERT_GT(stream.size(), 8191u);
    // This models the ring: the cut is made while the NULs still count, and they are erased
    // afterwards because draining does not return them. Erasing first would keep too much text.
    std::string kept = stream.substr(stream.size() - 8191);
    kept.erase(std::remove(kept.begin(), kept.end(), '\0'), kept.end());
    EXPECT_EQ(drainAll(), kept);
}

TEST_F(SoundLogTest, DrainReturnsAtMostSizeMinusOnePerCall) {
    std::string text(1500, 'x');
    // With the added newline 1,501 characters are stored. The first call returns 1,023 and the
    // second the remaining 478, which are 477 letters and the newline.
    logText(text.c_str(), kMessageSize, true);
    char buffer[1024];
    ASSERT_TRUE(drainLogRing(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer).size(), 1023u);
    ASSERT_TRUE(drainLogRing(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(477, 'x') + "\n");
    // An empty ring gives false and also writes an empty string, so the buffer does not keep the
    // previous piece.
    EXPECT_FALSE(drainLogRing(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "");
}

TEST_F(SoundLogTest, DrainRefusesNoBuffer) {
    logMessage("x");
    char buffer[4] = "abc";
    EXPECT_FALSE(drainLogRing(nullptr, 10));
    EXPECT_FALSE(drainLogRing(buffer, 0));
    // Refused calls touch neither the buffer nor the ring: "abc" is still here, and "x" can still
    // be drained at the end.
    EXPECT_EQ(std::string(buffer), "abc");
    // A one-byte buffer has room for the NUL only.
    EXPECT_FALSE(drainLogRing(buffer, 1));
    EXPECT_EQ(drainAll(), "x");
}

TEST_F(SoundLogTest, LogTextHonoursItsLimitAndNeverOpensTheFile) {
    // The limit cuts the text before the newline is added, which gives "abc\n". A null text adds
    // nothing, not even its newline.
    logText("abcdef", 3, true);
    logText(nullptr, 10, true);
    EXPECT_EQ(drainAll(), "abc\n");
    EXPECT_FALSE(dir.Exists("sound.log"));
    // Once open, the file gets the whole text.
    ASSERT_TRUE(openSoundLog());
    logText("abcdef", 3, true);
    EXPECT_EQ(logFile(), "-- new session --\nabcdef\n");
}

TEST_F(SoundLogTest, WithoutAFileMessagesAreDroppedButRaisedTextsStay) {
    std::filesystem::create_directory(dir / "sound.log");  // fopen cannot make it
    // With no file these three return 0 and skip the ring too, so the drain below shows none of
    // them.
    EXPECT_EQ(logMessage("lost"), 0);
    EXPECT_EQ(logError("lost too"), 0);
    EXPECT_EQ(logVerbose("lost as well"), 0);
    EXPECT_FALSE(openSoundLog());
    // The thrown text stays exactly as formatted, "kept 1", while the logged copy gets a newline.
    EXPECT_EQ(raisedText([] { raiseError(nullptr, "kept %d", 1); }), "kept 1");
    reportMessage(nullptr, "reported\n");
    EXPECT_EQ(drainAll(), "kept 1\nreported\n");
}

TEST_F(SoundLogTest, RaiseFormatsLogsAndThrowsTheText) {
    logMessage("start\n");
    // A text that already ends its line gets no second newline in the ring or the file.
    EXPECT_EQ(raisedText([] { raiseError(nullptr, "Invalid num bits : %d\n", 24); }), "Invalid num bits : 24\n");
    EXPECT_EQ(raisedText([] { raiseStdError(nullptr, kErrIndexOutOfRange); }), "Array index out of range.\n");
    EXPECT_EQ(drainAll(), "start\nInvalid num bits : 24\nArray index out of range.\n");
    EXPECT_EQ(logFile(), "-- new session --\nstart\nInvalid num bits : 24\nArray index out of range.\n");
}

// The error carries its own copy of the text: a caught error keeps it while
// its handler raises another, and it is a std::exception too.
TEST_F(SoundLogTest, CaughtErrorKeepsItsTextThroughALaterRaise) {
    // If raiseError returned normally, the handler and its checks would be skipped without a
    // failure; the flag turns that case into one.
    bool caught = false;
    try {
        raiseError(nullptr, "first %d\n", 1);
    } catch (const std::exception& first) {
        caught = true;
        EXPECT_EQ(raisedText([] { raiseError(nullptr, "second\n"); }), "second\n");
        EXPECT_STREQ(first.what(), "first 1\n");
    }
    EXPECT_TRUE(caught);
    EXPECT_STREQ(EError(nullptr).what(), "");
}

TEST_F(SoundLogTest, LongTextsAreCutToTheirBuffers) {
    std::string huge(5000, 'q');
    std::string raised = raisedText([&] { raiseError(nullptr, "%s", huge.c_str()); });
    EXPECT_EQ(raised.size(), static_cast<size_t>(kMessageSize - 1));
    // The raised text was logged too, so the ring is emptied before the next size is measured.
    drainAll();

    logMessage("%s", huge.c_str());
    EXPECT_EQ(drainAll().size(), static_cast<size_t>(kLogLineSize - 1));

    char small[kFormatSize];
    // formatInto returns the buffer it was given, and it also logs the cut text with a newline, as
    // the last drain shows.
    EXPECT_EQ(formatInto(small, "%s", huge.c_str()), small);
    EXPECT_EQ(std::string(small).size(), static_cast<size_t>(kFormatSize - 1));
    EXPECT_EQ(drainAll(), std::string(kFormatSize - 1, 'q') + "\n");
}

TEST(SoundErrorTable, TextsByNumber) {
    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {kErrUnknownControl, "Unknown control code"},
        {kErrNullPointer, "Null pointer not allowed.\n"},
        {kErrHeap, "Heap error.\n"},
        {kErrOutOfMemory, "Out of memory.\n"},
        {kErrInvalidHandle, "Invalid handle.\n"},
        {kErrInvalidParameter, "A invalid parameter was passed to function.\n"},
        {kErrInvalidMethodCall, "Invalid methiod call\n"},
        {kErrInvalidState, "Invalid state of object.\n"},
        {kErrObjectExists, "Object already exists\n"},
        {kErrIndexOutOfRange, "Array index out of range.\n"},
    };
    for (const Case& c : cases) EXPECT_STREQ(errorText(c.number), c.text) << c.number;
    EXPECT_EQ(errorText(-1), nullptr);
    // The count itself is already past the last text, so both numbers outside the table give null.
    EXPECT_EQ(errorText(kErrorTextCount), nullptr);
}

TEST_F(SoundLogTest, LinesFromSeveralThreadsStayWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // The threads may race for the very first message, yet just one of them may open the
            // file and write the header.
            for (int i = 0; i < kLines; ++i) logMessage("thread %d line %03d %s\n", t, i, "payload-payload-payload");
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::string file = logFile();
    for (int t = 0; t < kThreads; ++t) {
        // Every 37th line is looked up whole, six per thread. The newline count below covers the
        // others: 800 messages and one header make 801.
        for (int i = 0; i < kLines; i += 37) {
            char line[80];
            std::snprintf(line, sizeof line, "thread %d line %03d payload-payload-payload\n", t, i);
            EXPECT_NE(file.find(line), std::string::npos) << line;
        }
    }
    size_t lines = static_cast<size_t>(std::count(file.begin(), file.end(), '\n'));
    EXPECT_EQ(lines, 1u + kThreads * kLines);
}
