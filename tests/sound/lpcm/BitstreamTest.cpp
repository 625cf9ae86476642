// The codec's bit ring: sizes, capacity, bit order, the sticky error flag,
// peeking and putting bits back.
#include "lpcm/source/Bitstream.h"
#include "lpcm/source/Lpcm.h"
#include "support/OwnedBitstream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace snd;

namespace {

Stream make(int32_t bytes) { return Stream(bitstreamCreate(bytes)); }

class BitstreamTest : public ::testing::Test {
protected:
    void SetUp() override { bitstreamClearError(); }
    void TearDown() override { bitstreamClearError(); }
};

TEST_F(BitstreamTest, SizesRoundUpToPowersOfTwo) {
    const struct {
        int32_t bytes;
        int32_t bits;
    } cases[] = {{1000, 8192}, {1024, 8192}, {1, 8}, {128, 1024}, {129, 2048}, {2048, 16384}};
    for (const auto& c : cases) {
        Stream s = make(c.bytes);
        ASSERT_NE(s, nullptr) << c.bytes;
        EXPECT_EQ(bitstreamSize(s.get()), c.bits) << c.bytes;
        EXPECT_EQ(bitstreamCount(s.get()), 0);
    }
}

TEST_F(BitstreamTest, ABadCountPrintsTheInvalidArgumentLineAndGivesNothing) {
    for (int32_t bytes : {0, -5}) {
        testing::internal::CaptureStderr();
        bitstream* s = bitstreamCreate(bytes);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(printed.rfind("Invalid argument (Bitstream.cpp ", 0), 0u) << printed;
        EXPECT_EQ(printed.substr(printed.size() - 3), ")!\n") << printed;
    }
}

TEST_F(BitstreamTest, OneBitAlwaysStaysFree) {
    Stream s = make(1024);
    int32_t written = 0;
    for (int i = 0; i < 8191; ++i) written += bitstreamWrite(s.get(), 1, 1);
    EXPECT_EQ(written, 8191);
    EXPECT_EQ(bitstreamWrite(s.get(), 1, 1), 0);  // the 8,192nd bit
    EXPECT_EQ(bitstreamCount(s.get()), 8191);
    // A wide write is cut to the room left.
    bitstreamRead(s.get(), 5);
    EXPECT_EQ(bitstreamWrite(s.get(), 0x7F, 7), 5);
    EXPECT_EQ(bitstreamCount(s.get()), 8191);
}

TEST_F(BitstreamTest, BitsGoLeastSignificantFirstAndWrapAround) {
    Stream s = make(1);  // 8 bits, 7 usable
    EXPECT_EQ(bitstreamWrite(s.get(), 0x5, 3), 3);  // 1, 0, 1
    EXPECT_EQ(bitstreamPeek(s.get(), 1, 0), 1u);
    EXPECT_EQ(bitstreamPeek(s.get(), 1, 1), 0u);
    EXPECT_EQ(bitstreamPeek(s.get(), 1, 2), 1u);
    EXPECT_EQ(bitstreamRead(s.get(), 2), 1u);
    EXPECT_EQ(bitstreamWrite(s.get(), 0x2D, 6), 6);  // crosses the end of the byte
    EXPECT_EQ(bitstreamCount(s.get()), 7);
    EXPECT_EQ(bitstreamRead(s.get(), 1), 1u);
    EXPECT_EQ(bitstreamPeek(s.get(), 3, 1), 0x6u);  // bits 1..3 of what is left: 0, 1, 1
    EXPECT_EQ(bitstreamRead(s.get(), 6), 0x2Du);
    EXPECT_EQ(bitstreamCount(s.get()), 0);
}

TEST_F(BitstreamTest, AFailedReadIsStickyUntilAFrameReadClearsIt) {
    Stream s = make(16);
    bitstreamWrite(s.get(), 0xFF, 8);
    EXPECT_EQ(bitstreamRead(s.get(), 9), 0u);  // too few
    EXPECT_EQ(bitstreamRead(s.get(), 4), 0u);  // the flag holds
    EXPECT_EQ(bitstreamPeek(s.get(), 1, 0), 0u);
    EXPECT_EQ(bitstreamCount(s.get()), 8);    // nothing moved
    EXPECT_EQ(bitstreamRead(nullptr, 1), 0u);
    EXPECT_EQ(bitstreamError(), kBitsNoStream);
    EXPECT_EQ(bitstreamError(), kBitsOk);  // reading the flag cleared it
    EXPECT_EQ(bitstreamRead(s.get(), 4), 0xFu);

    // readFrame clears the flag at its start, and hands back (and clears)
    // the one its own reads left.
    bitstreamRead(s.get(), 9);
    int32_t voiced, pitch, energy, rc[10];
    EXPECT_EQ(readFrame(s.get(), voiced, pitch, energy, rc), kBitsTooFew);  // 4 bits are no frame
    EXPECT_EQ(voiced, 1);
    EXPECT_EQ(bitstreamRead(s.get(), 1), 1u);
}

TEST_F(BitstreamTest, ResetEmptiesTheStream) {
    Stream s = make(4);
    bitstreamWrite(s.get(), 0x3FF, 10);
    bitstreamRead(s.get(), 3);
    bitstreamReset(s.get());
    EXPECT_EQ(bitstreamCount(s.get()), 0);
    EXPECT_EQ(bitstreamWrite(s.get(), 0, 31), 31);  // the whole room again
}

TEST_F(BitstreamTest, PrependedBitsAreReadFirstBitZeroFirst) {
    Stream s = make(4);  // 32 bits
    bitstreamWrite(s.get(), 0x1, 2);
    ASSERT_TRUE(bitstreamPrepend(s.get(), 0x6, 3));  // 0, 1, 1
    EXPECT_EQ(bitstreamCount(s.get()), 5);
    EXPECT_EQ(bitstreamRead(s.get(), 5), 0x6u | (0x1u << 3));
    // It needs room for one more bit than it puts back.
    bitstreamWrite(s.get(), 0, 28);
    EXPECT_FALSE(bitstreamPrepend(s.get(), 0x7, 3));
    EXPECT_EQ(bitstreamCount(s.get()), 28);
    EXPECT_EQ(bitstreamError(), kBitsTooFew);
    bitstreamRead(s.get(), 1);
    EXPECT_TRUE(bitstreamPrepend(s.get(), 0x7, 3));
}

}  // namespace
