// Mesh files read into skins: levels of detail and their switch distances,
// the material pool, face groups and faces, planes, shadow data, bones and
// bind matrices, collision blocks and hooks, in text and binary form, and
// every refusal.
#include "mesh/Skin.h"

#include "render/lighting/Lighting.h"

#include "MeshTestData.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace meshtest;

namespace {

// Builds mesh files from section lists, loads them through the named-object table and checks
// either the resulting skin or the first line a refused load printed. Get writes the file, offers
// the skeleton when asked, captures what the load raises and returns a counted reference; Failure
// reduces that to one message for the tables of refusals. Two pieces of global state are shared
// with the loader, the level exponent and the skeleton on offer, so SetUp and TearDown save and
// clear them. A skin stays findable by name while something holds it, so a test must drop its
// reference before it loads new content under the same name.
class SkinFilesTest : public DataFolder {
protected:
    // The exponent is saved before the assertion because TearDown runs even when SetUp fails, and
    // it writes savedExponent back. An exponent of 1 makes a switch distance equal the distance in
    // the file, so tests that don't set it can compare plain numbers.
    void SetUp() override {
        DataFolder::SetUp();
        savedExponent = MeshLodExponent;
        MeshLodExponent = 1.0f;
        Put("a/s.ske", Skeleton4().Text());
        skeleton = GetAs<Skeleton>("a/s.ske");
        ASSERT_TRUE(skeleton);
    }
    // The offer is withdrawn first, so that no later test's load can pick up this skeleton, and
    // the reference is dropped before the base class takes down its folder.
    void TearDown() override {
        Skin::SetSkeletonForLoad(nullptr);
        skeleton.Reset();
        MeshLodExponent = savedExponent;
        DataFolder::TearDown();
    }
    // The skin of 'content' (boned with the skeleton when 'boned') through
    // the named-object table, or null; 'printed' gets what the load printed.
    GObjRef<Skin> Get(const std::string& content, bool boned = false, std::string* printed = nullptr,
                      const std::string& name = "a/m.msh") {
        Put(name, content);
        // The offer is made just before the load and withdrawn right after it. A load clears the
        // offer itself, but a request answered from the table does not, and the skeleton would
        // then go to the next skin loaded.
        if (boned) Skin::SetSkeletonForLoad(skeleton.Get());
        FObj* object = nullptr;
        // A refused file raises out of FObj::Get. Capturing it leaves object null and keeps the
        // printed text, so a refusal reaches the caller as a null reference instead of ending the
        // test.
        const RaisedOutcome outcome = CaptureRaised([&] { object = FObj::Get(name.c_str()); });
        Skin::SetSkeletonForLoad(nullptr);
        if (printed) *printed = outcome.printed;
        // held must take its reference before object->Release gives back the one FObj::Get
        // returned, or the skin could be gone before it is handed on. An object of another class
        // casts to null but is still released.
        GObjRef<Skin> held(dynamic_cast<Skin*>(object));
        if (object) object->Release();
        return held;
    }
    // The first line a failed load printed (its error), "" when it loaded.
    std::string Failure(const std::string& content, bool boned = false) {
        // The + 1 keeps the newline, which is why the expected messages end in \n; later lines,
        // such as the warning that the object was not loaded, are cut off. The skin is released on
        // return, so successive calls can reuse a/m.msh with other content.
        std::string printed;
        GObjRef<Skin> skin = Get(content, boned, &printed);
        if (skin) return "";
        return printed.substr(0, printed.find('\n') + 1);
    }
    // The sections come in by value, so the change stays in the copy and one base file can serve a
    // whole table of cases without their edits adding up.
    static std::string With(Sections s, const std::string& header, std::vector<std::string> lines) {
        s.Set(header, std::move(lines));
        return s.Text();
    }
    static std::string Without(Sections s, const std::string& header) {
        s.Remove(header);
        return s.Text();
    }
    float savedExponent = 1.0f;
    GObjRef<Skeleton> skeleton;
};

TEST_F(SkinFilesTest, AStaticSkinWithTwoLevels) {
    GObjRef<Skin> skin = Get(StaticSkin().Text());
    ASSERT_TRUE(skin);
    EXPECT_STREQ(skin->GetCppClassRec()->name, "SkinTL");
    EXPECT_FALSE(skin->skeleton);
    EXPECT_EQ(skin->framesType, kFramesSingle);
    EXPECT_EQ(skin->boneMatrices.count, 0);
    ASSERT_EQ(skin->lods.count, 2);
    EXPECT_FLOAT_EQ(skin->lods[0].distance, 50.0f);
    EXPECT_FLOAT_EQ(skin->lods[1].distance, 90000.0f);
    // The exponent is 1 here, so the level's share of the last distance is not bent: 90000 x (50 /
    // 90000) = 50.
    EXPECT_FLOAT_EQ(skin->lods[0].switchDistance, 50.0f);
    EXPECT_FLOAT_EQ(skin->lodBaseDistance, -1.0f);
    // SKIN1 of level 1 is skin1 of level 0.
    ASSERT_EQ(skin->materials.Count(), 3);
    EXPECT_STREQ(skin->materials.NameAt(0), "skin1");
    EXPECT_STREQ(skin->materials.NameAt(2), "glass");
    EXPECT_STREQ(skin->materials.parent, "a/m.msh");
    EXPECT_EQ(skin->materials.values[1], 0);
    // materialMap turns a level's own material number into a place in the pool shared by all
    // levels. Level 1's material 0 is the pooled skin1, and its material 1 is the pool's third
    // entry, glass.
    EXPECT_EQ(skin->lods[1].materialMap[0], 0);
    EXPECT_EQ(skin->lods[1].materialMap[1], 2);

    const SkinLod& level = skin->lods[0];
    ASSERT_EQ(level.groups.count, 2);
    EXPECT_EQ(level.groups[1].firstVertex, 4);
    EXPECT_EQ(level.groups[1].boneCount, 0);
    ASSERT_EQ(level.FaceCount(), 3);
    // The triangle's face "0 1 2" relative to its group's first vertex 4.
    EXPECT_EQ(level.faces[6], 4);
    // faces holds three indices per face, so places 6 to 8 belong to face 2. Its last index, 2 in
    // the file, becomes 4 + 2 = 6.
    EXPECT_EQ(level.faces[8], 6);
    ASSERT_EQ(level.facePlanes.count, 3);
    EXPECT_FLOAT_EQ(level.facePlanes[0].z, 1.0f);
    EXPECT_FLOAT_EQ(level.facePlanes[0].w, 0.0f);
    EXPECT_FLOAT_EQ(level.facePlanes[2].z, 1.0f);
    EXPECT_FLOAT_EQ(level.facePlanes[2].w, -1.0f);
    EXPECT_EQ(level.vertexData->VertexCount(), 7);
    // The cast is to a reference, so vertex data of another class throws std::bad_cast and fails
    // the test instead of passing unnoticed.
    EXPECT_EQ(dynamic_cast<VertexDataSimple&>(*level.vertexData).IsDynamic(), 0);
    EXPECT_EQ(level.blend2Idx.weights.count, 0);
    EXPECT_EQ(level.blend4Idx.records.count, 0);
    // Shadow geometry in level 0 only.
    EXPECT_EQ(skin->shadowFlag, 1);
    ASSERT_NE(level.shadowData, nullptr);
    EXPECT_EQ(level.shadowData->VertexCount(), 4);
    EXPECT_EQ(level.ShadowFaceCount(), 2);
    EXPECT_EQ(skin->lods[1].shadowData, nullptr);
    // (0, 0, 3) of level 1 lies furthest out.
    EXPECT_FLOAT_EQ(skin->radius, 3.0f);
    // A skin without bones has a single collision slot, and a radius of -1 marks a slot that no
    // block filled. A boned skin has one slot per bone, with the same mark.
    ASSERT_EQ(skin->collision.count, 1);
    EXPECT_FLOAT_EQ(skin->collision[0].radius, -1.0f);
    EXPECT_EQ(skin->HookCount(), 0);
    EXPECT_EQ(skin->hookFrameCount, 1);
}

TEST_F(SkinFilesTest, TheBinaryFormReadsAsTheText) {
    const Sections all[] = {StaticSkin(), TweenSkin(), MorphSkin()};
    for (const Sections& s : all) {
        // The two forms need different names because both skins are held at once. Under one name
        // the second request would find the first skin in the table, and the comparison would be
        // of a skin with itself.
        GObjRef<Skin> text = Get(s.Text(), false, nullptr, "a/t.msh");
        GObjRef<Skin> binary = Get(s.Binary(), false, nullptr, "a/b.msh");
        ASSERT_TRUE(text);
        ASSERT_TRUE(binary);
        EXPECT_EQ(binary->framesType, text->framesType);
        EXPECT_EQ(binary->lods.count, text->lods.count);
        EXPECT_EQ(binary->materials.Count(), text->materials.Count());
        EXPECT_FLOAT_EQ(binary->radius, text->radius);
        for (int i = 0; i < text->lods.count; ++i) {
            ASSERT_EQ(binary->lods[i].faces.count, text->lods[i].faces.count);
            for (int k = 0; k < text->lods[i].faces.count; ++k) EXPECT_EQ(binary->lods[i].faces[k], text->lods[i].faces[k]);
        }
    }
    GObjRef<Skin> boned = Get(BonedSkin().Binary(), true);
    ASSERT_TRUE(boned);
    EXPECT_EQ(boned->HookCount(), 2);
    EXPECT_EQ(boned->lods[1].groups[0].bones[2], 3);
}

TEST_F(SkinFilesTest, LevelDistances) {
    Sections three = StaticSkin();
    three.Set("[LOD2_Materials]", {"metal"})
        .Set("[LOD2_FaceGroups]", {"3 1", "0 0 3 0 1"})
        .Set("[LOD2_Vertices_Frame0]", {"0 0 0 0 0 1", "1 0 0 0 0 1", "0 1 0 0 0 1"})
        .Set("[LOD2_MaterialMapping]", {"0 0", "1 0", "0 1"})
        .Set("[LOD2_Faces]", {"0 1 2"});
    // The number of [LOD] lines sets the number of levels, so a single line gives one level even
    // though the file also has LOD1 sections; without [LOD] there is one level too. A 0 is
    // accepted on the last line, where it becomes 90000, but refused in the middle, as is a
    // negative distance. An empty message means the file must load with the listed distances.
    struct Case {
        const char* why;
        std::string text;
        std::vector<float> distances;
        std::string message;
    } cases[] = {
        {"no [LOD]", Without(StaticSkin(), "[LOD]"), {90000}, ""},
        {"an only line of 0", With(StaticSkin(), "[LOD]", {"0"}), {90000}, ""},
        {"an open last level", With(three, "[LOD]", {"50", "300", "0"}), {50, 300, 90000}, ""},
        {"an open middle level", With(three, "[LOD]", {"50", "0", "300"}), {}, "INTERNAL ERROR: Wrong LOD distance in a/m.msh\n"},
        {"a negative first level", With(three, "[LOD]", {"-5", "10", "0"}), {}, "INTERNAL ERROR: Wrong LOD distance in a/m.msh\n"},
        {"an empty [LOD]", With(StaticSkin(), "[LOD]", {}), {}, "INTERNAL ERROR: Missing LOD distnaces in a/m.msh\n"},
        {"a level without sections", With(StaticSkin(), "[LOD]", {"10", "20", "0"}), {},
         "INTERNAL ERROR: Can't find '[LOD2_Materials]' in file 'a/m.msh'\n"},
    };
    for (const Case& c : cases) {
        std::string printed;
        // skin ends with each turn of the loop, so the next case's a/m.msh is read afresh and not
        // found in the table.
        GObjRef<Skin> skin = Get(c.text, false, &printed);
        if (!c.message.empty()) {
            EXPECT_FALSE(skin) << c.why;
            EXPECT_EQ(printed.substr(0, printed.find('\n') + 1), c.message) << c.why;
            continue;
        }
        ASSERT_TRUE(skin) << c.why << printed;
        ASSERT_EQ(skin->lods.count, static_cast<int>(c.distances.size())) << c.why;
        for (int i = 0; i < skin->lods.count; ++i) EXPECT_FLOAT_EQ(skin->lods[i].distance, c.distances[i]) << c.why;
    }
}

TEST_F(SkinFilesTest, SwitchDistancesBendByTheExponent) {
    // This has to be set before the load, since switchDistance is read straight afterwards. Each
    // distance is taken as a share of the last one: 50 / 200 = 0.25, 0.25^1.5 = 0.125, and 200 x
    // 0.125 = 25. The last level's share is 1, which no exponent changes.
    MeshLodExponent = 1.5f;
    GObjRef<Skin> skin = Get(With(StaticSkin(), "[LOD]", {"50", "200"}));
    ASSERT_TRUE(skin);
    EXPECT_FLOAT_EQ(skin->lods[0].switchDistance, 25.0f) << "200 x 0.25^1.5";
    EXPECT_FLOAT_EQ(skin->lods[1].switchDistance, 200.0f);
}

TEST_F(SkinFilesTest, TwoHundredMaterialsAtMost) {
    const auto withMaterials = [](int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back("m" + std::to_string(i));
        Sections s = StaticSkin();
        // Without [LOD] the file has one level, so the pool holds exactly the n names given here
        // and nothing from level 1 adds to the count.
        s.Remove("[LOD]");
        s.Set("[Materials]", names);
        return s.Text();
    };
    EXPECT_EQ(Failure(withMaterials(200)), "");
    EXPECT_EQ(Failure(withMaterials(201)), "INTERNAL ERROR: Too many materials in a/m.msh\n");
    // 200 in level 0, and a new one in level 1.
    Sections s = StaticSkin();
    std::vector<std::string> names;
    // 198 names plus skin1 and GLASS make 200. Level 1's names match two of these whatever their
    // case, so the pool stays at the limit and the file loads. Replacing one of them with steel
    // adds entry 201, which is refused.
    for (int i = 0; i < 198; ++i) names.push_back("m" + std::to_string(i));
    names.push_back("skin1");
    names.push_back("GLASS");
    s.Set("[Materials]", names);
    EXPECT_EQ(Failure(s.Text()), "") << "glass is GLASS";
    s.Set("[LOD1_Materials]", {"SKIN1", "steel"});
    EXPECT_EQ(Failure(s.Text()), "INTERNAL ERROR: Too many materials in a/m.msh\n");
    // 63 characters are the longest name accepted. A second name is kept in the list because the
    // second face group uses material 1.
    EXPECT_EQ(Failure(With(StaticSkin(), "[Materials]", {"skin1", std::string(64, 'm')})),
              "INTERNAL ERROR: Material: Name is too long (" + std::string(64, 'm') + ")\n");
    EXPECT_EQ(Failure(With(StaticSkin(), "[Materials]", {"skin1", std::string(63, 'm')})), "");
}

TEST_F(SkinFilesTest, FaceGroupsAndFacesRefusals) {
    // The first [FaceGroups] line gives the vertex and face totals. Each further line gives a
    // material, first vertex, vertex count, first face and face count. Groups must follow each
    // other without a gap: after "0 0 4 0 2" the next starts at vertex 4 and face 2, and "1 4 3 2
    // 1" ends at 7 vertices and 3 faces, matching "7 3". A group needs at least three vertices and
    // one face.
    const Sections s = StaticSkin();
    Sections eightVertices = StaticSkin();
    // The vertex and its texture coordinates are added together, so these two sections agree on 8
    // and the only disagreement left is with the 7 vertices of the face groups.
    eightVertices.Lines("[Vertices_Frame0]").push_back("5 5 5  0 0 1");
    eightVertices.Lines("[MaterialMapping]").push_back("0 0");
    struct Case {
        const char* why;
        std::string text;
        std::string message;
    } cases[] = {
        {"a gap after a group", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 2", "1 5 2 2 1"}),
         "INTERNAL ERROR: FGroups1: Data in in section [FaceGroups] are corrupted\n"},
        {"a face run not following", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 2", "1 4 3 1 1"}),
         "INTERNAL ERROR: FGroups1: Data in in section [FaceGroups] are corrupted\n"},
        {"a material outside the level", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 2", "2 4 3 2 1"}),
         "INTERNAL ERROR: FGroups1: Data in in section [FaceGroups] are corrupted\n"},
        {"two vertices", With(s, "[LOD1_FaceGroups]", {"6 2", "0 0 2 0 1", "1 2 4 1 1"}),
         "INTERNAL ERROR: FGroups1: Data in in section [LOD1_FaceGroups] are corrupted\n"},
        {"no face", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 3", "1 4 3 3 0"}),
         "INTERNAL ERROR: FGroups1: Data in in section [FaceGroups] are corrupted\n"},
        {"a vertex total one short", With(s, "[FaceGroups]", {"8 3", "0 0 4 0 2", "1 4 3 2 1"}),
         "INTERNAL ERROR: FGroups3: Data in in section [FaceGroups] are corrupted\n"},
        {"a face total one short", With(s, "[FaceGroups]", {"7 4", "0 0 4 0 2", "1 4 3 2 1"}),
         "INTERNAL ERROR: FGroups3: Data in in section [FaceGroups] are corrupted\n"},
        {"two vertices in all", With(s, "[FaceGroups]", {"2 3", "0 0 4 0 2"}),
         "INTERNAL ERROR: Wrong or missing #vertices, #faces in section [FaceGroups]\n"},
        {"no counts", With(s, "[FaceGroups]", {}),
         "INTERNAL ERROR: Wrong or missing #vertices, #faces in section [FaceGroups]\n"},
        {"no face count", With(s, "[FaceGroups]", {"7"}),
         "INTERNAL ERROR: Wrong or missing #vertices, #faces in section [FaceGroups]\n"},
        {"no group", With(s, "[FaceGroups]", {"7 3"}), "INTERNAL ERROR: Not enough data in section [FaceGroups]\n"},
        {"a short group", With(s, "[FaceGroups]", {"7 3", "0 0 4 0"}),
         "INTERNAL ERROR: Missing an int value in file (fgroups data)\n"},
        {"vertices the groups do not have", eightVertices.Text(), "INTERNAL ERROR: # of vertices mismatch\n"},
        {"a face past the vertices", With(s, "[Faces]", {"0 1 2", "0 2 3", "0 1 3"}),
         "INTERNAL ERROR: Faces: Data in in section [Faces] are corrupted (face:2)\n"},
        {"a face wrapping the 16 bits", With(s, "[Faces]", {"0 1 2", "0 2 3", "65532 1 2"}), ""},
        {"more faces than counted", With(s, "[Faces]", {"0 1 2", "0 2 3", "0 1 2", "0 1 2"}),
         "ERROR: SectFile: GetDataBlock uword 'a/m.msh'\n"},
        {"a shadow face past its vertices", With(s, "[ShFaces]", {"0 1 4"}),
         "INTERNAL ERROR: ShFaces: Data in in section [ShFaces] are corrupted (face:0)\n"},
        {"shadow vertices without faces", Without(s, "[ShFaces]"), "INTERNAL ERROR: Can't find '[ShFaces]' in file 'a/m.msh'\n"},
        {"an unknown frames type", With(s, "[Common]", {"FramesType Still"}), "INTERNAL ERROR: Unknown frames type in a/m.msh\n"},
        {"no frames type", With(s, "[Common]", {"Kind Single"}),
         "INTERNAL ERROR: SectFile 'a/m.msh': GetElem: No element 'FramesType' in section #0\n"},
        {"bones without a skeleton", With(s, "[Bones]", {"Root"}), "INTERNAL ERROR: Skin: unexpected bones in .msh\n"},
    };
    // Face indices are checked after the group's first vertex is added in 16 bits. In the group
    // starting at 4, index 3 becomes 7, past the last vertex 6, and is refused. Index 65532
    // becomes 65536, which wraps to 0, a valid vertex, so that file loads.
    for (const Case& c : cases) EXPECT_EQ(Failure(c.text), c.message) << c.why;
    // The frames type is matched without regard to case.
    EXPECT_EQ(Failure(With(s, "[Common]", {"FramesType sINGLE"})), "");
}

TEST_F(SkinFilesTest, ABonedSkin) {
    Sections s = BonedSkin();
    s.Set("[CoCommon]", {"NBlocks 1"});
    // BlockOnBone's second argument counts lines of the file's [Bones] list, not skeleton bones.
    // The list runs Leg, Root, Spine, Arm, while the skeleton numbers them Root 0, Spine 1, Arm 2,
    // Leg 3.
    GObjRef<Skin> skin = Get(s.Text() + BlockOnBone(0, 2), true);
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->skeleton.Get(), skeleton.Get());
    // Bind matrices by skeleton bone: Leg (3) at z -1, Arm (2) at z 2.
    ASSERT_EQ(skin->boneMatrices.count, 8);
    // Four bones give eight matrices, a placement and its inverse for each. Element 14 is the z
    // translation, so the two values for a bone have opposite signs here.
    EXPECT_FLOAT_EQ(skin->BindPlacement(3)[14], -1.0f);
    EXPECT_FLOAT_EQ(skin->InverseBind(3)[14], 1.0f);
    EXPECT_FLOAT_EQ(skin->BindPlacement(2)[14], 2.0f);
    EXPECT_FLOAT_EQ(skin->InverseBind(2)[14], -2.0f);
    // Group bones as skeleton bones; the places beyond repeat the first.
    const FaceGroup& rigid = skin->lods[0].groups[0];
    // Group entries are translated from list places to skeleton bones at load. The file's entry 1
    // is Root, bone 0; entries 2 and 3 of the next group are Spine and Arm, bones 1 and 2.
    EXPECT_EQ(rigid.boneCount, 1);
    EXPECT_EQ(rigid.bones[0], 0);
    const FaceGroup& pair = skin->lods[0].groups[1];
    EXPECT_EQ(pair.boneCount, 2);
    EXPECT_EQ(pair.bones[0], 1);
    EXPECT_EQ(pair.bones[1], 2);
    EXPECT_EQ(pair.bones[15], 1);
    EXPECT_EQ(pair.blendStart, 0);
    const FaceGroup& three = skin->lods[1].groups[0];
    EXPECT_EQ(three.boneCount, 3);
    EXPECT_EQ(three.bones[2], 3);
    // Three-bone groups draw on the blend4 table and two-bone groups on the blend2 table, with one
    // entry per vertex. Each table has 3 entries for a group of 3 vertices, so a blend start of 1
    // would already run past the end.
    EXPECT_EQ(skin->lods[1].blend4Idx.records.count, 3);
    EXPECT_EQ(skin->lods[0].blend2Idx.weights.count, 3);
    // Dynamic vertices, no planes, no shadow geometry but the shadow flag.
    EXPECT_EQ(dynamic_cast<VertexDataSimple&>(*skin->lods[0].vertexData).IsDynamic(), 1);
    EXPECT_EQ(skin->lods[0].facePlanes.count, 0);
    EXPECT_EQ(skin->lods[0].shadowData, nullptr);
    EXPECT_EQ(skin->shadowFlag, 1);
    // One collision slot per bone; "[Bones]" line 2 is Spine, bone 1.
    ASSERT_EQ(skin->collision.count, 4);
    EXPECT_GT(skin->collision[1].radius, 0.0f);
    EXPECT_FLOAT_EQ(skin->collision[2].radius, -1.0f);
    // Hooks: Gun follows Arm (its matrix relative to the bone), Eye sits on
    // the base as read.
    ASSERT_EQ(skin->HookCount(), 2);
    EXPECT_STREQ(skin->hooks[0].name, "Gun");
    EXPECT_EQ(skin->hooks[0].bone, 2);
    // The file places Gun at (0, 1, 2). Arm rests at z 2, and its inverse placement takes that
    // off, which leaves (0, 1, 0).
    EXPECT_FLOAT_EQ(skin->HookMatrix(0, 0)[13], 1.0f);
    EXPECT_FLOAT_EQ(skin->HookMatrix(0, 0)[14], 0.0f);
    EXPECT_EQ(skin->hooks[1].bone, -1);
    EXPECT_FLOAT_EQ(skin->HookMatrix(1, 0)[12], 5.0f);
}

TEST_F(SkinFilesTest, BonedRefusals) {
    const Sections s = BonedSkin();
    Sections singular = BonedSkin();
    // The second row is twice the first, so the determinant is 0 and the placement has no inverse.
    singular.Lines("[BonesLocInRootCS]")[1] = "1 0 0  2 0 0  0 0 1  0 0 0";
    Sections noPair = BonedSkin();
    noPair.Remove("[VertexBlending_2Bones]");
    // In a boned file a group line goes on with its bone count, that many [Bones] places and, for
    // more than one bone, a start in the blend table: "2 2 3 0" means two bones, places 2 and 3,
    // from entry 0. The count must be 1 to 16 and no more than the list holds, else FGroups1 is
    // reported; a place outside the list, such as 4 of four bones, gives FGroups2.
    struct Case {
        const char* why;
        std::string text;
        std::string message;
    } cases[] = {
        {"no bone list", Without(s, "[Bones]"), "INTERNAL ERROR: Can't find '[Bones]' in file 'a/m.msh'\n"},
        {"an empty bone list", With(s, "[Bones]", {}), "INTERNAL ERROR: Skin: [Bones] is empty\n"},
        {"a bone fewer than the skeleton", With(s, "[Bones]", {"Leg", "Root", "Spine"}),
         "INTERNAL ERROR: Skin: #bones mismatch with skeleton\n"},
        {"a bone the skeleton lacks", With(s, "[Bones]", {"Leg", "Root", "Tail", "Arm"}),
         "INTERNAL ERROR: Skin: unknown used bone Tail\n"},
        {"a bone twice", With(s, "[Bones]", {"Leg", "Root", "ROOT", "Arm"}),
         "INTERNAL ERROR: Skin: bone ROOT referenced twice\n"},
        {"a singular placement", singular.Text(), "INTERNAL ERROR: Wrong locator for bone #1 in file a/m.msh\n"},
        {"a placement short of a value", With(s, "[BonesLocInRootCS]", {"1 0 0 0 1 0 0 0 1 0 0"}),
         "INTERNAL ERROR: Missing a float value in file (a data)\n"},
        {"17 bones in a group", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 2  17 1", "0 4 3 2 1  2 2 3 0"}),
         "INTERNAL ERROR: FGroups1: Data in in section [FaceGroups] are corrupted\n"},
        {"more bones than listed", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 2  5 0 1 2 3 0 0", "0 4 3 2 1  2 2 3 0"}),
         "INTERNAL ERROR: FGroups1: Data in in section [FaceGroups] are corrupted\n"},
        {"no bones", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 2  0", "0 4 3 2 1  2 2 3 0"}),
         "INTERNAL ERROR: FGroups1: Data in in section [FaceGroups] are corrupted\n"},
        {"a bone entry past the list", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 2  1 4", "0 4 3 2 1  2 2 3 0"}),
         "INTERNAL ERROR: FGroups2: Data in in section [FaceGroups] are corrupted\n"},
        {"a pair group without its table", noPair.Text(),
         "INTERNAL ERROR: File a/m.msh: Data in in section [xxxFaceGroups] are corrupted (LOD: 0)\n"},
        {"a pair group past its table", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 2  1 1", "0 4 3 2 1  2 2 3 1"}),
         "INTERNAL ERROR: File a/m.msh: Data in in section [xxxFaceGroups] are corrupted (LOD: 0)\n"},
        {"a negative blend start", With(s, "[FaceGroups]", {"7 3", "0 0 4 0 2  1 1", "0 4 3 2 1  2 2 3 -1"}),
         "INTERNAL ERROR: File a/m.msh: Data in in section [xxxFaceGroups] are corrupted (LOD: 0)\n"},
        {"a triple group past its table", With(s, "[LOD1_FaceGroups]", {"6 2", "0 0 3 0 1  3 1 2 0  1", "0 3 3 1 1  1 3"}),
         "INTERNAL ERROR: File a/m.msh: Data in in section [xxxFaceGroups] are corrupted (LOD: 1)\n"},
        {"a hook on a bone the skeleton lacks", With(s, "[Hooks]", {"Gun Tail", "Eye <BASE>"}),
         "INTERNAL ERROR: Unknown parent bone (Tail) in hook (Gun)\n"},
        {"a hook placement missing", With(s, "[HookLoc]", {Placement12(0, 1, 2)}),
         "ERROR: SectFile 'a/m.msh': GetElemByIdx: Wrong element index (1) in section #17\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Failure(c.text, true), c.message) << c.why;
}

TEST_F(SkinFilesTest, CollisionBlocks) {
    Sections boned = BonedSkin();
    boned.Set("[CoCommon]", {"NBlocks 2"});
    // A boned skin accepts from one block up to one per bone, a skin without bones exactly one.
    // The count is checked before the blocks are read, so the cases with a wrong count need no
    // block sections. A common section that gives no count is accepted, and the file loads.
    struct Case {
        const char* why;
        std::string text;
        bool boned;
        std::string message;
    } cases[] = {
        {"two blocks on two bones", boned.Text() + BlockOnBone(0, 2) + BlockOnBone(1, 0), true, ""},
        {"two blocks on one bone", boned.Text() + BlockOnBone(0, 2) + BlockOnBone(1, 2), true,
         "INTERNAL ERROR: Skin Collis: bone Spine referenced twice\n"},
        {"a parent past the bones", boned.Text() + BlockOnBone(0, 2) + BlockOnBone(1, 4), true,
         "INTERNAL ERROR: Collisions: Parent bone is wrong\n"},
        {"no parent bone", boned.Text() + BlockOnBone(0, 2) + BlockSections(1, 1, PartSections(1, 0, {Box(1, 1, 1)})),
         true, "INTERNAL ERROR: SectFile 'a/m.msh': GetElem: No element 'ParentBone' in section #25\n"},
        {"five blocks on four bones", With(BonedSkin(), "[CoCommon]", {"NBlocks 5"}), true,
         "INTERNAL ERROR: Collisions: Number of cblocks is wrong\n"},
        {"two blocks without bones", With(StaticSkin(), "[CoCommon]", {"NBlocks 2"}), false,
         "INTERNAL ERROR: Collisions: Number of cblocks is wrong\n"},
        {"no block", With(StaticSkin(), "[CoCommon]", {"NBlocks 0"}), false,
         "INTERNAL ERROR: Collisions: Number of cblocks is wrong\n"},
        {"a common section without a count", With(StaticSkin(), "[CoCommon]", {"Kind box"}), false, ""},
        {"one block without bones",
         With(StaticSkin(), "[CoCommon]", {"NBlocks 1"}) + BlockSections(0, 1, PartSections(0, 0, {Box(1, 1, 1)})), false,
         ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Failure(c.text, c.boned), c.message) << c.why;
}

TEST_F(SkinFilesTest, Hooks) {
    // Fifteen characters are the longest hook name accepted; the sixteenth makes the load fail.
    const std::string fifteen(15, 'h'), sixteen(16, 'h');
    const auto hooked = [](const std::string& hook, bool placed) {
        Sections s = StaticSkin();
        s.Set("[Hooks]", {hook});
        if (placed) s.Set("[HookLoc]", {Placement12(1, 2, 3)});
        return s.Text();
    };
    GObjRef<Skin> skin = Get(hooked(fifteen + " <base>", true));
    ASSERT_TRUE(skin);
    EXPECT_STREQ(skin->hooks[0].name, fifteen.c_str());
    EXPECT_EQ(skin->hooks[0].bone, -1);
    EXPECT_FLOAT_EQ(skin->HookMatrix(0, 0)[14], 3.0f);
    skin.Reset();  // else the next requests find it by name
    EXPECT_EQ(Failure(hooked(sixteen + " <BASE>", true)), "ERROR: Str_AddSafe: Too large ''+'" + sixteen + "'\n");
    EXPECT_EQ(Failure(hooked("Gun Arm", true)), "INTERNAL ERROR: Bone-based hook in non-boned mesh\n");
    EXPECT_EQ(Failure(hooked("Gun <BASE>", false)), "INTERNAL ERROR: Can't find '[HookLoc]' in file 'a/m.msh'\n");
    // A hook per tweened frame: hook by hook, frame within hook.
    Sections tween = TweenSkin();
    tween.Set("[Hooks]", {"A <BASE>", "B <BASE>"});
    tween.Set("[HookLoc]", {Placement12(0, 0, 0), Placement12(1, 0, 0), Placement12(2, 0, 0), Placement12(3, 0, 0),
                            Placement12(4, 0, 0), Placement12(5, 0, 0)});
    skin = Get(tween.Text(), false, nullptr, "a/t.msh");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->hookFrameCount, 3);
    // Placements lie at hook x 3 + frame. Hook 1 therefore starts at entry 3, and its frame 2 is
    // entry 5; x was set to the entry number so that the value read shows which one was taken.
    EXPECT_FLOAT_EQ(skin->HookMatrix(1, 0)[12], 3.0f);
    EXPECT_FLOAT_EQ(skin->HookMatrix(1, 2)[12], 5.0f);
}

TEST_F(SkinFilesTest, TweenAndMorphSkins) {
    GObjRef<Skin> tween = Get(TweenSkin().Text());
    ASSERT_TRUE(tween);
    EXPECT_EQ(tween->framesType, kFramesAnimation);
    EXPECT_EQ(tween->lods[0].facePlanes.count, 0) << "planes only for a single frame";
    ASSERT_NE(dynamic_cast<VertexShadowDataTween*>(tween->lods[0].shadowData.get()), nullptr);
    EXPECT_EQ(tween->shadowFlag, 1);
    EXPECT_FLOAT_EQ(tween->radius, 9.0f) << "the largest over every frame";

    Sections morph = MorphSkin();
    // The shadow sections are added so that the missing shadow data below is due to the frames
    // type and not to a file without shadow geometry.
    morph.Set("[ShVertices_Frame0]", {"0 0 0", "1 0 0", "0 1 0"}).Set("[ShFaces]", {"0 1 2"});
    GObjRef<Skin> skin = Get(morph.Text(), false, nullptr, "a/n.msh");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->framesType, kFramesMorph);
    EXPECT_EQ(skin->shadowFlag, 0) << "a morph casts no shadow volume";
    EXPECT_EQ(skin->lods[0].shadowData, nullptr);
    EXPECT_EQ(skin->hookFrameCount, 3) << "two targets and the base";
}

TEST_F(SkinFilesTest, TheSkeletonIsTakenOnceAndACachedSkinKeepsItsOwn) {
    Put("a/m.msh", StaticSkin().Text());
    // This test calls FObj::Get directly because the fixture's Get withdraws the offer itself,
    // which would hide whether the load had cleared it.
    FObj* plain = FObj::Get("a/m.msh");
    ASSERT_NE(plain, nullptr);
    // Offered now, the skeleton finds the skin cached without bones.
    Skin::SetSkeletonForLoad(skeleton.Get());
    // plain is still held, so the name is answered from the table and nothing is loaded. The offer
    // therefore stays open, and a/n.msh takes it below without a second call to
    // SetSkeletonForLoad.
    FObj* again = FObj::Get("a/m.msh");
    EXPECT_EQ(again, plain);
    EXPECT_FALSE(dynamic_cast<Skin*>(again)->skeleton);
    again->Release();
    // A load takes the offer and clears it: the next skin is not boned.
    Put("a/n.msh", BonedSkin().Text());
    FObj* boned = FObj::Get("a/n.msh");
    ASSERT_NE(boned, nullptr);
    EXPECT_TRUE(dynamic_cast<Skin*>(boned)->skeleton);
    Put("a/o.msh", StaticSkin().Text());
    // Had the offer survived the boned load, this file would be refused for its lack of [Bones],
    // and the request would give null.
    FObj* next = FObj::Get("a/o.msh");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(dynamic_cast<Skin*>(next)->skeleton);
    next->Release();
    boned->Release();
    plain->Release();
}

TEST_F(SkinFilesTest, AFailedLoadGivesNoObject) {
    std::string printed;
    EXPECT_FALSE(Get(With(StaticSkin(), "[Common]", {"FramesType Still"}), false, &printed));
    // The warning comes after the error line, so the whole printed text is searched here.
    EXPECT_NE(printed.find("WARNING: object 'a/m.msh' of class 'SkinTL' not loaded\n"), std::string::npos) << printed;
    EXPECT_FALSE(FObj::Exist("a/m.msh"));
}

}  // namespace

TEST_F(SkinFilesTest, HookMatricesInAFrameState) {
    // A hook per tweened frame: A at x 0, 1, 2 and B at x 3, 4, 5.
    Sections tween = TweenSkin();
    tween.Set("[Hooks]", {"A <BASE>", "B <BASE>"});
    tween.Set("[HookLoc]", {Placement12(0, 0, 0), Placement12(1, 0, 0), Placement12(2, 0, 0), Placement12(3, 0, 0),
                            Placement12(4, 0, 0), Placement12(5, 0, 0)});
    GObjRef<Skin> skin = Get(tween.Text(), false, nullptr, "a/h.msh");
    ASSERT_TRUE(skin);
    // Hook 1 has x 3, 4 and 5, and the result is blended between frames f0 and f1 by t: from frame
    // 0 to 2 at 0.5 it is 3 + 0.5 x (5 - 3) = 4. Frames 7 and -3 become 2 and 0, so t 0 gives 5.
    struct Case {
        int hook, f0, f1;
        float t;
        int found;
        float x;
    } cases[] = {
        {1, 0, 2, 0.0f, 1, 3.0f}, {1, 0, 2, 1.0f, 1, 5.0f}, {1, 0, 2, 0.5f, 1, 4.0f},
        {1, 7, -3, 0.0f, 1, 5.0f},  // frames outside the hook's taken as the nearest
        {0, 1, 2, 0.25f, 1, 1.25f}, {2, 0, 0, 0.0f, 0, -1.0f}, {-1, 0, 0, 0.0f, 0, -1.0f},
    };
    for (const Case& c : cases) {
        Matrix4f out;
        out.SetIdentity();
        // The -1 is a mark that no hook frame has, so a hook number outside the range can be seen
        // to return 0 and leave the matrix as it was.
        out.m[12] = -1.0f;
        EXPECT_EQ(skin->HookMatrixAt(c.hook, out, nullptr, c.f0, c.f1, c.t), c.found) << c.hook << " " << c.t;
        EXPECT_FLOAT_EQ(out.m[12], c.x) << c.hook << " " << c.f0 << " " << c.f1 << " " << c.t;
    }
    skin.Reset();

    // A bone hook: Gun placed at (0, 1, 2) in the file, kept relative to the
    // Arm bone, which rests at z 2.
    GObjRef<Skin> boned = Get(BonedSkin().Binary(), true);
    ASSERT_TRUE(boned);
    Matrix4f rest;
    // With no bone matrices given, the bone's bind placement is used: the stored (0, 1, 0) moved
    // by Arm's z 2 gives back the (0, 1, 2) of the file.
    ASSERT_EQ(boned->HookMatrixAt(0, rest, nullptr, 0, 0, 0.0f), 1);
    EXPECT_FLOAT_EQ(rest.m[13], 1.0f);
    EXPECT_FLOAT_EQ(rest.m[14], 2.0f) << "placed by the bone's rest placement, as in the file";
    // The array needs one matrix per skeleton bone, since it is indexed by the hook's bone number.
    // Moving just that bone by x 10 takes Gun from (0, 1, 0) to (10, 1, 0); a z of 2 would mean
    // the rest placement had been applied as well.
    std::vector<Matrix4f> bones(4);
    for (Matrix4f& b : bones) b.SetIdentity();
    bones[static_cast<size_t>(boned->hooks[0].bone)].SetTranslation(Vec3f{10, 0, 0});
    Matrix4f posed;
    ASSERT_EQ(boned->HookMatrixAt(0, posed, bones.data(), 0, 0, 0.0f), 1);
    EXPECT_FLOAT_EQ(posed.m[12], 10.0f);
    EXPECT_FLOAT_EQ(posed.m[14], 0.0f) << "the given bone matrix instead";
    Matrix4f base;
    ASSERT_EQ(boned->HookMatrixAt(1, base, bones.data(), 0, 0, 0.0f), 1);
    EXPECT_FLOAT_EQ(base.m[12], 5.0f) << "a base hook ignores the bones";
}
