// Section files in text and binary form and in memory, their lookups, block
// readers and value readers.
#include "foundation/files/SectFile.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/Matrix4f.h"
#include "platform/Qmx.h"

#include "BinarySectWriter.h"
#include "Raised.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testsect::Items;
using testsect::PackedRow;

namespace {

// The text a call raised ("" when it raised nothing).
template <class Call>
std::string Raised(Call call) {
    // Only the thrown text matters here. The printed copy is captured along with it and ignored.
    return CaptureRaised(call).thrown;
}

// Each test gets an empty data root in a temporary directory. The files are written there directly
// and then loaded by their name relative to that root.
class SectFiles : public ::testing::Test {
protected:
    void SetUp() override {
        CurEnv = nullptr;
        std::filesystem::create_directories(dir / "data");
        QMX_SetDataRoot((dir / "data").c_str());
    }
    void TearDown() override {
        // An absolute zero: no test of this fixture may leave a file open, including those whose
        // Load ends in an error.
        EXPECT_EQ(QMX_OpenFileCount(), 0) << "file left open";
        QMX_SetDataRoot("");
    }
    void Put(const std::string& name, const std::string& content) { dir.Write("data/" + name, content); }
    // Writes the content and loads it at once. Calling it again with the same object replaces what
    // was loaded before, which several tests use.
    void Load(SectFile& file, const std::string& name, const std::string& content, char comment = ';') {
        Put(name, content);
        file.Load(name.c_str(), comment);
    }
    // The index-th element of a text section as a string.
    static std::string Line(SectFile& file, int section, int index) {
        char out[512];
        file.GetElemByIdx(section, index, out, sizeof out);
        return out;
    }
    static std::string Value(SectFile& file, int section, const char* key) {
        char out[256];
        // A key that is there without a value gives "", so absence needs a text of its own.
        if (!file.FindElem(section, key, out, sizeof out)) return "(absent)";
        return out;
    }

    testhost::TempDir dir;
};

// ---- Text form ----

TEST_F(SectFiles, TextLinesAreCompactedAndCommentsDropped) {
    SectFile file;
    // The comment line leaves no element behind, so "x" is element 0. Its runs of blanks shrink to
    // one, and the blank before the comment goes too.
    Load(file, "a.ini", "// comment first\n[A]\nx  1   2 # c\n");
    ASSERT_EQ(file.SectionCount(), 1);
    ASSERT_EQ(file.NumLines(0), 1);
    EXPECT_EQ(Line(file, 0, 0), "x 1 2");
    EXPECT_FALSE(file.IsBinary());
    // The argument comes from the object that is about to be reloaded, so Load must not lose the
    // name while it clears the old content.
    file.Load(file.Name(), ';');  // again, under its own name
    EXPECT_STREQ(file.Name(), "a.ini");
    EXPECT_EQ(file.NumLines(0), 1);
}

TEST_F(SectFiles, TextCommentRules) {
    SectFile file;
    Load(file,
         "b.ini",
         "before = ignored\n"   // before the first header
         "[S] ; header comment\n"
         "  lead\tTab\r\n"      // leading blanks, a tab, CR LF
         "a/b\n"                // a single slash stays
         "a//b\n"               // "//" ends the line
         "k ; cut\n"            // the caller's comment character
         "# whole line\n"
         "; whole line\n"
         "c\rd\n"               // a carriage return alone makes no blank
         "\n   \n"              // empty lines vanish
         "last\x1a" "after the end mark\n");
    ASSERT_EQ(file.SectionCount(), 1);
    std::vector<std::string> lines;
    for (int i = 0; i < file.NumLines(0); ++i) lines.push_back(Line(file, 0, i));
    // The line before the first header belongs to no section and is gone, and so is everything
    // after byte 26. "c\rd" closes up to "cd" because a carriage return is dropped and not turned
    // into a blank.
    EXPECT_EQ(lines, (std::vector<std::string>{"lead Tab", "a/b", "a", "k", "cd", "last"}));
}

TEST_F(SectFiles, TextCommentCharacterIsTheCallersOnly) {
    SectFile file;
    // With '#' passed as the comment character the semicolon is ordinary text. The tests above
    // pass ';' and still lose their '#' comments, so '#' works either way.
    Load(file, "c.ini", "[S]\nk ; kept\n", '#');
    EXPECT_EQ(Line(file, 0, 0), "k ; kept");
}

TEST_F(SectFiles, TextHeadersMatchWithoutCaseAndWithinTheirRange) {
    SectFile file;
    // Sections are numbered in file order, 0 to 2, and the first and last names differ only in
    // case.
    Load(file, "d.ini", "[ClassInfo]\nClassName Foo\n[Other]\nx 1\n[classinfo]\ny 2\n");
    EXPECT_EQ(file.FindSect("[classinfo]"), 0);
    EXPECT_EQ(file.FindSect("[CLASSINFO]", 1), 2);
    // The third argument limits the search. Starting at 1 with a limit of 1 never reaches the
    // match in section 2.
    EXPECT_EQ(file.FindSect("[ClassInfo]", 1, 1), -1);
    EXPECT_EQ(file.FindSect("ClassInfo"), -1);  // the brackets are part of the name
    // A start below 0 counts as 0, and a start beyond the last section, as in the next check,
    // finds nothing. Neither is an error.
    EXPECT_EQ(file.FindSect("[Other]", -5), 1);
    EXPECT_EQ(file.FindSect("[Other]", 3), -1);
    EXPECT_EQ(file.FindSect("[Other]", 0, 0), -1);
    // GetSect raises an error where FindSect returns -1, so it suits sections that must be there.
    EXPECT_EQ(Raised([&] { file.GetSect("[Missing]"); }), "INTERNAL ERROR: Can't find '[Missing]' in file 'd.ini'\n");
}

TEST_F(SectFiles, TextKeysMatchUpToABlankAnEqualsSignOrTheEnd) {
    SectFile file;
    // "SizeX" stands before "Size" on purpose: a match by prefix alone would stop at element 0 and
    // return the wrong value.
    Load(file, "e.ini", "[A]\nSizeX 9\nSize 4\n[B]\nsize=4\n[C]\nSIZE\n[D]\nSizeX 4\n");
    int index = -1;
    char out[64];
    ASSERT_EQ(file.FindElem(0, "Size", out, sizeof out, &index), 1);
    EXPECT_STREQ(out, "4");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Value(file, 1, "Size"), "=4");  // the equals sign stays in the value
    // The key ends with its line: it is found, with an empty value. In the next section "SizeX" is
    // no match at all.
    EXPECT_EQ(Value(file, 2, "Size"), "");
    EXPECT_EQ(Value(file, 3, "Size"), "(absent)");
    EXPECT_EQ(file.GetElem(0, "sizex", out, sizeof out), 0);
    EXPECT_STREQ(out, "9");
    // FindElem returns 0 for a missing key, GetElem raises an error instead.
    EXPECT_EQ(Raised([&] { file.GetElem(3, "Size", out, sizeof out); }),
              "INTERNAL ERROR: SectFile 'e.ini': GetElem: No element 'Size' in section #3\n");
    // Sections run from 0 to 3 here. A wrong section index is an error even for FindElem, which
    // otherwise only reports absence.
    EXPECT_EQ(Raised([&] { file.FindElem(4, "Size", out, sizeof out); }),
              "INTERNAL ERROR: SectFile 'e.ini': GetElem: Wrong section index: 4\n");
}

TEST_F(SectFiles, TextValuesThatDoNotFit) {
    SectFile file;
    // The second line has 5 + 251 = 256 characters. Its value would fit the 600 bytes offered
    // below, so the error there comes from a limit on the line itself.
    Load(file, "f.ini", "[A]\nk 12345\nlong " + std::string(251, 'v') + "\n");
    char small[5];
    // "12345" needs six bytes with its terminating zero, one more than there are.
    EXPECT_EQ(Raised([&] { file.FindElem(0, "k", small, sizeof small); }),
              "INTERNAL ERROR: SectFile GetElem: Too long string in element 'k'\n");
    char big[600];
    EXPECT_EQ(Raised([&] { file.FindElem(0, "long", big, sizeof big); }),
              "INTERNAL ERROR: StrF: Too long string in file 'f.ini'\n");
    // Takes the whole line, "k 12345", which needs eight bytes. This failure comes from reading
    // the line, so its message names the file and not the key.
    EXPECT_EQ(Raised([&] { file.GetElemByIdx(0, 0, small, sizeof small); }),
              "INTERNAL ERROR: StrF: Too long string in file 'f.ini'\n");
    EXPECT_EQ(Raised([&] { file.GetElemByIdx(1, 0, big, sizeof big); }),
              "ERROR: SectFile 'f.ini': GetElemByIdx: Wrong section index: 1\n");
    EXPECT_EQ(Raised([&] { file.GetElemByIdx(0, 2, big, sizeof big); }),
              "ERROR: SectFile 'f.ini': GetElemByIdx: Wrong element index (2) in section #0\n");
}

TEST_F(SectFiles, SmallAndSectionlessFiles) {
    SectFile file;
    // Three characters are too few for Load to look at, although they would form a header.
    EXPECT_EQ(Raised([&] { Load(file, "three.ini", "[A]"); }), "INTERNAL ERROR: SectFile 'three.ini' is empty\n");
    EXPECT_EQ(Raised([&] { Load(file, "plain.ini", "no header here\nat all\n"); }),
              "INTERNAL ERROR: Non-section file: 'plain.ini'\n");
    // 28 bytes beginning with the byte 1 are text (byte 1 is a blank).
    std::string text = std::string("\x01") + "[A]\nkey value\n";
    // Pads the 15 bytes of text with blanks to 28, keeping the leading byte 1 that binary files
    // start with too.
    text.resize(28, ' ');
    EXPECT_EQ(Raised([&] { Load(file, "short.bin", text); }), "");
    EXPECT_FALSE(file.IsBinary());
    EXPECT_EQ(Value(file, 0, "key"), "value");
    EXPECT_EQ(Raised([&] { file.Load("missing.ini", ';'); }), "INTERNAL ERROR: Can't open file 'missing.ini'\n");
    EXPECT_EQ(Raised([&] { file.Load("../outside.ini", ';'); }),
              "INTERNAL ERROR: Can't open file '../outside.ini'\n");
}

TEST_F(SectFiles, ALeadingByteOrderMarkReadsAsNothing) {
    // The three bytes of the UTF-8 byte order mark.
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* why;
        std::string text;
        std::string raised;              // "" when it loads
        const char* header;              // its first section's
        std::vector<std::string> lines;  // of that section
    };
    const std::string nonSection = "INTERNAL ERROR: Non-section file: 'm.ini'\n";
    // One whole mark at the very start is skipped before anything else is judged. So a mark with
    // "[A]" counts as three characters and is too short, while a second or a partial mark stays as
    // text before the bracket and the line is no header any more.
    const Case cases[] = {
        {"before the first header", mark + "[ClassInfo]\nClassName TMaterial\n", "", "[ClassInfo]", {"ClassName TMaterial"}},
        {"with CR LF", mark + "[ClassInfo]\r\nClassName TMaterial\r\n", "", "[ClassInfo]", {"ClassName TMaterial"}},
        {"before a comment", mark + "// made by hand\n[A]\nk v\n", "", "[A]", {"k v"}},
        {"before text that precedes the header", mark + "x y\n[A]\nk v\n", "", "[A]", {"k v"}},
        {"before too little text", mark + "[A]", "INTERNAL ERROR: SectFile 'm.ini' is empty\n", "", {}},
        {"only the first mark", mark + mark + "[A]\nk v\n", nonSection, "", {}},
        {"half a mark is text", "\xEF\xBB[A]\nk v\n", nonSection, "", {}},
        {"a mark further on is text", "[A]\n" + mark + "k v\n", "", "[A]", {mark + "k v"}},
    };
    for (const Case& c : cases) {
        SectFile file;
        // The same file name serves all cases, but the SectFile is new in each, so nothing carries
        // over from the case before.
        EXPECT_EQ(Raised([&] { Load(file, "m.ini", c.text); }), c.raised) << c.why;
        if (!c.raised.empty() || file.SectionCount() != 1) continue;
        EXPECT_EQ(file.FindSect(c.header), 0) << c.why;
        std::vector<std::string> lines;
        for (int i = 0; i < file.NumLines(0); ++i) lines.push_back(Line(file, 0, i));
        EXPECT_EQ(lines, c.lines) << c.why;
    }
}

TEST_F(SectFiles, TextBlocks) {
    SectFile file;
    Load(file, "g.ini", "[F]\n1.5 -2 H3f800000\n4 5 6\n[I]\n1 -2\n3 4.9\n[Two]\n1 2 3\n4 5 6\n7 8 9\n");
    float f[2][3];
    // Three columns by two rows. The last argument is the distance between rows in bytes, here 12,
    // so a block can also be read into rows wider than itself.
    file.GetDataBlock(0, 3, 2, &f[0][0], sizeof f[0]);
    EXPECT_EQ(f[0][0], 1.5f);
    EXPECT_EQ(f[0][1], -2.0f);
    EXPECT_EQ(f[0][2], 1.0f);  // "H" and the float's bits
    EXPECT_EQ(f[1][2], 6.0f);
    // Nothing of the block is left to a continued read.
    EXPECT_EQ(SectValue_HasMore(nullptr), 0);
    // A null value means to go on where the last read stopped. Reading a block must not leave that
    // position inside its last row, or this would return a number instead of an error.
    EXPECT_EQ(Raised([&] { SectValue_GetFloat(nullptr); }), "INTERNAL ERROR: Missing a float value in file (a data)\n");

    int ints[2][2];
    file.GetDataBlock(1, 2, 2, &ints[0][0], sizeof ints[0]);
    EXPECT_EQ(ints[0][1], -2);
    // The text is "4.9": an int block cuts the fraction off.
    EXPECT_EQ(ints[1][1], 4);
    uint16_t words[2][2];
    file.GetDataBlock(1, 2, 2, &words[0][0], sizeof words[0]);
    // -2 is kept as its low 16 bits, 65534.
    EXPECT_EQ(words[0][1], 0xfffe);

    // Two blocks side by side; one line more than rows asked: a warning.
    float a[2][1], b[2][2];
    testing::internal::CaptureStderr();
    // Each line is split, one value for a and two for b: "4 5 6" gives 4 to a and 5, 6 to b. The
    // section has three lines for the two rows asked, which only prints a warning here.
    file.GetData2Block(2, 2, 1, &a[0][0], sizeof a[0], 2, &b[0][0], sizeof b[0]);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: SectFile: GetDataBlock float (2 < 3) 'g.ini'\n");
    EXPECT_EQ(a[1][0], 4.0f);
    EXPECT_EQ(b[1][1], 6.0f);

    // GetDataBlock insists on as many lines as rows, two against three here.
    EXPECT_EQ(Raised([&] { file.GetDataBlock(0, 3, 3, &f[0][0], sizeof f[0]); }),
              "ERROR: SectFile: GetDataBlock float (#: 2!=3) 'g.ini'\n");
    // GetData2Block puts up with spare lines but not with missing ones.
    EXPECT_EQ(Raised([&] { file.GetData2Block(0, 3, 1, &a[0][0], 4, 1, &b[0][0], 8); }),
              "ERROR: SectFile: GetDataBlock float (3 < 2) 'g.ini'\n");
    EXPECT_EQ(Raised([&] { file.GetDataBlock(0, 1, 1, &ints[0][0], 8); }), "ERROR: SectFile: GetDataBlock int 'g.ini'\n");
    EXPECT_EQ(Raised([&] { file.GetDataBlock(0, 1, 1, &words[0][0], 4); }),
              "ERROR: SectFile: GetDataBlock uword 'g.ini'\n");

    // Rows with too few values.
    float wide[2][4];
    // Four columns are asked of lines with three numbers. The row count is right, so the error
    // comes only when the values are read.
    EXPECT_EQ(Raised([&] { file.GetDataBlock(0, 4, 2, &wide[0][0], sizeof wide[0]); }),
              "INTERNAL ERROR: GetDataBlock float: Missing a value in sect #0\n");
    int wideInts[2][3];
    EXPECT_EQ(Raised([&] { file.GetDataBlock(1, 3, 2, &wideInts[0][0], sizeof wideInts[0]); }),
              "INTERNAL ERROR: SectFile: GetDataBlock int: Missing a value in sect #1\n");
    uint16_t wideWords[2][3];
    EXPECT_EQ(Raised([&] { file.GetDataBlock(1, 3, 2, &wideWords[0][0], sizeof wideWords[0]); }),
              "INTERNAL ERROR: SectFile: Missing an uword value in sect #i\n");
    // The widths add up: 3 + 2 = 5 values are needed from lines of three.
    EXPECT_EQ(Raised([&] { file.GetData2Block(2, 3, 2, &wide[0][0], 16, 2, &wide[0][0], 16); }),
              "INTERNAL ERROR: SectFile: Missing a float value in sect #i\n");
}

TEST_F(SectFiles, TextBlockRowsLongerThan511CharactersFail) {
    SectFile file;
    std::string row;
    while (row.size() < 520) row += "1 ";
    // The line holds 260 numbers. Only the first is wanted, but the whole line has to fit the row
    // buffer before any number is read.
    Load(file, "h.ini", "[A]\n" + row + "\n");
    float v[1];
    EXPECT_EQ(Raised([&] { file.GetDataBlock(0, 1, 1, v, 4); }), "INTERNAL ERROR: StrF: Too long string in file 'h.ini'\n");
}

// ---- Value readers ----

TEST(SectValues, TextNumbersWordsAndContinuedReads) {
    // One text is read by several readers in turn. The first call passes it, and the later ones
    // pass null to go on from the position that the readers share.
    char value[] = "1 2.5 -7 word H40490fdb more";
    float f[2];
    SectValue_GetFloats("v.ini", value, f, 2);
    EXPECT_EQ(f[1], 2.5f);
    int i = 0;
    SectValue_GetInts("v.ini", nullptr, &i, 1);  // goes on where the floats stopped
    EXPECT_EQ(i, -7);
    EXPECT_STREQ(SectValue_GetString("v.ini", nullptr), "word");
    // H40490fdb gives the bits of the float next to pi, in the same notation as in the blocks.
    EXPECT_FLOAT_EQ(SectValue_GetFloat(nullptr), 3.14159265f);
    // Only looks ahead: the next call still gets "more".
    EXPECT_EQ(SectValue_HasMore(nullptr), 1);
    EXPECT_STREQ(SectValue_GetString("v.ini", nullptr), "more");
    EXPECT_EQ(SectValue_HasMore(nullptr), 0);
    // Blanks alone are nothing left to read.
    EXPECT_EQ(SectValue_HasMore("   "), 0);
    EXPECT_EQ(SectValue_HasMore(" x"), 1);
}

TEST(SectValues, MissingValuesFail) {
    char two[] = "1 2";
    float f[3];
    // The third float is missing. A short list is an error, not a partial success.
    EXPECT_EQ(Raised([&] { SectValue_GetFloats("v.ini", two, f, 3); }),
              "INTERNAL ERROR: Missing a float value in file (v.ini data)\n");
    char none[] = "  ";
    int i[1];
    EXPECT_EQ(Raised([&] { SectValue_GetInts("v.ini", none, i, 1); }),
              "INTERNAL ERROR: Missing an int value in file (v.ini data)\n");
    EXPECT_EQ(Raised([&] { SectValue_GetString("v.ini", none); }),
              "INTERNAL ERROR: Missing a string value in file (v.ini data)\n");
    // The readers of a single number take no file name, so their message says "a data" in its
    // place.
    EXPECT_EQ(Raised([&] { SectValue_GetInt(none); }), "INTERNAL ERROR: Missing an int value in file (a data)\n");
}

TEST(SectValues, MatrixTakesColumnsAndTranslation) {
    // Twelve numbers in four groups of three, one for each column. The uneven blanks between the
    // groups make no difference.
    char value[] = "1 2 3  4 5 6  7 8 9  10 11 12";
    Matrix4f m;
    SectValue_GetMatrix(value, m);
    // The fourth entry of each column is not in the text and is filled in: 0 for the first three
    // and 1 for the last, so 10 11 12 land in m[12] to m[14].
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m.m[k], expected[k]) << k;
}

// ---- In memory ----

TEST_F(SectFiles, RegisteredLinesLoadByTheirName) {
    // The list ends with a null pointer. It is static because the name made from it stands for its
    // address, so it has to stay in place as long as the name is in use.
    static const char* const lines[] = {"[Program]", "Name  water # c", "Size 4", nullptr};
    char name[64];
    ASSERT_EQ(MemSectFileName(lines, name, sizeof name), 1);
    EXPECT_EQ(name[0], '*');
    SectFile file;
    file.Load(name, '#');
    EXPECT_EQ(file.FindSect("[Program]"), 0);
    // Lines in memory go through the same clean-up as text from disk: the double blank and the
    // comment are gone.
    EXPECT_EQ(Value(file, 0, "Name"), "water");
    EXPECT_EQ(Value(file, 0, "Size"), "4");

    // From here on the name is refused, although the array itself still exists. The registration
    // counts, not the address.
    MemSectFileForget(lines);
    EXPECT_EQ(Raised([&] { file.Load(name, '#'); }), "ERROR: SectFile: strange filename with '*'\n");
    char tiny[4];
    // Four bytes cannot hold the name. The call reports 0 and raises nothing.
    EXPECT_EQ(MemSectFileName(lines, tiny, sizeof tiny), 0);
}

TEST_F(SectFiles, StarNamesOfAnythingButRegisteredLinesAreRefused) {
    SectFile file;
    static int notLines = 0;
    // A valid address in the right form, but of an int that was never registered. Following it as
    // a list of lines would read unrelated memory.
    const std::string forged = "*" + std::to_string(reinterpret_cast<uintptr_t>(&notLines)) + "*";
    const std::string strange = "ERROR: SectFile: strange filename with '*'\n";
    EXPECT_EQ(Raised([&] { file.Load(forged.c_str(), ';'); }), strange);
    // The largest 64-bit number, so it tests that the digits are read without being cut to a
    // narrower type.
    EXPECT_EQ(Raised([&] { file.Load("*18446744073709551615*", ';'); }), strange);  // 64-bit addresses
    EXPECT_EQ(Raised([&] { file.Load("**", ';'); }), strange);
    // A star in the middle of a name is refused as well.
    EXPECT_EQ(Raised([&] { file.Load("a*b", ';'); }), strange);
    // Address 0: an ordinary file name.
    Put("*0*", "[Z]\nk v\n");
    EXPECT_EQ(Raised([&] { file.Load("*0*", ';'); }), "");
    EXPECT_EQ(Value(file, 0, "k"), "v");

    // A list with no lines can be registered and named. Only loading it fails, with the message
    // for an empty file.
    static const char* const empty[] = {nullptr};
    char name[64];
    ASSERT_EQ(MemSectFileName(empty, name, sizeof name), 1);
    EXPECT_EQ(Raised([&] { file.Load(name, ';'); }), std::string("INTERNAL ERROR: SectFile '") + name + "' is empty\n");
    // The registration outlives the SectFile, so the test takes it back itself.
    MemSectFileForget(empty);
}

// ---- Binary form ----

class BinarySectFiles : public SectFiles {
protected:
    // Binary files take the same Load as text, with the same comment argument, and are told apart
    // by their content. The file name is always the same by default because the messages checked
    // below contain it.
    void LoadBinary(SectFile& file, const std::string& bytes, const char* name = "b.bin") {
        Put(name, bytes);
        file.Load(name, ';');
    }
};

TEST_F(BinarySectFiles, SectionNamesInBothForms) {
    SectFile file;
    // The fields of a section are its name, the packed type of its lines (0 for separate items),
    // whether rows are stored as differences, and the lines.
    LoadBinary(file, testsect::Write({{"[A]", 0, false, {}}, {"[Gear_L]", 0, false, {}}}).bytes);
    char name[16];
    file.SectionName(1, name, sizeof name);
    EXPECT_STREQ(name, "[Gear_L]");
    char tiny[4];
    // "[Gear_L]" needs nine bytes with its zero, and four are offered. The name is refused, not
    // shortened.
    EXPECT_EQ(Raised([&] { file.SectionName(1, tiny, sizeof tiny); }),
              "INTERNAL ERROR: SectFile 'b.bin': SectionName: Too long name in section #1\n");
    EXPECT_EQ(Raised([&] { file.SectionName(2, name, sizeof name); }),
              "INTERNAL ERROR: SectFile 'b.bin': SectionName: Wrong section index: 2\n");
    Put("t.ini", "[First] ; a comment\nx 1\n[second]\n");
    // The object goes from a binary file to a text file, so nothing of the binary form may remain
    // in it.
    file.Load("t.ini", ';');
    // A text header gives only its bracketed name, without the comment after it, and keeps its
    // case.
    file.SectionName(0, name, sizeof name);
    EXPECT_STREQ(name, "[First]");
    file.SectionName(1, name, sizeof name);
    EXPECT_STREQ(name, "[second]");
}

TEST_F(BinarySectFiles, KeysValuesAndWholeLines) {
    // The four lines cover a key with one text, a key with mixed items, a key with nothing after
    // it, and a line that starts with a number and so has no key.
    testsect::Section info{"[ClassInfo]", 0, false, {}};
    info.lines.push_back(Items().Text("ClassName").Text("TMaterial").bytes());
    info.lines.push_back(Items().Text("Size").Int(-300).Float(2.5f).Text("x").bytes());
    info.lines.push_back(Items().Text("Empty").bytes());
    info.lines.push_back(Items().Float(1.0f).Int(2).bytes());  // no key
    SectFile file;
    LoadBinary(file, testsect::Write({info}).bytes);
    ASSERT_TRUE(file.IsBinary());
    EXPECT_EQ(file.FindSect("[ClassInfo]"), 0);
    EXPECT_EQ(file.FindSect("[classinfo]"), -1);  // binary headers match exactly
    EXPECT_EQ(file.NumLines(0), 4);
    // An empty key must not match the fourth line just because that line has no key text.
    EXPECT_EQ(Value(file, 0, ""), "(absent)");  // a number item is no key

    char value[64];
    int index = -1;
    ASSERT_EQ(file.FindElem(0, "SIZE", value, sizeof value, &index), 1);  // keys without case
    EXPECT_EQ(index, 1);
    // The first byte of a value record tells the value readers which form follows. 1 stands for
    // separate items; a row packed as words starts with 2 in a later test.
    EXPECT_EQ(value[0], 1);
    int i = 0;
    float f = 0;
    // The first item read is -300: FindElem leaves the key out of the record.
    SectValue_GetInts("b.bin", value, &i, 1);
    EXPECT_EQ(i, -300);
    SectValue_GetFloats("b.bin", nullptr, &f, 1);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(SectValue_HasMore(nullptr), 1);
    EXPECT_STREQ(SectValue_GetString("b.bin", nullptr), "x");
    EXPECT_EQ(SectValue_HasMore(nullptr), 0);
    // Passing the record again starts from its beginning, so there is more to read although the
    // continued read had just reached the end.
    EXPECT_EQ(SectValue_HasMore(value), 1);

    ASSERT_EQ(file.FindElem(0, "ClassName", value, sizeof value), 1);
    EXPECT_STREQ(SectValue_GetString("b.bin", value), "TMaterial");
    char number[64];
    ASSERT_EQ(file.FindElem(0, "Size", number, sizeof number), 1);
    // An item holding a number is not turned into text; asking for a string there is an error.
    EXPECT_EQ(Raised([&] { SectValue_GetString("b.bin", number); }),
              "INTERNAL ERROR: Missing a string value in file (b.bin data)\n");

    // A key without items writes an empty record and is not found.
    EXPECT_EQ(file.FindElem(0, "Empty", value, sizeof value), 0);
    EXPECT_EQ(value[0], 1);
    // The record for "Size" does not fit 13 bytes. The call raises an error rather than returning
    // the items that would fit.
    EXPECT_EQ(Raised([&] { file.FindElem(0, "Size", value, 13); }), "INTERNAL ERROR: StrF: Too long string in file 'b.bin'\n");

    // The whole line, key item included.
    file.GetElemByIdx(0, 0, value, sizeof value);
    EXPECT_EQ(value[0], 1);
    EXPECT_STREQ(SectValue_GetString("b.bin", value), "ClassName");
    EXPECT_STREQ(SectValue_GetString("b.bin", nullptr), "TMaterial");
}

TEST_F(BinarySectFiles, KeyIndexBelowAndFrom256Sections) {
    // The section added after the loop makes one more than n. 254 and 255 thus sit on both sides
    // of the change from byte to word entries.
    for (int n : {3, 254, 255, 300}) {  // 4 and 255 sections: byte index; 256 and 301: word index
        std::vector<testsect::Section> sections;
        for (int s = 0; s < n; ++s) {
            testsect::Section section{"[S" + std::to_string(s) + "]", 0, false, {}};
            // Each section stores its own number, so reading it back shows that the lookup led to
            // the right lines and not merely to a matching name.
            section.lines.push_back(Items().Text("Id").Int(static_cast<int16_t>(s)).bytes());
            sections.push_back(section);
        }
        // A repeated name: the range decides which one is found.
        sections.push_back(testsect::Section{"[S1]", 0, false, {Items().Text("Id").Int(-1).bytes()}});
        SectFile file;
        LoadBinary(file, testsect::Write(sections).bytes);
        for (int s = 0; s < n; ++s) {
            const std::string name = "[S" + std::to_string(s) + "]";
            // For "[S1]", which occurs twice, the search without a range has to return the first,
            // 1, and not n.
            ASSERT_EQ(file.FindSect(name.c_str()), s) << n;
            char value[32];
            ASSERT_EQ(file.FindElem(s, "Id", value, sizeof value), 1);
            ASSERT_EQ(SectValue_GetInt(value), s);
        }
        // Starting at 2 leaves section 1 out, so the copy at the very end is found.
        EXPECT_EQ(file.FindSect("[S1]", 2), n) << n;
        // A key set once can be used for several lookups and has to give the same answers as the
        // name, with and without a start.
        SectionKey key;
        key.Set("[S1]");
        EXPECT_EQ(file.FindSectKey(key), 1);
        EXPECT_EQ(file.GetSectKey(key, 2), n);
        // Limits the search so that it stops short of section n, the only match from 2 on.
        EXPECT_EQ(file.FindSect("[S1]", 2, n - 2), -1);
        EXPECT_EQ(file.FindSect("[None]"), -1);
    }
}

TEST_F(BinarySectFiles, PackedRowsOfEveryTypeWithDifferences) {
    // The number after each name is the packed type: 1 bytes, 2 words, 3 fixed point, 4 floats.
    // The first two sections ask for differences, and their values fall as well as rise from row
    // to row (3 to 0, 7 to 1).
    std::vector<testsect::Section> sections = {
        {"[Bytes]", 1, true, {PackedRow(1, {250, 3, 7}), PackedRow(1, {255, 0, 1})}},
        {"[Words]", 2, true, {PackedRow(2, {-2, 40000}), PackedRow(2, {7, -32768})}},
        {"[Fixed]", 3, false, {PackedRow(3, {1.5, -0.25}), PackedRow(3, {-100.75, 3})}},
        {"[Floats]", 4, false, {PackedRow(4, {1e10, -3.75}), PackedRow(4, {0.5, 2})}},
    };
    SectFile file;
    LoadBinary(file, testsect::Write(sections).bytes);

    int bytes[2][3];
    file.GetDataBlock(0, 3, 2, &bytes[0][0], sizeof bytes[0]);
    EXPECT_EQ(std::vector<int>(&bytes[0][0], &bytes[0][0] + 6), (std::vector<int>{250, 3, 7, 255, 0, 1}));
    uint16_t words[2][2];
    file.GetDataBlock(1, 2, 2, &words[0][0], sizeof words[0]);
    // The same 16 bits serve signed and unsigned values: -2 comes back as 0xfffe, and 40000, too
    // large for a signed word, unchanged.
    EXPECT_EQ(words[0][0], 0xfffe);
    EXPECT_EQ(words[0][1], 40000);
    // From 40000 to -32768 the difference is -72768, more than 16 bits hold. It comes out right
    // only because adding it wraps around: 40000 - 7232 = 32768.
    EXPECT_EQ(words[1][1], 0x8000);
    float fixed[2][2];
    file.GetDataBlock(2, 2, 2, &fixed[0][0], sizeof fixed[0]);
    EXPECT_EQ(fixed[0][0], 1.5f);
    EXPECT_EQ(fixed[0][1], -0.25f);
    EXPECT_EQ(fixed[1][0], -100.75f);
    int truncated[2][2];
    // The stored type and the type asked for are independent. Here fixed-point rows go into ints
    // and lose their fractions.
    file.GetDataBlock(2, 2, 2, &truncated[0][0], sizeof truncated[0]);
    EXPECT_EQ(truncated[1][0], -100);  // toward zero
    int big[2][2];
    file.GetDataBlock(3, 2, 2, &big[0][0], sizeof big[0]);
    EXPECT_EQ(big[0][1], -3);

    // A packed row as a value record; no named elements.
    char value[32];
    // Takes the second row alone from a section stored with differences. The record still has to
    // hold the full values, as its reader knows nothing of the first row.
    file.GetElemByIdx(1, 1, value, sizeof value);
    EXPECT_EQ(value[0], 2);
    int ints[2];
    SectValue_GetInts("b.bin", value, ints, 2);
    EXPECT_EQ(ints[0], 7);
    // As an int the word is signed. The same word read into a uint16_t block above was 0x8000.
    EXPECT_EQ(ints[1], -32768);
    EXPECT_EQ(SectValue_HasMore(nullptr), 0);
    EXPECT_EQ(Raised([&] { SectValue_GetInts("b.bin", nullptr, ints, 1); }),
              "INTERNAL ERROR: Missing an int value in file (b.bin data)\n");
    // Packed rows carry no key, so a search by name finds nothing, without an error.
    EXPECT_EQ(file.FindElem(1, "x", value, sizeof value), 0);

    float floats[2][3];
    // The rows hold two values and three are asked for.
    EXPECT_EQ(Raised([&] { file.GetDataBlock(3, 3, 2, &floats[0][0], sizeof floats[0]); }),
              "INTERNAL ERROR: GetDataBlock float: Missing a value in sect #3\n");
    // One row is asked of a section with two. As in the text form, the numbers have to agree.
    EXPECT_EQ(Raised([&] { file.GetDataBlock(3, 2, 1, &floats[0][0], sizeof floats[0]); }),
              "ERROR: GetDataBlock float A 'b.bin'\n");
    // 3 + 1 = 4 columns are more than the two that are stored.
    EXPECT_EQ(Raised([&] { file.GetData2Block(3, 3, 1, &floats[0][0], 12, 1, &floats[0][0], 12); }),
              "ERROR: SectFile: GetData2Block float 'b.bin'\n");
}

TEST_F(BinarySectFiles, ItemBlocksAndItemsCutShortByTheirLine) {
    testsect::Section rows{"[Rows]", 0, false, {}};
    // A whole number, a fraction and a number kept as text in one row, to be read into three
    // floats.
    rows.lines.push_back(Items().Int(1).Float(2.5f).Text("3").bytes());
    rows.lines.push_back(Items().Int(4).Bytes({1, 0, 0}).bytes());  // a float item cut by the line's end
    SectFile file;
    LoadBinary(file, testsect::Write({rows}).bytes);
    float v[2][3];
    // Rows are converted one after the other: the error comes from the second, and by then the
    // first is in the destination. So a failed call can leave a block partly filled, as the next
    // two checks show.
    EXPECT_EQ(Raised([&] { file.GetDataBlock(0, 3, 2, &v[0][0], sizeof v[0]); }),
              "INTERNAL ERROR: GetDataBlock float: Missing a value in sect #0\n");
    EXPECT_EQ(v[0][1], 2.5f);
    EXPECT_EQ(v[0][2], 3.0f);  // a number kept as text reads as in the text form
}

// Each damage must be refused as a corrupted file, before any lookup.
TEST_F(BinarySectFiles, DamagedFilesAreRefused) {
    // Two sections with two lines and one, three lines in all, are the smallest file that reaches
    // all the checks below. The numbers 3 and 4 used there lie just past these limits.
    testsect::Section a{"[A]", 0, false, {Items().Text("k").Int(1).bytes(), Items().Text("m").Int(2).bytes()}};
    testsect::Section b{"[B]", 2, true, {PackedRow(2, {1, 2})}};
    // Besides the bytes the writer returns where it put each table, so that a damage can hit one
    // exact field.
    const testsect::Layout good = testsect::Write({a, b});
    const int size = static_cast<int>(good.bytes.size());
    // A section record takes 12 bytes: the offset of its name at 0, its first line at 4, its line
    // count at 8 and its packed type at 10. This is the record of [B].
    const int recordB = good.sectionTable + 12;

    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    // In the header the stored size is at byte 4, the number of sections at 8 and of lines at 12,
    // then the offsets of the section table at 16, the key index at 20 and the line table at 24.
    // The line table has four entries for three lines, as the last one marks where the third line
    // ends.
    const std::vector<Damage> damages = {
        {"truncated", [](std::string& f) { f.resize(f.size() - 1); }},
        {"stored size", [&](std::string& f) { testsect::Put32(f, 4, size + 1); }},
        {"no sections", [](std::string& f) { testsect::Put32(f, 8, 0); }},
        {"negative line count", [](std::string& f) { testsect::Put32(f, 12, -1); }},
        {"section table past the end", [&](std::string& f) { testsect::Put32(f, 16, size - 20); }},
        {"negative section table", [](std::string& f) { testsect::Put32(f, 16, -4); }},
        {"key index past the end", [&](std::string& f) { testsect::Put32(f, 20, size - 100); }},
        {"line table past the end", [&](std::string& f) { testsect::Put32(f, 24, size - 8); }},
        {"first line outside", [&](std::string& f) { testsect::Put32(f, good.lineTable, size + 1); }},
        {"line offsets backwards", [&](std::string& f) { testsect::Put32(f, good.lineTable + 4, -1); }},
        {"last offset short of the end",
         [&](std::string& f) { testsect::Put32(f, good.lineTable + 12, 1); }},
        {"name item outside", [&](std::string& f) { testsect::Put32(f, good.sectionTable, size); }},
        {"name item past the end", [&](std::string& f) { f[static_cast<size_t>(good.nameItems[0])] = static_cast<char>(255); }},
        {"empty name item", [&](std::string& f) { f[static_cast<size_t>(good.nameItems[0])] = 1; }},
        {"last name without a bracket", [&](std::string& f) { f[static_cast<size_t>(good.nameItems[1] + 1)] = 'B'; }},
        {"first line beyond the table", [&](std::string& f) { testsect::Put32(f, recordB + 4, 3); }},
        {"line count beyond the table", [&](std::string& f) { testsect::Put16(f, good.sectionTable + 8, 4); }},
        {"unknown packed type", [&](std::string& f) { f[static_cast<size_t>(recordB + 10)] = 7; }},
        {"differences of floats", [&](std::string& f) { f[static_cast<size_t>(recordB + 10)] = 4; }},
        {"bucket sizes over the count", [&](std::string& f) { f[static_cast<size_t>(good.keyIndex + 257)] = 3; }},
        {"key list entry no section", [&](std::string& f) { f[static_cast<size_t>(good.keyIndex + 514 + 2)] = 2; }},
    };
    for (const Damage& damage : damages) {
        // Each damage starts from a fresh copy. Otherwise the first one would make all later cases
        // fail whatever they changed.
        std::string bytes = good.bytes;
        damage.apply(bytes);
        SectFile file;
        EXPECT_EQ(Raised([&] { LoadBinary(file, bytes); }), "INTERNAL ERROR: SectFile: Binary file corrupted 'b.bin'\n")
            << damage.what;
    }
    // The counterpart: the untouched file loads, so each refusal above was due to the one changed
    // field.
    SectFile file;
    EXPECT_EQ(Raised([&] { LoadBinary(file, good.bytes); }), "");

    std::string other = good.bytes;
    // Byte 2 belongs to the mark of the format. A different mark is reported as an unsupported
    // format and not as damage.
    other[2] = 'X';
    EXPECT_EQ(Raised([&] { LoadBinary(file, other); }), "INTERNAL ERROR: SectFile: unsupported binary format in b.bin\n");
}

TEST_F(BinarySectFiles, LargeKeyIndexEntriesAreChecked) {
    // 256 sections are the fewest that use word entries in the key index, so these checks are
    // separate from those for byte entries.
    std::vector<testsect::Section> sections;
    for (int s = 0; s < 256; ++s) sections.push_back({"[S" + std::to_string(s) + "]", 0, false, {}});
    testsect::Layout layout = testsect::Write(sections);
    std::string bytes = layout.bytes;
    // Sections run from 0 to 255, so an entry of 256 is the first number that names none.
    testsect::Put16(bytes, layout.keyIndex + 514, 256);
    SectFile file;
    EXPECT_EQ(Raised([&] { LoadBinary(file, bytes); }), "INTERNAL ERROR: SectFile: Binary file corrupted 'b.bin'\n");
    // Back to the intact bytes, so that the second damage is judged alone.
    bytes = layout.bytes;
    // The first word of the index, raised to 600, is more than the 256 sections there are.
    testsect::Put16(bytes, layout.keyIndex, 600);
    EXPECT_EQ(Raised([&] { LoadBinary(file, bytes); }), "INTERNAL ERROR: SectFile: Binary file corrupted 'b.bin'\n");
}

}  // namespace
