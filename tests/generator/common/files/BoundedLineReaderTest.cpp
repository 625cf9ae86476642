// Lines of files that other machines fill come back whole or not at all.
#include "common/files/BoundedLineReader.h"

#include "common/files/Fnv1a.h"

#include "fixtures/InWorkFolder.h"

#include <string>
#include <vector>

namespace {

using BoundedLineReaderTest = InWorkFolder;

struct Line {
    std::string text;
    bool tooLong;
    bool operator==(const Line& o) const { return text == o.text && tooLong == o.tooLong; }
};

std::vector<Line> ReadAll(const char* path, std::size_t maxLength) {
    BoundedLineReader reader(path, maxLength);
    std::vector<Line> lines;
    Line line;
    while (reader.Next(line.text, line.tooLong)) lines.push_back(line);
    EXPECT_EQ(reader.LineNumber(), static_cast<int64_t>(lines.size()));
    return lines;
}

TEST_F(BoundedLineReaderTest, LinesWholeOrNotAtAll) {
    const struct {
        const char* why;
        std::string file;
        std::vector<Line> lines;
    } cases[] = {
        {"LF and CR LF", "a\r\nb\nc", {{"a", false}, {"b", false}, {"c", false}}},
        {"empty lines", "\n\r\n", {{"", false}, {"", false}}},
        {"no lines", "", {}},
        {"a lone CR stays", "a\rb\n", {{"a\rb", false}}},
        {"exactly the limit, with CR LF", "12345\r\n123456\n", {{"12345", false}, {"", true}}},
        {"the limit and a CR inside", "1234\r5\n", {{"", true}}},
        {"a NUL ends the text", std::string("ab\0cd\nx\n", 8), {{"ab", false}, {"x", false}}},
        {"a long last line without its end", "ok\n" + std::string(100, 'z'), {{"ok", false}, {"", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dir.Write("lines.txt", c.file);
        EXPECT_TRUE(ReadAll("lines.txt", 5) == c.lines);
    }
    BoundedLineReader none("none.txt", 5);
    std::string text;
    bool tooLong = true;
    EXPECT_FALSE(none.IsOpen());
    EXPECT_FALSE(none.Next(text, tooLong));
}

// A byte-order mark is read as nothing; each line's place in the file counts
// every byte, the mark's included.
TEST_F(BoundedLineReaderTest, AByteOrderMarkAndWhereEachLineBegins) {
    std::string file = "\xEF\xBB\xBF" "first\r\n" + std::string(100000, 'x') + "\nlast";
    dir.Write("lines.txt", file);
    BoundedLineReader reader("lines.txt", 10);
    std::string text;
    bool tooLong = false;
    ASSERT_TRUE(reader.Next(text, tooLong));
    EXPECT_EQ(text, "first");
    EXPECT_EQ(reader.LineOffset(), 3);
    ASSERT_TRUE(reader.Next(text, tooLong));
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(reader.LineOffset(), 10);
    ASSERT_TRUE(reader.Next(text, tooLong));
    EXPECT_EQ(text, "last");
    EXPECT_EQ(reader.LineOffset(), static_cast<int64_t>(file.size() - 4));
}

// Lines across the reader's buffer, and one far longer than it.
TEST_F(BoundedLineReaderTest, LongFiles) {
    std::string file;
    for (int i = 0; i < 20000; ++i) file += "line " + std::to_string(i) + "\r\n";
    file += std::string(300000, 'x') + "\nlast\n";
    dir.Write("long.txt", file);
    const std::vector<Line> lines = ReadAll("long.txt", 1023);
    ASSERT_EQ(lines.size(), 20002u);
    EXPECT_EQ(lines[12345].text, "line 12345");
    EXPECT_TRUE(lines[20000].tooLong);
    EXPECT_EQ(lines[20001].text, "last");
}

// What was read from a marked line on (else from the first line, past a
// byte-order mark): every byte to the end of the last line read, line ends
// and over-long lines included, across the reader's buffer.
TEST_F(BoundedLineReaderTest, TheBytesReadFromAMarkedLine) {
    std::string file = "\xEF\xBB\xBF" "first\r\n";
    for (int i = 0; i < 10000; ++i) file += "line " + std::to_string(i) + "\n";
    const int64_t acrossTheBuffer = static_cast<int64_t>(file.rfind('\n', 65536) + 1);
    const int64_t overLong = static_cast<int64_t>(file.size());
    file += std::string(70000, 'x') + "\r\nlast";
    dir.Write("lines.txt", file);
    const auto hashOf = [](const std::string& bytes) {
        Fnv1a hash;
        hash.Add(bytes.data(), bytes.size());
        return hash.value;
    };
    for (const int64_t mark : {int64_t{-1}, int64_t{3}, acrossTheBuffer, overLong}) {
        SCOPED_TRACE(mark);
        BoundedLineReader reader("lines.txt", 1023);
        std::string text;
        bool tooLong = false;
        bool checked = false;
        while (reader.Next(text, tooLong)) {
            if (reader.LineOffset() == mark) reader.MarkLine();
            if (mark >= 0 && reader.LineOffset() == mark && !checked) {
                // The marked line read, line end and all.
                const std::size_t end = file.find('\n', static_cast<std::size_t>(mark)) + 1;
                EXPECT_EQ(reader.MarkedBytes(), static_cast<int64_t>(end) - mark);
                EXPECT_EQ(reader.MarkedHash(), hashOf(file.substr(mark, end - mark)));
                checked = true;
            }
        }
        const std::size_t from = mark < 0 ? 3 : static_cast<std::size_t>(mark);
        EXPECT_EQ(reader.MarkedBytes(), static_cast<int64_t>(file.size() - from));
        EXPECT_EQ(reader.MarkedHash(), hashOf(file.substr(from)));
    }
}

}  // namespace
