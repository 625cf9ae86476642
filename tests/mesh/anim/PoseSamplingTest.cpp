// Pose sampling: key search, key blending, slots with their fades and
// loops, the weight rules of the channel lists, and bone chaining.
#include "mesh/anim/BoneChannels.h"
#include "mesh/anim/Skeleton.h"
#include "mesh/anim/SkelAnimation.h"
#include "mesh/anim/SkinPose.h"

#include "platform/Qmx.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const float kPi = 3.14159265f;

// The rotation about z by 'degrees'.
Vec4f AboutZ(float degrees) {
    const float half = degrees * kPi / 360.0f;
    return Vec4f{0, 0, std::sin(half), std::cos(half)};
}

BoneKey Key(float x, float y, float z, const Vec4f& rotation) { return BoneKey{Vec3f{x, y, z}, rotation}; }

// An animation of 'bones' channels (channel c drives bone c) with keys per
// time.
GObjRef<SkelAnimation> Animation(const std::vector<int32_t>& times, const std::vector<std::vector<BoneKey>>& keys,
                                 const std::vector<int32_t>& bones) {
    SkelAnimation* clip = new SkelAnimation;
    GObjRef<SkelAnimation> held(clip);
    clip->Release();
    clip->channelCount = static_cast<int32_t>(bones.size());
    clip->channelBones.SetSize(clip->channelCount);
    for (int c = 0; c < clip->channelCount; ++c) clip->channelBones[c] = bones[c];
    clip->timelist.times.SetSize(static_cast<int>(times.size()));
    for (size_t i = 0; i < times.size(); ++i) clip->timelist.times[static_cast<int>(i)] = times[i];
    clip->keys.SetSize(static_cast<int>(times.size() * bones.size()));
    for (size_t k = 0; k < keys.size(); ++k)
        for (size_t c = 0; c < bones.size(); ++c) clip->keys[static_cast<int>(k * bones.size() + c)] = keys[k][c];
    return held;
}

SkinAnimSlot Slot(const GObjRef<SkelAnimation>& clip, int st, int in, int ou, int en, float weight) {
    SkinAnimSlot slot;
    slot.animation = clip;
    slot.tmSt = st;
    slot.tmIn = in;
    slot.tmOu = ou;
    slot.tmEn = en;
    slot.weight = weight;
    return slot;
}

void EmptyLists() {
    for (auto& list : BoneChannelLists) list.Empty();
}

// A clip of one channel on bone 0 whose keys lie at the times given.
GObjRef<SkelAnimation> Clip(const std::vector<int32_t>& times, int bone = 0) {
    std::vector<std::vector<BoneKey>> keys;
    for (size_t i = 0; i < times.size(); ++i) keys.push_back({Key(float(i), 0, 0, AboutZ(0))});
    return Animation(times, keys, {bone});
}

TEST(Timelist, FindsTheKeyAndTheFraction) {
    Timelist list;
    const int32_t times[] = {0, 100, 200, 400};
    list.times.SetSize(4);
    for (int i = 0; i < 4; ++i) list.times[i] = times[i];
    struct Case {
        int64_t time;
        int result, key;
        float fraction;
    } cases[] = {
        {-5, 0, 0, 0}, {0, 0, 0, 0}, {50, 1, 0, 0.5f}, {100, 0, 1, 0}, {101, 1, 1, 0.01f},
        {300, 1, 2, 0.5f}, {399, 1, 2, 0.995f}, {400, 0, 3, 0}, {9000, 0, 3, 0},
    };
    for (const Case& c : cases) {
        int key = -1;
        float fraction = -1;
        EXPECT_EQ(list.Find(c.time, key, fraction), c.result) << c.time;
        EXPECT_EQ(key, c.key) << c.time;
        EXPECT_NEAR(fraction, c.fraction, 1e-6) << c.time;
    }
    // Uneven times, where the proportional guess is far off, and times whose
    // guess passes the int range.
    const int32_t uneven[] = {0, 10, 1000, 1010};
    const int32_t large[] = {0, 1000000000, 2000000000, 2100000000};
    for (int i = 0; i < 4; ++i) list.times[i] = uneven[i];
    int key;
    float fraction;
    EXPECT_EQ(list.Find(505, key, fraction), 1);
    EXPECT_EQ(key, 1);
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_EQ(list.Find(1005, key, fraction), 1);
    EXPECT_EQ(key, 2);
    for (int i = 0; i < 4; ++i) list.times[i] = large[i];
    EXPECT_EQ(list.Find(2050000000, key, fraction), 1);
    EXPECT_EQ(key, 2);
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    // One key, or none.
    list.times.SetSize(1);
    list.times[0] = 50;
    EXPECT_EQ(list.Find(70, key, fraction), 0);
    EXPECT_EQ(key, 0);
    list.times.SetSize(0);
    EXPECT_EQ(list.Find(70, key, fraction), 0);
    EXPECT_EQ(key, 0);
}

TEST(BoneKey, BlendsAlongTheShorterArc) {
    const BoneKey a = Key(0, 0, 0, AboutZ(0));
    BoneKey out;
    // Below a cosine of 0.85: a true spherical blend, reported as needing
    // renormalising (it is unit all the same).
    EXPECT_EQ(BoneKey::Interpolate(a, Key(2, 4, 6, AboutZ(120)), 0.5f, out), 0);
    EXPECT_NEAR(out.rotation.z, std::sin(30 * kPi / 180), 1e-6);
    EXPECT_NEAR(out.rotation.w, std::cos(30 * kPi / 180), 1e-6);
    EXPECT_FLOAT_EQ(out.position.y, 2.0f);
    // The same key negated (the same rotation): the short way again.
    Vec4f negated = AboutZ(120);
    negated.Set(-negated.x, -negated.y, -negated.z, -negated.w);
    EXPECT_EQ(BoneKey::Interpolate(a, Key(0, 0, 0, negated), 0.5f, out), 0);
    EXPECT_NEAR(out.rotation.z, std::sin(30 * kPi / 180), 1e-6);
    // A cosine of 0.9: a linear blend, short of unit length.
    const float half = std::acos(0.9f);
    const Vec4f b{0, 0, std::sin(half), 0.9f};
    EXPECT_EQ(BoneKey::Interpolate(a, Key(0, 0, 0, b), 0.5f, out), 0);
    EXPECT_FLOAT_EQ(out.rotation.w, 0.95f);
    EXPECT_FLOAT_EQ(out.rotation.z, 0.5f * std::sin(half));
    // From 0.99 on the linear blend counts as unit; equal keys keep a.
    EXPECT_EQ(BoneKey::Interpolate(a, Key(0, 0, 0, AboutZ(10)), 0.5f, out), 1);
    EXPECT_EQ(BoneKey::Interpolate(a, a, 0.3f, out), 1);
    // out may be the first key.
    BoneKey pose = Key(1, 1, 1, AboutZ(0));
    BoneKey::Interpolate(pose, Key(3, 1, 1, AboutZ(0)), 0.25f, pose);
    EXPECT_FLOAT_EQ(pose.position.x, 1.5f);
}

TEST(BoneKey, AsARigidMatrix) {
    Matrix4f m;
    Key(1, 2, 3, AboutZ(90)).ToMatrix(m);
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
    // A quaternion of length 2 gives the same rotation; a zero one none.
    Vec4f twice = AboutZ(90);
    twice.Set(2 * twice.x, 2 * twice.y, 2 * twice.z, 2 * twice.w);
    Key(1, 2, 3, twice).ToMatrix(m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
    Key(0, 0, 0, Vec4f{0, 0, 0, 0}).ToMatrix(m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[4], 0.0f);
}

TEST(AnimationSlots, FadeInHoldAndLoop) {
    const auto clip = Clip({0, 100, 2000});
    struct Case {
        const char* why;
        int st, in, ou, en;
        float weight;
        int64_t now;
        bool adds;
        float channelWeight;
        int key0, key1;
        float fraction;
    } cases[] = {
        {"before the start", 1000, 1200, 0, -1, 1, 999, false, 0, 0, 0, 0},
        {"halfway through the fade-in, at time 100", 1000, 1200, 0, -1, 0.8f, 1100, true, 0.4f, 1, 1, 0},
        {"held at the last key", 1000, 1200, 0, -1, 1, 5000, true, 1, 2, 2, 0},
        {"looping: 4000 mod 2000 = 0", 1000, 1200, 1, -1, 1, 5000, true, 1, 0, 0, 0},
        {"looping: 4050 mod 2000 = 50", 1000, 1200, -1, -1, 1, 5050, true, 1, 0, 1, 0.5f},
        {"timed: full between the fades", 0, 100, 700, 1000, 1, 400, true, 1, 1, 2, 300.0f / 1900},
        {"timed: a third through the fade-out", 0, 100, 700, 1000, 1, 800, true, 2.0f / 3, 1, 2, 700.0f / 1900},
        {"timed: silent from its end on", 0, 100, 700, 1000, 1, 1000, false, 0, 0, 0, 0},
        {"timed: fading in", 0, 100, 700, 1000, 0.5f, 25, true, 0.125f, 0, 1, 0.25f},
        {"a weight above 1 is clamped", 0, 0, 0, -1, 3, 50, true, 1, 0, 1, 0.5f},
        {"a negative weight counts as 0 (full on an empty bone)", 0, 0, 0, -1, -1, 50, true, 1, 0, 1, 0.5f},
    };
    for (const Case& c : cases) {
        EmptyLists();
        Slot(clip, c.st, c.in, c.ou, c.en, c.weight).Evaluate(c.now);
        const BoneChannelList& list = BoneChannelLists[0];
        ASSERT_EQ(list.count, c.adds ? 1 : 0) << c.why;
        if (!c.adds) continue;
        EXPECT_NEAR(list.data[0].weight, c.channelWeight, 1e-6) << c.why;
        EXPECT_EQ(list.data[0].key0, c.key0) << c.why;
        EXPECT_EQ(list.data[0].key1, c.key1) << c.why;
        EXPECT_NEAR(list.data[0].fraction, c.fraction, 1e-6) << c.why;
        EXPECT_EQ(list.data[0].animation, clip.Get());
    }
    // An animation of length 0 in a looping slot stays at time 0.
    const auto still = Clip({0});
    EmptyLists();
    Slot(still, 0, 0, 1, -1, 1).Evaluate(500);
    ASSERT_EQ(BoneChannelLists[0].count, 1);
    EXPECT_EQ(BoneChannelLists[0].data[0].key0, 0);
    EmptyLists();
}

TEST(AnimationSlots, WeightRulesOfTheChannelLists) {
    const auto first = Clip({0, 100}), second = Clip({0, 100});
    EmptyLists();
    first->Sample(50, 0.5f);
    second->Sample(50, 0.25f);
    EXPECT_EQ(BoneChannelLists[0].count, 2);
    // A full-weight slot overrides what the bone had.
    second->Sample(10, 1.0f);
    ASSERT_EQ(BoneChannelLists[0].count, 1);
    EXPECT_EQ(BoneChannelLists[0].data[0].animation, second.Get());
    EXPECT_FLOAT_EQ(BoneChannelLists[0].data[0].fraction, 0.1f);
    // A weight-0 slot only fills a bone that nothing else animates.
    first->Sample(20, 0.0f);
    EXPECT_EQ(BoneChannelLists[0].count, 1);
    const auto other = Clip({0, 100}, 7);
    other->Sample(20, 0.0f);
    ASSERT_EQ(BoneChannelLists[7].count, 1);
    EXPECT_EQ(BoneChannelLists[7].data[0].weight, 1.0f);

    EXPECT_EQ(CaptureRaised([&] { first->Sample(-1, 1); }).thrown, "ERROR: animation time is < 0\n");
    EXPECT_EQ(CaptureRaised([&] { first->Sample(101, 1); }).thrown, "ERROR: animation time is too big\n");
    const auto outside = Clip({0, 100}, 250);
    EXPECT_EQ(CaptureRaised([&] { outside->Sample(5, 1); }).thrown, "ERROR: animation bone 250 is out of range\n");
    EmptyLists();
}

class PoseSampling : public ::testing::Test {
protected:
    void SetUp() override {
        skeleton = new Skeleton;
        skeleton->bones.Init(3);
        skeleton->bones.Add(0, 0, "root", "");
        skeleton->bones.Add(0, 1, "arm", "root");
        skeleton->bones.Add(0, 2, "hand", "arm");
        pose.skeleton = skeleton;
        // Two keys, at 0 and 100: the root moves along x and turns about z;
        // the arm stands 1 up x from it, the hand 1 further.
        walk = Animation({0, 100},
                         {{Key(0, 0, 0, AboutZ(0)), Key(1, 0, 0, AboutZ(0)), Key(1, 0, 0, AboutZ(0))},
                          {Key(10, 0, 0, AboutZ(90)), Key(1, 0, 0, AboutZ(0)), Key(1, 0, 0, AboutZ(0))}},
                         {0, 1, 2});
    }
    void TearDown() override {
        EmptyLists();
        pose.slots.Destroy();
        skeleton->Release();
    }
    Vec3f Origin(int bone) const {
        Vec3f t;
        pose.boneMatrices[bone].GetTranslation(t);
        return t;
    }

    Skeleton* skeleton = nullptr;
    SkinPose pose;
    GObjRef<SkelAnimation> walk;
};

TEST_F(PoseSampling, AtKeysAndBetweenThem) {
    pose.slots.Add(Slot(walk, 1000, 1000, 0, -1, 1));
    pose.SampleAt(1000);  // the first key
    EXPECT_FLOAT_EQ(Origin(0).x, 0);
    EXPECT_FLOAT_EQ(Origin(2).x, 2);
    pose.SampleAt(1100);  // the last key: turned 90 degrees, the arm along +y
    EXPECT_FLOAT_EQ(Origin(0).x, 10);
    EXPECT_NEAR(Origin(1).x, 10, 1e-5);
    EXPECT_NEAR(Origin(1).y, 1, 1e-5);
    EXPECT_NEAR(Origin(2).y, 2, 1e-5);
    pose.SampleAt(1050);  // halfway: 45 degrees at x = 5
    EXPECT_FLOAT_EQ(Origin(0).x, 5);
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(Origin(1).x, 5 + s, 1e-5);
    EXPECT_NEAR(Origin(2).y, 2 * s, 1e-5);
    // A child's matrix is its parent's times its own.
    Matrix4f own, chained;
    Key(1, 0, 0, AboutZ(0)).ToMatrix(own);
    chained.MulAffine(pose.boneMatrices[1], own);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(pose.boneMatrices[2][i], chained[i], 1e-6) << i;
}

TEST_F(PoseSampling, TwoSlotsBlendInTheirOrder) {
    const auto still = Animation({0, 100}, {{Key(0, 0, 0, AboutZ(0)), Key(1, 0, 0, AboutZ(0)), Key(1, 0, 0, AboutZ(0))},
                                            {Key(0, 0, 0, AboutZ(0)), Key(1, 0, 0, AboutZ(0)), Key(1, 0, 0, AboutZ(0))}},
                                 {0, 1, 2});
    pose.slots.Add(Slot(still, 0, 0, 0, -1, 1));
    pose.slots.Add(Slot(walk, 0, 0, 0, -1, 0.5f));
    pose.SampleAt(100);
    // Halfway between (0, 0) unturned and (10, 0) turned 90: x 5, turned 45.
    EXPECT_FLOAT_EQ(Origin(0).x, 5);
    EXPECT_NEAR(pose.boneMatrices[0][1], std::sqrt(0.5f), 1e-5);
    // With the second at weight 1 only it counts; at weight 0 only the first.
    pose.slots.data[1].weight = 1;
    pose.SampleAt(101);
    EXPECT_FLOAT_EQ(Origin(0).x, 10);
    pose.slots.data[1].weight = 0;
    pose.SampleAt(102);
    EXPECT_FLOAT_EQ(Origin(0).x, 0);
    // A weight-0 slot alone still drives its bones fully.
    pose.slots.Del(0);
    pose.SampleAt(103);
    EXPECT_FLOAT_EQ(Origin(0).x, 10);
}

TEST_F(PoseSampling, OncePerTime) {
    pose.slots.Add(Slot(walk, 0, 0, 0, -1, 1));
    QMX_SetGameTime(50);
    pose.SamplePose();
    EXPECT_FLOAT_EQ(Origin(0).x, 5);
    EXPECT_EQ(pose.lastSampleTime, 50);
    pose.slots.data[0].tmSt = -50;  // a change shows from the next time on
    pose.SamplePose();
    EXPECT_FLOAT_EQ(Origin(0).x, 5);
    QMX_SetGameTime(51);
    pose.SamplePose();
    EXPECT_FLOAT_EQ(Origin(0).x, 10);
    QMX_SetGameTime(0);
}

TEST_F(PoseSampling, ListsBeyondTheSkeletonStayBounded) {
    // An animation read for a larger skeleton (five bones against three)
    // at a weight that appends: its channels for bones 3 and 4 fill lists
    // that no bone of this object reads.
    const BoneKey rest = Key(1, 0, 0, AboutZ(0));
    const auto larger = Animation({0, 100}, {{rest, rest, rest, rest, rest}, {rest, rest, rest, rest, rest}},
                                  {0, 1, 2, 3, 4});
    pose.slots.Add(Slot(larger, 0, 0, 1, -1, 0.5f));
    for (int t = 1; t <= 1000; ++t) pose.SampleAt(t);
    EXPECT_EQ(BoneChannelLists[3].count, 1);
    EXPECT_EQ(BoneChannelLists[4].count, 1);
    // The object's own bones keep the one channel of the last mix.
    EXPECT_EQ(BoneChannelLists[0].count, 1);
    EXPECT_FLOAT_EQ(Origin(2).x, 3);
}

TEST_F(PoseSampling, ABoneWithoutAnimationFailsEveryTime) {
    const auto armOnly = Animation({0, 100}, {{Key(0, 0, 0, AboutZ(0)), Key(1, 0, 0, AboutZ(0))},
                                              {Key(0, 0, 0, AboutZ(0)), Key(1, 0, 0, AboutZ(0))}},
                                   {0, 1});
    pose.slots.Add(Slot(armOnly, 10, 20, 0, -1, 0.75f));
    const char* message = "ERROR: bone 2 w/o animation (curTm: 50 animTm: 10 20 0 -1 sc: 0.750000)\n";
    EXPECT_EQ(CaptureRaised([&] { pose.SampleAt(50); }).thrown, message);
    // Sampling the same time again fails again: no half-made pose stands.
    EXPECT_EQ(CaptureRaised([&] { pose.SampleAt(50); }).thrown, message);
    // Before the slot starts nothing animates bone 0.
    EXPECT_EQ(CaptureRaised([&] { pose.SampleAt(5); }).thrown,
              "ERROR: bone 0 w/o animation (curTm: 5 animTm: 10 20 0 -1 sc: 0.750000)\n");
    pose.slots.Destroy();
    EXPECT_EQ(CaptureRaised([&] { pose.SampleAt(60); }).thrown,
              "ERROR: bone 0 w/o animation (curTm: 60 animTm: 0 0 0 0 sc: 0.000000)\n");
}

}  // namespace
