#include "common/files/TextIo.h"

#include "fixtures/InWorkFolder.h"

#include <cstdio>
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
