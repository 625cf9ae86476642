/*
 * Checks how processor identification words turn into the CpuFeatures bits. The table test feeds
 * made-up words through a helper that rebuilds the shared global, and the last test reads what the
 * real machine gave.
 */
#include "foundation/sys/CpuFeatures.h"

#include "platform/Qmx.h"

#include <gtest/gtest.h>

namespace {

uint32_t FeaturesFor(uint32_t cpuId, uint32_t leaf1Edx) {
    QMX_ForceCpu(1, cpuId, leaf1Edx);
    InitCpuFeatures();
    const uint32_t features = CpuFeatures;
    // The result is already copied, since this second rebuild overwrites the shared word. Without
    // it a forced set would leak into later tests.
    QMX_ForceCpu(0, 0, 0);
    InitCpuFeatures();
    return features;
}

constexpr uint32_t kSse2Edx = 1u << 26;

}  // namespace

TEST(CpuFeatures, BitsFromTheRunTimeWord) {
    const struct {
        uint32_t cpuId, edx, features;
        const char* why;
    } cases[] = {
        {0, 0, 0, "nothing"},
        {1u << 6, 0, kCpuPentiumPro, "PentiumPro"},
        {1u << 5, 0, kCpuMmx, "MMX"},
        {1u << 10, 0, kCpuSse, "SSE without SSE2"},
        {1u << 10, kSse2Edx, kCpuSse | kCpuSse2, "SSE2 from CPUID leaf 1"},
        {1u << 7, 0, kCpu3DNow, "3DNow"},
        {0, kSse2Edx, 0, "no SSE: never SSE2, whatever CPUID says"},
        {(1u << 5) | (1u << 6) | (1u << 7) | (1u << 10), kSse2Edx,
         kCpuMmx | kCpuPentiumPro | kCpu3DNow | kCpuSse | kCpuSse2, "everything"},
        {0xFFFFFFFFu & ~(1u << 10), 0xFFFFFFFFu, kCpuMmx | kCpuPentiumPro | kCpu3DNow, "other bits ignored"},
    };
    for (const auto& c : cases) EXPECT_EQ(FeaturesFor(c.cpuId, c.edx), c.features) << c.why;
}

TEST(CpuFeatures, ThisMachineAtLoad) {
    // x86-64 always has SSE and SSE2; the word was built before main.
    const uint32_t atLoad = CpuFeatures;
    EXPECT_TRUE(atLoad & kCpuSse);
    EXPECT_TRUE(atLoad & kCpuSse2);
    // This flag is separate from the feature bits: it is zero even though the SSE bit is set.
    EXPECT_EQ(FrameSseEnabled, 0);
}
