// Heights of the landscape object on small maps: the cell index rule, the
// triangles of the vertex-buffer path, the classic level meshes and the
// water share of the colour tiles.
#include "land/map/Landscape.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using landtest::LandTest;

// 8 x 8 codes i + 8 j (metres, all below 64): the plane h = fx + 8 fy, with
// fx = x / 200 and fy = 7 - y / 200, so both triangles agree everywhere.
std::vector<uint8_t> RampCodes() {
    std::vector<uint8_t> codes(64);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) codes[j * 8 + i] = static_cast<uint8_t>(i + 8 * j);
    }
    return codes;
}

// 8 x 8 zeros with one raised pixel.
std::vector<uint8_t> PeakCodes(int i, int j, uint8_t code) {
    std::vector<uint8_t> codes(64, 0);
    codes[j * 8 + i] = code;
    return codes;
}

struct HeightCase {
    float x, y;
    float height;
    int inside;
    int column, row;
    const char* why;
};

TEST_F(LandTest, VertexBufferPathOnARamp) {
    LandTLMode = 1;
    landtest::SetHeightCodes(8, 8, RampCodes());
    const HeightCase cases[] = {
        {0.0f, 1400.0f, 0.0f, 1, 0, 0, "the north-west pixel's corner"},
        {300.0f, 1300.0f, 5.5f, 1, 1, 0, "1.5 + 8 x 0.5"},
        {600.0f, 800.0f, 27.0f, 1, 3, 3, "a pixel corner gives that pixel's height"},
        {1199.0f, 201.0f, 53.955f, 1, 5, 5, "last inside cell: 5.995 x 9"},
        {1400.0f, 800.0f, 0.0f, 0, 7, 3, "the eastern-most column lies outside"},
        {600.0f, 0.0f, 0.0f, 0, 3, 7, "the southern row (y = 0) lies outside"},
        {-1.0f, 800.0f, 0.0f, 0, -1, 3, "a metre west of the map"},
        {-0.01f, 800.0f, 24.0f, 1, 0, 3, "0.00005 pixel west still counts as column 0"},
        {600.0f, 1400.01f, 3.0f, 1, 3, 0, "0.00005 pixel north still counts as row 0"},
    };
    for (const HeightCase& c : cases) {
        EXPECT_NEAR(land.HeightAt(c.x, c.y), c.height, 1e-3f) << c.why;
        EXPECT_EQ(land.QueryInside, c.inside) << c.why;
        EXPECT_EQ(land.QueryCellX, c.column) << c.why;
        EXPECT_EQ(land.QueryCellY, c.row) << c.why;
    }
}

TEST_F(LandTest, TrianglesOfARaisedCorner) {
    LandTLMode = 1;
    // Pixel (2, 2) at code 128 = 256 m: the south-east corner of cell (1, 1)
    // and the north-west corner of cell (2, 2). World x = 200 (c + u),
    // y = 200 (6 - r + v).
    landtest::SetHeightCodes(8, 8, PeakCodes(2, 2, 128));
    const HeightCase cases[] = {
        {350.0f, 1050.0f, 128.0f, 1, 1, 1, "cell (1,1), u 0.75, v 0.25: south-east half 256 (u - v)"},
        {250.0f, 1150.0f, 0.0f, 1, 1, 1, "cell (1,1), u 0.25, v 0.75: the north-west half is flat"},
        {300.0f, 1100.0f, 0.0f, 1, 1, 1, "on the diagonal both halves give 0"},
        {400.0f, 1000.0f, 256.0f, 1, 2, 2, "the raised pixel itself"},
        {450.0f, 950.0f, 128.0f, 1, 2, 2, "cell (2,2), u 0.25, v 0.75: north-west half 256 (v - u)"},
        {420.0f, 980.0f, 204.8f, 1, 2, 2, "cell (2,2), u 0.1, v 0.9"},
    };
    for (const HeightCase& c : cases) {
        EXPECT_NEAR(land.HeightAt(c.x, c.y), c.height, 1e-3f) << c.why;
        EXPECT_EQ(land.QueryCellX, c.column) << c.why;
        EXPECT_EQ(land.QueryCellY, c.row) << c.why;
    }
}

TEST_F(LandTest, LevelMeshesSkipPixelsBetweenTheirVertices) {
    landtest::SetHeightCodes(8, 8, PeakCodes(3, 3, 128));
    // The raised pixel (3, 3) at x = 600, y = 800.
    EXPECT_EQ(land.HeightAtLevel(600.0f, 800.0f, 0), 256.0f);
    EXPECT_EQ(land.HeightAtLevel(600.0f, 800.0f, 1), 0.0f) << "level 1 has vertices at even pixels only";
    EXPECT_EQ(land.QueryCellX, 3) << "the full-resolution index is stored";
    EXPECT_EQ(land.QueryInside, 1);

    landtest::SetHeightCodes(8, 8, RampCodes());
    EXPECT_NEAR(land.HeightAtLevel(500.0f, 900.0f, 1), 2.5f + 8 * 2.5f, 1e-4f) << "a plane is a plane at any level";
    // Level 1 cells from pixel 6 reach pixel 8, past the map: outside.
    EXPECT_EQ(land.HeightAtLevel(1300.0f, 900.0f, 1), 0.0f);
    EXPECT_EQ(land.QueryInside, 0);
    EXPECT_EQ(land.HeightAtLevel(500.0f, 900.0f, 3), 0.0f) << "one level-3 cell spans 8 pixels";
    EXPECT_EQ(land.HeightAtLevel(-300.0f, 900.0f, 2), 0.0f);
}

// Classic path: level grids of 36 x 36 points centred on the camera at
// pixel (128, 128) of a flat 256 x 256 map at 50 m. Level L answers out to
// about 16 x 2^L pixels from the camera.
class ClassicHeights : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        LandTLMode = 0;
        landtest::SetFlatMap(256, 256, 50);
        for (int L = 0; L < 4; ++L) {
            const float span = 18.0f * static_cast<float>(1 << L) * 200.0f;
            land.LevelVerts[L][0].SetXYZ(kCameraX - span, kCameraY + span, 0.0f);
        }
        land.FirstDrawnLevel = 0;
    }
    float EastOfCamera(float pixels) { return land.HeightAt(kCameraX + pixels * 200.0f, kCameraY); }

    static constexpr float kCameraX = 128 * 200.0f;
    static constexpr float kCameraY = (255 - 128) * 200.0f;
};

TEST_F(ClassicHeights, EachLevelAnswersWithItsOffset) {
    struct Case {
        float pixels;
        float height;
        int level;
        const char* why;
    } cases[] = {
        {0.5f, 50.0f, 0, "near the camera: level 0, no offset"},
        {12.0f, 50.0f, 0, "still on level 0's grid"},
        {17.0f, 60.0f, 1, "beyond level 0: level 1 + 10 m"},
        {40.0f, 70.0f, 2, "level 2 + 20 m"},
        {80.0f, 90.0f, 3, "level 3 + 40 m"},
        {127.5f, 40.0f, 3, "a level-3 cell reaching past the map: 0 + 40 m"},
        {500.0f, 40.0f, 3, "far outside every grid: level 3's 0 + 40 m"},
        {-0.5f, 50.0f, 0, "back near the camera: the finer level covers it"},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(EastOfCamera(c.pixels), c.height) << c.why;
        EXPECT_EQ(LastHeightLevel, c.level) << c.why;
    }
}

TEST_F(ClassicHeights, TheLevelThatAnsweredLastIsTriedFirst) {
    EXPECT_FLOAT_EQ(EastOfCamera(17.0f), 60.0f);
    ASSERT_EQ(LastHeightLevel, 1);
    // Level 1 is tried first again but the finer level covers the point.
    EXPECT_FLOAT_EQ(EastOfCamera(1.0f), 50.0f);
    EXPECT_EQ(LastHeightLevel, 0);
    // A coarser first drawn level: levels 0 and 1 are not drawn.
    land.FirstDrawnLevel = 2;
    EXPECT_FLOAT_EQ(EastOfCamera(1.0f), 70.0f);
    EXPECT_EQ(LastHeightLevel, 2);
}

// 16 x 16 map: 2 x 2 colour tiles (ids 0 water, 1 land, 2 and 3 mixed), an
// atlas of 2 x 2 tiles of 32 x 32 mask texels: tile 2 all 200, tile 3 a
// ramp of 8 per texel from west to east.
class WaterTiles : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        landtest::SetFlatMap(16, 16, 0);
        landtest::SetTiles(2, 2, {0, 1, 2, 3});
        std::vector<uint8_t> mask(64 * 64, 0);
        for (int y = 32; y < 64; ++y) {
            for (int x = 0; x < 32; ++x) mask[y * 64 + x] = 200;
            for (int x = 32; x < 64; ++x) mask[y * 64 + x] = static_cast<uint8_t>(8 * (x - 32));
        }
        landtest::SetWaterMask(64, 64, mask);
    }
    // World position of map pixel (i, j)'s corner plus a fraction.
    static float X(float i) { return i * 200.0f; }
    static float Y(float j) { return (15.0f - j) * 200.0f; }
};

TEST_F(WaterTiles, NoWaterAtTheTilesAndInsideTheMask) {
    struct Case {
        float x, y;
        int value;
        const char* why;
    } cases[] = {
        {X(2), Y(2), 0, "tile id 0: open water"},
        {X(10), Y(2), 255, "tile id 1: dry land"},
        {X(3), Y(12), 200, "tile 2: four equal texels give the texel"},
        // Texel 48 in tile 3: position 16 -> (16 x 30/31 + 32) x 256 = 12155:
        // x0 47 (ramp 120), fraction 123; 255 x 120 + 8 x 123 = 31584 on both
        // rows; 255 x 31584 >> 16 = 122.
        {X(12), Y(12), 122, "tile 3 between texels"},
        {X(-500), Y(12), 200, "west of the map: clamped into tile 2"},
        {X(12), Y(500), 122, "far south: clamped into tile 3, the positions taken modulo 32"},
    };
    for (const Case& c : cases) EXPECT_EQ(land.NoWaterAt(c.x, c.y), c.value) << c.why;
}

TEST_F(WaterTiles, LayersThatDoNotCoverTheMapAnswerLand) {
    landtest::SetTiles(1, 1, {3});  // covers only the first 8 x 8 pixels
    EXPECT_EQ(land.NoWaterAt(X(12), Y(12)), 255);
    landtest::SetTiles(2, 2, {0, 1, 2, 9});  // id 9 has no tile in the 2 x 2 atlas
    EXPECT_EQ(land.NoWaterAt(X(12), Y(12)), 255);
    land.TileId.Free();
    EXPECT_EQ(land.NoWaterAt(X(2), Y(2)), 255) << "before any load";
}

}  // namespace
