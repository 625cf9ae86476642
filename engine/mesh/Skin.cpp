#include "mesh/Skin.h"

#include "render/camera/Camera.h"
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

int Skin::LodIndexAt(double d) const {
    const int n = static_cast<int>(lods.size());
    if (n == 0) return -1;
    const float u = static_cast<float>(d * Camera.uniformScale + Camera.uniformOffset);
    if (!(u < lods[n - 1].switchDistance)) return -1;
    // The first switch distance above u; the last one is.
    int low = 0, high = n - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (lods[middle].switchDistance > u) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

const SkinLod* Skin::LodAt(double d) const {
    const int index = LodIndexAt(d);
    return index < 0 ? nullptr : &lods[index];
}

bool Skin::HasCollisionBlock() const {
    for (int i = 0; i < collision.count; ++i) {
        if (collision[i].radius > 0.0f) return true;
    }
    return false;
}

void RemapAllSkinLods() {
    for (FObj* object = FObjHashTable::Next(nullptr); object; object = FObjHashTable::Next(object)) {
        if (Skin* skin = dynamic_cast<Skin*>(object)) skin->RemapLodDistances();
    }
}
