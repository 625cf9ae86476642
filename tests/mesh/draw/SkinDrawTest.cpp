// A skin level's draw paths seen at the triangle lists: the scale rules
// (static data refuse a scale, a boned level warns and draws nothing), a
// boned level posed by the skinning matrices, and the mirrored draw (the
// faces toward the mirror's eye, grey, texture coordinates from the
// mirror's projection, t flipped for the DirectX8 renderer, its errors).
#include "mesh/Skin.h"

#include "mesh/anim/Skeleton.h"
#include "mesh/draw/MeshScale.h"
#include "mesh/draw/CollisionViews.h"
#include "mesh/collision/CollisSelection.h"
#include "mesh/draw/SkinLighting.h"
#include "mesh/skin/BlendData.h"
#include "mesh/skin/MaterialArray.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "render/lighting/LightPoint.h"
#include "render/vacache/ObjectVACache.h"
#include "land/LandState.h"
#include "texture/materials/Material.h"

#include "MeshDraw.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace meshtest;

namespace {

std::vector<TRenderTriangleVertex> listed;
int lists = 0;

void Record(TRenderTriangleVertex* v, int n, uint32_t* faces, int faceCount, int) {
    for (int k = 0; k < 3 * faceCount; ++k) listed.push_back(v[faces[k]]);
    ++lists;
}

class SkinDraw : public MeshDrawTest {
protected:
    void SetUp() override {
        MeshDrawTest::SetUp();
        listed.clear();
        lists = 0;
        SkinTriangleListSink = &Record;
        Put("h/quad.msh", PlainQuad({"50", "100"}).Text());
        Put("h/plain.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestZ 1\n");
        skin = GetAs<Skin>("h/quad.msh");
        ASSERT_TRUE(skin);
        skin->materials.LoadInto(materials, nullptr);
        PlaceCamera(0.5, 0.5, 6.0, 0.0f, -90.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        identity.SetIdentity();
    }
    void TearDown() override {
        SkinTriangleListSink = nullptr;
        RenderFlags &= ~kRfDirectX8;
        materials.Clear();
        skin.Reset();
        boned.Reset();
        skeleton.Reset();
        MeshDrawTest::TearDown();
    }

    GObjRef<Skin> skin, boned;
    GObjRef<Skeleton> skeleton;
    MaterialArray materials;
    Matrix4f identity;
};

TEST_F(SkinDraw, ScaleRules) {
    // The level's own (static) arrays cannot be scaled in place.
    MeshScale twice;
    twice.Set(2.0f);
    EXPECT_EQ(RaisedText([&] { skin->lods[0].Render(nullptr, 0, 6.0f, 1.0f, materials, identity, &twice, 0, 0, 0.0f); }),
              "ERROR: Unexpected scale static\n");
    // Through Skin::Render the data become dynamic first: twice as large.
    skin->Render(nullptr, 0, 6.0, 1.0f, materials, identity, &twice, 0, 0, 0.0f);
    ASSERT_FALSE(listed.empty());
    float most = 0.0f;
    for (const TRenderTriangleVertex& v : listed) most = std::max(most, v.x);
    EXPECT_EQ(most, 2.0f);

    // A boned level warns and draws nothing.
    Put("h/s.ske", Skeleton4().Text());
    skeleton = GetAs<Skeleton>("h/s.ske");
    Put("h/b.msh", BonedSkin().Text());
    Put("h/skin1.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestZ 1\n");
    Skin::SetSkeletonForLoad(skeleton.Get());
    boned = GetAs<Skin>("h/b.msh");
    Skin::SetSkeletonForLoad(nullptr);
    ASSERT_TRUE(boned);
    MaterialArray bonedMaterials;
    boned->materials.LoadInto(bonedMaterials, nullptr);
    lists = 0;
    const RaisedOutcome outcome = CaptureRaised(
        [&] { boned->lods[0].Render(nullptr, 0, 6.0f, 1.0f, bonedMaterials, identity, &twice, 0, 0, 0.0f); });
    EXPECT_NE(outcome.printed.find("*** Scaling not supported for bones (sc==2.000000)"), std::string::npos);
    EXPECT_EQ(lists, 0);

    // Posed: every vertex follows its bones; one bone lifted by 1 in z.
    for (Matrix4f& m : SkinningMatrices) m.SetIdentity();
    listed.clear();
    boned->lods[0].Render(nullptr, 0, 6.0f, 1.0f, bonedMaterials, identity, nullptr, 0, 0, 0.0f);
    const std::vector<TRenderTriangleVertex> still = listed;
    for (Matrix4f& m : SkinningMatrices) m.m[14] = 1.0f;
    listed.clear();
    boned->lods[0].Render(nullptr, 0, 6.0f, 1.0f, bonedMaterials, identity, nullptr, 0, 0, 0.0f);
    ASSERT_EQ(listed.size(), still.size());
    for (size_t i = 0; i < listed.size(); ++i) EXPECT_FLOAT_EQ(listed[i].z, still[i].z + 1.0f) << i;
    for (Matrix4f& m : SkinningMatrices) m.SetIdentity();
    bonedMaterials.Clear();
}

TEST_F(SkinDraw, TheCachePathOrTheLitImmediatePath) {
    LandLoaded = 1;
    SetSlider("HardwareShaders", 1);
    ASSERT_EQ(EnsureObjectVACache(), 1);
    const ObjectVACache& cache = *RenderManager.vaCache[1];
    const int draws = cache.drawsThisFrame;
    // No lights and a plain material: the vertex-array cache.
    skin->lods[0].Render(nullptr, 0, 6.0f, 1.0f, materials, identity, nullptr, 0, 0, 0.0f);
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(cache.drawsThisFrame, draws + 1) << "one face group";
    EXPECT_EQ(cache.currentMaterial, materials[0].Get());
    // One light that reaches the object: lit at once, whatever the material.
    TLightPoint light{{0.5, 0.5, 1.0}, {0, 0, 0}, {1, 1, 1}, 1.0f, 5.0f, 1.0f};
    TLightPoint* lights[1] = {&light};
    skin->lods[0].Render(lights, 1, 6.0f, 1.0f, materials, identity, nullptr, 0, 0, 0.0f);
    EXPECT_EQ(lists, 1);
    // A motion-blurred material is never cached.
    materials[0]->flags |= tfMotionBlur;
    skin->lods[0].Render(nullptr, 0, 6.0f, 1.0f, materials, identity, nullptr, 0, 0, 0.0f);
    EXPECT_EQ(lists, 2);
    materials[0]->flags &= ~tfMotionBlur;
    VAMeshes_End();
    SetSlider("HardwareShaders", 0);
    LandLoaded = 0;
}

// A static level is copied into the cache once: the first frame stores its
// face group's entry and draws it from client memory, the next frames find
// it again and draw it from the buffer objects; a level whose vertices
// change (tweened frames) is drawn from scratch copies and never stored.
TEST_F(SkinDraw, ACachedStaticDrawStoresItsEntry) {
    LandLoaded = 1;
    SetSlider("HardwareShaders", 1);
    ASSERT_EQ(EnsureObjectVACache(), 1);
    const ObjectVACache& cache = *RenderManager.vaCache[1];
    for (int frame = 0; frame < 3; ++frame) {
        PrintedLines([&] { skin->lods[0].Render(nullptr, 0, 6.0f, 1.0f, materials, identity, nullptr, 0, 0, 0.0f); });
        EXPECT_EQ(cache.entries.count, 1) << "frame " << frame;
        EXPECT_EQ(cache.vertices.count, 4) << "the quad's vertices, frame " << frame;
        EXPECT_EQ(cache.indices.count, 6) << "frame " << frame;
        EXPECT_EQ(cache.hits, frame == 0 ? 0 : 1) << "found again, frame " << frame;
        EXPECT_EQ(VADraw.bufferObjects, frame == 0 ? 0 : 1) << "frame " << frame;
        VAMeshes_End();
        RenderManager.PostRenders();
        RenderManager.PrePreRenders();
        RenderManager.PostPreRenders();
    }
    EXPECT_EQ(lists, 0) << "never lit on the processor";

    Put("h/skin1.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName t.tga\ntfTestZ 1\n");
    Put("h/tween.msh", TweenSkin().Text());
    GObjRef<Skin> tween = GetAs<Skin>("h/tween.msh");
    ASSERT_TRUE(tween);
    MaterialArray tweenMaterials;
    tween->materials.LoadInto(tweenMaterials, nullptr);
    const int draws = cache.drawsThisFrame;
    PrintedLines([&] { tween->lods[0].Render(nullptr, 0, 6.0f, 1.0f, tweenMaterials, identity, nullptr, 0, 1, 0.5f); });
    EXPECT_EQ(cache.drawsThisFrame, draws + 1) << "drawn through the cache's program";
    EXPECT_EQ(cache.entries.count, 1) << "not stored";
    EXPECT_EQ(cache.vertices.count, 4);
    VAMeshes_End();
    tweenMaterials.Clear();
    tween.Reset();
    SetSlider("HardwareShaders", 0);
    LandLoaded = 0;
}

TEST_F(SkinDraw, ASkinnedObjectsCollisionParts) {
    // The body's block of two boxes on one bone; the parts' faces reach the
    // lists (whatever the debug material) only for an entry above 128.
    GObjRef<Skin> body = GetAs<Skin>("h/body.msh");
    ASSERT_TRUE(body);
    CollisSelection parts;
    parts.entries.SetSize(1);
    Matrix4f bones[1];
    bones[0].SetIdentity();
    struct Case {
        uint8_t single, multi;
        bool drawn;
    } cases[] = {{128, 128, false}, {129, 128, true}, {128, 129, true}, {0, 3, false}};
    for (const Case& c : cases) {
        parts.entries[0] = CollisSelection::EntryFor(&body->collision[0], 0);
        parts.entries[0].singleMask = c.single;
        parts.entries[0].multiMask = c.multi;
        lists = 0;
        DrawCollisionParts(identity, bones, parts);
        EXPECT_EQ(lists > 0, c.drawn) << int(c.single) << " " << int(c.multi);
    }
    // Placed by the object times the bone: one bone 10 to the side.
    parts.entries[0].singleMask = 128 | 1;
    listed.clear();
    DrawCollisionParts(identity, bones, parts);
    const std::vector<TRenderTriangleVertex> still = listed;
    bones[0].m[12] = 10.0f;
    listed.clear();
    DrawCollisionParts(identity, bones, parts);
    ASSERT_EQ(listed.size(), still.size());
    ASSERT_FALSE(listed.empty());
    const float moved = std::fabs(listed[0].x - still[0].x) + std::fabs(listed[0].y - still[0].y) +
                        std::fabs(listed[0].z - still[0].z);
    EXPECT_NEAR(moved, 10.0f, 1e-3f) << "moved 10 in eye space";
    EXPECT_EQ(RenderManager.drawMatrixClass, 1) << "drawn in eye space";
}

TEST_F(SkinDraw, Mirror) {
    // The mirror's eye above the quad; the projection the identity, so a
    // corner's texture coordinates are (x + 1) / 2 and (y + 1) / 2.
    Matrix4f view = identity;
    view.m[14] = -6.0f;  // the quad 6 in front, the eye at z 6
    const Vec3f centre{0.5f, 0.5f, 0.0f};
    skin->RenderMirror(6.0, materials, centre, view, identity, identity);
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed[0].colour, 0xFFC0C0C0u);
    EXPECT_EQ(listed[0].secondary, 0u);
    EXPECT_EQ(listed[0].z, -6.0f) << "placed by the mirror's view";
    EXPECT_EQ(listed[2].u, 1.0f);  // corner (1, 1)
    EXPECT_EQ(listed[2].v, 1.0f);
    EXPECT_EQ(listed[0].v, 0.5f);  // corner (0, 0)
    RenderFlags |= kRfDirectX8;
    listed.clear();
    skin->RenderMirror(6.0, materials, centre, view, identity, identity);
    EXPECT_EQ(listed[0].v, 0.5f);
    EXPECT_EQ(listed[2].v, 0.0f) << "1 - t";
    RenderFlags &= ~kRfDirectX8;

    // The eye below: no face turns toward it.
    Matrix4f below = identity;
    below.m[0] = -1.0f;
    below.m[10] = -1.0f;
    below.m[14] = -6.0f;
    listed.clear();
    skin->RenderMirror(6.0, materials, centre, below, identity, identity);
    EXPECT_TRUE(listed.empty());

    MaterialArray none;
    EXPECT_EQ(RaisedText([&] { skin->RenderMirror(6.0, none, centre, view, identity, identity); }),
              "INTERNAL ERROR: Skin: Wrong materials (RM)\n");
    const int mode = Camera.mode;
    Camera.mode = kCameraOrtho2D;
    EXPECT_EQ(RaisedText([&] { skin->RenderMirror(6.0, materials, centre, view, identity, identity); }),
              "ERROR: Mirr for 2D\n");
    Camera.mode = mode;
}

}  // namespace
