// The collision queries of hierarchical meshes: the chunks' world matrices
// as entry matrices, the chunks' names in the hit records.
#include "mesh/objects/HierMeshObj.h"

#include "mesh/collision/CollisQueries.h"
#include "mesh/objects/MeshObj.h"

namespace {

// Lends the query code the object's chunk matrices in place, without a copy. Entry e stands for
// chunk e + 1, since the root at node 0 has no collision entry. The owner holds a reference to the
// object and must not outlive it; here each one is a temporary that lasts for a single query call.
class HierOwner : public CollisOwner {
public:
    // The first matrix is that of chunk 1 and the step is the size of a whole HierChunk, so entry
    // 2 finds its matrix two chunks further on, in chunk 3. With the root alone there is no chunk
    // 1 to point at, hence the null.
    HierOwner(const Matrix4f& placement, const HierMeshObj& object)
        : CollisOwner(placement, object.ChunkCount() > 1 ? &object.Chunk(1).world : nullptr,
                      static_cast<int>(sizeof(HierChunk))),
          object(object) {}
    const char* ChunkText(int entry) const override { return object.ChunkName(entry + 1); }

private:
    const HierMeshObj& object;
};

class BodyOwner : public CollisOwner {
public:
    explicit BodyOwner(const Matrix4f& placement) : CollisOwner(placement) {}
    const char* ChunkText(int) const override { return "Body"; }
};

}  // namespace

// Takes a node number: the root, a number past the end, a hidden chunk and a chunk without an
// entry are all inactive. Otherwise one of the two masks must carry the entry-on bit.
bool HierMeshObj::CollisionActive(int p) const {
    if (p < 1 || p >= chunks.count || chunks[p].Hidden() || p - 1 >= collision.entries.count) return false;
    const CollisSelectionEntry& entry = collision.entries[p - 1];
    return ((entry.singleMask | entry.multiMask) & CollisSelection::kEntryOn) != 0;
}

int HierMeshObj::DetectPoint(const Matrix4f& placement, const Vec3f& point) {
    // The owner points straight at the chunks' world matrices, so they must be up to date before
    // the query reads them. The other queries keep the same order.
    UpdateChunkMatrices();
    return collisquery::DetectPoint(collision, HierOwner(placement, *this), point);
}

int HierMeshObj::DetectBox(const Matrix4f& placement, const Vec3f& reference, float h, float zl, float zh) {
    UpdateChunkMatrices();
    return collisquery::DetectBox(collision, HierOwner(placement, *this), reference, h, zl, zh);
}

int HierMeshObj::DetectSphere(const Matrix4f& placement, const Vec3f& centre, float radius) {
    UpdateChunkMatrices();
    return collisquery::DetectSphere(collision, HierOwner(placement, *this), centre, radius);
}

float HierMeshObj::DetectPlane(const Matrix4f& placement, const Vec4f& plane) {
    UpdateChunkMatrices();
    return collisquery::DetectPlane(collision, HierOwner(placement, *this), plane);
}

float HierMeshObj::DetectSegment(const Matrix4f& placement, const Vec3f& start, const Vec3f& end) {
    UpdateChunkMatrices();
    return collisquery::DetectSegment(collision, HierOwner(placement, *this), start, end);
}

float HierMeshObj::DetectQuad(const Matrix4f& placement, const Vec3f corners[4]) {
    UpdateChunkMatrices();
    return collisquery::DetectQuad(collision, HierOwner(placement, *this), corners);
}

int HierMeshObj::DetectHierMesh(const Matrix4f& placement, HierMeshObj& other, const Matrix4f& otherPlacement) {
    UpdateChunkMatrices();
    other.UpdateChunkMatrices();
    const int result = collisquery::DetectSelection(collision, HierOwner(placement, *this), other.collision,
                                                    HierOwner(otherPlacement, other));
    // The shared hit record holds entry numbers; they become names with the same shift by one, so
    // own entry 0 is named after chunk 1. Without a hit the names stay as they were.
    if (result > 0) {
        CollisLastHit.SetOwnChunk(ChunkName(CollisLastHit.ownEntry + 1));
        CollisLastHit.SetOtherChunk(other.ChunkName(CollisLastHit.otherEntry + 1));
    }
    return result;
}

int HierMeshObj::DetectMesh(const Matrix4f& placement, MeshObj& other, const Matrix4f& otherPlacement) {
    UpdateChunkMatrices();
    const int result = collisquery::DetectSelection(collision, HierOwner(placement, *this), other.collision,
                                                    BodyOwner(otherPlacement));
    if (result > 0) {
        CollisLastHit.SetOwnChunk(ChunkName(CollisLastHit.ownEntry + 1));
        // A plain mesh has a single body instead of chunks, so its entry number is not looked up.
        CollisLastHit.SetOtherChunk("Body");
    }
    return result;
}

int HierMeshObj::DetectSegmentMulti(const Matrix4f& placement, const Vec3f& start, const Vec3f& end,
                                    int entryAndExit) {
    UpdateChunkMatrices();
    return collisquery::DetectSegmentMulti(collision, HierOwner(placement, *this), start, end, entryAndExit);
}

int HierMeshObj::DetectQuadMulti(const Matrix4f& placement, const Vec3f corners[4]) {
    UpdateChunkMatrices();
    return collisquery::DetectQuadMulti(collision, HierOwner(placement, *this), corners);
}
