/*
 * Pins down FormatText, which fills a printf-style text from typed arguments, by comparing its
 * result with snprintf or with fixed strings. The first tests take well-formed conversions, stars
 * and length modifiers. The later ones take texts that do not match their arguments, where a
 * conversion without a fitting argument is expected to come out letter for letter. Each check is a
 * single call, so the tests share no state and may run in any order.
 */
#include "common/text/SafeFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct IntCase {
    const char* text;
    int value;
};

// Well-formed texts give exactly what printf gives.
TEST(SafeFormat, IntegersAsPrintf) {
    const IntCase cases[] = {
        {"%d", 42},        {"%5d", -42},     {"%-5d|", 7},     {"%05d", -3},    {"%+d", 5},
        {"% d", 5},        {"%.3d", 7},      {"%i planes", 2}, {"%u", 12},      {"%x", 255},
        {"%#X", 255},      {"%o", 8},        {"%#o", 8},       {"%c!", 'A'},    {"%3c|", 'z'},
        {"%ld kills", 17}, {"[%-+6.3d]", 12}, {"%08.3x", 0x1f}, {"no conversion", 0},
    };
    for (const IntCase& c : cases) {
        // Room for every row: a longer result would be cut by snprintf and the comparison would
        // then fail.
        char expected[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(expected, sizeof expected, c.text, c.value);
#pragma GCC diagnostic pop
        EXPECT_EQ(FormatText(c.text, c.value), expected) << c.text;
    }
}

TEST(SafeFormat, RealsTextsAndPercent) {
    EXPECT_EQ(FormatText("%f", 1.5), "1.500000");
    EXPECT_EQ(FormatText("%.1f km", 150.0), "150.0 km");
    EXPECT_EQ(FormatText("%8.2e", 12345.678), "1.23e+04");
    EXPECT_EQ(FormatText("%g|%G", 0.0001, 1e20), "0.0001|1E+20");
    EXPECT_EQ(FormatText("%lf", 2.25), "2.250000");
    EXPECT_EQ(FormatText("%s at %s", "Ivanov", "Kursk"), "Ivanov at Kursk");
    EXPECT_EQ(FormatText("[%-8s][%8s][%.3s]", "ab", "cd", "abcdef"), "[ab      ][      cd][abc]");
    EXPECT_EQ(FormatText("100%% of %d", 3), "100% of 3");
    EXPECT_EQ(FormatText("%s", std::string("copy")), "copy");
}

TEST(SafeFormat, StarsTakeTheirArguments) {
    EXPECT_EQ(FormatText("[%*d]", 5, 42), "[   42]");
    EXPECT_EQ(FormatText("[%*d]", -5, 42), "[42   ]");  // a negative width pads on the right
    EXPECT_EQ(FormatText("[%.*f]", 2, 3.14159), "[3.14]");
    EXPECT_EQ(FormatText("[%.*s]", -1, "abc"), "[abc]");  // a negative precision counts as none
}

// The target's sizes: "l" is 32 bits, "h" 16, "hh" 8, "ll" 64.
TEST(SafeFormat, LengthModifiersCutAsTheTargetDoes) {
    // The low 16 bits count: 70000 is 65536 + 4464. Likewise 300 is 256 + 44, which gives 44 for
    // "hh".
    EXPECT_EQ(FormatText("%hd", 70000), "4464");
    EXPECT_EQ(FormatText("%hhu", 300), "44");
    EXPECT_EQ(FormatText("%x", -1), "ffffffff");
    // The argument has 64 bits, but "l" keeps the lower 32, so -1 shows eight digits here and
    // sixteen with "ll".
    EXPECT_EQ(FormatText("%lx", int64_t{-1}), "ffffffff");
    EXPECT_EQ(FormatText("%llx", int64_t{-1}), "ffffffffffffffff");
    EXPECT_EQ(FormatText("%I64d", int64_t{5000000000}), "5000000000");
    // Without a modifier the value is cut to 32 bits: 5000000000 - 4294967296 = 705032704.
    EXPECT_EQ(FormatText("%d", int64_t{5000000000}), "705032704");
    EXPECT_EQ(FormatText("%u", -1), "4294967295");
}

struct LiteralCase {
    const char* text;
    const char* expected;
    const char* why;
};

// Data texts that ask for more than the call passes, or for conversions that
// are never honoured, come out as they stand.
TEST(SafeFormat, WhatIsNotSuppliedStaysAsItStands) {
    // Every row is called with the single argument 7, so a row that asks for a second one finds
    // nothing left.
    const LiteralCase cases[] = {
        {"%s shot down", "%s shot down", "no argument for %s"},
        {"%d and %n", "7 and %n", "%n is never honoured"},
        {"%d %d %s", "7 %d %s", "arguments run out"},
        {"%p", "%p", "pointers are not known"},
        {"50%", "50%", "the text ends at the percent sign"},
        {"%-08.", "%-08.", "the text ends inside the conversion"},
        {"%5%", "%5%", "a percent sign with a width is not known"},
        {"%ls", "%ls", "wide texts are not known"},
        {"%99999d", "%99999d", "a width beyond the limit"},
        {"%'d", "%'d", "grouping is not known"},
    };
    for (const LiteralCase& c : cases) EXPECT_EQ(FormatText(c.text, 7), c.expected) << c.why;
    EXPECT_EQ(FormatText("%s and %d"), "%s and %d");
}

// A conversion whose next argument is of another kind is written as it stands
// and leaves the argument to the conversions after it.
TEST(SafeFormat, KindMismatch) {
    EXPECT_EQ(FormatText("Tanks %s: %d", 3), "Tanks %s: 3");
    EXPECT_EQ(FormatText("%d kills by %s", "Ivanov", 7), "%d kills by Ivanov");
    // An integer is not turned into a real, nor a real into a character two lines below.
    EXPECT_EQ(FormatText("%f", 2), "%f");
    // The star needs an integer and meets a text, so the whole "%*d" stays and uses up nothing.
    // "%s" then takes "wide", and the 5 is left over.
    EXPECT_EQ(FormatText("%*d|%s", "wide", 5), "%*d|wide");
    EXPECT_EQ(FormatText("%c", 2.5), "%c");
}

TEST(SafeFormat, NullAndEmptyTexts) {
    EXPECT_EQ(FormatText(nullptr, 1), "");
    EXPECT_EQ(FormatText("", 1), "");
    // The cast gives the null pointer the type of a text, so that it is a fitting argument for
    // "%s".
    EXPECT_EQ(FormatText("[%s]", static_cast<const char*>(nullptr)), "[(null)]");
}

TEST(SafeFormat, LongResults) {
    // A width of 3000 is still honoured, unlike the 99999 above. The last character shows that the
    // digit was not cut off behind the padding.
    std::string wide = FormatText("%3000d", 1);
    EXPECT_EQ(wide.size(), 3000u);
    EXPECT_EQ(wide.back(), '1');
    std::string text(5000, 'x');
    EXPECT_EQ(FormatText("<%s>", text.c_str()), "<" + text + ">");
}

}  // namespace
