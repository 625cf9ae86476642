// Animation files read for a skeleton: animated bones and their order,
// frames, times, fades, keys and anchor frames, and every refusal.
#include "mesh/anim/SkelAnimation.h"

#include "MeshTestData.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace meshtest;

namespace {

// Each test gets the four-bone skeleton loaded from a file. Get goes through the named-object
// table, where a failure is printed and gives null, while Failure calls Parse directly to catch
// the message itself.
class AnimationFiles : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        Put("a/s.ske", Skeleton4().Text());
        skeleton = GetAs<Skeleton>("a/s.ske");
        ASSERT_TRUE(skeleton);
    }
    void TearDown() override {
        // The offer is withdrawn before the skeleton's reference is dropped, so nothing offered by
        // this test reaches the next one.
        SkelAnimation::SetSkeletonForLoad(nullptr);
        skeleton.Reset();
        DataFolder::TearDown();
    }
    // The animation of 'text' read through the named-object table, or null.
    GObjRef<SkelAnimation> Get(const std::string& text, std::string* printed = nullptr) {
        Put("a/w.ani", text);
        SkelAnimation::SetSkeletonForLoad(skeleton.Get());
        FObj* object = nullptr;
        const RaisedOutcome outcome = CaptureRaised([&] { object = FObj::Get("a/w.ani"); });
        // Withdrawn whichever way the load went, so that no offer outlives this call.
        SkelAnimation::SetSkeletonForLoad(nullptr);
        if (printed) *printed = outcome.printed;
        // The holder adds its own reference before the one from FObj::Get is released, so the
        // animation survives the Release below. An object of another class casts to null and is
        // still released.
        GObjRef<SkelAnimation> held(dynamic_cast<SkelAnimation*>(object));
        if (object) object->Release();
        return held;
    }
    // The message that parsing 'text' raised, "" when it parsed.
    std::string Failure(const std::string& text) {
        Put("a/w.ani", text);
        SkelAnimation* animation = new SkelAnimation;
        // Parse takes the skeleton as an argument, so neither the offer nor the object table plays
        // a part. CaptureRaised ends the throw here, which lets the Release below run after a
        // failure too.
        const std::string thrown = CaptureRaised([&] { animation->Parse("a/w.ani", skeleton.Get()); }).thrown;
        animation->Release();
        return thrown;
    }
    GObjRef<Skeleton> skeleton;
};

TEST_F(AnimationFiles, KeysTimesFadesAndAnchors) {
    Sections s = Animation3();
    // One anchor per frame: three lines for the three frames of Animation3. Each holds a
    // quaternion x y z w, then a position.
    s.Set("[AnchorFrames]", {"0 0 0 1  1 2 3", "0 0 1 0  4 5 6", "0 1 0 0  7 8 9"});
    GObjRef<SkelAnimation> a = Get(s.Text());
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->GetCppClassRec()->name, "SkelAnimation");
    EXPECT_EQ(a->skeleton.Get(), skeleton.Get());
    EXPECT_EQ(a->timeIn, 10);
    EXPECT_EQ(a->timeOut, 20);
    EXPECT_FLOAT_EQ(a->fps, 25.0f);
    EXPECT_EQ(a->LastTime(), 100);
    ASSERT_EQ(a->timelist.Count(), 3);
    EXPECT_STREQ(a->timelist.name, "skelanim");
    ASSERT_EQ(a->channelCount, 4);
    // Channels in file order, by skeleton bone: Root 0, Spine 1, Arm 2, Leg 3.
    const int bones[] = {0, 1, 2, 3};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(a->channelBones[c], bones[c]) << c;
    // The file's quaternion comes first, then the position.
    EXPECT_FLOAT_EQ(a->Key(2, 0).position.x, 5.0f);
    // Key takes the frame, then the channel: this is Arm at frame 0. Its z and w are both the sine
    // and cosine of 45 degrees, a quarter turn about z.
    EXPECT_FLOAT_EQ(a->Key(0, 2).rotation.z, 0.70710678f);
    EXPECT_FLOAT_EQ(a->Key(0, 2).rotation.w, 0.70710678f);
    EXPECT_FLOAT_EQ(a->Key(0, 2).position.y, 1.0f);
    EXPECT_FLOAT_EQ(a->Key(1, 3).position.z, -1.0f);
    ASSERT_EQ(a->anchorFrames.count, 3);
    EXPECT_FLOAT_EQ(a->anchorFrames[1].position.y, 5.0f);
    EXPECT_FLOAT_EQ(a->anchorFrames[1].rotation.z, 1.0f);
}

TEST_F(AnimationFiles, DefaultsAndAnchorsAnywhere) {
    Sections s = Animation3();
    // Set replaces the whole section, so this leaves out the frame rate, and fps must fall back to
    // 30. The anchor section is absent as well, which is allowed and gives an empty array.
    s.Set("[Common]", {"NumFrames 3", "TimeIn 10", "TimeOut 20"});
    GObjRef<SkelAnimation> a = Get(s.Text());
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->fps, 30.0f);
    EXPECT_EQ(a->anchorFrames.count, 0);
    // An anchor section first in the file reads as one placed last.
    Put("a/v.ani", "[AnchorFrames]\n0 0 0 1 1 1 1\n0 0 0 1 2 2 2\n0 0 0 1 3 3 3\n" + s.Text());
    // Get above always writes a/w.ani and withdraws its offer, so this second file needs the
    // skeleton offered by hand.
    SkelAnimation::SetSkeletonForLoad(skeleton.Get());
    FObj* object = FObj::Get("a/v.ani");
    ASSERT_NE(object, nullptr);
    auto* first = dynamic_cast<SkelAnimation*>(object);
    ASSERT_EQ(first->anchorFrames.count, 3);
    EXPECT_FLOAT_EQ(first->anchorFrames[2].position.x, 3.0f);
    object->Release();
}

TEST_F(AnimationFiles, UnknownBonesAreSkippedWithAWarning) {
    Sections s = Animation3();
    s.Set("[AnimatedBones]", {"Root", "Tail", "Spine"});
    // The section of a skipped bone may be absent: the load below succeeds without it.
    s.Remove("[AnimBone1]");
    s.Remove("[AnimBone3]");
    s.Set("[AnimBone2]", {"0 0 0 1  7 0 0", "0 0 0 1  7 0 0", "0 0 0 1  7 0 0"});
    std::string printed;
    GObjRef<SkelAnimation> a = Get(s.Text(), &printed);
    ASSERT_TRUE(a);
    EXPECT_EQ(printed, "WARNING: SkelAnimation: unknown anim bone Tail\n");
    ASSERT_EQ(a->channelCount, 2);
    // Channel 1 maps to skeleton bone 1, Spine; channels are numbered without gaps over the known
    // bones only.
    EXPECT_EQ(a->channelBones[1], 1);
    // The keys of line 2 ("[AnimBone2]") drive Spine.
    EXPECT_FLOAT_EQ(a->Key(0, 1).position.x, 7.0f);
}

TEST_F(AnimationFiles, FadesBelowTheLastTime) {
    Sections s = Animation3();
    s.Set("[Common]", {"NumFrames 3", "TimeIn 100", "TimeOut 100"});
    // The two fades together must stay strictly below the last time: 100 + 100 = 200 is refused
    // against 200 and accepted against 201.
    s.Set("[Time]", {"0", "40", "200"});
    EXPECT_EQ(Failure(s.Text()), "ERROR: SkinAnim: time data are damaged\n");
    s.Set("[Time]", {"0", "40", "201"});
    EXPECT_EQ(Failure(s.Text()), "");
}

TEST_F(AnimationFiles, WithoutASkeletonNothingLoads) {
    Put("a/w.ani", Animation3().Text());
    const RaisedOutcome outcome = CaptureRaised([] { EXPECT_EQ(FObj::Get("a/w.ani"), nullptr); });
    // FObj::Get catches the error, prints it and returns null. More text may follow the message,
    // so only its place at the very start is checked.
    EXPECT_EQ(outcome.printed.find("ERROR: SkelAnim: missing call SetSkeletonForLoad()\n"), 0u) << outcome.printed;
    // The skeleton is taken once: the next load needs it offered again.
    SkelAnimation::SetSkeletonForLoad(skeleton.Get());
    FObj* object = FObj::Get("a/w.ani");
    ASSERT_NE(object, nullptr);
    // A different name is needed here: a/w.ani is still alive, and asking for it again would
    // return the shared object without loading anything.
    Put("a/x.ani", Animation3().Text());
    const RaisedOutcome second = CaptureRaised([] { EXPECT_EQ(FObj::Get("a/x.ani"), nullptr); });
    EXPECT_EQ(second.printed.find("ERROR: SkelAnim: missing call SetSkeletonForLoad()\n"), 0u);
    object->Release();
}

TEST_F(AnimationFiles, Refusals) {
    // Both helpers start from a fresh, valid Animation3 and change one section, so that each
    // refusal has a single cause.
    const auto with = [](const std::string& header, std::vector<std::string> lines) {
        Sections s = Animation3();
        s.Set(header, std::move(lines));
        return s.Text();
    };
    const auto without = [](const std::string& header) {
        Sections s = Animation3();
        s.Remove(header);
        return s.Text();
    };
    // One more than the limit of 250. The repeated Root would also break the order rule, so the
    // expected message shows that the count is checked first.
    std::vector<std::string> many;
    for (int i = 0; i < 251; ++i) many.push_back("Root");
    // Messages are compared whole. Section numbers in them count from 0 in file order: "[Common]"
    // is 1, "[Time]" 2, "[AnimBone3]" 6 and "[AnchorFrames]" 7. A key or anchor section with one
    // line is reported at index 2, not 1, because the last frame's line is asked for before the
    // others.
    struct Case {
        const char* why;
        std::string text;
        std::string message;
    } cases[] = {
        {"no bone list", without("[AnimatedBones]"), "INTERNAL ERROR: Can't find '[AnimatedBones]' in file 'a/w.ani'\n"},
        {"an empty bone list", with("[AnimatedBones]", {}), "INTERNAL ERROR: No animated bones in a/w.ani\n"},
        {"251 bones", with("[AnimatedBones]", many), "INTERNAL ERROR: Too many animated bones in a/w.ani (max is 250)\n"},
        {"no bone known", with("[AnimatedBones]", {"Tail", "Wing"}), "INTERNAL ERROR: SkelAnimation: all bones are unknown\n"},
        {"a child before its parent", with("[AnimatedBones]", {"Arm", "Spine"}),
         "INTERNAL ERROR: SkelAnimation: bone Spine is out of order or used twice\n"},
        {"a bone twice", with("[AnimatedBones]", {"Leg", "leg"}),
         "INTERNAL ERROR: SkelAnimation: bone Leg is out of order or used twice\n"},
        {"no frames", with("[Common]", {"NumFrames 0", "TimeIn 10", "TimeOut 20"}),
         "INTERNAL ERROR: Bad # of frames in animation file a/w.ani\n"},
        {"no fade-in", with("[Common]", {"NumFrames 3", "TimeOut 20"}),
         "INTERNAL ERROR: SectFile 'a/w.ani': GetElem: No element 'TimeIn' in section #1\n"},
        {"a fade-in of 0", with("[Common]", {"NumFrames 3", "TimeIn 0", "TimeOut 20"}),
         "ERROR: SkinAnim: time data are damaged\n"},
        {"a fade-out of 0", with("[Common]", {"NumFrames 3", "TimeIn 10", "TimeOut 0"}),
         "ERROR: SkinAnim: time data are damaged\n"},
        {"a time twice", with("[Time]", {"0", "40", "40"}),
         "INTERNAL ERROR: Timelist('skelanim'):check(anim) same time detected (frames:1,2; time:40; ntot:3,nfil:3)\n"},
        {"a time going back", with("[Time]", {"0", "40", "30"}),
         "INTERNAL ERROR: Timelist('skelanim'):check(anim) decreasing time detected (frames:1,2; times:40,30; "
         "ntot:3,nfil:3)\n"},
        {"fewer times than frames", with("[Time]", {"0", "40"}),
         "ERROR: SectFile 'a/w.ani': GetElemByIdx: Wrong element index (2) in section #2\n"},
        {"a key section missing", without("[AnimBone2]"), "INTERNAL ERROR: Can't find '[AnimBone2]' in file 'a/w.ani'\n"},
        {"a key short of a value", with("[AnimBone1]", {"0 0 0 1  0 0 1", "0 0 0 1  0 0", "0 0 0 1  0 0 1"}),
         "INTERNAL ERROR: Missing a float value in file (animbone data)\n"},
        {"a key section short of a frame", with("[AnimBone3]", {"0 0 0 1  0 0 -1"}),
         "ERROR: SectFile 'a/w.ani': GetElemByIdx: Wrong element index (2) in section #6\n"},
        {"short anchors", with("[AnchorFrames]", {"0 0 0 1 0 0 0"}),
         "ERROR: SectFile 'a/w.ani': GetElemByIdx: Wrong element index (2) in section #7\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Failure(c.text), c.message) << c.why;
}

TEST_F(AnimationFiles, AHugeFrameCountIsRefusedBeforeAnythingIsSized) {
    Sections s = Animation3();
    s.Set("[Common]", {"NumFrames 2000000000", "TimeIn 10", "TimeOut 20"});
    EXPECT_EQ(Failure(s.Text()), "ERROR: SectFile 'a/w.ani': GetElemByIdx: Wrong element index (1999999999) in section #2\n");
}

}  // namespace
