/*
 * Fills a mesh from a description or from another mesh's chunk, then answers hook and collision
 * queries for its current frame state. Both ways of filling begin with Reset and end with a skin,
 * one collision entry and the material slots. The frame setters write frame0, frame1 and blend,
 * then call UpdateCollisionFrame so that the entry follows them. The Detect methods hand that
 * selection to collisquery under the matrix the caller passes, not the placement member.
 */
#include "mesh/objects/MeshObj.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/collision/CollisMesh.h"
#include "mesh/collision/CollisQueries.h"
#include "mesh/objects/FrameRange.h"

namespace {

CppClassRec meshObjRec("MeshObj");
JavaClassRec meshClass("com/qorvex/ux7/engine/Mesh");

// A static mesh names its one entry "Body".
class MeshOwner : public CollisOwner {
public:
    explicit MeshOwner(const Matrix4f& placement) : CollisOwner(placement) {}
    const char* ChunkText(int) const override { return "Body"; }
};

// Needs count >= 1: with count 0, frame 0 would give -1. HookMatrix returns early for an empty
// frame count, which keeps this true.
int ClampFrame(int frame, int count) { return frame < 0 ? 0 : frame >= count ? count - 1 : frame; }

}  // namespace

MeshObj::MeshObj() = default;

// A destructor is noexcept by default, so an exception leaving the cleanup would end the program
// without noexcept(false). The decals are cleared here because Reset leaves them alone.
MeshObj::~MeshObj() noexcept(false) {
    Reset();
    decals.Clear();
}

JavaClassRec* MeshObj::GetJavaClassRec() { return &meshClass; }

CppClassRec* MeshObj::GetCppClassRec() { return &meshObjRec; }

// Leaves decals, placement and fastShadow as they are, so these outlive a reload.
void MeshObj::Reset() {
    sim.Reset();
    skin.Reset();
    materials.Clear();
    scale.Set(1.0f);
    frame0 = frame1 = 0;
    blend = 0.0f;
    collision.Clear();
}

void MeshObj::LoadSIM(const char* name) {
    // The old contents go before the new name is looked up, so a failed load does not bring them
    // back.
    Reset();
    SIM* description = FObj::GetRelativeAs<SIM>("", name);
    if (!description) ErrInternal("MeshObj: Can't load SIM %s", name);
    sim.Assign(description);
    description->Release();
    skin.Assign(description->mesh.Get());
    if (!skin) ErrInternal("MeshObj: Can't load SIM %s", name);

    CollisMesh* block = skin->collision.count > 0 ? &skin->collision[0] : nullptr;
    collision.radius = block ? block->radius : -1.0f;
    // The entry is made even when the skin has no collision block; it then has a null block, a
    // radius of -1 and no parts.
    collision.entries.SetSize(1);
    collision.entries[0] = CollisSelection::EntryFor(block, 0);
    collision.Alloc(1, block ? block->parts.count : 0);
    collision.Fill();
    skin->materials.LoadInto(materials, nullptr);
}

void MeshObj::FromChunk(Skin* mesh, const CollisSelectionEntry& entry, const MaterialArray& slots) {
    // Since this clears materials and collision first, entry and slots must not refer to this
    // mesh's own.
    Reset();
    if (!mesh) ErrGeneral("MeshObj: chunk is empty");
    skin.Assign(mesh);
    collision.radius = entry.block ? entry.block->radius : -1.0f;
    collision.entries.SetSize(1);
    collision.entries[0] = entry;
    collision.Alloc(1, entry.block ? entry.block->parts.count : 0);
    collision.Fill();
    materials.SetSize(slots.count);
    for (int i = 0; i < slots.count; ++i) {
        if (!slots[i]) ErrInternal("Material set: NULL pointer");
        materials[i].Assign(slots[i].Get());
    }
}

// ---- Frames ----

void MeshObj::UpdateCollisionFrame() {
    if (collision.entries.count == 0) return;
    CollisSelectionEntry& entry = collision.entries[0];
    // The collision takes one whole frame and does not interpolate: for the pair 3 and 4, blend
    // 0.5 picks 3 and 0.6 picks 4.
    const int f = frame1 >= 0 && blend > 0.5f ? frame1 : frame0;
    const int frames = entry.block ? entry.block->FrameCount() : 0;
    // An out-of-range frame falls back to 0, unlike the hooks, which take the nearest: with 10
    // frames, frame 12 gives 0 here but 9 in HookMatrix. The check comes before the cast, so a
    // negative frame cannot wrap.
    entry.frame = static_cast<uint16_t>(f >= 0 && f < frames ? f : 0);
}

void MeshObj::SetFrame(int frame) {
    frame0 = frame1 = frame;
    blend = 0.0f;
    UpdateCollisionFrame();
}

void MeshObj::SetFrame(int f0, int f1, float t) {
    frame0 = f0;
    frame1 = f1;
    blend = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    UpdateCollisionFrame();
}

void MeshObj::SetFrameFromRange(int from, int to, float t) {
    if (from == to) {
        frame0 = frame1 = from;
        blend = 0.0f;
    } else {
        const FrameAtFraction at(from, to, t);
        // The pair ascends even when the range runs backwards. From 8 to 2, frame 5 pairs with 6,
        // while frame 8 pairs with itself and stays inside the range.
        const int hi = from < to ? to : from;
        frame0 = at.frame;
        frame1 = frame0 >= hi ? hi : frame0 + 1;
        blend = at.blend;
    }
    UpdateCollisionFrame();
}

// ---- Hooks ----

bool MeshObj::HookMatrix(int hook, Matrix4f& out) const {
    const Skin* s = skin.Get();
    if (!s || hook < 0 || hook >= s->HookCount() || s->hookFrameCount <= 0) return false;
    const int frames = s->hookFrameCount;
    if (s->framesType == kFramesAnimation && frames > 1) {
        // Frames outside the hook's are taken as its nearest.
        const int a = ClampFrame(frame0, frames), b = ClampFrame(frame1, frames);
        // At either end of the blend the stored matrix is returned as it is, without
        // interpolation.
        if (blend <= 0.0f) {
            out = s->HookMatrix(hook, a);
        } else if (blend >= 1.0f) {
            out = s->HookMatrix(hook, b);
        } else {
            out.Slerp(s->HookMatrix(hook, a), s->HookMatrix(hook, b), blend);
        }
    } else {
        out = s->HookMatrix(hook, 0);
    }
    return true;
}

// ---- Collision ----

int MeshObj::DetectPoint(const Matrix4f& placement, const Vec3f& point) {
    return collisquery::DetectPoint(collision, MeshOwner(placement), point);
}

int MeshObj::DetectBox(const Matrix4f& placement, const Vec3f& reference, float h, float zl, float zh) {
    return collisquery::DetectBox(collision, MeshOwner(placement), reference, h, zl, zh);
}

int MeshObj::DetectSphere(const Matrix4f& placement, const Vec3f& centre, float radius) {
    return collisquery::DetectSphere(collision, MeshOwner(placement), centre, radius);
}

float MeshObj::DetectPlane(const Matrix4f& placement, const Vec4f& plane) {
    return collisquery::DetectPlane(collision, MeshOwner(placement), plane);
}

float MeshObj::DetectSegment(const Matrix4f& placement, const Vec3f& start, const Vec3f& end) {
    return collisquery::DetectSegment(collision, MeshOwner(placement), start, end);
}

float MeshObj::DetectQuad(const Matrix4f& placement, const Vec3f corners[4]) {
    return collisquery::DetectQuad(collision, MeshOwner(placement), corners);
}

int MeshObj::DetectMesh(const Matrix4f& placement, MeshObj& other, const Matrix4f& otherPlacement) {
    const int result =
        collisquery::DetectSelection(collision, MeshOwner(placement), other.collision, MeshOwner(otherPlacement));
    // Only a hit renames the chunks; otherwise this method leaves CollisLastHit alone.
    if (result > 0) {
        CollisLastHit.SetOwnChunk("Body");
        CollisLastHit.SetOtherChunk("Body");
    }
    return result;
}

int MeshObj::DetectSegmentMulti(const Matrix4f& placement, const Vec3f& start, const Vec3f& end, int entryAndExit) {
    return collisquery::DetectSegmentMulti(collision, MeshOwner(placement), start, end, entryAndExit);
}

int MeshObj::DetectQuadMulti(const Matrix4f& placement, const Vec3f corners[4]) {
    return collisquery::DetectQuadMulti(collision, MeshOwner(placement), corners);
}
