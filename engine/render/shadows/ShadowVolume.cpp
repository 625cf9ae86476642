// Stencil shadow volumes: each caster's lit faces moved along the light onto
// the upper bounding plane of its shadow (the caps) and the outline swept
// down to the lower plane (the sides), gathered over the frame; one pair of
// stencil passes counts them and one quad darkens every counted pixel.
#include "foundation/host/ErrorReport.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "texture/textures/TexFlags.h"

namespace {

// The caster's vertices moved along the light onto the two planes.
Vec3f VolumeTop[kShadowEdgeRecords * 4];
Vec3f VolumeBottom[kShadowEdgeRecords * 4];
constexpr int kVolumeVertices = kShadowEdgeRecords * 4;

// Returns false once the collection is full, and the callers rely on that to stop or skip. A
// triangle repeats its third point so that all four points are set.
bool AppendFace(const Vec3f* points, int quad, int faceSet) {
    TArray<TShadowFace>& faces = RenderManager.shadowFaces;
    if (faces.count >= kShadowFaceCapacity) return false;
    TShadowFace& face = faces.data[faces.count++];
    for (int i = 0; i < (quad ? 4 : 3); ++i) face.p[i] = points[i];
    if (!quad) face.p[3] = points[2];
    face.quad = quad;
    face.faceSet = faceSet;
    return true;
}

}  // namespace

void ShadowVolume_Build(const TRenderTriangleVertex* vertices, int vertexCount, const int32_t* faces,
                        int faceCount) {
    TRenderManager& rm = RenderManager;
    const float lowest = rm.shadowHeightRange[0];
    const float highest = rm.shadowHeightRange[1];
    // A highest below the lowest means an empty height range, with nothing to sweep between.
    if (highest < lowest) return;
    if (vertexCount > kVolumeVertices) {
        ErrWarning("ShadowVolume_Build(): Too many vertexes (%i), %i at most", vertexCount, kVolumeVertices);
        return;
    }
    const Matrix4f& W = rm.view;
    Vec3f low, high, U;
    W.TransformPoint(Vec3f{0.0f, 0.0f, lowest}, low);
    W.TransformPoint(Vec3f{0.0f, 0.0f, highest}, high);
    W.TransformVector(Vec3f{0.0f, 0.0f, 1.0f}, U);
    // Both planes are horizontal in the world and share the eye-space normal U; d is chosen so
    // that U . p + d is 0 on the plane and positive above it.
    const float dLow = -low.Dot(U);
    const float dHigh = -high.Dot(U);
    Vec3f Le;
    W.TransformVector(SunState.sunLight, Le);
    if (Le.LengthSq() > 0.001f * 0.001f) Le.Normalize();
    const float k = 1.0f / U.Dot(Le);

    for (int i = 0; i < vertexCount; ++i) {
        Vec3f p{vertices[i].x, vertices[i].y, vertices[i].z};
        if (!rm.casterEyeIdentity) {
            Vec3f eye;
            rm.casterEyeMatrix.TransformPoint(p, eye);
            p = eye;
        }
        // Solves U . (p + t * Le) + d = 0 for t. With U along z, Le = (0.6, 0, -0.8) and planes at
        // 0 and 12, k is -1.25; a point at height 10 gets toLow = 12.5, which lowers it by 10, and
        // toHigh = -2.5, which raises it by 2.
        const float toLow = -(U.Dot(p) + dLow) * k;
        const float toHigh = -(U.Dot(p) + dHigh) * k;
        VolumeBottom[i].SetScaleAdd(Le, toLow, p);
        VolumeTop[i].SetScaleAdd(Le, toHigh, p);
    }

    ClearShadowEdges();
    for (int f = 0; f < faceCount; ++f) {
        const int32_t* t = faces + 3 * f;
        if (t[0] < 0 || t[1] < 0 || t[2] < 0 || t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount) {
            continue;  // an index outside the list
        }
        const Vec3f& T0 = VolumeTop[t[0]];
        const Vec3f& T1 = VolumeTop[t[1]];
        const Vec3f& T2 = VolumeTop[t[2]];
        Vec3f e1, e2, n;
        e1.SetDiff(T1, T0);
        e2.SetDiff(T2, T0);
        n.SetCross(e1, e2);
        // All three points now lie in the upper plane, so the normal runs along U or against it
        // and the sign of the dot product tells the winding as seen from the light.
        if (n.Dot(Le) > 0.0f) continue;  // only the faces lit by the sun make the volume
        const Vec3f cap[3] = {T0, T1, T2};
        // The eye is the origin, so U . T0 above 0 means that the cap is seen from below. A face
        // that finds no room adds no edges either, so no sides are built for a missing cap.
        if (!AppendFace(cap, 0, U.Dot(T0) > 0.0f ? 1 : 0)) continue;
        ShadowEdges_Add(t[0], t[1]);
        ShadowEdges_Add(t[1], t[2]);
        ShadowEdges_Add(t[2], t[0]);
    }
    for (int j = 0; j < kShadowEdgeRecords; ++j) {
        const TVertexEdges& r = ShadowEdgeRecords[j];
        for (int i = 0; i < r.count; ++i) {
            const int balance = r.balance[i];
            if (balance == 0) continue;
            // The sign of the balance gives back the direction in which the lit face ran along the
            // edge; the sides take their facing from it.
            const int a = balance > 0 ? j : r.neighbour[i];
            const int b = balance > 0 ? r.neighbour[i] : j;
            Vec3f side1, side2, n;
            side1.SetDiff(VolumeBottom[a], VolumeTop[a]);
            side2.SetDiff(VolumeTop[a], VolumeBottom[b]);
            n.SetCross(side1, side2);
            const Vec3f quad[4] = {VolumeTop[a], VolumeBottom[a], VolumeBottom[b], VolumeTop[b]};
            // An edge left over twice, with a balance of 2 or -2, is swept twice, so that the
            // sides match the number of caps above them.
            for (int q = 0; q < (balance > 0 ? balance : -balance); ++q) {
                // The normal points into the volume. A negative dot product puts the eye on the
                // inner side of this wall, which makes it a far side for the second stencil pass.
                if (!AppendFace(quad, 1, n.Dot(VolumeTop[a]) < 0.0f ? 1 : 0)) return;
            }
        }
    }
}

void TRenderManager::RenderShadows() {
    if (shadowFaces.count == 0) return;
    SetTexFlags(ShadowPassFlags());
    glState.EnableOffset(0);
    gl.ShadeModel(GL_FLAT);
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_ALWAYS, 0, 0);
    gl.Color4f(0.0f, 0.0f, 0.0f, 0.0f);
    // The faces are in eye space.
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    for (int set = 0; set < 2; ++set) {
        // Set 0 has to be counted up before set 1 is counted down: GL_DECR stops at 0, so a
        // decrement that came first would be lost and its pixel would end up too high. In
        // wireframe both sets count up.
        const GLenum pass = set == 0 || (RenderFlags & kRfWireFrameRender) ? GL_INCR : GL_DECR;
        // The count changes where the depth test passes, so faces hidden behind the scene leave
        // the stencil alone.
        gl.StencilOp(GL_KEEP, GL_KEEP, pass);
        int open = -1;  // the primitive in progress: 1 quads, 0 triangles
        for (int i = 0; i < shadowFaces.count; ++i) {
            const TShadowFace& face = shadowFaces.data[i];
            if (face.faceSet != set) continue;
            // Neighbouring faces of one kind share a glBegin; the primitive is closed and reopened
            // when triangles and quads alternate.
            if (face.quad != open) {
                if (open >= 0) gl.End();
                gl.Begin(face.quad ? GL_QUADS : GL_TRIANGLES);
                open = face.quad;
            }
            for (int k = 0; k < (face.quad ? 4 : 3); ++k) gl.Vertex3f(face.p[k].x, face.p[k].y, face.p[k].z);
        }
        if (open >= 0) gl.End();
    }
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Depth testing goes off for the darkening quad, which must reach the counted pixels whatever
    // lies in front of it.
    SetTexFlags((static_cast<uint32_t>(AppliedTexFlags) & ~tfTestZ) | tfBlend);
    gl.StencilFunc(GL_NOTEQUAL, 0, 0xFFFFFFFFu);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    const uint32_t colour = ShadowColourFor(true);
    gl.Color4ubv(reinterpret_cast<const GLubyte*>(&colour));
    gl.Begin(GL_QUADS);
    // Still under the identity matrix: a square of half-width 100 at distance 100 covers a
    // perspective view up to 90 degrees wide.
    gl.Vertex3f(-100.0f, -100.0f, -100.0f);
    gl.Vertex3f(100.0f, -100.0f, -100.0f);
    gl.Vertex3f(100.0f, 100.0f, -100.0f);
    gl.Vertex3f(-100.0f, 100.0f, -100.0f);
    gl.End();
    gl.PopMatrix();
    gl.Disable(GL_STENCIL_TEST);
    gl.ShadeModel(GL_SMOOTH);
    // Empties the collection, so the next frame starts from nothing and a second call returns at
    // once.
    shadowFaces.count = 0;
}
