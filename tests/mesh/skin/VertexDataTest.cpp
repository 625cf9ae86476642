// Vertex data of skins: the three frame types and the shadow positions,
// loaded from sections, with their descriptors, group fills, frame states
// and weights.
#include "mesh/skin/VertexData.h"

#include "mesh/skin/VertexScratch.h"
#include "render/manager/RenderManager.h"

#include "MeshTestData.h"
#include "Raised.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <string>

using namespace meshtest;

namespace {

// Face groups of (first vertex, vertex count).
class Groups : public FaceGroups {
public:
    // Each range becomes one group in list order. {{0, 4}, {4, 3}} makes group 0 hold vertices 0
    // to 3 and group 1 vertices 4 to 6. A group is reset before its two fields are set, so the
    // other fields hold their defaults.
    Groups(std::initializer_list<std::pair<int, int>> ranges) {
        SetSize(static_cast<int>(ranges.size()));
        int g = 0;
        for (const auto& r : ranges) {
            FaceGroup& group = (*this)[g++];
            group = FaceGroup{};
            group.firstVertex = r.first;
            group.vertexCount = r.second;
        }
    }
};

// RenderFlags is a global that decides how static data are stored, so the fixture saves it, starts
// each test from 0 and puts it back. A test that wants hardware transform sets the flag after
// SetUp and before Load.
class VertexDataFiles : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        savedFlags = RenderFlags;
        RenderFlags = 0;
    }
    void TearDown() override {
        RenderFlags = savedFlags;
        DataFolder::TearDown();
    }
    // Loads 'data' from the sections with level prefix 'prefix'; the raised
    // text, "" when it loaded.
    std::string Load(VertexData& data, const Sections& s, const FaceGroups& groups, const char* prefix = "") {
        // Every load goes through the same file name, which is why the expected messages can name
        // v.msh. A second Load in one test reads the newly written text.
        Put("v.msh", s.Text());
        SectFile file;
        file.Load("v.msh", ';');
        // A raise inside the lambda is caught here and handed back as text, so a failed load does
        // not end the test. The SectFile is gone after the return, and what the tests read later
        // must be held by the data itself.
        return CaptureRaised([&] { data.Load(file, groups, prefix); }).thrown;
    }
    // Shadow positions are loaded without face groups, so this helper takes none; otherwise it
    // follows Load.
    std::string LoadShadow(VertexShadowData& data, const Sections& s, const char* prefix = "") {
        Put("v.msh", s.Text());
        SectFile file;
        file.Load("v.msh", ';');
        return CaptureRaised([&] { data.Load(file, prefix); }).thrown;
    }
    uint32_t savedFlags = 0;
};

TEST_F(VertexDataFiles, ASingleFrameInSeparateArraysWithUnitNormals) {
    // With 0 the data start static, with 1 dynamic. Static data and RenderFlags 0 together give
    // the separate arrays checked below.
    VertexDataSimple data(0);
    const Groups groups{{0, 4}, {4, 3}};
    ASSERT_EQ(Load(data, StaticSkin(), groups), "");
    EXPECT_EQ(data.VertexCount(), 7);
    EXPECT_EQ(data.FrameCount(), 1);
    EXPECT_EQ(data.TweenFrameCount(), 1);
    EXPECT_STREQ(data.FrameName(0), "<Single>");
    // Asking a single-frame type for morph targets raises a message; it does not answer 0.
    EXPECT_EQ(RaisedText([&] { data.MorphTargetCount(); }), "ERROR: #morph for simple\n");
    EXPECT_EQ(data.interleaved.count, 0);
    EXPECT_EQ(data.StaticInterleaved(), 0);
    Vec3f min, max;
    data.Bounds(0, min, max);
    EXPECT_FLOAT_EQ(max.x, 2.0f);
    EXPECT_FLOAT_EQ(max.z, 1.0f);
    // Frame -1 stands for no second frame. The radius is the distance of the farthest vertex from
    // the origin, here sqrt(2 * 2 + 1 * 1).
    EXPECT_FLOAT_EQ(data.Radius(0, -1, 0), std::sqrt(5.0f));

    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    EXPECT_EQ(desc.isStatic, 1);
    EXPECT_EQ(desc.ownArrays, 1);
    EXPECT_EQ(desc.interleaved, 0);
    // The stride is in bytes: 12 is three floats, a position alone. An interleaved record has a
    // stride of 24, position and normal together.
    EXPECT_EQ(desc.positionStride, 12);
    EXPECT_EQ(desc.positions, data.positions.data);
    EXPECT_EQ(desc.spaceVectors, nullptr);
    EXPECT_EQ(desc.texCoords, data.texCoords.data);
    // The quad's normals were given at length 2.
    EXPECT_FLOAT_EQ(desc.normals[2], 1.0f);

    float v[6], s, t;
    // The vertex number counts within the group: vertex 1 of group 1 is vertex 4 + 1 = 5 of the
    // skin. v receives the position in 0 to 2 and the normal in 3 to 5.
    data.GetVertex(groups, 1, 1, v, s, t);
    EXPECT_FLOAT_EQ(v[0], 2.0f);
    EXPECT_FLOAT_EQ(v[5], 1.0f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(t, 0.0f);
    // Group 1 has three vertices, 0 to 2, so 3 is the first number refused, even though the skin
    // has seven vertices.
    EXPECT_EQ(RaisedText([&] { data.GetVertex(groups, 1, 3, v, s, t); }),
              "INTERNAL ERROR: VertexData: no vertex 3 in face group 1\n");
}

TEST_F(VertexDataFiles, HardwareTransformKeepsInterleavedRecordsAndSpaceVectors) {
    // The flag must be set before Load, because the storage is chosen while loading. The data stay
    // static, as in the test above, but keep their interleaved records.
    RenderFlags = kRfHardwareTL;
    Sections s = StaticSkin();
    std::vector<std::string> space(7, "1 0 0  0 1 0  0 0 1");
    // The last vertex gets values unlike the others, so a wrong offset or stride into the space
    // vectors shows up.
    space[6] = "9 8 7  6 5 4  3 2 1";
    s.Set("[Space_Frame0]", space);
    VertexDataSimple data(0);
    ASSERT_EQ(Load(data, s, Groups({{0, 4}, {4, 3}})), "");
    EXPECT_EQ(data.StaticInterleaved(), 1);
    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    EXPECT_EQ(desc.isStatic, 1);
    EXPECT_EQ(desc.interleaved, 1);
    EXPECT_EQ(desc.positionStride, 24);
    EXPECT_EQ(desc.normals, desc.positions + 3);
    ASSERT_NE(desc.spaceVectors, nullptr);
    // Space vectors take nine floats a vertex, so vertex 6 begins at float 54. In the six-float
    // records below, its y is float 6 * 6 + 1 = 37.
    EXPECT_FLOAT_EQ(desc.spaceVectors[6 * 9], 9.0f);
    EXPECT_FLOAT_EQ(desc.positions[6 * 6 + 1], 2.0f);
}

TEST_F(VertexDataFiles, DynamicDataAreFilledGroupByGroupIntoTheScratch) {
    VertexDataSimple data(1);
    const Groups groups{{0, 4}, {4, 3}};
    ASSERT_EQ(Load(data, StaticSkin(), groups), "");
    EXPECT_EQ(data.StaticInterleaved(), 0);
    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    EXPECT_EQ(desc.isStatic, 0);
    EXPECT_EQ(desc.ownArrays, 0);
    // Dynamic data lend out the shared scratch instead of arrays of their own, so ownArrays is 0.
    // The capacity is tested with "at least" because an earlier user may have grown the scratch
    // beyond seven records.
    EXPECT_EQ(desc.positions, VertexScratch.Data());
    EXPECT_GE(VertexScratch.Capacity(), 7);
    // FillDescriptor hands out the memory and FillGroup writes it. The marker -1 shows afterwards
    // which records a fill touched.
    for (int i = 0; i < 7 * 6; ++i) desc.positions[i] = -1.0f;
    // A group is written at its own place in the scratch, not at the start: group 1 fills records
    // 4 to 6, and record 3 keeps its marker.
    data.FillGroup(desc, groups, 1);
    EXPECT_FLOAT_EQ(desc.positions[4 * 6], 0.0f) << "group 1 copied";
    EXPECT_FLOAT_EQ(desc.positions[5 * 6], 2.0f);
    EXPECT_FLOAT_EQ(desc.positions[3 * 6], -1.0f) << "group 0 left";
}

TEST_F(VertexDataFiles, DrawnWithAScaleStaticDataBecomeDynamicForGood) {
    VertexDataSimple data(0);
    const Groups groups{{0, 4}, {4, 3}};
    ASSERT_EQ(Load(data, StaticSkin(), groups), "");
    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    EXPECT_EQ(desc.isStatic, 1);
    // The separate arrays are emptied into one interleaved array of 7 * 6 = 42 floats. The
    // descriptor filled before this call pointed at the emptied arrays, so it has to be filled
    // again before use.
    data.SetDynamic();
    EXPECT_EQ(data.positions.count, 0);
    EXPECT_EQ(data.normals.count, 0);
    ASSERT_EQ(data.interleaved.count, 7 * 6);
    data.FillDescriptor(desc);
    EXPECT_EQ(desc.isStatic, 0);
    data.FillGroup(desc, groups, 0);
    EXPECT_FLOAT_EQ(desc.positions[2 * 6 + 1], 1.0f);
    EXPECT_FLOAT_EQ(desc.normals[2 * 6 + 2], 1.0f) << "moved with its unit normal";
    // A second call on data that are already dynamic changes nothing about that state.
    data.SetDynamic();
    EXPECT_EQ(data.IsDynamic(), 1);
}

TEST_F(VertexDataFiles, SingleFrameRefusals) {
    // Gives a good skin with one section replaced, so the expected message can come from that
    // section alone.
    const auto with = [](const std::string& header, std::vector<std::string> lines) {
        Sections s = StaticSkin();
        s.Set(header, std::move(lines));
        return s;
    };
    std::vector<std::string> zero = StaticSkin().Lines("[Vertices_Frame0]");
    // A zero normal cannot be scaled to unit length. It is put on vertex 2 so that the message
    // must name v:2.
    zero[2] = "1 1 0  0 0 0";
    struct Case {
        const char* why;
        Sections sections;
        std::string message;
    } cases[] = {
        {"a normal of length 0", with("[Vertices_Frame0]", zero),
         "INTERNAL ERROR: VertexData: Data in in section [Vertices_Frame0] are corrupted (v:2)\n"},
        {"no vertices", with("[Vertices_Frame0]", {}), "INTERNAL ERROR: Missing data in section [Vertices_Frame0]\n"},
        {"no texture coordinates", with("[MaterialMapping]", {}), "INTERNAL ERROR: Missing data in section [MaterialMapping]\n"},
        {"a short vertex", with("[Vertices_Frame0]", {"0 0 0 0 0 1", "0 0 0 0 0 1", "0 0 0 0 0"}),
         "INTERNAL ERROR: SectFile: Missing a float value in sect #i\n"},
        {"texture coordinates for fewer vertices", with("[MaterialMapping]", {"0 0"}),
         "ERROR: SectFile: GetDataBlock float (#: 1!=7) 'v.msh'\n"},
    };
    // Each case loads into a new object, so nothing left by a failed load reaches the next. The
    // messages are compared whole, with their line ends.
    for (const Case& c : cases) {
        VertexDataSimple data(0);
        EXPECT_EQ(Load(data, c.sections, Groups({{0, 7}})), c.message) << c.why;
    }
}

TEST_F(VertexDataFiles, TweenedFramesBetweenTwoKeys) {
    VertexDataTween data;
    const Groups groups{{0, 3}};
    ASSERT_EQ(Load(data, TweenSkin(), groups), "");
    EXPECT_EQ(data.FrameCount(), 3);
    EXPECT_EQ(data.TweenFrameCount(), 3);
    EXPECT_STREQ(data.FrameName(1), "<Animation>");
    EXPECT_EQ(RaisedText([&] { data.MorphTargetCount(); }), "ERROR: #morph in tween\n");
    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    EXPECT_EQ(desc.isStatic, 0);
    EXPECT_EQ(desc.interleaved, 1);
    EXPECT_EQ(desc.spaceVectors, nullptr);

    // With t 0.25 vertex 0 lies at x 0 + 0.25 * (4 - 0) = 1. SetFrames stores the choice, and
    // FillGroup and GetVertex both blend by it.
    data.SetFrames(0, 1, 0.25f);
    data.FillGroup(desc, groups, 0);
    EXPECT_FLOAT_EQ(desc.positions[0], 1.0f) << "x 0 and 4 a quarter of the way";
    // Normals are blended as they stand.
    EXPECT_FLOAT_EQ(desc.positions[2 * 6 + 3], 0.25f);
    // 0.25 and 0.75 are the bare weights t and 1 - t, so no step scaled the blended normal back to
    // length 1.
    EXPECT_FLOAT_EQ(desc.positions[2 * 6 + 5], 0.75f);
    float v[6], s, t;
    data.GetVertex(groups, 0, 0, v, s, t);
    EXPECT_FLOAT_EQ(v[0], 1.0f);

    // The same key twice gives that key unblended. The scratch still holds the earlier blend until
    // the group is filled again.
    data.SetFrames(2, 2, 0.0f);
    data.FillGroup(desc, groups, 0);
    EXPECT_FLOAT_EQ(desc.positions[0], 8.0f);
    EXPECT_FLOAT_EQ(desc.positions[2 * 6 + 1], 9.0f);

    // Radius: frame A's, or the larger of A's and B's while between them.
    EXPECT_FLOAT_EQ(data.Radius(0, -1, 0.5f), 1.0f);
    // At t 0 the pose is frame A itself, so B's radius does not count. At 0.5 the answer is the
    // larger radius, 9, and not the midpoint 5, which makes it a bound for the blended frame.
    EXPECT_FLOAT_EQ(data.Radius(0, 2, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(data.Radius(0, 2, 0.5f), 9.0f);
    Vec3f min, max;
    // Bounds go by the frame asked for and not by the one set: frame 2 is current with vertex 0 at
    // x 8, yet frame 1 reports 4.
    data.Bounds(1, min, max);
    EXPECT_FLOAT_EQ(max.x, 4.0f);
}

TEST_F(VertexDataFiles, SetFramesRules) {
    Sections s = TweenSkin();
    s.Set("[Common]", {"FramesType Animation", "NumFrames 6"});
    // Six frames are announced, so six sections must exist. Copies of frame 0 will do, because the
    // cases look at frame numbers alone.
    for (int f = 3; f < 6; ++f) s.Set("[Vertices_Frame" + std::to_string(f) + "]", s.Lines("[Vertices_Frame0]"));
    VertexDataTween data;
    ASSERT_EQ(Load(data, s, Groups({{0, 3}})), "");
    struct Case {
        int a, b;
        float t;
        int wantA, wantB;
        float wantT;
    } cases[] = {
        {2, 5, 0.0f, 2, 2, 0.0f},  {2, 5, -1.0f, 2, 2, 0.0f}, {2, 5, 1.0f, 5, 5, 0.0f},
        {2, 5, 0.25f, 2, 5, 0.25f},
        // Frames that would pick data past the frames held are clamped.
        {7, 9, 0.5f, 5, 5, 0.5f},  {-3, 1, 0.5f, 0, 1, 0.5f},  {0, -1, 0.0f, 0, 0, 0.0f},
    };
    // A t at or below 0 settles on A, a t of 1 on B, and both leave t at 0. A clamped pair keeps
    // its t: (7, 9, 0.5) becomes (5, 5, 0.5), although both frames are then the same.
    for (const Case& c : cases) {
        data.SetFrames(c.a, c.b, c.t);
        EXPECT_EQ(data.frameA, c.wantA) << c.a << " " << c.b << " " << c.t;
        EXPECT_EQ(data.frameB, c.wantB) << c.a << " " << c.b << " " << c.t;
        EXPECT_FLOAT_EQ(data.t, c.wantT) << c.a << " " << c.b << " " << c.t;
    }
}

TEST_F(VertexDataFiles, TweenRefusals) {
    Sections one = TweenSkin();
    one.Set("[Common]", {"FramesType Animation", "NumFrames 1"});
    Sections shorter = TweenSkin();
    // Two vertices stand against the three of the other frames. Blending goes vertex by vertex, so
    // the frames must agree in count.
    shorter.Set("[Vertices_Frame2]", {"8 0 0  0 0 1", "1 0 0  0 0 1"});
    Sections missing = TweenSkin();
    missing.Set("[Common]", {"FramesType Animation", "NumFrames 2000000000"});
    VertexDataTween data;
    EXPECT_EQ(Load(data, one, Groups({{0, 3}})), "INTERNAL ERROR: Wrong # animation frames in v.msh\n");
    EXPECT_EQ(Load(data, shorter, Groups({{0, 3}})), "INTERNAL ERROR: # animated vertices mismatch in v.msh\n");
    // A count beyond the file fails at its first missing frame, unsized.
    EXPECT_EQ(Load(data, missing, Groups({{0, 3}})), "INTERNAL ERROR: Can't find '[Vertices_Frame3]' in file 'v.msh'\n");
}

TEST_F(VertexDataFiles, MorphTargetsByWeight) {
    VertexDataMorph data;
    const Groups groups{{0, 3}, {3, 3}};
    ASSERT_EQ(Load(data, MorphSkin(), groups), "");
    // The first frame name belongs to the base and is not counted: three names give two targets,
    // and target 0 is "smile". A target number past the end answers an empty name.
    EXPECT_EQ(data.FrameCount(), 2);
    EXPECT_EQ(data.MorphTargetCount(), 2);
    EXPECT_EQ(RaisedText([&] { data.TweenFrameCount(); }), "ERROR: #tween in morph\n");
    EXPECT_STREQ(data.FrameName(0), "smile");
    EXPECT_STREQ(data.FrameName(1), "frown");
    EXPECT_STREQ(data.FrameName(2), "");
    // Target 0 has one delta in each group, target 1 one in group 0.
    EXPECT_EQ(data.Run(0, 0).count, 1);
    // Run takes the group first and the target second: Run(1, 0) is the part of target 0 that lies
    // in group 1, its delta for vertex 4.
    EXPECT_EQ(data.Run(1, 0).count, 1);
    EXPECT_EQ(data.Run(0, 1).count, 1);
    EXPECT_EQ(data.Run(1, 1).count, 0);

    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    EXPECT_EQ(desc.isStatic, 1) << "all weights 0: the base arrays";
    EXPECT_EQ(desc.positions, data.base.data);

    const float weights[] = {0.5f, 0.0f};
    // The weights must be set before FillDescriptor, which decides by them between the base arrays
    // and the scratch. With a weight above 0 the vertices must then be filled.
    data.SetMorphWeights(weights, 2);
    data.FillDescriptor(desc);
    EXPECT_EQ(desc.isStatic, 0);
    data.FillGroup(desc, groups, 0);
    data.FillGroup(desc, groups, 1);
    // The base x of vertex 1 is 3, so 3 + 0.5 * 0.5 = 3.25. Vertex 4 lies in group 1, which is why
    // both groups had to be filled.
    EXPECT_FLOAT_EQ(desc.positions[1 * 6], 3.25f) << "vertex 1 by half of x 0.5";
    EXPECT_FLOAT_EQ(desc.positions[4 * 6 + 1], 1.5f) << "vertex 4 by half of y 1";
    EXPECT_FLOAT_EQ(desc.positions[2 * 6 + 2], 0.0f) << "the frown's vertex stays";
    EXPECT_FLOAT_EQ(desc.positions[0], 0.0f);

    const float frown[] = {0.0f, 1.0f};
    data.SetMorphWeights(frown, 2);
    float v[6], s, t;
    // GetVertex applies the weights by itself; no descriptor or fill is needed between setting
    // them and asking.
    data.GetVertex(groups, 0, 2, v, s, t);
    EXPECT_FLOAT_EQ(v[2], 1.0f);
    EXPECT_FLOAT_EQ(v[3], 1.0f) << "the normal moves too, not made unit";
    EXPECT_FLOAT_EQ(v[5], 1.0f);
    EXPECT_FLOAT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(t, 1.0f);
}

TEST_F(VertexDataFiles, MorphLinesOutOfOrderCountToTheGroupReached) {
    Sections s = MorphSkin();
    // Vertex 4 (group 1) comes before vertex 1 (group 0): both count to group 1.
    s.Set("[Vertices_Frame1]", {"4  0 1 0  0 0 0", "1  0.5 0 0  0 0 0"});
    VertexDataMorph data;
    const Groups groups{{0, 3}, {3, 3}};
    ASSERT_EQ(Load(data, s, groups), "");
    // The group moves forward only while the lines are read. Vertex 4 takes it to group 1, and
    // vertex 1 does not bring it back, so group 0 is left with an empty run.
    EXPECT_EQ(data.Run(0, 0).count, 0);
    EXPECT_EQ(data.Run(1, 0).count, 2);
    const float weights[] = {1.0f, 0.0f};
    data.SetMorphWeights(weights, 2);
    VertexArrayDesc desc;
    data.FillDescriptor(desc);
    data.FillGroup(desc, groups, 0);
    EXPECT_FLOAT_EQ(desc.positions[1 * 6], 3.0f) << "not moved with group 0";
    // This fill adds 0.5 to the x 3 that the fill of group 0 put into the scratch. The order
    // matters: filling group 0 last would write the base value over the moved one.
    data.FillGroup(desc, groups, 1);
    EXPECT_FLOAT_EQ(desc.positions[1 * 6], 3.5f) << "moved with group 1";
}

TEST_F(VertexDataFiles, MorphRefusals) {
    const auto with = [](const std::string& header, std::vector<std::string> lines) {
        Sections s = MorphSkin();
        s.Set(header, std::move(lines));
        return s;
    };
    // A delta line has seven values: a vertex number, a position delta and a normal delta. Six
    // values are read as a full frame, and five or eight match neither form. The base has vertices
    // 0 to 5, so 6 is the first number out of range.
    struct Case {
        const char* why;
        Sections sections;
        std::string message;
    } cases[] = {
        {"full frames", with("[Vertices_Frame1]", {"0 0 0  0 0 1", "1 0 0  0 0 1"}),
         "INTERNAL ERROR: Morph: obsolete (non-delta) format in v.msh\n"},
        {"five values", with("[Vertices_Frame1]", {"1 0 0 0 0"}),
         "INTERNAL ERROR: Unknown data format in section [Vertices_Frame1]\n"},
        {"eight values", with("[Vertices_Frame1]", {"1 0 0 0 0 0 0 0"}),
         "INTERNAL ERROR: Unknown data format in section [Vertices_Frame1]\n"},
        {"one frame name", with("[FrameNames]", {"base"}), "INTERNAL ERROR: Wrong # frames in morph file v.msh\n"},
        {"NumFrames not the names", with("[Common]", {"FramesType Morph", "NumFrames 4"}),
         "INTERNAL ERROR: # frames mismath in morph file v.msh\n"},
        {"a vertex past the base", with("[Vertices_Frame2]", {"6  0 0 1  1 0 0"}),
         "INTERNAL ERROR: Data corruption in section [Vertices_Frame2]\n"},
        {"a negative vertex", with("[Vertices_Frame2]", {"-1  0 0 1  1 0 0"}),
         "INTERNAL ERROR: Data corruption in section [Vertices_Frame2]\n"},
        {"a target without deltas", with("[Vertices_Frame2]", {}), "INTERNAL ERROR: Missing data in section [Vertices_Frame2]\n"},
        {"a long target name", with("[FrameNames]", {"base", std::string(32, 's'), "frown"}),
         "ERROR: Str_AddSafe: Too large ''+'" + std::string(32, 's') + "'\n"},
    };
    for (const Case& c : cases) {
        VertexDataMorph data;
        EXPECT_EQ(Load(data, c.sections, Groups({{0, 3}, {3, 3}})), c.message) << c.why;
    }
}

TEST_F(VertexDataFiles, ShadowPositions) {
    VertexShadowDataSimple still;
    ASSERT_EQ(LoadShadow(still, StaticSkin()), "");
    EXPECT_EQ(still.VertexCount(), 4);
    // The -1 is neither answer, so the check for 1 proves that the call set it. 1 means the
    // pointer leads into the data's own array, 0 that it leads into the shared scratch.
    int own = -1;
    EXPECT_EQ(still.GetPositions(own), still.positions.data);
    EXPECT_EQ(own, 1);

    VertexShadowDataTween moving;
    ASSERT_EQ(LoadShadow(moving, TweenSkin()), "");
    EXPECT_EQ(moving.VertexCount(), 3);
    moving.SetFrames(1, 1, 0.0f);
    const float* p = moving.GetPositions(own);
    EXPECT_EQ(own, 1);
    EXPECT_FLOAT_EQ(p[0], 2.0f);
    // Between two frames the positions are blended into the scratch: x goes from 2 halfway to 4
    // and gives 3. They are packed three floats a vertex, so the z of vertex 2 is float 2 * 3 + 2.
    moving.SetFrames(1, 2, 0.5f);
    p = moving.GetPositions(own);
    EXPECT_EQ(own, 0);
    EXPECT_EQ(p, VertexScratch.Data());
    EXPECT_FLOAT_EQ(p[0], 3.0f);
    EXPECT_FLOAT_EQ(p[2 * 3 + 2], 6.0f);
    Vec3f min, max;
    moving.Bounds(2, min, max);
    EXPECT_FLOAT_EQ(max.z, 8.0f);

    Sections shorter = TweenSkin();
    // One position stands against the three of frame 0, and shadow frames must agree in count just
    // as the visible ones do.
    shorter.Set("[ShVertices_Frame1]", {"2 0 0"});
    VertexShadowDataTween broken;
    EXPECT_EQ(LoadShadow(broken, shorter), "INTERNAL ERROR: # sh animated vertices mismatch in v.msh\n");
}

TEST(VertexScratch, GrowsToTheRecordsAskedForAndNeverShrinks) {
    ScratchRecords scratch(9);
    EXPECT_EQ(scratch.Capacity(), 0);
    float* first = scratch.Grow(10);
    EXPECT_EQ(scratch.Capacity(), 10);
    // Ten records of nine floats make 90, so 89 is the last float that may be written.
    first[89] = 1.0f;
    // A smaller request returns the same memory, so pointers taken earlier stay good. A larger
    // one, as with 11 below, may move the records, and the old pointer must not be used after it.
    EXPECT_EQ(scratch.Grow(4), first);
    EXPECT_EQ(scratch.Capacity(), 10);
    scratch.Grow(11);
    EXPECT_EQ(scratch.Capacity(), 11);
}

}  // namespace
