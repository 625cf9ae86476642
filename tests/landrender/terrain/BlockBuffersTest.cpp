// A terrain block's buffers on the off-screen context: ground layers with
// their records (one type, two types with their blend layer), forest cells
// and edge quads by corner pattern, coast and beach-foam water cells with
// the foam corners' alpha, and the road groups by class.
#include "landrender/terrain/BlockBuffers.h"
#include "landrender/terrain/BlockTextures.h"

#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/gl/GLExtensions.h"

#include "HostContext.h"
#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class BlockBuffers : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        GLExtensions.Init();
        landtest::ResetLandscape();
        LandTLMode = 1;
        landtest::SetFlatMap(64, 64, 20);
        for (int L = 0; L < 4; ++L) {
            for (int v = 0; v < 256; ++v) land.TypeRemap[L][v] = static_cast<uint8_t>(((v >> 2) & 7) == 6 ? 24 + L : v & 31);
        }
        for (int s = 0; s < 32; ++s) {
            land.FieldTex[s] = 1000 + s;
            land.FieldScale[s] = static_cast<float>(s + 1);
        }
        land.TexRoad = 11;
        land.TexHighway = 12;
        land.TexRail = 13;
        for (TVBO* b : {&block.gridVertices, &block.blendVertices}) b->Init(kVboPosition | kVboColour, kVboPosition | kVboColour);
        for (TVBO* b : {&block.reducedIndices, &block.waterIndices, &block.forestIndices, &block.layerIndices,
                        &block.edgeIndices, &FullGridIndicesTL}) {
            b->Init(kVboIndices, kVboIndices);
        }
        block.roadVertices.Init(kVboPosition | kVboTexCoord0, kVboPosition | kVboTexCoord0);
        block.edgeVertices.Init(kVboPosition | kVboColour | kVboTexCoord0, kVboPosition | kVboColour | kVboTexCoord0);
    }
    void TearDown() override {
        for (TVBO* b : {&block.gridVertices, &block.blendVertices, &block.reducedIndices, &block.waterIndices,
                        &block.forestIndices, &block.layerIndices, &block.edgeIndices, &FullGridIndicesTL,
                        &block.roadVertices, &block.edgeVertices}) {
            b->Free();
        }
        land.WaterTiles.Clear();
        LandTLMode = 0;
        landtest::ResetLandscape();
        HostContextTest::TearDown();
    }
    template <class F>
    void Types(F typeOf) {
        std::vector<uint8_t> types(64 * 64);
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 64; ++c) types[r * 64 + c] = static_cast<uint8_t>(typeOf(c, r));
        }
        landtest::SetTypes(64, 64, types);
    }
    // The block of window (0, 0) from pixel (16, 16) rebuilt (its textures
    // computed but not uploaded) and its buffers built.
    void Build() {
        block.rebuild = 1;
        block.windowRow = block.windowColumn = 0;
        RebuildBlockGeometryTL(block, 16, 16);
        BuildBlockColourTexels(block, 16, 16, texels.data());
        SampleBlockFogTL(block);
        ColourBlockGridTL(block, 16, 16);
        EnsureFullGridIndicesTL();
        BuildReducedIndicesTL(block);
        BuildBlockBuffersTL(block, 16, 16);
    }

    TLandscape& land = Landscape;
    TBlockTL block;
    std::vector<uint8_t> texels = std::vector<uint8_t>(128 * 128 * 4);
};

TEST_F(BlockBuffers, OneTypeIsOneBaseLayerOfEighteenHundredTriangles) {
    Types([](int, int) { return 4; });
    Build();
    EXPECT_EQ(block.baseLayers, 1);
    EXPECT_EQ(block.blendLayers, 0);
    EXPECT_EQ(block.layers[0].triangles, 1800);
    EXPECT_EQ(block.layers[0].texture, 1004);
    EXPECT_FLOAT_EQ(block.layers[0].scale, 5.0f);
    EXPECT_EQ(block.baseLayerBinding.count, 5400);
    EXPECT_EQ(block.layerIndices.count, 5400);
    EXPECT_EQ(block.blendVertices.count, 0);
    EXPECT_EQ(block.gridVertices.count, 961);
    EXPECT_EQ(block.full.count, 5400);
    EXPECT_EQ(block.waterKinds, 0);
    EXPECT_TRUE(block.water.IsEmpty());
    EXPECT_EQ(block.roadGroups[0].pairs + block.roadGroups[1].pairs + block.roadGroups[2].pairs, 0);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BlockBuffers, TwoTypesGetTheirBaseLayersAndOneBlendLayer) {
    Types([](int c, int) { return c >= 30 ? 8 : 4; });
    Build();
    ASSERT_EQ(block.baseLayers, 2);
    ASSERT_EQ(block.blendLayers, 1);
    // Cells of pixels 16..29 draw type 4 first, 30..45 type 8.
    EXPECT_EQ(block.layers[0].triangles, 2 * 14 * 30);
    EXPECT_EQ(block.layers[1].triangles, 2 * 16 * 30);
    EXPECT_EQ(block.layers[1].texture, 1008);
    // Pixel 29's cells blend type 8 in toward their east corners.
    EXPECT_EQ(block.layers[2].triangles, 2 * 30);
    EXPECT_EQ(block.layers[2].texture, 1008);
    EXPECT_EQ(block.blendVertices.count, 4 * 30);
    EXPECT_EQ(block.blendLayerBinding.count, 3 * (840 + 960 + 60));
}

TEST_F(BlockBuffers, ForestCellsAndEdgeQuadsByCornerPattern) {
    // Wooded vertices: rows and columns 5..9 of the grid (pixels 21..25),
    // and one diagonal pair at (20, 20) and (21, 21) of the grid.
    Types([](int c, int r) {
        const bool square = c >= 21 && c <= 25 && r >= 21 && r <= 25;
        const bool diagonal = (c == 36 && r == 36) || (c == 37 && r == 37);
        return square || diagonal ? 25 : 4;
    });
    Build();
    EXPECT_EQ(block.forestFlag, 1);
    EXPECT_EQ(block.forest.count, 6 * 16) << "4 x 4 cells wooded at all corners";
    EXPECT_EQ(block.edgesTwo.count, 6 * 16) << "four sides of four cells";
    EXPECT_EQ(block.edgesThree.count, 0) << "single corners and the diagonal pair draw no edge";
    EXPECT_EQ(block.edgesThree.first, block.edgesTwo.count);
    EXPECT_EQ(block.edgeVertices.count, 4 * 16);
    // The forest's ground takes slot 24's texture and scale.
    bool forestLayer = false;
    for (int k = 0; k < block.baseLayers; ++k) forestLayer |= block.layers[k].texture == 1024;
    EXPECT_TRUE(forestLayer);
}

TEST_F(BlockBuffers, CoastCellsAreTurnedAndFoamLightsItsCorners) {
    Types([](int, int) { return 4; });
    // Tile (3, 2) covers pixels 24..31 x 16..23: open water with one coast
    // pixel (26, 18) and one beach pixel (27, 18).
    std::vector<int32_t> ids(64, 1);
    ids[2 * 8 + 3] = 2;
    landtest::SetTiles(8, 8, ids);
    land.WaterTiles.Reset(3);
    land.WaterTiles.count = 3;
    for (int k = 0; k < 3; ++k) land.WaterTiles[k] = TLandBase::TRendWater{};
    std::memset(land.WaterTiles[2].Cells8, 28, 64);
    land.WaterTiles[2].Cells8[8 * 2 + 2] = 31;
    land.WaterTiles[2].Cells8[8 * 2 + 3] = 30;
    Build();
    EXPECT_EQ(block.waterState, 1);
    EXPECT_EQ(block.waterKinds, 4 | 2 | 1);
    EXPECT_EQ(block.water.count, 2 * 6);
    // The beach pixel is cell (2, 11): its four corners carry alpha 255.
    const VertexTL16* grid = BlockScratchTL.grid;
    for (int k : {2 * 31 + 11, 2 * 31 + 12, 3 * 31 + 11, 3 * 31 + 12}) EXPECT_EQ(grid[k].colour >> 24, 255u) << k;
    EXPECT_EQ(grid[2 * 31 + 10].colour >> 24, 0u) << "the coast pixel's own corner";
}

// A block recoloured without a rebuild gets its grid's fog colours anew
// (alpha 0) and lights the corners of its beach-foam pixels again, the
// corners the water build lit: those of a pixel in the border ring clamped
// onto the grid's edge. Without a recolour, or without water, no corner.
TEST_F(BlockBuffers, ARecolourLightsTheFoamCornersTheWaterBuildLit) {
    Types([](int, int) { return 4; });
    // Foam at pixel (27, 18) inside, (15, 21) in the west border column and
    // (36, 46) in the south border row, each in a tile of its own.
    const struct {
        int px, py;
    } foam[] = {{27, 18}, {15, 21}, {36, 46}};
    std::vector<int32_t> ids(64, 1);
    land.WaterTiles.Reset(5);
    land.WaterTiles.count = 5;
    for (int k = 0; k < 5; ++k) land.WaterTiles[k] = TLandBase::TRendWater{};
    for (int k = 0; k < 3; ++k) {
        ids[(foam[k].py / 8) * 8 + foam[k].px / 8] = 2 + k;
        land.WaterTiles[2 + k].Cells8[8 * (foam[k].py & 7) + (foam[k].px & 7)] = 30;
    }
    landtest::SetTiles(8, 8, ids);
    Build();
    ASSERT_EQ(block.waterKinds, 1);
    const VertexTL16* grid = BlockScratchTL.grid;
    auto lit = [grid] {
        std::vector<int> corners;
        for (int k = 0; k < kBlockGridVertices; ++k) {
            if (grid[k].colour >> 24) corners.push_back(k);
        }
        return corners;
    };
    // Cell (row 2, column 11), cell (5, -1) and cell (30, 20), clamped.
    const std::vector<int> expected = {2 * 31 + 11, 2 * 31 + 12, 3 * 31 + 11, 3 * 31 + 12, 5 * 31 + 0,
                                       6 * 31 + 0,  30 * 31 + 20, 30 * 31 + 21};
    const std::vector<int> built = lit();
    EXPECT_EQ(built, expected) << "the water build";

    block.rebuild = 0;
    const struct {
        const char* what;
        int recolour, kinds;
        bool foamLit;
    } cases[] = {
        {"recoloured", 1, 1, true},
        {"not recoloured", 0, 1, false},
        {"recoloured, no water", 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        block.recolour = c.recolour;
        block.waterKinds = c.kinds;
        BlockScratchTL.positionsOf = -1;  // the positions computed again
        ColourBlockGridTL(block, 16, 16);
        EXPECT_EQ(lit(), c.foamLit ? built : std::vector<int>{});
    }
}

TEST_F(BlockBuffers, RoadGroupsByClassInRoadHighwayRailOrder) {
    Types([](int c, int r) {
        if (r == 20 && c == 20) return 4 | 32;   // a lone road
        if (r == 25 && c == 25) return 4 | 64;   // a lone railway
        if (r == 28 && c >= 20 && c <= 21) return 4 | 128;  // two highway pixels
        return 4;
    });
    Build();
    EXPECT_EQ(block.roadGroups[0].pairs, 2);
    EXPECT_EQ(block.roadGroups[0].texture, 11);
    EXPECT_EQ(block.roadGroups[1].pairs, 2 * 4 * 4 / 2);
    EXPECT_EQ(block.roadGroups[1].texture, 12);
    EXPECT_EQ(block.roadGroups[2].pairs, 2);
    EXPECT_EQ(block.roadGroups[2].texture, 13);
    EXPECT_EQ(block.roads.count, 4 + 32 + 4);
    EXPECT_EQ(block.roadVertices.count, 40);
}

}  // namespace
