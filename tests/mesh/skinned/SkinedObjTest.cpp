// The skinned object: creation from a skeleton and a skin, animations and
// slots with their times and order, the mixer's weights, loops, holds and
// pose cache under the settable game clock, bone chaining and the skinning
// matrices.
#include "mesh/skinned/SkinedObj.h"

#include "mesh/skin/BlendData.h"
#include "platform/Qmx.h"

#include "MeshTestData.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace meshtest;

namespace {

// An animation of Skeleton4's bones over 'times' whose Root keys are given
// ("qx qy qz qw px py pz" per time); Spine stays at z 1, Arm at y 1, Leg at
// z -1.
std::string Ani(int timeIn, int timeOut, const std::vector<int>& times, const std::vector<std::string>& root,
                bool withLeg = true) {
    Sections s;
    s.Set("[AnimatedBones]", withLeg ? std::vector<std::string>{"Root", "Spine", "Arm", "Leg"}
                                     : std::vector<std::string>{"Root", "Spine", "Arm"});
    std::vector<std::string> timeLines;
    for (int t : times) timeLines.push_back(std::to_string(t));
    s.Set("[Common]", {"NumFrames " + std::to_string(times.size()), "TimeIn " + std::to_string(timeIn),
                       "TimeOut " + std::to_string(timeOut)});
    s.Set("[Time]", timeLines);
    s.Set("[AnimBone0]", root);
    s.Set("[AnimBone1]", std::vector<std::string>(times.size(), "0 0 0 1  0 0 1"));
    s.Set("[AnimBone2]", std::vector<std::string>(times.size(), "0 0 0 1  0 1 0"));
    if (withLeg) s.Set("[AnimBone3]", std::vector<std::string>(times.size(), "0 0 0 1  0 0 -1"));
    return s.Text();
}

class SkinnedObjects : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        savedTime = QMX_GetCurrentGameTime();
        QMX_SetGameTime(0);
        Put("a/s.ske", Skeleton4().Text());
        Sections skin = BonedSkin();
        skin.Set("[CoCommon]", {"NBlocks 1"});
        Put("a/m.msh", skin.Text() + BlockOnBone(0, 2));
        Put("a/skin1.mat", "[ClassInfo]\nClassName TMaterial\n");
        // Root's x follows the local time over 1000; TimeIn 200, TimeOut 300.
        Put("a/lin.ani", Ani(200, 300, {0, 1000}, {"0 0 0 1  0 0 0", "0 0 0 1  1000 0 0"}));
        Put("a/still.ani", Ani(1, 1, {0, 1000}, {"0 0 0 1  0 0 0", "0 0 0 1  0 0 0"}));
        // Root turned 90 degrees about z.
        Put("a/turn.ani", Ani(1, 1, {0, 1000}, {"0 0 0.70710678 0.70710678  0 0 0", "0 0 0.70710678 0.70710678  0 0 0"}));
        Put("a/noleg.ani", Ani(1, 1, {0, 1000}, {"0 0 0 1  0 0 0", "0 0 0 1  0 0 0"}, false));
        object = new SkinedObj;
    }
    void TearDown() override {
        if (object) object->Release();
        QMX_SetGameTime(savedTime);
        DataFolder::TearDown();
    }
    // A created object with the animations lin 0, still 1, turn 2.
    void Create() {
        ASSERT_EQ(RaisedText([&] {
                      object->Load("a/s.ske", "a/m.msh");
                      object->LoadAnimation("a/lin.ani");
                      object->LoadAnimation("a/still.ani");
                      object->LoadAnimation("a/turn.ani");
                  }),
                  "(nothing raised)");
    }
    SkinAnimSlot Slot(int animation, int st, int in, int ou, int en, float weight, int block = 0, int subblock = 0) {
        SkinAnimSlot slot;
        slot.animation.Assign(object->Animation(animation));
        slot.id = animation;
        slot.tmSt = st;
        slot.tmIn = in;
        slot.tmOu = ou;
        slot.tmEn = en;
        slot.weight = weight;
        slot.block = static_cast<uint8_t>(block);
        slot.subblock = static_cast<uint8_t>(subblock);
        return slot;
    }
    // Root's x after a mix at 'now'.
    float RootX(int64_t now) {
        EXPECT_EQ(object->Mix(now), 1);
        return object->pose.boneMatrices[0][12];
    }
    int64_t savedTime = 0;
    SkinedObj* object = nullptr;
};

TEST_F(SkinnedObjects, CreatedFromASkeletonAndABonedSkin) {
    Create();
    EXPECT_STREQ(object->GetCppClassRec()->name, "SkinedObj");
    EXPECT_STREQ(object->GetJavaClassRec()->classPath, "com/qorvex/ux7/engine/SMesh");
    ASSERT_TRUE(object->skin);
    EXPECT_STREQ(object->skin->Name(), "a/m.msh");
    ASSERT_NE(object->pose.skeleton, nullptr);
    EXPECT_EQ(object->pose.skeleton, object->skin->skeleton.Get());
    EXPECT_EQ(object->pose.boneMatrices.count, 4);
    EXPECT_EQ(object->pose.lastSampleTime, -1);
    ASSERT_EQ(object->materials.count, 1);
    EXPECT_STREQ(object->materials[0]->Name(), "a/skin1.mat");
    ASSERT_EQ(object->animations.count, 3);
    EXPECT_STREQ(object->Animation(2)->Name(), "a/turn.ani");
    // One collision entry per bone, the block on Spine (bone 1) listed.
    EXPECT_FLOAT_EQ(object->collision.radius, 3.0f);
    ASSERT_EQ(object->collision.entries.count, 4);
    const uint8_t* list = object->collision.PartList(0);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], 1);
    EXPECT_EQ(list[3], 0);
}

TEST_F(SkinnedObjects, CreationFailures) {
    Put("a/plain.msh", StaticSkin().Text());
    Put("a/plain.ske", "[General]\nNumBones 0\n");
    // A static mesh loaded before has no bone tables.
    FObj* plain = FObj::Get("a/plain.msh");
    ASSERT_NE(plain, nullptr);
    // The materials of a skin resolve beside it: b/ has none.
    Put("b/bare.msh", BonedSkin().Text());
    struct Case {
        const char* skeleton;
        const char* skin;
        std::string message;
    } cases[] = {
        {"", "a/m.msh", "ERROR: Missing filename of skeleton ''\n"},
        {"a/none.ske", "a/m.msh", "INTERNAL ERROR: Can't load skeleton 'a/none.ske'\n"},
        {"a/plain.ske", "a/m.msh", "INTERNAL ERROR: Can't load skeleton 'a/plain.ske'\n"},
        {"a/m.msh", "a/m.msh", "INTERNAL ERROR: Can't load skeleton 'a/m.msh'\n"},
        {"a/s.ske", "a/none.msh", "INTERNAL ERROR: Can't create skin 'a/s.ske:a/none.msh'\n"},
        {"a/s.ske", "a/s.ske", "INTERNAL ERROR: Can't create skin 'a/s.ske:a/s.ske'\n"},
        {"a/s.ske", "a/plain.msh", "INTERNAL ERROR: Skin 'a/plain.msh' has no skeleton\n"},
        {"a/s.ske", "b/bare.msh", "INTERNAL ERROR: Material: Can't load 'skin1.mat'\n"},
    };
    for (const Case& c : cases) {
        SkinedObj* made = new SkinedObj;
        EXPECT_EQ(CaptureRaised([&] { made->Load(c.skeleton, c.skin); }).thrown, c.message) << c.skeleton << " " << c.skin;
        made->Release();
    }
    plain->Release();
    // No offer outlives a failed creation: the next skin is not boned.
    Put("a/later.msh", StaticSkin().Text());
    FObj* later = FObj::Get("a/later.msh");
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(dynamic_cast<Skin*>(later)->skeleton);
    later->Release();
}

TEST_F(SkinnedObjects, AnimationsLoadForTheSkinsSkeleton) {
    Create();
    EXPECT_EQ(object->LoadAnimation("a/lin.ani"), 3) << "the same file again is another entry";
    EXPECT_EQ(object->Animation(3), object->Animation(0));
    EXPECT_EQ(object->Animation(0)->skeleton.Get(), object->skin->skeleton.Get());
    EXPECT_EQ(CaptureRaised([&] { object->LoadAnimation("a/none.ani"); }).thrown,
              "INTERNAL ERROR: Can't load animation 'a/none.ani'\n");
    EXPECT_EQ(RaisedText([&] { object->Animation(4); }), "INTERNAL ERROR: ArrayGrow: At: index:4, sz:4\n");
    EXPECT_EQ(RaisedText([&] { object->Animation(-1); }), "INTERNAL ERROR: ArrayGrow: At: index:-1, sz:4\n");
    // The offer is taken back: an animation asked for later without one fails.
    Put("a/later.ani", Ani(1, 1, {0, 10}, {"0 0 0 1  0 0 0", "0 0 0 1  0 0 0"}));
    const RaisedOutcome outcome = CaptureRaised([] { EXPECT_EQ(FObj::Get("a/later.ani"), nullptr); });
    EXPECT_EQ(outcome.printed.find("ERROR: SkelAnim: missing call SetSkeletonForLoad()\n"), 0u) << outcome.printed;
}

TEST_F(SkinnedObjects, SlotTimesByMode) {
    Create();
    QMX_SetGameTime(5000);
    // lin: length 1000, TimeIn 200, TimeOut 300.
    struct Case {
        int mode;
        int tmIn, tmOu, tmEn;
    } cases[] = {{0, 5200, 5700, 6000}, {1, 5200, -1, -1}, {2, 5200, 0, -1}, {-7, 5200, 0, -1}};
    for (const Case& c : cases) {
        const int index = object->AddAnimation(0, c.mode, 50);
        const SkinAnimSlot& slot = object->Slot(index);
        EXPECT_EQ(slot.tmSt, 5000) << c.mode;
        EXPECT_EQ(slot.tmIn, c.tmIn) << c.mode;
        EXPECT_EQ(slot.tmOu, c.tmOu) << c.mode;
        EXPECT_EQ(slot.tmEn, c.tmEn) << c.mode;
        EXPECT_FLOAT_EQ(slot.weight, 0.5f);
        EXPECT_EQ(slot.id, 0);
        EXPECT_EQ(slot.block, 0);
        EXPECT_EQ(slot.animation.Get(), object->Animation(0));
    }
    EXPECT_EQ(object->SlotCount(), 4);
    EXPECT_EQ(RaisedText([&] { object->AddAnimation(3, 0, 100); }), "INTERNAL ERROR: ArrayGrow: At: index:3, sz:3\n");
}

TEST_F(SkinnedObjects, SlotOrder) {
    Create();
    object->AddAnimationSlot(Slot(0, 0, 1, 0, -1, 1, 2, 0));  // (2, 0)
    object->AddAnimationSlot(Slot(1, 0, 1, 0, -1, 1, 1, 5));  // (1, 5) before (2, 0)
    object->AddAnimationSlot(Slot(2, 0, 1, 0, -1, 1, 1, 5));  // after the equal one
    object->AddAnimationSlot(Slot(2, 0, 1, 0, -1, 1, 0, 0));  // plain, first
    EXPECT_EQ(object->AddAnimation(1, 1, 100), 1) << "after the plain slots, before the blocked";
    const int ids[] = {2, 1, 1, 2, 0};
    const int blocks[] = {0, 0, 1, 1, 2};
    ASSERT_EQ(object->SlotCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(object->Slot(i).id, ids[i]) << i;
        EXPECT_EQ(object->Slot(i).block, blocks[i]) << i;
    }
    EXPECT_EQ(object->Slot(3).subblock, 5);
    // Deleting drops the slot's link on its animation.
    const int links = object->Animation(0)->linkCount;
    object->DelAnimationSlot(4);
    EXPECT_EQ(object->Animation(0)->linkCount, links - 1);
    EXPECT_EQ(RaisedText([&] { object->DelAnimationSlot(4); }), "INTERNAL ERROR: ArrayGrow: Del: index:4, sz:4\n");
    EXPECT_EQ(RaisedText([&] { object->Slot(4); }), "INTERNAL ERROR: ArrayGrow: At: index:4, sz:4\n");
}

TEST_F(SkinnedObjects, ALoopFadesInAndWraps) {
    Create();
    QMX_SetGameTime(5000);
    // Under a full still pose, the loop's weight shows as its share of x.
    object->AddAnimationSlot(Slot(1, 0, 1, 0, -1, 1.0f));
    object->AddAnimation(0, 1, 100);
    EXPECT_FLOAT_EQ(RootX(5100), 50.0f) << "half faded in, at local time 100";
    EXPECT_FLOAT_EQ(RootX(5200), 200.0f) << "fully in";
    EXPECT_FLOAT_EQ(RootX(5950), 950.0f);
    EXPECT_FLOAT_EQ(RootX(7300), 300.0f) << "2300 modulo 1000";
    EXPECT_FLOAT_EQ(RootX(4999), 0.0f) << "before its start the slot is skipped";
}

TEST_F(SkinnedObjects, AFiniteSlotFadesOutAndEnds) {
    Create();
    object->AddAnimationSlot(Slot(1, 0, 1, 0, -1, 1.0f));
    // Length 1000, TimeIn 100, TimeOut 300, started at 0.
    object->AddAnimationSlot(Slot(0, 0, 100, 700, 1000, 1.0f));
    EXPECT_FLOAT_EQ(RootX(50), 25.0f) << "half faded in";
    EXPECT_FLOAT_EQ(RootX(700), 700.0f);
    EXPECT_NEAR(RootX(800), 800.0f * 2.0f / 3.0f, 1e-3) << "1 - (800 - 700) / 300";
    EXPECT_FLOAT_EQ(RootX(1000), 0.0f) << "ended: only the still slot";
    // Alone, an ended slot leaves every bone without animation (from the
    // next time on: the pose of 1000 stays mixed).
    object->DelAnimationSlot(0);
    EXPECT_FLOAT_EQ(RootX(1000), 0.0f);
    EXPECT_EQ(RaisedText([&] { object->Mix(1001); }),
              "ERROR: bone 0 w/o animation (curTm: 1001 animTm: 0 100 700 1000 sc: 1.000000)\n");
    EXPECT_FLOAT_EQ(RootX(999), 999.0f) << "a failed mix keeps no time";
}

TEST_F(SkinnedObjects, AHoldKeepsTheLastKey) {
    Create();
    QMX_SetGameTime(5000);
    object->AddAnimation(0, 2, 100);
    EXPECT_FLOAT_EQ(RootX(5400), 400.0f);
    EXPECT_FLOAT_EQ(RootX(6500), 1000.0f);
    EXPECT_FLOAT_EQ(RootX(99999), 1000.0f);
}

TEST_F(SkinnedObjects, TwoSlotsOnTheSameBones) {
    Create();
    // The first slot holds the root turned 90 degrees about z at x 0; the
    // second holds lin's last key (x 1000, not turned) with its weight.
    struct Case {
        float second;
        float x, degrees;
    } cases[] = {
        {0.5f, 500.0f, 45.0f},  // halfway in position and along the arc
        {1.0f, 1000.0f, 0.0f},  // only the second counts
        {0.0f, 0.0f, 90.0f},    // only the first counts
    };
    for (const Case& c : cases) {
        while (object->SlotCount() > 0) object->DelAnimationSlot(0);
        object->pose.lastSampleTime = -1;
        object->AddAnimationSlot(Slot(2, 0, 1, 0, -1, 1.0f));
        object->AddAnimationSlot(Slot(0, -1000, -999, 0, -1, c.second));
        ASSERT_EQ(object->Mix(0), 1);
        const Matrix4f& root = object->pose.boneMatrices[0];
        EXPECT_NEAR(root[12], c.x, 1e-3) << c.second;
        EXPECT_NEAR(std::atan2(root[1], root[0]) * 180.0f / 3.14159265f, c.degrees, 1e-3) << c.second;
    }
    // A weight-0 slot alone still drives its bones fully.
    while (object->SlotCount() > 0) object->DelAnimationSlot(0);
    object->AddAnimationSlot(Slot(0, 0, 1, 0, -1, 0.0f));
    EXPECT_FLOAT_EQ(RootX(400), 400.0f);
}

TEST_F(SkinnedObjects, ThePoseIsMixedOncePerTime) {
    Create();
    EXPECT_EQ(object->Mix(100), 0) << "no slot: nothing to draw";
    object->AddAnimationSlot(Slot(0, 0, 1, 0, -1, 1.0f));
    EXPECT_FLOAT_EQ(RootX(100), 100.0f);
    // A slot added at the same time does not change the pose of that time.
    object->AddAnimationSlot(Slot(1, 0, 1, 0, -1, 1.0f));
    EXPECT_FLOAT_EQ(RootX(100), 100.0f);
    EXPECT_FLOAT_EQ(RootX(101), 0.0f) << "the still slot overrides from the next time on";
    // MixNow reads the game clock.
    QMX_SetGameTime(300);
    EXPECT_EQ(object->MixNow(), 1);
    EXPECT_EQ(object->pose.lastSampleTime, 300);
}

TEST_F(SkinnedObjects, ABoneThatNoSlotAnimates) {
    Create();
    const int noleg = object->LoadAnimation("a/noleg.ani");
    object->AddAnimation(noleg, 1, 100);
    EXPECT_EQ(RaisedText([&] { object->Mix(10); }),
              "ERROR: bone 3 w/o animation (curTm: 10 animTm: 0 1 -1 -1 sc: 1.000000)\n");
    EXPECT_EQ(RaisedText([&] { object->Mix(10); }),
              "ERROR: bone 3 w/o animation (curTm: 10 animTm: 0 1 -1 -1 sc: 1.000000)\n")
        << "every mix fails";
}

TEST_F(SkinnedObjects, BonesChainToTheRootAndSkinBindPoses) {
    Create();
    object->AddAnimationSlot(Slot(2, 0, 1, 0, -1, 1.0f));
    ASSERT_EQ(object->Mix(0), 1);
    const Array<Matrix4f>& bones = object->pose.boneMatrices;
    // Spine sits at z 1 on the turned root; Arm at y 1 on Spine, turned too.
    EXPECT_NEAR(bones[1][14], 1.0f, 1e-6);
    EXPECT_NEAR(bones[2][12], -1.0f, 1e-6);
    EXPECT_NEAR(bones[2][13], 0.0f, 1e-6);
    EXPECT_NEAR(bones[2][14], 1.0f, 1e-6);
    EXPECT_NEAR(bones[2][1], 1.0f, 1e-6) << "Arm's x axis turned to y";
    // Each matrix is its parent's times its own key.
    Matrix4f parentInverse = bones[1];
    ASSERT_EQ(parentInverse.Invert(), 1);
    Matrix4f own;
    own.Mul(parentInverse, bones[2]);
    EXPECT_NEAR(own[13], 1.0f, 1e-6);
    EXPECT_NEAR(own[0], 1.0f, 1e-6);

    object->PrepareSkinning();
    for (int b = 0; b < 4; ++b) {
        Matrix4f want;
        want.Mul(bones[b], object->skin->InverseBind(b));
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(SkinningMatrices[b][i], want[i]) << b << " " << i;
    }
    // Arm's bind place (z 2) goes to its posed place.
    Vec3f bind{0, 0, 2}, posed;
    SkinningMatrices[2].TransformPoint(bind, posed);
    EXPECT_NEAR(posed.x, -1.0f, 1e-6);
    EXPECT_NEAR(posed.z, 1.0f, 1e-6);
}

}  // namespace
