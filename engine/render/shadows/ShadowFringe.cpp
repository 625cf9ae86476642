/*
 * Finds the outline of the collected shadow triangles and draws a band along it, fading from the
 * shadow's colour to transparent or, in stencil mode, in one flat colour. DrawShadowFringe first
 * has BuildShadowOutline turn the index and group buffers into signed neighbour lists in
 * ShadowEdgeRecords, then walks these records for corners, junctions and edges. The corner pass
 * must come before the edge pass, because it leaves in offsets and marks the joints where two
 * quads share an outer point. The records also serve the shadow volumes, so they are rebuilt on
 * every call.
 */
#include "render/shadows/ShadowFringe.h"

#include "foundation/math/FastMath.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "texture/textures/TexFlags.h"

namespace {

Vec3f Unit(const Vec3f& v) {
    const float lengthSq = v.LengthSq();
    // A zero vector comes back unchanged, so a degenerate edge yields a zero offset instead of a
    // division by zero.
    if (lengthSq <= 0.0f) return v;
    Vec3f out;
    v.Scale(FastInvSqrt(lengthSq), out);
    return out;
}

Vec3f Cross(const Vec3f& a, const Vec3f& b) {
    Vec3f out;
    out.SetCross(a, b);
    return out;
}

Vec3f Position(int index) {
    const TRenderTriangleVertex_V& v = RenderManager.shadowVertices.data[index];
    return Vec3f{v.x, v.y, v.z};
}

// s + d x k
Vec3f Along(const Vec3f& s, const Vec3f& d, float k) { return Vec3f{s.x + d.x * k, s.y + d.y * k, s.z + d.z * k}; }

void Put(const Vec3f& p, uint32_t colour) {
    gl.Color4ubv(reinterpret_cast<const GLubyte*>(&colour));
    gl.Vertex3f(p.x, p.y, p.z);
}

}  // namespace

void BuildShadowOutline() {
    ClearShadowEdges();
    const uint16_t* indices = ShadowIndexBuffer.data;
    int face = 0;
    const int totalFaces = ShadowIndexBuffer.count / 3;
    // The group pairs say how many faces to take next; face runs on across the groups, because the
    // index buffer is one unbroken list.
    for (int g = 0; g + 1 < ShadowGroupBuffer.count; g += 2) {
        const int faces = ShadowGroupBuffer.data[g];
        const int own = ShadowGroupBuffer.data[g + 1];
        for (int i = 0; i < faces && face < totalFaces; ++i, ++face) {
            const uint16_t* t = indices + 3 * face;
            for (int k = 0; k < 3; ++k) {
                const int from = t[k];
                const int to = t[(k + 1) % 3];
                // The first own faces of a group keep their winding and the rest are walked
                // backwards. Two faces then cross a shared edge in opposite directions, and its +1
                // and -1 add up to 0.
                if (i < own) {
                    ShadowEdges_Add(from, to);
                } else {
                    ShadowEdges_Add(to, from);
                }
            }
        }
    }
    // Shared edges cancel: only the outline keeps a balance.
    for (int i = 0; i < kShadowEdgeRecords; ++i) {
        TVertexEdges& r = ShadowEdgeRecords[i];
        int kept = 0;
        for (int k = 0; k < r.count; ++k) {
            if (r.balance[k] == 0) continue;
            // Compacting in place works because kept never passes k, so no entry is overwritten
            // before it has been read.
            r.neighbour[kept] = r.neighbour[k];
            r.balance[kept] = r.balance[k];
            ++kept;
        }
        r.count = kept;
    }
    // Every outline vertex lists all its outline neighbours; the records
    // above are done first, so only each record's own (higher) neighbours are
    // mirrored. A full record drops what does not fit.
    for (int i = kShadowEdgeRecords - 1; i >= 0; --i) {
        TVertexEdges& r = ShadowEdgeRecords[i];
        const int own = r.count;
        for (int k = 0; k < own; ++k) {
            const int l = r.neighbour[k];
            if (l >= kShadowEdgeRecords) continue;
            TVertexEdges& other = ShadowEdgeRecords[l];
            if (other.count >= TVertexEdges::kPlaces) continue;
            other.neighbour[other.count] = static_cast<int16_t>(i);
            other.balance[other.count] = static_cast<int8_t>(-r.balance[k]);
            ++other.count;
        }
    }
}

void DrawShadowFringe() {
    const float w = ShadowFringeWidth;
    const Vec3f n = ReceivingPlaneEye;
    uint32_t inner, outer;
    if (ShadowStencilMode) {
        // The flat stencil colour gets half the alpha: 0x80 becomes 0x40.
        inner = outer = (ShadowColor & 0xFFFFFFu) | ((ShadowColor >> 25) << 24);
    } else {
        inner = ShadowColor | 0xFF000000u;
        outer = ShadowColor & 0xFFFFFFu;
    }
    BuildShadowOutline();

    static Vec3f offsets[kShadowEdgeRecords];
    static int marks[kShadowEdgeRecords];
    const int vertices = RenderManager.shadowVertices.count < kShadowEdgeRecords ? RenderManager.shadowVertices.count
                                                                                 : kShadowEdgeRecords;
    // The arrays are static and keep the last call's values; an offset counts only where its mark
    // was set to 2 in this call.
    for (int i = 0; i < kShadowEdgeRecords; ++i) marks[i] = -1;

    RenderManager.SetTexFlags(static_cast<uint32_t>(AppliedTexFlags) | tfBlend);
    gl.ShadeModel(GL_SMOOTH);

    // Corners.
    gl.Begin(GL_TRIANGLES);
    for (int s = 0; s < vertices; ++s) {
        const TVertexEdges& r = ShadowEdgeRecords[s];
        // A plain corner has one edge leaving and one arriving. Other vertices keep mark -1, so
        // their edges use their own offsets.
        if (r.count != 2 || (r.balance[0] > 0) == (r.balance[1] > 0)) continue;
        const int next = r.balance[0] > 0 ? r.neighbour[0] : r.neighbour[1];
        const int prev = r.balance[0] > 0 ? r.neighbour[1] : r.neighbour[0];
        const Vec3f S = Position(s);
        Vec3f d1, d2;
        // Both directions point backwards along the outline, which is why the corner points use
        // -w: S - w * m1 is the same point as the outer corner of the leaving edge's quad.
        d1.SetDiff(S, Position(next));
        d2.SetDiff(Position(prev), S);
        const Vec3f u1 = Unit(d1);
        const Vec3f u2 = Unit(d2);
        const Vec3f m1 = Cross(u1, n);
        const Vec3f m2 = Cross(u2, n);
        Vec3f sum;
        sum.SetSum(m1, m2);
        // The dot product is the cosine of the turn, so this takes turns above 60 degrees. A right
        // angle gives 0 and gets two triangles that meet on the bisector.
        if (m1.Dot(m2) < 0.5f) {
            const Vec3f b = Unit(sum);
            Put(S, inner);
            Put(Along(S, m1, -w), outer);
            Put(Along(S, b, -w), outer);
            Put(S, inner);
            Put(Along(S, b, -w), outer);
            Put(Along(S, m2, -w), outer);
        } else if (m2.Dot(u1) < -0.5f) {
            Put(S, inner);
            Put(Along(S, m1, -w), outer);
            Put(Along(S, m2, -w), outer);
        } else {
            offsets[s] = Unit(sum);
            offsets[s].Scale(-0.5f * w, offsets[s]);
            // Slight turns and those that close up need no triangle; the mark makes both adjoining
            // quads end at this one offset.
            marks[s] = 2;
        }
    }
    gl.End();

    // Junctions: a fan of six around a vertex with three or more outline
    // neighbours.
    for (int s = 0; s < vertices; ++s) {
        const TVertexEdges& r = ShadowEdgeRecords[s];
        if (r.count < 3) continue;
        const Vec3f S = Position(s);
        Vec3f toFirst;
        toFirst.SetDiff(Position(r.neighbour[0]), S);
        Vec3f d[6];
        d[0] = Unit(toFirst);
        d[0].Scale(w, d[0]);
        // With d[0] at 0 degrees, p + d[0] / 2 lies at about 63 degrees and d[1] - d[0] at about
        // 122. Their negatives complete a rough hexagon of radius w.
        const Vec3f p = Cross(d[0], n);
        d[1] = Unit(Along(p, d[0], 0.5f));
        d[1].Scale(w, d[1]);
        Vec3f between;
        between.SetDiff(d[1], d[0]);
        d[2] = Unit(between);
        d[2].Scale(w, d[2]);
        for (int k = 0; k < 3; ++k) d[3 + k].SetXYZ(-d[k].x, -d[k].y, -d[k].z);
        gl.Begin(GL_TRIANGLE_FAN);
        Put(S, inner);
        // The seventh point repeats the first to close the fan.
        for (int k = 0; k <= 6; ++k) Put(Along(S, d[k % 6], 1.0f), outer);
        gl.End();
    }

    // Edges: each outline edge once, from the vertex it leaves.
    gl.Begin(GL_QUADS);
    for (int a = 0; a < vertices; ++a) {
        const TVertexEdges& r = ShadowEdgeRecords[a];
        for (int k = 0; k < r.count; ++k) {
            // Mirroring put each edge into two records with opposite signs, so taking the positive
            // one draws it once and in its own direction.
            if (r.balance[k] <= 0) continue;
            const int b = r.neighbour[k];
            const Vec3f A = Position(a);
            const Vec3f B = Position(b);
            Vec3f edge;
            edge.SetDiff(B, A);
            Vec3f j = Unit(Cross(edge, n));
            j.Scale(w, j);
            const Vec3f offA = marks[a] == 2 ? offsets[a] : j;
            // The index is tested first, as marks has no entry for a neighbour of 1024 or more.
            const Vec3f offB = (b < kShadowEdgeRecords && marks[b] == 2) ? offsets[b] : j;
            Put(B, inner);
            Put(A, inner);
            Put(Along(A, offA, 1.0f), outer);
            Put(Along(B, offB, 1.0f), outer);
        }
    }
    gl.End();
}
