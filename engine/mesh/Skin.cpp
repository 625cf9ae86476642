/*
 * Loads a skin from its file and picks its level of detail by camera distance. An offered skeleton
 * waits in a file-wide pointer until the next load consumes it. The level lookup searches the
 * switch distances that the remapping derives, so these go stale when the base distance or
 * MeshLodExponent changes, until a remap runs again.
 */
#include "mesh/Skin.h"

#include "mesh/heightmap/HeightMapMesh.h"
#include "mesh/skin/SkinLoader.h"
#include "render/camera/Camera.h"
#include "render/lighting/Lighting.h"

#include <cmath>

namespace {

CppClassRec skinRec("SkinTL");

class SkinLink : public FObjLink {
public:
    SkinLink() : FObjLink(&skinRec, "msh") {}
    FObj* Create(const char*) override { return new Skin; }
};

SkinLink skinLink;

// The skeleton offered to the next skin load; no link held.
Skeleton* skeletonForLoad = nullptr;

}  // namespace

Skin::Skin() = default;

Skin::~Skin() noexcept(false) = default;

CppClassRec* Skin::GetCppClassRec() { return &skinRec; }

void Skin::SetSkeletonForLoad(Skeleton* offered) { skeletonForLoad = offered; }

bool Skin::Load() {
    // Taken before anything else: skins loaded later must not see it.
    skeleton.Assign(skeletonForLoad);
    skeletonForLoad = nullptr;
    try {
        SkinLoader(*this, Name()).Read();
        return true;
    } catch (...) {
        // A failed read leaves no height map behind, and the exception ends here as a false
        // result.
        SetHeightMap(nullptr);
        return false;
    }
}

void Skin::SetHeightMap(HeightMapMesh* mesh) { heightMap.reset(mesh); }

void Skin::RemapLodDistances() {
    if (lods.count == 0) return;
    const float base = lodBaseDistance > 0.0f ? lodBaseDistance : lods[lods.count - 1].distance;
    // Without a positive base the division below is meaningless, so the file distances serve
    // unchanged.
    if (!(base > 0.0f)) {
        for (int i = 0; i < lods.count; ++i) lods[i].switchDistance = lods[i].distance;
        return;
    }
    const float inverse = 1.0f / base;
    for (int i = 0; i < lods.count; ++i) {
        SkinLod& lod = lods[i];
        // With base 1000 and exponent 0.5, a distance of 250 becomes 1000 x 0.25 ^ 0.5 = 500; a
        // distance equal to the base stays put.
        lod.switchDistance = base * std::pow(lod.distance * inverse, MeshLodExponent);
    }
}

int Skin::LodIndexAt(double d) const {
    const int n = lods.count;
    if (n == 0) return -1;
    const float u = static_cast<float>(d * Camera.uniformScale + Camera.uniformOffset);
    // Written negated so that a NaN distance also gives -1.
    if (!(u < lods[n - 1].switchDistance)) return -1;
    // The first switch distance above u; the last one is.
    int low = 0, high = n - 1;
    // Needs ascending switch distances. With 100, 200, 400 and u = 200, middle 1 is not above u,
    // so low becomes 2.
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
        // The table also holds objects of other classes, which the cast skips.
        if (Skin* skin = dynamic_cast<Skin*>(object)) skin->RemapLodDistances();
    }
}
