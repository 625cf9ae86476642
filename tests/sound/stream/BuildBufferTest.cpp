#include "base/RenderSwitches.h"
#include "stream/BuildBuffer.h"
#include "stream/kernels/Pack16.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace snd;

namespace {

class BuildBufferTest : public soundtest::SoundFolder {};

}  // namespace

// 24.8 values to 16-bit samples: shifted and saturated; both kernels, and
// the build buffer with the SIMD switch off and on, give the same samples.
TEST_F(BuildBufferTest, SaturationTable) {
    struct Case {
        int32_t word;
        int16_t sample;
    } cases[] = {
        {8388352, 32767},   {8388607, 32767},   {8388608, 32767},  {-8388608, -32768},
        {-9437184, -32768}, {4660, 18},         {-1, -1},          {0, 0},
        {255, 0},           {256, 1},           {-256, -1},        {-257, -2},
        {INT32_MAX, 32767}, {INT32_MIN, -32768}, {8388351, 32766}, {-8388609, -32768},
    };
    // 16 values and 3 more: the wide kernel's blocks of 8 and its rest.
    std::vector<int32_t> words;
    std::vector<int16_t> expected;
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            words.push_back(c.word);
            expected.push_back(c.sample);
        }
    words.resize(35);
    expected.resize(35);
    const int32_t n = static_cast<int32_t>(words.size());

    std::vector<int16_t> plain(n), wide(n);
    pack16Plain(words.data(), plain.data(), n);
    pack16Sse2(words.data(), wide.data(), n);
    EXPECT_EQ(plain, expected);
    EXPECT_EQ(wide, expected);

    for (bool simd : {false, true}) {
        setSimdRender(simd);
        BuildBuffer buffer;
        int32_t* data = buffer.alloc(n, kBuildInt);
        ASSERT_NE(data, nullptr);
        std::copy(words.begin(), words.end(), data);
        std::vector<int16_t> read(n);
        EXPECT_EQ(buffer.read16(read.data(), n), n);
        EXPECT_EQ(read, expected) << "SIMD switch " << simd;
        buffer.pop();
    }
    setSimdRender(true);
}

TEST_F(BuildBufferTest, FlagsAndCounts) {
    BuildBuffer buffer;
    // 16-bit data halves the count and is zeroed with flag 1.
    int32_t* half = buffer.alloc(10, kBuildZero | kBuild16);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(buffer.top().length, 5);
    EXPECT_EQ(buffer.top().flags, kBuildZero | kBuild16);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(half[i], 0);
    // Without 2, 4 or 8 nothing is made.
    EXPECT_EQ(buffer.alloc(10, kBuildZero), nullptr);
    EXPECT_EQ(buffer.depth(), 1u);
    EXPECT_NE(drainAll().find("build buffer: invalid flags\n"), std::string::npos);

    // 16-bit reads take whole pairs.
    int16_t pair[4] = {};
    half[0] = 0x00020001;
    EXPECT_EQ(buffer.read16(pair, 3), 0);
    EXPECT_NE(drainAll().find("build buffer: odd data count 3\n"), std::string::npos);
    EXPECT_EQ(buffer.read16(pair, 2), 2);
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], 2);
    EXPECT_EQ(buffer.top().readPos, 1);
    buffer.pop();

    // A read goes on from the read position: 20 of 60 read, 100 asked, 40
    // come.
    int32_t* words = buffer.alloc(60, kBuildZero | kBuildInt);
    ASSERT_NE(words, nullptr);
    std::vector<int16_t> out(100);
    EXPECT_EQ(buffer.read16(out.data(), 20), 20);
    EXPECT_EQ(buffer.read16(out.data(), 100), 40);
    EXPECT_EQ(buffer.read16(out.data(), 100), 0);
    buffer.pop();

    // A float buffer cannot be read as samples.
    buffer.alloc(4, kBuildFloat);
    EXPECT_EQ(buffer.read16(out.data(), 4), 0);
    EXPECT_NE(drainAll().find("build buffer: invalid state\n"), std::string::npos);
    buffer.pop();
}

TEST_F(BuildBufferTest, StackAndBlocks) {
    BuildBuffer buffer;
    // Nothing on the stack: pop reports and changes nothing.
    buffer.pop();
    EXPECT_NE(drainAll().find("build buffer: invalid state\n"), std::string::npos);
    EXPECT_EQ(buffer.depth(), 0u);

    // Two buffers share the first block, one after the other.
    int32_t* a = buffer.alloc(100, kBuildInt);
    int32_t* b = buffer.alloc(50, kBuildInt);
    EXPECT_EQ(b, a + 100);
    EXPECT_EQ(buffer.block(0).used, 150);
    EXPECT_EQ(buffer.block(0).size, 65536);
    buffer.pop();
    buffer.pop();
    EXPECT_EQ(buffer.block(0).used, 0);
    EXPECT_EQ(buffer.blocksInUse(), 1u);

    // 100,000 words do not fit the first block: a second one of 131,072
    // words is made, and kept for the next such request.
    buffer.alloc(10, kBuildInt);
    int32_t* big = buffer.alloc(100000, kBuildInt);
    EXPECT_EQ(buffer.blocksInUse(), 2u);
    EXPECT_EQ(buffer.block(1).size, 131072);
    buffer.pop();
    EXPECT_EQ(buffer.blocksInUse(), 1u);  // the top is back in the first block
    buffer.pop();
    buffer.alloc(10, kBuildInt);
    EXPECT_EQ(buffer.alloc(100000, kBuildInt), big);
    EXPECT_EQ(buffer.blockEntries(), 2u);
    buffer.pop();
    buffer.pop();
    EXPECT_EQ(buffer.depth(), 0u);
}

TEST_F(BuildBufferTest, FloatsAndAdding) {
    BuildBuffer buffer;
    int32_t destination[4] = {10, 20, 30, 40};
    int32_t* ints = buffer.alloc(4, kBuildInt);
    ints[0] = 1;
    ints[1] = -2;
    ints[2] = 3;
    ints[3] = 1000;
    buffer.popAdd(destination);
    EXPECT_EQ(destination[0], 11);
    EXPECT_EQ(destination[1], 18);
    EXPECT_EQ(destination[3], 1040);
    EXPECT_EQ(ints[0], 0);  // the source is cleared
    EXPECT_EQ(buffer.depth(), 0u);

    // An integer buffer becomes floats in place; floats add toward zero.
    int32_t* words = buffer.alloc(3, kBuildInt);
    words[0] = 7;
    words[1] = -7;
    words[2] = 0;
    float* floats = buffer.toFloat();
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(floats[0], 7.0f);
    EXPECT_EQ(floats[1], -7.0f);
    EXPECT_EQ(buffer.top().flags, kBuildFloat);
    EXPECT_EQ(buffer.toFloat(), floats);  // already floats
    floats[0] = 2.9f;
    floats[1] = -0.6f;
    floats[2] = -3.7f;
    int32_t sums[3] = {0, 5, 0};
    buffer.popAdd(sums);
    EXPECT_EQ(sums[0], 2);
    EXPECT_EQ(sums[1], 5);
    EXPECT_EQ(sums[2], -3);

    // A 16-bit buffer neither becomes floats nor is added and popped.
    buffer.alloc(4, kBuild16);
    EXPECT_EQ(buffer.toFloat(), nullptr);
    buffer.popAdd(sums);
    EXPECT_EQ(buffer.depth(), 1u);
    EXPECT_NE(drainAll().find("build buffer: invalid state\n"), std::string::npos);
    buffer.pop();
}
