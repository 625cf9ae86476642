// The light map: the light bytes of a block (slope, cloud shadow, never 0,
// the gradient cache), the step that follows the eye (scroll by blocks,
// the 300 s refresh on the game clock, the upload) and the relighting of the
// textures shaded from height maps when the sun moves.
#include "land/light/LightMap.h"

#include "land/LandState.h"
#include "land/light/LandClouds.h"
#include "land/light/LightLevels.h"
#include "land/map/LandTexMan.h"
#include "land/map/MapFileNames.h"
#include "landrender/terrain/BlockRing.h"
#include "platform/Qmx.h"
#include "render/lighting/Sun.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TextureLoaders.h"

#include "GLRecorder.h"
#include "Raised.h"
#include "LandLayers.h"
#include "TextureFixtures.h"
#include "map/MapTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using landtest::LandTest;

// The light of a slope as the light map defines it, exactly.
int SlopeByte(float ge, float gn, float ambient, float direct, const Vec3f& L) {
    const float s = (ge * L.x + gn * L.y - 200.0f * L.z) / std::sqrt(ge * ge + gn * gn + 40000.0f);
    const float value = s > 0.0f ? ambient + s * direct : ambient;
    const int d = ColorToByte(0.5f * value);
    return d > 0 ? d : 1;
}

class Cells : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        LightMap.Reset();
        MapTemperature = 15;
        LandAmbient = 0.4f;
        LandDirect = 0.6f;
        LandLightDir.SetXYZ(0.3f, 0.4f, -std::sqrt(0.75f));
        CloudShadowDiffuseRaw = 0.0f;
    }
    void TearDown() override {
        LandClouds = CloudLayerServices;
        CloudShadowDiffuseRaw = 0.0f;
        LandTest::TearDown();
    }
    // A 64 x 64 map whose heights step by 'step' codes per column from
    // 'base' at column 16 to 47 (the block's window, pixels 18..38, stays
    // within one segment of the height-code table).
    static void Ramp(int base, int step) {
        std::vector<uint8_t> codes(64 * 64);
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 64; ++c) {
                codes[r * 64 + c] = static_cast<uint8_t>(base + step * std::clamp(c - 16, 0, 31));
            }
        }
        landtest::SetHeightCodes(64, 64, codes);
    }
    // One block at half-pixel (40, 40): the map's pixels 20..35.
    std::vector<uint8_t> Block() {
        std::vector<uint8_t> out(32 * 32, 0);
        land.PreRenderCells(40, 40, out.data(), 32);
        return out;
    }
};

TEST_F(Cells, FlatGroundTakesTheSunFromAbove) {
    struct Case {
        float ambient, direct;
        Vec3f L;
        int expected;
        const char* why;
    } cases[] = {
        {0.4f, 0.6f, {0.3f, 0.4f, -std::sqrt(0.75f)}, ColorToByte(0.5f * (0.4f + std::sqrt(0.75f) * 0.6f)),
         "ambient + (-Lz) x direct, halved"},
        {0.4f, 0.6f, {0.0f, 0.6f, 0.8f}, ColorToByte(0.2f), "the sun below: ambient alone"},
        {0.0f, 0.0f, {0.0f, 0.0f, -1.0f}, 1, "no light stores 1, never 0"},
        {2.0f, 1.0f, {0.0f, 0.0f, -1.0f}, 255, "bright light saturates"},
    };
    landtest::SetFlatMap(64, 64, 50);
    for (const Case& c : cases) {
        LightMap.Reset();
        LandAmbient = c.ambient;
        LandDirect = c.direct;
        LandLightDir = c.L;
        const std::vector<uint8_t> out = Block();
        for (uint8_t texel : out) ASSERT_EQ(texel, c.expected) << c.why;
    }
}

TEST_F(Cells, SlopesThroughTheGradientCacheAndBeyondIt) {
    // Codes 96.. climb 4 m a code, 160.. 16 m, 224.. 64 m: a half-pixel's
    // east and west neighbours differ by one code step.
    struct Case {
        int base, step;
        float ge;
    } cases[] = {{96, 1, 4.0f}, {160, 1, 16.0f}, {224, 1, 64.0f}};
    for (const Case& c : cases) {
        LightMap.Reset();
        Ramp(c.base, c.step);
        const std::vector<uint8_t> out = Block();
        const int expected = SlopeByte(c.ge, 0.0f, LandAmbient, LandDirect, LandLightDir);
        for (uint8_t texel : out) ASSERT_EQ(texel, expected) << "a slope of " << c.ge << " m per pixel";
        EXPECT_EQ(LightMap.gradient[0][static_cast<int>(c.ge) / 4][0], expected) << "kept in the cache";
    }

    // Columns alternating between 0 and 4032 m: the odd half-pixels see a
    // drop of 4032 m, past the cache; the even ones lie between equal means.
    LightMap.Reset();
    std::vector<uint8_t> codes(64 * 64);
    for (int i = 0; i < 64 * 64; ++i) codes[i] = (i % 64) % 2 ? 255 : 0;
    landtest::SetHeightCodes(64, 64, codes);
    const std::vector<uint8_t> out = Block();
    EXPECT_EQ(out[0], SlopeByte(0.0f, 0.0f, LandAmbient, LandDirect, LandLightDir));
    // Half-pixel 41 lies between pixels 20 (0 m) and 21 (4032 m).
    EXPECT_EQ(out[1], SlopeByte(4032.0f, 0.0f, LandAmbient, LandDirect, LandLightDir));
    // Half-pixel 43 between pixels 21 and 22.
    EXPECT_EQ(out[3], SlopeByte(-4032.0f, 0.0f, LandAmbient, LandDirect, LandLightDir));
}

TEST_F(Cells, ACachedBucketAnswersForItsNeighbours) {
    // A slope of 5 m falls into bucket 1 with 4 m: the byte of the first
    // slope seen there (with the bucket's inverse length) stands for both.
    Ramp(96, 1);
    Block();
    const uint8_t cached = LightMap.gradient[0][1][0];
    ASSERT_NE(cached, 0);
    LightMap.gradient[0][1][0] = 77;
    const std::vector<uint8_t> out = Block();
    for (uint8_t texel : out) ASSERT_EQ(texel, 77);
    EXPECT_NEAR(GradientInverseLength(1, 0), 1.0f / std::sqrt(16.0f + 40000.0f), 1e-9f);
    EXPECT_NEAR(GradientInverseLength(10, 20), 1.0f / std::sqrt(1600.0f + 6400.0f + 40000.0f), 1e-9f);
}

TEST_F(Cells, ComputedTexelsStay) {
    landtest::SetFlatMap(64, 64, 50);
    std::vector<uint8_t> out(32 * 32, 0);
    out[5] = 9;
    land.PreRenderCells(40, 40, out.data(), 32);
    EXPECT_EQ(out[5], 9);
    EXPECT_NE(out[6], 0);
}

int shadowCalls = 0;
int HalfShadow(const Vec3f&) {
    ++shadowCalls;
    return 200;
}

TEST_F(Cells, CloudShadowDarkensByTheShadowMaterial) {
    landtest::SetFlatMap(64, 64, 50);
    LandClouds.cloudShadowAt = HalfShadow;
    CloudShadowDiffuseRaw = 1.0f;
    shadowCalls = 0;
    const std::vector<uint8_t> out = Block();
    EXPECT_EQ(shadowCalls, 32 * 32);
    const int d = SlopeByte(0.0f, 0.0f, LandAmbient, LandDirect, LandLightDir);
    const int c = ColorToByte(0.5f);  // 0.5 of the diffuse on the classic path
    EXPECT_EQ(out[0], d - ((200 * d * c) >> 16));

    LightMap.Reset();
    LandTLMode = 1;
    const std::vector<uint8_t> tl = Block();
    EXPECT_EQ(tl[0], d - ((200 * d * ColorToByte(0.75f)) >> 16)) << "0.75 on the vertex-buffer path";
}

TEST_F(Cells, CanopyTable) {
    struct Case {
        int pattern, rowOdd, columnOdd, byte;
    } cases[] = {
        {0, 0, 0, 0},     {1, 1, 1, 0},     {5, 0, 1, 0},     {10, 1, 0, 0},    {3, 0, 0, 21},
        {3, 1, 1, 205},   {6, 0, 1, 205},   {7, 1, 0, 146},   {9, 0, 0, 196},   {11, 1, 1, 199},
        {12, 0, 1, 196},  {13, 1, 0, 199},  {14, 0, 0, 199},  {15, 1, 1, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanopyByte(c.pattern, c.rowOdd, c.columnOdd), c.byte) << c.pattern;
    }
}

TEST_F(Cells, ForestEdgeRisesToTheCanopy) {
    landtest::SetFlatMap(64, 64, 50);
    // Wood from column 30 on: the half-pixels around the edge see the canopy
    // (255 x 32 / 256 = 31 m inside) rise to the east.
    std::vector<uint8_t> types(64 * 64, 0);
    for (int r = 0; r < 64; ++r) {
        for (int c = 30; c < 64; ++c) types[r * 64 + c] = 24;
    }
    landtest::SetTypes(64, 64, types);
    const std::vector<uint8_t> out = Block();
    const int flat = SlopeByte(0.0f, 0.0f, LandAmbient, LandDirect, LandLightDir);
    EXPECT_EQ(out[0], flat) << "half-pixel 40 (pixel 20) far from the wood";
    // Half-pixel 59 (pixel 29, odd, its east neighbours wooded) climbs from
    // 4 m of canopy at 58 to 31 m at 60: a slope facing the sun, which lies
    // west (the light travels east).
    EXPECT_GT(out[19], flat);
    EXPECT_EQ(out[31], flat) << "inside the wood the canopy is level";
}

// The step, on the host's context: the texture, the placement and the
// scrolling, and the refresh on the game clock.
class Step : public fixtures::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        landtest::ResetLandscape();
        LightMap.Reset();
        MapTemperature = 15;
        LandAmbient = 0.4f;
        LandDirect = 0.6f;
        SetSun(0.3f, 0.4f, std::sqrt(0.75f), 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
        // Heights that vary everywhere, so that every block has its own bytes.
        std::vector<uint8_t> codes(256 * 256);
        for (int r = 0; r < 256; ++r) {
            for (int c = 0; c < 256; ++c) codes[r * 256 + c] = static_cast<uint8_t>((c * 7 + r * 13) % 64);
        }
        landtest::SetHeightCodes(256, 256, codes);
        land.PerPixelShading = 1;
        LightMapForce = 0;
        QMX_SetGameTime(1000000);
        EyeAt(100, 100);
    }
    void TearDown() override {
        LandTexMan.Release();
        land.TexLightMap = 0;
        LightMapForce = 0;
        LightMap.Reset();
        landtest::ResetLandscape();
        TextureTest::TearDown();
    }
    void EyeAt(float column, float row) {
        land.LandEyePos.SetXYZ(column * 200.0f + 50.0f, (255.0f - row) * 200.0f - 50.0f, 500.0f);
    }
    TLandscape& land = Landscape;
};

TEST_F(Step, FirstStepComputesAllAndUploads) {
    ASSERT_EQ(land.LightMapStep(), 1);
    EXPECT_EQ(LightMap.BlocksComputed, 256);
    EXPECT_EQ(LightMap.LightMapX, 96);
    EXPECT_EQ(LightMap.LightMapY, 96);
    EXPECT_EQ(LightMapForce, 0);
    EXPECT_EQ(LandLightDir.z, -std::sqrt(0.75f)) << "the light travels down";
    for (int k = 0; k < 512 * 512; ++k) ASSERT_NE(LightMap.map[k], 0) << k;
    ASSERT_TRUE(landtest::IsTexture(land.TexLightMap));
    bool owned = false;
    for (int k = 0; k < LandTexMan.count; ++k) owned = owned || LandTexMan[k] == land.TexLightMap;
    EXPECT_TRUE(owned) << "the next map load releases it";
    const fixtures::Bytes texels = fixtures::ReadLevel(static_cast<GLuint>(land.TexLightMap), 0, GL_RGB);
    ASSERT_EQ(texels.size(), 512u * 512 * 3);
    for (int k = 0; k < 512 * 512; k += 997) {
        ASSERT_EQ(texels[3 * k], LightMap.map[k]);
        ASSERT_EQ(texels[3 * k + 2], LightMap.map[k]);
    }
    // Texel (256, 256) is half-pixel (2 x 96, 2 x 96), pixel (96, 96).
    std::vector<uint8_t> block(32 * 32, 0);
    land.PreRenderCells(192, 192, block.data(), 32);
    EXPECT_EQ(LightMap.map[256 * 512 + 256], block[0]);
}

TEST_F(Step, SmallMovesKeepTheMapAndSixteenPixelsScrollIt) {
    ASSERT_EQ(land.LightMapStep(), 1);
    std::vector<uint8_t> before(LightMap.map, LightMap.map + 512 * 512);

    EyeAt(111, 96);
    EXPECT_EQ(land.LightMapStep(), 0) << "within the same 16 pixels";
    EXPECT_EQ(LightMap.BlocksComputed, 0);

    GLRecorder recorder;
    EyeAt(112, 100);
    ASSERT_EQ(land.LightMapStep(), 1);
    EXPECT_EQ(LightMap.LightMapX, 112);
    EXPECT_EQ(LightMap.BlocksComputed, 16) << "16 pixels are 32 texels: one block column uncovered";
    for (int r = 0; r < 512; r += 7) {
        for (int c = 0; c < 480; c += 3) {
            ASSERT_EQ(LightMap.map[r * 512 + c], before[r * 512 + c + 32]) << r << " " << c;
        }
    }
    // The new column holds what the place computes.
    std::vector<uint8_t> block(32 * 32, 0);
    land.PreRenderCells(32 * 15 + 2 * 112 - 256, 2 * 96 - 256, block.data(), 32);
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 32; ++c) ASSERT_EQ(LightMap.map[r * 512 + 480 + c], block[r * 32 + c]);
    }
    EXPECT_GE(recorder.Named("TexImage2D").size(), 1u) << "uploaded again";

    EyeAt(112, 131);
    ASSERT_EQ(land.LightMapStep(), 1);
    EXPECT_EQ(LightMap.BlocksComputed, 32) << "32 pixels south: two block rows";
}

TEST_F(Step, RefreshAfterThreeHundredSecondsOfGameTime) {
    ASSERT_EQ(land.LightMapStep(), 1);
    QMX_SetGameTime(1000000 + 300000);
    EXPECT_EQ(land.LightMapStep(), 0) << "300 s exactly is not yet";
    QMX_SetGameTime(1000000 + 300001);
    ASSERT_EQ(land.LightMapStep(), 1);
    EXPECT_EQ(LightMap.BlocksComputed, 256);
    EXPECT_EQ(LightMap.LastRefresh, 1000000 + 300001);
    QMX_SetGameTime(1000000 + 300002);
    EXPECT_EQ(land.LightMapStep(), 0);

    LightMapForce = 1;
    ASSERT_EQ(land.LightMapStep(), 1);
    EXPECT_EQ(LightMap.BlocksComputed, 256) << "forced";
    EXPECT_EQ(LightMap.LastRefresh, 1000000 + 300002);
}

TEST_F(Step, OnlyWithPerPixelShadingOnTheClassicPath) {
    land.PerPixelShading = 0;
    EXPECT_EQ(land.LightMapStep(), 0);
    EXPECT_EQ(land.TexLightMap, 0);
}

TEST_F(Step, VertexBufferPathMarksTheBlocksStale) {
    LandTLMode = 1;
    for (TBlockTL& block : BlockRingTL) block.radius = 5.0f;
    ASSERT_EQ(land.LightMapStep(), 1);
    for (const TBlockTL& block : BlockRingTL) ASSERT_EQ(block.radius, -1.0f);
    EXPECT_EQ(land.TexLightMap, 0) << "no light map of its own";
    for (TBlockTL& block : BlockRingTL) block.radius = 5.0f;
    QMX_SetGameTime(1000000 + 200000);
    EXPECT_EQ(land.LightMapStep(), 0);
    EXPECT_EQ(BlockRingTL[0].radius, 5.0f);
    LightMapForce = 1;
    EXPECT_EQ(land.LightMapStep(), 1);
    EXPECT_EQ(BlockRingTL[143].radius, -1.0f);
    EXPECT_EQ(LightMapForce, 0);
    for (TBlockTL& block : BlockRingTL) block.radius = -1.0f;
}

// Relighting on the sample map, whose "terrain/low0.tga" and animated water
// frame 0 are shaded from their height maps.
class Relight : public landtest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        SetSun(0.0f, 0.6f, 0.8f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
        ASSERT_EQ(Load(), 1) << printed;
        ASSERT_GE(LandTexMan.records.count, 1);
    }
    // How many textures were filled again.
    static int Uploads(const GLRecorder& recorder) { return static_cast<int>(recorder.Named("TexImage2D").size()); }
};

TEST_F(Relight, ShadesAgainWhenTheSunMovesByMoreThanATenth) {
    GLRecorder recorder;
    land.RelightBumpTextures();
    EXPECT_GT(Uploads(recorder), 0) << "the load shaded toward the sun; the relighting with the light";
    EXPECT_FLOAT_EQ(LastBumpLightDir[2], -0.8f);
    EXPECT_EQ(BumpLight.enabled, 0);
    EXPECT_EQ(BumpLight.averageMode, 0);
    EXPECT_EQ(ReuseTextureName, 0);
    for (int k = 0; k < LandTexMan.records.count; ++k) {
        EXPECT_TRUE(landtest::IsTexture(LandTexMan.records[k].texture)) << "filled into its own name";
    }

    recorder.Clear();
    SetSun(0.0f, 0.66f, 0.75f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
    land.RelightBumpTextures();
    EXPECT_EQ(Uploads(recorder), 0) << "moved by less than 0.1";

    SetSun(0.0f, 0.8f, 0.6f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
    land.RelightBumpTextures();
    EXPECT_GT(Uploads(recorder), 0);
    EXPECT_FLOAT_EQ(LastBumpLightDir[1], -0.8f);
}

TEST_F(Relight, AFailedReloadRaisesAndSwitchesTheBumpLightOff) {
    TBumpListItem* item = LandTexMan.records.AddOne();
    std::memset(item->name, 0, sizeof item->name);
    std::strcpy(item->name, "MAPS/_Tex/terrain/missing.tga");
    item->texture = LandTexMan.records[0].texture;
    item->group = 0;
    item->flags = 0x1F;
    const RaisedOutcome outcome = CaptureRaised([&] { land.RelightBumpTextures(); });
    const std::string& text = outcome.thrown;
    EXPECT_NE(text.find("LoadTextureFromTga('MAPS/_Tex/terrain/missing.tga')"), std::string::npos) << text;
    EXPECT_EQ(BumpLight.enabled, 0);
    EXPECT_EQ(ReuseTextureName, 0);
}

}  // namespace
