/*
 * Checks how SplitCommandLine cuts a text at blanks into a vector whose entry 0 belongs to the
 * caller. SplitText runs one split and copies out what it gave, and the tests compare the success
 * flag, the count and the words, at and beyond the word limits.
 */
#include "common/run/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Split {
    bool ok;
    int32_t count;
    std::vector<std::string> words;
};

Split SplitText(const std::string& text, int32_t maxWords = kMaxCommandWords) {
    std::string buffer = text;
    CommandVector vector = {};
    static char own[] = "Qarn.exe";
    vector[0] = own;
    Split result;
    // An impossible count, so that the 0 expected after a failed split must have been written by
    // the call.
    result.count = -7;
    result.ok = SplitCommandLine(&buffer[0], result.count, vector, maxWords);
    if (result.ok) {
        // Words start at entry 1, and the count includes entry 0. They are copied into strings
        // because the buffer ends with this function.
        for (int32_t i = 1; i < result.count; ++i) result.words.emplace_back(vector[i]);
        EXPECT_STREQ(vector[0], "Qarn.exe") << "entry 0 is the caller's";
    }
    return result;
}

// Builds numbered words with single blanks between them: 3 gives "w1 w2 w3".
std::string Words(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += (i > 1 ? " w" : "w") + std::to_string(i);
    return text;
}

TEST(SplitCommandLine, Words) {
    const struct {
        std::string text;
        int32_t count;
        std::vector<std::string> words;
        const char* why;
    } cases[] = {
        {"", 1, {}, "no words: the count is entry 0 alone"},
        {"   ", 1, {}, "blanks only"},
        {"C:\\srv\\camp1\\conf.dat", 2, {"C:\\srv\\camp1\\conf.dat"}, "one word"},
        {"debrief C:\\srv\\camp1\\conf.dat", 3, {"debrief", "C:\\srv\\camp1\\conf.dat"}, "two words"},
        {"  a   b  ", 3, {"a", "b"}, "runs of blanks separate, blanks at the ends give nothing"},
        {"my camp/conf.dat", 3, {"my", "camp/conf.dat"}, "a blank splits a path"},
        {"a\tb", 2, {"a\tb"}, "only blanks separate"},
    };
    for (const auto& c : cases) {
        Split s = SplitText(c.text);
        EXPECT_TRUE(s.ok) << c.why;
        EXPECT_EQ(s.count, c.count) << c.why;
        EXPECT_EQ(s.words, c.words) << c.why;
    }
}

TEST(SplitCommandLine, AtMostTwentyWords) {
    // The trailing blanks must not count as the start of a 21st word.
    Split twenty = SplitText(Words(20) + "  ");
    EXPECT_TRUE(twenty.ok);
    EXPECT_EQ(twenty.count, 21);
    EXPECT_EQ(twenty.words.back(), "w20");

    Split more = SplitText(Words(21));
    EXPECT_FALSE(more.ok) << "a 21st word fails the split";
    EXPECT_EQ(more.count, 0);
}

TEST(SplitCommandLine, ProgramsOwnLimit) {
    // Qarn's vector holds 19 words: a twentieth fails there and not in Vusk's.
    const Split nineteen = SplitText(Words(19) + " ", 19);
    EXPECT_TRUE(nineteen.ok);
    EXPECT_EQ(nineteen.count, 20);
    const Split twenty = SplitText(Words(20), 19);
    EXPECT_FALSE(twenty.ok);
    EXPECT_EQ(twenty.count, 0);
    EXPECT_TRUE(SplitText(Words(20)).ok);
    // A limit of 40 does not raise the bound: 21 words still fail.
    EXPECT_FALSE(SplitText(Words(21), 40).ok) << "never more than the vector holds";
}

}  // namespace
