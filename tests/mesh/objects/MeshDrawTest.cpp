// Static meshes in an off-screen frame: the pre-render flags (tree lines,
// the fast shadow test, levels of detail, the Shadows setting, the fog),
// the draw with a scale, the frame's point lights and the collision views,
// the projective shadow and its results, and shadow volumes.
#include "mesh/objects/MeshObj.h"

#include "land/LandState.h"
#include "land/map/LandPrograms.h"
#include "land/map/Landscape.h"
#include "mesh/draw/ObjectDraw.h"
#include "mesh/shadow/ShadowReceiver.h"
#include "render/gl/GL.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"

#include "GLRecorder.h"
#include "MeshDraw.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <string>

using namespace meshtest;

namespace {

using drawtest::Pixel;

class MeshDraw : public MeshDrawTest {
protected:
    void SetUp() override {
        MeshDrawTest::SetUp();
        savedMask = DrawCollisionsMask;
        DrawCollisionsMask = 1;
        PlaceCamera(0.5, 0.0, 6.0, 0.0f, -90.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        mesh = LoadMesh("h/wing.sim");
        ClearScreen(0.5f, 0.5f, 0.5f);
    }
    void TearDown() override {
        LightPoint_ClearRender();
        DrawCollisionsMask = savedMask;
        MeshDrawTest::TearDown();
    }
    int PreRender(MeshObj* m) {
        RenderManager.PrePreRenders();
        const int flags = m->PreRender();
        RenderManager.PostPreRenders();
        return flags;
    }
    Pixel Under(float x, float y, float z) {
        Vec3f eye;
        Camera.virtView.TransformPoint(Vec3f{x, y, z}, eye);
        return AtEye(eye.x, eye.y, eye.z);
    }

    const Pixel grey{128, 128, 128, 255};
    const Pixel white{255, 255, 255, 255};
    MeshObj* mesh = nullptr;
    int32_t savedMask = 0;
};

TEST_F(MeshDraw, PreRenderFlags) {
    SetSlider("Shadows", 1);
    EXPECT_EQ(PreRender(mesh), 1 | 4);
    EXPECT_FLOAT_EQ(RenderManager.drawRadius, mesh->skin->radius) << "the current object is the mesh";
    SetSlider("Shadows", 0);
    EXPECT_EQ(PreRender(mesh), 1) << "no shadow bit without shadows";
    // Beyond the last level: only the shadow.
    SetSlider("Shadows", 1);
    Camera.uniformScale = 1e6f;
    EXPECT_EQ(PreRender(mesh), 4);
    mesh->fastShadow = 1;
    EXPECT_EQ(PreRender(mesh), 0) << "the fast test needs a level";
    mesh->fastShadow = 7;
    EXPECT_EQ(PreRender(mesh), 0) << "another mode tests no shadow";
    Camera.uniformScale = 1.0f;
    // Out of view entirely.
    mesh->fastShadow = 0;
    mesh->placement.SetPosition(0.0, 0.0, 50.0);
    SetSlider("Shadows", 0);
    EXPECT_EQ(PreRender(mesh), 0);
}

TEST_F(MeshDraw, TheFastShadowTest) {
    SetSlider("Shadows", 1);
    mesh->fastShadow = 1;
    // The near plane lies at height 5: a sphere above 5 + r is out of view,
    // and one below 5 + 1.42 r still touches it when widened.
    const double r = mesh->skin->radius;
    struct Case {
        const char* why;
        double z;
        int expected;
    } cases[] = {
        {"wholly in view: drawn with its shadow", 0.0, 1 | 4},
        {"only the widened sphere: its shadow", 5.0 + 1.2 * r, 4},
        {"not even the widened sphere", 5.0 + 1.5 * r, 0},
    };
    for (const Case& c : cases) {
        mesh->placement.SetPosition(0.0, 0.0, c.z);
        EXPECT_EQ(PreRender(mesh), c.expected) << c.why;
    }
}

// With the fog on, every branch of the pre-render answers 0 for a mesh that
// does not show through the fog at its world position with its radius
// (drawn with its shadow, its shadow alone beyond its levels, and the fast
// shadow test's two answers); with the fog off the fog is not asked.
TEST_F(MeshDraw, TheFogHidesWhatItCovers) {
    RenderLand.visibleThroughFog = &FogAskedThrough;
    SetSlider("Shadows", 1);
    const double x0 = 5000.0;
    PlaceCamera(x0 + 0.5, 0.0, 6.0, 0.0f, -90.0f);
    ASSERT_NE(Camera.virtOrigin.x, 0.0) << "world and camera-relative positions differ";
    const float r = mesh->skin->radius;
    struct Case {
        const char* why;
        int fast;
        double z;
        float uniformScale;
        int flags;
    } cases[] = {
        {"drawn with its shadow", 0, 0.0, 1.0f, 1 | 4},
        {"beyond its levels: its shadow alone", 0, 0.0, 1e6f, 4},
        {"fast test, wholly in view", 1, 0.0, 1.0f, 1 | 4},
        {"fast test, only the widened sphere in view", 1, 5.0 + 1.2 * r, 1.0f, 4},
    };
    for (const Case& c : cases) {
        for (int fog : {0, 1}) {
            for (int visible : {1, 0}) {
                SCOPED_TRACE(testing::Message() << c.why << ", fog " << fog << ", visible " << visible);
                mesh->fastShadow = c.fast;
                mesh->placement.SetPosition(x0, 0.0, c.z);
                Camera.uniformScale = c.uniformScale;
                RenderManager.fogEnabled = fog;
                drawtest::TheGround.visible = visible;
                fogAsked = FogQuestion{};
                EXPECT_EQ(PreRender(mesh), fog && !visible ? 0 : c.flags);
                EXPECT_EQ(fogAsked.calls, fog);
                if (fog) {
                    EXPECT_FLOAT_EQ(fogAsked.centre.x, static_cast<float>(x0)) << "the world position";
                    EXPECT_FLOAT_EQ(fogAsked.centre.z, static_cast<float>(c.z));
                    EXPECT_FLOAT_EQ(fogAsked.radius, r);
                }
            }
        }
    }
    RenderManager.fogEnabled = 0;
    Camera.uniformScale = 1.0f;
}

TEST_F(MeshDraw, TreeLinesWithTheSimpleForest) {
    Put("3do/Tree/Line1.msh", StaticSkin().Text());
    Put("3do/Tree/Line1.sim", "[Body]\nMesh Line1\n");
    for (const char* m : {"skin1", "metal", "glass"}) {
        Put(std::string("3do/Tree/") + m + ".mat",
            "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestZ 1\n");
    }
    Put("3do/Tree/t.tga", Tga(2, 2, 255, 255, 255));
    MeshObj* line = LoadMesh("3do/Tree/Line1.sim");
    RenderManager.sliderForest->current = 3;
    EXPECT_EQ(PreRender(line), 0);
    RenderManager.sliderForest->current = 2;
    EXPECT_EQ(PreRender(line) & 1, 1);
}

TEST_F(MeshDraw, DrawnAndScaled) {
    mesh->Render(nullptr, 0);
    EXPECT_EQ(Under(0.5f, 0.5f, 1.0f), white);
    const int plain = Covered(grey);
    EXPECT_GT(plain, 0);
    ClearScreen(0.5f, 0.5f, 0.5f);
    mesh->scale.SetXYZ(2.0f, 2.0f, 1.0f);
    mesh->Render(nullptr, 0);
    EXPECT_GT(Covered(grey), 3 * plain) << "twice as large in x and y";
    EXPECT_EQ(mesh->skin->lods[0].scaleMarked, 1);
    EXPECT_EQ(static_cast<VertexDataSimple&>(*mesh->skin->lods[0].vertexData).IsDynamic(), 1);
    ClearScreen(0.5f, 0.5f, 0.5f);
    DrawCollisionsMask = 0;
    mesh->Render(nullptr, 0);
    EXPECT_EQ(Covered(grey), 0) << "meshes not drawn";
}

// A decal over the mesh's triangle at height 1, drawn after the mesh
// without and with hardware shaders (the mesh then through the object
// vertex-array cache, the decal after the cache's run): red either way, also
// in a material with the sorting flag and motion blur, which is drawn at
// once.
TEST_F(MeshDraw, DecalsWithAndWithoutTheCache) {
    const struct {
        const char* name;
        const char* general;
    } materials[] = {{"h/red.mat", ""}, {"h/redblur.mat", kUnsortedSortFlag}};
    for (const auto& m : materials) {
        DecalMaterials().Free();
        ASSERT_TRUE(AddRedDecalMaterial(m.name, m.general));
        if (m.general[0] == '\0') {
            ASSERT_EQ(mesh->ApplyDecal(0, 0.25f, 0, 0, OverTheTriangle(), Vec3f{0, 0, -1}), 1);
        }
        for (int shaders : {0, 1}) {
            SCOPED_TRACE(std::string(m.name) + ", shaders " + std::to_string(shaders));
            if (shaders) ObjectProgramOn();
            ClearScreen(0.5f, 0.5f, 0.5f);
            mesh->Render(nullptr, 0);
            if (shaders) {
                ASSERT_NE(RenderManager.vaCache[1], nullptr);
                EXPECT_GT(RenderManager.vaCache[1]->drawsThisFrame, 0) << "the mesh through the cache";
            }
            const Pixel centre = Under(0.5f, 0.5f, 1.0f);
            EXPECT_EQ(centre.r, 255);
            EXPECT_EQ(centre.g, 0) << "the decal";
            EXPECT_EQ(Under(1.4f, 0.2f, 1.0f), white) << "the mesh outside the decal";
            if (shaders) ObjectProgramOff();
        }
    }
    DecalMaterials().Free();
}

TEST_F(MeshDraw, TheFramesLightsAreConsumed) {
    TLightPoint a{}, b{};
    a.pos[0] = 10.0;
    b.pos[0] = 20.0;
    LightPoint_AddToRender(&a);
    LightPoint_SetOffset(1.0f, 2.0f, 3.0f);  // from list position 1 on
    LightPoint_AddToRender(&b);
    const int count = TakeFrameLights();
    ASSERT_EQ(count, 2);
    EXPECT_EQ(LightPoint_DrawCopy[1], &b);
    EXPECT_EQ(b.pos[0], 19.0) << "moved by -offset from the mark on";
    EXPECT_EQ(a.pos[0], 10.0);
    mesh->Render(LightPoint_DrawCopy, count);
    ReturnFrameLights(count);
    EXPECT_EQ(b.pos[0], 20.0);
    EXPECT_EQ(FrameLightList.count, 0);
    EXPECT_EQ(FrameLightList.offsetMark, -1);
    // With an empty list only the mark goes.
    LightPoint_SetOffset(1.0f, 0.0f, 0.0f);
    ReturnFrameLights(TakeFrameLights());
    EXPECT_EQ(FrameLightList.offsetMark, -1);
}

TEST_F(MeshDraw, TheProjectiveShadow) {
    SetSlider("Shadows", 1);
    SunState.sunLight = SunState.sunLightRaw = Vec3f{0.5f, 0.0f, -0.8660254f};
    mesh->placement.SetPosition(0.0, 0.0, 2.0);
    EXPECT_EQ(mesh->RenderShadowProjective(), 0) << "the flush's answer: drawn";
    const float shift = 2.0f * 0.57735f;
    EXPECT_LT(Under(0.25f + shift, 0.25f, 0.1f).r, grey.r);
    ClearScreen(0.5f, 0.5f, 0.5f);
    drawtest::TheGround.hits = false;
    EXPECT_EQ(mesh->RenderShadowProjective(), 0) << "no ground under it";
    EXPECT_EQ(Covered(grey), 0);
    drawtest::TheGround.hits = true;
    SetSlider("Shadows", 0);
    EXPECT_EQ(mesh->RenderShadowProjective(), 0);
    // A skin without shadow geometry answers the shadow mode.
    Put("h/gear.sim", "[Body]\nMesh gear\n");
    MeshObj* gear = LoadMesh("h/gear.sim");
    SetSlider("Shadows", 1);
    EXPECT_EQ(gear->RenderShadowProjective(), 128);
    SetSlider("Shadows", 3);
    EXPECT_EQ(gear->RenderShadowProjective(), 256);
    EXPECT_EQ(mesh->RenderShadowProjective(), 256) << "the projective path answers volumetric shadows";
}

// With hardware shaders the shadow goes through the object vertex-array
// cache: the static level's shadow geometry is stored once, projected on the
// card by the ground's projection, and lands where the render manager's own
// projection puts it, wherever the camera is.
TEST_F(MeshDraw, TheProjectiveShadowThroughTheCache) {
    // An object program of our own: the projected position, the shadow
    // colour of parameter 10.
    GpuProgramDesc& objects = LandPrograms[kVpVAObjectsL0];
    objects.program = drawtest::LoadVertexProgram(
        "!!ARBvp1.0\n" DRAWTEST_MVP_POSITION "MOV result.color, program.local[10];\nEND\n");
    objects.loaded = 1;
    LandLoaded = 1;
    LandTLMode = 1;
    SetSlider("HardwareShaders", 1);
    SetSlider("Shadows", 1);
    SunState.sunLight = SunState.sunLightRaw = Vec3f{0.5f, 0.0f, -0.8660254f};
    const float shift = 2.0f * 0.57735f;
    const double origins[] = {0.0, 5000.0, -12345.0};
    for (int frame = 0; frame < 3; ++frame) {
        const double x = origins[frame];
        PlaceCamera(x + 0.5, 0.0, 6.0, 0.0f, -90.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        ClearScreen(0.5f, 0.5f, 0.5f);
        mesh->placement.SetPosition(x, 0.0, 2.0);
        int result = -1;
        PrintedLines([&] { result = mesh->RenderShadowProjective(); });
        EXPECT_EQ(result, 0);
        const ObjectVACache& cache = *RenderManager.vaCache[0];
        EXPECT_EQ(cache.entries.count, 1) << "the static shadow stored once, frame " << frame;
        EXPECT_EQ(cache.hits, frame == 0 ? 0 : 1) << "frame " << frame;
        EXPECT_EQ(VADraw.bufferObjects, frame == 0 ? 0 : 1) << "frame " << frame;
        const float dx = static_cast<float>(x - Camera.virtOrigin.x);
        EXPECT_LT(Under(dx + 0.25f + shift, 0.25f, 0.1f).r, grey.r) << "under the sun's shadow, frame " << frame;
        EXPECT_EQ(Under(dx + 0.25f, 0.25f, 0.1f), grey) << "not under the mesh itself, frame " << frame;
        RenderManager.PostRenders();
        RenderManager.PrePreRenders();
        RenderManager.PostPreRenders();
    }
    VAMeshes_End();
    objects.Release();
    LandTLMode = 0;
    SetSlider("HardwareShaders", 0);
}

TEST_F(MeshDraw, ShadowVolumes) {
    SetSlider("Shadows", 3);
    RenderManager.shadowFaces.count = 0;
    mesh->placement.SetPosition(0.0, 0.0, 30.0);
    mesh->RenderShadowVolume();
    EXPECT_GT(RenderManager.shadowFaces.count, 0);
    RenderManager.shadowFaces.count = 0;
    SetSlider("Shadows", 1);
    mesh->RenderShadowVolume();
    EXPECT_EQ(RenderManager.shadowFaces.count, 0);
}

TEST_F(MeshDraw, CollisionViews) {
    MeshObj* body = LoadMesh("h/body.sim");
    GLRecorder recorder;
    DrawCollisionsMask = 4;
    body->Render(nullptr, 0);
    EXPECT_EQ(recorder.Count("PolygonMode(0x408, 0x1B01)"), 1) << "the sphere";
    EXPECT_EQ(Covered(grey), 0);
    recorder.Clear();
    mesh->Render(nullptr, 0);
    EXPECT_EQ(recorder.Count("PolygonMode(0x408, 0x1B01)"), 0) << "a mesh without collision radius";
    DrawCollisionsMask = 3;
    body->Render(nullptr, 0);
    EXPECT_GT(Covered(grey), 0) << "the mesh itself with bit 1";
}

}  // namespace
