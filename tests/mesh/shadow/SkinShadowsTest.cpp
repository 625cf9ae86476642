// A skin's shadow geometry handed to the render manager: the limits of the
// receiver (20000 vertices, 3000 faces), the software projective shadow
// (20000 vertices, no face limit) and the volumes (10000 vertices, 3000
// faces), a scale of exactly 1 taken as none, the Shadows setting, and the
// boned level's volume from its posed face groups.
#include "mesh/Skin.h"

#include "mesh/draw/DrawScratch.h"
#include "mesh/draw/MeshScale.h"
#include "mesh/anim/Skeleton.h"
#include "mesh/skin/BlendData.h"
#include "land/LandState.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"

#include "MeshDraw.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace meshtest;

namespace {

// The full text expected of a raised internal error, prefix and newline included, so the case
// table holds only the message itself.
std::string Internal(const std::string& text) { return "INTERNAL ERROR: " + text + "\n"; }

// The static skin and the identity placement are ready before each test body. The boned skin and
// its skeleton stay empty unless a test loads them.
class SkinShadows : public MeshDrawTest {
protected:
    void SetUp() override {
        MeshDrawTest::SetUp();
        Put("s/m.msh", StaticSkin().Text());
        skin = GetAs<Skin>("s/m.msh");
        // A fatal failure in SetUp makes the framework skip the test body, which is why the tests
        // use skin without checking it.
        ASSERT_TRUE(skin);
        identity.SetIdentity();
    }
    // The references are dropped before the base fixture is torn down. Left to the members'
    // destructors they would outlive it, since the fixture object is destroyed after TearDown.
    void TearDown() override {
        skin.Reset();
        boned.Reset();
        skeleton.Reset();
        MeshDrawTest::TearDown();
    }
    // Level 0's shadow geometry replaced by n vertices and m faces.
    void ShadowGeometry(int n, int m) {
        auto* data = new VertexShadowDataSimple;
        data->vertexCount = n;
        data->positions.SetSize(3 * n);
        // Coordinates cycle through 0 to 6, so vertex 0 is (0, 1, 2), vertex 1 is (3, 4, 5) and
        // vertex 2 is (6, 0, 1). ScaleAndSetting relies on vertex 1.
        for (int i = 0; i < 3 * n; ++i) data->positions[i] = static_cast<float>(i % 7);
        SkinLod& level = skin->lods[0];
        // The level takes ownership of the new data and lets go of what it was loaded with.
        level.shadowData.reset(data);
        level.shadowFaces.SetSize(3 * m);
        // The same triangle is repeated, so only the number of faces varies. Its indices need n to
        // be at least 3.
        for (int f = 0; f < m; ++f) {
            level.shadowFaces[3 * f] = 0;
            level.shadowFaces[3 * f + 1] = 1;
            level.shadowFaces[3 * f + 2] = 2;
        }
    }

    GObjRef<Skin> skin, boned;
    GObjRef<Skeleton> skeleton;
    Matrix4f identity;
};

TEST_F(SkinShadows, Limits) {
    SetSlider("Shadows", 3);
    // The limits are inclusive and differ by path. With 20000 vertices and 3000 faces only the
    // volume refuses, being over 10000 vertices. With 10000 and 3001 the receiver and the volume
    // refuse on faces, while the projective shadow accepts.
    struct Case {
        int vertices, faces;
        std::string receiver, projective, volume;
    } cases[] = {
        {20000, 3000, "(nothing raised)", "(nothing raised)", Internal("Too many shadow vol verts (20000)")},
        {20001, 3, Internal("Too many shadow rcv verts (20001)"), Internal("Too many shadow verts (20001)"),
         Internal("Too many shadow vol verts (20001)")},
        {10000, 3000, "(nothing raised)", "(nothing raised)", "(nothing raised)"},
        {10000, 3001, Internal("Too many shadow rcv faces (3001)"), "(nothing raised)",
         Internal("Too many shadow vol faces (3001)")},
    };
    Matrix4f P;
    P.SetIdentity();
    for (const Case& c : cases) {
        ShadowGeometry(c.vertices, c.faces);
        EXPECT_EQ(RaisedText([&] { skin->lods[0].RenderShadowReceiver(identity, 0, 0, 0.0f); }), c.receiver)
            << c.vertices << " " << c.faces;
        // The last argument of the projective call is 0 here. TheHardwarePath passes 1 and turns
        // HardwareShaders on.
        RenderManager.ShadowProjective_Begin(P);
        EXPECT_EQ(RaisedText([&] { skin->RenderShadowProjective(P, 1.0f, identity, nullptr, 0, 0, 0.0f, 0); }),
                  c.projective)
            << c.vertices << " " << c.faces;
        // The manager is global and outlives each case, so its face list is emptied by hand around
        // the volume call. Faces left by one case must not add to the next.
        RenderManager.shadowFaces.count = 0;
        EXPECT_EQ(RaisedText([&] { skin->RenderShadowVolume(1.0f, identity, nullptr, 0, 0, 0.0f); }), c.volume)
            << c.vertices << " " << c.faces;
        RenderManager.shadowFaces.count = 0;
    }
    // No shadow faces: nothing to mark, no error.
    skin->lods[1].shadowFaces.Clear();
    // ShadowGeometry changes level 0 only, so level 1 still has the shadow data it was loaded
    // with. Its empty face list alone leads to the 0.
    EXPECT_EQ(skin->lods[1].RenderShadowReceiver(identity, 0, 0, 0.0f), 0);
}

TEST_F(SkinShadows, ScaleAndSetting) {
    // Four vertices and two faces are far below the limits, so the results depend on the setting
    // and the scale alone.
    ShadowGeometry(4, 2);
    SetSlider("Shadows", 2);
    EXPECT_EQ(skin->RenderShadowVolume(1.0f, identity, nullptr, 0, 0, 0.0f), 0) << "not volumetric";
    SetSlider("Shadows", 3);
    // A uniform scale of exactly 1: its factors are not used.
    MeshScale one;
    // The scale contradicts itself on purpose: uniform says 1, the factors say 2. If the factors
    // were applied, vertex 1 would come out at x = 6 instead of 3.
    one.uniform = 1.0f;
    one.x = one.y = one.z = 2.0f;
    EXPECT_EQ(skin->RenderShadowVolume(1.0f, identity, &one, 0, 0, 0.0f), 1);
    EXPECT_EQ(MeshDrawScratch().vertices[1].x, 3.0f) << "vertex 1 lies at (3, 4, 5)";
    MeshScale twice;
    twice.Set(2.0f);
    EXPECT_EQ(skin->RenderShadowVolume(1.0f, identity, &twice, 0, 0, 0.0f), 1);
    // The scratch holds the vertices of the latest call, so it is read before anything else is
    // drawn: 3 * 2 = 6.
    EXPECT_EQ(MeshDrawScratch().vertices[1].x, 6.0f);
    RenderManager.shadowFaces.count = 0;
}

// The hardware path: static shadow geometry (the data's own positions of a
// single-frame skin) is drawn in a shadow run of mode 9 and stored in the
// shadow buffer of the cache under its level; tweened frames in mode 13,
// drawn without being stored; a scale other than exactly 1 refused.
TEST_F(SkinShadows, TheHardwarePath) {
    LandLoaded = 1;
    SetSlider("HardwareShaders", 1);
    SetSlider("Shadows", 1);
    // The cache must exist before vaCache[0] is dereferenced below, hence the fatal check.
    ASSERT_EQ(EnsureObjectVACache(), 1);
    Put("s/t.msh", TweenSkin().Text());
    GObjRef<Skin> tween = GetAs<Skin>("s/t.msh");
    ASSERT_TRUE(tween);
    MeshScale one, twice;
    one.uniform = 1.0f;
    one.x = one.y = one.z = 2.0f;
    twice.Set(2.0f);
    // A mode of -1 stands for no draw at all. The entry count is the cache's total after the case:
    // it stays 1 because the second case finds the first one's entry, the third is not stored and
    // the fourth is refused.
    struct Case {
        Skin* skin;
        const MeshScale* scale;
        int result, mode, entries;
        const char* warning;
        const char* why;
    } cases[] = {
        {skin.Get(), nullptr, 1, kVARunShadow | 8, 1, "", "static: stored"},
        {skin.Get(), &one, 1, kVARunShadow | 8, 1, "", "a scale of 1 is none; found again"},
        {tween.Get(), nullptr, 1, kVARunShadow | 8 | kVARunUncached, 1, "", "tweened: not stored"},
        {skin.Get(), &twice, 0, -1, 1, "HW Shadows not works on mesh with scaling", "scaled"},
    };
    const ObjectVACache& cache = *RenderManager.vaCache[0];
    Matrix4f P;
    P.SetIdentity();
    for (const Case& c : cases) {
        // The draw counter runs on over the cases, so each case is measured against its value just
        // before the call.
        const int draws = cache.drawsThisFrame;
        // Clearing the mode keeps the previous case's value from passing the check below.
        VARun.mode = kVARunNone;
        int result = -1;
        const RaisedOutcome outcome = CaptureRaised(
            [&] { result = c.skin->RenderShadowProjective(P, 1.0f, identity, c.scale, 0, 1, 0.5f, 1); });
        EXPECT_EQ(outcome.thrown, "") << c.why;
        EXPECT_EQ(result, c.result) << c.why;
        // Only the scaled case pins down printed text, as an empty warning is found at position 0
        // of any string.
        EXPECT_NE(outcome.printed.find(c.warning), std::string::npos) << c.why;
        if (c.mode >= 0) {
            EXPECT_EQ(VARun.mode, c.mode) << c.why;
            EXPECT_EQ(RenderManager.vaCacheBuffer, 0) << c.why;
            EXPECT_EQ(cache.drawsThisFrame, draws + 1) << c.why;
        } else {
            EXPECT_EQ(cache.drawsThisFrame, draws) << c.why;
        }
        EXPECT_EQ(cache.entries.count, c.entries) << c.why;
        // The run is ended after its mode has been checked, so that the next case opens its own.
        VAMeshes_End();
    }
    // The key is the level's address, not its contents. The vertex count equals one copy of the
    // static geometry, so the tweened draw left no vertices behind.
    EXPECT_EQ(cache.entries[0].meshData, &skin->lods[0]) << "keyed by its level";
    EXPECT_EQ(cache.vertices.count, skin->lods[0].shadowData->VertexCount());
    tween.Reset();
    SetSlider("HardwareShaders", 0);
    LandLoaded = 0;
}

TEST_F(SkinShadows, ABonedLevelsVolume) {
    SetSlider("Shadows", 3);
    Put("s/s.ske", Skeleton4().Text());
    skeleton = GetAs<Skeleton>("s/s.ske");
    ASSERT_TRUE(skeleton);
    Put("s/b.msh", BonedSkin().Text());
    // The skeleton is announced before the boned skin is loaded and withdrawn right after, so no
    // later load picks it up.
    Skin::SetSkeletonForLoad(skeleton.Get());
    boned = GetAs<Skin>("s/b.msh");
    Skin::SetSkeletonForLoad(nullptr);
    ASSERT_TRUE(boned);
    // Identity matrices pose the skin without moving it, and replace whatever an earlier test left
    // in this global array.
    for (Matrix4f& m : SkinningMatrices) m.SetIdentity();
    RenderManager.shadowFaces.count = 0;
    EXPECT_EQ(boned->RenderShadowVolume(1.0f, identity, nullptr, 0, 0, 0.0f), 1);
    MeshScale half;
    half.Set(0.5f);
    // The refusal is a plain 0 with nothing raised. A factor of 0.5 is needed to see it, since a
    // uniform scale of exactly 1 counts as none.
    EXPECT_EQ(boned->RenderShadowVolume(1.0f, identity, &half, 0, 0, 0.0f), 0) << "boned levels are not scaled";
    RenderManager.shadowFaces.count = 0;
}

}  // namespace
