// The classic level grids: when last frame's grids are kept, the fog reuse
// and the frame parity, the corner fades of the ring, and what each level
// holds (positions and heights at the map's edge, tiles, smoothed types,
// texture coordinates).
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "texture/pixels/PixelOps.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs BuildLevelGrids on a 64 x 64 map whose layers can be worked out by hand. The state it
// depends on is global, so each case starts from the values SetUp puts there.
class Grids : public landtest::LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        std::vector<uint8_t> codes(64 * 64);
        // Codes run from 1 to 70 (column 63, row 6), and neighbouring pixels carry different
        // codes.
        for (int i = 0; i < 64 * 64; ++i) codes[i] = static_cast<uint8_t>(1 + (i % 64) + (i / 64) % 7);
        landtest::SetHeightCodes(64, 64, codes);
        landtest::SetTypes(64, 64, std::vector<uint8_t>(64 * 64, 4));
        for (int L = 0; L < 4; ++L) {
            // Types below 32 map to themselves on each level, so the tests can expect the numbers
            // they put into the map.
            for (int v = 0; v < 256; ++v) land.TypeRemap[L][v] = static_cast<uint8_t>(v & 31);
        }
        // The force makes the first call of a case build, wherever the eye is.
        LandGridForce = 1;
        land.GridFirstLevel = -1;
        land.FrameParity = 0;
    }
    // The eye over the middle of pixel (column, row) at height z.
    void Eye(float column, float row, float z = 300.0f) {
        // Rows count from the north while y grows northward: row 63 lies at y = 0, row 30.5 at (63
        // - 30.5) x 200 = 6500.
        land.LandEyePos.SetXYZ(column * 200.0f, (63.0f - row) * 200.0f, z);
    }
};

TEST_F(Grids, KeptWhileTheCameraStaysInItsFourPixelSquare) {
    Eye(21.5f, 30.5f);
    EXPECT_EQ(land.BuildLevelGrids(), 1);
    // The build uses the force up. Left set, it would make the next call rebuild whatever the eye
    // did.
    EXPECT_EQ(LandGridForce, 0);
    struct Case {
        float column, row;
        int firstLevel;
        int rebuilt;
        const char* why;
    } cases[] = {
        {23.9f, 31.9f, 0, 0, "same square (20..23, 28..31)"},
        {24.0f, 31.0f, 0, 1, "crossed into column 24"},
        {25.0f, 30.0f, 0, 0, "back in a kept square"},
        {25.0f, 30.0f, 1, 1, "the first drawn level changed"},
        {25.0f, 30.0f, 1, 0, "and is remembered"},
    };
    // The rows depend on their order, as each is compared with the square and first level left by
    // the one before. The third is kept only because the second built the grids for columns
    // 24..27.
    for (const Case& c : cases) {
        Eye(c.column, c.row);
        land.FirstDrawnLevel = c.firstLevel;
        EXPECT_EQ(land.BuildLevelGrids(), c.rebuilt) << c.why;
        EXPECT_EQ(land.GridReuse, 1 - c.rebuilt) << c.why;
    }
    LandGridForce = 1;
    EXPECT_EQ(land.BuildLevelGrids(), 1) << "forced";
}

TEST_F(Grids, DivisionTowardZeroAcrossTheMapsWesternEdge) {
    Eye(3.5f, 30.0f);
    land.BuildLevelGrids();
    EXPECT_EQ(land.GridCellX, 3);
    // The cell is rounded down to -3, but the square's division drops the fraction, so cells -3 to
    // 3 share square 0, seven cells wide instead of four. Rounding down there too would give -1
    // and a rebuild.
    Eye(-2.5f, 30.0f);
    EXPECT_EQ(land.BuildLevelGrids(), 0) << "cell -3: -3 / 4 = 0, like 3 / 4";
    // The eye's cell is stored even when the grids are kept.
    EXPECT_EQ(land.GridCellX, -3);
}

TEST_F(Grids, ARebuildRequestRebuildsAndForcesTheLightMap) {
    Eye(20.0f, 20.0f);
    land.BuildLevelGrids();
    // The eye stays put and the first build has used up the force, so only this request can cause
    // the rebuild.
    LandRebuildPending = 1;
    LightMapForce = 0;
    EXPECT_EQ(land.BuildLevelGrids(), 1);
    EXPECT_EQ(LandRebuildPending, 0);
    EXPECT_EQ(LightMapForce, 1);
    LightMapForce = 0;
}

TEST_F(Grids, FogReuseFollowsSmallEyeMovesAndAdvancesTheParity) {
    Eye(20.5f, 20.5f);
    land.BuildLevelGrids();
    EXPECT_EQ(land.FogReuseFar, 0);
    EXPECT_EQ(land.FrameParity, 0u);
    const Vec3f start = land.LandEyePos;
    struct Case {
        float dx;
        int nearReuse, farReuse;
        uint32_t parity;
    } cases[] = {
        {5.0f, 1, 1, 1},    // 5 m from both remembered positions
        {8.0f, 1, 1, 2},    // 8 m: still within 8.75 of the near position
        {9.0f, 0, 1, 3},    // 9 m: the near position moves here
        {30.0f, 0, 1, 4},   // 21 m from the near one (now at +9), 30 m from the far one
        {36.0f, 1, 0, 5},   // 6 m from the near one (+30), 36 m from the far one
        {36.0f, 1, 1, 6},   // both at hand again
    };
    // Each dx counts from the start, not from the previous row. Even 36 m only moves the eye from
    // column 20.5 to 20.68, so the grids are kept and the fog decisions are seen alone.
    for (const Case& c : cases) {
        land.LandEyePos = start;
        land.LandEyePos.x += c.dx;
        EXPECT_EQ(land.BuildLevelGrids(), 0);
        EXPECT_EQ(land.FogReuseNear, c.nearReuse) << c.dx;
        EXPECT_EQ(land.FogReuseFar, c.farReuse) << c.dx;
        EXPECT_EQ(land.FrameParity, c.parity) << c.dx;
    }
    LandGridForce = 1;
    land.BuildLevelGrids();
    EXPECT_EQ(land.FogReuseNear + land.FogReuseFar, 0) << "a rebuild remembers the eye again";
    // Only kept frames advance the parity; the forced rebuild leaves it at 6.
    EXPECT_EQ(land.FrameParity, 6u);
}

TEST_F(Grids, RingFadeBytes) {
    Eye(20.0f, 20.0f);
    land.BuildLevelGrids();
    // The fade rises from 0 at 11 cells from the centre to 1 at 17, and values outside that range
    // must clamp to 0 and 255.
    auto corner = [](int x, int y) { return ColorToByte((std::sqrt(static_cast<float>(x * x + y * y)) - 11.0f) / 6.0f); };
    struct Case {
        int i, I;
    } cases[] = {{0, 0}, {10, 0}, {13, 5}, {-17, -17}, {18, 18}, {-3, 14}};
    for (const Case& c : cases) {
        // Cells run from -17 to 18 each way, hence the 17 added to both indices. A word packs the
        // fades of the cell's four corners, lowest byte first.
        const uint32_t word = land.RingFade[(c.I + 17) * 36 + (c.i + 17)];
        EXPECT_EQ(word & 0xFF, corner(c.i, c.I)) << c.i << " " << c.I;
        EXPECT_EQ((word >> 8) & 0xFF, corner(c.i + 1, c.I));
        EXPECT_EQ((word >> 16) & 0xFF, corner(c.i, c.I + 1));
        EXPECT_EQ(word >> 24, corner(c.i + 1, c.I + 1));
    }
    EXPECT_EQ(land.RingFade[17 * 36 + 17], 0u) << "the centre: within 11 cells";
    EXPECT_EQ(land.RingFade[0], 0xFFFFFFFFu) << "the far corner: beyond 17 cells";
    EXPECT_EQ(corner(14, 0), 128) << "halfway at 14 cells";
}

TEST_F(Grids, PointsHeightsAndCoordinates) {
    Eye(20.5f, 30.5f);
    land.BuildLevelGrids();
    for (int L = 0; L < 4; ++L) {
        const int B = 1 << L;
        // Point (18, 18) of each level falls on the eye's pixel. Level 3 runs from column 20 - 144
        // = -124 to -124 + 35 x 8 = 156, past both map edges, while level 0 (columns 2 to 37)
        // stays inside.
        const int c0 = 20 - 18 * B, r0 = 30 - 18 * B;
        EXPECT_EQ(land.LevelOriginColumn[L], c0);
        for (int k : {0, 37, 18 * 36 + 18, 1295}) {
            const int C = k % 36, R = k / 36;
            const int p = c0 + C * B, q = r0 + R * B;
            const Vec3f& v = land.LevelVerts[L][k];
            EXPECT_EQ(v.x, p * 200.0f) << L << " " << k;
            EXPECT_EQ(v.y, (63 - q) * 200.0f);
            const bool inside = p >= 0 && p < 64 && q >= 0 && q < 64;
            EXPECT_EQ(v.z, inside ? land.HeightAtPixel(p, q) : 0.0f) << "0 outside the map, level " << L;
        }
    }
    // The mask folds columns west of the map into the table: 20 - 36 + 6 = -10 gives 6, where a
    // remainder would give -2.
    EXPECT_EQ(land.LevelWoodU[1][3], land.WoodPhase[(20 - 36 + 6) & 7]);
    EXPECT_EQ(land.LevelWoodV[0][5], land.WoodPhase[(30 - 18 + 5) & 7]);
    EXPECT_FLOAT_EQ(land.LevelRampU[2][1], std::fmod(32.0f * land.TexRamp[(20 - 72 + 4) & 255], 2.0f));
    EXPECT_FLOAT_EQ(land.LevelRampV[0][0], std::fmod(32.0f * land.TexRamp[12], 2.0f));
}

TEST_F(Grids, TilesAndTypesUnderThePoints) {
    std::vector<int32_t> tiles(8 * 8);
    for (int i = 0; i < 64; ++i) tiles[i] = 100 + i;
    land.TileTex.Create(8, 8);
    std::copy(tiles.begin(), tiles.end(), land.TileTex.data);
    // A point of type 4 at pixel (20, 30) on level 1 (its column 18, row 18),
    // its neighbours (21, 30) (19, 30) (20, 31) (20, 29).
    struct Case {
        int east, west, south, north;
        int expected;
        const char* why;
    } cases[] = {
        {8, 8, 12, 4, 4, "own 3, 8 twice, 12 once: the point's type"},
        {8, 8, 12, 12, 12, "three of two: the highest priority (Country over MidLand and LowLand)"},
        {8, 8, 4, 4, 4, "two neighbours share it"},
        {8, 8, 8, 12, 8, "a majority of three"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> types(64 * 64, 0);
        types[30 * 64 + 20] = 4;
        types[30 * 64 + 21] = static_cast<uint8_t>(c.east);
        types[30 * 64 + 19] = static_cast<uint8_t>(c.west);
        types[31 * 64 + 20] = static_cast<uint8_t>(c.south);
        types[29 * 64 + 20] = static_cast<uint8_t>(c.north);
        landtest::SetTypes(64, 64, types);
        Eye(20.5f, 30.5f);
        // The eye is the same in each case, so without the force the grids would be kept with the
        // previous types.
        LandGridForce = 1;
        land.BuildLevelGrids();
        EXPECT_EQ(land.LevelType[1][18 * 36 + 18], c.expected) << c.why;
        EXPECT_EQ(land.LevelType[0][18 * 36 + 18], 4) << "level 0 is not smoothed";
    }
    EXPECT_EQ(land.LevelTileTex[0][18 * 36 + 18], 100 + 3 * 8 + 2) << "tile (20 / 8, 30 / 8)";
    // Level 2 reaches from pixel (-52, -42) to (88, 98), so both corner points lie outside the 8 x
    // 8 tiles and take the nearest one, 0 and 63.
    EXPECT_EQ(land.LevelTileTex[2][0], 100) << "points west and north of the map take its first tile";
    EXPECT_EQ(land.LevelTileTex[2][1295], 163) << "and south-east its last";
}

}  // namespace
