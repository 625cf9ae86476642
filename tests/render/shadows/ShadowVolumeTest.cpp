// Shadow volumes (faces built from a caster, the stencil passes read back)
// and the land shadows of mesh arrays (tree lines, flattened meshes).
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "texture/textures/TexFlags.h"

#include "DrawFixture.h"
#include "GLRecorder.h"

#include <cmath>

namespace {

using drawtest::DrawTest;
using drawtest::Pixel;
using drawtest::TheGround;

// Builds shadow volumes from triangles and draws them through the stencil, and lays the shadows of
// trees and meshes on the ground. ShadowVolume_Build appends caps and sides to
// RenderManager.shadowFaces, which RenderShadows draws and empties; the land shadows take their
// instances from RenderManager.instances. Both halves read shared state, the Shadows slider, the
// sun and, for volumes, the height range, so it has to be set before they run. Results are judged
// by face counts, recorded GL calls, buffer contents and pixels.
class ShadowVolumes : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        SetSlider("Shadows", 3);
        // World = eye: the light falls along -z, the planes at heights 0 and 10.
        RenderManager.view.SetIdentity();
        RenderManager.casterEyeIdentity = 1;
        RenderManager.shadowHeightRange[0] = 0.0f;
        RenderManager.shadowHeightRange[1] = 10.0f;
    }
    void Build(std::vector<TRenderTriangleVertex> v, std::vector<int32_t> f) {
        ShadowVolume_Build(v.data(), static_cast<int>(v.size()), f.data(), static_cast<int>(f.size() / 3));
    }
    int Count(int quad) const {
        int n = 0;
        for (int i = 0; i < RenderManager.shadowFaces.count; ++i) n += RenderManager.shadowFaces[i].quad == quad;
        return n;
    }
};

TEST_F(ShadowVolumes, NoCasterNoFaces) {
    // An upper height below the lower one is how SetShadowCaster leaves the range when it finds no
    // ground; there is then nothing for a volume to span.
    RenderManager.shadowHeightRange[0] = -1.0f;
    RenderManager.shadowHeightRange[1] = -2.0f;
    Build({V(0, 0, 12), V(1, 0, 12), V(0, 1, 12)}, {0, 1, 2});
    EXPECT_EQ(RenderManager.shadowFaces.count, 0);
}

TEST_F(ShadowVolumes, ALoneLitTriangleGivesOneCapAndThreeSides) {
    // Facing the sun (its normal against the light).
    Build({V(0, 0, 12), V(1, 0, 12), V(0, 1, 12)}, {0, 1, 2});
    // The triangle shares no edge with another lit face, so all three edges belong to the outline
    // and are drawn out into a quad apiece.
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(Count(1), 3);
    const TShadowFace& cap = RenderManager.shadowFaces[0];
    EXPECT_FLOAT_EQ(cap.p[0].z, 10.0f) << "moved along the light onto the upper plane";
    // A triangle facing away from the sun adds nothing.
    RenderManager.shadowFaces.count = 0;
    // The same corners with the last two swapped: the normal now points along the light.
    Build({V(0, 0, 12), V(0, 1, 12), V(1, 0, 12)}, {0, 1, 2});
    EXPECT_EQ(RenderManager.shadowFaces.count, 0);
}

TEST_F(ShadowVolumes, TheCollectionHolds4096Faces) {
    // 4100 lit faces on vertices beyond the edge records: caps only (their
    // edges are skipped with the warning), the collection full at 4096.
    std::vector<TRenderTriangleVertex> v(1027, V(0, 0, 12));
    v[1025] = V(1, 0, 12);
    v[1026] = V(0, 1, 12);
    std::vector<int32_t> f;
    for (int i = 0; i < 4100; ++i) f.insert(f.end(), {1024, 1025, 1026});
    auto lines = PrintedLines([&] { Build(v, f); });
    EXPECT_EQ(RenderManager.shadowFaces.count, 4096);
    // Three edges for each of the 4096 faces taken, 12288 warnings; the last four faces, refused
    // by the full collection, add none.
    EXPECT_EQ(Warned(lines, "ShadowEdges_Add(): Number of edges at given vertex is greater than 1024!"), 3 * 4096);
    // More vertices than the tables hold are refused.
    std::vector<TRenderTriangleVertex> many(4097, V(0, 0, 12));
    RenderManager.shadowFaces.count = 0;
    // The one face uses vertices 0 to 2, yet the whole mesh is refused: it is the vertex count
    // that is checked, not the indices.
    lines = PrintedLines([&] { Build(many, {0, 1, 2}); });
    EXPECT_EQ(Warned(lines, "ShadowVolume_Build(): Too many vertexes (4097), 4096 at most"), 1);
    EXPECT_EQ(RenderManager.shadowFaces.count, 0);
}

TEST_F(ShadowVolumes, TheStencilledAreaIsDarkened) {
    ClearScreen(1.0f, 1.0f, 1.0f);
    // One quad of face set 0 in front of the view: its pixels count 1.
    TShadowFace& face = RenderManager.shadowFaces.data[RenderManager.shadowFaces.count++];
    face.p[0] = Vec3f{-1, -1, -3};
    face.p[1] = Vec3f{1, -1, -3};
    face.p[2] = Vec3f{1, 1, -3};
    face.p[3] = Vec3f{-1, 1, -3};
    face.quad = 1;
    face.faceSet = 0;
    SunState.sunDiffuse = 1.0f;
    RenderManager.RenderShadows();
    EXPECT_EQ(RenderManager.shadowFaces.count, 0);
    const Pixel in = AtEye(0.0f, 0.0f, -3.0f);
    EXPECT_NEAR(in.r, 128, 1) << "black at alpha 0.5 x diffuse";
    EXPECT_EQ(AtEye(-2.5f, 1.5f, -3.0f), (Pixel{255, 255, 255, 255}));
}

TEST_F(ShadowVolumes, StencilPassesCountFrontAndBack) {
    RenderManager.shadowFaces.count = 2;
    // A cap of set 1, followed by a side of set 0. A triangle still fills four corners, the last
    // one repeated.
    RenderManager.shadowFaces[0] = TShadowFace{{{0, 0, -3}, {1, 0, -3}, {0, 1, -3}, {0, 1, -3}}, 0, 1};
    RenderManager.shadowFaces[1] = TShadowFace{{{0, 0, -3}, {1, 0, -3}, {1, 1, -3}, {0, 1, -3}}, 1, 0};
    GLRecorder recorder;
    RenderManager.RenderShadows();
    const auto ops = recorder.Named("StencilOp");
    // One setting for either face set and a last one for the pass that darkens. 0x1E00 is GL_KEEP,
    // 0x1E02 GL_INCR and 0x1E03 GL_DECR; the third argument applies where the depth test passes.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0], "StencilOp(0x1E00, 0x1E00, 0x1E02)") << "set 0 increments";
    EXPECT_EQ(ops[1], "StencilOp(0x1E00, 0x1E00, 0x1E03)") << "set 1 decrements";
    EXPECT_EQ(recorder.Count("Begin(0x7)"), 2) << "the quad of set 0 and the closing quad";
    EXPECT_EQ(recorder.Count("Begin(0x4)"), 1);
    // 0x205 is GL_NOTEQUAL: where increments and decrements balance, the pixel is outside the
    // shadow and is left alone.
    EXPECT_EQ(recorder.Count("StencilFunc(0x205, 0, 0xFFFFFFFF)"), 1) << "not equal to 0";
}

// Two instances 40 apart on the x axis. RenderManager.instances holds plain pointers into this
// fixture's vectors, so a test may replace their elements but must not let them grow, which would
// move the storage.
class LandShadows : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        SetSlider("Shadows", 1);
        SunState.sunLight = Vec3f{0.6f, 0.0f, -0.8f};
        positions = {Vec3d{0, 0, 0}, Vec3d{40, 0, 0}};
        // Three angles an instance, the azimuth first.
        angles = {90.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        entries = {0, 1};
        fogs = {0u, 0xFF000000u};
        TRenderManager::InstanceArray& a = RenderManager.instances;
        a.positions = positions.data();
        a.angles = angles.data();
        a.entries = entries.data();
        a.count = 2;
        a.radius = 10.0f;
        a.fogColours = fogs.data();
    }
    std::vector<Vec3d> positions;
    std::vector<float> angles;
    std::vector<int32_t> entries;
    std::vector<uint32_t> fogs;
};

TEST_F(LandShadows, TreeLinesDrawFiveShapesAnInstance) {
    struct Case {
        int type;
        const char* primitive;
        size_t vertices;
    } cases[] = {{1, "Begin(0x7)", 2 * 5 * 4}, {2, "Begin(0x4)", 2 * 5 * 3}};
    for (const Case& c : cases) {
        RenderManager.instances.treeLineType = c.type;
        GLRecorder recorder;
        RenderManager.DrawTreeShadow();
        // Both instances go into one Begin: 2 x 5 x 4 = 40 vertices as GL_QUADS for type 1, 2 x 5
        // x 3 = 30 as GL_TRIANGLES for type 2.
        EXPECT_EQ(recorder.Count(c.primitive), 1) << c.type;
        EXPECT_EQ(recorder.Named("Vertex3f").size(), c.vertices) << c.type;
        EXPECT_EQ(recorder.Named("Color4ubv").size(), 2u) << "one colour an instance";
        EXPECT_EQ(TreeShadowVertices.capacity % 16, 0);
    }
    // Each vertex lies 0.25 above the ground.
    EXPECT_FLOAT_EQ(TreeShadowVertices[0].z, 0.25f);
    EXPECT_EQ(TreeShadowVertices[0].colour >> 24, 102u);
}

// Where each tree's shadow lies: five shapes about the instance (the tree
// offsets turned by 270 - azimuth), stretched along the sun, given relative
// to the camera's virtual origin, each corner 0.25 above the terrain plane at
// its world point. The expected corners are worked out here from the shape
// rules, not read from the code's tables.
TEST_F(LandShadows, TreeShadowsLieWhereTheirTreesStand) {
    const Vec3f savedOrigin = Camera.virtOrigin;
    // An origin away from zero tells world and relative positions apart: the trees stand at (12,
    // 15) and (-60, -30) relative to it.
    Camera.virtOrigin = Vec3f{1000.0f, -2000.0f, 0.0f};
    positions = {Vec3d{1012.0, -1985.0, 0.0}, Vec3d{940.0, -2030.0, 0.0}};
    angles = {90.0f, 0.0f, 0.0f, 33.7f, 0.0f, 0.0f};
    // The ground rises 0.01 a metre east and 0.02 north from 3 at the origin.
    RenderLand.equationAt = [](float, float, float* p, int) {
        // The plane is p[0] x + p[1] y + p[2] z + p[3] = 0, so z = 0.01 x + 0.02 y + 3. Under the
        // first tree, at (1012, -1985), that is 10.12 - 39.7 + 3 = -26.58.
        p[0] = -0.01f;
        p[1] = -0.02f;
        p[2] = 1.0f;
        p[3] = -3.0f;
    };
    SunState.sunLight = Vec3f{0.36f, 0.48f, -0.8f};
    const double pi = 3.14159265358979;
    const float offsets[5][2] = {{8.7f, -1.0f}, {3.9f, 2.7f}, {1.3f, -2.7f}, {-5.9f, -2.0f}, {-10.1f, 2.0f}};
    // Radius 10: half width r = 1; along the sun B = (0.6, 0.8), stretched
    // by max(1, 1.5 x 0.6 / 0.8) = 1.125.
    const double r = 1.0, G = 1.125, Bx = 0.6, By = 0.8;
    // a runs along the sun and c across it, both from 0 to 1, giving a length of 2.25 and a width
    // of 2. Corner (1, 0) is (1.35 + 0.8, 1.8 - 0.6) = (2.15, 1.2).
    auto corner = [&](double a, double c, double out[2]) {
        out[0] = 2 * a * G * Bx - (2 * c - 1) * r * By;
        out[1] = 2 * a * G * By + (2 * c - 1) * r * Bx;
    };
    double quad[4][2];
    corner(0, 0, quad[0]);
    corner(1, 0, quad[1]);
    corner(1, 1, quad[2]);
    corner(0, 1, quad[3]);
    // In terms of a and c the triangle's corners are (0, 0), (0, 2) and (1.5, 0): it shares the
    // quad's first corner and goes beyond it in both directions.
    const double triangle[3][2] = {{quad[0][0], quad[0][1]},
                                   {2 * quad[3][0] - quad[0][0], 2 * quad[3][1] - quad[0][1]},
                                   {quad[1][0] + 0.5 * (quad[1][0] - quad[0][0]), quad[1][1] + 0.5 * (quad[1][1] - quad[0][1])}};
    for (int type : {1, 2}) {
        RenderManager.instances.treeLineType = type;
        RenderManager.DrawTreeShadow();
        const int corners = type > 1 ? 3 : 4;
        ASSERT_EQ(TreeShadowVertices.count, 2 * 5 * corners) << type;
        // Vertices are stored instance by instance, shape by shape and corner by corner, and n
        // follows that order.
        int n = 0;
        for (int i = 0; i < 2; ++i) {
            // The azimuth loses its fraction before the turn: 33.7 counts as 33, a turn of 237
            // degrees. The first tree's 90 gives 180.
            const double turn = (270 - static_cast<int>(angles[3 * i])) * pi / 180.0;
            const double s = std::sin(turn), c = std::cos(turn);
            const double x = positions[i].x - 1000.0, y = positions[i].y + 2000.0;
            for (const auto& o : offsets) {
                // The offset is turned clockwise. At 180 degrees (8.7, -1) becomes (-8.7, 1), so
                // the first tree's first shape stands at (3.3, 16).
                const double cx = x + o[0] * c + o[1] * s;
                const double cy = y + o[1] * c - o[0] * s;
                for (int k = 0; k < corners; ++k, ++n) {
                    const double* d = type > 1 ? triangle[k] : quad[k];
                    const double vx = cx + d[0], vy = cy + d[1];
                    const double height = 0.01 * (vx + 1000.0) + 0.02 * (vy - 2000.0) + 3.0 + 0.25;
                    const TRenderTriangleVertex& v = TreeShadowVertices[n];
                    EXPECT_NEAR(v.x, vx, 1e-3) << "type " << type << " vertex " << n;
                    EXPECT_NEAR(v.y, vy, 1e-3) << "type " << type << " vertex " << n;
                    EXPECT_NEAR(v.z, height, 1e-3) << "type " << type << " vertex " << n;
                }
            }
        }
    }
    Camera.virtOrigin = savedOrigin;
}

TEST_F(LandShadows, NothingWithTheSunLowOrShadowsOff) {
    // First the sun is nearly level with the slider on, then it stands overhead with the slider at
    // 0, so either condition has to stop both draws by itself. One recorder watches all four
    // calls.
    SunState.sunLight = Vec3f{0.999f, 0.0f, -0.04f};
    GLRecorder recorder;
    RenderManager.DrawTreeShadow();
    std::vector<TRenderTriangleVertex> v(3, V(0, 0, 5));
    std::vector<int32_t> f = {0, 1, 2, 0, 1, 2};
    RenderManager.DrawMeshLandShadow(v.data(), 3, f.data(), 2);
    SunState.sunLight = Vec3f{0.0f, 0.0f, -1.0f};
    SetSlider("Shadows", 0);
    RenderManager.DrawTreeShadow();
    RenderManager.DrawMeshLandShadow(v.data(), 3, f.data(), 2);
    EXPECT_TRUE(recorder.Named("Begin").empty());
}

TEST_F(LandShadows, TransparentTreeShadowsTakeTheStencilColoursAlpha) {
    SetSlider("Shadows", 2);
    SunState.sunDiffuse = 0.5f;
    RenderManager.instances.treeLineType = 1;
    RenderManager.DrawTreeShadow();
    // 63 is the alpha the stencil colour has at this diffuse; the product, 50.2, is cut to 50.
    // Slider 1 leaves the alpha at 102.
    EXPECT_EQ(TreeShadowVertices[0].colour >> 24, 50u) << "diffuse 0.5: 63 x 102 / 128";
}

TEST_F(LandShadows, MeshesFlattenAlongTheLight) {
    // One vertex 8 above the ground under each instance.
    std::vector<TRenderTriangleVertex> v = {V(0, 0, 8), V(1, 0, 8), V(0, 1, 8), V(40, 0, 8), V(41, 0, 8),
                                            V(40, 1, 8)};
    std::vector<int32_t> f = {0, 1, 2, 3, 4, 5};
    RenderManager.fogEnabled = 1;
    TheGround.fog = 0;
    GLRecorder recorder;
    // The call flattens the caller's array in place, which is why v itself is read afterwards.
    RenderManager.DrawMeshLandShadow(v.data(), 6, f.data(), 2);
    // e = 8; P = L / h with h = -0.8: x moves 8 x 0.6 / 0.8 = 6 along the light.
    EXPECT_FLOAT_EQ(v[0].x, 6.0f);
    EXPECT_FLOAT_EQ(v[0].z, 0.25f);
    EXPECT_EQ(v[0].w, 1.0f);
    EXPECT_EQ(recorder.Named("Begin").size(), 2u) << "instance by instance without the secondary colour";
}

TEST_F(LandShadows, WhollyFoggedInstancesAreSkipped) {
    std::vector<TRenderTriangleVertex> v = {V(0, 0, 8), V(1, 0, 8), V(0, 1, 8), V(40, 0, 8), V(41, 0, 8),
                                            V(40, 1, 8)};
    std::vector<int32_t> f = {0, 1, 2, 3, 4, 5};
    RenderManager.fogEnabled = 1;
    // Fog is asked for by position: the instance at x = 0 gets none, the one at x = 40 gets alpha
    // 255 and is not drawn.
    RenderLand.fogAt = [](const Vec3f& p) -> uint32_t { return p.x > 20.0f ? 0xFF000000u : 0u; };
    GLRecorder recorder;
    RenderManager.DrawMeshLandShadow(v.data(), 6, f.data(), 2);
    EXPECT_EQ(recorder.Named("Begin").size(), 1u);
}

TEST_F(LandShadows, StippledMeshShadowsOpaqueAboveLevel90) {
    SetFlagWord(kRfPolygonStipple);
    std::vector<TRenderTriangleVertex> v(3, V(0, 0, 8));
    std::vector<int32_t> f = {0, 1, 2, 0, 1, 2};
    // The level is half the diffuse in percent: 1.9 gives 95, past 90, and is drawn solid; 1.0
    // gives 50 and is stippled.
    struct Case {
        float diffuse;
        int stippled;
    } cases[] = {{1.9f, 0}, {1.0f, 1}};  // alpha level 95: no stipple
    for (const Case& c : cases) {
        SunState.sunDiffuse = c.diffuse;
        GLRecorder recorder;
        RenderManager.DrawMeshLandShadow(v.data(), 3, f.data(), 2);
        EXPECT_EQ(recorder.Count("Enable(0xB42)"), c.stippled) << c.diffuse;
        EXPECT_EQ(ShadowColor >> 24, 255u);
    }
}

TEST_F(LandShadows, SecondaryColourMeshShadowsAreOneDraw) {
    SetFlagWord(kRfSecondaryColorExt);
    std::vector<TRenderTriangleVertex> v = {V(0, 0, 8), V(1, 0, 8), V(0, 1, 8), V(40, 0, 8), V(41, 0, 8),
                                            V(40, 1, 8)};
    std::vector<int32_t> f = {0, 1, 2, 3, 4, 5};
    RenderManager.fogEnabled = 1;
    TheGround.fog = 0x80FF0000u;
    GLRecorder recorder;
    RenderManager.DrawMeshLandShadow(v.data(), 6, f.data(), 2);
    // With the fog carried in the vertices' secondary colour, the two instances need no change of
    // state between them and fit in one Begin.
    EXPECT_EQ(recorder.Named("Begin").size(), 1u);
    EXPECT_EQ(ShadowIndexBuffer.count, 6);
    // Alpha 0x80 is the amount and blue the third byte: (255 x 128) >> 8 = 127, or 0x7F. The alpha
    // of the result is 255.
    EXPECT_EQ(v[0].secondary, 0xFF7F0000u) << "the fog's blue at half";
    // 0x8458 is GL_COLOR_SUM, which adds the secondary colour to the primary one.
    EXPECT_EQ(recorder.Count("Enable(0x8458)"), 2) << "colour sum for the fog and for the draw";
}

}  // namespace
