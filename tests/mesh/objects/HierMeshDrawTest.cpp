// Hierarchical meshes in an off-screen frame: the pre-render flags (the
// chunk materials, the ground shadow in and out of view, the Shadows
// setting, the fog), the chunks drawn and their hidden ones and levels of detail,
// decals drawn with their material, the projective shadow on the ground,
// shadow volumes, the collision views and the landscape's mirrored passes.
#include "mesh/objects/HierMeshObj.h"

#include "land/LandState.h"
#include "mesh/decals/DecalScratch.h"
#include "mesh/shadow/ShadowReceiver.h"
#include "render/gl/GL.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "MeshDraw.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace meshtest;

namespace {

using drawtest::Pixel;

class HierMeshDraw : public MeshDrawTest {
protected:
    void SetUp() override {
        MeshDrawTest::SetUp();
        savedMask = DrawCollisionsMask;
        DrawCollisionsMask = 1;
        // Looking straight down at the plane from 6 above; levels of detail
        // by the plain distance (the frame is small).
        PlaceCamera(0.5, 0.0, 6.0, 0.0f, -90.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        object = new HierMeshObj;
        ASSERT_EQ(RaisedText([&] { object->LoadHIM("h/plane.him"); }), "(nothing raised)");
        object->placement.SetPosition(0.0, 0.0, 0.0);
        ClearScreen(0.5f, 0.5f, 0.5f);
    }
    void TearDown() override {
        object->Release();
        DecalMaterials().Free();
        DrawCollisionsMask = savedMask;
        MeshDrawTest::TearDown();
    }
    int At(const char* name) const { return object->hierarchy->Find(name); }
    // The pixel under a world point on the ground plane z (camera above).
    Pixel Under(float x, float y, float z = 0.0f) {
        Vec3f eye;
        Camera.virtView.TransformPoint(Vec3f{x, y, z}, eye);
        return AtEye(eye.x, eye.y, eye.z);
    }
    int PreRender() {
        RenderManager.PrePreRenders();
        const int flags = object->PreRender();
        RenderManager.PostPreRenders();
        return flags;
    }
    void Draw() { object->Render(nullptr, 0); }
    // A decal of the red material over the body's triangle at height 1, its
    // centre at (0.5, 0.5); ApplyDecal's result.
    int ApplyRedDecal() {
        if (!AddRedDecalMaterial()) return 0;
        std::vector<int32_t> list = {At("Body") - 1};
        return object->ApplyDecal(0, 0.25f, 0, 0, OverTheTriangle(), Vec3f{0, 0, -1}, At("Body") - 1,
                                  reinterpret_cast<const uint8_t*>(list.data()), 1, 4, 1);
    }

    const Pixel grey{128, 128, 128, 255};
    HierMeshObj* object = nullptr;
    int32_t savedMask = 0;
};

TEST_F(HierMeshDraw, PreRenderFlags) {
    SetSlider("Shadows", 1);
    EXPECT_EQ(PreRender(), 1 | 4) << "drawn, its ground shadow in view";
    EXPECT_EQ(RenderManager.drawRadius, 20.0f) << "the current object is the hierarchy";
    SetSlider("Shadows", 0);
    EXPECT_EQ(PreRender(), 1);
    SetSlider("Shadows", 1);
    object->HideChunksInSubtrees("Body", nullptr, 0);
    EXPECT_EQ(PreRender(), 0) << "every chunk hidden under the body";
}

TEST_F(HierMeshDraw, OutOfViewWithItsShadowInView) {
    SetSlider("Shadows", 1);
    object->placement.SetPosition(0.0, 0.0, 30.0);  // above the camera, behind it
    const int p = At("FlapL");
    object->Chunk(p).local.SetTranslation(Vec3f{0, 0, 1});
    object->MarkSubtree(p);
    EXPECT_EQ(PreRender(), 4);
    EXPECT_EQ(object->matrixDirty, 0) << "the chunk matrices were brought up to date";
    SetSlider("Shadows", 0);
    EXPECT_EQ(PreRender(), 0);
}

// With the fog on, the fog is asked once, of the object's world position
// and its radius, when its sphere is in view: hidden by the fog, it
// pre-renders as out of view (its shadow alone when that is in view).
// With the fog off, or out of view, the fog is not asked.
TEST_F(HierMeshDraw, TheFogHidesWhatItCovers) {
    RenderLand.visibleThroughFog = &FogAskedThrough;
    const double x0 = 5000.0;
    PlaceCamera(x0 + 0.5, 0.0, 6.0, 0.0f, -90.0f);
    Camera.uniformScale = 1.0f;
    ASSERT_NE(Camera.virtOrigin.x, 0.0) << "world and camera-relative positions differ";
    struct Case {
        const char* why;
        double z;
        int shadows, fog, visible;
        int flags, asked;
    } cases[] = {
        {"fog off", 0.0, 1, 0, 0, 1 | 4, 0},
        {"seen through the fog", 0.0, 1, 1, 1, 1 | 4, 1},
        {"hidden by the fog, its shadow in view", 0.0, 1, 1, 0, 4, 1},
        {"hidden by the fog, no shadows", 0.0, 0, 1, 0, 0, 1},
        {"out of view, its shadow in view", 30.0, 1, 1, 0, 4, 0},
        {"out of view, no shadows", 30.0, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetSlider("Shadows", c.shadows);
        object->placement.SetPosition(x0, 0.0, c.z);
        RenderManager.fogEnabled = c.fog;
        drawtest::TheGround.visible = c.visible;
        fogAsked = FogQuestion{};
        EXPECT_EQ(PreRender(), c.flags);
        EXPECT_EQ(fogAsked.calls, c.asked);
        if (c.asked) {
            EXPECT_FLOAT_EQ(fogAsked.centre.x, static_cast<float>(x0)) << "the world position";
            EXPECT_FLOAT_EQ(fogAsked.centre.z, static_cast<float>(c.z));
            EXPECT_FLOAT_EQ(fogAsked.radius, object->visR);
        }
    }
    RenderManager.fogEnabled = 0;
    drawtest::TheGround.visible = 1;
}

TEST_F(HierMeshDraw, TheChunksAreDrawn) {
    Draw();
    EXPECT_EQ(Under(0.5f, 0.5f), (Pixel{255, 255, 255, 255})) << "the body's quad, lit from above";
    EXPECT_EQ(Under(0.5f, 2.5f), (Pixel{255, 255, 255, 255})) << "WingL's quad";
    EXPECT_EQ(Under(-3.5f, 0.0f), grey) << "nothing there";
    const int lit = Covered(grey);
    // A hidden chunk is not drawn.
    ClearScreen(0.5f, 0.5f, 0.5f);
    object->HideChunksInSubtrees("WingL", nullptr, 0);
    Draw();
    EXPECT_EQ(Under(0.5f, 2.5f), grey) << "WingL and its flap hidden";
    EXPECT_LT(Covered(grey), lit);
}

TEST_F(HierMeshDraw, AChunkWithoutALevelAtTheDistance) {
    Put("h/near.msh", SkinWithLods({"3"}).Text());
    Put("h/mixed.him", "[_ROOT_]\nVisibilitySphere 20\n" + HimChunk("Near", "_ROOT_", "near", -2, 0, 0) +
                           HimChunk("Far", "_ROOT_", "wing", 1, 0, 0));
    object->LoadHIM("h/mixed.him");
    // Camera 6 away: "Near" ends at 3 (its own base), "Far" is open.
    EXPECT_EQ(PreRender() & 1, 1);
    Draw();
    EXPECT_EQ(Under(1.5f, 0.5f), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(Under(-1.5f, 0.5f), grey);
}

TEST_F(HierMeshDraw, DecalsWithTheirMaterial) {
    ASSERT_EQ(ApplyRedDecal(), 1);
    Draw();
    const Pixel centre = Under(0.5f, 0.5f, 1.0f);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0) << "the decal over the body's triangle";
    EXPECT_EQ(Under(1.4f, 0.2f, 1.0f), (Pixel{255, 255, 255, 255})) << "outside the decal's square";
    // Hidden, the chunk takes its decal along.
    object->HideChunksInSubtrees("Body", nullptr, 0);
    EXPECT_EQ(object->decals.RecordCount(), 0);
}

// With hardware shaders the chunks go through the object vertex-array
// cache; their decals are drawn after the cache's run, where they land as
// they do without it, also in a material with the sorting flag and motion
// blur, which is drawn at once. The chunks after the body's decal (the
// wings) go through the cache again and are drawn.
TEST_F(HierMeshDraw, DecalsOverChunksDrawnThroughTheCache) {
    ASSERT_GT(At("WingL"), At("Body")) << "the wing drawn after the body and its decal";
    const struct {
        const char* name;
        const char* general;
    } materials[] = {{"h/red.mat", ""}, {"h/redblur.mat", kUnsortedSortFlag}};
    for (const auto& m : materials) {
        SCOPED_TRACE(m.name);
        DecalMaterials().Free();
        if (m.general[0] == '\0') {
            ASSERT_EQ(ApplyRedDecal(), 1);
        } else {
            ASSERT_TRUE(AddRedDecalMaterial(m.name, m.general));
        }
        ClearScreen(0.5f, 0.5f, 0.5f);
        ObjectProgramOn();
        Draw();
        ASSERT_NE(RenderManager.vaCache[1], nullptr);
        EXPECT_GT(RenderManager.vaCache[1]->drawsThisFrame, 0) << "the chunks through the cache";
        const Pixel centre = Under(0.5f, 0.5f, 1.0f);
        EXPECT_EQ(centre.r, 255);
        EXPECT_EQ(centre.g, 0) << "the decal over the body's triangle";
        EXPECT_EQ(Under(1.4f, 0.2f, 1.0f), (Pixel{255, 255, 255, 255})) << "the body itself, outside the decal";
        EXPECT_EQ(Under(0.5f, 2.5f), (Pixel{255, 255, 255, 255})) << "WingL's quad, after the decal";
        EXPECT_EQ(Under(0.5f, -1.5f), (Pixel{255, 255, 255, 255})) << "WingR's quad, after the decal";
        ObjectProgramOff();
    }
}

// A chunk's face group in a material with the sorting flag and motion blur
// is drawn at once, also after a group of the chunk that went through the
// cache: the body's quad is cached, its red triangle above drawn outside
// the cache's run.
TEST_F(HierMeshDraw, AGroupDrawnAtOnceAfterACachedGroup) {
    Sections skin = StaticSkin();
    skin.Set("[Materials]", {"skin1", "redblur"});
    Put("h/blur.msh", skin.Text());
    PutRedMaterial("h/redblur.mat", kUnsortedSortFlag);
    Put("h/blur.him", "[_ROOT_]\nVisibilitySphere 20\n" + HimChunk("Blur", "_ROOT_", "blur", 0, 0, 0));
    ASSERT_EQ(RaisedText([&] { object->LoadHIM("h/blur.him"); }), "(nothing raised)");
    for (int shaders : {0, 1}) {
        SCOPED_TRACE(shaders);
        if (shaders) ObjectProgramOn();
        ClearScreen(0.5f, 0.5f, 0.5f);
        Draw();
        if (shaders) {
            ASSERT_NE(RenderManager.vaCache[1], nullptr);
            EXPECT_GT(RenderManager.vaCache[1]->drawsThisFrame, 0) << "the quad through the cache";
        }
        const Pixel triangle = Under(1.4f, 0.2f, 1.0f);
        EXPECT_EQ(triangle.r, 255);
        EXPECT_EQ(triangle.g, 0) << "the red triangle drawn";
        EXPECT_EQ(Under(-1.0f, 0.5f), grey) << "nothing beside it";
        if (shaders) ObjectProgramOff();
    }
}

TEST_F(HierMeshDraw, TheProjectiveShadowOnTheGround) {
    SetSlider("Shadows", 1);
    SunState.sunLight = SunState.sunLightRaw = Vec3f{0.5f, 0.0f, -0.8660254f};
    object->placement.SetPosition(0.0, 0.0, 2.0);
    object->HideChunksInSubtrees("Wing", nullptr, 0);
    object->HideChunksInSubtrees("Gear", nullptr, 0);
    object->placement.RefreshTranslation();
    Vec3f c;
    object->placement.RelativePosition(c);
    Matrix4f P;
    float e = 0.0f;
    ASSERT_EQ(ComputeShadowReceiver(c, object->visR, P, e), 1);
    EXPECT_EQ(object->RenderShadowProjective(P, e), 1);
    // The body's shadow triangle (0, 0), (1, 0), (0, 1) falls 2 tan 30 to +x.
    const float shift = 2.0f * 0.57735f;
    const Pixel shadow = Under(0.25f + shift, 0.25f, 0.1f);
    EXPECT_LT(shadow.r, grey.r) << "darker than the ground";
    EXPECT_EQ(Under(-2.0f, -2.0f), grey);

    ClearScreen(0.5f, 0.5f, 0.5f);
    SetSlider("Shadows", 0);
    EXPECT_EQ(object->RenderShadowProjective(P, e), 0);
    EXPECT_EQ(Covered(grey), 0);
    SetSlider("Shadows", 1);
    LandPassCode = 1;
    EXPECT_EQ(object->RenderShadowProjective(P, e), 0) << "no shadow in the mirrored passes";
    LandPassCode = 0;
}

TEST_F(HierMeshDraw, ShadowVolumes) {
    SetSlider("Shadows", 3);
    RenderManager.shadowFaces.count = 0;
    // Wholly above its shadow's range on the ground.
    object->placement.SetPosition(0.0, 0.0, 30.0);
    EXPECT_EQ(object->RenderShadowVolume(), 1);
    EXPECT_GT(RenderManager.shadowFaces.count, 0);
    SetSlider("Shadows", 1);
    EXPECT_EQ(object->RenderShadowVolume(), 0) << "volumes only with volumetric shadows";
    EXPECT_EQ(RaisedText([&] { object->RenderShadowVolumeHQ(); }), "INTERNAL ERROR: RS_HQ not realised\n");
    object->HideChunksInSubtrees("", nullptr, 0);
    int r = -1;
    EXPECT_EQ(RaisedText([&] { r = object->RenderShadowVolumeHQ(); }), "(nothing raised)");
    EXPECT_EQ(r, 0);
}

TEST_F(HierMeshDraw, CollisionViews) {
    GLRecorder recorder;
    DrawCollisionsMask = 2 | 4;
    Draw();
    EXPECT_EQ(recorder.Count("PolygonMode(0x408, 0x1B01)"), 1) << "the sphere as lines";
    EXPECT_EQ(Covered(grey), 0) << "no debug materials: nothing drawn, and no mesh without bit 1";
    Put("3do/textures/collisionSH.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName ../../h/t.tga\n");
    Put("3do/textures/collisionH.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName ../../h/t.tga\n");
    // The materials were looked for once and are not looked for again.
    Draw();
    EXPECT_EQ(Covered(grey), 0);
}

TEST_F(HierMeshDraw, MirroredPasses) {
    // 14 below the camera: in view, but its mirror image (8 above the
    // camera, behind it) is not, so a mirrored pass skips it.
    object->placement.SetPosition(0.0, 0.0, -8.0);
    GLRecorder recorder;
    LandPassCode = 1;
    Draw();
    EXPECT_EQ(recorder.Count("Begin(0x4)"), 0);
    LandPassCode = 0;
    Draw();
    EXPECT_GT(recorder.Count("Begin(0x4)"), 0);
}

}  // namespace
