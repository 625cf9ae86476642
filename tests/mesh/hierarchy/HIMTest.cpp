// Hierarchy files: chunks, their meshes, placements and flags, the root's
// spheres, sharing by name, and every refusal.
#include "mesh/hierarchy/HIM.h"

#include "MeshTestData.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace meshtest;

namespace {

// Skins listed in the named-object table.
int ListedSkins() {
    int n = 0;
    for (FObj* object = FObjHashTable::Next(nullptr); object; object = FObjHashTable::Next(object))
        n += dynamic_cast<Skin*>(object) != nullptr;
    return n;
}

// Fixture that fills a data folder with small meshes, which the hierarchy texts name by their bare
// names. Of the four, hard.msh adds a block that gives its mesh collision, and noload.msh has a
// [Common] section and nothing more, so a hierarchy naming it fails at the mesh. Tests write their
// own text to planes/p.him.
class HIMFiles : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        Put("planes/body.msh", StaticSkin().Text());
        Put("planes/wing.msh", StaticSkin().Text());
        Put("planes/hard.msh",
            StaticSkin().Text() + "[CoCommon]\nNBlocks 1\n" + BlockSections(0, 1, PartSections(0, 0, {Box(1, 1, 1)})));
        Put("planes/noload.msh", "[Common]\nFramesType Still\n");
    }
    // The count is taken before the base class clears up, so a test must have dropped its
    // references to the hierarchy by the end of its body. A local GObjRef meets this, since it is
    // destroyed when the body returns.
    void TearDown() override {
        EXPECT_EQ(ListedSkins(), 0) << "a mesh outlived its hierarchy";
        DataFolder::TearDown();
    }
    // The message that parsing 'text' raised, "" when it parsed.
    std::string Failure(const std::string& text) {
        Put("planes/p.him", text);
        // Parse is called on a bare object because FObj::Get answers a failed load with null and
        // would leave no message to compare. Release follows a failed parse too, so meshes taken
        // before the error go with the object; TearDown would count any that stayed.
        HIM* him = new HIM;
        const std::string thrown = CaptureRaised([&] { him->Parse("planes/p.him"); }).thrown;
        him->Release();
        return thrown;
    }
};

// The text mixes spellings on purpose: parents "body" and "WINGL" differ in case from their
// sections, and the flags come as a bare key, with "yes" and with 0. Gun's mesh has collision,
// which is accepted because the root carries a CollisionObject.
const char kTwoLevels[] =
    "; a two-level aircraft\n"
    "[_ROOT_]\n"
    "VisibilitySphere 12.5\n"
    "CollisionObject Sphere 7\n"
    "[Body]\n"
    "Parent _ROOT_\n"
    "Mesh body\n"
    "Attaching 1 0 0  0 1 0  0 0 1  0 0 0\n"
    "[WingL]\n"
    "Parent body\n"
    "Mesh wing\n"
    "Attaching 0 1 0  -1 0 0  0 0 1  1.5 2 -0.25\n"
    "Hidden\n"
    "Separable yes\n"
    "[Gun]\n"
    "Parent WINGL\n"
    "Mesh hard\n"
    "Attaching 1 0 0 0 1 0 0 0 1 0.5 0 0\n"
    "Slippery 0\n";

TEST_F(HIMFiles, ATwoLevelHierarchy) {
    Put("planes/p.him", kTwoLevels);
    FObj* object = FObj::Get("planes/p.him");
    ASSERT_NE(object, nullptr);
    HIM* him = dynamic_cast<HIM*>(object);
    ASSERT_NE(him, nullptr);
    EXPECT_STREQ(him->GetCppClassRec()->name, "HIM");
    EXPECT_FLOAT_EQ(him->visR, 12.5f);
    EXPECT_FLOAT_EQ(him->colR, 7.0f);
    const Hierarchy& h = him->hierarchy;
    // The root counts as a node. The others form a single chain, so tree order and section order
    // agree here; siblings would change that.
    ASSERT_EQ(h.count, 4);
    EXPECT_STREQ(h.Name(0), "_ROOT_");
    EXPECT_STREQ(h.Name(1), "Body");
    EXPECT_STREQ(h.Name(2), "WingL");
    EXPECT_STREQ(h.Name(3), "Gun");
    ASSERT_EQ(him->chunks.count, 4);
    // The root's section has neither Mesh nor Attaching: its chunk has no mesh, and its matrix
    // still starts with 1.
    EXPECT_FALSE(him->chunks[0].mesh);
    EXPECT_FLOAT_EQ(him->chunks[0].attaching[0], 1.0f);
    EXPECT_STREQ(him->chunks[1].mesh->Name(), "planes/body.msh");
    const HIMChunk& wing = him->chunks[2];
    EXPECT_STREQ(wing.mesh->Name(), "planes/wing.msh");
    EXPECT_EQ(wing.flags, kChunkHidden | kChunkSeparable);
    // X axis, Y axis, Z axis and position into columns 0 to 3.
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1.5f, 2, -0.25f, 1};
    // The twelve floats of the file become sixteen, with 0, 0, 0, 1 closing the columns. The Y
    // axis -1 0 0 lands in elements 4 to 6, and the position 1.5 2 -0.25 in 12 to 14.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(wing.attaching[i], expected[i]) << i;
    // The key's presence sets the flag, not its value: the section says "Slippery 0".
    EXPECT_EQ(him->chunks[3].flags, kChunkSlippery);
    EXPECT_TRUE(him->chunks[3].mesh->HasCollisionBlock());

    // Shared by name: the same object, one more link.
    FObj* again = FObj::Get("PLANES/p.him");
    // The second lookup spells the folder in capitals and still finds the object, so names are
    // matched without regard to case. It adds a link that needs its own Release.
    EXPECT_EQ(again, object);
    again->Release();
    // Body, wing and hard are listed once each; the second Get loaded nothing more. The last
    // Release below must bring this to 0 before TearDown.
    EXPECT_EQ(ListedSkins(), 3);
    object->Release();
}

TEST_F(HIMFiles, SiblingsInTheReverseOrderOfTheirSections) {
    Put("planes/p.him",
        "[_ROOT_]\nVisibilitySphere 1\n"
        "[A]\nParent _ROOT_\nMesh body\nAttaching 1 0 0 0 1 0 0 0 1 1 0 0\n"
        "[B]\nParent _ROOT_\nMesh body\nAttaching 1 0 0 0 1 0 0 0 1 2 0 0\n"
        "[C]\nParent A\nMesh wing\nAttaching 1 0 0 0 1 0 0 0 1 3 0 0\n");
    GObjRef<FObj> held;
    FObj* object = FObj::Get("planes/p.him");
    ASSERT_NE(object, nullptr);
    // The holder takes its link before the one from Get is dropped. In the reverse order the
    // object would lose its last link and the holder would be given a dead pointer.
    held.Assign(object);
    object->Release();
    HIM* him = dynamic_cast<HIM*>(held.Get());
    const Hierarchy& h = him->hierarchy;
    // B was added after A and so comes before it, while C follows its parent A. Chunks are indexed
    // by this tree position, not by section number: section 1 (A, x = 1) is chunk 2, and section 2
    // (B, x = 2) is chunk 1.
    EXPECT_STREQ(h.Name(1), "B");
    EXPECT_STREQ(h.Name(2), "A");
    EXPECT_STREQ(h.Name(3), "C");
    // Each chunk takes its own section's keys.
    EXPECT_FLOAT_EQ(him->chunks[1].attaching[12], 2.0f);
    EXPECT_FLOAT_EQ(him->chunks[2].attaching[12], 1.0f);
    EXPECT_FLOAT_EQ(him->chunks[3].attaching[12], 3.0f);
    EXPECT_EQ(him->chunks[1].mesh.Get(), him->chunks[2].mesh.Get());  // one shared mesh
}

TEST_F(HIMFiles, TwoHundredFiftySectionsAtMost) {
    std::string text = "[_ROOT_]\nVisibilitySphere 1\n";
    // The root and c1 to c249 make 250 sections, the largest number accepted. The one appended
    // afterwards makes 251, the count in the message.
    for (int i = 1; i < 250; ++i)
        text += "[c" + std::to_string(i) + "]\nParent _ROOT_\nMesh body\nAttaching 1 0 0 0 1 0 0 0 1 0 0 0\n";
    EXPECT_EQ(Failure(text), "");
    text += "[c250]\nParent _ROOT_\nMesh body\nAttaching 1 0 0 0 1 0 0 0 1 0 0 0\n";
    EXPECT_EQ(Failure(text), "INTERNAL ERROR: Hierarchy: Too many nodes (251)\n");
}

TEST_F(HIMFiles, Refusals) {
    // This root has no CollisionObject, so a row that names the mesh "hard" must be refused unless
    // it adds one.
    const std::string root = "[_ROOT_]\nVisibilitySphere 3\n";
    const std::string body = "[Body]\nParent _ROOT_\nMesh body\nAttaching 1 0 0 0 1 0 0 0 1 0 0 0\n";
    // Several rows also fix the order of the checks. Gear and GEAR have no Mesh or Attaching, yet
    // the name clash is reported, so the names are compared before those keys are missed. The row
    // with noload has no Attaching either, and the mesh error comes first. Sections are counted
    // from 0 with the root, which makes the first child section #1.
    struct Case {
        const char* why;
        std::string text;
        std::string message;
    } cases[] = {
        {"root not first", body + root, "INTERNAL ERROR: HierMesh: _ROOT_ must be first chunk in planes/p.him\n"},
        {"no root", body, "INTERNAL ERROR: HierMesh: _ROOT_ must be first chunk in planes/p.him\n"},
        {"visibility 0", "[_ROOT_]\nVisibilitySphere 0\n" + body, "INTERNAL ERROR: HIM, _ROOT_: Wrong R of vis. sphere\n"},
        {"no visibility", "[_ROOT_]\n" + body,
         "INTERNAL ERROR: SectFile 'planes/p.him': GetElem: No element 'VisibilitySphere' in section #0\n"},
        {"a box", root + "CollisionObject box 3\n" + body, "INTERNAL ERROR: HIM, _ROOT_: Non-sphere collision\n"},
        {"a sphere of 0", root + "CollisionObject sphere 0\n" + body, "INTERNAL ERROR: HIM, _ROOT_: Wrong R of col. sphere\n"},
        {"a sphere without radius", root + "CollisionObject sphere\n" + body,
         "INTERNAL ERROR: Missing a float value in file (HIM, _ROOT_ collision data)\n"},
        {"a later parent", root + "[A]\nParent B\nMesh body\nAttaching 1 0 0 0 1 0 0 0 1 0 0 0\n" + body +
         "[B]\nParent _ROOT_\nMesh body\nAttaching 1 0 0 0 1 0 0 0 1 0 0 0\n",
         "INTERNAL ERROR: Hierarchy: Unknown parent node: 'B'\n"},
        {"no parent", root + "[A]\nMesh body\n", "INTERNAL ERROR: SectFile 'planes/p.him': GetElem: No element 'Parent' in section #1\n"},
        {"Gear and GEAR", root + "[Gear]\nParent _ROOT_\n[GEAR]\nParent _ROOT_\n",
         "ERROR: Hierarchy: Similar node names: 'GEAR' and 'Gear'\n"},
        {"a long name", root + "[abcdefghijklmnopqrstuvwxyz0123456]\nParent _ROOT_\n",
         "INTERNAL ERROR: Hierarchy: Too long node name: 'abcdefghijklmnopqrstuvwxyz0123456'\n"},
        {"a missing mesh", root + "[A]\nParent _ROOT_\nMesh none\nAttaching 1 0 0 0 1 0 0 0 1 0 0 0\n",
         "INTERNAL ERROR: MeshObj: Can't load mesh planes/none.msh\n"},
        {"a mesh that fails", root + "[A]\nParent _ROOT_\nMesh noload\n",
         "INTERNAL ERROR: MeshObj: Can't load mesh planes/noload.msh\n"},
        {"collision without the root's", root + "[A]\nParent _ROOT_\nMesh hard\nAttaching 1 0 0 0 1 0 0 0 1 0 0 0\n",
         "INTERNAL ERROR: No _ROOT_ collision in planes/p.him\n"},
        {"eleven floats", root + "[A]\nParent _ROOT_\nMesh body\nAttaching 1 0 0 0 1 0 0 0 1 0 0\n",
         "INTERNAL ERROR: Missing a float value in file (HIM, attaching data)\n"},
        {"no placement", root + "[A]\nParent _ROOT_\nMesh body\n",
         "INTERNAL ERROR: SectFile 'planes/p.him': GetElem: No element 'Attaching' in section #1\n"},
    };
    // The message must match to the last character, newline included. The rows reuse one file
    // name, since it appears in several of the messages.
    for (const Case& c : cases) EXPECT_EQ(Failure(c.text), c.message) << c.why;
    // The counterpart of the row without root collision: the same chunk parses once the root has a
    // sphere, and the word SPHERE is accepted in capitals.
    EXPECT_EQ(Failure(root + "CollisionObject SPHERE 12.5\n" + "[A]\nParent _ROOT_\nMesh hard\nAttaching 1 0 0 0 1 0 0 0 1 0 0 0\n"), "");
}

TEST_F(HIMFiles, AFailedParseGivesNoObject) {
    Put("planes/p.him", "[Body]\nParent _ROOT_\n");
    // The load reports its error on stderr, and the capture keeps that out of the test output.
    testing::internal::CaptureStderr();
    FObj* object = FObj::Get("planes/p.him");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(object, nullptr);
    // A failed object must also leave the name table; otherwise a later lookup would find a
    // half-parsed hierarchy.
    EXPECT_FALSE(FObj::Exist("planes/p.him"));
}

}  // namespace
