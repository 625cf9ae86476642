// The open sea: its ring mesh, the band radii, the index ranges a band draws
// by the sectors in view, and whole frames at the highest water quality.
#include "landrender/terrain/OpenSeaTL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(OpenSeaMesh, RingsColumnsAndBothParts) {
    std::vector<float> positions(3 * kSeaSteps * kSeaRings);
    std::vector<uint16_t> indices(kSeaFullIndices + kSeaHalfIndices);
    BuildOpenSeaMesh(positions.data(), indices.data());
    // Vertex a + 384 r at (cos, sin, r).
    const int v = 96 + 384 * 7;
    EXPECT_NEAR(positions[3 * v], 0.0f, 1e-6f);
    EXPECT_NEAR(positions[3 * v + 1], 1.0f, 1e-6f);
    EXPECT_EQ(positions[3 * v + 2], 7.0f);
    // The first quad: (0,0), (0,1), (1,1) and (0,0), (1,1), (1,0).
    const uint16_t first[6] = {0, 384, 385, 0, 385, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(indices[i], first[i]) << i;
    // The last full column (a = 384) repeats the first.
    const int last = (384 * 31) * 6;
    EXPECT_EQ(indices[last], 0);
    EXPECT_EQ(indices[last + 2], 385);
    EXPECT_EQ(indices[kSeaFullIndices - 1], 1 + 384 * 30);
    // Half part: steps of two, the outer ring closed at 31.
    EXPECT_EQ(indices[kSeaFullIndices + 1], 384 * 2);
    const int outer = kSeaFullIndices + 15 * 6;  // a = 0, r = 30
    EXPECT_EQ(indices[outer + 1], 384 * 31);
    for (uint16_t i : indices) ASSERT_LT(i, kSeaSteps * kSeaRings);
}

TEST(OpenSeaMesh, BandRadii) {
    EXPECT_NEAR(OpenSeaRadius(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(OpenSeaRadius(32.0f), 6.548362e-8f * std::pow(32.0f, 4.0f) + 2.24f, 1e-4f);
    EXPECT_NEAR(OpenSeaRadius(442.0f), 16.0f + 6.548362e-8f * std::pow(442.0f, 4.0f) + 30.94f, 0.05f);
}

TEST(OpenSeaRanges, BySectorsAndQuarters) {
    int quarters[16][4] = {};
    struct Case {
        const char* what;
        std::vector<int> seen;  // sectors with score 16
        bool half;
        std::vector<SeaRange> ranges;
    } cases[] = {
        {"none", {}, false, {}},
        {"14 seen: whole part", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, false, {{0, kSeaFullIndices}}},
        {"14 seen, half part", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15}, true,
         {{kSeaFullIndices, kSeaHalfIndices}}},
        {"13 seen: by sectors", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false, {{0, 13 * kSeaFullSixteenth}}},
        {"two adjacent", {4, 5}, false, {{4 * kSeaFullSixteenth, 2 * kSeaFullSixteenth}}},
        {"a gap between", {4, 6}, true,
         {{kSeaFullIndices + 4 * kSeaHalfSixteenth, kSeaHalfSixteenth},
          {kSeaFullIndices + 6 * kSeaHalfSixteenth, kSeaHalfSixteenth}}},
    };
    for (const Case& c : cases) {
        int scores[16] = {};
        for (int s : c.seen) scores[s] = 16;
        SeaRange out[64];
        const int n = CollectOpenSeaRanges(scores, quarters, c.half, out);
        ASSERT_EQ(n, static_cast<int>(c.ranges.size())) << c.what;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(out[i].first, c.ranges[i].first) << c.what;
            EXPECT_EQ(out[i].count, c.ranges[i].count) << c.what;
        }
    }
    // A partly seen sector gives its seen quarters, joined to the sector
    // before when they touch it.
    int scores[16] = {};
    scores[2] = 16;
    scores[3] = 5;
    quarters[3][0] = 2;
    quarters[3][2] = 1;
    SeaRange out[64];
    ASSERT_EQ(CollectOpenSeaRanges(scores, quarters, false, out), 2);
    EXPECT_EQ(out[0].first, 2 * kSeaFullSixteenth);
    EXPECT_EQ(out[0].count, kSeaFullSixteenth + kSeaFullSixteenth / 4);
    EXPECT_EQ(out[1].first, 3 * kSeaFullSixteenth + 2 * (kSeaFullSixteenth / 4));
    EXPECT_EQ(out[1].count, kSeaFullSixteenth / 4);
}

}  // namespace
