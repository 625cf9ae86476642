// Visual rays against hierarchical meshes: the drawn faces of the visible
// chunks, culled by bounding spheres first, hit only through a layer that
// is neither blended nor alpha-tested.
#include "mesh/objects/HierMeshObj.h"

#include "mesh/skin/SkinVisualRay.h"
#include "texture/materials/MaterialLayer.h"
#include "texture/textures/TexFlags.h"

namespace {

// Whether the sphere (c, r) may meet the ray o + t d, t0 <= t <= t1: the
// cheap rejections only.
template <class T>
bool SphereMeetsRay(const T c[3], T r, const T o[3], const T d[3], T t0, T t1) {
    const T v[3] = {c[0] - o[0], c[1] - o[1], c[2] - o[2]};
    const T e = d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
    auto awaySq = [&] {
        T s = 0;
        for (int k = 0; k < 3; ++k) {
            const T w = o[k] + e * d[k] - c[k];
            s += w * w;
        }
        return s;
    };
    if (e <= t0) return !(e < t0 - r) && !(awaySq() > r * r);
    if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - e * e > r * r) return false;
    if (e >= t1 && (e > t1 + r || awaySq() > r * r)) return false;
    return true;
}

// A face counts when its material has a layer that is neither blended nor
// alpha-tested.
int OpaqueLayer(TMaterial* material) {
    if (!material) return 0;
    for (const MaterialLayer* layer : material->layers) {
        if (layer && !(layer->texFlags & (tfBlend | tfTestA))) return 1;
    }
    return 0;
}

}  // namespace

bool HierMeshObj::VisualRayHit(const double ray[6], double t0, double t1, const double frame[16]) {
    VisualHit = VisualHitRec{};
    const double c[3] = {frame[12], frame[13], frame[14]};
    const double R = visR;
    if (!SphereMeetsRay(c, R, ray, ray + 3, t0, t1)) return false;

    // Into the object's space by the rigid frame's inverse.
    const double moved[3] = {ray[0] - c[0], ray[1] - c[1], ray[2] - c[2]};
    float o[3], d[3];
    for (int k = 0; k < 3; ++k) {
        const double* axis = frame + 4 * k;
        o[k] = static_cast<float>(axis[0] * moved[0] + axis[1] * moved[1] + axis[2] * moved[2]);
        d[k] = static_cast<float>(axis[0] * ray[3] + axis[1] * ray[4] + axis[2] * ray[5]);
    }
    const float f0 = static_cast<float>(t0), f1 = static_cast<float>(t1);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    if (!SphereMeetsRay(zero, visR, o, d, f0, f1)) return false;

    UpdateChunkMatrices();
    for (int p = 1; p < chunks.count; ++p) {
        const HierChunk& chunk = chunks[p];
        if (chunk.Hidden() || !chunk.mesh || chunk.mesh->lods.count == 0) continue;
        const float r = chunk.mesh->lods[0].vertexData->Radius(chunk.frame0, chunk.frame1, chunk.blend);
        if (r <= 0.0f) continue;
        const float at[3] = {chunk.world.m[12], chunk.world.m[13], chunk.world.m[14]};
        if (!SphereMeetsRay(at, r, o, d, f0, f1)) continue;
        Matrix4f inverse;
        inverse.InvertAffine(chunk.world);
        Vec3f lo, ld;
        inverse.TransformPoint(Vec3f{o[0], o[1], o[2]}, lo);
        inverse.TransformVector(Vec3f{d[0], d[1], d[2]}, ld);
        if (chunk.mesh->VisualRayHit(0, 1, -1, lo, ld, f0, f1, chunk.materials, OpaqueLayer, chunk.frame0,
                                     chunk.frame1, chunk.blend))
            return true;
    }
    return false;
}
