// Water classes of cells, the shore codes the first pass gives the grid
// cells from the colour tiles and the type map, and the water surface and
// coast depth passes through the call recorder.
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/passes/CellEmitters.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "LandLayers.h"
#include "PassFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using landtest::PassTest;

// Drives the water code of the shared land object on a flat 64 x 64 map and checks either the
// values it returns or stores, or the GL calls a recorder captures. Type codes are staged in a
// local vector and reach the land only through Types(). Shore codes travel in bits 29 and 30 of
// the cell words: one test has the first pass write them, while the drawing tests put them in by
// hand and render a single level. AllDrawn must therefore run before a test ORs flags, codes or
// light bytes into the words, because it overwrites them.
class Water : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        // With each scale at 1, no land type counts as beach unless a test lowers its entry.
        for (float& s : land.FieldScale) s = 1.0f;
        landtest::SetFlatMap(64, 64, 10);
        types.assign(64 * 64, 4);
        RenderFlags &= ~kRfDrawLandByTriangles;
    }
    void Types() { landtest::SetTypes(64, 64, types); }
    // Changes the staged copy only, so a test has to call Types() after its last edit.
    void Type(int x, int y, int code) { types[y * 64 + x] = static_cast<uint8_t>(code); }
    // Every cell of the selected level drawn, its points listed.
    void AllDrawn(int L) {
        land.SelectLevel(L);
        // Each word starts as its bare point index with the upper bits clear, which means shore
        // code 0 and light byte 0.
        for (int k = 0; k < kLevelCells; ++k) land.Sel.words[k] = k;
        HGridTCL.count = kLevelCells;
    }
    // The unsigned cast keeps the sign bit from smearing into the result, and the mask drops bit
    // 31: 3 << 29 reads back as 3.
    static int Shore(int32_t word) { return (static_cast<uint32_t>(word) >> 29) & 3; }
    std::vector<uint8_t> types;
};

TEST_F(Water, CellWaterClass) {
    Type(10, 10, 30);
    Type(11, 10, 30);
    Type(10, 11, 31);
    Type(11, 11, 31);
    Type(20, 20, 28);
    Type(40, 40, 30);
    Type(41, 40, 30);
    Type(42, 40, 30);
    Type(40, 41, 31);
    Type(41, 41, 31);
    Type(5, 5, 12);
    Type(0, 0, 31);
    Types();
    // The table is indexed by type code, so this turns only the pixel at (5, 5) into beach class
    // 30.
    land.FieldScale[12] = 0.5f;
    struct Case {
        int L, x, y, inside, expected;
        const char* why;
    } cases[] = {
        {1, 10, 10, 1, 31, "two 30 and two 31: at least as many 31"},
        {1, 20, 20, 1, 28, "only open water"},
        {2, 40, 40, 1, 30, "three 30 against two 31"},
        {1, 30, 30, 1, 0, "land"},
        {0, 5, 5, 1, 30, "a land type scaled below 1 counts as beach"},
        {0, 10, 11, 1, 31, "level 0: the pixel's own"},
        {1, -1, -1, 0, 31, "clamped into the map: pixel (0, 0) four times"},
    };
    for (const Case& c : cases) EXPECT_EQ(land.CellWaterClass(c.L, c.x, c.y, c.inside), c.expected) << c.why;
}

// Classes 28, 30 and 31 become codes 1, 2 and 3, and class 0 becomes code 0.
TEST_F(Water, ShoreCodesFromTilesAndTypes) {
    // Tiles of 8 x 8 pixels: land, water, and a mixed tile (id 2) whose
    // water codes are set by hand.
    land.TileTexLand = 11;
    land.TileTexWater = 12;
    std::vector<int32_t> ids(64, 1), tex(64, 11);
    ids[1 * 8 + 2] = 0;
    tex[1 * 8 + 2] = 12;
    ids[2 * 8 + 2] = 2;
    tex[2 * 8 + 2] = 13;
    landtest::SetTiles(8, 8, ids);
    land.TileTex.Create(8, 8);
    std::copy(tex.begin(), tex.end(), land.TileTex.data);
    land.WaterTiles.Reset(3);
    land.WaterTiles.count = 3;
    // The tile id is the index here. Cells8 has one class per pixel and serves level 0, Cells4 has
    // one per 2 x 2 block and serves level 1. Pixel (21, 19) lies in both, so it gives code 3 at
    // level 0 but its block gives code 2 at level 1.
    TLandBase::TRendWater& mixed = land.WaterTiles[2];
    std::memset(&mixed, 0, sizeof mixed);
    mixed.Cells8[8 * 3 + 5] = 31;  // pixel (21, 19)
    mixed.Cells8[8 * 0 + 0] = 28;  // pixel (16, 16)
    mixed.Cells4[4 * 1 + 2] = 30;  // pixels (20..21, 18..19)
    Types();

    // The eye over pixel (20, 20): level 0 starts at (2, 2), level 1 at
    // (-16, -16), level 2 at (-52, -52).
    land.LandEyePos.SetXYZ(20.0f * 200.0f, 43.0f * 200.0f, 500.0f);
    land.FirstDrawnLevel = 0;
    LandGridForce = 1;
    land.BuildLevelGrids();
    // Cleared after the grids are built, so that any code found later comes from AssignShoreCodes.
    for (int L = 0; L < 4; ++L) {
        for (int k = 0; k < kLevelCells; ++k) land.LevelWords[0][L][k] = 0;
    }
    land.AssignShoreCodes();
    // Takes map pixels and subtracts level 0's start: pixel (18, 10) is word 8 * 36 + 16 = 304.
    auto code0 = [&](int x, int y) { return Shore(land.LevelWords[0][0][(y - 2) * 36 + (x - 2)]); };
    EXPECT_EQ(code0(3, 3), 0) << "a land tile";
    EXPECT_EQ(code0(18, 10), 1) << "a water tile (2, 1)";
    EXPECT_EQ(code0(21, 19), 3) << "the mixed tile's pixel of class 31";
    EXPECT_EQ(code0(16, 16), 1) << "class 28";
    EXPECT_EQ(code0(17, 16), 0) << "class 0";
    // Level 1: point (18, 17) is pixel (20, 18).
    EXPECT_EQ(Shore(land.LevelWords[0][1][17 * 36 + 18]), 2) << "the 2 x 2 block of class 30";
    EXPECT_EQ(Shore(land.LevelWords[0][3][0]), 0) << "level 3 gets no codes";

    // Cells beyond the map with a tile texture of neither kind take the
    // class of their clamped pixels.
    land.LevelTileTex[2][0] = 99;
    // Point 0 of level 2 lies at pixel (-52, -52), which clamps to (0, 0), so class 28 there must
    // give code 1.
    Type(0, 0, 28);
    Types();
    for (int k = 0; k < kLevelCells; ++k) land.LevelWords[0][2][k] = 0;
    land.AssignShoreCodes();
    EXPECT_EQ(Shore(land.LevelWords[0][2][0]), 1);
}

// The words carry shore code 0 here, yet the cells are drawn: the top level does not depend on the
// codes.
TEST_F(Water, TheTopLevelDrawsEveryDrawnCell) {
    AllDrawn(3);
    land.Sel.words[5] |= static_cast<int32_t>(kVertexNotDrawn);
    land.ShadingLevel = 0;
    LandDraw.LandLightByte = 200;
    GLRecorder recorder;
    land.RenderWaterLevel(3);
    EXPECT_EQ(recorder.Count("Begin(0x5)"), 34 * 34 - 1);
    EXPECT_EQ(recorder.Named("Color4ubv")[0], "Color4ubv(0xC7, 0xC7, 0xC7, 0xC8)") << "the light byte as alpha, lit";
    EXPECT_EQ(recorder.Named("TexCoord2f")[3], "TexCoord2f(1, 1)");
}

TEST_F(Water, LowerLevelsDrawCodedCellsAndSwitchDepthWrites) {
    AllDrawn(0);
    // The ramp repeats every 16 points: column 15 holds 1.875 and column 16 holds 0 again, so the
    // far edge of cell 15 needs 2 added to keep the texture continuous.
    for (int k = 0; k < kLevelSide; ++k) {
        land.LevelRampU[0][k] = land.LevelRampV[0][k] = 0.125f * static_cast<float>(k % 16);
    }
    // Columns 14 to 19 of row 10. Code 0 is skipped, leaving five strips; codes 2 and 3 draw with
    // depth writes off, and a last call turns them on again.
    const int codes[] = {1, 1, 2, 3, 0, 1};
    for (int c = 0; c < 6; ++c) land.Sel.words[10 * 36 + 14 + c] |= codes[c] << 29;
    land.ShadingLevel = 1;
    land.Sel.words[10 * 36 + 14] |= 40 << 16;
    // Differs from the 40 stored in the word's bits 16 to 23, so the colour check shows which of
    // the two was used.
    LandDraw.LandLightByte = 255;
    GLRecorder recorder;
    land.RenderWaterLevel(0);
    EXPECT_EQ(recorder.Count("Begin(0x5)"), 5);
    EXPECT_EQ(recorder.Named("DepthMask"), (std::vector<std::string>{"DepthMask(0x1)", "DepthMask(0x1)", "DepthMask(0x0)",
                                                                      "DepthMask(0x0)", "DepthMask(0x1)", "DepthMask(0x1)"}));
    // Column 15 runs to column 16, where the ramp starts again: 2 - 0.
    const std::vector<std::string> coords = recorder.Named("TexCoord2f");
    EXPECT_EQ(coords[1 * 4 + 2], "TexCoord2f(2, 1.25)") << "cell 15's far corner";
    EXPECT_EQ(recorder.Named("Color4ubv")[0], "Color4ubv(0x27, 0x27, 0x27, 0x28)") << "its own light byte";
}

TEST_F(Water, CoastDepthBindsEachTileOnce) {
    AllDrawn(1);
    for (int k = 0; k < kLevelSide; ++k) land.LevelWoodU[1][k] = land.LevelWoodV[1][k] = land.WoodPhase[k & 7];
    // Columns 5 to 9 of row 3. The code 1 cell at column 8 is skipped, and the two texture names
    // come in runs, so four strips need just two binds.
    const int codes[] = {2, 2, 3, 1, 2};
    const int tex[] = {7, 7, 8, 8, 8};
    for (int c = 0; c < 5; ++c) {
        land.Sel.words[3 * 36 + 5 + c] |= codes[c] << 29;
        land.LevelTileTex[1][3 * 36 + 5 + c] = tex[c];
    }
    GLRecorder recorder;
    land.RenderCoastDepth(1);
    EXPECT_EQ(recorder.Count("Begin(0x5)"), 4) << "codes 2 and 3 only";
    EXPECT_EQ(recorder.Named("BindTexture"),
              (std::vector<std::string>{"BindTexture(0xDE1, 0x7)", "BindTexture(0xDE1, 0x8)"}));
    // Column 7 runs to column 8, where the wood phase starts again: 1 - next.
    const std::vector<std::string> coords = recorder.Named("TexCoord2f");
    char text[64];
    std::snprintf(text, sizeof text, "TexCoord2f(%g, %g)", static_cast<double>(1.0f - land.WoodPhase[0]),
                  static_cast<double>(land.WoodPhase[3]));
    EXPECT_EQ(coords[2 * 4 + 2], text);
    EXPECT_EQ(recorder.Named("Color4ubv")[0], "Color4ubv(0xFF, 0xFF, 0xFF, 0xFF)");
}

}  // namespace
