/*
 * Blends two bone poses into one and turns a pose into a matrix, converting the stored rotation to
 * a Quat for both.
 */
#include "mesh/anim/BoneKey.h"

#include "foundation/math/Quat.h"

namespace {

Quat AsQuat(const Vec4f& v) { return Quat{v.x, v.y, v.z, v.w}; }

}  // namespace

int BoneKey::Interpolate(const BoneKey& a, const BoneKey& b, float t, BoneKey& out) {
    Quat q;
    const int unit = q.SetSlerp(AsQuat(a.rotation), AsQuat(b.rotation), t);
    out.position.Lerp(a.position, b.position, t);
    out.rotation.Set(q.x, q.y, q.z, q.w);
    // Only reported here: BlendBoneChannels normalises on 0 before it blends further.
    return unit;
}

void BoneKey::ToMatrix(Matrix4f& out) const {
    AsQuat(rotation).ToMatrix4f(out);
    out.SetTranslation(position);
}
