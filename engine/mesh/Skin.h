// A mesh's geometry as the render settings see it: its levels of detail with
// their file distances and the switch distances that the drawers compare
// with the camera's uniform distance. The mesh loader fills it.
#pragma once

#include "foundation/objects/FObj.h"

#include <vector>

struct SkinLod {
    float distance = 0.0f;        // from the mesh file
    float switchDistance = 0.0f;  // distance bent by MeshLodExponent
};

class Skin : public FObj {
public:
    CppClassRec* GetCppClassRec() override;  // "Skin"

    // Switch distances from the file distances with MeshLodExponent:
    // base (lodBaseDistance when above 0, else the last LOD's distance)
    // x (distance / base) ^ exponent.
    void RemapLodDistances();

    // Common base of the meshes of one hierarchy (0: none given).
    float lodBaseDistance = 0.0f;
    std::vector<SkinLod> lods;
};

// Remaps every Skin of the named-object table.
void RemapAllSkinLods();
