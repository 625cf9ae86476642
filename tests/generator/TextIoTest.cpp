/*
 * Checks WriteText and ReadText on files opened in binary mode, so that the line ends seen are
 * their own work.
 */
#include "common/TextIo.h"

#include "InWorkFolder.h"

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
    // The CR inside "three\rx" stays, as no LF follows it, and the last line gets no newline.
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", "three\rx\n", "last"}));
}

TEST_F(TextIo, LongLinesComeInPieces) {
    dir.Write("in.txt", "abcdefg\r\n");
    std::FILE* f = std::fopen("in.txt", "rb");
    char buffer[4];
    std::vector<std::string> pieces;
    while (ReadText(buffer, sizeof buffer, f)) pieces.push_back(buffer);
    std::fclose(f);
    // A buffer of 4 holds three characters and a NUL; the CR LF after "g" counts as one newline.
    EXPECT_EQ(pieces, (std::vector<std::string>{"abc", "def", "g\n"}));
}
