// Hooks and hook faces of hierarchical meshes: hooks numbered across the
// chunks' meshes, their frames and the faces nearest to a query frame, all
// in the object's space.
#include "mesh/objects/HierMeshObj.h"

#include "foundation/text/Str.h"

#include <cfloat>

// Accepts two kinds of id. Below 65536 it is a running number over all chunks: with counts 2, 0
// and 3, id 3 leaves 1 after chunk 1, passes the empty chunk 2 and ends at node 3, index 1. From
// 65536 on it is node * 65536 + index, so 131073 is node 2, index 1.
bool HierMeshObj::ResolveNumbered(int id, int (*countOf)(const HierChunk&), int& node, int& index) const {
    const uint32_t u = static_cast<uint32_t>(id);
    if (u < 65536u) {
        int left = id;
        for (int p = 1; p < chunks.count; ++p) {
            const int n = countOf(chunks[p]);
            if (left < n) {
                node = p;
                index = left;
                return true;
            }
            left -= n;
        }
        return false;
    }
    // A negative id lands here too, because it is compared unsigned: -1 becomes node 65535, which
    // then has to pass CheckChunk.
    node = static_cast<int>(u >> 16);
    CheckChunk(node);
    index = static_cast<int>(u & 0xFFFFu);
    return index < countOf(chunks[node]);
}

bool HierMeshObj::ResolveHook(int id, int& node, int& hook) const {
    return ResolveNumbered(
        id, [](const HierChunk& c) { return c.mesh ? c.mesh->HookCount() : 0; }, node, hook);
}

int HierMeshObj::FindHook(const char* name) const {
    if (!name) return -1;
    for (int p = 1; p < chunks.count; ++p) {
        const Skin* mesh = chunks[p].mesh.Get();
        if (!mesh) continue;
        for (int h = 0; h < mesh->HookCount(); ++h) {
            // The first match in node order wins. The node is at least 1, so the encoded id cannot
            // be mistaken for a running number.
            if (Str_EqualNoCase(mesh->hooks[h].name, name)) return p * 65536 + h;
        }
    }
    return -1;
}

bool HierMeshObj::HookMatrix(int id, Matrix4f& out) {
    int p, h;
    if (!ResolveHook(id, p, h)) return false;
    const HierChunk& chunk = chunks[p];
    Matrix4f local;
    // ResolveHook succeeds only where the hook count is above the index, so the chunk has a mesh
    // here.
    if (!chunk.mesh->HookMatrixAt(h, local, nullptr, chunk.frame0, chunk.frame1, chunk.blend)) return false;
    UpdateChunkMatrix(p);
    out.Mul(chunk.world, local);
    return true;
}

int HierMeshObj::FindHookFace(const Matrix4f& query, HookFaceChunks which, int& node, Matrix4f& out) {
    int first = 1, last = chunks.count - 1;
    if (which == kFacesOfCurrent) {
        CheckChunk(currentChunk);
        first = last = currentChunk;
        UpdateChunkMatrix(currentChunk);
    } else if (which == kFacesOfCollision) {
        if (collision.Stale()) collision.Refresh();
        bool any = false;
        for (int p = 1; p < chunks.count && !any; ++p) any = CollisionActive(p);
        if (!any) return -1;
        UpdateChunkMatrices();
    } else {
        UpdateChunkMatrices();
    }
    float best = FLT_MAX;
    int bestCode = -1, bestNode = 0;
    for (int p = first; p <= last; ++p) {
        const HierChunk& chunk = chunks[p];
        if (!chunk.mesh) continue;
        if (which == kFacesOfCollision) {
            if (!CollisionActive(p)) continue;
        } else if (chunk.flags & (kChunkHidden | kChunkSlippery)) {
            continue;
        }
        // The query frame is in the object's space, so the mesh needs the inverse to search in its
        // own. A chunk whose matrix cannot be inverted is left out.
        Matrix4f inverse = chunk.world;
        if (!inverse.Invert()) continue;
        float d;
        const int code = chunk.mesh->HookFaceFind(query, inverse, chunk.frame0, chunk.frame1, chunk.blend, &d);
        // The strict comparison keeps the lower node when two faces are equally near.
        if (code >= 0 && d < best) {
            best = d;
            bestCode = code;
            bestNode = p;
        }
    }
    if (bestCode < 0) return -1;
    Matrix4f face;
    // Only the winner's frame is built. The caller's node is written on success alone.
    HookFaceMatrix(bestCode, bestNode, face);
    Skin::HookFaceToWorld(out, query, face);
    node = bestNode;
    return bestCode;
}

void HierMeshObj::HookFaceMatrix(int code, int p, Matrix4f& out) {
    CheckChunk(p);
    const HierChunk& chunk = chunks[p];
    Matrix4f face;
    // A chunk without a mesh keeps this identity, so the result is then the chunk's own matrix.
    face.SetIdentity();
    if (chunk.mesh) chunk.mesh->HookFaceMatrix(code, chunk.frame0, chunk.frame1, chunk.blend, face);
    UpdateChunkMatrix(p);
    out.Mul(chunk.world, face);
}
