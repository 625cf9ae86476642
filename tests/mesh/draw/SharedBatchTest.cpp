// The batched drawer of shared meshes: when an instance continues a batch
// (the 1024-vertex rule), the grey level of each vertex (ambient and shine,
// the sun per vertex or by its height alone), and the tree lines' shadow
// with its material looked up once a frame; drawn into an off-screen frame
// and followed through the GL call recorder.
#include "mesh/draw/DrawScratch.h"
#include "mesh/draw/SharedBatch.h"

#include "mesh/skin/SkinLod.h"
#include "render/gl/GL.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include "GLRecorder.h"
#include "MeshDraw.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace meshtest;

namespace {

// A fan of n vertices on the unit circle at height 0 facing up (its first
// 'used' vertices make faces, all of them by default), one face group,
// material "plain".
Sections Fan(int n, int used = 0) {
    if (used == 0) used = n;
    Sections s;
    std::vector<std::string> vertices, mapping, faces;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        vertices.push_back(std::to_string(std::cos(a)) + " " + std::to_string(std::sin(a)) + " 0  0 0 1");
        mapping.push_back("0.5 0.5");
    }
    for (int i = 1; i + 1 < used; ++i) faces.push_back("0 " + std::to_string(i) + " " + std::to_string(i + 1));
    const std::string f = std::to_string(used - 2);
    s.Set("[Common]", {"FramesType Single"})
        .Set("[LOD]", {"0"})
        .Set("[Materials]", {"plain"})
        .Set("[FaceGroups]", {std::to_string(n) + " " + f, "0 0 " + std::to_string(n) + " 0 " + f})
        .Set("[Vertices_Frame0]", vertices)
        .Set("[MaterialMapping]", mapping)
        .Set("[Faces]", faces);
    return s;
}

// The vertex colour modulates the white picture.
const char kTextured[] = "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestZ 1\ntfModulate 1\n";

class SharedBatchDraw : public MeshDrawTest {
protected:
    void SetUp() override {
        MeshDrawTest::SetUp();
        for (int n : {500, 600}) {
            Put("b/fan" + std::to_string(n) + ".msh", Fan(n).Text());
            Put("b/fan" + std::to_string(n) + ".sim", "[Body]\nMesh fan" + std::to_string(n) + "\n");
        }
        Put("b/quad.msh", PlainQuad({"0"}).Text());
        Put("b/quad.sim", "[Body]\nMesh quad\n");
        Put("b/t.tga", Tga(2, 2, 255, 255, 255));
        Put("b/plain.mat", kTextured);
        Put("b/lit.mat", std::string(kTextured) + "[LightParams]\nAmbient 0.5\nDiffuse 0.8\nShine 0.1\n");
        Put("b/flat.mat", std::string(kTextured) + "[LightParams]\nAmbient 0.5\nDiffuse 0\nShine 0.1\n");
        // Tree lines: levels 1 (digit 0), 3 (digit 2), none (a letter); the
        // sibling with 1 is the shadow material, with a picture of its own.
        Put("3do/tree/t.tga", Tga(2, 2, 255, 255, 255));
        Put("3do/tree/s.tga", Tga(2, 2, 0, 0, 0));
        for (const char* m : {"line_a0", "line_a2", "line_ax", "line_b0"}) Put(std::string("3do/tree/") + m + ".mat", kTextured);
        Put("3do/tree/line_a1.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName s.tga\ntfTestZ 1\n");
        PlaceCamera(0.0, 0.0, 6.0, 0.0f, -90.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        for (int i = 0; i < 8; ++i) {
            positions[i].Set(1.5 * (i % 3) - 1.5, 1.5 * (i / 3) - 1.5, 0.0);
            angles[3 * i] = angles[3 * i + 1] = angles[3 * i + 2] = 0.0f;
        }
        MeshSharedBatch_SetInstances(positions, angles);
        savedSun = SunState;
        ClearScreen(0.5f, 0.5f, 0.5f);
    }
    void TearDown() override {
        MeshSharedBatch_Flush();
        for (TMaterial* m : materials) m->Release();
        SunState = savedSun;
        MeshDrawTest::TearDown();
    }
    TMaterial* Mat(const char* name) {
        FObj* object = FObj::Get(name);
        auto* m = dynamic_cast<TMaterial*>(object);
        EXPECT_NE(m, nullptr) << name;
        if (m) materials.push_back(m);
        return m;
    }
    // Instance i of the mesh's first level, placed at its position.
    void Add(MeshObj* mesh, int i, TMaterial* material, int sameLod, int sunElevationOnly = 0) {
        Matrix4f m;
        const Vec3f at{static_cast<float>(positions[i].x), static_cast<float>(positions[i].y),
                       static_cast<float>(positions[i].z)};
        const Vec3f turn{0.0f, 0.0f, 0.0f};
        m.SetLocAngles(&at, &turn);
        mesh->skin->lods[0].AddToSharedBatch(i, sunElevationOnly, 6.0f, 1.0f, material, m, sameLod);
    }
    static int Draws(const GLRecorder& recorder) { return recorder.Count("Begin(0x4)"); }
    static uint32_t Grey(float level) { return 0xFF000000u + uint32_t{ColorToByte(level)} * 0x010101u; }

    Vec3d positions[8];
    float angles[24];
    std::vector<TMaterial*> materials;
    SunStateRec savedSun{};
};

TEST_F(SharedBatchDraw, ABatchContinuesUpTo1024Vertices) {
    TMaterial* plain = Mat("b/plain.mat");
    const struct {
        const char* sim;
        int draws;
        const char* why;
    } cases[] = {
        {"b/fan500.sim", 1, "1000 vertices share one batch"},
        {"b/fan600.sim", 2, "1200 vertices: the second instance flushes the first"},
    };
    for (const auto& k : cases) {
        MeshObj* mesh = LoadMesh(k.sim);
        GLRecorder recorder;
        Add(mesh, 0, plain, 0);
        Add(mesh, 1, plain, 1);
        MeshSharedBatch_Flush();
        EXPECT_EQ(Draws(recorder), k.draws) << k.why;
    }
    // A new run always starts a batch.
    MeshObj* fan = LoadMesh("b/fan500.sim");
    GLRecorder recorder;
    Add(fan, 0, plain, 0);
    Add(fan, 1, plain, 0);
    MeshSharedBatch_Flush();
    EXPECT_EQ(Draws(recorder), 2);
    EXPECT_GT(Covered(drawtest::Pixel{128, 128, 128, 255}), 0);
    // The same level with a material of its own (a replaced slot) starts a
    // batch too: the batch is drawn with one material.
    recorder.Clear();
    Add(fan, 0, plain, 0);
    Add(fan, 1, Mat("b/lit.mat"), 1);
    MeshSharedBatch_Flush();
    EXPECT_EQ(Draws(recorder), 2);
}

TEST_F(SharedBatchDraw, GreyLevels) {
    MeshObj* quad = LoadMesh("b/quad.sim");
    TMaterial* lit = Mat("b/lit.mat");
    TMaterial* flat = Mat("b/flat.mat");
    SunState.sunAmbient = 0.3f;
    SunState.sunDiffuse = 0.6f;
    // The sun 30 degrees high: the light's z is -0.5.
    SunState.toSun = Vec3f{0.8660254f, 0.0f, 0.5f};
    const TRenderTriangleVertex* v = MeshDrawScratch().vertices;
    const ObjectLightStateRec& o = ObjectLightState;

    // No diffuse in the material: ambient without the sun and shine only.
    Add(quad, 0, flat, 0);
    const uint32_t ambientOnly = Grey(o.ambientBase * 0.5f + 0.1f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].colour, ambientOnly) << i;
    MeshSharedBatch_Flush();

    // The sun by its height: B + 0.5 C on every vertex.
    Add(quad, 0, lit, 0, 1);
    const float B = o.ambient * 0.5f + 0.1f, C = 0.8f * o.diffuse;
    ASSERT_GT(C, 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].colour, Grey(B + 0.5f * C)) << i;
    MeshSharedBatch_Flush();

    // Per vertex: the normals point up, d = 0.5.
    Add(quad, 0, lit, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].colour, Grey(B + o.sunDir.z * C)) << i;
    EXPECT_NEAR(o.sunDir.z, 0.5f, 1e-6f);
    EXPECT_EQ(o.sunElevationOnly, 0) << "raised for the set-up only";
    // The sun under the horizon: B.
    MeshSharedBatch_Flush();
    SunState.toSun = Vec3f{0.0f, 0.8660254f, -0.5f};
    Add(quad, 0, lit, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].colour, Grey(o.ambient * 0.5f + 0.1f)) << i;
    MeshSharedBatch_Flush();

    // Drawn: the white texture takes the vertices' grey.
    SunState.toSun = Vec3f{0.0f, 0.0f, 1.0f};
    ClearScreen(0.0f, 0.0f, 0.0f);
    Add(quad, 4, flat, 0);
    const uint32_t g = ambientOnly & 0xFF;
    MeshSharedBatch_Flush();
    Vec3f eye;
    Camera.virtView.TransformPoint(Vec3f{0.5f, 0.5f, 0.0f}, eye);
    // 90 degrees wide, 4:3.
    const float nx = eye.x / -eye.z, ny = eye.y / -eye.z / 0.75f;
    gl.Finish();
    const drawtest::Pixel centre = At(static_cast<int>((nx + 1.0f) * 0.5f * kWidth), static_cast<int>((ny + 1.0f) * 0.5f * kHeight));
    EXPECT_NEAR(centre.r, g, 1);
    EXPECT_EQ(centre.r, centre.b);
}

TEST_F(SharedBatchDraw, TreeLineShadows) {
    SetSlider("Shadows", 1);
    SunState.sunLight = Vec3f{0.0f, 0.5f, -0.8660254f};
    MeshObj* quad = LoadMesh("b/quad.sim");
    TMaterial* level1 = Mat("3do/tree/line_a0.mat");
    TMaterial* level3 = Mat("3do/tree/line_a2.mat");
    TMaterial* letter = Mat("3do/tree/line_ax.mat");
    TMaterial* orphan = Mat("3do/tree/line_b0.mat");
    int frame = RenderManager.frameCounter;
    auto Batch = [&](TMaterial* m) {
        GLRecorder recorder;
        Add(quad, 0, m, 0);
        Add(quad, 1, m, 1);
        MeshSharedBatch_Flush();
        return recorder.Texts();
    };
    auto Count = [](const std::vector<std::string>& calls, const std::string& text) {
        int n = 0;
        for (const std::string& c : calls) n += c == text;
        return n;
    };

    SetSlider("LandShading", 2);
    auto calls = Batch(level1);
    EXPECT_EQ(Count(calls, "Begin(0x7)"), 0) << "no tree shadow below LandShading 3";
    SetSlider("LandShading", 3);

    RenderManager.frameCounter = ++frame;
    calls = Batch(level1);
    EXPECT_EQ(Count(calls, "Begin(0x4)"), 1);
    EXPECT_EQ(Count(calls, "Begin(0x7)"), 1) << "level 1: quads";
    ASSERT_NE(MeshSharedBatch_TreeShadowMaterial(), nullptr);
    EXPECT_STREQ(MeshSharedBatch_TreeShadowMaterial()->Name(), "3do/tree/line_a1.mat");

    // Level 3: the shadow material's texture, then triangles.
    calls = Batch(level3);
    ASSERT_EQ(Count(calls, "Begin(0x4)"), 2);
    int lastBegin = -1, lastBind = -1;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
        if (calls[i] == "Begin(0x4)") lastBegin = i;
        if (calls[i].rfind("BindTexture(", 0) == 0) lastBind = i;
    }
    EXPECT_GT(lastBind, 0);
    EXPECT_LT(lastBind, lastBegin) << "bound before the shadow";
    EXPECT_GT(lastBind, static_cast<int>(std::find(calls.begin(), calls.end(), "Begin(0x4)") - calls.begin()))
        << "after the batch";

    calls = Batch(letter);
    EXPECT_EQ(Count(calls, "Begin(0x4)"), 1) << "a letter: no level";
    EXPECT_EQ(Count(calls, "Begin(0x7)"), 0);

    // A sibling that does not exist: no shadow for the rest of the frame,
    // even for a tree line whose sibling does.
    RenderManager.frameCounter = ++frame;
    EXPECT_EQ(Count(Batch(orphan), "Begin(0x7)"), 0);
    EXPECT_EQ(MeshSharedBatch_TreeShadowMaterial(), nullptr);
    EXPECT_EQ(Count(Batch(level1), "Begin(0x7)"), 0) << "looked up once a frame";
    RenderManager.frameCounter = ++frame;
    EXPECT_EQ(Count(Batch(level1), "Begin(0x7)"), 1) << "the next frame";
}

TEST_F(SharedBatchDraw, ABatchTooBigForTheTriangleList) {
    // 5000 vertices (one face): more than the triangle list takes; warned,
    // not drawn, emptied all the same.
    Put("b/big.msh", Fan(5000, 3).Text());
    Put("b/big.sim", "[Body]\nMesh big\n");
    MeshObj* big = LoadMesh("b/big.sim");
    TMaterial* plain = Mat("b/plain.mat");
    GLRecorder recorder;
    const auto lines = PrintedLines([&] {
        Add(big, 0, plain, 0);
        MeshSharedBatch_Flush();
    });
    EXPECT_EQ(Draws(recorder), 0);
    EXPECT_EQ(Warned(lines, "To many faces 1 or Vertexes  5000"), 1);
    // The next batch starts empty.
    MeshObj* quad = LoadMesh("b/quad.sim");
    Add(quad, 0, plain, 1);
    MeshSharedBatch_Flush();
    EXPECT_EQ(Draws(recorder), 1);
}

}  // namespace
