/*
 * Turns a tree's kind and variant bytes into a size, and from that size builds the geometry of its
 * shadow, trunk and crown. The shadow and trunk functions only fill arrays that the caller draws,
 * while the crown function issues its GL calls itself. Detail and fade hang on one scaled squared
 * distance s, which the caller computes and passes in. Leaf directions, sizes and normals are read
 * from AutoPatterns, so those tables must be built before a crown is drawn.
 */
#include "land/trees/TreeModel.h"

#include "land/map/MapFileNames.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

ClassicTreeSize ClassicTreeSizeOf(const TAutoObject& tree) {
    ClassicTreeSize size{};
    size.bush = tree.variant & 1;
    const float k = static_cast<float>(tree.kind);
    // The smallest kinds have one fixed size, but the bush flag set above still holds and still
    // denies them a trunk.
    if (tree.kind <= 1) {
        size.radius = 0.45f;
        size.height = 1.5f;
    } else if (size.bush) {
        size.radius = 0.5f * k;
        size.height = 0.75f * k;
    } else {
        size.radius = 0.625f * k;
        // The integer division comes first: kind 5 gives 15 / 2 = 7 and a height of 13.125,
        // against 3.75 for a bush of that kind.
        size.height = static_cast<float>((tree.kind * 3) / 2) * 1.875f;
    }
    return size;
}

void CellGroundPoint(const Vec3f& ne, const Vec3f& nw, const Vec3f& se, const Vec3f& sw, int x, int y,
                     Vec3f* ground, Vec3f* normal) {
    const float u = static_cast<float>(x) / 64.0f, v = static_cast<float>(y) / 64.0f;
    Vec3f a, b;
    if (x < 64 - y) {
        nw.Sub(ne, a);
        se.Sub(ne, b);
        ground->SetXYZ(ne.x + u * a.x + v * b.x, ne.y + u * a.y + v * b.y, ne.z + u * a.z + v * b.z);
    } else {
        // The second triangle is measured from the south-west corner, hence the reversed
        // fractions. With x = 48 and y = 32, p is 0.25 and q is 0.5: a quarter of the way to
        // south-east plus half of the way to north-west.
        se.Sub(sw, a);
        nw.Sub(sw, b);
        const float p = 1.0f - u, q = 1.0f - v;
        ground->SetXYZ(sw.x + p * a.x + q * b.x, sw.y + p * a.y + q * b.y, sw.z + p * a.z + q * b.z);
    }
    normal->SetCross(a, b);
    // Makes the normal point upward whichever way the corners wind.
    if (normal->z < 0.0f) normal->Scale(-1.0f, *normal);
    normal->NormalizeSafe();
}

float TreeShadowStrength() {
    // The integer steps round down: a byte of 128 gives A = 127 and a strength just under 1, and
    // 129 or more gives 1.
    const int A = (255 * ColorToByte(0.5f * SunState.sunDiffuse)) / 256;
    return std::min(1.0f, static_cast<float>(A) / 128.0f);
}

uint32_t ScaleFogColour(uint32_t colour, int scale) {
    uint32_t out = 0;
    // With a scale of at most 256 no byte spills into its neighbour. A scale of 255 turns 255 into
    // 254; the top byte comes out 0.
    for (int shift = 0; shift < 24; shift += 8) out |= ((((colour >> shift) & 255u) * static_cast<uint32_t>(scale)) >> 8) << shift;
    return out;
}

// Falls in a straight line: 0.5 at s = 9,250,000 and 0 from 12,250,000 on.
float ClassicTreeFade(float s) { return s > 6250000.0f ? 1.0f - std::min(1.0f, (s - 6250000.0f) / 6000000.0f) : 1.0f; }

ClassicCrownLod ClassicCrownLodOf(float s) {
    struct Row {
        float upTo;
        int step;
        float factor, start, end;
        int next;
    };
    // Each factor is about the cube root of its step, so fewer leaves are drawn larger. For
    // example, s = 40,000 takes the second row: every fourth leaf, factor 1.59, t = 24,375 /
    // 46,875 = 0.52, next step 16.
    static const Row kRows[3] = {{15625.0f, 1, 1.0f, 4225.0f, 15625.0f, 4},
                                 {62500.0f, 4, 1.59f, 15625.0f, 62500.0f, 16},
                                 {250000.0f, 16, 2.51f, 62500.0f, 250000.0f, 64}};
    for (const Row& row : kRows) {
        if (s <= row.upTo) {
            return ClassicCrownLod{row.step, row.factor, std::clamp((s - row.start) / (row.end - row.start), 0.0f, 1.0f),
                                   row.next};
        }
    }
    return ClassicCrownLod{64, 3.99f, 0.0f, 0};
}

bool ClassicShadowQuad(const Vec3f& ground, const Vec3f& n, const Vec3f& l, const ClassicTreeSize& size,
                       Vec3f* corners) {
    const float ln = l.Dot(n);
    // The shadow length divides by ln, so a light nearly parallel to the ground is refused here.
    if (std::fabs(ln) < 0.05f) return false;
    Vec3f side;
    side.SetCross(n, l);
    const float length = std::sqrt(side.LengthSq());
    if (length > 0.001f) side.Scale(1.0f / length, side);
    side.Scale(1.5f * size.radius, side);
    const Vec3f C{ground.x, ground.y, ground.z + 0.5f};
    const float h = size.height;
    // The sign follows ln. On level ground with light z -0.5, a height of 8 gives 12 / -0.5 = -24,
    // just at the limit of three heights; subtracting s x l then moves the far edge along the
    // light.
    float s = std::clamp(1.5f * h * n.z / ln, -3.0f * h, 3.0f * h);
    if (size.bush) s *= 2.0f;
    const Vec3f perp{-side.y, side.x, 0.0f};
    Vec3f N, F;
    C.Add(perp, N);
    const float fx = s * l.x, fy = s * l.y;
    // When the shadow would reach less than three radii, the far edge mirrors the near one about
    // the tree, so a high sun still leaves a patch under it.
    if (fx * fx + fy * fy < 9.0f * size.radius * size.radius) {
        F.SetXYZ(C.x - perp.x, C.y - perp.y, C.z);
    } else {
        F.SetXYZ(N.x - fx, N.y - fy, N.z - s * l.z);
    }
    corners[0].SetXYZ(N.x + side.x, N.y + side.y, 0.0f);
    corners[1].SetXYZ(N.x - side.x, N.y - side.y, 0.0f);
    corners[2].SetXYZ(F.x - side.x, F.y - side.y, 0.0f);
    corners[3].SetXYZ(F.x + side.x, F.y + side.y, 0.0f);
    // Solves the ground plane, raised by 0.5, for each corner's height; the zeros above only hold
    // the place. The normal's z must not be 0.
    for (int i = 0; i < 4; ++i) corners[i].z = C.z - (n.x * (corners[i].x - C.x) + n.y * (corners[i].y - C.y)) / n.z;
    return true;
}

void ClassicTrunkFan(const Vec3f& g, const ClassicTreeSize& size, bool reflection, Vec3f* fan, float (*uv)[2]) {
    const float t = 0.1f * size.radius;
    // The base is sunk a quarter of the height below the ground point, so it stays buried on
    // slopes.
    const float top = g.z + 0.75f * size.height, base = g.z - 0.25f * size.height;
    fan[0].SetXYZ(g.x, g.y, top);
    fan[1].SetXYZ(g.x + t, g.y - t, base);
    fan[2].SetXYZ(g.x + t, g.y + t, base);
    fan[3].SetXYZ(g.x - t, g.y + t, base);
    fan[4].SetXYZ(g.x - t, g.y - t, base);
    // The sixth vertex repeats the second to close the fourth side of the pyramid.
    fan[5] = fan[1];
    static const float kUV[6][2] = {{8, 8}, {0, 2}, {2, 2}, {2, 0}, {0, 0}, {0, 2}};
    for (int i = 0; i < 6; ++i) {
        uv[i][0] = kUV[i][0];
        uv[i][1] = kUV[i][1];
        if (reflection && fan[i].z < 0.0f) fan[i].z = 0.0f;
    }
}

float ClassicLeafHalfSide(float leafSize, float radius, const ClassicCrownLod& lod, int j) {
    float V = leafSize * lod.factor * radius * 0.625f;
    // Leaves that the next step keeps grow while the others shrink to nothing. At t = 1 the kept
    // ones have grown by the cube root of 4, about 1.59, which matches the next row's factor, so
    // the change of step does not show as a jump.
    if (lod.next) V *= j % lod.next == 0 ? std::pow(1.0f + 3.0f * lod.t, 0.33333f) : std::pow(1.0f - lod.t, 0.33333f);
    return V;
}

void DrawClassicCrown(const TAutoObject& tree, const Vec3f& ground, const ClassicTreeSize& size, float s, float J,
                      float K, bool reflection, const Vec3f& eye) {
    const ClassicCrownLod lod = ClassicCrownLodOf(s);
    const Vec3f crown{ground.x, ground.y, ground.z + 0.4f * size.height};
    // The sprite's frame: z toward the eye, x along the view's right.
    Vec3f z;
    eye.Sub(crown, z);
    z.NormalizeSafe();
    const Matrix4f& m = Camera.virtView;
    // The first row of the view rotation is the view's right axis. Its part along z is taken out
    // below so that the frame is orthogonal; the frame is used only to express the sun's direction
    // for the leaf normals.
    Vec3f x{m[0], m[4], m[8]};
    const float along = x.Dot(z);
    x.SetXYZ(x.x - along * z.x, x.y - along * z.y, x.z - along * z.z);
    x.NormalizeSafe();
    Vec3f y;
    y.SetCross(z, x);
    const Vec3f toSun{-SunState.sunLight.x, -SunState.sunLight.y, -SunState.sunLight.z};
    const Vec3f lp{toSun.Dot(x), toSun.Dot(y), toSun.Dot(z)};
    const bool tinted = !(tree.variant & 1) && MapTemperature >= 0;
    // Bit 0 is also the bush flag, so bushes use shapes 1 and 3 and trees 0 and 2.
    const int shape = tree.variant & 3;
    // Steps 1, 4 and 16 draw 42, 11 and 3 leaves; beyond the last row a single leaf stands for the
    // crown.
    const int last = lod.next ? 42 : 1;
    const Vec3f origin = Camera.virtOrigin;
    for (int j = 0; j < last; j += lod.step) {
        const Vec3f& d = AutoPatterns.leafDir[shape * 64 + j];
        const Vec3f centre{crown.x + size.radius * d.x, crown.y + size.radius * d.y,
                           crown.z + 0.5f * size.height * d.z};
        float V = ClassicLeafHalfSide(AutoPatterns.leafSize[shape * 64 + j], size.radius, lod, j);
        // Keeps a reflected leaf's half side within its centre's height above 0. A centre at or
        // below 0 gives no positive size, and the leaf is skipped.
        if (reflection) V = std::min(V, centre.z);
        if (V <= 0.0f) continue;
        Vec3f q;
        m.TransformPoint(Vec3f{centre.x - origin.x, centre.y - origin.y, centre.z}, q);
        const Vec3f* normals = AutoPatterns.jitteredNormals[j % 4];
        // Leaves near the crown's centre are darker: 0.75 of J at the centre, the full J at
        // direction length 1.
        const float base = (0.75f + 0.25f * d.LengthSq()) * J;
        static const float kCorner[5][2] = {{0, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
        static const float kUV[5][2] = {{0.5f, 0.5f}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        gl.Begin(GL_TRIANGLE_FAN);
        for (int k = 0; k < 6; ++k) {
            const int i = k == 5 ? 1 : k;
            const float X = base * (std::clamp(normals[i].Dot(lp), 0.0f, 1.0f) * 0.6f + 0.55f);
            if (tinted) {
                gl.Color4f(0.93f * X, X, 0.95f * X, K);
            } else {
                gl.Color4f(X, X, X, K);
            }
            gl.TexCoord2f(kUV[i][0], kUV[i][1]);
            // The corners are offset in view space, after the transform, so every leaf lies
            // parallel to the screen.
            gl.Vertex3f(q.x + V * kCorner[i][0], q.y + V * kCorner[i][1], q.z);
        }
        gl.End();
    }
}
