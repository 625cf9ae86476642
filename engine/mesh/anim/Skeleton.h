// The named bone tree that skinned meshes and their animations share: a
// Hierarchy whose positions are the bone indices (a parent's index below
// its children's; siblings in the order of the file). Loaded from a
// skeleton file ("ske") and shared by name; read-only once loaded.
//
// File (section file, ";" comments): "NumBones" (1 to 250) in "[General]",
// else in "[Common]"; then "[Bone0]" ... "[Bone<n-1>]", each with "Name"
// (first word, at most 30 characters, unique ignoring case) and, for every
// bone but the first, "Parent" (the name of a bone of an earlier section).
// Bone 0 is the root whatever its "Parent" says.
#pragma once

#include "foundation/objects/FObj.h"
#include "mesh/hierarchy/Hierarchy.h"

class Skeleton : public FObj {
public:
    CppClassRec* GetCppClassRec() override;  // "Skeleton"
    GObj* Clone() override { return nullptr; }
    // Reads the file of the object's name; false after a reported error.
    bool Load() override;
    bool ReLoad() override { return false; }

    // Reads a skeleton file into this object, replacing what it held.
    void Parse(const char* fileName);

    int BoneCount() const { return bones.count; }
    int BoneParent(int bone) const { return bones.nodes[bone].parent; }
    const char* BoneName(int bone) const { return bones.Name(bone); }
    // The index of a bone by name (ignoring case), or -1.
    int BoneIndex(const char* name) const { return bones.Find(name); }

    Hierarchy bones;
};
