/*
 * Builds a posable object out of a tree of chunks, either from a loaded HIM or by copying one
 * subtree of another object, and keeps its matrices, visibility, collision entries and shadow
 * count in step. Chunk 0 is the root, which stays at identity, so chunk p owns collision entry p -
 * 1. Moving a chunk only marks its subtree, and world matrices are worked out later from the
 * parent's world matrix, attach and local. Both builders therefore fill the chunks first, then
 * call FinishChunks, mark the chunks and update the matrices. Subtree searches by name rely on the
 * same depth-first chunk order as the matrix updates.
 */
#include "mesh/objects/HierMeshObj.h"

#include "foundation/host/ErrorReport.h"
#include "mesh/collision/CollisMesh.h"
#include "mesh/objects/FrameRange.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cctype>
#include <cstring>
#include <new>

namespace {

CppClassRec hierMeshObjRec("HierMeshObj");
JavaClassRec hierMeshObjClass("com/qorvex/ux7/engine/HierMeshObj");

// The mesh's first collision block, or null.
CollisMesh* FirstBlock(Skin* mesh) { return mesh && mesh->collision.count > 0 ? &mesh->collision[0] : nullptr; }

}  // namespace

void HierChunk::SetFrame(int f0, int f1, float t) {
    frame0 = f0;
    frame1 = f1;
    blend = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}

// The second frame is always the one after the first, held at INT_MAX so the addition can't
// overflow. A range of one frame needs no blending and skips the fraction lookup.
void HierChunk::SetFrameFromRange(int first, int last, float t) {
    if (first == last) {
        SetFrame(first, first, 0.0f);
        return;
    }
    const FrameAtFraction at(first, last, t);
    frame0 = at.frame;
    frame1 = frame0 == INT_MAX ? INT_MAX : frame0 + 1;
    blend = at.blend;
}

void HierChunk::SetVisible(int on) {
    if (on) {
        flags = static_cast<uint8_t>(flags & ~kChunkHidden);
    } else {
        flags = static_cast<uint8_t>(flags | kChunkHidden);
    }
}

HierMeshObj::HierMeshObj() = default;

// Reset may raise an error, and noexcept(false) lets it leave the destructor instead of ending the
// program.
HierMeshObj::~HierMeshObj() noexcept(false) { Reset(); }

JavaClassRec* HierMeshObj::GetJavaClassRec() { return &hierMeshObjClass; }

CppClassRec* HierMeshObj::GetCppClassRec() { return &hierMeshObjRec; }

void HierMeshObj::Reset() {
    him.Reset();
    // This pointer owns nothing: it points into the loaded HIM or at ownHierarchy, so it has to be
    // cleared whenever those are let go.
    hierarchy = nullptr;
    ownHierarchy.reset();
    collision.Clear();
    decals.Clear();
    chunks.Clear();
    chunkState.Clear();
    totalMaterials = totalHooks = 0;
    shadowChunks = 0;
}

void HierMeshObj::LoadHIM(const char* name) {
    Reset();
    HIM* file = FObj::GetRelativeAs<HIM>("", name);
    if (!file) ErrInternal("HierMeshObj: Can't load HIM %s", name);
    him.Assign(file);
    // The reference from the load is given back here, and from now on him keeps the file alive.
    // The hierarchy pointer set next depends on that.
    file->Release();
    hierarchy = &file->hierarchy;

    const int n = file->chunks.count;
    chunks.SetSize(n);
    chunkState.SetSize(n);
    for (int i = 0; i < n; ++i) {
        const HIMChunk& record = file->chunks[i];
        HierChunk& chunk = chunks[i];
        chunk.mesh.Assign(record.mesh.Get());
        if (chunk.mesh) chunk.mesh->materials.LoadInto(chunk.materials, nullptr);
        chunk.flags = record.flags;
        chunk.attach = record.attaching;
        chunk.local.SetIdentity();
    }
    visR = file->visR;
    FinishChunks(file->colR);
    for (int i = 1; i < n; ++i) chunks[i].SetFrame(0, 0, 0.0f);
    currentChunk = 1;
    matrixDirty = 2;
    if (n > 0) {
        // The root must start unmarked with an identity matrix: UpdateChunkMatrices reports an
        // error for a marked root and never computes its matrix, yet the root's children are
        // multiplied by it.
        chunkState[0] = 0;
        chunks[0].world.SetIdentity();
    }
    for (int i = 1; i < n; ++i) chunkState[i] = 2;
    UpdateChunkMatrices();
}

// Derives everything that depends on the chunk list as a whole. Flags, meshes and materials must
// already be in place, but matrices are not needed yet.
void HierMeshObj::FinishChunks(float collisionRadius) {
    const int n = chunks.count;
    shadowChunks = 0;
    for (int i = 1; i < n; ++i) {
        if (!chunks[i].Hidden() && chunks[i].CastsShadow()) ++shadowChunks;
    }

    // One LOD base for every chunk mesh that has none: the object changes
    // detail as a whole. A skin shared with an earlier hierarchy keeps its.
    float base = 0.0f;
    for (int i = 0; i < n; ++i) {
        const Skin* mesh = chunks[i].mesh.Get();
        // The base is the largest last-level distance of all meshes: with last distances of 100
        // and 250, each mesh lacking a base gets 250.
        if (mesh && mesh->lods.count > 0) base = std::max(base, mesh->lods[mesh->lods.count - 1].distance);
    }
    for (int i = 0; i < n; ++i) {
        Skin* mesh = chunks[i].mesh.Get();
        if (mesh && !(mesh->lodBaseDistance > 0.0f)) mesh->lodBaseDistance = base;
    }
    // Remapping waits for a separate pass because the common base is known, and stored in the
    // meshes, only after the two loops above.
    for (int i = 0; i < n; ++i) {
        if (Skin* mesh = chunks[i].mesh.Get()) mesh->RemapLodDistances();
    }

    totalMaterials = totalHooks = 0;
    for (int i = 0; i < n; ++i) {
        totalMaterials += chunks[i].materials.count;
        if (chunks[i].mesh) totalHooks += chunks[i].mesh->HookCount();
    }

    collision.Clear();
    collision.radius = collisionRadius;
    const int entries = n > 1 ? n - 1 : 0;
    collision.entries.SetSize(entries);
    int parts = 0;
    for (int k = 1; k < n; ++k) {
        CollisMesh* block = FirstBlock(chunks[k].mesh.Get());
        // A chunk without a collision block still gets an entry, so that entry k - 1 keeps
        // matching chunk k.
        collision.entries[k - 1] = CollisSelection::EntryFor(block, 0);
        if (block) parts += block->parts.count;
    }
    collision.Alloc(entries, parts);
    collision.Fill();
    // The flags are read in place, stepping by the size of a whole HierChunk from chunk 1, which
    // matches entry 0. This needs the chunks to lie next to each other in memory.
    if (entries > 0) collision.EnableByFlags(&chunks[1].flags, static_cast<int>(sizeof(HierChunk)), kChunkHidden);
}

// Copies the source's current chunk and all below it under a new root. The source must be a
// different object, since this one is emptied before the source is read.
void HierMeshObj::BuildSubtree(HierMeshObj& source, const Matrix4f* frame) {
    Reset();
    source.UpdateChunkMatrices();
    const int c = source.currentChunk;
    source.CheckChunk(c);
    const Hierarchy& from = *source.hierarchy;
    const int m = from.nodes[c].descendants;
    // Two extra nodes are the new root and the chosen chunk itself: a chunk with 3 descendants
    // gives 5 nodes.
    const int n = m + 2;
    if (n > kHierarchyMaxNodes) ErrInternal("%s: Too many nodes (%i)", "Hierarchy", n);

    ownHierarchy.reset(new (std::nothrow) Hierarchy);
    if (!ownHierarchy) ErrInternal("HierMeshObj: Can't create hier");
    hierarchy = ownHierarchy.get();
    hierarchy->Init(n);
    hierarchy->Add(0, 0, "_ROOT_", "");
    hierarchy->Add(0, 1, from.Name(c), "_ROOT_");
    // Descendants directly follow their chunk in the source, so c + 1 to c + m is the whole
    // subtree. Parents are linked by name.
    for (int k = 1; k <= m; ++k) hierarchy->Add(0, k + 1, from.Name(c + k), from.Name(from.nodes[c + k].parent));

    chunks.SetSize(n);
    chunkState.SetSize(n);
    chunks[0].flags = source.chunks[0].flags;
    for (int j = 1; j < n; ++j) {
        // The new hierarchy may order nodes differently from how they were added, and fileOrder
        // leads back to the adding order. Source chunk c + k was added as number k + 1, so with c
        // = 4 and a file order of 3 the original is chunk 6.
        const HierChunk& original = source.chunks[c + hierarchy->fileOrder[j] - 1];
        HierChunk& chunk = chunks[j];
        chunk.mesh.Assign(original.mesh.Get());
        if (chunk.mesh) {
            chunk.mesh->materials.LoadInto(chunk.materials, nullptr);
            // Replaced materials carry over.
            chunk.materials.CopyFrom(original.materials);
        }
        chunk.flags = original.flags;
        chunk.local = original.local;
        if (j >= 2) {
            chunk.attach = original.attach;
        } else if (frame) {
            // The chunk keeps its own transform, so its placement is its
            // world matrix without it: then its world matrix stays
            // F^-1 x the source's, as the subtree stays where it was
            // relative to the frame.
            Matrix4f placed;
            const int sourceChunk = c + hierarchy->fileOrder[j] - 1;
            placed.MulAffine(source.chunks[from.nodes[sourceChunk].parent].world, original.attach);
            chunk.attach.RelativeTo(placed, *frame);
        } else {
            // With no frame given, the chunk's world matrix becomes just its own local transform.
            chunk.attach.SetIdentity();
        }
        chunk.frame0 = original.frame0;
        chunk.frame1 = original.frame1;
        chunk.blend = original.blend;
    }

    // The collision radius starts at 1 and the loop at the end can only raise it, so 1 is its
    // lower limit. visR is built up from 0 instead.
    FinishChunks(1.0f);
    currentChunk = 1;
    matrixDirty = 2;
    chunkState[0] = 0;
    chunks[0].world.SetIdentity();
    for (int i = 1; i < n; ++i) chunkState[i] = 2;
    UpdateChunkMatrices();

    // The radii from where the chunks lie now.
    visR = 0.0f;
    for (int j = 1; j < n; ++j) {
        Vec3f t;
        chunks[j].world.GetTranslation(t);
        const float length = std::sqrt(t.LengthSq());
        // Each chunk counts as a sphere around its origin: one at (3, 4, 0) with mesh radius 2
        // reaches 7 from the object's origin.
        if (chunks[j].mesh) visR = std::max(visR, length + chunks[j].mesh->radius);
        collision.radius = std::max(collision.radius, length + collision.EntryRadius(j - 1));
    }
}

// Brings all marked chunks up to date in one ascending pass. That works because a parent comes
// before its children, so its world matrix is already fresh when they use it.
void HierMeshObj::UpdateChunkMatrices() {
    if (chunkState.count > 0 && chunkState[0] != 0) ErrGeneral("HierMesh: ROOT changed");
    const int n = chunks.count;
    if (matrixDirty == 0 || n <= 1) {
        matrixDirty = 0;
        return;
    }
    matrixDirty = 0;
    for (int i = 1; i < n; ++i) {
        if (!chunkState[i]) continue;
        chunkState[i] = 0;
        HierChunk& chunk = chunks[i];
        Matrix4f own;
        own.MulAffine(chunk.attach, chunk.local);
        chunk.world.MulAffine(chunks[hierarchy->nodes[i].parent].world, own);
    }
}

// Updates one chunk without touching its siblings. It climbs to the nearest unmarked ancestor,
// then computes back down: a path gathered as 5, 3, 1 is processed as 1, 3, 5. matrixDirty stays
// set, as other chunks may still be marked.
void HierMeshObj::UpdateChunkMatrix(int p) {
    if (p <= 0 || p >= chunks.count || !chunkState[p]) return;
    int path[kHierarchyMaxNodes];
    int length = 0;
    for (int q = p; q > 0 && chunkState[q] && length < kHierarchyMaxNodes; q = hierarchy->nodes[q].parent) path[length++] = q;
    for (int k = length - 1; k >= 0; --k) {
        const int q = path[k];
        chunkState[q] = 0;
        HierChunk& chunk = chunks[q];
        Matrix4f own;
        own.MulAffine(chunk.attach, chunk.local);
        chunk.world.MulAffine(chunks[hierarchy->nodes[q].parent].world, own);
    }
}

// A subtree is one unbroken run of positions: chunk 4 with 2 descendants marks 4, 5 and 6. Marking
// all of them keeps the rule that an unmarked chunk has no marked ancestor, on which
// UpdateChunkMatrix relies when it stops climbing.
void HierMeshObj::MarkSubtree(int p) {
    const int last = std::min(p + hierarchy->nodes[p].descendants, chunks.count - 1);
    for (int q = p; q <= last; ++q) chunkState[q] = 2;
    matrixDirty = 2;
}

// Index 0 is refused too, so callers can't move or hide the root.
void HierMeshObj::CheckChunk(int i) const {
    if (i < 1 || i >= chunks.count) ErrInternal("HierMesh: Wrong chunk idx (%i, N:%i)", i, chunks.count);
}

// Writes three ints per chunk, root included, so out needs room for 3 * chunks.count; chunk 2
// fills elements 6 to 8.
void HierMeshObj::CopyHierarchyLinks(int* out) const {
    for (int p = 0; p < chunks.count; ++p) {
        const HierNode& node = hierarchy->nodes[p];
        out[3 * p] = node.parent;
        out[3 * p + 1] = node.firstChild;
        out[3 * p + 2] = node.nextBrother;
    }
}

// ---- Subtrees by name ----

namespace {

bool BeginsWithNoCase(const char* name, const char* prefix, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        // tolower is undefined for negative values other than EOF, so the characters are made
        // unsigned first.
        const unsigned char a = static_cast<unsigned char>(name[i]), b = static_cast<unsigned char>(prefix[i]);
        if (!a) return false;
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// With spec set, a digit right after the prefix rules the name out: "Wing" matches "WingL" but not
// "Wing1". Without it both match, and an empty prefix matches every name.
bool Matches(const char* name, const char* prefix, bool spec) {
    const size_t length = std::strlen(prefix);
    if (!spec) return BeginsWithNoCase(name, prefix, length);
    if (length == 0) return !IsDigit(name[0]);
    return BeginsWithNoCase(name, prefix, length) && !IsDigit(name[length]);
}

}  // namespace

template <class Visit>
void HierMeshObj::WalkSubtrees(const char* prefix, bool spec, Visit&& visit) const {
    if (!hierarchy || chunks.count <= 1) return;
    const int n = chunks.count;
    int depth[kHierarchyMaxNodes];
    depth[0] = 0;
    int matchDepth = -1;  // -1: outside a matching subtree
    // Positions are in depth-first order from the root's first child on.
    for (int p = 1; p < n; ++p) {
        depth[p] = depth[hierarchy->nodes[p].parent] + 1;
        // A chunk no deeper than the matched one lies outside its subtree, so the match ends and
        // this chunk is tested afresh. Names inside a matching subtree aren't tested, so no chunk
        // is visited twice.
        if (matchDepth >= 0 && depth[p] <= matchDepth) matchDepth = -1;
        if (matchDepth < 0 && Matches(hierarchy->Name(p), prefix, spec)) matchDepth = depth[p];
        if (matchDepth >= 0) visit(p);
    }
}

// Gives chunk numbers without the root, so position p is written as p - 1. Chunks beyond max are
// dropped, and the result counts those written, not those found.
int HierMeshObj::GetChunksInSubtrees(const char* prefix, int* out, int max) {
    if (!prefix || !out || max <= 0) return 0;
    int written = 0;
    WalkSubtrees(prefix, false, [&](int p) {
        if (written < max) out[written++] = p - 1;
    });
    return written;
}

int HierMeshObj::GetChunksInSubtreesSpec(const char* prefix, int* out, int max) {
    if (!prefix || !out || max <= 0) return 0;
    int written = 0;
    WalkSubtrees(prefix, true, [&](int p) {
        if (written < max) out[written++] = p - 1;
    });
    return written;
}

int HierMeshObj::HideChunksInSubtrees(const char* prefix, int* out, int max) {
    if (!prefix) return 0;
    int written = 0;
    WalkSubtrees(prefix, false, [&](int p) {
        const HierChunk& chunk = chunks[p];
        // Only separable chunks that were still visible are listed, so this test has to come
        // before the chunk is hidden. Hiding goes on even when out is null or full.
        if (out && written < max && !chunk.Hidden() && (chunk.flags & kChunkSeparable)) out[written++] = p - 1;
        SetChunkVisibility(p, 0);
    });
    return written;
}

void HierMeshObj::SetChunkVisibility(int p, int visible) {
    CheckChunk(p);
    HierChunk& chunk = chunks[p];
    const int on = visible ? 1 : 0;
    // Leaving early when nothing changes keeps shadowChunks right; hiding a chunk twice would
    // otherwise subtract it twice.
    if ((chunk.Hidden() ? 0 : 1) == on) return;
    chunk.SetVisible(on);
    collision.SetEntryEnabled(p - 1, on);
    if (chunk.CastsShadow()) shadowChunks += on ? 1 : -1;
    // Decals are dropped for good: showing the chunk again doesn't bring them back.
    if (!on) decals.RemoveChunk(p);
}

void HierMeshObj::SetChunkLocal(int p, const Matrix4f& m) {
    CheckChunk(p);
    chunks[p].local = m;
    MarkSubtree(p);
}

// Boils the pose down to one weighted sum of matrices, visibility and collision state. Different
// poses can in principle give the same value, so equal sums don't prove equal poses.
float HierMeshObj::PoseCRC() {
    // Chunks moved since the last draw count with where they are now: the
    // marked matrices are brought up to date first (summing the stale ones
    // would give a moved pose the checksum of the pose before).
    UpdateChunkMatrices();
    // Row r of a matrix is elements r, r + 4, r + 8, r + 12; 1.10 is left out.
    static const float kWeights[16] = {1.01f, 1.02f, 1.03f, 1.04f, 1.05f, 1.06f, 1.07f, 1.08f,
                                       1.09f, 1.11f, 1.12f, 1.13f, 1.14f, 1.15f, 1.16f, 1.17f};
    long double sum = 0.0L;
    for (int i = 0; i < chunks.count; ++i) {
        // The chunk's index scales its matrix, so swapping the matrices of two chunks normally
        // changes the sum. The root's factor is 0.
        const float a = 0.01f * static_cast<float>(i);
        const float* m = chunks[i].world.m;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) sum += static_cast<long double>(a) * m[r + 4 * c] * kWeights[4 * r + c];
        }
        if (i == 0) continue;
        const long double visible = chunks[i].Hidden() ? 0.0L : 1.0L;
        // The constant is added for hidden chunks as well, so the number of chunks counts too. A
        // visible chunk 3 adds 0.03 + 0.2 + 0.7 = 0.93, a hidden one 0.7.
        sum += visible * (a + 0.2L) + 0.7L;
        const CollisSelectionEntry* entry = i - 1 < collision.entries.count ? &collision.entries[i - 1] : nullptr;
        const long double active = entry && (entry->singleMask > 128 || entry->multiMask > 128) ? 1.0L : 0.0L;
        sum += active * (a + 0.1L) + 0.3L;
    }
    return static_cast<float>(sum);
}
