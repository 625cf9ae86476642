#include "mesh/Skin.h"

#include "render/lighting/Lighting.h"

#include <cmath>

namespace {

CppClassRec skinRec("Skin");

}  // namespace

CppClassRec* Skin::GetCppClassRec() { return &skinRec; }

void Skin::RemapLodDistances() {
    if (lods.empty()) return;
    const float base = lodBaseDistance > 0.0f ? lodBaseDistance : lods.back().distance;
    if (!(base > 0.0f)) {
        for (SkinLod& lod : lods) lod.switchDistance = lod.distance;
        return;
    }
    const float inverse = 1.0f / base;
    for (SkinLod& lod : lods) {
        lod.switchDistance = base * std::pow(lod.distance * inverse, MeshLodExponent);
    }
}

void RemapAllSkinLods() {
    for (FObj* object = FObjHashTable::Next(nullptr); object; object = FObjHashTable::Next(object)) {
        if (Skin* skin = dynamic_cast<Skin*>(object)) skin->RemapLodDistances();
    }
}
