// The library's frame packing and the post-filter.
#include "lpcm/source/Lpcm.h"
#include "support/OwnedBitstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace snd;

namespace {

// What readFrame fills in and what the table below compares. In the unvoiced rows pitch holds 0, 1
// or 2, not a pitch code.
struct Frame {
    int32_t voiced, pitch, energy;
    int32_t rc[10];
};

// A voiced frame adds up as 1 + 7 + 5 + 4 x 5 + 4 x 4 + 3 + 2 = 54 bits. An unvoiced one drops the
// last six coefficients and shortens the pitch field to 2 bits: 1 + 2 + 5 + 4 x 5 = 28.
TEST(LpcmFrameTest, VoicedFramesTake54BitsUnvoiced28) {
    Stream s(bitstreamCreate(128));
    const int32_t rc[10] = {-15, 15, 7, -8, 7, -8, 1, -1, 3, -2};
    EXPECT_EQ(writeFrame(s.get(), 1, 100, 31, rc), 54);
    EXPECT_EQ(bitstreamCount(s.get()), 54);
    EXPECT_EQ(writeFrame(s.get(), 0, 2, 9, rc), 54);  // the same answer whatever the length
    EXPECT_EQ(bitstreamCount(s.get()), 54 + 28);
}

TEST(LpcmFrameTest, FieldsComeBackSignExtendedFromTheirWidths) {
    // The rows touch the limits of each width: -16 and 15 in five bits, -8 and 7 in four, -4 and 3
    // in three, -2 and 1 in two. Unvoiced rows need zeros from coefficient 5 on, since the reader
    // returns zeros there and all ten are compared.
    const Frame cases[] = {
        {1, 127, 31, {-16, 15, -1, 0, -8, 7, -1, 1, -4, -2}},
        {1, 19, 0, {1, -1, 2, -2, 3, -3, 4, -4, 3, 1}},
        {0, 0, 5, {-16, -1, 15, 3, 0, 0, 0, 0, 0, 0}},
        {0, 1, 17, {4, 5, 6, 7, 0, 0, 0, 0, 0, 0}},
        {0, 2, 31, {-1, -2, -3, -4, 0, 0, 0, 0, 0, 0}},
    };
    for (const Frame& c : cases) {
        // A fresh stream for each case, so that a count of 0 at the end proves the reader took
        // exactly the bits the writer put in.
        Stream s(bitstreamCreate(16));
        writeFrame(s.get(), c.voiced, c.pitch, c.energy, c.rc);
        Frame r{};
        ASSERT_EQ(readFrame(s.get(), r.voiced, r.pitch, r.energy, r.rc), 0);
        EXPECT_EQ(r.voiced, c.voiced);
        EXPECT_EQ(r.pitch, c.pitch);
        EXPECT_EQ(r.energy, c.energy);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(r.rc[i], c.rc[i]) << "coefficient " << i + 1;
        EXPECT_EQ(bitstreamCount(s.get()), 0);
    }
}

TEST(LpcmFrameTest, AMinusOneInThreeBitsIsStoredAsOnesAndReadBackAsMinusOne) {
    Stream s(bitstreamCreate(16));
    int32_t rc[10] = {};
    rc[8] = -1;  // coefficient 9: 3 bits
    writeFrame(s.get(), 1, 19, 0, rc);
    // voicing 1 + pitch 7 + energy 5 + 4 x 5 + 4 x 4 = 49 bits before it.
    EXPECT_EQ(bitstreamPeek(s.get(), 3, 49), 0x7u);
    // Coefficient 10 is 0: the sign bits of the -1 must not spill into the two bits behind it.
    EXPECT_EQ(bitstreamPeek(s.get(), 2, 52), 0x0u);
    Frame r{};
    ASSERT_EQ(readFrame(s.get(), r.voiced, r.pitch, r.energy, r.rc), 0);
    EXPECT_EQ(r.rc[8], -1);
}

TEST(LpcmFrameTest, AnUnvoicedFrameReadsCoefficientsFiveToTenAsZero) {
    Stream s(bitstreamCreate(16));
    const int32_t rc[10] = {1, 2, 3, 4, 5, 6, 7, 6, 3, 1};
    writeFrame(s.get(), 0, 1, 3, rc);
    Frame r{};
    // Filled with 99 so that the zeros must come from readFrame itself and not from the
    // initialiser.
    for (int32_t& v : r.rc) v = 99;
    ASSERT_EQ(readFrame(s.get(), r.voiced, r.pitch, r.energy, r.rc), 0);
    EXPECT_EQ(r.pitch, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.rc[i], rc[i]);
    for (int i = 4; i < 10; ++i) EXPECT_EQ(r.rc[i], 0);
}

TEST(LpcmFrameTest, AStreamWithTooFewBitsDecodesNothing) {
    Stream s(bitstreamCreate(16));
    const int32_t rc[10] = {};
    writeFrame(s.get(), 1, 19, 3, rc);
    // Leaves 53 of the 54 bits.
    bitstreamRead(s.get(), 1);  // the frame lacks a bit now
    LpcmDecoder decoder;
    float out[180];
    // A marker value: the output must stay untouched when no frame is decoded.
    for (float& v : out) v = 7.0f;
    EXPECT_EQ(decodeFrame(s.get(), out, decoder), 0);
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(bitstreamError(), kBitsOk);  // decodeFrame took the flag
}

// The filter works in place, so x is both the impulse going in and the response coming out.
TEST(LpcmFrameTest, PostFilterImpulseResponse) {
    LpcmDecoder decoder;
    float x[6] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    postFilter(x, 6, decoder);
    EXPECT_NEAR(x[0], 1.1110947f, 1e-6f);
    EXPECT_NEAR(x[1], 0.1985523f, 1e-6f);
    EXPECT_NEAR(x[2], 0.1524176f, 1e-6f);
    EXPECT_NEAR(x[3], 0.1091468f, 1e-6f);
    // It rings on, decaying: a resonance, not an echo.
    EXPECT_LT(std::fabs(x[5]), std::fabs(x[3]));
}

TEST(LpcmFrameTest, PostFilterStateCarriesAcrossCalls) {
    LpcmDecoder a, b;
    float whole[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    postFilter(whole, 4, a);
    // The second block is all zeros, so whatever comes out of it can only come from the state that
    // the first call left in b.
    float first[2] = {1.0f, 0.0f}, second[2] = {0.0f, 0.0f};
    postFilter(first, 2, b);
    postFilter(second, 2, b);
    EXPECT_FLOAT_EQ(second[0], whole[2]);
    EXPECT_FLOAT_EQ(second[1], whole[3]);
}

}  // namespace
