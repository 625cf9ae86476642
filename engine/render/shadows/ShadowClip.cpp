// The clip of a caster list by the receiving plane raised by 0.15: what dips
// below the ground must not throw a shadow upward.
#include "render/shadows/ShadowState.h"

#include <cmath>
#include <vector>

namespace {

// Cuts a triangle list by a plane and keeps the front part in a reusable output. A first pass
// measures the vertices and counts those behind; if that is none or all of them, the caller gets
// the count and an empty output. Otherwise the front vertices are copied first, then each face is
// copied, dropped or cut, with new vertices appended where its edges meet the plane. The w field
// of the input vertices carries the old-to-new mapping.
constexpr uint32_t kBehind = 0xFFFFFFFFu;

float Side(const float* plane, const TRenderTriangleVertex_V& v) {
    return plane[0] * v.x + plane[1] * v.y + plane[2] * v.z + plane[3];
}

template <class T>
T* Append(TArray<T>& list) {
    if (list.count >= list.capacity) list.Resize(list.capacity + list.capacity / 2 + 2);
    return &list.data[list.count++];
}

}  // namespace

int ClipTrianglesByPlane(const float* plane, TShadowClipOutput& out, TRenderTriangleVertex_V* v, int vertexCount,
                         const TShadowClipFace* faces, int faceCount, int* own) {
    static std::vector<float> side;
    side.assign(static_cast<size_t>(vertexCount), 0.0f);
    int behind = 0;
    for (int i = 0; i < vertexCount; ++i) {
        side[i] = Side(plane, v[i]);
        // A point exactly on the plane counts as front.
        const bool back = side[i] < 0.0f;
        v[i].w = back ? kBehind : 0u;
        behind += back ? 1 : 0;
    }
    out.vertices.count = 0;
    out.faces.count = 0;
    if (behind == 0 || behind == vertexCount) return behind;

    for (int i = 0; i < vertexCount; ++i) {
        if (side[i] < 0.0f) continue;
        TRenderTriangleVertex_V* kept = Append(out.vertices);
        *kept = v[i];
        kept->w = 0;
        v[i].w = static_cast<uint32_t>(out.vertices.count - 1);
    }

    // The point where the edge from front vertex a to behind vertex b meets
    // the plane, made once per pair (b remembers its last one).
    auto crossing = [&](int a, int b) -> uint16_t {
        const uint32_t memo = v[b].w;
        // The memo packs the front vertex from bit 16 up and the new index below, so a = 3 with
        // index 12 is 0x3000C. Indices from 0x3FFF up aren't reused, and the point is simply made
        // again.
        if (memo != kBehind && (memo & 0xFFFFu) < 0x3FFFu && static_cast<int>((memo >> 16) & 0x7FFFu) == a) {
            return static_cast<uint16_t>(memo & 0xFFFFu);
        }
        const TRenderTriangleVertex_V& A = v[a];
        const TRenderTriangleVertex_V& B = v[b];
        const float e = -side[a];
        const float s = plane[0] * (B.x - A.x) + plane[1] * (B.y - A.y) + plane[2] * (B.z - A.z);
        TRenderTriangleVertex_V p;
        if (s * e < 0.0f) {
            p = A;
        } else if (std::fabs(s) < std::fabs(e)) {
            p = B;
        } else {
            // The two tests above hold t between 0 and 1. Side values 3 and -1 give e = -3, s = -4
            // and t = 0.75.
            const float t = e / s;
            p = TRenderTriangleVertex_V{A.x + (B.x - A.x) * t, A.y + (B.y - A.y) * t, A.z + (B.z - A.z) * t, 0};
        }
        p.w = 1;
        *Append(out.vertices) = p;
        const uint32_t index = static_cast<uint32_t>(out.vertices.count - 1);
        v[b].w = (index & 0xFFFFu) | (static_cast<uint32_t>(a) & 0x7FFFu) << 16;
        return static_cast<uint16_t>(index);
    };

    const int ownIn = *own;
    int ownOut = 0;
    for (int f = 0; f < faceCount; ++f) {
        const uint16_t* idx = faces[f].i;
        const bool back[3] = {side[idx[0]] < 0.0f, side[idx[1]] < 0.0f, side[idx[2]] < 0.0f};
        const int made = out.faces.count;
        if (back[0] && back[1] && back[2]) continue;
        if (!back[0] && !back[1] && !back[2]) {
            TShadowClipFace* face = Append(out.faces);
            for (int k = 0; k < 3; ++k) face->i[k] = static_cast<uint16_t>(v[idx[k]].w);
            face->i[3] = 0;
        } else {
            uint16_t points[4];
            int n = 0;
            for (int k = 0; k < 3; ++k) {
                const int cur = idx[k];
                const int next = idx[(k + 1) % 3];
                const bool curBack = back[k];
                const bool nextBack = back[(k + 1) % 3];
                if (!curBack) points[n++] = static_cast<uint16_t>(v[cur].w);
                // The front vertex is passed first whichever way the edge runs, so both faces
                // sharing the edge can find the same point. With corners 0 and 1 in front, the
                // points are v0, v1, x12, x02, split below into two triangles with the winding
                // kept.
                if (curBack != nextBack && n < 4) points[n++] = curBack ? crossing(next, cur) : crossing(cur, next);
            }
            if (n >= 3) {
                *Append(out.faces) = TShadowClipFace{{points[0], points[1], points[2], 0}};
                if (n == 4) *Append(out.faces) = TShadowClipFace{{points[0], points[2], points[3], 0}};
            }
        }
        // Faces keep their order, so the caller's leading own faces stay in the lead; a face cut
        // into two counts twice.
        if (f < ownIn) ownOut += out.faces.count - made;
    }
    *own = ownOut;
    return behind;
}
