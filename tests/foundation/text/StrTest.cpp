/*
 * Pins down the text helpers: bounded append, copy and path building, comparing, trimming, word
 * splitting, and number parsing and printing. The bounded calls take the whole buffer size,
 * terminating zero included, and raise an error when the text does not fit; RaisedText hands its
 * message back for comparison. Str_NextToken and IntToStr keep state between calls, so the order
 * of calls matters in their tests.
 */
#include "foundation/text/Str.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

TEST(Str, AddSafeFitsOrFails) {
    char buffer[4] = "ab";
    // An exact fit: two letters, one more and the zero fill all 4 bytes. Adding "cd" below would
    // need 5.
    EXPECT_EQ(Str_AddSafe(buffer, "c", 4), buffer);
    EXPECT_STREQ(buffer, "abc");
    char small[4] = "ab";
    EXPECT_EQ(RaisedText([&] { Str_AddSafe(small, "cd", 4); }), "ERROR: Str_AddSafe: Too large 'ab'+'cd'\n");
    EXPECT_STREQ(small, "ab");  // untouched
}

TEST(Str, AddSafeRefusesNullsAndOverlays) {
    char buffer[16] = "abc";
    EXPECT_EQ(RaisedText([&] { Str_AddSafe(nullptr, "x", 4); }), "ERROR: Str_AddSafe: NULL+xxx\n");
    EXPECT_EQ(RaisedText([&] { Str_AddSafe(buffer, nullptr, 16); }), "ERROR: Str_AddSafe: 'abc'+NULL\n");
    EXPECT_EQ(RaisedText([&] { Str_AddSafe(buffer, buffer + 1, 16); }), "ERROR: Str_AddSafe: overlay 'abc'+'bc'\n");
    // The terminating zero counts as inside.
    EXPECT_EQ(RaisedText([&] { Str_AddSafe(buffer, buffer + 3, 16); }), "ERROR: Str_AddSafe: overlay 'abc'+''\n");
    // Past the zero is another text.
    std::strcpy(buffer + 4, "de");
    // The source starts one byte after the old zero, so the result grows over it: 'd' moves from
    // index 4 to 3, 'e' from 5 to 4. The copy has to run forward, or the new zero at index 5 would
    // wipe out 'e' before it is read.
    Str_AddSafe(buffer, buffer + 4, 8);
    EXPECT_STREQ(buffer, "abcde");
}

TEST(Str, CopySafe) {
    char buffer[5] = "zzzz";
    Str_CopySafe(buffer, "abcd", 5);
    EXPECT_STREQ(buffer, "abcd");
    // The message shows an empty left side, so the old "abcd" is dropped before the append is
    // tried.
    EXPECT_EQ(RaisedText([&] { Str_CopySafe(buffer, "abcde", 5); }), "ERROR: Str_AddSafe: Too large ''+'abcde'\n");
}

// Everything up to the last separator of either kind is kept, then name and suffix are added. With
// no separator the whole path is replaced.
TEST(Str, SiblingPath) {
    const struct {
        const char* path;
        const char* name;
        const char* suffix;
        const char* result;
    } cases[] = {
        {"a/b\\c.him", "d", ".msh", "a/b\\d.msh"},
        {"a\\b/c.him", "d", ".msh", "a\\b/d.msh"},
        {"c.him", "d", ".msh", "d.msh"},
        {"dir/", "x", "", "dir/x"},
    };
    for (const auto& c : cases) {
        char buffer[64];
        EXPECT_STREQ(Str_SiblingPath(buffer, c.path, c.name, c.suffix, 64), c.result) << c.path;
    }
    char own[64] = "x/y/old.sim";
    EXPECT_STREQ(Str_SiblingPath(own, own, "new", ".msh", 64), "x/y/new.msh");  // the path may be the buffer
    char tight[8];
    // "ab/def" takes 7 bytes with its zero and fits in 8; the suffix would make it 11, so the
    // second append is the one that fails.
    EXPECT_EQ(RaisedText([&] { Str_SiblingPath(tight, "ab/c", "def", ".msh", 8); }),
              "ERROR: Str_AddSafe: Too large 'ab/def'+'.msh'\n");
}

TEST(Str, EqualNoCaseAndCompares) {
    EXPECT_EQ(Str_EqualNoCase("Hello", "hELLO"), 1);
    EXPECT_EQ(Str_EqualNoCase("Hello", "Hell"), 0);
    EXPECT_EQ(Str_EqualNoCase("", ""), 1);
    EXPECT_EQ(Str_CmpN("abcX", "abcY", 3), 0);
    // The compares answer 1 for any difference, not a sign as strcmp does, so they cannot be used
    // for sorting. Str_EqualNoCase is the other way round: 1 means equal.
    EXPECT_EQ(Str_CmpN("abcX", "abcY", 4), 1);
    EXPECT_EQ(Str_CmpN("ab", "ab", 10), 0);  // nothing read past the zeros
    EXPECT_EQ(Str_CmpN("ab", "abc", 3), 1);
    EXPECT_EQ(Str_CmpNoCaseN("MAPS/x", "maps/y", 5), 0);
    EXPECT_EQ(Str_CmpNoCaseN("MAPS/x", "maps/y", 6), 1);
    EXPECT_EQ(Str_CmpNoCaseN("@", "`", 1), 0);  // only bit 0x20 differs
    EXPECT_EQ(Str_CmpNoCaseN("a", "b", 1), 1);
    EXPECT_EQ(Str_CmpNoCaseN("ab", "AB cd", 5), 0);  // the zero and the blank differ in bit 0x20 only; then the text ends
}

TEST(Str, Trim) {
    // Control characters such as 0x01 are cut like blanks, but 0x7F stays.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"  a b \t\r\n", "a b"}, {"abc", "abc"}, {" \t ", ""}, {"", ""}, {"\x01x\x7f", "x\x7f"}};
    for (const auto& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.in);
        EXPECT_STREQ(Str_Trim(buffer), c.out);
    }
}

TEST(Str, NextTokenWalksBlankSeparatedWords) {
    char line[] = "  one\ttwo   three";
    EXPECT_STREQ(Str_NextToken(line), "one");
    EXPECT_STREQ(Str_NextToken(nullptr), "two");
    EXPECT_STREQ(Str_NextToken(nullptr), "three");
    EXPECT_EQ(Str_NextToken(nullptr), nullptr);
    EXPECT_EQ(Str_NextToken(nullptr), nullptr);
    // Only the first blank after a word becomes zero; the other two before "three" remain.
    EXPECT_EQ(std::memcmp(line, "  one\0two\0  three", 17), 0);  // zeros over the ending blanks
    char blank[] = "   ";
    EXPECT_EQ(Str_NextToken(blank), nullptr);
}

TEST(Str, ToInt) {
    const struct {
        const char* text;
        // Parsing stops at the first character that is no digit, and a leading blank is not
        // skipped as atoi would.
        int value;
    } cases[] = {{"+12x", 12}, {"-", 0}, {"", 0}, {"-345", -345}, {"007", 7}, {" 5", 0}, {"2147483647", INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(Str_ToInt(c.text), c.value) << c.text;
}

TEST(Str, ToFloat) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"1.5", 1.5f},     {"-.25", -0.25f},       {"1.2e2", 120.0f}, {"e5", 0.0f},         {"", 0.0f},
        {"+3", 3.0f},      {"0.000001", 1e-6f},    {"1.5000000000000", 1.5f},  // trailing zeros do not count
        {"123456789", 123456789.0f}, {"000000000012.5", 12.5f},  // leading zeros are skipped
        {"2.5E-3", 0.0025f}, {"7e", 7.0f},          {"7e+", 7.0f},      {"1e38", 1e38f},      {"3.25xyz", 3.25f},
        {".", 0.0f},       {"-0", -0.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Str_ToFloat(c.text), c.value) << c.text;
}

TEST(Str, ToFloatFallsBackToTheRunTimeForLongForms) {
    const char* texts[] = {
        "1234567890.5",      // ten integer digits
        "-9876543210",       // the sign stays
        "0.1234567891",      // ten counted fraction digits
        "0.0000000001",      // leading fraction zeros count
        "1e39",              // exponent above 38
        "1e-45",
    };
    // Compared exactly, unlike the table above, which allows a few units in the last place.
    for (const char* text : texts) EXPECT_EQ(Str_ToFloat(text), static_cast<float>(std::atof(text))) << text;
}

TEST(Str, IntToStr) {
    EXPECT_STREQ(IntToStr(0), "0");
    EXPECT_STREQ(IntToStr(-17), "-17");
    EXPECT_STREQ(IntToStr(INT_MAX), "2147483647");
    // The magnitude of INT_MIN does not fit in an int, so plain negation would overflow.
    EXPECT_STREQ(IntToStr(INT_MIN), "-2147483648");
    const char* first = IntToStr(5);
    IntToStr(6);
    EXPECT_STREQ(first, "6");  // one static buffer
}
