// Projective shadows: one object's caster lists flattened by its projection
// onto the ground plane under it, drawn as dark (stencilled, stippled or
// plain) triangles with an optional soft border.
#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/TransformPoints.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowFringe.h"
#include "render/shadows/ShadowState.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Collects one caster's triangles and draws them as a flat shadow in eye space. SetShadowCaster
// stores the caster's sphere, and ShadowProjective_Begin empties the buffers and derives the
// receiving plane, colour and clip decision from the sphere and the projection.
// TriangleList_ProjectiveShadow then stages the faces in spare room of ShadowGroupBuffer, and
// ProjectiveShadow_AddFaces clips, compacts and transforms them into the shared vertex and index
// buffers. StartShadowReceiver can mark an object in the stencil buffer beforehand, and
// ShadowProjective_Flush draws what has been gathered since the last Begin.
const char kOverflow[] =
    "TRenderManager::TriangleList_ProjectiveShadow()- internal buffer overflow.\nToo many vertexes or faces per "
    "shadow hier mesh!";

// The pairs of ShadowGroupBuffer: counted in pairs of words.
int GroupWords() { return ShadowGroupBuffer.count; }

Vec3f ShadowLight() {
    Vec3f light = SunState.sunLight;
    if (light.LengthSq() > 0.001f * 0.001f) light.Normalize();
    return light;
}

}  // namespace

int TRenderManager::ShadowMode() const {
    const int mode = SliderState(sliderShadows, 1);
    if (mode == 0) return 0;
    return mode == 3 ? 256 : 128;
}

int TRenderManager::SetShadowCaster(const Vec3f& centre, float radius) {
    casterCentre = centre;
    casterRadius = radius;
    // The range starts out empty, its lower end above its upper, so both early failures leave it
    // that way.
    shadowHeightRange[0] = -1.0f;
    shadowHeightRange[1] = -2.0f;
    const Vec3f start{centre.x + Camera.virtOrigin.x, centre.y + Camera.virtOrigin.y, centre.z};
    Vec3f hit{0.0f, 0.0f, 0.0f};
    if (!RenderLand.rayHit(start, ShadowLight(), hit)) return 0;
    const float bottom = centre.z - radius;
    if (bottom < hit.z) return 0;
    shadowHeightRange[0] = hit.z - 1.0f;
    // The range runs from 1 below the ground hit to 25 above it, but no higher than the caster's
    // lowest point. A centre at 50 with radius 5 over ground at 10 gives 9 to 35.
    shadowHeightRange[1] = std::min(hit.z + 25.0f, bottom);
    return shadowHeightRange[0] < shadowHeightRange[1] ? 1 : 0;
}

int TRenderManager::ShadowProjective_Begin(const Matrix4f& m) {
    const int mode = SliderState(sliderShadows, 1);
    if (mode == 0 || mode == 3) return 0;
    ShadowSmoothBorder = sliderShadowsFlags ? (sliderShadowsFlags->flags & 1) : 0;
    ShadowStencilMode = mode == 2 ? 1 : 0;
    ShadowStippleMode = (RenderFlags & kRfPolygonStipple) && !ShadowStencilMode ? 1 : 0;
    shadowVertices.count = 0;
    ShadowIndexBuffer.count = 0;
    ShadowGroupBuffer.count = 0;

    ShadowColor = ShadowColourFor(ShadowStencilMode || ShadowStippleMode);
    ShadowFringeWidth = 0.0f;

    // The points that M leaves in place: row 2 of M minus the z row of the
    // identity.
    float* plane = ReceivingPlane;
    plane[0] = m.m[2];
    plane[1] = m.m[6];
    plane[2] = m.m[10] - 1.0f;
    plane[3] = m.m[14];
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    const Vec3f light = ShadowLight();
    const float sign = light.z <= 0.0f ? -1.0f : 1.0f;
    if (length > 0.0f) {
        // Flattening onto z = 5 gives (0, 0, -1, 5) before this step; under light pointing down
        // the sign turns it into (0, 0, 1, -5), with the normal up.
        for (float& p : ReceivingPlane) p = p / length * sign;
    }
    const Vec3f normal{plane[0], plane[1], plane[2]};

    Vec3f centre;
    m.TransformPoint(casterCentre, centre);
    Camera.worldView.TransformVector(normal, ReceivingPlaneEye);
    // Clipping is needed when the centre's distance to the plane, less 0.15, is below the radius.
    // At radius 2.5 a distance of 3 leaves 2.85 and needs none, while 2.6 leaves 2.45 and does.
    ShadowClipNeeded = normal.Dot(casterCentre) + plane[3] - 0.15f < casterRadius ? 1 : 0;
    const float distance = FastSqrt(centre.DistanceSq(Camera.relPosition));

    if (fogEnabled) {
        const Vec3f at{centre.x + Camera.virtOrigin.x, centre.y + Camera.virtOrigin.y, centre.z};
        const uint32_t fog = RenderLand.fogAt(at);
        const uint32_t alpha = fog >> 24;
        // The colour is moved towards the fog by the fog's alpha, 51 giving a weight of 0.2; from
        // 254 up it stays as it was.
        if (alpha < 254) {
            uint8_t colour[4], target[4];
            std::memcpy(colour, &ShadowColor, 4);
            std::memcpy(target, &fog, 4);
            LerpColor3ub(colour, target, static_cast<float>(alpha) / 255.0f);
            std::memcpy(&ShadowColor, colour, 4);
        }
    }

    if (ShadowSmoothBorder) {
        Vec3f reach;
        reach.SetDiff(centre, casterCentre);
        const float along = std::max(FastSqrt(reach.LengthSq()), 20.0f);
        const float c = std::max(normal.Dot(light), 0.1f);
        const float width = (2.0f / c) * along * 0.0003f;
        const float pixel = Camera.uniformScale * distance * 0.001f + Camera.uniformOffset;
        // A border no wider than the limit for this viewing distance is dropped, which also saves
        // recording groups for it in ProjectiveShadow_AddFaces.
        if (width <= pixel) {
            ShadowSmoothBorder = 0;
        } else {
            ShadowFringeWidth = width;
        }
    }
    return 1;
}

void TRenderManager::TriangleList_ProjectiveShadow(int, TRenderTriangleVertex_V* vertices, int vertexStride,
                                                   int vertexCount, const uint16_t* faces, int faceStride,
                                                   int faceCount, int reversedCount) {
    if (vertexStride != static_cast<int>(sizeof(TRenderTriangleVertex_V))) {
        ErrWarning("TRenderManager::TriangleList_ProjectiveShadow() - Works only with stride = 4*sizeof(float)");
        return;
    }
    const int freeWords = ShadowGroupBuffer.capacity - GroupWords();
    // A staged face takes four shorts, and four more are held back for the pair of words
    // ProjectiveShadow_AddFaces appends. With 100 free words the limit is 200 - 4 = 196 shorts, so
    // 48 faces fit and 49 are refused.
    if (faceCount < 0 || faceCount * 4 >= freeWords * 2 - 4) {
        ErrWarning("%s", kOverflow);
        return;
    }
    // The incoming faces are staged in the free tail, four shorts a face.
    auto* staged = reinterpret_cast<TShadowClipFace*>(ShadowGroupBuffer.data + GroupWords() + 2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(faces);
    if (faceStride == static_cast<int>(sizeof(TShadowClipFace))) {
        std::memcpy(staged, faces, static_cast<size_t>(faceCount) * sizeof(TShadowClipFace));
    } else {
        for (int f = 0; f < faceCount; ++f) {
            std::memcpy(staged[f].i, bytes + static_cast<size_t>(f) * static_cast<size_t>(faceStride),
                        3 * sizeof(uint16_t));
            staged[f].i[3] = 0;
        }
    }
    // The staged faces aren't counted in the buffer, so they last only until the next write to its
    // tail.
    ProjectiveShadow_AddFaces(vertices, vertexCount, reinterpret_cast<uint16_t*>(staged), faceCount, reversedCount);
}

// Overwrites w in the caller's vertices, as the clip and the compaction both keep their marks
// there.
void TRenderManager::ProjectiveShadow_AddFaces(TRenderTriangleVertex_V* v, int nv, uint16_t* stagedFaces, int n,
                                               int reversed) {
    if (n < 1) return;
    FrameStats[6] += n;
    const TShadowClipFace* f = reinterpret_cast<const TShadowClipFace*>(stagedFaces);
    int own = n - reversed;
    if (ShadowClipNeeded) {
        float plane[4] = {ReceivingPlane[0], ReceivingPlane[1], ReceivingPlane[2], ReceivingPlane[3]};
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length > 0.0001f) {
            for (float& p : plane) p /= length;
        }
        const float* c = casterMatrix.m;
        // Clipping happens in object space, before any vertex is transformed: each coefficient is
        // the plane's dot product with one column of casterMatrix. Plane (0, 0, 1, -5) and a
        // caster moved up by 2 give the constant -5 + 2 + 0.15 = -2.85.
        const float objectPlane[4] = {
            plane[0] * c[0] + plane[1] * c[1] + plane[2] * c[2],
            plane[0] * c[4] + plane[1] * c[5] + plane[2] * c[6],
            plane[0] * c[8] + plane[1] * c[9] + plane[2] * c[10],
            plane[0] * c[12] + plane[1] * c[13] + plane[2] * c[14] + plane[3] + 0.15f,
        };
        const int behind = ClipTrianglesByPlane(objectPlane, ShadowClipOutput, v, nv, f, n, &own);
        // With all vertices behind there is nothing to add; with none behind, the clip leaves its
        // output empty and the original lists go on.
        if (behind == nv) return;
        if (behind > 0) {
            v = ShadowClipOutput.vertices.data;
            nv = ShadowClipOutput.vertices.count;
            f = ShadowClipOutput.faces.data;
            n = ShadowClipOutput.faces.count;
        }
    }
    // Testing the whole batch before writing means an overflow drops it entirely instead of
    // leaving part of a mesh.
    if (shadowVertices.capacity - shadowVertices.count < nv ||
        ShadowIndexBuffer.capacity - ShadowIndexBuffer.count < 3 * n) {
        ErrWarning("%s", kOverflow);
        return;
    }
    for (int i = 0; i < nv; ++i) v[i].w = 0xFFFFFFFFu;
    const int base = shadowVertices.count;
    uint16_t* indices = ShadowIndexBuffer.data;
    if (own == 0) {
        for (int i = 0; i < nv; ++i) shadowVertices.data[base + i] = TRenderTriangleVertex_V{v[i].x, v[i].y, v[i].z, 0};
        for (int face = 0; face < n; ++face) {
            for (int k = 0; k < 3; ++k) indices[ShadowIndexBuffer.count++] = static_cast<uint16_t>(base + f[face].i[k]);
        }
        shadowVertices.count += nv;
    } else {
        for (int face = 0; face < n; ++face) {
            for (int k = 0; k < 3; ++k) {
                TRenderTriangleVertex_V& p = v[f[face].i[k]];
                // A vertex is copied on first use and its w then holds its new index, so unused
                // ones take no room. Starting at 100, faces (5, 2, 7) and (2, 5, 9) become (100,
                // 101, 102) and (101, 100, 103).
                if (p.w == 0xFFFFFFFFu) {
                    p.w = static_cast<uint32_t>(shadowVertices.count);
                    shadowVertices.data[shadowVertices.count++] = TRenderTriangleVertex_V{p.x, p.y, p.z, 0};
                }
                indices[ShadowIndexBuffer.count++] = static_cast<uint16_t>(p.w);
            }
        }
    }
    if (!casterEyeIdentity) {
        // The vertices themselves (x first), not their x: the points run on past it.
        static_assert(offsetof(TRenderTriangleVertex_V, x) == 0, "a vertex starts with its position");
        // Only the vertices added by this call are transformed, since the earlier ones are in eye
        // space already.
        TransformPointsStrided(casterEyeMatrix, &shadowVertices.data[base], sizeof(TRenderTriangleVertex_V),
                               shadowVertices.count - base);
    }
    if (ShadowSmoothBorder && ShadowGroupBuffer.count + 2 <= ShadowGroupBuffer.capacity) {
        ShadowGroupBuffer.data[ShadowGroupBuffer.count++] = n;
        ShadowGroupBuffer.data[ShadowGroupBuffer.count++] = n;
    }
}

void TRenderManager::StartShadowReceiver(const Matrix4f& object, const TRenderTriangleVertex_V* vertices,
                                         int vertexStride, int vertexCount, const uint16_t* faces, int faceStride,
                                         int faceCount) {
    const bool strides = vertexStride == static_cast<int>(sizeof(TRenderTriangleVertex_V)) && faceStride == 6;
    if (!strides) ErrWarning("StartShadowReceiver() -  Bad Strides!");
    SetTexFlags(ShadowPassFlags());
    glState.EnableOffset(0);
    gl.ShadeModel(GL_FLAT);
    // With colour writes off the draw leaves only receiverStencilRef behind, wherever it passes
    // the depth test.
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.StencilFunc(GL_ALWAYS, receiverStencilRef, 0xFFFFFFFFu);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    gl.Enable(GL_STENCIL_TEST);
    SetTexFlags(static_cast<uint32_t>(AppliedTexFlags) | tfBlend);
    gl.Color3f(1.0f, 0.0f, 0.0f);
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    // The receivers' matrices are camera-relative, as the casters' are: the
    // relative view takes them (the world view would put the marks off by
    // the virtual origin, so that no shadow lands on them).
    Matrix4f modelView;
    modelView.Mul(viewAlt, object);
    gl.LoadMatrixf(modelView.m);
    // Records narrower than the draw reads would be read past their end.
    if (vertexStride >= static_cast<int>(sizeof(TRenderTriangleVertex_V)) && faceStride >= 6) {
        DrawFaceArrays(vertices, vertexCount, faces, faceCount, 8, 8 | 0x100 | 0x200, 0, RenderFlags);
    }
    gl.PopMatrix();
    gl.ShadeModel(GL_SMOOTH);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Disable(GL_STENCIL_TEST);
}

int TRenderManager::ShadowProjective_Flush() {
    const int mode = SliderState(sliderShadows, 1);
    if (mode == 0) return 0;
    if (mode == 3) return 256;
    // Restricting the shadow to a marked receiver needs the stencil, so without it nothing is
    // drawn.
    if (receiverStencilRef > 0 && !ShadowStencilMode) return 128;
    SetTexFlags(ShadowPassFlags());
    glState.EnableOffset(0);
    gl.ShadeModel(GL_FLAT);
    if (ShadowStencilMode) {
        gl.StencilFunc(GL_EQUAL, receiverStencilRef > 0 ? receiverStencilRef : 0, 0xFFFFFFFFu);
        // With a receiver, say reference 5, the first triangle at a marked pixel resets it to 0
        // and later ones fail the test. Without one, pixels at 0 pass and are inverted. Either way
        // overlapping triangles darken a pixel once.
        gl.StencilOp(GL_KEEP, GL_KEEP, receiverStencilRef > 0 ? GL_ZERO : GL_INVERT);
        gl.Enable(GL_STENCIL_TEST);
        SetTexFlags(static_cast<uint32_t>(AppliedTexFlags) | tfBlend);
    }
    bool stipple = false;
    // This must come before Color4ubv below, because it raises ShadowColor's alpha to full.
    if (ShadowStippleMode) stipple = EnableStippleFor(&ShadowColor);

    // The vertices are in eye space.
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    const GLboolean culling = gl.IsEnabled(GL_CULL_FACE);
    // Flattening lays both sides of a mesh on top of each other; culling drops one of them.
    gl.Enable(GL_CULL_FACE);
    gl.Color4ubv(reinterpret_cast<const GLubyte*>(&ShadowColor));
    DrawFaceArrays(shadowVertices.data, shadowVertices.count, ShadowIndexBuffer.data, ShadowIndexBuffer.count / 3, 8,
                   8 | 0x100 | 0x200, 0, RenderFlags);
    if (!culling) gl.Disable(GL_CULL_FACE);
    if (ShadowSmoothBorder) DrawShadowFringe();
    gl.PopMatrix();

    gl.ShadeModel(GL_SMOOTH);
    if (ShadowStencilMode) gl.Disable(GL_STENCIL_TEST);
    if (stipple) gl.Disable(GL_POLYGON_STIPPLE);
    return 0;
}
