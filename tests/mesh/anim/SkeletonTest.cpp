// Skeleton files: the bone count and where it is read, bone order, names,
// parents and every refusal.
#include "mesh/anim/Skeleton.h"

#include "MeshTestData.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace meshtest;

namespace {

// Most tests parse straight into a Skeleton, to see the raised message or to reuse the object;
// those that need sharing or failed loads go through FObj::Get.
class SkeletonFiles : public DataFolder {
protected:
    // The message that parsing 'text' raised, "" when it parsed.
    std::string Failure(const std::string& text) {
        Put("a/s.ske", text);
        Skeleton* skeleton = new Skeleton;
        // The throw ends inside CaptureRaised, so the Release below runs whether or not the parse
        // succeeded.
        const std::string thrown = CaptureRaised([&] { skeleton->Parse("a/s.ske"); }).thrown;
        skeleton->Release();
        return thrown;
    }
    // n bones, each a child of the one before.
    static Sections Chain(int n, const std::string& countSection = "[General]") {
        Sections s;
        s.Set(countSection, {"NumBones " + std::to_string(n)});
        for (int i = 0; i < n; ++i) {
            std::vector<std::string> lines = {"Name b" + std::to_string(i)};
            // Bone 0 gets no Parent line, as the root needs none; for any later bone a missing one
            // is an error.
            if (i > 0) lines.push_back("Parent b" + std::to_string(i - 1));
            s.Set("[Bone" + std::to_string(i) + "]", lines);
        }
        return s;
    }
};

TEST_F(SkeletonFiles, BonesInDepthFirstOrderWithSiblingsAsInTheFile) {
    Put("a/s.ske", Skeleton4().Text());
    FObj* object = FObj::Get("a/s.ske");
    ASSERT_NE(object, nullptr);
    Skeleton* skeleton = dynamic_cast<Skeleton*>(object);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_STREQ(skeleton->GetCppClassRec()->name, "Skeleton");
    ASSERT_EQ(skeleton->BoneCount(), 4);
    // Arm, the child of Spine, comes before Leg, the sibling of Spine: a branch is finished before
    // the next one starts.
    const char* names[] = {"Root", "Spine", "Arm", "Leg"};
    const int parents[] = {-1, 0, 1, 0};
    for (int b = 0; b < 4; ++b) {
        EXPECT_STREQ(skeleton->BoneName(b), names[b]) << b;
        EXPECT_EQ(skeleton->BoneParent(b), parents[b]) << b;
        // Parents before children lets a pose be chained in one pass from bone 0 up, each parent's
        // matrix being ready when its child needs it.
        EXPECT_LT(skeleton->BoneParent(b), b);
    }
    // Bone names are matched without regard to case, and an unknown name gives -1.
    EXPECT_EQ(skeleton->BoneIndex("ARM"), 2);
    EXPECT_EQ(skeleton->BoneIndex("leg"), 3);
    EXPECT_EQ(skeleton->BoneIndex("Tail"), -1);
    // Shared by name.
    FObj* again = FObj::Get("A/S.SKE");
    // The object table ignores case too. The second Get adds a reference to the same object, hence
    // the two releases.
    EXPECT_EQ(again, object);
    again->Release();
    object->Release();
}

TEST_F(SkeletonFiles, TheCountComesFromGeneralElseFromCommon) {
    Sections s = Chain(3, "[Common]");
    EXPECT_EQ(Failure(s.Text()), "");
    // A "[General]" without the key leaves the count to "[Common]".
    s.Set("[General]", {"Version 2"});
    Put("a/t.ske", s.Text());
    Skeleton skeleton;
    skeleton.Parse("a/t.ske");
    EXPECT_EQ(skeleton.BoneCount(), 3);
    // "[General]" wins when it has the key.
    s.Set("[General]", {"NumBones 2"});
    Put("a/t.ske", s.Text());
    // Parsing again into the same object replaces its bones rather than adding to them: 2, not 5.
    // The file's third bone section is left unread.
    skeleton.Parse("a/t.ske");
    EXPECT_EQ(skeleton.BoneCount(), 2);
}

TEST_F(SkeletonFiles, TheFirstBoneIsTheRootWhateverItsParent) {
    Sections s = Skeleton4();
    // Arm stands further on in the file, which would be refused as an unknown parent for any other
    // bone; for bone 0 the line has no effect.
    s.Set("[Bone0]", {"Name Root", "Parent Arm"});
    Put("a/s.ske", s.Text());
    Skeleton skeleton;
    skeleton.Parse("a/s.ske");
    EXPECT_EQ(skeleton.BoneParent(0), -1);
    EXPECT_STREQ(skeleton.BoneName(0), "Root");
}

TEST_F(SkeletonFiles, TwoHundredFiftyBonesAndThirtyCharacters) {
    // The largest count accepted; Refusals shows 251 failing, and likewise a name of 31 characters
    // against the 30 below.
    EXPECT_EQ(Failure(Chain(250).Text()), "");
    Sections s = Chain(2);
    const std::string thirty(30, 'n');
    s.Set("[Bone1]", {"Name " + thirty, "Parent b0"});
    EXPECT_EQ(Failure(s.Text()), "");
}

TEST_F(SkeletonFiles, Refusals) {
    // It promises two bones but describes one, so used alone it lacks "[Bone1]". Cases that append
    // that section get it as section #2, after "[General]" 0 and "[Bone0]" 1.
    const std::string root = "[General]\nNumBones 2\n[Bone0]\nName Root\n";
    Sections twins = Skeleton4();
    twins.Set("[Bone2]", {"Name SPINE", "Parent Root"});
    Sections later = Skeleton4();
    // Arm is a real bone but is read after Spine, so it is still unknown when Spine asks for it.
    later.Set("[Bone1]", {"Name Spine", "Parent Arm"});
    struct Case {
        const char* why;
        std::string text;
        std::string message;
    } cases[] = {
        {"no count anywhere", "[Bone0]\nName Root\n", "INTERNAL ERROR: Can't find '[Common]' in file 'a/s.ske'\n"},
        {"no count in Common", "[Common]\nBones 1\n",
         "INTERNAL ERROR: SectFile 'a/s.ske': GetElem: No element 'NumBones' in section #0\n"},
        {"no bones", "[General]\nNumBones 0\n", "INTERNAL ERROR: Skeleton: No bones in file 'a/s.ske'\n"},
        {"251 bones", Chain(251).Text(), "INTERNAL ERROR: Skeleton: Too many bones (251, max is 250) in file 'a/s.ske'\n"},
        {"a missing bone section", root, "INTERNAL ERROR: Can't find '[Bone1]' in file 'a/s.ske'\n"},
        {"no name", root + "[Bone1]\nParent Root\n",
         "INTERNAL ERROR: SectFile 'a/s.ske': GetElem: No element 'Name' in section #2\n"},
        {"an empty name", root + "[Bone1]\nName\nParent Root\n",
         "INTERNAL ERROR: Missing a string value in file (bonename data)\n"},
        {"31 characters", root + "[Bone1]\nName " + std::string(31, 'n') + "\nParent Root\n",
         "ERROR: Str_AddSafe: Too large ''+'" + std::string(31, 'n') + "'\n"},
        {"no parent", root + "[Bone1]\nName A\n",
         "INTERNAL ERROR: SectFile 'a/s.ske': GetElem: No element 'Parent' in section #2\n"},
        {"an empty parent", root + "[Bone1]\nName A\nParent\n", "INTERNAL ERROR: Hierarchy: Unknown parent node: ''\n"},
        {"a parent further on", later.Text(), "INTERNAL ERROR: Hierarchy: Unknown parent node: 'Arm'\n"},
        {"names differing in case", twins.Text(), "ERROR: Hierarchy: Similar node names: 'Spine' and 'SPINE'\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Failure(c.text), c.message) << c.why;
}

TEST_F(SkeletonFiles, AFileThatFailsGivesNoObject) {
    Put("a/s.ske", "[General]\nNumBones 0\n");
    const RaisedOutcome outcome = CaptureRaised([] { EXPECT_EQ(FObj::Get("a/s.ske"), nullptr); });
    EXPECT_NE(outcome.printed.find("object 'a/s.ske' of class 'Skeleton' not loaded"), std::string::npos)
        << outcome.printed;
    // The failed object must not stay in the table under its name, where a later Get could find
    // it.
    EXPECT_FALSE(FObj::Exist("a/s.ske"));
}

}  // namespace
