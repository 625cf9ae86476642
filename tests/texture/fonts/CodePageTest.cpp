// Code pages: the file format, the short names, the system pages and pages
// read from files against iconv, and lookups by name.
#include "platform/Win32.h"
#include "texture/fonts/CodePage.h"
#include "texture/materials/Material.h"

#include "CodePageOracle.h"
#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using fonttest::IconvByte;
using fonttest::IconvUnicode;

// Each page a test looks up is kept in 'held' with the link its lookup added, so a test may
// compare pointers and translate through it without releasing anything itself.
class CodePages : public fixtures::ImageFiles {
protected:
    void TearDown() override {
        // One release for each lookup: a page looked up twice stands in the list twice.
        for (CodePage* page : held) page->Release();
        fixtures::ImageFiles::TearDown();
    }
    // The page of "font/<name>.cp", held to the end.
    CodePage* Page(const std::string& name, std::string* printed = nullptr) {
        CodePage* page = nullptr;
        const std::string text = fixtures::Printed([&] { page = CodePage::GetByName(name.c_str()); });
        if (printed) *printed = text;
        if (page) held.push_back(page);
        return page;
    }
    CodePage* FromText(const std::string& name, const std::string& text) {
        Put("font/" + name + ".cp", text);
        return Page(name);
    }

    std::vector<CodePage*> held;
};

// Every byte of the page against iconv, and back.
void ExpectLikeIconv(const CodePage* page, const char* iconvName) {
    for (int b = 0; b < 256; ++b) {
        const int expected = IconvUnicode(iconvName, b);
        const int unicode = page->Translate(b);
        // The assert ends this helper at the first byte that differs, not the calling test, which
        // goes on with its next page.
        ASSERT_EQ(unicode, expected) << iconvName << " byte " << b;
        // Only a defined byte has a way back; -1 is no Unicode value to ask iconv for.
        if (unicode >= 0) {
            EXPECT_EQ(IconvByte(iconvName, unicode), b) << iconvName << " byte " << b;
        }
    }
}

TEST_F(CodePages, LinesOfTheFile) {
    struct Case {
        const char* why;
        const char* text;
        std::vector<std::pair<int, int>> translations;  // code, expected
        int size;
    };
    // The size is 128 for the fixed lower half plus one for each code stored from 128 up. So 0300,
    // octal for 3 * 64 = 192, gives 130 together with 201, and the line "202 0x" stores the value
    // 0 and still counts, which gives 129.
    const Case cases[] = {
        {"a later line replaces", "200 1040\n200 1041\n", {{200, 1041}}, 129},
        {"hexadecimal", "0xC0 0x410\n", {{192, 1040}}, 129},
        {"octal and signs", "0300\t-7\n+201 +0x10\n", {{192, -7}, {201, 16}}, 130},
        {"codes below 128 are ignored", "65 1000\n-5 7\n", {{65, 65}, {-5, -1}}, 128},
        {"codes past 255 are stored", "300 9999\n", {{300, 9999}}, 129},
        {"comments", ";200 1040\n192 1040 // a comment\n# 193 1\n", {{200, -1}, {192, 1040}, {193, -1}}, 129},
        {"lines without two numbers", "200\nabc 5\n201 x\n202 0x\n", {{200, -1}, {201, -1}, {202, 0}}, 129},
        {"an empty file", "", {{0, 0}, {127, 127}, {128, -1}}, 128},
        {"carriage returns", "200 1040\r\n201 1041\r\n", {{200, 1040}, {201, 1041}}, 130},
        {"a byte-order mark before the first line", "\xEF\xBB\xBF" "200 1040\r\n201 1041\r\n", {{200, 1040}, {201, 1041}}, 130},
        {"a byte-order mark alone", "\xEF\xBB\xBF", {{127, 127}, {128, -1}}, 128},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case has a name of its own, since the pages of earlier cases are still held and a
        // lookup by an old name could find them.
        const CodePage* page = FromText("p" + std::to_string(n++), c.text);
        ASSERT_NE(page, nullptr) << c.why;
        for (const auto& t : c.translations) EXPECT_EQ(page->Translate(t.first), t.second) << c.why << " " << t.first;
        EXPECT_EQ(page->Size(), c.size) << c.why;
    }
}

TEST_F(CodePages, CodesOutsideTheTableAreNone) {
    const CodePage* page = FromText("p", "200 1040\n");
    for (int code : {-1, -5, INT_MIN, INT_MIN + 1, INT_MAX, 256}) EXPECT_EQ(page->Translate(code), -1) << code;
}

TEST_F(CodePages, ShortNames) {
    EXPECT_STREQ(FromText("sub/cp1251", "")->PageName(), "cp1251");
    // The directory and the final .cp go; the inner dot of a.b stays.
    EXPECT_STREQ(FromText("a.b", "")->PageName(), "a.b");
    EXPECT_STREQ(FromText("x", "")->PageName(), "x");
}

TEST_F(CodePages, SystemPagesAgainstIconv) {
    ExpectLikeIconv(SystemAnsiCodePage(), "CP1252");
    ExpectLikeIconv(SystemOemCodePage(), "CP437");
    EXPECT_STREQ(SystemAnsiCodePage()->PageName(), "1252");
    EXPECT_STREQ(SystemOemCodePage()->PageName(), "437");
    EXPECT_STREQ(SystemAnsiCodePage()->Name(), "font/1252.cp");
    EXPECT_EQ(AppCodePage(), SystemAnsiCodePage());
}

TEST_F(CodePages, WindowsPagesAgainstIconv) {
    for (unsigned number : {874u, 1250u, 1251u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 850u, 852u, 866u}) {
        // FromSystem hands the test a link of its own, outside 'held', so it is released in the
        // loop.
        CodePage* page = CodePage::FromSystem(number);
        const std::string name = "CP" + std::to_string(number);
        ExpectLikeIconv(page, name.c_str());
        EXPECT_EQ(page->PageName(), std::to_string(number));
        page->Release();
    }
}

TEST_F(CodePages, FilesAgainstIconv) {
    for (const char* name : {"CP1251", "CP1250", "CP866", "CP1253", "KOI8-R", "ISO-8859-2"}) {
        // The file names bytes from 128 to 255 and nothing below; the lower half, which the
        // comparison also covers, comes from the page's own identity mapping.
        const CodePage* page = FromText(name, fonttest::CodePageFileOf(name));
        ASSERT_NE(page, nullptr) << name;
        ExpectLikeIconv(page, name);
    }
}

TEST_F(CodePages, TheSystemPageComesBeforeAFile) {
    // Read from these files, byte 128 would be 65; the euro sign 0x20AC at the end shows that they
    // were not used.
    Put("font/1252.cp", "128 65\n");
    Put("font/437.cp", "128 65\n");
    EXPECT_EQ(Page("1252"), SystemAnsiCodePage());
    EXPECT_EQ(Page("437"), SystemOemCodePage());
    EXPECT_EQ(SystemAnsiCodePage()->Translate(128), 0x20AC);
}

TEST_F(CodePages, NamesThatGiveNoPage) {
    std::string printed;
    EXPECT_EQ(Page("missing", &printed), nullptr);
    EXPECT_NE(printed.find("font/missing.cp"), std::string::npos) << printed;
    // With "font/" and ".cp" the path is 308 characters long.
    EXPECT_EQ(Page(std::string(300, 'n')), nullptr);  // a path past 255 characters
    // An object of another class listed under a page's name.
    auto* material = new TMaterial;
    ASSERT_EQ(material->Rename("font/other.cp"), 1);
    EXPECT_EQ(Page("other"), nullptr);
    EXPECT_EQ(material->linkCount, 1);  // the lookup's link went again
    material->Release();
}

TEST_F(CodePages, TheApplicationPage) {
    CodePage* page = FromText("cp1251", fonttest::CodePageFileOf("CP1251"));
    CodePage* before = AppCodePage();
    // SetAppCodePage takes a link on the new page and gives back the one on the page it replaces,
    // so the count rises by one and falls again. Putting 'before' back leaves the ANSI page in
    // place for the tests that follow.
    const int links = page->linkCount;
    SetAppCodePage(page);
    EXPECT_EQ(AppCodePage(), page);
    EXPECT_EQ(page->linkCount, links + 1);
    SetAppCodePage(before);
    EXPECT_EQ(page->linkCount, links);
    EXPECT_EQ(AppCodePage(), SystemAnsiCodePage());
}

}  // namespace
