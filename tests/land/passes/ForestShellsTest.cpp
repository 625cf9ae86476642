// The classic forest shells: which cells are interior or edge (corner table
// and 3 x 3 mini masks), the mini-mask table, the layers drawn on each level
// at each forest level with their textures and heights, and the two passes
// of the edge cells; drawn for real, transparent wood texels stay out
// whatever texture mode the objects drawn before the shells left.
#include "land/LandState.h"
#include "land/map/GeneratedTextures.h"
#include "land/map/Landscape.h"
#include "land/passes/CellEmitters.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "LandLayers.h"
#include "PassFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using landtest::PassTest;

class Shells : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        RenderFlags = 0;
        landtest::SetFlatMap(64, 64, 20);
        types.assign(64 * 64, 0);
        for (int j = 0; j < 5; ++j) land.TexWood[j] = 40 + j;
        land.TexWoodMask2 = 52;
        land.TexWoodMask3 = 53;
        land.TexSideWood = 49;
        std::memset(land.LevelFog, 0, sizeof land.LevelFog);
        land.LandEyePos.SetXYZ(20.0f * 200.0f, 43.0f * 200.0f, 300.0f);
    }
    void Build() {
        landtest::SetTypes(64, 64, types);
        GridsWithEveryCellDrawn();
        for (int k = 0; k < kLevelCells; ++k) HGridTCL.verts[k].SetXYZ(0.0f, 0.0f, 0.0f);
        HGridTCL.up.SetXYZ(0.0f, 0.0f, 1.0f);
    }
    // Level 0's point (c, r) lies on pixel (2 + c, 2 + r).
    void Wood(int x, int y) { types[y * 64 + x] = 24; }
    void WoodAll() { types.assign(64 * 64, 24); }
    std::vector<std::string> WoodBinds(const GLRecorder& recorder) const {
        std::vector<std::string> binds;
        for (const std::string& b : recorder.Named("BindTexture")) {
            for (int j = 0; j < 5; ++j) {
                char text[48];
                std::snprintf(text, sizeof text, "BindTexture(0xDE1, 0x%X)", 40 + j);
                if (b == text) binds.push_back(std::to_string(j));
            }
        }
        return binds;
    }
    std::vector<uint8_t> types;
};

TEST_F(Shells, CornerTableCells) {
    // Cells of level 0 around pixel (20, 20) = point (18, 18).
    struct Case {
        std::vector<std::pair<int, int>> wood;  // wooded points of cell (18, 18)
        int interior, edges, turn, mask;
        const char* why;
    } cases[] = {
        {{}, 0, 0, 0, 0, "no wood"},
        {{{0, 0}}, 0, 0, 0, 0, "a single wooded corner"},
        {{{0, 0}, {1, 1}}, 0, 0, 0, 0, "two diagonal corners"},
        {{{0, 0}, {1, 0}}, 0, 1, 0, 2, "two adjacent (index 3)"},
        {{{1, 0}, {1, 1}}, 0, 1, 3, 2, "the east side (index 6)"},
        {{{0, 0}, {1, 0}, {0, 1}}, 0, 1, 1, 3, "three (index 11)"},
        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 1, 0, 0, 0, "four: interior"},
    };
    for (const Case& c : cases) {
        types.assign(64 * 64, 0);
        for (auto [dc, dr] : c.wood) Wood(20 + dc, 20 + dr);
        Build();
        for (int k = 0; k < kLevelCells; ++k) {
            if (k != 18 * 36 + 18) land.LevelWords[0][0][k] |= static_cast<int32_t>(kVertexNotDrawn);
        }
        land.SelectLevel(0);
        land.ForestMiniMaskMode = 0;
        land.ClassifyForestCells();
        EXPECT_EQ(land.ForestInteriorCount, c.interior) << c.why;
        ASSERT_EQ(land.ForestEdgeCount, c.edges) << c.why;
        if (c.edges) {
            EXPECT_EQ(land.ForestEdges[0].code, c.turn) << c.why;
            EXPECT_EQ(land.ForestEdges[0].mask, c.mask) << c.why;
        }
    }
}

TEST_F(Shells, InteriorRunsOfAtMostSix) {
    WoodAll();
    Build();
    for (int k = 0; k < kLevelCells; ++k) {
        const int c = k % 36, r = k / 36;
        if (r != 5 || c < 3 || c > 10) land.LevelWords[0][0][k] |= static_cast<int32_t>(kVertexNotDrawn);
    }
    land.SelectLevel(0);
    land.ForestMiniMaskMode = 0;
    land.ClassifyForestCells();
    ASSERT_EQ(land.ForestInteriorCount, 8);
    EXPECT_EQ(land.ForestInterior[0].code, 6);
    EXPECT_EQ(land.ForestInterior[1].code, 0);
    EXPECT_EQ(land.ForestInterior[6].code, 2);
    EXPECT_EQ(land.ForestInterior[7].column, 10);
}

TEST_F(Shells, MiniMaskTable) {
    struct Case {
        int mask;
        uint16_t entry;
    } cases[] = {{0, 0x0000}, {511, 0xFFFF}, {1, 0x0008}, {2, 0x0084}, {0x10, 0x8412}, {0x80, 0x1200}, {0x48, 0x0901}};
    for (const Case& c : cases) EXPECT_EQ(ForestMiniMaskEntry(c.mask), c.entry) << c.mask;
}

TEST_F(Shells, MiniMaskCellsOnLevelOne) {
    RenderFlags = kRfARBMultitextureExt;
    land.TexMiniMaskAtlas = 60;
    // Level 1's cell (18, 18) starts at pixel (20, 20): its 3 x 3 pixels are
    // 20..22 x 20..22.
    struct Case {
        int woodRows;  // how many of the three pixel rows are wood
        int interior, edges;
    } cases[] = {{0, 0, 0}, {3, 1, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        types.assign(64 * 64, 0);
        for (int j = 0; j < c.woodRows; ++j) {
            for (int i = 0; i < 3; ++i) Wood(20 + i, 20 + j);
        }
        Build();
        for (int k = 0; k < kLevelCells; ++k) {
            if (k != 18 * 36 + 18) land.LevelWords[0][1][k] |= static_cast<int32_t>(kVertexNotDrawn);
        }
        land.SelectLevel(1);
        land.ForestMiniMaskMode = 1;
        land.ClassifyForestCells();
        EXPECT_EQ(land.ForestInteriorCount, c.interior) << c.woodRows;
        EXPECT_EQ(land.ForestEdgeCount, c.edges) << c.woodRows;
        if (c.edges) {
            const uint16_t entry = ForestMiniMaskEntry(7);
            EXPECT_EQ(land.ForestEdges[0].code, entry & 0xFF);
            EXPECT_EQ(land.ForestEdges[0].mask, entry >> 8);
        }
    }
}

TEST_F(Shells, LayersByLevelAndForestLevel) {
    WoodAll();
    Build();
    struct Case {
        int L, forest;
        std::vector<std::string> layers;  // TexWood indices bound, in order
        const char* why;
    } cases[] = {
        {0, 0, {"0", "2", "2"}, "level 0: layers 0, 2 and 4, the last with wood 2"},
        {0, 1, {"0", "1", "2", "3", "4"}, "all five"},
        {1, 0, {"2"}, "level 1: layer 4 only, with wood 2"},
        {1, 2, {"0", "2", "4"}, "layers 0, 2 and 4"},
    };
    for (const Case& c : cases) {
        land.ForestLevel = c.forest;
        GLRecorder recorder;
        land.RenderForestShells(c.L);
        EXPECT_EQ(WoodBinds(recorder), c.layers) << c.why;
        EXPECT_EQ(recorder.Count("Enable(0x8037)"), 1) << "polygon offset for fill";
        EXPECT_EQ(recorder.Count("Enable(0x2A02)"), 1) << "and for lines";
        EXPECT_GE(recorder.Count("BindTexture(0xDE1, 0x31)"), 1) << "the side wood's state";
    }
    // Lifted by each layer's height along the grid's up vector.
    land.ForestLevel = 1;
    GLRecorder recorder;
    land.RenderForestShells(0);
    const std::vector<std::string> points = recorder.Named("Vertex3f");
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), "Vertex3f(0, 0, 4)");
    EXPECT_EQ(points.back(), "Vertex3f(0, 0, 16)");
}

TEST_F(Shells, InteriorAlphasFadeWithTheRingUnlessFull) {
    WoodAll();
    Build();
    land.ForestLevel = 1;
    GLRecorder recorder;
    land.RenderForestShells(0);
    // Layer 1 is not full: the complement of the ring fade; the cell at the
    // grid's corner fades out entirely (ring 255 -> alpha 0), the centre
    // stays (ring 0 -> 255).
    const std::vector<std::string> colours = recorder.Named("Color4ubv");
    const int perLayer = static_cast<int>(colours.size()) / 5;
    EXPECT_EQ(colours[perLayer].substr(colours[perLayer].rfind(", ") + 2), "0x0)") << "cell (0, 0) of layer 1";
    EXPECT_EQ(colours[0].substr(colours[0].rfind(", ") + 2), "0xFF)") << "layer 0 is full";
}

TEST_F(Shells, EdgeCellsMaskTheDepthThenDrawTheLayer) {
    types.assign(64 * 64, 0);
    Wood(20, 20);
    Wood(21, 20);
    Build();
    for (int k = 0; k < kLevelCells; ++k) {
        if (k != 18 * 36 + 18) land.LevelWords[0][0][k] |= static_cast<int32_t>(kVertexNotDrawn);
    }
    land.ForestLevel = 0;
    GLRecorder recorder;
    land.RenderForestShells(0);
    EXPECT_EQ(recorder.Count("BindTexture(0xDE1, 0x34)"), 3) << "the two-corner mask once per layer";
    EXPECT_EQ(recorder.Count("BlendFunc(0x0, 0x1)"), 3) << "depth only";
    EXPECT_EQ(recorder.Count("DepthFunc(0x202)"), 3) << "then the layer where the depth was left";
    EXPECT_EQ(recorder.Count("Begin(0x5)"), 6);
}

// The objects drawn between the landscape's two passes may leave unit 0 in
// any texture mode (a material layer without tfModulate leaves GL_DECAL,
// which takes the alpha from the vertex colour): the shells must still show
// the wood only where its texels are opaque, on the near and the far level.
TEST_F(Shells, TransparentTexelsStayOutWhateverModeTheObjectsLeft) {
    // Columns of texels: opaque green, transparent black.
    const uint8_t texels[8] = {0, 200, 0, 255, 0, 0, 0, 0};
    GLuint wood = 0;
    gl.GenTextures(1, &wood);
    gl.BindTexture(GL_TEXTURE_2D, wood);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    for (int j = 0; j < 5; ++j) land.TexWood[j] = static_cast<int32_t>(wood);
    WoodAll();
    Build();
    // Every grid point spread over the window, so that each level's cells
    // cover it; no lift.
    for (int k = 0; k < kLevelCells; ++k) {
        HGridTCL.verts[k].SetXYZ(static_cast<float>(k % 36) / 17.5f - 1.0f, static_cast<float>(k / 36) / 17.5f - 1.0f, 0.0f);
    }
    HGridTCL.up.SetXYZ(0.0f, 0.0f, 0.0f);
    land.ForestLevel = 1;
    land.LandLightLevel = 0.8f;

    struct Case {
        int L;
        GLenum leftMode;
        const char* mode;
    } cases[] = {{0, GL_DECAL, "decal"}, {1, GL_DECAL, "decal"}, {1, GL_REPLACE, "replace"}, {1, GL_MODULATE, "modulate"}};
    for (const Case& c : cases) {
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_TEXTURE_2D);
        gl.Enable(GL_DEPTH_TEST);
        gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(c.leftMode));
        // As the frame sets them before the shells.
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.Enable(GL_ALPHA_TEST);
        gl.AlphaFunc(GL_GREATER, 0.05f);
        land.RenderForestShells(c.L);
        gl.Finish();

        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        gl.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int wooded = 0, clear = 0, other = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            const uint8_t r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
            if (r == 0 && g == 0 && b == 0) {
                ++clear;
            } else if (g > r + 40 && g > b + 40) {
                ++wooded;
            } else {
                ++other;
            }
        }
        const std::string why = "level " + std::to_string(c.L) + " after " + c.mode;
        EXPECT_GT(wooded, 0) << why << ": the opaque texels show the wood";
        EXPECT_GT(clear, 0) << why << ": the transparent ones let the background through";
        EXPECT_EQ(other, 0) << why << ": no transparent texel drawn in the vertex colour";
    }
    gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    gl.DeleteTextures(1, &wood);
}

}  // namespace
