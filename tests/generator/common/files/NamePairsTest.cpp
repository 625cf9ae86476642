/*
 * Writes small text files and checks how ReadNamePairs and LineReader treat line ends, blank
 * lines, missing files and names spelled in another case.
 */
#include "fixtures/InWorkFolder.h"

#include "common/files/LineReader.h"
#include "common/files/NamePairs.h"

#include <string>
#include <vector>

namespace {

using NamePairsTest = InWorkFolder;

TEST_F(NamePairsTest, PairsAndBadLines) {
    // The empty line and the line of blanks are neither pairs nor bad lines; "Alone" is bad
    // because no text follows its key.
    dir.Write("Data/Names.dat", "Key1 Text one\r\n\r\n   \t\r\nKey2\tTab text  \r\nAlone\r\n  Key3   x\n");
    std::vector<NamePair> pairs;
    std::vector<std::string> bad;
    ASSERT_TRUE(ReadNamePairs("data\\names.dat", pairs, &bad));
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].key, "Key1");
    EXPECT_EQ(pairs[0].text, "Text one");
    EXPECT_EQ(pairs[1].text, "Tab text  ") << "blanks at the end are part of the text";
    EXPECT_EQ(pairs[2].key, "Key3");
    EXPECT_EQ(bad, std::vector<std::string>{"Alone"});
    std::vector<NamePair> none;
    EXPECT_FALSE(ReadNamePairs("missing.dat", none, nullptr));
    EXPECT_TRUE(none.empty());
}

TEST_F(NamePairsTest, LineReader) {
    dir.Write("lines.txt", "[Head]\r\nsecond\nlast");
    LineReader lines("LINES.TXT");
    ASSERT_TRUE(lines.IsOpen());
    ASSERT_TRUE(lines.Next());
    // The CR LF on disk comes back from Raw as a single LF.
    EXPECT_EQ(lines.Raw(), "[Head]\n");
    EXPECT_EQ(lines.Text(), "[Head]");
    EXPECT_TRUE(lines.Begins("[He"));
    ASSERT_TRUE(lines.Next());
    ASSERT_TRUE(lines.Next());
    EXPECT_EQ(lines.Raw(), "last");
    EXPECT_FALSE(lines.Next());
    EXPECT_EQ(lines.Text(), "");
    // The last line, "last", begins with "l", so a line still held after the end would match here.
    EXPECT_FALSE(lines.Begins("l"));
    LineReader missing("nothing.txt");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Next());
}

}  // namespace
