// The cell emitters, through the call recorder: vertex order of strips,
// batches and crack fans, corner colours (alpha, grey, tint, fog modes,
// light), secondary fog colours and their sources, the corner cache, lifted
// points and the texture-coordinate modes.
#include "land/passes/CellEmitters.h"

#include "land/map/Landscape.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "PassFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using landtest::PassTest;

// Upper-case digits without a prefix, the form in which the recorder prints hexadecimal arguments;
// Colour adds the 0x.
std::string ToHex(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

std::string Colour(int r, int g, int b, int a) {
    return "Color4ubv(0x" + ToHex(r) + ", 0x" + ToHex(g) + ", 0x" + ToHex(b) + ", 0x" + ToHex(a) + ")";
}

// Gives every grid vertex a position that names it: vertex i lies at x = i, so a recorded
// Vertex3fv tells which index was emitted. Level 1 words point at vertices from 0 and the finer
// level 0 words at vertices from 2000, which also tells the two levels apart.
class Emit : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        // With parity 0 the tables at [0] belong to the current frame and those at [1] to the last
        // one; the fog colour case relies on this.
        land.FrameParity = 0;
        land.SelectLevel(1);
        for (int k = 0; k < kLevelCells; ++k) {
            land.LevelWords[0][1][k] = k & kVertexIndexMask;
            land.LevelWords[0][0][k] = (2000 + k) & kVertexIndexMask;
            land.LevelFog[0][1][k] = 0;
        }
        HGridTCL.count = 4 * kLevelCells;
        for (int i = 0; i < HGridTCL.count; ++i) {
            HGridTCL.verts[i].SetXYZ(static_cast<float>(i), 0.5f, -1.0f);
        }
        // Strips are the default here; the cases for triangles set the flag themselves.
        RenderFlags &= ~kRfDrawLandByTriangles;
        LandDraw.LandLightByte = 255;
        LandDraw.TexCoordMode = 16;
    }
    static std::vector<std::string> Colours(const GLRecorder& r) { return r.Named("Color4ubv"); }
    static std::vector<std::string> Points(const GLRecorder& r) { return r.Named("Vertex3fv"); }
    static std::string Point(int index) {
        char text[64];
        std::snprintf(text, sizeof text, "Vertex3fv(%g, 0.5, -1)", static_cast<double>(index));
        return text;
    }
    // Cells are stored row by row, so the column is the fast index.
    static int Index(int c, int r) { return r * kLevelSide + c; }
};

TEST_F(Emit, APlainCellIsAStripOfItsFourCorners) {
    GLRecorder recorder;
    BeginPass(0, 0);
    // The alphas are packed from the low byte up as (c, r), (c + 1, r), (c, r + 1), (c + 1, r +
    // 1). The strip visits (c, r + 1) second, so 0x40302010 comes out as 0x10, 0x30, 0x20, 0x40.
    land.EmitCell(3, 4, 0.0f, 0.0f, 1.0f, 2.0f, 0x40302010u);
    EndPass();
    EXPECT_EQ(recorder.Named("Begin"), std::vector<std::string>{"Begin(0x5)"});
    EXPECT_EQ(recorder.Named("End").size(), 1u);
    EXPECT_EQ(Points(recorder), (std::vector<std::string>{Point(Index(3, 4)), Point(Index(3, 5)), Point(Index(4, 4)),
                                                          Point(Index(4, 5))}));
    EXPECT_EQ(Colours(recorder), (std::vector<std::string>{Colour(255, 255, 255, 0x10), Colour(255, 255, 255, 0x30),
                                                           Colour(255, 255, 255, 0x20), Colour(255, 255, 255, 0x40)}));
    EXPECT_EQ(recorder.Named("TexCoord2f"),
              (std::vector<std::string>{"TexCoord2f(0, 0)", "TexCoord2f(0, 2)", "TexCoord2f(1, 0)", "TexCoord2f(1, 2)"}));
}

TEST_F(Emit, TrianglesGoIntoOneBatchAcrossCells) {
    RenderFlags |= kRfDrawLandByTriangles;
    GLRecorder recorder;
    BeginPass(0, 0);
    land.EmitCell(3, 4, 0, 0, 1, 1, 0xFFFFFFFFu);
    land.EmitCell(4, 4, 0, 0, 1, 1, 0xFFFFFFFFu);
    // The batch stays open between cells and only EndPass closes it, so two cells of six vertices
    // share one Begin and End.
    EXPECT_EQ(LandDraw.BatchOpen, 1);
    EndPass();
    EXPECT_EQ(recorder.Named("Begin"), std::vector<std::string>{"Begin(0x4)"});
    EXPECT_EQ(recorder.Named("End").size(), 1u);
    const std::vector<std::string> points = Points(recorder);
    ASSERT_EQ(points.size(), 12u);
    // (c, r), (c + 1, r), (c, r + 1) and (c, r + 1), (c + 1, r), (c + 1, r + 1).
    EXPECT_EQ(points[0], Point(Index(3, 4)));
    EXPECT_EQ(points[1], Point(Index(4, 4)));
    EXPECT_EQ(points[2], Point(Index(3, 5)));
    EXPECT_EQ(points[3], Point(Index(3, 5)));
    EXPECT_EQ(points[4], Point(Index(4, 4)));
    EXPECT_EQ(points[5], Point(Index(4, 5)));
    EXPECT_EQ(points[6], Point(Index(4, 4)));
    EXPECT_EQ(LandDraw.BatchOpen, 0);
}

TEST_F(Emit, CornerColours) {
    // Products are shifted down by 8, so 255 under light 128 gives 255 * 128 >> 8 = 127. At fog
    // 100 the alpha fade takes 3 * 100 / 2 = 150 away, leaving 255 * 105 >> 8 = 104, while modes 2
    // and 3 give 255 * 155 >> 8 = 154. Grey mode puts the alpha into RGB and writes 255 minus half
    // of it as alpha: 0x80 gives 255 - 0x40. Grey mode 4 first fades it by twice the fog: 128 * 55
    // >> 8 = 27.
    struct Case {
        int fogMode, colourSum, grey, shading;
        uint32_t tint, lightByte, ownLight, fogByte;
        uint32_t alpha;
        std::string expected;
        const char* why;
    } cases[] = {
        {0, 0, 0, 0, 0xFFFFFFFFu, 255, 0, 0, 0x80, Colour(255, 255, 255, 0x80), "white with its alpha"},
        {0, 0, 1, 0, 0xFFFFFFFFu, 255, 0, 0, 0x80, Colour(0x80, 0x80, 0x80, 255 - 0x40), "grey mode"},
        {0, 0, 0, 0, 0x40302010u, 255, 0, 0, 0xFF, Colour(0x10, 0x20, 0x30, 0x40), "white becomes the tint"},
        {0, 0, 0, 0, 0x80808080u, 255, 0, 0, 0x80, Colour(0x7F, 0x7F, 0x7F, 0x40), "tinted by products"},
        {0, 0, 0, 0, 0xFFFFFFFFu, 128, 0, 0, 0xFF, Colour(127, 127, 127, 255), "the frame's light byte"},
        {0, 0, 0, 1, 0xFFFFFFFFu, 128, 64, 0, 0xFF, Colour(63, 63, 63, 255), "the point's own light byte"},
        {0, 0, 0, 1, 0xFFFFFFFFu, 128, 0, 0, 0xFF, Colour(127, 127, 127, 255), "0 falls back to the frame's"},
        {0, 0, 0, 0, 0xFFFFFFFFu, 128, 64, 0, 0xFF, Colour(127, 127, 127, 255), "shading 0 ignores the point's"},
        {1, 0, 0, 0, 0xFFFFFFFFu, 255, 0, 1, 0xFF, Colour(255, 255, 255, 255), "fog 1 counts as none"},
        {1, 0, 0, 0, 0xFFFFFFFFu, 255, 0, 100, 0xFF, Colour(255, 255, 255, (255 * (255 - 150)) >> 8),
         "no secondary colour: the alpha fades by 3f/2"},
        {1, 0, 0, 0, 0xFFFFFFFFu, 255, 0, 200, 0xFF, Colour(255, 255, 255, 0), "at most 255"},
        {3, 0, 0, 0, 0xFFFFFFFFu, 255, 0, 100, 0xFF, Colour(154, 154, 154, 255), "mode 3 darkens"},
        {4, 0, 0, 0, 0xFFFFFFFFu, 255, 0, 100, 0xFF, Colour(154, 154, 154, 128 + 50), "mode 4 writes the fog alpha"},
        {4, 0, 1, 0, 0xFFFFFFFFu, 255, 0, 100, 0x80, Colour(27, 27, 27, 255 - 13), "mode 4 in grey"},
        {4, 0, 1, 0, 0xFFFFFFFFu, 255, 0, 200, 0x80, Colour(0, 0, 0, 255), "grey mode 4 gone in thick fog"},
        {2, 1, 0, 0, 0xFFFFFFFFu, 255, 0, 100, 0xFF, Colour(154, 154, 154, 154), "mode 2 fades RGB and alpha"},
        {3, 1, 0, 0, 0xFFFFFFFFu, 255, 0, 100, 0xFF, Colour(154, 154, 154, 255), "mode 3 with the secondary"},
    };
    for (const Case& c : cases) {
        // The vertex word holds the grid index in its low bits and the point's own light byte from
        // bit 16 up.
        land.LevelWords[0][1][Index(3, 4)] = static_cast<int32_t>(Index(3, 4) | c.ownLight << 16);
        // The fog word holds the fog amount in its top byte and the fog colour in the 24 bits
        // below.
        land.LevelFog[0][1][Index(3, 4)] = c.fogByte << 24 | 0x102030u;
        LandDraw.SecondaryFog = c.colourSum;
        LandDraw.LandLightByte = static_cast<int32_t>(c.lightByte);
        LandDraw.GreyMode = c.grey;
        GLRecorder recorder;
        BeginPass(c.fogMode, c.shading);
        // Set after BeginPass, so the case's tint holds whatever the start of the pass leaves
        // there.
        LandDraw.Tint = c.tint;
        land.EmitCell(3, 4, 0, 0, 1, 1, c.alpha);
        EndPass();
        ASSERT_FALSE(Colours(recorder).empty());
        // Only the first colour is compared: it belongs to (3, 4), the one corner whose light, fog
        // and alpha the case sets.
        EXPECT_EQ(Colours(recorder)[0], c.expected) << c.why;
    }
    LandDraw.GreyMode = 0;
}

TEST_F(Emit, SecondaryFogColourScaledByTheFog) {
    LandDraw.SecondaryFog = 1;
    // Red is the low byte of the colour. Fog 100 scales 0x40, 0x80 and 0xC0 to 0x40 * 100 >> 8 =
    // 0x19, then 0x32 and 0x4B.
    land.LevelFog[0][1][Index(3, 4)] = 100u << 24 | 0x00C08040u;
    // Switched off before recording starts, so the pass finds it off and has to restore that state
    // at its end.
    gl.Disable(GL_COLOR_SUM_EXT);
    GLRecorder recorder;
    BeginPass(1, 0);
    EXPECT_EQ(LandDraw.ColorSumState, 0);
    land.EmitCell(3, 4, 0, 0, 1, 1, 0xFFFFFFFFu);
    EndPass();
    const std::vector<std::string> secondary = recorder.Named("glSecondaryColor3ubvEXT");
    ASSERT_EQ(secondary.size(), 4u);
    EXPECT_EQ(secondary[0], "glSecondaryColor3ubvEXT(0x" + ToHex((0x40 * 100) >> 8) + ", 0x" +
                                ToHex((0x80 * 100) >> 8) + ", 0x" + ToHex((0xC0 * 100) >> 8) + ")");
    EXPECT_EQ(recorder.Count("Enable(0x8458)"), 1) << "GL_COLOR_SUM on for the pass";
    EXPECT_EQ(recorder.Count("Disable(0x8458)"), 1) << "and off again, as it was";
}

TEST_F(Emit, FogColoursFromTheMapLastFrameAndTheFrameCache) {
    TPixelBuffer& fog = land.Light.FogMap.FogPixels;
    // Two by two pixels of three bytes each, so 12 bytes in all, filled with a single colour so
    // that the sampling position does not matter.
    fog.Init(2, 2, nullptr, 24);
    for (int k = 0; k < 4; ++k) {
        fog.data[3 * k] = 10;
        fog.data[3 * k + 1] = 20;
        fog.data[3 * k + 2] = 30;
    }
    // The points are placed by hand because the distance between them decides on reuse: (3, 4) and
    // (9, 9) end up 30 m apart, inside the 35 m limit.
    for (Vec3f& v : land.LevelVerts[1]) v.SetXYZ(0.0f, 0.0f, 0.0f);
    land.LevelVerts[1][Index(3, 4)].SetXYZ(100.0f, 0.0f, 0.0f);
    land.LevelVerts[1][Index(9, 9)].SetXYZ(130.0f, 0.0f, 0.0f);
    RenderManager.frameCounter = 50;
    // The bytes 10, 20, 30 are packed with the first one lowest: 30 << 16 | 20 << 8 | 10 =
    // 0x1E140A.
    EXPECT_EQ(land.VertexFogColor(3, 4), 0x1E140Au);
    EXPECT_EQ(land.LevelFog[0][1][Index(3, 4)], 0x1E140Au) << "kept in the fog word";
    // Changing the map after the first sample makes a fresh sample differ from a reused colour.
    fog.data[0] = 99;
    EXPECT_EQ(land.VertexFogColor(9, 9), 0x1E140Au) << "within 35 m in the same frame: the last colour";
    RenderManager.frameCounter = 51;
    // The stored colour is cleared along with the new frame number, as a colour kept in the fog
    // word would otherwise be able to answer the query.
    land.LevelFog[0][1][Index(9, 9)] = 0;
    EXPECT_NE(land.VertexFogColor(9, 9), 0x1E140Au) << "a new frame samples again";

    // Last frame's colour, when reuse is allowed and the point was drawn.
    land.LevelFog[1][1][Index(5, 5)] = 0x7F445566u;
    land.LevelWords[1][1][Index(5, 5)] = 0;
    LandDraw.ReuseFogColors = 1;
    EXPECT_EQ(land.VertexFogColor(5, 5), 0x445566u);
    land.LevelWords[1][1][Index(6, 5)] = static_cast<int32_t>(kVertexNotDrawn);
    land.LevelFog[1][1][Index(6, 5)] = 0x7F445566u;
    EXPECT_NE(land.VertexFogColor(6, 5), 0x445566u) << "not drawn last frame";
    LandDraw.ReuseFogColors = 0;

    // A black sample is stored as 1.
    std::fill(fog.data, fog.data + 12, 0);
    RenderManager.frameCounter = 52;
    // In the fog word a colour of 0 means none has been found yet, so black is stored as the
    // nearest value that differs from it.
    EXPECT_EQ(land.VertexFogColor(7, 7), 1u);
    fog.Free();
}

TEST_F(Emit, CrackFansTakeTheFinerLevelsPoints) {
    // Pattern 1: fan 4, 1, 2, 3, 0; slots 0, 1 and 4 from level 0.
    land.LevelWords[0][1][Index(12, 10)] = static_cast<int32_t>(Index(12, 10) | 1u << kVertexCrackShift);
    GLRecorder recorder;
    BeginPass(0, 0);
    // Corner (12, 10) gets alpha 255 and the other three get 0, so the midpoint's alpha shows that
    // both ends of the top edge were blended.
    land.EmitCell(12, 10, 0.0f, 0.0f, 1.0f, 1.0f, 0x000000FFu | 0x00u << 8);
    EndPass();
    EXPECT_EQ(recorder.Named("Begin"), std::vector<std::string>{"Begin(0x6)"});
    // Coarse (12, 10) is fine (6, 2); the midpoint of its top edge fine (7, 2).
    const int fine0 = 2000 + 2 * kLevelSide + 6, fine1 = 2000 + 2 * kLevelSide + 8, fine4 = 2000 + 2 * kLevelSide + 7;
    EXPECT_EQ(Points(recorder), (std::vector<std::string>{Point(fine4), Point(fine1), Point(Index(13, 11)),
                                                          Point(Index(12, 11)), Point(fine0)}));
    // The midpoint's colour: half of each corner's (alpha 255 and 0).
    EXPECT_EQ(Colours(recorder)[0], Colour(254, 254, 254, 127));
    EXPECT_EQ(recorder.Named("TexCoord2f")[0], "TexCoord2f(0.5, 0)");

    RenderFlags |= kRfDrawLandByTriangles;
    recorder.Clear();
    BeginPass(0, 0);
    land.EmitCell(12, 10, 0, 0, 1, 1, 0xFFFFFFFFu);
    EndPass();
    // A fan of five points makes 5 - 2 = 3 triangles, nine vertices when written out singly; entry
    // 3 therefore begins the second triangle.
    EXPECT_EQ(Points(recorder).size(), 9u) << "three triangles of the fan";
    EXPECT_EQ(Points(recorder)[3], Point(fine4)) << "each starts at the fan's first slot";
}

TEST_F(Emit, TheCornerCacheKeepsSharedCorners) {
    LandDraw.CornerCacheOn = 1;
    land.LevelFog[0][1][Index(4, 4)] = 100u << 24;
    GLRecorder recorder;
    BeginPass(1, 0);
    land.EmitCell(3, 4, 0, 0, 1, 1, 0xFFFFFFFFu);
    // The fog of the shared corner is removed between the two cells. Without the cache the second
    // cell would compute plain white for it, so equal colours prove that the first result was
    // kept.
    land.LevelFog[0][1][Index(4, 4)] = 0;
    land.EmitCell(4, 4, 0, 0, 1, 1, 0xFFFFFFFFu);
    EndPass();
    // Strip order (c, r), (c, r + 1), (c + 1, r), ...: the shared corner
    // (4, 4) is the first colour of the second cell.
    const std::vector<std::string> colours = Colours(recorder);
    EXPECT_EQ(colours[2], colours[4]) << "computed once, with the fog it had then";
    EXPECT_NE(colours[4], Colour(255, 255, 255, 255));
    LandDraw.CornerCacheOn = 0;
}

TEST_F(Emit, NoFogBitSwitchesTheFogOffForItsCell) {
    // The bit is set on the cell's (c, r) corner alone, yet it holds for all four corners. Each of
    // them carries fog 200, which mode 3 would otherwise darken to 255 * 55 >> 8 = 54.
    land.LevelWords[0][1][Index(3, 4)] = static_cast<int32_t>(Index(3, 4) | kVertexNoFog);
    for (int k : {Index(3, 4), Index(4, 4), Index(3, 5), Index(4, 5)}) land.LevelFog[0][1][k] = 200u << 24;
    GLRecorder recorder;
    BeginPass(3, 0);
    land.EmitCell(3, 4, 0, 0, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(LandDraw.FogMode, 3) << "restored after the cell";
    EndPass();
    for (const std::string& c : Colours(recorder)) EXPECT_EQ(c, Colour(255, 255, 255, 255));
}

TEST_F(Emit, LiftedPointsAndTextureCoordinateModes) {
    // The pairs are in the same corner order as the packed alphas, so the strip's second vertex,
    // (c, r + 1), takes the third pair, (0, 1).
    const float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    GLRecorder recorder;
    BeginPass(0, 0);
    HGridTCL.up.SetXYZ(0.0f, 1.0f, 0.0f);
    // The offset moves points along the up vector: y goes from 0.5 to 4.5, and the point is sent
    // by value through Vertex3f.
    HGridTCL.SetOffset(4.0f);
    LandDraw.TexCoordMode = 17;
    // The transform is an offset and a scale for each axis: (0, 1) becomes 0.5 + 0 * 2 = 0.5 and
    // 0.25 + 1 * 4 = 4.25.
    LandDraw.TexCoordXform[0] = 0.5f;
    LandDraw.TexCoordXform[1] = 2.0f;
    LandDraw.TexCoordXform[2] = 0.25f;
    LandDraw.TexCoordXform[3] = 4.0f;
    land.EmitCellUV(3, 4, uv, 0xFFFFFFFFu);
    EndPass();
    char text[64];
    std::snprintf(text, sizeof text, "Vertex3f(%g, 4.5, -1)", static_cast<double>(Index(3, 4)));
    EXPECT_EQ(recorder.Named("Vertex3f")[0], text);
    EXPECT_EQ(recorder.Named("TexCoord2f")[1], "TexCoord2f(0.5, 4.25)") << "(c, r + 1): (0, 1) transformed";

    recorder.Clear();
    LandDraw.TexCoordMode = 2;
    // Mode 2 sends two units per corner and transforms the second one with the entries from [4]
    // on. The strip's third corner has u = 1, which becomes 1 + 1 * 3 = 4 on unit 1.
    LandDraw.TexCoordXform[4] = 1.0f;
    LandDraw.TexCoordXform[5] = 3.0f;
    BeginPass(0, 0);
    land.EmitCell(3, 4, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
    EndPass();
    const std::vector<std::string> units = recorder.Named("glMultiTexCoord2fARB");
    // Four corners with two units each; entries 4 and 5 are the two units of the third corner, (c
    // + 1, r).
    ASSERT_EQ(units.size(), 8u);
    EXPECT_EQ(units[4], "glMultiTexCoord2fARB(0x84C0, 1, 0)") << "unit 0 plain";
    EXPECT_EQ(units[5], "glMultiTexCoord2fARB(0x84C1, 4, 0)") << "unit 1 transformed";
    LandDraw.TexCoordMode = 16;
}

}  // namespace
