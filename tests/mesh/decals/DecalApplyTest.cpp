// Applying decals to hierarchical and static meshes: the result codes, the
// cut geometry of each level (positions, texture coordinates, fades), the
// chunks a decal reaches, hidden chunks, grabbed decals, and the draw's
// material check.
#include "mesh/decals/DecalApply.h"
#include "mesh/decals/DecalScratch.h"
#include "mesh/objects/HierMeshObj.h"
#include "mesh/objects/MeshObj.h"

#include "MeshObjectFiles.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace meshtest;

namespace {

// A frame looking down -z (its x axis) at (x, y, z): y along y, z along x.
Matrix4f Looking(float x, float y, float z) {
    Matrix4f m;
    m.SetIdentity();
    m.m[0] = 0, m.m[1] = 0, m.m[2] = -1;
    m.m[4] = 0, m.m[5] = 1, m.m[6] = 0;
    m.m[8] = 1, m.m[9] = 0, m.m[10] = 0;
    m.SetTranslation(Vec3f{x, y, z});
    return m;
}

class Decals : public PlaneFiles {
protected:
    void SetUp() override {
        PlaneFiles::SetUp();
        object = new HierMeshObj;
        ASSERT_EQ(RaisedText([&] { object->LoadHIM("h/plane.him"); }), "(nothing raised)");
        DecalScratch.grabbed.SetCount(0);
    }
    void TearDown() override {
        DecalScratch.grabbed.SetCount(0);
        object->Release();
        PlaneFiles::TearDown();
    }
    int At(const char* name) const { return object->hierarchy->Find(name); }
    // ApplyDecal as the host calls it: chunk numbers from 0, stride 4, base 1.
    int Apply(const Matrix4f& frame, const char* aimed, std::vector<const char*> chunks, float size = 0.25f,
              int material = 1) {
        std::vector<int32_t> list;
        for (const char* name : chunks) list.push_back(At(name) - 1);
        return object->ApplyDecal(material, size, 0.0f, 0, frame, Vec3f{0, 0, -1}, At(aimed) - 1,
                                  reinterpret_cast<const uint8_t*>(list.data()), static_cast<int>(list.size()), 4, 1);
    }

    HierMeshObj* object = nullptr;
};

TEST_F(Decals, ADecalOnAWing) {
    // WingL lies at y 2: the frame is at (0.5, 0.5, 0.2) over its quad.
    ASSERT_EQ(Apply(Looking(0.5f, 2.5f, 0.2f), "WingL", {"WingL"}), 1);
    const DecalSet& decals = object->decals;
    ASSERT_EQ(decals.RecordCount(), 1);
    const DecalRecord& record = decals.Record(0);
    EXPECT_EQ(record.chunk, At("WingL"));
    EXPECT_EQ(record.code, 2);
    EXPECT_NEAR(record.frame.m[13], 0.5f, 1e-6f) << "in the chunk's space";
    ASSERT_EQ(decals.LodGroupCount(), 2) << "the skin's two levels";
    // Level 0: the quad's two triangles cut to the decal's square.
    const DecalLodGroup& level0 = decals.LodGroup(0);
    ASSERT_EQ(level0.batchCount, 1);
    EXPECT_EQ(level0.vertexCount, 6);
    EXPECT_EQ(level0.triangleCount, 2);
    for (int i = 0; i < level0.vertexCount; ++i) {
        const DecalVertex& v = level0.vertices[i];
        EXPECT_NEAR(v.position[2], 0.0f, 1e-6f);
        EXPECT_GE(v.position[0], 0.25f - 1e-6f);
        EXPECT_LE(v.position[0], 0.75f + 1e-6f);
        EXPECT_GE(v.position[1], 0.25f - 1e-6f);
        EXPECT_LE(v.position[1], 0.75f + 1e-6f);
        EXPECT_NEAR(v.normal[2], 1.0f, 1e-6f);
        // s from the decal's y axis, t from its z axis (x here).
        EXPECT_NEAR(v.extra[0], (1.0f - (v.position[1] - 0.5f) / 0.25f) * 0.5f, 1e-5f);
        EXPECT_NEAR(v.extra[1], (1.0f - (v.position[0] - 0.5f) / 0.25f) * 0.5f, 1e-5f);
        // 0.2 above the surface: depth 0.8, fade 255 x 0.36.
        EXPECT_EQ(level0.vertexBytes[i], 91);
    }
    // Level 1: its big triangle holds the whole square.
    EXPECT_EQ(decals.LodGroup(1).vertexCount, 4);
    EXPECT_EQ(decals.LodGroup(1).triangleCount, 2);
}

TEST_F(Decals, ResultCodes) {
    const Matrix4f over = Looking(0.5f, 2.5f, 0.2f);
    std::vector<int32_t> list = {At("WingL") - 1};
    const auto* bytes = reinterpret_cast<const uint8_t*>(list.data());
    const int hit = At("WingL") - 1;
    struct Case {
        const char* why;
        float size;
        int hit, count;
        const uint8_t* list;
        int stride;
        int expected;
    } cases[] = {
        {"size 0", 0.0f, hit, 1, bytes, 4, -1},
        {"hit chunk 0", 0.25f, -1, 1, bytes, 4, -2},
        {"no chunks", 0.25f, hit, 0, bytes, 4, -3},
        {"no list", 0.25f, hit, 1, nullptr, 4, -4},
        {"stride 0", 0.25f, hit, 1, bytes, 0, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(object->ApplyDecal(1, c.size, 0, 0, over, Vec3f{0, 0, -1}, c.hit, c.list, c.count, c.stride, 1),
                  c.expected)
            << c.why;
    EXPECT_EQ(Apply(Looking(5, 5, 5), "WingL", {"WingL"}), -6) << "no surface under the decal";
    std::vector<int32_t> outside = {40};
    EXPECT_EQ(RaisedText([&] {
                  object->ApplyDecal(1, 0.25f, 0, 0, over, Vec3f{0, 0, -1}, hit,
                                     reinterpret_cast<const uint8_t*>(outside.data()), 1, 4, 1);
              }),
              "INTERNAL ERROR: HierMesh: Wrong chunk idx (41, N:8)\n");
    // The host's numbers are taken whole: 256 does not name chunk 0.
    std::vector<int32_t> wrapping = {256};
    EXPECT_EQ(RaisedText([&] {
                  object->ApplyDecal(1, 0.25f, 0, 0, over, Vec3f{0, 0, -1}, hit,
                                     reinterpret_cast<const uint8_t*>(wrapping.data()), 1, 4, 1);
              }),
              "INTERNAL ERROR: HierMesh: Wrong chunk idx (257, N:8)\n");
    object->HideChunksInSubtrees("WingR", nullptr, 0);
    EXPECT_EQ(Apply(over, "WingL", {"WingR"}), -8) << "every listed chunk hidden";
    EXPECT_EQ(object->decals.RecordCount(), 0);
    Vec3f v;
    EXPECT_EQ(DecalDirection(0.25f, Vec3f{0, 0, 0}, Vec3f{0, 0, 0}, Vec3f{0, 0, 0}, v), 0);
    ASSERT_EQ(DecalDirection(0.25f, Vec3f{0, 0, 0.25f}, Vec3f{0, 0, -1}, Vec3f{0, 0, -1}, v), 1);
    EXPECT_NEAR(v.z, -1.0f, 1e-6f);
}

TEST_F(Decals, OnlyTheLevelsTheDecalMeets) {
    // FlapL (at x -1) has no face of level 0 under the square; level 1's
    // triangle would have one, but a chunk's levels stop at the first miss.
    ASSERT_EQ(Apply(Looking(0.5f, 2.5f, 0.2f), "WingL", {"WingL", "FlapL"}), 1);
    EXPECT_EQ(object->decals.RecordCount(), 1);
    EXPECT_EQ(object->decals.LodGroup(1).runs.count, 1);

    // A third level far away gets no geometry.
    Sections far = SkinWithLods({"50", "100", "0"});
    for (std::string& line : far.Lines("[LOD2_Vertices_Frame0]")) line = "10 " + line.substr(2);
    Put("h/three.msh", far.Text());
    Put("h/three.him", "[_ROOT_]\nVisibilitySphere 5\n" + HimChunk("Deck", "_ROOT_", "three", 0, 0, 0));
    HierMeshObj* deck = new HierMeshObj;
    deck->LoadHIM("h/three.him");
    std::vector<int32_t> list = {0};
    EXPECT_EQ(deck->ApplyDecal(1, 0.25f, 0, 0, Looking(0.5f, 0.5f, 0.2f), Vec3f{0, 0, -1}, 0,
                               reinterpret_cast<const uint8_t*>(list.data()), 1, 4, 1),
              1);
    EXPECT_EQ(deck->decals.LodGroupCount(), 2);
    deck->Release();
}

TEST_F(Decals, HidingAChunkDropsItsDecals) {
    ASSERT_EQ(Apply(Looking(0.5f, 2.5f, 0.2f), "WingL", {"WingL"}), 1);
    ASSERT_EQ(Apply(Looking(0.5f, -1.5f, 0.2f), "WingR", {"WingR"}), 1);
    EXPECT_EQ(object->decals.RecordCount(), 2);
    EXPECT_EQ(object->decals.LodGroup(0).batchCount, 2);
    object->HideChunksInSubtrees("WingL", nullptr, 0);
    EXPECT_EQ(object->decals.RecordCount(), 1);
    EXPECT_EQ(object->decals.Record(0).chunk, At("WingR"));
    EXPECT_EQ(object->decals.LodGroup(0).batchCount, 1);
    EXPECT_EQ(object->decals.LodGroup(0).batches[0].vertexStart, 0);
}

TEST_F(Decals, GrabbedDecalsOnAnotherChunk) {
    EXPECT_EQ(object->ApplyGrabbedDecals(At("WingR")), 0) << "nothing grabbed";
    DecalRecord record{};
    record.frame = Looking(0.5f, -1.5f, 0.2f);  // over WingR, in the object's space
    record.size = 0.25f;
    record.code = 4;
    DecalScratch.grabbed.Add(record);
    EXPECT_EQ(object->ApplyGrabbedDecals(At("WingR")), 1);
    ASSERT_EQ(object->decals.RecordCount(), 1);
    EXPECT_EQ(object->decals.Record(0).chunk, At("WingR"));
    EXPECT_EQ(object->decals.Record(0).code, 4);
    EXPECT_NEAR(object->decals.Record(0).frame.m[13], 0.5f, 1e-6f);
    EXPECT_EQ(object->decals.LodGroup(0).vertexCount, 6);
    EXPECT_EQ(DecalScratch.grabbed.count, 1) << "the grabbed records stay";
    object->HideChunksInSubtrees("WingL", nullptr, 0);
    EXPECT_EQ(RaisedText([&] { object->ApplyGrabbedDecals(At("WingL")); }),
              "ERROR: applyGrabDecal: hidden chunk (WingL)\n");
}

TEST_F(Decals, DrawingNeedsTheDecalMaterial) {
    ASSERT_EQ(Apply(Looking(0.5f, 2.5f, 0.2f), "WingL", {"WingL"}, 0.25f, 3), 1);
    ASSERT_EQ(DecalMaterials().count, 0);
    Matrix4f m;
    m.SetIdentity();
    const Skin& wing = *object->Chunk(At("WingL")).mesh;
    EXPECT_EQ(RaisedText([&] { wing.RenderDecals(object->decals, At("WingL"), nullptr, 0, 1.0, m); }),
              "INTERNAL ERROR: Wrong dec matcode: 6\n");
    // Other chunks have nothing to draw.
    EXPECT_EQ(RaisedText([&] { wing.RenderDecals(object->decals, At("WingR"), nullptr, 0, 1.0, m); }),
              "(nothing raised)");
}

TEST_F(Decals, ADecalOnAStaticMesh) {
    Put("h/wing.sim", "[Body]\nMesh wing\n");
    MeshObj* mesh = new MeshObj;
    mesh->LoadSIM("h/wing.sim");
    EXPECT_EQ(mesh->ApplyDecal(1, 0.0f, 0, 0, Looking(0.5f, 0.5f, 0.2f), Vec3f{0, 0, -1}), -1);
    EXPECT_EQ(mesh->ApplyDecal(1, 0.25f, 0, 0, Looking(5, 5, 5), Vec3f{0, 0, -1}), -6);
    EXPECT_EQ(mesh->ApplyDecal(1, 0.25f, 30.0f, 0, Looking(0.5f, 0.5f, 0.2f), Vec3f{0, 0, -1}), 1);
    ASSERT_EQ(mesh->decals.RecordCount(), 1);
    EXPECT_EQ(mesh->decals.Record(0).chunk, 0);
    // Turned by 30 degrees about the projection direction: the y axis leaves y.
    EXPECT_NEAR(mesh->decals.Record(0).frame.m[5], std::cos(30.0f * 3.14159265f / 180.0f), 1e-5f);
    EXPECT_GT(mesh->decals.LodGroup(0).vertexCount, 0);
    mesh->Release();
}

}  // namespace
