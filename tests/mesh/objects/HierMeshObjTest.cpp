// Hierarchical mesh objects: loading a hierarchy file (chunks, materials,
// matrices, collision entries, shadow count, the common LOD base), the lazy
// chunk matrices, subtrees cut out with and without a frame, and the
// subtree walks by name.
#include "mesh/objects/HierMeshObj.h"

#include "mesh/collision/CollisMesh.h"
#include "render/lighting/Lighting.h"

#include "MeshObjectFiles.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace meshtest;

namespace {

// Each test starts with an empty object and loads its own hierarchy. A second object is made only
// by the tests that cut out a subtree or share a skin.
class HierMeshObjects : public PlaneFiles {
protected:
    void SetUp() override {
        PlaneFiles::SetUp();
        object = new HierMeshObj;
    }
    // Releases both objects before the base fixture's teardown. `other` is still null in tests
    // that never made one, hence the check.
    void TearDown() override {
        for (HierMeshObj* o : {object, other}) {
            if (o) o->Release();
        }
        PlaneFiles::TearDown();
    }
    // A failed assertion here leaves only this helper, so the calling test runs on with whatever
    // was loaded.
    void Load(const char* name = "h/plane.him") {
        ASSERT_EQ(RaisedText([&] { object->LoadHIM(name); }), "(nothing raised)");
    }
    // Gives the chunk number, with the root at 0. Collision entries and the lists from the subtree
    // walks leave the root out, so they use this number less one.
    int At(const char* name) const { return object->hierarchy->Find(name); }
    // Elements 12 to 14 of the matrix hold the translation. The rotation part is not compared.
    static void ExpectTranslation(const Matrix4f& m, float x, float y, float z, const char* why) {
        EXPECT_NEAR(m[12], x, 1e-5f) << why;
        EXPECT_NEAR(m[13], y, 1e-5f) << why;
        EXPECT_NEAR(m[14], z, 1e-5f) << why;
    }
    // Runs one of the subtree walks and cuts the buffer to the count it returned. The -7 filling
    // exposes a count larger than what was written. `max` is the room told to the walk and must
    // not exceed the 16 elements really there.
    std::vector<int> Listed(int (HierMeshObj::*walk)(const char*, int*, int), const char* prefix, int max = 16) {
        std::vector<int> out(16, -7);
        const int n = (object->*walk)(prefix, out.data(), max);
        out.resize(static_cast<size_t>(n));
        return out;
    }

    HierMeshObj* object = nullptr;
    // Stays null unless a test creates it. Once set, the fixture owns it and releases it in
    // TearDown.
    HierMeshObj* other = nullptr;
};

TEST_F(HierMeshObjects, LoadingAHierarchyFile) {
    Load();
    EXPECT_STREQ(object->GetCppClassRec()->name, "HierMeshObj");
    EXPECT_STREQ(object->GetJavaClassRec()->classPath, "com/qorvex/ux7/engine/HierMeshObj");
    ASSERT_EQ(object->ChunkCount(), 8);
    EXPECT_EQ(object->currentChunk, 1);
    // Zero means no matrix waits for an update, so the world matrices checked below are ready
    // straight after loading.
    EXPECT_EQ(object->matrixDirty, 0);
    EXPECT_FALSE(object->Chunk(0).mesh);
    EXPECT_FLOAT_EQ(object->visR, 20.0f);
    EXPECT_FLOAT_EQ(object->collision.radius, 15.0f);
    // Every mesh has three material names: 7 chunks.
    EXPECT_EQ(object->totalMaterials, 21);
    EXPECT_EQ(object->totalHooks, 2) << "the body's two hooks";
    // Wings, flap and body cast shadows; the gear's mesh has no shadow data.
    EXPECT_EQ(object->shadowChunks, 4);

    const int flap = At("FlapL");
    const HierChunk& chunk = object->Chunk(flap);
    EXPECT_EQ(chunk.materials.count, 3);
    EXPECT_STREQ(chunk.materials[0]->Name(), "h/skin1.mat");
    EXPECT_EQ(chunk.frame0, 0);
    EXPECT_EQ(chunk.blend, 0.0f);
    // FlapL's own (-1, 0, 0) added to WingL's (0, 2, 0) gives (-1, 2, 0).
    ExpectTranslation(chunk.world, -1, 2, 0, "FlapL under WingL");
    ExpectTranslation(object->Chunk(At("GearL_Door")).world, 1, 0.5f, -1, "the door under GearL");
    EXPECT_EQ(object->Chunk(At("WingL")).flags, kChunkSeparable);

    // One collision entry per chunk but the root; only the body's block has parts.
    ASSERT_EQ(object->collision.entries.count, 7);
    const int body = At("Body");
    // The addresses are compared: the entry points into the mesh's own collision data and holds no
    // copy.
    EXPECT_EQ(object->collision.entries[body - 1].block, &object->Chunk(body).mesh->collision[0]);
    // Bit 0x80 is set because the body is visible. A hidden chunk's entry lacks it.
    EXPECT_EQ(object->collision.entries[body - 1].singleMask, 0x83);
    // A part list starts with its length, followed by collision entry numbers, which are chunk
    // numbers less one.
    const uint8_t* list = object->collision.PartList(0);
    EXPECT_EQ(list[0], 1) << "one listed entry";
    EXPECT_EQ(list[1], body - 1);
}

TEST_F(HierMeshObjects, HiddenChunksStartWithoutCollisionOrShadow) {
    std::string text = PlaneHim();
    // Puts a Hidden line straight after the section header. The 7 is the length of "[WingR]", so
    // the header is replaced by itself plus the new line.
    text.replace(text.find("[WingR]"), 7, "[WingR]\nHidden");
    Put("h/hidden.him", text);
    Load("h/hidden.him");
    // WingR is one of the plane's four shadow casters, so hiding it leaves 3.
    EXPECT_EQ(object->shadowChunks, 3);
    const CollisSelectionEntry& entry = object->collision.entries[At("WingR") - 1];
    EXPECT_EQ(entry.singleMask & 0x80, 0);
    EXPECT_EQ(entry.multiMask & 0x80, 0);
}

TEST_F(HierMeshObjects, OnlyTheRoot) {
    Put("h/root.him", "[_ROOT_]\nVisibilitySphere 3\n");
    Load("h/root.him");
    EXPECT_EQ(object->ChunkCount(), 1);
    EXPECT_EQ(object->currentChunk, 1) << "although chunk 1 does not exist";
    EXPECT_EQ(RaisedText([&] { object->UpdateChunkMatrices(); }), "(nothing raised)");
    // With one chunk the only number is 0, so the default current chunk is already one past the
    // end.
    EXPECT_EQ(RaisedText([&] { object->CheckChunk(1); }), "INTERNAL ERROR: HierMesh: Wrong chunk idx (1, N:1)\n");
    // The root is not counted among the listed chunks, even for an empty prefix that fits every
    // name.
    EXPECT_EQ(object->GetChunksInSubtrees("", std::vector<int>(4).data(), 4), 0);
}

TEST_F(HierMeshObjects, NotAHierarchyFile) {
    EXPECT_EQ(RaisedText([&] { object->LoadHIM("h/body.msh"); }),
              "INTERNAL ERROR: HierMeshObj: Can't load HIM h/body.msh\n");
    // Keeps what the missing file may print out of the test's output. The captured text is
    // dropped, as only the raised error matters.
    testing::internal::CaptureStderr();
    const std::string raised = RaisedText([&] { object->LoadHIM("h/none.him"); });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(raised, "INTERNAL ERROR: HierMeshObj: Can't load HIM h/none.him\n");
}

TEST_F(HierMeshObjects, MarkedChunksAreRecomputedAndNoOthers) {
    Load();
    const int wing = At("WingL"), flap = At("FlapL"), body = At("Body");
    // The wing turns 90 degrees about z; its flap follows.
    object->Chunk(wing).local.SetRotationAxisAngle(Vec3f{0, 0, 1}, 90.0f);
    // Changing a local placement marks nothing by itself. The caller has to mark the subtree, or
    // the old world matrices stay in use.
    object->MarkSubtree(wing);
    EXPECT_EQ(object->matrixDirty, 2);
    // The body moves too, but unmarked: its subtree keeps its matrices.
    object->Chunk(body).local.SetTranslation(Vec3f{0, 0, 5});
    object->UpdateChunkMatrices();
    // The turn leaves the wing's own translation alone: (0, 2, 0) plus the flap's turned (0, -1,
    // 0) gives (0, 1, 0).
    ExpectTranslation(object->Chunk(flap).world, 0, 1, 0, "(-1, 0, 0) turned to (0, -1, 0), at the wing's (0, 2, 0)");
    ExpectTranslation(object->Chunk(body).world, 0, 0, 0, "not marked");
    EXPECT_EQ(object->chunkState[flap], 0);

    // One chunk and its marked ancestors only.
    object->MarkSubtree(body);
    // Works down from the body through the wing to the flap, so the body's z of 5, left out by the
    // update above, now arrives.
    object->UpdateChunkMatrix(flap);
    ExpectTranslation(object->Chunk(flap).world, 0, 1, 5, "the body's move reached the flap");
    EXPECT_EQ(object->chunkState[At("WingR")], 2) << "a brother stays marked";
    // The object stays dirty as long as other chunks, such as WingR, are still marked.
    EXPECT_EQ(object->matrixDirty, 2);

    // Set by hand, since the root's matrix must not change. The update raises an error when it
    // finds the root marked.
    object->chunkState[0] = 2;
    EXPECT_EQ(RaisedText([&] { object->UpdateChunkMatrices(); }), "ERROR: HierMesh: ROOT changed\n");
}

// The pose checksum brings marked matrices up to date first: a chunk moved
// since the last update counts where it is now.
TEST_F(HierMeshObjects, ThePoseChecksumCountsMovedChunksWhereTheyAreNow) {
    Load();
    const int wing = At("WingL"), flap = At("FlapL");
    const float before = object->PoseCRC();
    object->Chunk(wing).local.SetRotationAxisAngle(Vec3f{0, 0, 1}, 90.0f);
    object->MarkSubtree(wing);
    const float moved = object->PoseCRC();
    EXPECT_NE(moved, before);
    // Shows that the checksum call did the pending update itself. Nothing else in this test
    // updates the matrices.
    EXPECT_EQ(object->matrixDirty, 0);
    ExpectTranslation(object->Chunk(flap).world, 0, 1, 0, "the flap followed its wing");
    EXPECT_EQ(object->PoseCRC(), moved) << "stable";
    // Only the turn is to go. The wing's place at (0, 2, 0) has to remain for the checksum to come
    // back to its first value.
    object->Chunk(wing).local.SetIdentity();
    object->MarkSubtree(wing);
    // Compared exactly and not within a tolerance: the same pose must give the same float after a
    // recomputation.
    EXPECT_EQ(object->PoseCRC(), before) << "back where it was";
}

TEST_F(HierMeshObjects, HidingSubtreesByName) {
    Load();
    const int before = object->shadowChunks;
    // The lower-case prefix fits WingL and WingR, as case is ignored. FlapL does not match and is
    // reached only as WingL's child.
    std::vector<int> listed = Listed(&HierMeshObj::HideChunksInSubtrees, "wing");
    // WingL, its flap and WingR are hidden; the wings are listed (separable).
    const std::vector<int> wings = {At("WingR") - 1, At("WingL") - 1};
    // Both lists are sorted because the order of the listing is not what is tested here.
    std::vector<int> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected = wings;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    for (const char* name : {"WingL", "FlapL", "WingR"}) {
        EXPECT_TRUE(object->Chunk(At(name)).Hidden()) << name;
        EXPECT_EQ(object->collision.entries[At(name) - 1].singleMask & 0x80, 0) << name;
    }
    EXPECT_FALSE(object->Chunk(At("Body")).Hidden());
    // WingL, FlapL and WingR all cast shadows, so the count falls from 4 to 1, with the body left.
    EXPECT_EQ(object->shadowChunks, before - 3);
    EXPECT_EQ(object->currentChunk, 1);
    EXPECT_TRUE(Listed(&HierMeshObj::HideChunksInSubtrees, "wing").empty()) << "nothing visible is left";
    // Without room the chunks are still hidden.
    EXPECT_EQ(object->HideChunksInSubtrees("Gear1", nullptr, 0), 0);
    EXPECT_TRUE(object->Chunk(At("Gear1")).Hidden());
    EXPECT_EQ(object->HideChunksInSubtrees(nullptr, nullptr, 0), 0);
}

TEST_F(HierMeshObjects, ListingSubtreesByName) {
    Load();
    const int gearL = At("GearL"), door = At("GearL_Door"), gear1 = At("Gear1");
    // GearL_Door fits the prefix and also lies in GearL's subtree, yet it is listed once.
    EXPECT_EQ(Listed(&HierMeshObj::GetChunksInSubtrees, "GEAR"),
              (std::vector<int>{gearL - 1, door - 1, gear1 - 1}));
    EXPECT_EQ(Listed(&HierMeshObj::GetChunksInSubtreesSpec, "Gear"), (std::vector<int>{gearL - 1, door - 1}))
        << "Gear1 has a digit after the prefix";
    // The walk stops when the room is used up, so Gear1, the third match, is left out.
    EXPECT_EQ(Listed(&HierMeshObj::GetChunksInSubtrees, "Gear", 2), (std::vector<int>{gearL - 1, door - 1}));
    // An empty prefix starts at every name; the body's subtree is everything.
    EXPECT_EQ(Listed(&HierMeshObj::GetChunksInSubtrees, "").size(), 7u);
    // The special walk rejects a digit after the prefix. With an empty prefix that is the name's
    // first character, and no name of this plane starts with a digit.
    EXPECT_EQ(Listed(&HierMeshObj::GetChunksInSubtreesSpec, "").size(), 7u);
    // A null prefix, a null buffer or no room each give 0 and raise nothing.
    EXPECT_EQ(object->GetChunksInSubtrees(nullptr, std::vector<int>(4).data(), 4), 0);
    EXPECT_EQ(object->GetChunksInSubtrees("Gear", nullptr, 4), 0);
    EXPECT_EQ(object->GetChunksInSubtrees("Gear", std::vector<int>(4).data(), 0), 0);

    // Three links for each chunk, root included, so these are indexed by the full chunk number.
    // The first is the parent and the second a child, with -1 for none.
    std::vector<int> links(3 * 8);
    object->CopyHierarchyLinks(links.data());
    EXPECT_EQ(links[3 * door], gearL) << "parent";
    EXPECT_EQ(links[3 * door + 1], -1) << "no child";
    EXPECT_EQ(links[3 * 0 + 1], At("Body"));
}

TEST_F(HierMeshObjects, SpecialNamesStartingWithADigit) {
    Put("h/digits.him", "[_ROOT_]\nVisibilitySphere 3\n" + HimChunk("1st", "_ROOT_", "wing", 0, 0, 0) +
                            HimChunk("Tail", "_ROOT_", "wing", 0, 0, 0));
    Load("h/digits.him");
    // "1st" is dropped because its first character directly follows the empty prefix.
    EXPECT_EQ(Listed(&HierMeshObj::GetChunksInSubtreesSpec, ""), (std::vector<int>{At("Tail") - 1}));
}

TEST_F(HierMeshObjects, SubtreesCutOut) {
    Load();
    object->Chunk(At("WingL")).local.SetRotationAxisAngle(Vec3f{0, 0, 1}, 90.0f);
    object->MarkSubtree(At("WingL"));
    // The blend of 1.5 is beyond the range and is held at 1, which the copy shows below.
    object->Chunk(At("FlapL")).SetFrame(1, 2, 1.5f);
    // BuildSubtree takes no chunk argument: it cuts at the source's current chunk.
    object->currentChunk = At("Body");
    other = new HierMeshObj;
    // The wing is still marked at this point, so the cut must take its turn from the new local
    // placement and not from a stale matrix.
    ASSERT_EQ(RaisedText([&] { other->BuildSubtree(*object, nullptr); }), "(nothing raised)");
    // Body and its 6 descendants under a new root.
    ASSERT_EQ(other->ChunkCount(), 8);
    EXPECT_FALSE(other->him);
    EXPECT_STREQ(other->ChunkName(0), "_ROOT_");
    // The body becomes chunk 1, so chunk p of the copy matches chunk At("Body") + p - 1 of the
    // source.
    EXPECT_STREQ(other->ChunkName(1), "Body");
    // The source's order below the body is kept.
    for (int p = 2; p < 8; ++p) EXPECT_STREQ(other->ChunkName(p), object->ChunkName(At("Body") + p - 1)) << p;
    const int flap = other->hierarchy->Find("FlapL");
    ExpectTranslation(other->Chunk(flap).world, 0, 1, 0, "the wing's turn carried over");
    EXPECT_EQ(other->Chunk(flap).frame1, 2);
    EXPECT_EQ(other->Chunk(flap).blend, 1.0f);
    EXPECT_EQ(other->collision.entries.count, 7);
    // The radii from the chunks' places, with the skins' radius.
    const float skinRadius = other->Chunk(flap).mesh->radius;
    // The radius is worked out anew and the source's 20 is not taken over. The wings at (0, 2, 0)
    // reach further than, for example, the door at (1, 0.5, -1), which is 1.5 away.
    EXPECT_NEAR(other->visR, 2.0f + skinRadius, 1e-4f) << "the wings at distance 2";
    EXPECT_GE(other->collision.radius, 1.0f);
    EXPECT_EQ(other->currentChunk, 1);

    // With a frame the new chunk 1 keeps its place relative to the frame.
    object->currentChunk = At("WingL");
    Matrix4f frame = Placement(30.0f, 4, 5, 6);
    // Released by hand below, because TearDown knows only `object` and `other`.
    HierMeshObj* third = new HierMeshObj;
    ASSERT_EQ(RaisedText([&] { third->BuildSubtree(*object, &frame); }), "(nothing raised)");
    ASSERT_EQ(third->ChunkCount(), 3) << "WingL and FlapL";
    Matrix4f inverse, expected;
    inverse.InvertAffine(frame);
    // The wing's world matrix brought into the frame's space: the frame's inverse is applied after
    // the wing's own placement.
    expected.MulAffine(inverse, object->Chunk(At("WingL")).world);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(third->Chunk(1).world[i], expected[i], 1e-5f) << i;
    third->Release();

    // The root itself cannot be cut out. The number is refused even though chunk 0 exists.
    object->currentChunk = 0;
    HierMeshObj* fourth = new HierMeshObj;
    EXPECT_EQ(RaisedText([&] { fourth->BuildSubtree(*object, nullptr); }),
              "INTERNAL ERROR: HierMesh: Wrong chunk idx (0, N:8)\n");
    fourth->Release();
}

TEST_F(HierMeshObjects, ReplacedMaterialsCarryOverIntoASubtree) {
    Load();
    const int wing = At("WingL");
    PutMaterial("h/red.mat");
    // The test holds this reference itself and gives it back once the slots have been compared.
    FObj* red = FObj::Get("h/red.mat");
    ASSERT_NE(red, nullptr);
    object->Chunk(wing).materials[1].Assign(static_cast<TMaterial*>(red));
    object->Chunk(wing).materials[2].Reset();
    object->currentChunk = wing;
    other = new HierMeshObj;
    other->BuildSubtree(*object, nullptr);
    // The same material object is expected, so the copy takes the source's slots and not the names
    // stored in the mesh.
    EXPECT_EQ(other->Chunk(1).materials[1].Get(), red);
    EXPECT_FALSE(other->Chunk(1).materials[2]) << "an emptied slot stays empty";
    EXPECT_STREQ(other->Chunk(1).materials[0]->Name(), "h/skin1.mat");
    red->Release();

    // Two empty slots against three filled ones. The copy is refused with 0 when the sizes differ.
    // A partial copy would have emptied slot 0, which is why that slot is checked.
    MaterialArray shorter;
    shorter.SetSize(2);
    EXPECT_EQ(other->Chunk(1).materials.CopyFrom(shorter), 0);
    EXPECT_TRUE(other->Chunk(1).materials[0]) << "unchanged";
}

TEST_F(HierMeshObjects, OneLodBaseForTheWholeObject) {
    // The exponent is a global shared with other tests, so it is put back at the end.
    const float saved = MeshLodExponent;
    MeshLodExponent = 1.5f;
    Put("h/four.msh", SkinWithLods({"50", "100", "200", "400"}).Text());
    Put("h/far.msh", SkinWithLods({"300", "800"}).Text());
    Put("h/lods.him", "[_ROOT_]\nVisibilitySphere 3\n" + HimChunk("A", "_ROOT_", "four", 0, 0, 0) +
                          HimChunk("B", "_ROOT_", "far", 0, 0, 0));
    Load("h/lods.him");
    const Skin& four = *object->Chunk(At("A")).mesh;
    // The largest distance of all the meshes, 800 from far.msh, serves as the base for four.msh
    // too, whose own largest is 400.
    EXPECT_EQ(four.lodBaseDistance, 800.0f);
    // Each is base * (distance / base) ^ 1.5. For 200 that is 800 * 0.25 ^ 1.5 = 800 * 0.125 =
    // 100, and for 50 it is 800 * 0.0625 ^ 1.5 = 12.5.
    const float expected[4] = {12.5f, 35.3553f, 100.0f, 282.8427f};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(four.lods[k].switchDistance, expected[k], 1e-3f) << k;
    // A second hierarchy sharing the skin keeps the base it was given.
    Put("h/near.him", "[_ROOT_]\nVisibilitySphere 3\n" + HimChunk("A", "_ROOT_", "four", 0, 0, 0));
    other = new HierMeshObj;
    other->LoadHIM("h/near.him");
    // near.him alone would give 400, but the skin is still in use by `object`. A new base would
    // shift that object's switch distances.
    EXPECT_EQ(four.lodBaseDistance, 800.0f);
    MeshLodExponent = saved;
}

TEST_F(HierMeshObjects, ChunkFramesAndVisibility) {
    HierChunk chunk;
    // A blend below 0 is held at 0. Values within the range, such as 0.25, are kept as given.
    chunk.SetFrame(3, 4, -0.5f);
    EXPECT_EQ(chunk.blend, 0.0f);
    chunk.SetFrame(3, 4, 0.25f);
    EXPECT_EQ(chunk.frame0, 3);
    EXPECT_EQ(chunk.frame1, 4);
    EXPECT_EQ(chunk.blend, 0.25f);
    chunk.flags = kChunkSeparable;
    // Visibility touches the hidden bit alone, so the separable flag survives both hiding and
    // showing.
    chunk.SetVisible(0);
    EXPECT_EQ(chunk.flags, kChunkSeparable | kChunkHidden);
    chunk.SetVisible(1);
    EXPECT_EQ(chunk.flags, kChunkSeparable);
}

}  // namespace
