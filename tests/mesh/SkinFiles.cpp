/*
 * Composes skeleton, skin and animation files as ordered lists of headers and lines. The builders
 * return Sections by value, so a test can replace or remove parts of its own copy before Text or
 * Binary turns it into a file. Several skins share the same vertex tables, and their face groups
 * refer to those tables by position, so a change to a table affects each skin that uses it.
 */
#include "SkinFiles.h"

#include "BinarySectWriter.h"
#include "MeshTestData.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace meshtest {

// Headers are compared exactly, with brackets and case. A replaced section keeps its place in the
// file; a new one goes to the end.
Sections& Sections::Set(const std::string& header, std::vector<std::string> lines) {
    for (auto& section : sections) {
        if (section.first == header) {
            section.second = std::move(lines);
            return *this;
        }
    }
    sections.emplace_back(header, std::move(lines));
    return *this;
}

// A missing header throws, so a misspelt name fails the test instead of leaving the file
// unchanged.
Sections& Sections::Remove(const std::string& header) {
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (it->first == header) {
            sections.erase(it);
            return *this;
        }
    }
    throw std::logic_error("no section " + header);
}

// The reference points into the list: a later Set that appends, or a Remove, can make it invalid.
std::vector<std::string>& Sections::Lines(const std::string& header) {
    for (auto& section : sections) {
        if (section.first == header) return section.second;
    }
    throw std::logic_error("no section " + header);
}

std::string Sections::Text() const {
    std::string text = "; written by the mesh tests\n";
    for (const auto& section : sections) {
        text += section.first + "\n";
        for (const auto& line : section.second) text += line + "\n";
    }
    return text;
}

// Words are split at white space, so the double spaces that group numbers in the fixtures leave no
// trace in this form.
std::string Sections::Binary() const {
    std::vector<testsect::Section> out;
    for (const auto& section : sections) {
        testsect::Section written;
        written.name = section.first;
        for (const auto& line : section.second) {
            testsect::Items items;
            std::istringstream words(line);
            std::string word;
            while (words >> word) {
                char* end = nullptr;
                const long whole = std::strtol(word.c_str(), &end, 10);
                // The whole word must be used up and fit an int16. "40" becomes an integer, "0.25"
                // stops at the point and becomes a float, and "40000" is out of range and becomes
                // a float as well.
                if (*end == '\0' && whole >= -32768 && whole <= 32767) {
                    items.Int(static_cast<int16_t>(whole));
                    continue;
                }
                // This second parse starts again from the beginning of the word; what it cannot
                // use up, such as "<BASE>", is kept as text.
                const float number = std::strtof(word.c_str(), &end);
                if (*end == '\0') {
                    items.Float(number);
                } else {
                    items.Text(word);
                }
            }
            written.lines.push_back(items.bytes());
        }
        out.push_back(written);
    }
    return testsect::Write(out).bytes;
}

std::string Placement12(float x, float y, float z) {
    char text[96];
    std::snprintf(text, sizeof text, "1 0 0  0 1 0  0 0 1  %g %g %g", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    return text;
}

std::string BlockOnBone(int block, int parentBone) {
    return "[CoCommon_b" + std::to_string(block) + "]\nParentBone " + std::to_string(parentBone) + "\nNParts 1\n" +
           PartSections(block, 0, {Box(0.5f, 0.5f, 0.5f)});
}

// Arm names its parent "spine" while the bone is "Spine", so the link is found only when case is
// ignored. Section numbers are not bone numbers here: Leg is section 2 but bone 3.
Sections Skeleton4() {
    Sections s;
    s.Set("[General]", {"NumBones 4"})
        .Set("[Bone0]", {"Name Root"})
        .Set("[Bone1]", {"Name Spine", "Parent Root"})
        .Set("[Bone2]", {"Name Leg", "Parent Root"})
        .Set("[Bone3]", {"Name Arm", "Parent spine"});
    return s;
}

namespace {

// Each line is a position and a normal. The quad comes first and the triangle starts at vertex 4,
// which the face groups rely on.
const std::vector<std::string> kQuadAndTriangle = {
    "0 0 0  0 0 2", "1 0 0  0 0 2", "1 1 0  0 0 2", "0 1 0  0 0 2",
    "0 0 1  0 0 1", "2 0 1  0 0 1", "0 2 1  0 0 1",
};
const std::vector<std::string> kQuadAndTriangleUV = {"0 0", "1 0", "1 1", "0 1", "0 0", "1 0", "0 1"};
// The first triangle lies flat at z 0 and faces up; the second stands in the plane x 0 and faces
// along x.
const std::vector<std::string> kTwoTriangles = {
    "0 0 0  0 0 1", "3 0 0  0 0 1", "0 3 0  0 0 1", "0 0 2  1 0 0", "0 1 2  1 0 0", "0 0 3  1 0 0",
};
const std::vector<std::string> kTwoTrianglesUV = {"0 0", "1 0", "0 1", "0 0", "1 0", "0 1"};

}  // namespace

// The first line of a face group section holds the totals; each further line gives material, first
// vertex, vertex count, first face and face count. "1 4 3 2 1" is material 1 with vertices 4-6 and
// face 2. Face indices count from the group's first vertex, so that face is "0 1 2" and not "4 5
// 6".
Sections StaticSkin() {
    Sections s;
    s.Set("[Common]", {"FramesType Single"})
        .Set("[LOD]", {"50", "0"})
        .Set("[Materials]", {"skin1", "metal"})
        .Set("[FaceGroups]", {"7 3", "0 0 4 0 2", "1 4 3 2 1"})
        .Set("[Vertices_Frame0]", kQuadAndTriangle)
        .Set("[MaterialMapping]", kQuadAndTriangleUV)
        .Set("[Faces]", {"0 1 2", "0 2 3", "0 1 2"})
        .Set("[ShVertices_Frame0]", {"0 0 0", "1 0 0", "0 1 0", "0 0 1"})
        .Set("[ShFaces]", {"0 1 2", "0 2 3"})
        .Set("[LOD1_Materials]", {"SKIN1", "glass"})
        .Set("[LOD1_FaceGroups]", {"6 2", "0 0 3 0 1", "1 3 3 1 1"})
        .Set("[LOD1_Vertices_Frame0]", kTwoTriangles)
        .Set("[LOD1_MaterialMapping]", kTwoTrianglesUV)
        .Set("[LOD1_Faces]", {"0 1 2", "0 1 2"});
    return s;
}

// Behind the five usual numbers a face group gives its bone count and the bones as positions in
// "[Bones]", not in the skeleton. "1 1" is one bone, Root; "2 2 3" is two, Spine and Arm. The
// 2-bone weights have one line for each triangle vertex, while a 4-bone line is a count followed
// by pairs of bone and weight, the weights adding up to 1 (0.5 + 0.25 + 0.25).
Sections BonedSkin() {
    Sections s;
    s.Set("[Common]", {"FramesType Single"})
        .Set("[Bones]", {"Leg", "Root", "Spine", "Arm"})
        .Set("[BonesLocInRootCS]", {Placement12(0, 0, -1), Placement12(0, 0, 0), Placement12(0, 0, 1),
                                    Placement12(0, 0, 2)})
        .Set("[LOD]", {"50", "0"})
        .Set("[Materials]", {"skin1"})
        .Set("[FaceGroups]", {"7 3", "0 0 4 0 2  1 1", "0 4 3 2 1  2 2 3 0"})
        .Set("[VertexBlending_2Bones]", {"1", "0", "0.25"})
        .Set("[Vertices_Frame0]", kQuadAndTriangle)
        .Set("[MaterialMapping]", kQuadAndTriangleUV)
        .Set("[Faces]", {"0 1 2", "0 2 3", "0 1 2"})
        .Set("[LOD1_Materials]", {"skin1"})
        .Set("[LOD1_FaceGroups]", {"6 2", "0 0 3 0 1  3 1 2 0  0", "0 3 3 1 1  1 3"})
        .Set("[LOD1_VertexBlending_4Bones]", {"2  0 0.75  1 0.25", "1  2 1", "3  0 0.5  1 0.25  2 0.25"})
        .Set("[LOD1_Vertices_Frame0]", kTwoTriangles)
        .Set("[LOD1_MaterialMapping]", kTwoTrianglesUV)
        .Set("[LOD1_Faces]", {"0 1 2", "0 1 2"})
        .Set("[Hooks]", {"Gun Arm", "Eye <BASE>"})
        .Set("[HookLoc]", {Placement12(0, 1, 2), Placement12(5, 0, 0)});
    return s;
}

// Every frame lists all vertices in full, and NumFrames has to match the number of frame sections.
// Halfway from frame 0 to frame 1, a linear blend puts vertex 0 at x 2.
Sections TweenSkin() {
    Sections s;
    s.Set("[Common]", {"FramesType Animation", "NumFrames 3"})
        .Set("[Materials]", {"skin1"})
        .Set("[FaceGroups]", {"3 1", "0 0 3 0 1"})
        .Set("[Vertices_Frame0]", {"0 0 0  0 0 1", "1 0 0  0 0 1", "0 1 0  0 0 1"})
        .Set("[Vertices_Frame1]", {"4 0 0  0 0 1", "1 0 0  0 0 1", "0 1 0  1 0 0"})
        .Set("[Vertices_Frame2]", {"8 0 0  0 0 1", "1 0 0  0 0 1", "0 9 0  0 0 1"})
        .Set("[MaterialMapping]", {"0 0", "1 0", "0 1"})
        .Set("[Faces]", {"0 1 2"})
        .Set("[ShVertices_Frame0]", {"0 0 0", "1 0 0", "0 1 0"})
        .Set("[ShVertices_Frame1]", {"2 0 0", "1 2 0", "0 1 4"})
        .Set("[ShVertices_Frame2]", {"4 0 0", "1 4 0", "0 1 8"})
        .Set("[ShFaces]", {"0 1 2"});
    return s;
}

// Only the drawn vertices of frames 1 and 2 are replaced; the shadow frames stay those of
// TweenSkin and do not follow them.
Sections TweenSkinApart() {
    Sections s = TweenSkin();
    s.Set("[Vertices_Frame1]", {"10 0 0  0 0 1", "11 0 0  0 0 1", "10 1 0  0 0 1"})
        .Set("[Vertices_Frame2]", {"0 0 5  0 0 1", "1 0 5  0 0 1", "0 1 5  0 0 1"});
    return s;
}

// In between, the box is a union and not a blend of the boxes: at 0.5 from frame 0 to frame 1 the
// minimum x is 0, where blending would give 5. Frames 1 and 2 at 0.25 reach from z 0 to z 5 for
// the same reason.
std::vector<BlendedBoxCase> BlendedBoxCases() {
    return {
        {1, 1, 0.0f, {10, 0, 0, 11, 1, 0}, "one frame"},
        {0, 1, 0.0f, {0, 0, 0, 1, 1, 0}, "blend 0: frame A"},
        {0, 1, 0.5f, {0, 0, 0, 11, 1, 0}, "the union"},
        {0, 1, 1.0f, {10, 0, 0, 11, 1, 0}, "blend 1: frame B"},
        {1, 2, 0.25f, {0, 0, 0, 11, 1, 5}, "the union, lifted"},
        {2, -1, 0.5f, {0, 0, 5, 1, 1, 5}, "no frame B"},
    };
}

// Frame 0 is complete; the other frames list only the vertices that move, as index, position
// offset and normal offset. With "smile" fully on, vertex 1 goes from x 3 to x 3.5. Names pair
// with frames by position.
Sections MorphSkin() {
    Sections s;
    s.Set("[Common]", {"FramesType Morph", "NumFrames 3"})
        .Set("[FrameNames]", {"base", "smile", "frown"})
        .Set("[Materials]", {"skin1"})
        .Set("[FaceGroups]", {"6 2", "0 0 3 0 1", "0 3 3 1 1"})
        .Set("[Vertices_Frame0]", kTwoTriangles)
        .Set("[Vertices_Frame1]", {"1  0.5 0 0  0 0 0", "4  0 1 0  0 0 0"})
        .Set("[Vertices_Frame2]", {"2  0 0 1  1 0 0"})
        .Set("[MaterialMapping]", kTwoTrianglesUV)
        .Set("[Faces]", {"0 1 2", "0 1 2"});
    return s;
}

// "[AnimBone<k>]" belongs to line k of "[AnimatedBones]" and has one line for each time: a
// rotation quaternion x, y, z, w, then a position. The times are unevenly spaced, 40 and then 60
// apart, so a frame cannot be found by one division: time 70 is halfway from frame 1 to frame 2,
// where a linear blend puts Root at x 3.5.
Sections Animation3() {
    Sections s;
    s.Set("[AnimatedBones]", {"Root", "Spine", "Arm", "Leg"})
        .Set("[Common]", {"NumFrames 3", "TimeIn 10", "TimeOut 20", "FPS 25"})
        .Set("[Time]", {"0", "40", "100"})
        .Set("[AnimBone0]", {"0 0 0 1  0 0 0", "0 0 0 1  2 0 0", "0 0 0 1  5 0 0"})
        .Set("[AnimBone1]", {"0 0 0 1  0 0 1", "0 0 0 1  0 0 1", "0 0 0 1  0 0 1"})
        .Set("[AnimBone2]", {"0 0 0.70710678 0.70710678  0 1 0", "0 0 0 1  0 1 0", "0 0 0 1  0 1 0"})
        .Set("[AnimBone3]", {"0 0 0 1  0 0 -1", "0 0 0 1  0 0 -1", "0 0 0 1  0 0 -1"});
    return s;
}

}  // namespace meshtest
