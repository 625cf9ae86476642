// A mesh's geometry as the drawers and collision see it: its levels of
// detail with their file distances and the switch distances that the
// drawers compare with the camera's uniform distance, and its collision
// blocks. The mesh loader fills it.
#pragma once

#include "foundation/containers/Array.h"
#include "foundation/objects/FObj.h"
#include "mesh/collision/CollisMesh.h"

#include <vector>

struct SkinLod {
    float distance = 0.0f;        // from the mesh file
    float switchDistance = 0.0f;  // distance bent by MeshLodExponent; ascending over the levels
};

class Skin : public FObj {
public:
    CppClassRec* GetCppClassRec() override;  // "Skin"

    // Switch distances from the file distances with MeshLodExponent:
    // base (lodBaseDistance when above 0, else the last LOD's distance)
    // x (distance / base) ^ exponent.
    void RemapLodDistances();

    // The level of detail for a camera distance d: with the uniform distance
    // u = (float)(d x scale + offset) of the camera, -1 when u is at or
    // beyond the last level's switch distance (nothing is drawn), else the
    // first level whose switch distance is greater than u.
    int LodIndexAt(double d) const;
    // That level's record, or null.
    const SkinLod* LodAt(double d) const;

    // Whether a collision slot holds a block of positive radius.
    bool HasCollisionBlock() const;

    // Common base of the meshes of one hierarchy (0: none given).
    float lodBaseDistance = 0.0f;
    std::vector<SkinLod> lods;
    // Collision slots: one, or one per bone of a skinned mesh; a slot that
    // the file does not fill keeps radius -1 and no parts.
    Array<CollisMesh> collision;
};

// Remaps every Skin of the named-object table.
void RemapAllSkinLods();
