// The collision queries of skinned objects: the bones' matrices of the
// current pose as entry matrices, the bones' names in the hit records.
#include "mesh/skinned/SkinedObj.h"

#include "mesh/collision/CollisQueries.h"

namespace {

class BoneOwner : public CollisOwner {
public:
    BoneOwner(const Matrix4f& placement, const SkinedObj& object)
        : CollisOwner(placement, object.pose.boneMatrices.data, static_cast<int>(sizeof(Matrix4f))), object(object) {}
    const char* ChunkText(int entry) const override { return object.pose.skeleton->BoneName(entry); }

private:
    const SkinedObj& object;
};

}  // namespace

int SkinedObj::CollisionPoint(const Matrix4f& placement, const Vec3f& point) {
    if (!skin || !MixNow()) return -1;
    return collisquery::DetectPoint(collision, BoneOwner(placement, *this), point);
}

float SkinedObj::CollisionLine(const Matrix4f& placement, const Vec3f& start, const Vec3f& end) {
    if (!skin || !MixNow()) return -1.0f;
    return collisquery::DetectSegment(collision, BoneOwner(placement, *this), start, end);
}
