// Ground shadows of mesh arrays: the five flat shapes of a tree line
// stretched along the sun, and whole meshes flattened along the light onto the
// terrain plane under each instance.
//
// The instance positions are taken relative to the camera's virtual origin,
// so both are drawn under the camera's relative view (viewAlt); world heights
// come from the terrain plane at the world position.
#include "foundation/host/ErrorReport.h"
#include "foundation/math/CachedAngle.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/lists/PackedColour.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "texture/textures/TexFlags.h"

#include <cmath>

namespace {

// Draws flat ground shadows for the render manager's instances in two ways that share the sun
// direction, the shadow slider and the relative view. The tree pass builds one stretched shape,
// stamps it five times per instance into TreeShadowVertices at terrain height, then draws that
// buffer. The mesh pass moves the caller's vertices along the light onto each instance's ground
// plane, and draws them as one indexed batch with secondary colour or else instance by instance.
// Both give up early when shadows are off or the sun is too low.
const float kShapeCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const float kTreeOffsets[5][2] = {{8.7f, -1.0f}, {3.9f, 2.7f}, {1.3f, -2.7f}, {-5.9f, -2.0f}, {-10.1f, 2.0f}};
const float kQuadUV[4][2] = {
    {0.5625f, 0.5234375f}, {0.21875f, 0.953125f}, {0.734375f, 1.078125f}, {1.078125f, 0.6328125f}};
const float kTriangleUV[3][2] = {{0.5625f, 0.5234375f}, {1.59375f, 0.9421875f}, {0.046875f, 1.0679687f}};

// The sun stands at least 0.05 high.
bool SunHighEnough() { return -SunState.sunLight.z >= 0.05f; }

Vec3f InstancePosition(int entry) {
    const Vec3d& p = RenderManager.instances.positions[entry];
    return Vec3f{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

uint32_t InstanceFog(int entry) {
    const uint32_t* fog = RenderManager.instances.fogColours;
    return fog ? fog[entry] : 0;
}

// Leaves the modelview stack one matrix deeper, so each caller needs a matching PopMatrix after
// drawing.
void LoadRelativeView() {
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadMatrixf(RenderManager.viewAlt.m);
}

}  // namespace

void TRenderManager::DrawTreeShadow() {
    const int mode = SliderState(sliderShadows, 1);
    if (mode == 0) return;
    SetTexFlags((static_cast<uint32_t>(AppliedTexFlags) & ~kTfAlphaTestLevelMask) | tfBlend | tfTestA | tfTestZ |
                tfNoWriteZ);
    glState.EnableOffset(1);

    int alpha = 102;
    // The base opacity is 102 of 255; in stencil or stipple mode it scales with the sun's diffuse
    // light, so a shadow alpha of 64 gives 64 * 102 / 128 = 51.
    if (mode == 2 || (RenderFlags & kRfPolygonStipple)) alpha = static_cast<int>(ShadowColourFor(true) >> 24) * 102 / 128;
    // A sun near or below the horizon would make the division by -L.z below blow up or change
    // sign, so nothing is drawn, and the offset enabled above is undone first.
    if (!SunHighEnough()) {
        glState.EnableOffset(0);
        return;
    }

    const Vec3f& L = SunState.sunLight;
    const float r = instances.radius * 0.1f;
    const float flat = std::sqrt(L.x * L.x + L.y * L.y);
    // (bx, by) is the unit ground direction of the light. Light falling straight down has none, so
    // the x axis is used and a division by zero is avoided.
    const float bx = flat > 0.0f ? L.x / flat : 1.0f;
    const float by = flat > 0.0f ? L.y / flat : 0.0f;
    // A lower sun lengthens the shape, which is never shorter than its unstretched size. With L =
    // (0.6, 0, -0.8) the factor is 1.5 * 0.6 / 0.8 = 1.125, so the shape is 2.25 r long and 2 r
    // wide.
    const float stretch = r * std::max(1.0f, 1.5f * flat / -L.z);
    Vec3f shape[4];
    for (int i = 0; i < 4; ++i) {
        const float a = kShapeCorners[i][0];
        const float c = 2.0f * kShapeCorners[i][1] - 1.0f;
        shape[i].SetXYZ(2.0f * a * stretch * bx - c * r * by, 2.0f * a * stretch * by + c * r * bx, 0.0f);
    }
    const bool triangles = instances.treeLineType > 1;
    int corners = 4;
    const float(*uv)[2] = kQuadUV;
    if (triangles) {
        // c0, 2 c3 - c0, c1 + 0.5 (c1 - c0).
        const Vec3f q[4] = {shape[0], shape[1], shape[2], shape[3]};
        // The copy in q matters because shape[1] is overwritten here while shape[2] still needs
        // the old corner 1. In corner units the triangle is (0, 0), (0, 2), (1.5, 0), which winds
        // the opposite way to the quad; culling is off during the draw so that neither kind is
        // lost.
        shape[1].SetXYZ(2.0f * q[3].x - q[0].x, 2.0f * q[3].y - q[0].y, 0.0f);
        shape[2].SetXYZ(q[1].x + 0.5f * (q[1].x - q[0].x), q[1].y + 0.5f * (q[1].y - q[0].y), 0.0f);
        corners = 3;
        uv = kTriangleUV;
    }

    const int count = instances.count;
    ReserveShadowVertices(TreeShadowVertices, count * corners * 5);
    TreeShadowVertices.count = 0;

    const bool fogged = fogEnabled != 0;
    const bool secondary = fogged && (RenderFlags & kRfSecondaryColorExt);
    if (fogged) glState.EnableFog(0);
    if (secondary) {
        gl.Enable(GL_COLOR_SUM_EXT);
        SecondaryColour(0u);
    }
    for (int i = 0; i < count; ++i) {
        const int entry = instances.entries ? instances.entries[i] : i;
        uint32_t colour = static_cast<uint32_t>(alpha) << 24;
        uint32_t second = 0;
        if (fogged) {
            const uint32_t fog = InstanceFog(entry);
            const uint32_t opacity = fog >> 24;
            if (secondary) {
                colour = static_cast<uint32_t>(alpha * 255 / 256) << 24;
                second = PremultipliedFog(fog, opacity);
            } else {
                // Without secondary colour the shadow can only fade out in fog, at one and a half
                // times the fog's opacity. Opacity 100 gives fade 105 and, from a base of 102,
                // alpha 105 * 102 / 256 = 41; from opacity 170 on the alpha is 0.
                const uint32_t fade = 255 - std::min(255u, opacity * 3 / 2);
                colour = (fade * static_cast<uint32_t>(alpha) / 256) << 24;
            }
        }
        const int azimuth = static_cast<int>(instances.angles ? instances.angles[3 * entry] : 0.0f);
        const CachedAngle& turn = DegreeTable[WrapInt(270 - azimuth, 0, 359)];
        const float s = turn.sine;
        const float c = turn.cosine;
        const Vec3d& world = instances.positions[entry];
        const float x = static_cast<float>(world.x - Camera.virtOrigin.x);
        const float y = static_cast<float>(world.y - Camera.virtOrigin.y);
        float plane[4];
        RenderLand.equationAt(static_cast<float>(world.x), static_cast<float>(world.y), plane, 1);
        // A vertical plane has no height to solve for. Skipping the instance before any of its
        // vertices is written keeps the buffer made of whole blocks, which the draw loop relies
        // on.
        if (plane[2] == 0.0f) continue;
        for (const auto& offset : kTreeOffsets) {
            const float cx = x + offset[0] * c + offset[1] * s;
            const float cy = y + offset[1] * c - offset[0] * s;
            for (int k = 0; k < corners; ++k) {
                const float vx = cx + shape[k].x;
                const float vy = cy + shape[k].y;
                const float wx = vx + Camera.virtOrigin.x;
                const float wy = vy + Camera.virtOrigin.y;
                // The plane equation is solved for z at the world position, then lifted by 0.25
                // above the ground. Level ground at height 10, plane (0, 0, 1, -10), gives 10.25.
                const float h = -(plane[0] * wx + plane[1] * wy + plane[3]) / plane[2] + 0.25f;
                TreeShadowVertices.data[TreeShadowVertices.count++] =
                    TRenderTriangleVertex{vx, vy, h, 1.0f, colour, second, uv[k][0], uv[k][1]};
            }
        }
    }

    LoadRelativeView();
    const GLboolean culling = gl.IsEnabled(GL_CULL_FACE);
    gl.Disable(GL_CULL_FACE);
    gl.Begin(triangles ? GL_TRIANGLES : GL_QUADS);
    const int perInstance = corners * 5;
    for (int first = 0; first < TreeShadowVertices.count; first += perInstance) {
        const TRenderTriangleVertex& lead = TreeShadowVertices.data[first];
        gl.Color4ubv(reinterpret_cast<const GLubyte*>(&lead.colour));
        if (secondary) SecondaryColour(lead.secondary);
        for (int k = 0; k < perInstance; ++k) {
            const TRenderTriangleVertex& v = TreeShadowVertices.data[first + k];
            gl.TexCoord2f(v.u, v.v);
            gl.Vertex3f(v.x, v.y, v.z);
        }
    }
    gl.End();
    gl.PopMatrix();
    if (secondary) {
        SecondaryColour(0u);
        gl.Disable(GL_COLOR_SUM_EXT);
    }
    if (culling) gl.Enable(GL_CULL_FACE);
    glState.EnableOffset(0);
}

// Works in place: v comes back flattened, so the caller can't reuse its positions. The faces are
// index triples laid out instance after instance in equal runs.
void TRenderManager::DrawMeshLandShadow(TRenderTriangleVertex* v, int vertexCount, const int32_t* faces,
                                        int faceCount) {
    const int mode = SliderState(sliderShadows, 1);
    if (mode == 0 || !SunHighEnough() || instances.count < 1) return;
    const bool stencil = mode == 2;
    const bool stipple = (RenderFlags & kRfPolygonStipple) && !stencil;

    uint32_t word = (static_cast<uint32_t>(AppliedTexFlags) & ~(kTfAlphaTestLevelMask | tfBlend)) | tfTestA | tfTestZ |
                    tfNoWriteZ;
    if (stencil) word |= tfBlend;
    SetTexFlags(word);
    gl.Color4f(0.0f, 0.0f, 0.0f, 1.0f);
    bool stippled = false;
    const bool secondary = (RenderFlags & kRfSecondaryColorExt) != 0;
    if (stipple) {
        ShadowColor = ShadowColourFor(true);
        stippled = EnableStippleFor(&ShadowColor);
    } else if (stencil) {
        // A pixel passes while its stencil value is 0 and is inverted to non-zero once drawn, so
        // overlapping triangles darken it once.
        gl.StencilFunc(GL_EQUAL, 0, 0xFFFFFFFFu);
        gl.StencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
        gl.Enable(GL_STENCIL_TEST);
        ShadowColor = ShadowColourFor(true);
        gl.Color4ubv(reinterpret_cast<const GLubyte*>(&ShadowColor));
    } else if (secondary) {
        // The colour of the last shadow drawn would do; a fresh one is sure.
        ShadowColor = ShadowColourFor(true);
    }
    glState.EnableOffset(0);
    const bool fogged = fogEnabled != 0;
    if (fogged) {
        if (secondary) {
            gl.Enable(GL_COLOR_SUM_EXT);
            SecondaryColour(0u);
        } else {
            glState.EnableFog(0);
        }
    }
    const uint32_t shadowAlpha = ShadowColor >> 24;
    // w serves as a mark: 0 until the vertex is flattened, 1 afterwards. A vertex shared by
    // several faces would otherwise be projected and lifted again.
    for (int i = 0; i < vertexCount; ++i) v[i].w = 0.0f;

    const Vec3f& L = SunState.sunLight;
    const int count = instances.count;
    // Runs go by draw position i, not by entry: 12 faces for 3 instances give 4 each, and the run
    // for i = 2 starts at faces[24].
    const int perInstance = faceCount / count;
    ShadowIndexBuffer.count = 0;
    bool full = false;
    for (int i = 0; i < count; ++i) {
        const int entry = instances.entries ? instances.entries[i] : i;
        const Vec3d& world = instances.positions[entry];
        float plane[4];
        RenderLand.equationAt(static_cast<float>(world.x), static_cast<float>(world.y), plane, 1);
        // The vertices are camera-relative but the plane is in world space, so the origin's x and
        // y are folded into the constant term.
        const float m = plane[0] * Camera.virtOrigin.x + plane[1] * Camera.virtOrigin.y + plane[3];
        float h = plane[0] * L.x + plane[1] * L.y + plane[2] * L.z;
        // Light almost parallel to the ground would throw points towards infinity, so the divisor
        // is held at 0.01 or more in size, keeping its sign.
        if (std::fabs(h) < 0.01f) h = h < 0.0f ? -0.01f : 0.01f;
        const Vec3f P{L.x / h, L.y / h, L.z / h};
        uint32_t colour = ShadowColor;
        uint32_t second = 0;
        if (secondary && fogged) {
            const uint32_t fog = RenderLand.fogAt(InstancePosition(entry));
            second = PremultipliedFog(fog, fog >> 24);
            colour = (ShadowColor & 0xFFFFFFu) | (((255 - (fog >> 24)) * shadowAlpha / 256) << 24);
        }
        const int32_t* own = faces + 3 * i * perInstance;
        for (int k = 0; k < 3 * perInstance; ++k) {
            const int index = own[k];
            if (index < 0 || index >= vertexCount) continue;
            TRenderTriangleVertex& p = v[index];
            if (p.w != 1.0f) {
                // e is the plane's value at the point, and removing e * L / h brings it to 0
                // unless h was clamped. For ground z = 0 and L = (0.6, 0, -0.8), a point 4 high
                // moves 3 along x and ends at z = 0.25.
                const float e = plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + m;
                p.x -= e * P.x;
                p.y -= e * P.y;
                p.z = p.z - e * P.z + 0.25f;
                p.w = 1.0f;
                if (secondary) {
                    p.colour = colour;
                    p.secondary = second;
                }
            }
            if (secondary && !full) {
                // The index list is 16-bit. After the first overflow the warning isn't repeated
                // and the list stops growing, yet the remaining vertices are still flattened.
                if (ShadowIndexBuffer.count >= ShadowIndexBuffer.capacity || index > 0xFFFF) {
                    ErrWarning("TRenderManager::DrawMeshLandShadow()- internal buffer overflow.");
                    full = true;
                } else {
                    ShadowIndexBuffer.data[ShadowIndexBuffer.count++] = static_cast<uint16_t>(index);
                }
            }
        }
    }

    LoadRelativeView();
    if (secondary) {
        const int drawn = ShadowIndexBuffer.count / 3;
        DrawFaceArrays(v, vertexCount, ShadowIndexBuffer.data, drawn, fogged ? 0x0F : 0x0D, fogged ? 0x10F : 0x10D,
                       fogged ? 16 : 0, RenderFlags);
    } else {
        for (int i = 0; i < count; ++i) {
            const int entry = instances.entries ? instances.entries[i] : i;
            if (fogged) {
                const Vec3f at = InstancePosition(entry);
                const uint32_t fog = RenderLand.fogAt(at);
                const uint32_t a = fog >> 24;
                if (a >= 254) continue;
                SetObjectFog(a > 7 ? 1 : 0, fog, at);
            }
            const int32_t* own = faces + 3 * i * perInstance;
            gl.Begin(GL_TRIANGLES);
            for (int k = 0; k < 3 * perInstance; ++k) {
                const int index = own[k];
                if (index < 0 || index >= vertexCount) continue;
                gl.TexCoord2f(v[index].u, v[index].v);
                gl.Vertex3f(v[index].x, v[index].y, v[index].z);
            }
            gl.End();
        }
    }
    gl.PopMatrix();

    if (fogged) {
        if (secondary) {
            SecondaryColour(0u);
            gl.Disable(GL_COLOR_SUM_EXT);
            gl.Color3f(1.0f, 1.0f, 1.0f);
        } else {
            glState.EnableFog(0);
        }
    }
    // Stippling is undone only if EnableStippleFor really turned it on, as it declines for
    // near-opaque colours.
    if (stippled) gl.Disable(GL_POLYGON_STIPPLE);
    if (stencil) gl.Disable(GL_STENCIL_TEST);
}
