#include "common/files/TextIo.h"

#include "common/files/BoundedLineReader.h"
#include "common/files/LineReader.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/run/RunLog.h"

#include "fixtures/InWorkFolder.h"

#include "DeathTests.h"
#include "TestEnv.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using TextIo = InWorkFolder;

TEST_F(TextIo, WritesCrLf) {
    std::FILE* f = std::fopen("out.txt", "wb");
    ASSERT_TRUE(f);
    EXPECT_TRUE(WriteText(f, "a\nb\n\nc"));
    std::fclose(f);
    EXPECT_EQ(dir.Read("out.txt"), "a\r\nb\r\n\r\nc");
}

TEST_F(TextIo, ReadsCrLfAndLfLinesAlike) {
    dir.Write("in.txt", "one\r\ntwo\nthree\rx\r\nlast");
    std::FILE* f = std::fopen("in.txt", "rb");
    ASSERT_TRUE(f);
    std::vector<std::string> lines;
    char buffer[64];
    while (ReadText(buffer, sizeof buffer, f)) lines.push_back(buffer);
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", "three\rx\n", "last"}));
}

TEST_F(TextIo, LongLinesComeInPieces) {
    dir.Write("in.txt", "abcdefg\r\n");
    std::FILE* f = std::fopen("in.txt", "rb");
    char buffer[4];
    std::vector<std::string> pieces;
    while (ReadText(buffer, sizeof buffer, f)) pieces.push_back(buffer);
    std::fclose(f);
    EXPECT_EQ(pieces, (std::vector<std::string>{"abc", "def", "g\n"}));
}

TEST_F(TextIo, WholeLinesOfAnyLength) {
    const std::string longLine(5000, 'x');
    dir.Write("in.txt", "a\r\n" + longLine + "\r\n\r\nlast");
    std::FILE* f = std::fopen("in.txt", "rb");
    ASSERT_TRUE(f);
    std::vector<std::string> lines;
    std::string line;
    while (ReadLine(f, line)) lines.push_back(line);
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a\n", longLine + "\n", "\n", "last"}));
    EXPECT_EQ(WithoutLineEnd(lines[0].c_str()), "a");
    EXPECT_EQ(WithoutLineEnd("last"), "last");
}

namespace {
std::string Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = PrintToString(format, args);
    va_end(args);
    return text;
}
}  // namespace

TEST_F(TextIo, PrintToStringOfAnyLength) {
    EXPECT_EQ(Print("%s %d", "seed:", -1), "seed: -1");
    EXPECT_EQ(Print("%s", std::string(3000, 'z').c_str()), std::string(3000, 'z'));
}

// A leading UTF-8 byte-order mark is read as nothing; anything else at the
// start, the mark's first bytes included, is read as it stands.
TEST_F(TextIo, AByteOrderMarkIsReadAsNothing) {
    const struct {
        std::string file;
        std::string text;
    } cases[] = {
        {"\xEF\xBB\xBFline\r\n", "line\n"},
        {"line\r\n", "line\n"},
        {"\xEF\xBB\xBF", ""},
        {"", ""},
        {"\xEF\xBB", "\xEF\xBB"},
        {"\xEFx\n", "\xEFx\n"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},  // only the first
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
    };
    for (const auto& c : cases) {
        dir.Write("in.txt", c.file);
        std::FILE* f = OpenTextFile("IN.TXT");
        ASSERT_TRUE(f);
        std::string text, line;
        while (ReadLine(f, line)) text += line;
        EXPECT_EQ(text, c.text) << c.file;
        std::rewind(f);
        SkipByteOrderMark(f);
        text.clear();
        while (ReadLine(f, line)) text += line;
        EXPECT_EQ(text, c.text) << "read again: " << c.file;
        std::fclose(f);
    }
    EXPECT_EQ(OpenTextFile("missing.txt"), nullptr);
    dir.Write("folder.txt/x", "");
    EXPECT_EQ(OpenTextFile("folder.txt"), nullptr) << "a folder is no file";
}

// A NUL byte, where a power cut leaves a block of them or an editor puts
// one: each reader reads it as the C string functions do, the text ending
// at it, and goes on at the next line. A piece (ReadText, as fgets) that
// begins with one is an empty text; a whole line ends where the file's line
// ends, its end kept. Files of zero bytes and of one NUL included.
TEST_F(TextIo, ANulEndsALinesTextNeverTheLine) {
    const std::string x1500(1500, 'x');
    std::vector<std::string> nulPieces(429, "");  // 3,000 NULs, 7 at a time
    nulPieces.insert(nulPieces.begin(), "one\n");
    std::vector<std::string> xPieces(214, "xxxxxxx");  // then "xx", its NUL, "y\n"
    xPieces.insert(xPieces.end(), {"xx", "z"});
    const struct {
        const char* why;
        std::string file;
        std::vector<std::string> pieces;   // ReadText, 7 bytes at a time
        std::vector<std::string> lines;    // ReadLine, LineReader's Raw
        std::vector<std::string> bounded;  // BoundedLineReader
    } cases[] = {
        {"zero bytes", "", {}, {}, {}},
        {"one NUL", std::string(1, '\0'), {""}, {}, {""}},
        {"a line that begins with a NUL", std::string("\0abc\r\nnext\r\n", 12), {"", "next\n"},
         {"\n", "next\n"}, {"", "next"}},
        {"a NUL inside a line", std::string("ab\0cd\nnext\n", 11), {"ab", "next\n"}, {"ab\n", "next\n"},
         {"ab", "next"}},
        {"a last line of NULs", "one\n" + std::string(3000, '\0'), nulPieces, {"one\n"},
         {"one", ""}},
        {"a NUL past the line reader's first piece", x1500 + std::string(1, '\0') + "y\nz",
         xPieces, {x1500 + "\n", "z"}, {x1500, "z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dir.Write("in.txt", c.file);
        std::FILE* f = OpenTextFile("in.txt");
        ASSERT_TRUE(f);
        std::vector<std::string> lines;
        char piece[8];
        while (ReadText(piece, sizeof piece, f)) lines.push_back(piece);
        EXPECT_EQ(lines, c.pieces) << "ReadText";
        std::rewind(f);
        lines.clear();
        std::string line;
        while (ReadLine(f, line)) lines.push_back(line);
        EXPECT_EQ(TryReadLine(f, line), TextRead::kEnd);
        std::fclose(f);
        EXPECT_EQ(lines, c.lines) << "ReadLine";
        LineReader reader("in.txt");
        lines.clear();
        while (reader.Next()) lines.push_back(reader.Raw());
        EXPECT_EQ(lines, c.lines) << "LineReader";
        BoundedLineReader bounded("in.txt", 5000);
        lines.clear();
        bool tooLong = false;
        while (bounded.Next(line, tooLong)) lines.push_back(line);
        EXPECT_EQ(lines, c.bounded) << "BoundedLineReader";
    }
}

namespace {

// The readers' test hook (ReadFault.h) set for the test's span.
class ReadHook {
public:
    explicit ReadHook(const char* hook) { testhost::SetEnv("UX7_TEST_READ_FAIL", hook); }
    ~ReadHook() { testhost::UnsetEnv("UX7_TEST_READ_FAIL"); }
    ReadHook(const ReadHook&) = delete;
    ReadHook& operator=(const ReadHook&) = delete;
};

}  // namespace

// A read that fails part way is told from the end of the file: the bytes
// before it read as they stand (again after a rewind), then the failure,
// and no piece of the line it cut.
TEST_F(TextIo, AReadThatFailsPartWayIsNoEndOfTheFile) {
#ifdef _WIN32
    GTEST_SKIP() << "reads that fail part way: a hook of the Linux build";
#else
    dir.Write("in.txt", "\xEF\xBB\xBFone\r\ntwo\r\nthree\r\n");
    const ReadHook hook("IN.TXT@10");  // within "two", the mark counted
    std::FILE* f = OpenTextFile("in.txt");
    ASSERT_NE(f, nullptr);
    std::string line;
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(TryReadLine(f, line), TextRead::kText);
        EXPECT_EQ(line, "one\n");
        EXPECT_EQ(TryReadLine(f, line), TextRead::kFailed);
        EXPECT_EQ(line, "");
        std::rewind(f);
        SkipByteOrderMark(f);
    }
    char piece[4];
    EXPECT_EQ(TryReadText(piece, sizeof piece, f), TextRead::kText);
    EXPECT_STREQ(piece, "one");
    EXPECT_EQ(TryReadText(piece, sizeof piece, f), TextRead::kText);
    EXPECT_STREQ(piece, "\n");
    EXPECT_EQ(TryReadText(piece, sizeof piece, f), TextRead::kFailed);
    EXPECT_STREQ(piece, "");
    std::fclose(f);
    // A file the failure lies past reads to its end.
    dir.Write("in.txt", "one\r\n");
    f = OpenTextFile("in.txt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TryReadLine(f, line), TextRead::kText);
    EXPECT_EQ(TryReadLine(f, line), TextRead::kEnd);
    std::fclose(f);
#endif
}

// Whatever reads it, a file whose read fails part way stops the run: the
// program's fatal stop, "Can't read" and the file as the reader named it,
// nothing read taken for the whole file.
TEST_F(TextIo, EveryReaderStopsTheRunOnAReadThatFails) {
#ifdef _WIN32
    GTEST_SKIP() << "reads that fail part way: a hook of the Linux build";
#else
    const std::string lines = "first line\r\nsecond line\r\nthird line\r\n";
    const struct {
        const char* reader;
        std::function<void()> read;
    } cases[] = {
        {"ReadText",
         [] {
             std::FILE* f = OpenTextFile("Camp\\in.dat");
             char piece[8];
             while (ReadText(piece, sizeof piece, f)) {
             }
         }},
        {"ReadLine",
         [] {
             std::FILE* f = OpenTextFile("Camp\\in.dat");
             std::string line;
             while (ReadLine(f, line)) {
             }
         }},
        {"LineReader",
         [] {
             LineReader lines("Camp\\in.dat");
             while (lines.Next()) {
             }
         }},
        {"BoundedLineReader",
         [] {
             BoundedLineReader lines("Camp\\in.dat", 100);
             std::string line;
             bool tooLong = false;
             while (lines.Next(line, tooLong)) {
             }
         }},
        {"fread, then StopIfReadFailed",
         [] {
             std::FILE* f = OpenTextFile("Camp\\in.dat");
             char chunk[4];
             while (std::fread(chunk, 1, sizeof chunk, f) > 0) {
             }
             StopIfReadFailed(f);
         }},
        {"an append",
         [] {
             StateFile out;
             out.OpenAppendingLines("Camp\\in.dat");
         }},
    };
    dir.Write("Camp/in.dat", lines);
    const ReadHook hook("in.dat@20");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        std::remove("QarnERROR.log");
        UX7_EXPECT_EXIT(
            {
                c.read();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(dir.Read("QarnERROR.log"), "Can't read Camp\\in.dat: nothing changed\r\n");
        EXPECT_EQ(dir.Read("Camp/in.dat"), lines);
    }
#endif
}

// A seek that fails (an I/O error) leaves a stream at no known place: read
// on from there as from its start, the file reads as empty or from its
// middle. A rewind stops the run as a failed read does; an open that must
// seek back past a byte that merely begins like a byte-order mark is a file
// there but unread (no missing one: a reader that stops names it, a copy
// into the log says so and goes on); where a text begins past a whole mark
// is known without a seek.
TEST_F(TextIo, ASeekThatFailsIsAFailedRead) {
#ifdef _WIN32
    GTEST_SKIP() << "seeks that fail: a hook of the Linux build";
#else
    const std::string lines = "first line\r\nsecond line\r\n";
    dir.Write("Camp/in.dat", lines);
    const struct {
        const char* how;
        std::function<void()> read;
    } cases[] = {
        {"back to its first byte",
         [] {
             std::FILE* f = OpenTextFile("Camp\\in.dat");
             std::string line;
             while (ReadLine(f, line)) {
             }
             RewindOrStop(f);
         }},
        {"back to its text",
         [] {
             std::FILE* f = OpenTextFile("Camp\\in.dat");
             std::string line;
             while (ReadLine(f, line)) {
             }
             RewindTextOrStop(f);
         }},
    };
    {
        const ReadHook hook("in.dat@seek");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.how);
            std::remove("QarnERROR.log");
            UX7_EXPECT_EXIT(
                {
                    c.read();
                    std::exit(0);
                },
                ::testing::ExitedWithCode(1), "");
            EXPECT_EQ(dir.Read("QarnERROR.log"), "Can't read Camp\\in.dat: nothing changed\r\n");
        }
    }

    dir.Write("Camp/lone.dat", "\xEFx\r\n");
    dir.Write("Camp/mark.dat", "\xEF\xBB\xBFone\r\n");
    for (const char* name : {"lone.dat", "mark.dat"}) {
        SCOPED_TRACE(name);
        const ReadHook hook((std::string(name) + "@seek").c_str());
        const std::string path = std::string("Camp\\") + name;
        std::FILE* f = nullptr;
        std::string named;
        const StateRead read = OpenStateFile(path.c_str(), f, &named);
        if (std::string(name) == "mark.dat") {
            ASSERT_EQ(read, StateRead::kRead);
            EXPECT_EQ(TextStart(f), 3);
            std::string line;
            EXPECT_TRUE(ReadLine(f, line));
            EXPECT_EQ(line, "one\n");
            std::fclose(f);
            continue;
        }
        EXPECT_EQ(read, StateRead::kUnreadable);
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(named, path);
        std::remove("Qarn.log");
        DumpFileToLog(path.c_str());
        EXPECT_EQ(dir.Read("Qarn.log"), "===== " + path + " =====\r\nis there but cannot be read\r\n-------------\r\n");
        std::remove("Qarn.log");
        UX7_EXPECT_EXIT(OpenStateFileOrStop(path.c_str()), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(dir.Read("QarnERROR.log"), "Can't read " + path + ": nothing changed\r\n");
    }
#endif
}
