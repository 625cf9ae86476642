// Collision blocks of mesh files: the part sections, their limits and
// messages, the bounds, and the binary form.
#include "mesh/collision/CollisMesh.h"

#include "foundation/files/SectFile.h"
#include "mesh/collision/CollisPartKeys.h"

#include "BinarySectWriter.h"
#include "MeshTestData.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace meshtest;

namespace {

// A part written from raw tables, for counts that no real body has.
struct RawPart {
    // Text writes this many vertex sections and the same number on the NFrames line. With 0 it
    // writes no [CoVer0...] section at all, which is a different failure from a file that has the
    // section but says NFrames 0.
    int frames = 1;
    std::vector<std::array<float, 3>> vertices;
    // counts holds one number per vertex, and neighbours is the flat list those numbers cut up in
    // vertex order. Nothing here keeps the two in step, so a case can change one alone and make
    // them disagree.
    std::vector<int> counts;
    std::vector<int> neighbours;
    std::vector<std::array<int, 3>> faces;
    // Extra lines for the part's common section, written straight after NFrames. Each must end in
    // a newline, or the [CoVer0...] header that follows would be joined to it.
    std::string common;

    // Flattens the per-vertex neighbour lists into one list plus counts. A tetrahedron gives the
    // counts 3, 3, 3, 3 and 12 neighbours, an intact start that the damage cases then alter.
    static RawPart From(const Shape& shape) {
        RawPart raw;
        raw.vertices = shape.vertices;
        for (const auto& n : Neighbours(shape)) {
            raw.counts.push_back(static_cast<int>(n.size()));
            raw.neighbours.insert(raw.neighbours.end(), n.begin(), n.end());
        }
        raw.faces = shape.faces;
        return raw;
    }

    // Writes the tables as they are, without checking them, so the loader gets to see every
    // inconsistency. The suffix carries the closing bracket: block 0, part 0 gives "_b0p0]", and
    // the headers are a stem followed by it.
    std::string Text(int block = 0, int part = 0) const {
        const std::string suffix = "_b" + std::to_string(block) + "p" + std::to_string(part) + "]";
        std::ostringstream out;
        out << "[CoCommon" << suffix << "\nNFrames " << frames << "\n" << common;
        for (int f = 0; f < frames; ++f) {
            // Every frame repeats the same vertices; only the number in the header differs.
            out << "[CoVer" << f << suffix << "\n";
            for (const auto& v : vertices) out << v[0] << " " << v[1] << " " << v[2] << "\n";
        }
        out << "[CoNeiCnt" << suffix << "\n";
        for (int c : counts) out << c << "\n";
        out << "[CoNei" << suffix << "\n";
        for (int n : neighbours) out << n << "\n";
        out << "[CoFac" << suffix << "\n";
        for (const auto& f : faces) out << f[0] << " " << f[1] << " " << f[2] << "\n";
        return out.str();
    }
};

// A part of exactly v vertices, n neighbours and c faces: points on a
// sphere, every vertex given n / v or one more neighbours, faces over
// neighbouring points (the loader does not ask for a closed body).
RawPart Counted(int v, int n, int c) {
    RawPart raw;
    for (int i = 0; i < v; ++i) {
        // The half step keeps z strictly between -1 and 1, so r never reaches 0 and no two points
        // meet at a pole. For 160 points z runs from 0.99375 down to -0.99375.
        const double z = 1.0 - 2.0 * (i + 0.5) / v, r = std::sqrt(1.0 - z * z), a = i * 2.399963;
        raw.vertices.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)),
                                static_cast<float>(z)});
    }
    for (int i = 0; i < v; ++i) {
        // The remainder goes to the first vertices, so the counts add up to exactly n. For 3000
        // over 160 vertices, 120 of them get 19 and 40 get 18: 2280 + 720 = 3000.
        const int count = n / v + (i < n % v ? 1 : 0);
        raw.counts.push_back(count);
        // Starting at i + 1 keeps a vertex out of its own list as long as the count is below v,
        // and the modulo keeps every index in range: with 160 vertices, vertex 159 starts at 0.
        for (int k = 0; k < count; ++k) raw.neighbours.push_back((i + k + 1) % v);
    }
    // With more than 7 vertices the three corners are always distinct, and three distinct points
    // of a sphere are never on one line, so no face is refused as too small. Past v faces the same
    // triangles come round again, which the count limits do not mind.
    for (int i = 0; i < c; ++i) raw.faces.push_back({i % v, (i + 1) % v, (i + 7) % v});
    return raw;
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    // Only the first match is replaced. The searched text has to be there: a failed find would
    // make replace throw std::out_of_range.
    text.replace(text.find(what), what.size(), with);
    return text;
}

// The count is what the block header claims, independent of how many part sections follow.
// Claiming 2 with one part written is how a missing part is made.
std::string Block(const std::string& parts, int count = 1) { return BlockSections(0, count, parts); }

class CollisLoad : public DataFolder {
protected:
    // The text the load of 'text' raised, "" when it loaded.
    std::string Failure(const std::string& text) {
        return CaptureRaised([&] { LoadBlock(text); }).thrown;
    }
};

TEST_F(CollisLoad, TetrahedronIsTheSmallestPart) {
    auto mesh = LoadBlock(Block(PartSections(0, 0, {Tetrahedron()})));
    ASSERT_EQ(mesh->parts.count, 1);
    const CollisPart& part = mesh->parts[0];
    EXPECT_EQ(part.VertexCount(), 4);
    // Each of the 4 vertices lists the 3 others, so each of the 6 edges is counted from both ends.
    EXPECT_EQ(part.neighbours.count, 12);
    EXPECT_EQ(part.faces.count, 4);
    EXPECT_EQ(part.FrameCount(), 1);
    EXPECT_EQ(part.type, kCollisBoth);
    EXPECT_STREQ(part.name, "");
    // The slanted face's plane: normal (1, 1, 1) / sqrt 3, through (1, 0, 0).
    const Vec4f& slant = part.planes[0][3];
    const float k = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(slant.x, k, 1e-6);
    EXPECT_NEAR(slant.y, k, 1e-6);
    EXPECT_NEAR(slant.z, k, 1e-6);
    EXPECT_NEAR(slant.w, -k, 1e-6);
    const Vec4f& bottom = part.planes[0][0];
    // The normal points out of the body: the solid lies above z = 0, so the bottom face looks
    // down.
    EXPECT_FLOAT_EQ(bottom.z, -1.0f);
    EXPECT_FLOAT_EQ(bottom.w, 0.0f);
    // Bounds: the box [0, 1]^3, origin radius 1, centre radius sqrt(0.75).
    const CollisBounds& b = part.bounds[0];
    EXPECT_FLOAT_EQ(b.max.x, 1.0f);
    EXPECT_FLOAT_EQ(b.min.z, 0.0f);
    EXPECT_FLOAT_EQ(b.originRadius, 1.0f);
    // The box's centre is (0.5, 0.5, 0.5), and the vertex (1, 0, 0) is 0.5 away from it on each
    // axis: sqrt(3 * 0.25).
    EXPECT_NEAR(b.centreRadius, std::sqrt(0.75f), 1e-6);
    EXPECT_FLOAT_EQ(mesh->radius, 1.0f);
}

TEST_F(CollisLoad, NeighbourRangesTileTheListInVertexOrder) {
    auto mesh = LoadBlock(Block(PartSections(0, 0, {Wedge()})));
    const CollisPart& part = mesh->parts[0];
    const auto expected = Neighbours(Wedge());
    // Running sum of the counts so far. Each range must start exactly there, which rules out both
    // gaps and overlaps between the ranges.
    int first = 0;
    for (int v = 0; v < part.VertexCount(); ++v) {
        EXPECT_EQ(part.ranges[v].first, first) << v;
        // This one has to stop the test: the loop below indexes expected[v] up to the loaded count
        // and would run past its end if the counts differed.
        ASSERT_EQ(part.ranges[v].count, static_cast<int>(expected[v].size())) << v;
        for (int k = 0; k < part.ranges[v].count; ++k) EXPECT_EQ(part.neighbours[first + k], expected[v][k]);
        first += part.ranges[v].count;
    }
    // The last range ends where the list ends, so no neighbour is left without a vertex.
    EXPECT_EQ(first, part.neighbours.count);
    // The slope's normal in every plane of the faces that make it.
    const float n = 1.0f / std::sqrt(5.0f);
    // The slope is a rectangle cut into two triangles, faces 6 and 7, and both must give the same
    // normal (1, 0, 2) / sqrt 5.
    for (int f : {6, 7}) {
        EXPECT_NEAR(part.planes[0][f].x, n, 1e-6);
        EXPECT_NEAR(part.planes[0][f].z, 2 * n, 1e-6);
    }
}

TEST_F(CollisLoad, FramesHaveTheirOwnVerticesPlanesAndBounds) {
    // Box takes half sizes, so the first frame spans -1 to 1 and this one spans z 2 to 4. Its
    // farthest corner is (1, 1, 4), at sqrt(18) from the origin.
    const Shape frame1 = Moved(Box(1, 1, 1), 0, 0, 3);
    auto mesh = LoadBlock(Block(PartSections(0, 0, {Box(1, 1, 1), frame1})));
    const CollisPart& part = mesh->parts[0];
    ASSERT_EQ(part.FrameCount(), 2);
    EXPECT_FLOAT_EQ(part.bounds[1].min.z, 2.0f);
    EXPECT_FLOAT_EQ(part.bounds[1].originRadius, std::sqrt(1.0f + 1.0f + 16.0f));
    EXPECT_FLOAT_EQ(part.planes[0][2].w, -1.0f);  // top face z = 1
    EXPECT_FLOAT_EQ(part.planes[1][2].w, -4.0f);  // z = 4
    ASSERT_EQ(mesh->FrameCount(), 2);
    // The mesh has one radius for all frames, the largest of them: sqrt(3) in frame 0 and sqrt(18)
    // in frame 1.
    EXPECT_FLOAT_EQ(mesh->radius, std::sqrt(18.0f));
}

TEST_F(CollisLoad, TypesAndNames) {
    // The type word is matched whatever its case, and without one the part is of both kinds.
    // Fifteen characters is the longest name that loads; sixteen is among the failures further
    // down.
    struct Case {
        const char* common;
        int type;
        const char* name;
    } cases[] = {
        {"", kCollisBoth, ""},
        {"TypeIntExt internal\n", kCollisInternal, ""},
        {"TypeIntExt EXTERNAL\nName Gear\n", kCollisExternal, "Gear"},
        {"Name 123456789012345\n", kCollisBoth, "123456789012345"},  // 15 characters
        {"Name\n", kCollisBoth, ""},                                    // no value
    };
    for (const Case& c : cases) {
        auto mesh = LoadBlock(Block(PartSections(0, 0, {Tetrahedron()}, c.common)));
        EXPECT_EQ(mesh->parts[0].type, c.type) << c.common;
        EXPECT_STREQ(mesh->parts[0].name, c.name) << c.common;
    }
}

TEST_F(CollisLoad, LimitsAreInclusive) {
    // All three limits are met at once. The failure cases below go over each of them by one, so
    // the two tests together fix the exact boundary.
    auto mesh = LoadBlock(Block(Counted(160, 3000, 700).Text()));
    EXPECT_EQ(mesh->parts[0].VertexCount(), 160);
    EXPECT_EQ(mesh->parts[0].neighbours.count, 3000);
    EXPECT_EQ(mesh->parts[0].faces.count, 700);
}

TEST_F(CollisLoad, DamagedPartsFailWithTheirMessages) {
    // The part is taken by value, so each case damages its own copy and every one starts from the
    // same intact tetrahedron.
    auto with = [](RawPart raw, auto change) {
        change(raw);
        return Block(raw.Text());
    };
    const RawPart tetra = RawPart::From(Tetrahedron());
    // Each case breaks one rule and keeps the checks that would answer earlier satisfied. For 11
    // neighbours the last count drops to 2 as well, so the sum still matches; the counts 3, 3, 1,
    // 5 add up to the right 12, so only the vertex with a single neighbour is left to complain
    // about.
    struct Case {
        const char* why;
        std::string text;
        // Compared whole, spelling and file name included, so a reworded message in the loader
        // shows up here.
        std::string message;
    } cases[] = {
        {"161 vertices", Block(Counted(161, 3000, 700).Text()), "INTERNAL ERROR: Too many vertices in m.msh\n"},
        {"3001 neighbours", Block(Counted(160, 3001, 700).Text()), "INTERNAL ERROR: Too many neighbours in m.msh\n"},
        {"701 faces", Block(Counted(160, 3000, 701).Text()), "INTERNAL ERROR: Too many faces in m.msh\n"},
        {"11 neighbours", with(tetra, [](RawPart& r) { r.counts[3] = 2; r.neighbours.pop_back(); }),
         "INTERNAL ERROR: Too few elements in m.msh\n"},
        {"3 faces", with(tetra, [](RawPart& r) { r.faces.pop_back(); }), "INTERNAL ERROR: Too few elements in m.msh\n"},
        {"no vertex section", with(tetra, [](RawPart& r) { r.frames = 0; }),
         "INTERNAL ERROR: Can't find '[CoVer0_b0p0]' in file 'm.msh'\n"},
        {"NFrames 0", Replaced(Block(tetra.Text()), "NFrames 1", "NFrames 0"),
         "INTERNAL ERROR: Too few elements in m.msh\n"},
        {"a frame count the file does not back", Replaced(Block(tetra.Text()), "NFrames 1", "NFrames 2000000000"),
         "INTERNAL ERROR: Can't find '[CoVer1_b0p0]' in file 'm.msh'\n"},
        {"a vertex of one neighbour though the total matches",
         with(tetra, [](RawPart& r) { r.counts = {3, 3, 1, 5}; r.neighbours = {1, 2, 3, 0, 2, 3, 0, 0, 1, 2, 1, 2}; }),
         "INTERNAL ERROR: Wrong # of neighbours in m.msh (vert idx: 2)\n"},
        {"counts not adding up", with(tetra, [](RawPart& r) { r.counts[0] = 4; }),
         "INTERNAL ERROR: Wrong # of neighbours in m.msh\n"},
        {"a count line missing", with(tetra, [](RawPart& r) { r.counts.pop_back(); }),
         "INTERNAL ERROR: Wrong # of neigbours of vertices in m.msh\n"},
        {"neighbour 4 of 4 vertices", with(tetra, [](RawPart& r) { r.neighbours[5] = 4; }),
         "INTERNAL ERROR: Wrong neighbour in m.msh\n"},
        {"neighbour -1", with(tetra, [](RawPart& r) { r.neighbours[0] = -1; }),
         "INTERNAL ERROR: Wrong neighbour in m.msh\n"},
        {"face index 4", with(tetra, [](RawPart& r) { r.faces[2][1] = 4; }),
         "INTERNAL ERROR: VertIdx is out of range in m.msh\n"},
        {"face index -1 (65535)", with(tetra, [](RawPart& r) { r.faces[0][0] = -1; }),
         "INTERNAL ERROR: VertIdx is out of range in m.msh\n"},
        {"collinear face", with(tetra, [](RawPart& r) { r.vertices[3] = {2, 0, 0}; }),
         "INTERNAL ERROR: Face is too small in m.msh\n"},
        {"all vertices at the origin", with(tetra, [](RawPart& r) { r.vertices.assign(4, {0, 0, 0}); }),
         "INTERNAL ERROR: Face is too small in m.msh\n"},
        {"internal and external", with(tetra, [](RawPart& r) { r.common = "TypeIntExt Both\n"; }),
         "INTERNAL ERROR: Unknown int/ext: Both\n"},
        {"16-character name", with(tetra, [](RawPart& r) { r.common = "Name 1234567890123456\n"; }),
         "INTERNAL ERROR: Cls: Too long name of part\n"},
        {"no NFrames", "[CoCommon_b0]\nNParts 1\n[CoCommon_b0p0]\nName x\n",
         "INTERNAL ERROR: SectFile 'm.msh': GetElem: No element 'NFrames' in section #1\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Failure(c.text), c.message) << c.why;

    // A second frame with a vertex fewer: the block reader refuses it.
    RawPart two = tetra;
    // Text now writes two equal vertex sections and NFrames 2, a valid part until a line is taken
    // out of the second one.
    two.frames = 2;
    std::string text = Block(two.Text());
    // The header and its newline are 14 characters, so at + 14 is the first character of the first
    // vertex line.
    const size_t at = text.find("[CoVer1_b0p0]\n");
    const size_t line = text.find('\n', at + 14);
    // Removes that line together with its newline, leaving 3 vertices where frame 0 had 4. These
    // are the two numbers in the expected message.
    text.erase(at + 14, line + 1 - (at + 14));
    EXPECT_EQ(Failure(text), "ERROR: SectFile: GetDataBlock float (#: 3!=4) 'm.msh'\n");
    // A vertex line of two numbers.
    std::string shortLine = Block(tetra.Text());
    // The six characters replaced are the line "1 0 0" and its newline. Sections count from 0 in
    // the message: the block header is #0, the part's common section #1, and the first vertex
    // section #2.
    shortLine.replace(shortLine.find("1 0 0\n"), 6, "1 0\n");
    EXPECT_EQ(Failure(shortLine), "INTERNAL ERROR: GetDataBlock float: Missing a value in sect #2\n");
}

TEST_F(CollisLoad, BlockMessages) {
    const std::string part0 = PartSections(0, 0, {Tetrahedron()});
    // Part 1 with two frames. Next to part 0 with its single frame it makes the mismatch, although
    // each part is valid alone.
    const std::string twoFrames = PartSections(0, 1, {Tetrahedron(), Tetrahedron()});
    std::string eight;
    // All eight parts are really written and valid, so nothing but the limit of 7 can refuse the
    // block.
    for (int p = 0; p < 8; ++p) eight += PartSections(0, p, {Tetrahedron()});
    struct Case {
        const char* why;
        std::string text;
        std::string message;
    } cases[] = {
        {"no parts", Block(part0, 0), "INTERNAL ERROR: [m.msh]: Wrong #parts in collision mesh.\n"},
        {"negative parts", Block(part0, -2), "INTERNAL ERROR: [m.msh]: Wrong #parts in collision mesh.\n"},
        {"eight parts", Block(eight, 8),
         "INTERNAL ERROR: [m.msh]: Too many parts (8) in collision mesh. Max is: 7\n"},
        {"frames not matched", Block(part0 + twoFrames, 2),
         "INTERNAL ERROR: [m.msh]: Non-matched #frames in collision mesh.\n"},
        {"a part missing", Block(part0, 2), "INTERNAL ERROR: Can't find '[CoCommon_b0p1]' in file 'm.msh'\n"},
        {"no block header", part0, "INTERNAL ERROR: Can't find '[CoCommon_b0]' in file 'm.msh'\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Failure(c.text), c.message) << c.why;

    std::string seven;
    // Part p is moved by p along x, so the last one spans 6 to 7 and the merged box must end at 7.
    for (int p = 0; p < 7; ++p) seven += PartSections(0, p, {Moved(Tetrahedron(), float(p), 0, 0)});
    auto mesh = LoadBlock(Block(seven, 7));
    EXPECT_EQ(mesh->parts.count, 7);
    EXPECT_FLOAT_EQ(mesh->bounds[0].max.x, 7.0f);
}

TEST_F(CollisLoad, AFailedLoadLeavesNoRadius) {
    CollisMesh mesh;
    Put("m.msh", Block(PartSections(0, 0, {Tetrahedron()}) + PartSections(0, 1, {Tetrahedron(), Tetrahedron()}), 2));
    SectFile file;
    file.Load("m.msh", ';');
    // The parts have one frame and two, so the load raises. The capture takes the error, and the
    // mesh stays at hand to be looked at afterwards.
    CaptureRaised([&] { mesh.LoadBlock(file, 0); });
    EXPECT_EQ(mesh.radius, -1.0f);
    // Loading again replaces what it held.
    Put("n.msh", Block(PartSections(0, 0, {Box(2, 2, 2)})));
    file.Load("n.msh", ';');
    // The same mesh object goes on after its failure. The new block has one part, so a count of 1
    // shows that nothing of the failed load was kept, and the radius is that of the corner (2, 2,
    // 2).
    mesh.LoadBlock(file, 0);
    EXPECT_EQ(mesh.parts.count, 1);
    EXPECT_FLOAT_EQ(mesh.radius, std::sqrt(12.0f));
}

TEST_F(CollisLoad, MergedBoundsEncloseThePartsAndTakeHalfTheDiagonal) {
    // The boxes span x -4 to -2 and 4 to 6, with a gap between them, so the merged box has to
    // cover space that belongs to neither part.
    const std::string parts =
        PartSections(0, 0, {Moved(Box(1, 1, 1), -3, 0, 0)}) + PartSections(0, 1, {Moved(Box(1, 1, 1), 5, 0, 0)});
    auto mesh = LoadBlock(Block(parts, 2));
    const CollisBounds& merged = mesh->bounds[0];
    EXPECT_FLOAT_EQ(merged.min.x, -4.0f);
    EXPECT_FLOAT_EQ(merged.max.x, 6.0f);
    EXPECT_FLOAT_EQ(merged.min.y, -1.0f);
    // Half the diagonal of the 10 x 2 x 2 box, not a vertex distance.
    EXPECT_FLOAT_EQ(merged.centreRadius, std::sqrt(25.0f + 1.0f + 1.0f));
    // The farthest corner from the origin is (6, 1, 1), on the second box.
    EXPECT_FLOAT_EQ(merged.originRadius, std::sqrt(36.0f + 2.0f));
    EXPECT_FLOAT_EQ(mesh->radius, merged.originRadius);
}

TEST_F(CollisLoad, MergeSkipsEmptyBoundsAndABlockWithoutRadiusFails) {
    CollisBounds a{}, empty{};
    a.min = Vec3f{0, 0, 0};
    a.max = Vec3f{2, 2, 2};
    a.originRadius = 3.0f;
    // Deliberately not the value that fits the box, whose half diagonal is sqrt(3), about 1.73. If
    // merging an empty bounds recomputed anything, the 1 would change.
    a.centreRadius = 1.0f;
    CollisBounds merged = a;
    merged.Merge(empty);  // origin radius 0: nothing changes
    EXPECT_FLOAT_EQ(merged.centreRadius, 1.0f);
    EXPECT_FLOAT_EQ(merged.max.x, 2.0f);

    CollisBounds none;
    // No vertices: the null pointer is not read, and the bounds come out as zeros rather than as
    // untouched or inverted limits.
    none.Compute(nullptr, 0, 12);
    EXPECT_EQ(none.originRadius, 0.0f);
    EXPECT_EQ(none.max.y, 0.0f);

    // A block whose parts all have zero bounds.
    Put("z.msh", "[X]\n");
    // The merge needs the file only for its name in the message, so a file with one unrelated
    // section will do.
    SectFile file;
    file.Load("z.msh", ';');
    CollisMesh mesh;
    mesh.parts.SetSize(2);
    // The parts are set up by hand, one frame each, because a file with such vertices would
    // already fail on its faces.
    for (int p = 0; p < 2; ++p) mesh.parts[p].bounds.SetSize(1);
    EXPECT_EQ(CaptureRaised([&] { mesh.MergeBounds(file); }).thrown,
              "INTERNAL ERROR: [z.msh]: Sphere is too small in collision mesh.\n");
    EXPECT_EQ(mesh.radius, -1.0f);
}

TEST_F(CollisLoad, BinaryFormWithTheHeadName) {
    using testsect::Items;
    const Shape shape = Tetrahedron();
    std::vector<testsect::Section> sections;
    sections.push_back({"[CoCommon_b0]", 0, false, {Items().Text("NParts").Int(1).bytes()}});
    // The second line of this section is the name. The checks further down overwrite just that
    // line, sections[1].lines[1], and write the file anew.
    sections.push_back({"[CoCommon_b0p0]", 0, false,
                        {Items().Text("NFrames").Int(1).bytes(),
                         Items().Text("Name").Bytes({0x01, 0xAD, 0x0E, 0x12, 0x34}).bytes()}});
    testsect::Section vertices{"[CoVer0_b0p0]", 0, false, {}};
    for (const auto& v : shape.vertices) vertices.lines.push_back(Items().Float(v[0]).Float(v[1]).Float(v[2]).bytes());
    sections.push_back(vertices);
    // Filled side by side in the loop below: one line in counts per vertex, one line in list per
    // neighbour, in the same vertex order that the ranges rely on.
    testsect::Section counts{"[CoNeiCnt_b0p0]", 0, false, {}}, list{"[CoNei_b0p0]", 0, false, {}};
    for (const auto& n : Neighbours(shape)) {
        counts.lines.push_back(Items().Int(static_cast<int16_t>(n.size())).bytes());
        for (int v : n) list.lines.push_back(Items().Int(static_cast<int16_t>(v)).bytes());
    }
    sections.push_back(counts);
    sections.push_back(list);
    testsect::Section faces{"[CoFac_b0p0]", 0, false, {}};
    for (const auto& f : shape.faces)
        faces.lines.push_back(Items().Int(static_cast<int16_t>(f[0])).Int(static_cast<int16_t>(f[1])).Int(static_cast<int16_t>(f[2])).bytes());
    sections.push_back(faces);
    // The binary form goes through the same load call as the text form, so the file's own content
    // has to tell the two apart.
    auto mesh = LoadBlock(testsect::Write(sections).bytes, 0, "b.msh");
    EXPECT_STREQ(mesh->parts[0].name, "Head");
    EXPECT_FLOAT_EQ(mesh->radius, 1.0f);

    // Any other float item is not a name.
    sections[1].lines[1] = Items().Text("Name").Bytes({0x01, 0xAE, 0x0E, 0x12, 0x34}).bytes();
    // One byte differs from the item that loaded as "Head", so the exception holds for that exact
    // item and not for number items in general.
    EXPECT_EQ(CaptureRaised([&] { LoadBlock(testsect::Write(sections).bytes, 0, "b.msh"); }).thrown,
              "INTERNAL ERROR: Missing a string value in file (clsName data)\n");
    // An ordinary text item is still read as the name it spells.
    sections[1].lines[1] = Items().Text("Name").Text("Wing").bytes();
    EXPECT_STREQ(LoadBlock(testsect::Write(sections).bytes, 0, "b.msh")->parts[0].name, "Wing");
    // A file cut short.
    const std::string whole = testsect::Write(sections).bytes;
    // The last 7 bytes are gone, so the final section ends in the middle of its data. The load
    // must report that rather than hand out a part with fewer faces.
    EXPECT_EQ(CaptureRaised([&] { LoadBlock(whole.substr(0, whole.size() - 7), 0, "b.msh"); }).thrown,
              "INTERNAL ERROR: SectFile: Binary file corrupted 'b.msh'\n");
}

TEST(CollisKeys, AJoinedKeyIsTheKeyOfTheWholeName) {
    const char* stems[] = {"[CoCommon", "[CoVer0", "[CoNei", "[CoNeiCnt", "[CoFac", "[CoVer12345678"};
    const char* suffixes[] = {"_b0p0]", "_b12p6]", "]", "x", "_b123456p1234567]"};
    // Every stem meets every suffix, 30 pairs in all. The stems and suffixes differ in length, and
    // "[CoNei" is the beginning of "[CoNeiCnt", so a joined hash that ignored the head's length or
    // content would show.
    for (const char* stem : stems) {
        for (const char* suffix : suffixes) {
            SectionKey head, tail, joined, whole;
            head.Set(stem);
            tail.Set(suffix);
            // The joined key is built from two finished keys. It must carry the same hash as the
            // key set from the whole text, or a section stored under one would not be found by the
            // other.
            joined.SetJoined(head, tail);
            whole.Set((std::string(stem) + suffix).c_str());
            EXPECT_STREQ(joined.name, whole.name);
            EXPECT_EQ(joined.length, whole.length);
            EXPECT_EQ(joined.hash, whole.hash) << joined.name;
        }
    }
    SectionKey stem;
    // The stem has no closing bracket, as it is meant to be the head of a join with a block and
    // part suffix.
    CollisVertexStem(17, stem);
    EXPECT_STREQ(stem.name, "[CoVer17");
    SectionKey big;
    // 200 characters fit into one key, but joined with itself it would need 400. Only the first 40
    // characters of the message are compared, as the rest is not fixed here.
    big.Set(std::string(200, 'a').c_str());
    EXPECT_EQ(CaptureRaised([&] { stem.SetJoined(big, big); }).thrown.substr(0, 40), "INTERNAL ERROR: SectionKey: Too long nam");
}

}  // namespace
