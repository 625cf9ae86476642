// Block colour textures byte for byte: one land type (its texture with the
// land level as alpha), two types blended by their corner weights, the
// noise in summer and winter, the water state from the colour tiles, and
// the type tables the ground layers read.
#include "landrender/terrain/BlockTextures.h"

#include "land/light/LightLevels.h"
#include "land/light/LightMap.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "render/gl/GLExtensions.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

class BlockTexels : public landtest::LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        landtest::SetFlatMap(64, 64, 20);
        // The type-code sets as a map load leaves them.
        for (int L = 0; L < 4; ++L) {
            for (int v = 0; v < 256; ++v) land.TypeRemap[L][v] = static_cast<uint8_t>(((v >> 2) & 7) == 6 ? 24 + L : v & 31);
        }
        Types([](int, int) { return 4; });
        Noise(128, 128);
        savedTemperature = MapTemperature;
        MapTemperature = 20;
    }
    void TearDown() override {
        for (TPixelBuffer& s : land.FieldSamples) s.Free();
        land.ForestNoiseMap.Free();
        land.WaterTiles.Clear();
        MapTemperature = savedTemperature;
        LandTest::TearDown();
    }
    template <class F>
    void Types(F typeOf) {
        std::vector<uint8_t> types(64 * 64);
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 64; ++c) types[r * 64 + c] = static_cast<uint8_t>(typeOf(c, r));
        }
        landtest::SetTypes(64, 64, types);
    }
    // Noise p at (x, y) and q at (y, x): p everywhere on and below the
    // diagonal, q above it, so that the two reads differ.
    void Noise(uint8_t p, uint8_t q) {
        std::vector<uint8_t> map(256 * 256);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) map[y * 256 + x] = x <= y ? p : q;
        }
        land.ForestNoiseMap.Create(256, 256);
        std::memcpy(land.ForestNoiseMap.data, map.data(), map.size());
    }
    // A 16 x 16 sample of the slot: a pattern, or one colour.
    void Sample(int slot, bool pattern, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) {
        TPixelBuffer& s = land.FieldSamples[slot];
        s.Init(16, 16, nullptr, 32);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                uint8_t* t = s.data + 4 * (y * 16 + x);
                t[0] = pattern ? static_cast<uint8_t>(x * 16) : r;
                t[1] = pattern ? static_cast<uint8_t>(y * 16) : g;
                t[2] = pattern ? static_cast<uint8_t>((x + y) * 7) : b;
                t[3] = 255;
            }
        }
    }
    const uint8_t* Texel(int tx, int ty) const { return texels.data() + 4 * (ty * 128 + tx); }

    TBlockTL block;
    std::vector<uint8_t> texels = std::vector<uint8_t>(128 * 128 * 4);
    int savedTemperature = 0;
};

TEST_F(BlockTexels, OneLandTypeIsItsTextureWithTheLandLevel) {
    Sample(4, true);
    BuildBlockColourTexels(block, 16, 16, texels.data());
    for (int ty = 0; ty < 128; ++ty) {
        for (int tx = 0; tx < 128; ++tx) {
            // The texel's map texel: 4 x (first column - 1) + tx, wrapped
            // into the 16 x 16 sample.
            const uint8_t* want = land.FieldSamples[4].AtWrapped(4 * 15 + tx, 4 * 15 + ty);
            const uint8_t* got = Texel(tx, ty);
            ASSERT_EQ(std::memcmp(got, want, 3), 0) << tx << ", " << ty;
            ASSERT_EQ(got[3], 255) << "dry land";
        }
    }
    EXPECT_EQ(block.typeMask, 1u << 4);
    EXPECT_EQ(block.waterState, 0);
    EXPECT_EQ(block.forestFlag, 0);
    EXPECT_EQ(block.pixelTypes[10][20], 4);
    const uint8_t sorted[4] = {4, 255, 255, 255};
    EXPECT_EQ(std::memcmp(block.sortedTypes[10][20], sorted, 4), 0);
}

TEST_F(BlockTexels, AnUpperTypeBlendsInByItsCornerWeights) {
    // Type 8 (priority 192) from column 30 east, over type 4 (128).
    Types([](int c, int) { return c >= 30 ? 8 : 4; });
    Sample(4, false, 200, 100, 0);
    Sample(8, false, 0, 100, 200);
    BuildBlockColourTexels(block, 16, 16, texels.data());
    // Pixel 29 (block pixel 14): own corner 4, east corner 8. Sub-column 0
    // weighs the east corners 8 of 64: amount 0.25, byte 64.
    const int tx0 = 4 * 14;
    EXPECT_EQ(Texel(tx0, 40)[0], 200 - 50);
    EXPECT_EQ(Texel(tx0, 40)[1], 100);
    EXPECT_EQ(Texel(tx0, 40)[2], 50);
    // Sub-column 3: 56 of 64, amount 1.75, byte 255: 255/256 of the way.
    EXPECT_EQ(Texel(tx0 + 3, 40)[0], 0);
    EXPECT_EQ(Texel(tx0 + 3, 40)[2], 199);
    // West of it only type 4; the first type-8 pixel only type 8.
    EXPECT_EQ(Texel(tx0 - 1, 40)[0], 200);
    EXPECT_EQ(Texel(tx0 + 4, 40)[2], 200);
    EXPECT_EQ(block.typeMask, (1u << 4) | (1u << 8));
    const uint8_t edge[4] = {4, 8, 255, 255};
    EXPECT_EQ(std::memcmp(block.sortedTypes[10][14], edge, 4), 0);
    EXPECT_EQ(block.pixelTypes[10][15], 8);
}

TEST_F(BlockTexels, NoiseTintsSummerBlueApartAndWinterEvenly) {
    Sample(4, false, 100, 100, 100);
    // p = 160 on and below the diagonal, q = 96 above: a = 136,
    // b = (136 + (96 - 128) / 2 + 128) / 2 = 124 where p and q differ.
    Noise(160, 96);
    BuildBlockColourTexels(block, 16, 16, texels.data());
    // Texel (tx, ty) reads noise at X = 60 + tx, Y = 60 + ty: below the
    // diagonal (X <= Y) p = 160, and q = noise(Y, X) = 96.
    const uint8_t* t = Texel(0, 10);
    EXPECT_EQ(t[0], 100 * 124 / 128);
    EXPECT_EQ(t[1], 100 * 124 / 128);
    EXPECT_EQ(t[2], 100 * 136 / 128);
    MapTemperature = -5;
    BuildBlockColourTexels(block, 16, 16, texels.data());
    t = Texel(0, 10);
    EXPECT_EQ(t[0], 100 * 136 / 128);
    EXPECT_EQ(t[2], 100 * 136 / 128);
}

TEST_F(BlockTexels, WaterStateFromTheColourTiles) {
    Sample(4, false, 10, 20, 30);
    // Tiles of 8 x 8 pixels: all water (0) ...
    landtest::SetTiles(8, 8, std::vector<int32_t>(64, 0));
    BuildBlockColourTexels(block, 16, 16, texels.data());
    EXPECT_EQ(block.waterState, 2);

    // ... but for one land pixel in the block's border row (row 15).
    std::vector<int32_t> ids(64, 0);
    ids[1 * 8 + 3] = 2;  // the tile of pixels 24..31 x 8..15
    landtest::SetTiles(8, 8, ids);
    land.WaterTiles.Reset(3);
    land.WaterTiles.count = 3;
    for (int k = 0; k < 3; ++k) land.WaterTiles[k] = TLandBase::TRendWater{};
    std::memset(land.WaterTiles[2].Cells8, 28, 64);
    land.WaterTiles[2].Cells8[8 * 7 + 2] = 0;  // pixel (26, 15)
    TBlockTL other;
    BuildBlockColourTexels(other, 16, 16, texels.data());
    EXPECT_EQ(other.waterState, 1);
    EXPECT_EQ(BlockWaterCodeAt(26, 15), 0);
    EXPECT_EQ(BlockWaterCodeAt(26, 14), 28);
    EXPECT_EQ(BlockWaterCodeAt(-3, -3), 28) << "clamped into the map";
}

// The light texture holds the block's 64 x 64 half-pixels from
// (2 col0 - 2, 2 row0 - 2) on, as the light-block computation gives them,
// grey: windows across the seams of its four quarters read the same light,
// and a second block keeps nothing of the first.
TEST_F(BlockTexels, TheLightTextureIsTheBlocksHalfPixelsInOnePiece) {
    const float saved[3] = {LandAmbient, LandDirect, CloudShadowDiffuseRaw};
    const Vec3f savedDirection = LandLightDir;
    LightMap.Reset();
    LandAmbient = 0.4f;
    LandDirect = 0.6f;
    LandLightDir.SetXYZ(0.3f, 0.4f, -std::sqrt(0.75f));
    CloudShadowDiffuseRaw = 0.0f;
    // Relief noise that differs from half-pixel to half-pixel.
    land.HeightNoise.Create(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            *land.HeightNoise.At(x, y) = static_cast<uint8_t>((x * 37 + y * 91 + x * y) & 255);
        }
    }
    std::vector<uint8_t> light(64 * 64 * 3);
    for (const int origin : {16, 46}) {
        SCOPED_TRACE(origin);
        const int col0 = origin, row0 = 10;
        BuildBlockLightTexels(col0, row0, light.data());
        std::vector<int> seen(256, 0);
        for (int oy : {0, 16, 32}) {
            for (int ox : {0, 16, 32}) {
                std::vector<uint8_t> want(32 * 32, 0);
                land.PreRenderCells(2 * col0 - 2 + ox, 2 * row0 - 2 + oy, want.data(), 32);
                for (int j = 0; j < 32; ++j) {
                    for (int i = 0; i < 32; ++i) {
                        const uint8_t* texel = light.data() + 3 * ((oy + j) * 64 + ox + i);
                        const uint8_t w = want[static_cast<size_t>(j) * 32 + static_cast<size_t>(i)];
                        ASSERT_EQ(texel[0], w) << "half-pixel " << ox + i << ", " << oy + j;
                        ASSERT_EQ(texel[1], w);
                        ASSERT_EQ(texel[2], w);
                        seen[w] = 1;
                    }
                }
            }
        }
        EXPECT_GT(std::count(seen.begin(), seen.end(), 1), 8) << "the light varies";
    }
    LandAmbient = saved[0];
    LandDirect = saved[1];
    CloudShadowDiffuseRaw = saved[2];
    LandLightDir = savedDirection;
    LightMap.Reset();
}

TEST_F(BlockTexels, FogDriftOfThreeStepsRecolours) {
    const int32_t savedPrograms = GLExtensions.vertexProgramARB;
    GLExtensions.vertexProgramARB = 1;
    block.centre = Vec3f{3000.0f, 6000.0f, 50.0f};
    block.rebuild = 1;
    ASSERT_EQ(SampleBlockFogTL(block), 1) << "a rebuilt block takes its samples";
    EXPECT_EQ(block.fogSamples[9], 0xFFFFFFFFu);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(block.fogSamples[k] >> 24, 255u) << "alpha forced";
    block.rebuild = 0;
    EXPECT_EQ(SampleBlockFogTL(block), 0) << "nothing drifted";
    // One channel of one sample moved by 'step' (sample -1: every channel
    // of every sample), away from the ends of the byte.
    struct Case {
        int sample, shift, step, recolour;
    };
    const Case cases[] = {{0, 0, 2, 0}, {4, 8, -2, 0}, {-1, 0, 2, 0}, {-1, 0, -2, 0}, {8, 16, 3, 1}, {3, 0, -3, 1}};
    auto moved = [](uint32_t word, int shift, int step) {
        const int channel = static_cast<int>((word >> shift) & 0xFFu);
        const int value = channel + step < 0 || channel + step > 255 ? channel - step : channel + step;
        return (word & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sample " << c.sample << " step " << c.step);
        uint32_t kept[10], drifted[10];
        std::memcpy(kept, block.fogSamples, sizeof kept);
        std::memcpy(drifted, kept, sizeof drifted);
        for (int k = 0; k < 9; ++k) {
            if (c.sample >= 0 && k != c.sample) continue;
            for (int shift = 0; shift < 24; shift += 8) {
                if (c.sample < 0 || shift == c.shift) drifted[k] = moved(drifted[k], shift, c.step);
            }
        }
        std::memcpy(block.fogSamples, drifted, sizeof drifted);
        EXPECT_EQ(SampleBlockFogTL(block), c.recolour);
        EXPECT_EQ(block.recolour, c.recolour);
        // Recoloured: the fog as it is now stored; else the old samples stay.
        EXPECT_EQ(std::memcmp(block.fogSamples, c.recolour ? kept : drifted, sizeof kept), 0);
        std::memcpy(block.fogSamples, kept, sizeof kept);
    }
    GLExtensions.vertexProgramARB = savedPrograms;
}

TEST_F(BlockTexels, ForestCornersMarkTheBlock) {
    Types([](int c, int r) { return c == 20 && r == 20 ? 25 : 4; });
    BuildBlockColourTexels(block, 16, 16, texels.data());
    EXPECT_EQ(block.forestFlag, 1);
    EXPECT_TRUE(block.typeMask & (1u << 26)) << "forest codes share slot 26";
}

}  // namespace
