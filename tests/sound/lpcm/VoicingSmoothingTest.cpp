// The encoder's smoothing of the half-frame voicing decisions: every one of
// the sixteen patterns of frames 1 and 2, each way its conditions can go.
#include "lpcm/source/LpcVocoder.h"

#include <gtest/gtest.h>

#include <string>

using namespace snd;

namespace {

// One row of the table: the voicing before, the inputs that steer the choice, and the voicing
// expected after.
struct Case {
    const char* why;
    const char* before;  // halves of frames 0 to 3, "ab cd ef gh"
    // The digits are half, then frame: v21 is the second half of frame 1. The arrays passed to
    // smoothVoicing are indexed the other way round, frame first.
    float v11, v21, v12, v22;  // discriminants: first and second half of frames 1 and 2
    bool onset;
    const char* after;  // frames 1 and 2 after, "cd ef"
};

// A strong discriminant either way, and neutral values.
constexpr float kNeutral = 0.0f;

// Each reason starts with the pattern of frames 1 and 2; "next" is the first half of frame 3, so
// "01" there counts as next unvoiced. Example: for 0101 with V12 = 2, V21 = -3 lies below -2 and
// gives 0001, while V21 = -1 does not and gives 0111. Two rows sit on the boundary itself, 1010
// with V12 = 2 = -V21 and 0110 with V22 = V11 = 1, and pin down that equality does not pass a
// strict comparison.
const Case kCases[] = {
    {"0000 stays", "11 00 00 11", kNeutral, kNeutral, kNeutral, kNeutral, true, "00 00"},
    {"0001 onset, next voiced: 0011", "00 00 01 10", kNeutral, kNeutral, kNeutral, kNeutral, true, "00 11"},
    {"0001 onset, next unvoiced: stays", "00 00 01 00", kNeutral, kNeutral, kNeutral, kNeutral, true, "00 01"},
    {"0001 no onset: stays", "00 00 01 10", kNeutral, kNeutral, kNeutral, kNeutral, false, "00 01"},
    {"0010 next unvoiced: 0000", "00 00 10 01", kNeutral, kNeutral, 5.0f, 5.0f, false, "00 00"},
    {"0010 next voiced, V12 < -V22: 0000", "00 00 10 10", kNeutral, kNeutral, -3.0f, 2.0f, false, "00 00"},
    {"0010 next voiced, V12 >= -V22: 0011", "00 00 10 10", kNeutral, kNeutral, -1.0f, 2.0f, false, "00 11"},
    {"0011 stays", "00 00 11 00", kNeutral, kNeutral, kNeutral, kNeutral, true, "00 11"},
    {"0100: 0000", "11 01 00 11", kNeutral, kNeutral, kNeutral, kNeutral, false, "00 00"},
    {"0101 V21 < -V12: 0001", "00 01 01 00", kNeutral, -3.0f, 2.0f, kNeutral, false, "00 01"},
    {"0101 V21 >= -V12: 0111", "00 01 01 00", kNeutral, -1.0f, 2.0f, kNeutral, false, "01 11"},
    {"0110 frame 0 voiced first: 0111", "10 01 10 00", 1.0f, kNeutral, kNeutral, 0.0f, false, "01 11"},
    {"0110 frame 0 voiced second only: 1110", "01 01 10 00", 1.0f, kNeutral, kNeutral, 0.0f, false, "11 10"},
    {"0110 next voiced: 0111", "00 01 10 10", 1.0f, kNeutral, kNeutral, 0.0f, false, "01 11"},
    {"0110 V22 > V11: 0111", "00 01 10 00", 1.0f, kNeutral, kNeutral, 2.0f, false, "01 11"},
    {"0110 none of them: 1110", "00 01 10 00", 1.0f, kNeutral, kNeutral, 1.0f, false, "11 10"},
    {"0111 onset: 0011", "00 01 11 00", kNeutral, kNeutral, kNeutral, kNeutral, true, "00 11"},
    {"0111 no onset: stays", "00 01 11 00", kNeutral, kNeutral, kNeutral, kNeutral, false, "01 11"},
    {"1000 onset: 1100", "00 10 00 00", kNeutral, kNeutral, kNeutral, kNeutral, true, "11 00"},
    {"1000 no onset: stays", "00 10 00 00", kNeutral, kNeutral, kNeutral, kNeutral, false, "10 00"},
    {"1001 stays", "11 10 01 11", kNeutral, kNeutral, kNeutral, kNeutral, true, "10 01"},
    {"1010 V12 > -V21: 1110", "00 10 10 00", kNeutral, -1.0f, 2.0f, kNeutral, false, "11 10"},
    {"1010 V12 <= -V21: 1000", "00 10 10 00", kNeutral, -2.0f, 2.0f, kNeutral, false, "10 00"},
    {"1011: 1111", "00 10 11 00", kNeutral, kNeutral, kNeutral, kNeutral, false, "11 11"},
    {"1100 stays", "11 11 00 11", kNeutral, kNeutral, kNeutral, kNeutral, true, "11 00"},
    {"1101 next unvoiced, V22 < -V12: 1100", "00 11 01 00", kNeutral, kNeutral, 2.0f, -3.0f, false, "11 00"},
    {"1101 next unvoiced, V22 >= -V12: 1111", "00 11 01 00", kNeutral, kNeutral, 2.0f, -1.0f, false, "11 11"},
    {"1101 next voiced: 1111", "00 11 01 10", kNeutral, kNeutral, 2.0f, -3.0f, false, "11 11"},
    {"1110 onset, next unvoiced: 1100", "00 11 10 01", kNeutral, kNeutral, kNeutral, kNeutral, true, "11 00"},
    {"1110 onset, next voiced: stays", "00 11 10 10", kNeutral, kNeutral, kNeutral, kNeutral, true, "11 10"},
    {"1110 no onset: stays", "00 11 10 00", kNeutral, kNeutral, kNeutral, kNeutral, false, "11 10"},
    {"1111 stays", "00 11 11 00", kNeutral, kNeutral, kNeutral, kNeutral, true, "11 11"},
};

// Writes frames first to last, both included, in the notation of the table. The halves are at
// indices 1 and 2; index 0 of a frame is not used.
std::string halves(const int32_t (&voice)[4][3], int first, int last) {
    std::string text;
    for (int f = first; f <= last; ++f) {
        if (f > first) text += ' ';
        text += static_cast<char>('0' + voice[f][1]);
        text += static_cast<char>('0' + voice[f][2]);
    }
    return text;
}

}  // namespace

// Runs each row through smoothVoicing, which edits the voicing array in place, and checks frames 1
// and 2 for the change and frames 0 and 3 for none.
TEST(VoicingSmoothingTest, EveryPatternOfTheTwoFrames) {
    int patterns = 0;
    bool seen[16] = {};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int32_t voice[4][3] = {};
        for (int f = 0; f < 4; ++f) {
            // Each frame takes three characters, two digits and a space, so frame 2 is at
            // positions 6 and 7.
            voice[f][1] = c.before[3 * f] - '0';
            voice[f][2] = c.before[3 * f + 1] - '0';
        }
        // The four halves as a binary number, 0110 giving 4 + 2 = 6. It has to be taken before the
        // call, which overwrites the halves.
        const int pattern = voice[1][1] * 8 + voice[1][2] * 4 + voice[2][1] * 2 + voice[2][2];
        // Several rows may share a pattern, but it counts once, so the final 16 means that no
        // pattern lacks a row.
        if (!seen[pattern]) ++patterns;
        seen[pattern] = true;
        // The discriminants of frames 0 and 3 stay 0, as no row sets them.
        float value[4][3] = {};
        value[1][1] = c.v11;
        value[1][2] = c.v21;
        value[2][1] = c.v12;
        value[2][2] = c.v22;
        lpc::smoothVoicing(voice, value, c.onset);
        EXPECT_EQ(halves(voice, 1, 2), c.after);
        // The frames around them are read, never changed.
        EXPECT_EQ(halves(voice, 0, 0), std::string(c.before, 2));
        // Offset 9 is where frame 3 starts in the text.
        EXPECT_EQ(halves(voice, 3, 3), std::string(c.before + 9, 2));
    }
    EXPECT_EQ(patterns, 16);
}
