// Small mesh-file fixtures of the skinned-mesh suites, written as ordered
// sections that a test can change before it writes them: a skeleton of four
// bones, skins with two levels of detail (static, boned, tweened, morphed)
// and an animation of three frames.
//
// Skeleton "Root, Spine (Root), Leg (Root), Arm (Spine)" in file order; in
// bone order Root 0, Spine 1, Arm 2, Leg 3.
#pragma once

#include "foundation/objects/FObj.h"
#include "foundation/objects/GObjRef.h"

#include <string>
#include <utility>
#include <vector>

namespace meshtest {

// A section file as headers with their lines, in order.
class Sections {
public:
    // Replaces the lines of a section, or appends the section.
    Sections& Set(const std::string& header, std::vector<std::string> lines);
    Sections& Remove(const std::string& header);
    // The lines of a present section.
    std::vector<std::string>& Lines(const std::string& header);
    std::string Text() const;
    // The same sections in the binary form: each word an item (int16 for
    // whole numbers in range, float for other numbers, else text).
    std::string Binary() const;

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
};

Sections Skeleton4();

// Single frame without bones. Level 0: materials skin1, metal; a quad
// (vertices 0-3, faces 0-1, normals given at length 2) and a triangle
// (vertices 4-6, face 2); shadow vertices and faces. Level 1 at "[LOD]" 50,
// 0: materials SKIN1, glass; two triangles.
Sections StaticSkin();
// The same shapes, boned with Skeleton4: "[Bones]" Leg, Root, Spine, Arm.
// Level 0: the quad on Root, the triangle on Spine and Arm (2-bone weights
// 1, 0, 0.25); level 1: a triangle on Root, Spine and Leg (4-bone records),
// a triangle on Arm. Hooks "Gun" on Arm and "Eye" on the base.
Sections BonedSkin();
// Three tweened frames of one triangle (vertex 0 at x 0, 4, 8), with
// shadow frames.
Sections TweenSkin();
// TweenSkin with its frames apart, so that no frame's box holds another's:
// frame 0 spans (0, 0, 0) .. (1, 1, 0), frame 1 (10, 0, 0) .. (11, 1, 0),
// frame 2 (0, 0, 5) .. (1, 1, 5).
Sections TweenSkinApart();
// Frames A and B with a blend, and the box of TweenSkinApart's level 0 they
// give (minimum x, y, z, maximum x, y, z): frame A's, frame B's from a blend
// of 1 on, the union of both in between; a negative frame B or a blend of 0
// leaves frame A's.
struct BlendedBoxCase {
    int frame0, frame1;
    float blend;
    std::vector<float> box;
    const char* why;
};
std::vector<BlendedBoxCase> BlendedBoxCases();
// A base of two triangles and two targets, "smile" (vertex 1 by x 0.5,
// vertex 4 by y 1) and "frown" (vertex 2 by z 1, normal by x 1).
Sections MorphSkin();
// Three frames (times 0, 40, 100) for Root (x 0, 2, 5), Spine (z 1), Arm
// (y 1, turned 90 degrees about z in frame 0 only) and Leg (z -1); TimeIn
// 10, TimeOut 20, FPS 25.
Sections Animation3();

// "[CoCommon_b<block>]" with its "ParentBone" and one box part.
std::string BlockOnBone(int block, int parentBone);

// The object of a name through the named-object table, as a T with one
// link held; empty when there is none or it is no T.
template <class T>
GObjRef<T> GetAs(const std::string& name) {
    FObj* object = FObj::Get(name.c_str());
    GObjRef<T> held(dynamic_cast<T*>(object));
    if (object) object->Release();
    return held;
}

// "1 0 0  0 1 0  0 0 1  x y z": the axes and an origin.
std::string Placement12(float x, float y, float z);

}  // namespace meshtest
