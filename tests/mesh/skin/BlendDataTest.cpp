// Bone blending: the tables read from their sections, output preparation
// for static and scratch input, and the rigid, 2-bone and 4-bone rules.
#include "mesh/skin/BlendData.h"

#include "mesh/skin/VertexScratch.h"

#include "MeshTestData.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace meshtest;

namespace {

// Bones are reached in two steps: a table entry picks a place in the group's bone list, and the
// number there picks the skinning matrix. Only matrices 5, 7 and 9 are set, so every list here is
// built from them.
class BlendTables : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        // Bone 5 moves by +10 in x; bone 7 turns 90 degrees about z; bone 9
        // moves by +4 in z.
        SkinningMatrices[5].SetIdentity();
        // The three motions differ in kind and axis, so a blended coordinate tells which bone
        // contributed and by how much.
        SkinningMatrices[5].SetTranslation(Vec3f{10, 0, 0});
        SkinningMatrices[7] = Placement(90, 0, 0, 0);
        SkinningMatrices[9].SetIdentity();
        SkinningMatrices[9].SetTranslation(Vec3f{0, 0, 4});
    }
    // Writes the sections to a file, parses it and lets the table read it. Returns the text thrown
    // by the table's own Load, empty on success; parsing happens outside the capture.
    std::string Load(BlendData& table, const Sections& s, const char* prefix = "") {
        Put("b.msh", s.Text());
        SectFile file;
        file.Load("b.msh", ';');
        return CaptureRaised([&] { table.Load(file, 3, prefix); }).thrown;
    }
    // A static interleaved descriptor over 'vertices' (six floats each).
    static VertexArrayDesc Static(std::vector<float>& vertices) {
        // The descriptor only points into the vector, which must outlive it and must not be
        // resized. Each vertex is a position then a normal, six floats or 24 bytes, so 12 floats
        // make two vertices.
        VertexArrayDesc desc;
        desc.vertexCount = static_cast<int>(vertices.size() / 6);
        desc.isStatic = desc.ownArrays = 1;
        desc.interleaved = 1;
        desc.positions = vertices.data();
        desc.normals = vertices.data() + 3;
        desc.positionStride = desc.normalStride = 24;
        return desc;
    }
    // The group's bone list: 'first' places, the rest as the first.
    static std::vector<int32_t> Bones(std::vector<int32_t> first) {
        // The list has 16 places, matching entries 0 to 15. Bones({5, 7}) gives 5, 7 and then
        // fourteen more 5s. The argument needs at least one bone and at most 16.
        std::vector<int32_t> bones(16, first[0]);
        for (size_t i = 0; i < first.size(); ++i) bones[i] = first[i];
        return bones;
    }
};

TEST_F(BlendTables, TheTablesAsRead) {
    Sections s;
    // A 2-bone line is the first bone's weight, the second bone getting the rest. A 4-bone line is
    // a count followed by that many pairs of entry and weight: "2  0 0.75  1 0.25" gives entry 0
    // three quarters and entry 1 one quarter.
    s.Set("[LOD1_VertexBlending_2Bones]", {"1", "0", "0.25"})
        .Set("[LOD1_VertexBlending_4Bones]", {"2  0 0.75  1 0.25", "1  2 1", "4  0 0.1  1 0.2  2 0.3  15 0.4"});
    BlendData2BoneIdx two;
    BlendData4BoneIdx four;
    ASSERT_EQ(Load(two, s, "LOD1_"), "");
    ASSERT_EQ(Load(four, s, "LOD1_"), "");
    ASSERT_EQ(two.weights.count, 3);
    EXPECT_FLOAT_EQ(two.weights[2], 0.25f);
    ASSERT_EQ(four.records.count, 3);
    const auto& r = four.records[0];
    EXPECT_FLOAT_EQ(r.weights[0], 0.75f);
    EXPECT_FLOAT_EQ(r.weights[1], 0.25f);
    EXPECT_FLOAT_EQ(r.weights[2], 0.0f) << "the weight after the last bone ends the list";
    EXPECT_EQ(r.entries[1], 1);
    // Entry 15 is the highest accepted, being the last place of a 16-bone list.
    EXPECT_EQ(four.records[2].entries[3], 15);
    // Without their sections the tables are empty.
    BlendData2BoneIdx none2;
    BlendData4BoneIdx none4;
    // The file holds only sections prefixed LOD1_, so an empty prefix finds none. That is no
    // error, merely a table without entries.
    ASSERT_EQ(Load(none2, s, ""), "");
    ASSERT_EQ(Load(none4, s, ""), "");
    EXPECT_EQ(none2.weights.count, 0);
    EXPECT_EQ(none4.records.count, 0);
}

TEST_F(BlendTables, FourBoneRefusals) {
    // A line is refused when its count is outside 1 to 4, when an entry is outside 0 to 15, or
    // when a pair is cut short, as in the last case where entry 1 has no weight.
    struct Case {
        const char* line;
        std::string message;
    } cases[] = {
        {"5  0 0.2  1 0.2  2 0.2  3 0.2  4 0.2", "INTERNAL ERROR: Strange number of bones in blended vertex\n"},
        {"0", "INTERNAL ERROR: Strange number of bones in blended vertex\n"},
        {"1  16 1", "INTERNAL ERROR: Wrong bone's index in 4-blended vertex\n"},
        {"1  -1 1", "INTERNAL ERROR: Wrong bone's index in 4-blended vertex\n"},
        {"2  0 0.5  1", "INTERNAL ERROR: Missing a float value in file (blend4 data)\n"},
    };
    for (const Case& c : cases) {
        Sections s;
        // The bad line follows a good one, so the checks are seen to apply beyond the first
        // record.
        s.Set("[VertexBlending_4Bones]", {"1  0 1", c.line});
        BlendData4BoneIdx four;
        EXPECT_EQ(Load(four, s), c.message) << c.line;
    }
}

TEST_F(BlendTables, StaticInputIsCopiedIntoTheScratchAndLeftAlone) {
    std::vector<float> vertices = {1, 2, 3, 0, 0, 1, 4, 5, 6, 1, 0, 0};
    const std::vector<float> before = vertices;
    VertexArrayDesc desc = Static(vertices);
    BlendData1BoneIdx rigid;
    BlendData2BoneIdx two;
    // Static vertex data is shared by later draws, so the output goes to the scratch, in the same
    // interleaved layout. Without space vectors in the input there are none in the output.
    rigid.PrepareOutput(desc);
    EXPECT_EQ(desc.outPrepared, 0);
    EXPECT_EQ(desc.outPositions, VertexScratch.Data());
    EXPECT_EQ(desc.outInterleaved, 1);
    EXPECT_EQ(desc.outPositionStride, 24);
    EXPECT_EQ(desc.outSpaceVectors, nullptr);
    // A second table sees the output prepared.
    float* const out = desc.outPositions;
    // Preparing twice must keep the same output. Groups blended through another table would
    // otherwise end up in different buffers.
    two.PrepareOutput(desc);
    EXPECT_EQ(desc.outPositions, out);

    // The group covers the second vertex alone, (4, 5, 6), whose floats start at out[6]. Bone 5
    // adds 10 to x, giving 14, and y stays 5.
    desc.groupFirstVertex = 1;
    desc.groupVertexCount = 1;
    const std::vector<int32_t> bones = Bones({5});
    rigid.BlendGroup(desc, 0, bones.data());
    EXPECT_FLOAT_EQ(out[6], 14.0f);
    EXPECT_FLOAT_EQ(out[7], 5.0f);
    EXPECT_FLOAT_EQ(out[9], 1.0f) << "a translation leaves the normal";
    EXPECT_EQ(vertices, before);
}

TEST_F(BlendTables, ScratchInputIsBlendedInPlace) {
    float* scratch = VertexScratch.Grow(2);
    const float input[12] = {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0};
    std::copy(input, input + 12, scratch);
    // The static flag is left unset here, so preparation hands the input itself back as output and
    // no copy is made.
    VertexArrayDesc desc;
    desc.vertexCount = 2;
    desc.interleaved = 1;
    desc.positions = scratch;
    desc.normals = scratch + 3;
    desc.positionStride = desc.normalStride = 24;
    BlendData1BoneIdx rigid;
    rigid.PrepareOutput(desc);
    EXPECT_EQ(desc.outPositions, scratch);
    desc.groupFirstVertex = 0;
    desc.groupVertexCount = 2;
    const std::vector<int32_t> bones = Bones({7});
    rigid.BlendGroup(desc, 0, bones.data());
    // Turned 90 degrees about z: x goes to y, y to -x.
    EXPECT_NEAR(scratch[0], 0.0f, 1e-6);
    // Blending in place must read the whole position before writing any of it. The new y comes
    // from the old x; had x been overwritten with 0 first, y would be 0 rather than 1.
    EXPECT_NEAR(scratch[1], 1.0f, 1e-6);
    EXPECT_NEAR(scratch[4], 1.0f, 1e-6) << "the normal turns too";
    // The second vertex, (0, 1, 0), lands on (-1, 0, 0).
    EXPECT_NEAR(scratch[6], -1.0f, 1e-6);
}

// Space vectors (three a vertex) turn with the bones as the normals do, by
// the rotation alone and weighted alike: copied out of static input first
// (which stays as it was), blended in place in scratch input.
TEST_F(BlendTables, SpaceVectorsTurnWithTheBones) {
    BlendData1BoneIdx rigid;
    BlendData2BoneIdx two;
    BlendData4BoneIdx four;
    Sections s;
    // Both tables give the first listed bone 0.25 and the second 0.75, so one expectation serves
    // both. The rigid table has no weights and follows the first bone entirely.
    s.Set("[VertexBlending_2Bones]", {"0.25"}).Set("[VertexBlending_4Bones]", {"2  0 0.25  1 0.75"});
    ASSERT_EQ(Load(two, s), "");
    ASSERT_EQ(Load(four, s), "");
    // Bone 7 turns 90 degrees about z, bone 5 only moves.
    const std::vector<int32_t> bones = Bones({7, 5});
    struct Case {
        BlendData* table;
        float w;  // bone 7's weight
        const char* why;
    } cases[] = {{&rigid, 1.0f, "one bone"}, {&two, 0.25f, "two bones"}, {&four, 0.25f, "a four-bone record"}};
    // Nine floats make one vertex's three vectors. Vertex 0 is filled with nines and lies outside
    // the blended group.
    const std::vector<float> axes = {9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 0, 0, 0, 1, 0, 0, 0, 1};  // vertex 1: x, y, z
    for (const Case& c : cases) {
        // x turns to y, y to -x, z stays; the move adds nothing.
        const float w = c.w;
        // For w = 0.25 the x vector becomes 0.25 * (0, 1, 0) + 0.75 * (1, 0, 0) = (0.75, 0.25, 0),
        // and y becomes (-0.25, 0.75, 0). The sum is not brought back to unit length. For w = 1
        // this is the plain quarter turn.
        const float want[9] = {1 - w, w, 0, -w, 1 - w, 0, 0, 0, 1};
        for (int isStatic : {1, 0}) {
            std::vector<float> vertices = {0, 0, 0, 0, 0, 1, 1, 2, 3, 0, 0, 1};
            std::vector<float> space = axes;
            VertexArrayDesc desc = Static(vertices);
            if (isStatic) {
                desc.spaceVectors = space.data();
            } else {
                // Static() marked the descriptor as static, so both flags are cleared once its
                // pointers lead into the scratch. Space vectors have a scratch of their own, apart
                // from positions and normals.
                float* scratch = VertexScratch.Grow(2);
                std::copy(vertices.begin(), vertices.end(), scratch);
                desc.positions = scratch;
                desc.normals = scratch + 3;
                desc.isStatic = desc.ownArrays = 0;
                desc.spaceVectors = SpaceScratch.Grow(2);
                std::copy(axes.begin(), axes.end(), desc.spaceVectors);
            }
            BlendData& table = *c.table;
            table.PrepareOutput(desc);
            // Fatal because the pointer is read below. Static input must have moved to the space
            // scratch, scratch input must have stayed where it was.
            ASSERT_EQ(desc.outSpaceVectors, isStatic ? SpaceScratch.Data() : desc.spaceVectors) << c.why;
            desc.groupFirstVertex = 1;
            desc.groupVertexCount = 1;
            // The 0 is a table entry, not a vertex: the group's first vertex, here vertex 1, uses
            // the entry given, whatever its own number.
            table.BlendGroup(desc, 0, bones.data());
            for (int k = 0; k < 9; ++k) {
                EXPECT_NEAR(desc.outSpaceVectors[9 + k], want[k], 1e-6f)
                    << c.why << ", static " << isStatic << ", " << k;
            }
            if (isStatic) {
                EXPECT_EQ(space, axes) << "the vertex data's own vectors stay, " << c.why;
            }
        }
    }
}

TEST_F(BlendTables, PreparationRules) {
    std::vector<float> positions = {0, 0, 0}, normals = {0, 0, 1};
    VertexArrayDesc separate;
    separate.vertexCount = 1;
    separate.isStatic = 1;
    separate.positions = positions.data();
    separate.normals = normals.data();
    // Positions and normals lie in two arrays of three floats each, hence strides of 12 bytes in
    // place of the interleaved 24.
    separate.positionStride = separate.normalStride = 12;
    BlendData4BoneIdx four;
    // A blending table accepts interleaved input only. The same descriptor is then used again, so
    // the refusal leaves it fit for the pass-through below.
    EXPECT_EQ(RaisedText([&] { four.PrepareOutput(separate); }), "ERROR: Unexpected non-posnor\n");
    // A level without bones passes its input through, separate or not.
    BlendData1Bone none;
    none.PrepareOutput(separate);
    EXPECT_EQ(separate.outPrepared, 0);
    EXPECT_EQ(separate.outPositions, positions.data());
    EXPECT_EQ(separate.outNormalStride, 12);
    separate.groupVertexCount = 1;
    const std::vector<int32_t> bones = Bones({5});
    // Bone 5 would move the vertex to x = 10. It stays at 0, so this table ignores the bone list.
    none.BlendGroup(separate, 0, bones.data());
    EXPECT_EQ(positions[0], 0.0f);
}

TEST_F(BlendTables, TwoBoneWeights) {
    BlendData2BoneIdx two;
    Sections s;
    s.Set("[VertexBlending_2Bones]", {"1", "0", "0.25"});
    ASSERT_EQ(Load(two, s), "");
    const std::vector<int32_t> bones = Bones({5, 9});
    // Position (1, 1, 1), normal (0, 1, 0). Bone 5 alone gives x = 11 and bone 9 alone gives z =
    // 5, so x and z show the two shares separately.
    const float in[6] = {1, 1, 1, 0, 1, 0};
    float out[6];
    two.BlendVertex(0, in, out, 0, bones.data());
    EXPECT_FLOAT_EQ(out[0], 11.0f) << "weight 1: the first bone alone";
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    two.BlendVertex(1, in, out, 0, bones.data());
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "weight 0: the second bone alone";
    EXPECT_FLOAT_EQ(out[2], 5.0f);
    two.BlendVertex(2, in, out, 0, bones.data());
    // Weight 0.25 goes to bone 5 and the remaining 0.75 to bone 9: x = 3.5 and z = 4.
    EXPECT_FLOAT_EQ(out[0], 1.0f + 0.25f * 10.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f + 0.75f * 4.0f);
    EXPECT_FLOAT_EQ(out[4], 1.0f) << "the normal by both rotations";
    // The same vertex through a group starting at entry 1.
    std::vector<float> vertices(in, in + 6);
    VertexArrayDesc desc = Static(vertices);
    two.PrepareOutput(desc);
    desc.groupVertexCount = 1;
    // The second argument is the table entry of the group's first vertex. Entry 2 holds 0.25, so x
    // is 3.5 as before.
    two.BlendGroup(desc, 2, bones.data());
    EXPECT_FLOAT_EQ(desc.outPositions[0], 3.5f);
    // The range is checked against the table before blending: a group of one vertex from entry 3
    // needs 3..3, while three weights fill entries 0 to 2.
    EXPECT_EQ(RaisedText([&] { two.BlendGroup(desc, 3, bones.data()); }),
              "INTERNAL ERROR: BlendData: entries 3..3 outside the table (3)\n");
}

TEST_F(BlendTables, FourBoneWeights) {
    BlendData4BoneIdx four;
    Sections s;
    // The entries within a record may come in any order, and the weights need not add up to 1: the
    // first record has 0.5 and then a 0, which ends its list.
    s.Set("[VertexBlending_4Bones]", {"2  1 0.5  0 0", "3  0 0.5  1 0.25  2 0.25", "2  0 0.75  1 0.25"});
    ASSERT_EQ(Load(four, s), "");
    const std::vector<int32_t> bones = Bones({5, 7, 9});
    const float in[6] = {1, 0, 0, 1, 0, 0};
    float out[6];
    // Without a second weight the first bone (here entry 1, bone 7) takes
    // the vertex whole, though its own weight is 0.5.
    four.BlendVertex(0, in, out, 0, bones.data());
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    // Bone 7 turns (1, 0, 0) into (0, 1, 0). A result of 1 shows the weight left out of the sum;
    // applying it would give 0.5.
    EXPECT_NEAR(out[1], 1.0f, 1e-6);
    four.BlendVertex(1, in, out, 0, bones.data());
    // Bone 5 gives (11, 0, 0), bone 7 (0, 1, 0) and bone 9 (1, 0, 4). Weighted by 0.5, 0.25 and
    // 0.25 they add up to (5.75, 0.25, 1).
    EXPECT_NEAR(out[0], 0.5f * 11.0f + 0.25f * 0.0f + 0.25f * 1.0f, 1e-5);
    EXPECT_NEAR(out[1], 0.25f, 1e-6);
    EXPECT_NEAR(out[2], 0.25f * 4.0f, 1e-6);
    four.BlendVertex(2, in, out, 0, bones.data());
    // Two bones of the four suffice: 0.75 * (11, 0, 0) + 0.25 * (0, 1, 0) = (8.25, 0.25, 0).
    EXPECT_NEAR(out[0], 0.75f * 11.0f, 1e-5);
    EXPECT_NEAR(out[1], 0.25f, 1e-6);
}

TEST_F(BlendTables, AnEntryBeyondTheGroupsBonesStaysInsideTheMatrices) {
    // Entry 15 of a one-bone list names the list's repeated first bone.
    BlendData4BoneIdx four;
    // Reading a table checks entries against 0 to 15 only, not against how many bones a group
    // really has. Filling the unused places of the list is what keeps such an entry on a valid
    // matrix.
    Sections s;
    s.Set("[VertexBlending_4Bones]", {"2  0 0.5  15 0.5"});
    ASSERT_EQ(Load(four, s), "");
    const std::vector<int32_t> bones = Bones({5});
    const float in[6] = {0, 0, 0, 0, 0, 1};
    float out[6];
    four.BlendVertex(0, in, out, 0, bones.data());
    // Both entries lead to bone 5, so the halves add up to its full move: 0.5 * 10 + 0.5 * 10 =
    // 10.
    EXPECT_FLOAT_EQ(out[0], 10.0f);
}

}  // namespace
