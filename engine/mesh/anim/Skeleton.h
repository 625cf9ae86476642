// The named bone tree that skinned meshes and their animations share: a
// Hierarchy whose positions are the bone indices (a parent's index below
// its children's). The skeleton file loader fills it.
#pragma once

#include "foundation/objects/FObj.h"
#include "mesh/hierarchy/Hierarchy.h"

class Skeleton : public FObj {
public:
    CppClassRec* GetCppClassRec() override;  // "Skeleton"
    GObj* Clone() override { return nullptr; }
    bool ReLoad() override { return false; }

    int BoneCount() const { return bones.count; }
    int BoneParent(int bone) const { return bones.nodes[bone].parent; }
    const char* BoneName(int bone) const { return bones.Name(bone); }
    // The index of a bone by name (ignoring case), or -1.
    int BoneIndex(const char* name) const { return bones.Find(name); }

    Hierarchy bones;
};
