// Shadows of hierarchical meshes on the receiver chunks of others (a deck,
// a hull): each receiver chunk ("ShdwRcv0" to "ShdwRcv13", numbered without
// gaps) that a caster can shadow along the sun's light is marked in the
// stencil buffer under its own reference, then the casters' shadows are
// projected onto its plane where that mark is.
#include "mesh/objects/HierMeshShadowPairs.h"

#include "foundation/host/NativeCall.h"
#include "foundation/math/Intersections.h"
#include "mesh/objects/HierMeshObj.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kReceiverChunks = 14;
constexpr int kMaxStencilRef = 254;

struct Receiver {
    int node;
    Matrix4f M;  // camera-relative placement of the chunk
    Vec3f min, max;
    Vec3f n;
    float d;
    int lod;
};

HierMeshObj* Corrupted(jint handle) {
    return HandleOrComplain<HierMeshObj>(handle, "HierMesh");
}

// The plane (n, d) faces the camera.
bool FacesCamera(const Vec3f& n, float d) {
    if (Camera.mode == kCameraPerspective) return n.Dot(Camera.relPosition) + d > 0.0f;
    return n.Dot(Camera.viewDirection) < 0.0f;
}

// The receiver chunks of an object seen from distance 'dist', in number
// order up to the first one missing.
int FindReceivers(HierMeshObj& object, float dist, const Vec3f& L, Receiver* out) {
    int found = 0;
    for (int k = 0; k < kReceiverChunks; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "ShdwRcv%d", k);
        const int p = object.hierarchy ? object.hierarchy->Find(name) : -1;
        if (p <= 0 || p >= object.ChunkCount()) break;
        HierChunk& chunk = object.Chunk(p);
        if (!chunk.CastsShadow()) continue;
        const int lod = chunk.mesh->LodIndexAt(dist);
        if (lod < 0) continue;
        const SkinLod& level = chunk.mesh->lods[lod];
        if (!level.shadowData || level.ShadowFaceCount() == 0) continue;
        object.UpdateChunkMatrix(p);
        Receiver& r = out[found];
        r.M.MulAffine(object.placement.GetMatrix(), chunk.world);
        Vec3f at;
        r.M.GetTranslation(at);
        if (!Camera.IsSphereVisible(at, chunk.mesh->radius)) continue;
        r.n.SetXYZ(r.M.m[8], r.M.m[9], r.M.m[10]);
        r.d = -r.n.Dot(at);
        if (!FacesCamera(r.n, r.d) || !(r.n.Dot(L) < -1e-7f)) continue;
        BlendedFrameBounds(*level.shadowData, chunk.frame0, chunk.frame1, chunk.blend, r.min, r.max);
        r.node = p;
        r.lod = lod;
        ++found;
    }
    return found;
}

// The casters whose shadow along L can reach the receiver object.
void CullCasters(const HierMeshObj& receiver, const Vec3f& at, const Vec3f& L, std::vector<HierMeshObj*>& casters) {
    for (size_t i = 0; i < casters.size();) {
        HierMeshObj& c = *casters[i];
        c.placement.RefreshTranslation();
        Vec3f cp, v;
        c.placement.RelativePosition(cp);
        at.Sub(cp, v);
        const float r = receiver.visR + c.visR;
        const float t = L.Dot(v);
        if (t >= -r && v.LengthSq() - t * t <= r * r) {
            ++i;
        } else {
            casters[i] = casters.back();
            casters.pop_back();
        }
    }
}

// One receiver object with the casters paired with it.
void ShadowOneReceiver(HierMeshObj& receiver, const jint* casterHandles, int count, bool& stop) {
    TRenderManager& rm = RenderManager;
    receiver.placement.RefreshTranslation();
    Vec3f at;
    receiver.placement.RelativePosition(at);
    if (!Camera.IsSphereVisible(at, receiver.visR)) return;
    Vec3f toCamera;
    at.Sub(Camera.relPosition, toCamera);
    const float dist = std::sqrt(toCamera.LengthSq());
    const Vec3f L = SunState.sunLight;
    Receiver receivers[kReceiverChunks];
    const int found = FindReceivers(receiver, dist, L, receivers);
    if (found == 0) return;

    std::vector<HierMeshObj*> casters;
    casters.reserve(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        HierMeshObj* c = Corrupted(casterHandles[j]);
        if (!c) {
            stop = true;
            return;
        }
        casters.push_back(c);
    }
    CullCasters(receiver, at, L, casters);

    for (int i = 0; i < found; ++i) {
        Receiver& r = receivers[i];
        const HierChunk& chunk = receiver.Chunk(r.node);
        bool drawn = false;
        for (HierMeshObj* c : casters) {
            Vec3f cp;
            c->placement.RelativePosition(cp);
            const Vec3f grow{c->visR, c->visR, c->visR};
            Vec3f lo, hi;
            r.min.Sub(grow, lo);
            hi.SetXYZ(r.max.x + grow.x, r.max.y + grow.y, r.max.z + grow.z);
            if (!RayBoxOverlap(cp, L, 0.0f, FLT_MAX, r.M, lo, hi)) continue;
            if (!drawn) drawn = chunk.mesh->lods[r.lod].RenderShadowReceiver(r.M, chunk.frame0, chunk.frame1, chunk.blend) != 0;
            // The shadow's distance: where the light through the caster
            // reaches the receiver object's height.
            const float s = (at.z - cp.z) / L.z;
            const Vec3f onPlane{cp.x + s * L.x, cp.y + s * L.y, cp.z + s * L.z};
            Vec3f away;
            onPlane.Sub(Camera.relPosition, away);
            const float e = std::sqrt(away.LengthSq());
            c->UpdateChunkMatrices();
            Matrix4f P;
            if (rm.ShadowMode() != 0 && c->shadowChunks > 0 && FacesCamera(r.n, r.d) &&
                P.SetPlaneProjection(r.n, r.d, L))
                c->RenderShadowProjective(P, e);
        }
        if (drawn && rm.receiverStencilRef < kMaxStencilRef) ++rm.receiverStencilRef;
    }
}

// Puts the modelview matrix back and the counter to 0 however the work ends.
struct PairsFrame {
    PairsFrame() {
        gl.PushMatrix();
        RenderManager.receiverStencilRef = 0;
    }
    ~PairsFrame() {
        RenderManager.receiverStencilRef = 0;
        gl.PopMatrix();
    }
};

}  // namespace

void RenderShadowPairs(const jint* ShadowPairsArray, int n) {
    PairsFrame frame;
    TRenderManager& rm = RenderManager;
    if (SliderState(rm.sliderShadows, 1) != 2 || GLExtensions.stencilBits < 8) return;
    rm.receiverStencilRef = 1;
    std::vector<std::pair<jint, jint>> sorted(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) sorted[static_cast<size_t>(j)] = {ShadowPairsArray[2 * j], ShadowPairsArray[2 * j + 1]};
    if (n > 1) std::sort(sorted.begin(), sorted.end());
    std::vector<jint> casters;
    for (size_t j = 0; j < sorted.size();) {
        const jint receiverHandle = sorted[j].first;
        casters.clear();
        size_t end = j;
        while (end < sorted.size() && sorted[end].first == receiverHandle) casters.push_back(sorted[end++].second);
        HierMeshObj* receiver = Corrupted(receiverHandle);
        if (!receiver) return;
        bool stop = false;
        ShadowOneReceiver(*receiver, casters.data(), static_cast<int>(casters.size()), stop);
        if (stop) return;
        j = end;
    }
}
