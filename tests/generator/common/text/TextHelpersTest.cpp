// Trimming, code-page escapes and the field scanner.
#include "common/text/CodePageEscape.h"
#include "common/text/TextScanner.h"
#include "common/text/TrimOrDefault.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include <iconv.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TrimOrDefault, Cases) {
    const struct {
        const char* text;
        const char* expected;
        const char* why;
    } cases[] = {
        {"  Ivan\t ", "Ivan", "blanks and tabs on both sides"},
        {"Ivan Petrov", "Ivan Petrov", "inner blanks stay"},
        {" \t ", "Unknown", "nothing left: the default"},
        {"", "Unknown", "empty: the default"},
        {"\tA", "A", "a tab in front"},
    };
    for (const auto& c : cases) {
        // TrimOrDefault changes its text in place, so each literal is first copied into a writable
        // buffer.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        TrimOrDefault(buffer, sizeof buffer, "Unknown");
        EXPECT_STREQ(buffer, c.expected) << c.why;
    }
}

TEST(TrimOrDefault, LooksAtTheFirst131CharactersAndFitsTheBuffer) {
    // The text has 202 characters. Of the first 131, two are blanks, which leaves 131 - 2 = 129
    // letters.
    std::string longText = "  " + std::string(200, 'x');
    std::vector<char> buffer(longText.begin(), longText.end());
    // The string's range leaves out the terminator, so it is added by hand.
    buffer.push_back('\0');
    TrimOrDefault(buffer.data(), buffer.size(), "Unknown");
    EXPECT_EQ(std::string(buffer.data()), std::string(129, 'x'));

    // The default is cut to the buffer: four bytes hold "Unk" and the terminator.
    char small[4] = "  ";
    TrimOrDefault(small, sizeof small, "Unknown");
    EXPECT_STREQ(small, "Unk");
}

// The escapes of both code pages for every byte, against iconv's tables
// (on Windows, the system's; they give the bytes a page leaves undefined as
// the control characters of the same number, which iconv refuses).
#ifdef _WIN32
std::string IconvCodePoint(const char* codePage, unsigned char byte) {
    const UINT page = std::strcmp(codePage, "CP1251") == 0 ? 1251 : 1250;
    const char in[1] = {static_cast<char>(byte)};
    wchar_t out[2] = {0, 0};
    // The flag makes the call fail on a byte the page does not define. An empty result means
    // "undefined" in both variants of this function.
    if (MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in, 1, out, 2) != 1) return "";
    if (byte >= 0x80 && byte < 0xA0 && out[0] == byte) return "";
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(out[0]));
    return hex;
}
#else
std::string IconvCodePoint(const char* codePage, unsigned char byte) {
    // The byte order is named, so the output is four bytes per character without a byte order mark
    // in front.
    iconv_t cd = iconv_open("UTF-32LE", codePage);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {0, 0, 0, 0};
    // iconv moves the pointers and lowers the counts it is given, so it gets copies and the arrays
    // stay reachable.
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = 4;
    size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return "";
    char hex[16];
    // Three bytes are enough, as no code point goes beyond 0x10FFFF. They are joined lowest first.
    std::snprintf(hex, sizeof hex, "\\u%04X", out[0] | out[1] << 8 | out[2] << 16);
    return hex;
}
#endif

TEST(CodePageEscape, Cp1251AgainstIconv) {
    // Byte 0 is left out because it would end the text.
    for (int b = 1; b < 256; ++b) {
        const char text[2] = {static_cast<char>(b), 0};
        const std::string escaped = EscapeText(EscapeCodePage::Cp1251, text, 64);
        // Only the letters are escaped: 0xC0 to 0xFF and the two that lie apart, 0xA8 and 0xB8.
        // Other bytes stay raw even where the page gives them a code point above 0x7F.
        const bool cyrillicLetter = b >= 0xC0 || b == 0xA8 || b == 0xB8;
        EXPECT_EQ(escaped, cyrillicLetter ? IconvCodePoint("CP1251", b) : std::string(text)) << b;
    }
    EXPECT_EQ(EscapeText(EscapeCodePage::Cp1251, "\xCF\xF0\xE8", 64), "\\u041F\\u0440\\u0438");
}

TEST(CodePageEscape, Cp1250AgainstIconv) {
    int escapedCount = 0;
    for (int b = 1; b < 256; ++b) {
        const char text[2] = {static_cast<char>(b), 0};
        const std::string escaped = EscapeText(EscapeCodePage::Cp1250, text, 64);
        const std::string fromIconv = IconvCodePoint("CP1250", b);
        char same[16];
        std::snprintf(same, sizeof same, "\\u%04X", b);
        // A byte stays raw if it is ASCII, undefined in the page, or has a code point equal to its
        // own number. 0xE1 is U+00E1 and stays; 0xE8 is U+010D and is escaped. 0xAB and 0xB4 are
        // exceptions, escaped although their numbers agree.
        const bool stays = b < 0x80 || fromIconv.empty() || (fromIconv == same && b != 0xAB && b != 0xB4);
        EXPECT_EQ(escaped, stays ? std::string(text) : fromIconv) << b;
        if (!stays) ++escapedCount;
        if (b >= 0x80) {
            // A code point of 0 is how Cp1250CodePoint reports an undefined byte.
            EXPECT_EQ(Cp1250CodePoint(b) == 0, fromIconv.empty()) << b;
        }
    }
    EXPECT_EQ(escapedCount, 76);
    EXPECT_EQ(EscapeText(EscapeCodePage::Cp1250, "\xE1\xE8\x8A\x80\xFF", 64), "\xE1\\u010D\\u0160\\u20AC\\u02D9");
}

// The output ends at the first piece that does not fit instead of passing over it. In the first
// check 8 characters are used, and the "z" is not written although it would fit as the ninth.
TEST(CodePageEscape, StopsBeforeThePieceThatDoesNotFit) {
    // Room for 9 characters: "ab" and one escape fit, the second escape not.
    EXPECT_EQ(EscapeText(EscapeCodePage::Cp1251, "ab\xC0\xC0z", 10), "ab\\u0410");
    // The size counts the terminator, so 3 leaves room for two characters.
    EXPECT_EQ(EscapeText(EscapeCodePage::Cp1251, "abc", 3), "ab");
    EXPECT_EQ(EscapeText(EscapeCodePage::Cp1251, "abc", 0), "");
    std::string many(5000, '\xC0');
    std::string escaped = EscapeText(EscapeCodePage::Cp1251, many.c_str(), 16384);
    // 16383 characters are available and an escape takes 6, so 2730 of them fit, which makes
    // 16380.
    EXPECT_EQ(escaped.size(), 16380u);  // 2730 whole escapes
}

TEST(TextScanner, ReadsAsScanfWithBounds) {
    TextScanner s("  12_Chief 1 -2 10715 rest");
    std::string word;
    int32_t a, b, c;
    ASSERT_TRUE(s.Word(word, 79));
    ASSERT_TRUE(s.Int(a) && s.Int(b) && s.Int(c));
    EXPECT_EQ(word, "12_Chief");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 10715);
    // The blank behind the last number is not consumed.
    EXPECT_STREQ(s.Rest(), " rest");

    TextScanner big("99999999999 -99999999999");
    ASSERT_TRUE(big.Int(a) && big.Int(b));
    // Numbers out of range are held at the limits of int32_t and still count as read.
    EXPECT_EQ(a, INT32_MAX);
    EXPECT_EQ(b, INT32_MIN);

    bool tooLong = false;
    // One character more than the limit of 79. The flag tells this failure from a missing word.
    const std::string eighty(80, 'n');
    TextScanner longWord(eighty.c_str());
    EXPECT_FALSE(longWord.Word(word, 79, &tooLong));
    EXPECT_TRUE(tooLong);

    double d;
    TextScanner reals("TIME 12.5 x nan");
    // The literal must be consumed first, as Real would fail on it. The "x" behind the number then
    // refuses the next read.
    EXPECT_TRUE(reals.Literal("TIME ") && reals.Real(d));
    EXPECT_EQ(d, 12.5);
    EXPECT_FALSE(reals.Real(d));
    TextScanner inf("1e999");
    EXPECT_FALSE(inf.Real(d)) << "not finite";
}

TEST(TextScanner, HexAsScanf) {
    // Besides the value, each row fixes where the scanner stops. A failed read consumes nothing,
    // so "g1" is still there in full.
    const struct {
        const char* text;
        bool read;
        uint32_t value;
        const char* rest;
    } cases[] = {
        {" 1A key", true, 0x1A, " key"},
        {"ff", true, 0xFF, ""},
        {"0x10z", true, 0x10, "z"},
        {"0xz", true, 0, "xz"},  // the 0 alone is the number
        {"-1", true, 0xFFFFFFFFu, ""},
        {"123456789AB", true, 0xFFFFFFFFu, ""},  // saturates
        {"g1", false, 0, "g1"},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        TextScanner s(c.text);
        uint32_t value = 0;
        EXPECT_EQ(s.Hex(value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_STREQ(s.Rest(), c.rest) << c.text;
    }
}

}  // namespace
