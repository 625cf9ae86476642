/*
 * Turns road pixels of the type layer into textured quads. The neighbours that carry the same road
 * bit form an eight-bit mask; a 256-entry table maps it to a junction tile and a rotation, and
 * PixelEmitter builds the quads from templates scaled to the pixel size. EmitRoadPixel writes to a
 * TRoadSink, so BuildRoads can append to the landscape's vertex list and RenderRoads can issue
 * immediate-mode GL from the same geometry. Both rebuild their own static templates when PixelSize
 * changes, before emitting anything. Bridge ends bypass the templates: BridgeRoadStrip computes
 * six points and RenderBridgeRoad lights and submits them.
 */
#include "land/roads/Roads.h"

#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/light/LandClouds.h"
#include "land/light/LightLevels.h"
#include "land/passes/CellEmitters.h"
#include "render/camera/Camera.h"
#include "render/lists/TriangleVertex.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace RoadsModule {

namespace {

// Index k here is also the bit number in the neighbour mask. The step tables in BuildRoads and
// RenderRoads list the same directions in the same order, but with y negated because their rows
// run south; change one and arms point to the wrong neighbour.
const int kDir[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
// The octagon's tile offsets per direction.
const float kTileAB[8][2] = {{-0.088388376f, 0.17677675f}, {0.0f, 0.25f},         {0.088388376f, 0.17677675f},
                             {0.125f, 0.0f},               {0.088388376f, -0.17677675f}, {0.0f, -0.25f},
                             {-0.088388376f, -0.17677675f}, {-0.125f, 0.0f}};
// Signs of K_k, K_k+1 around each corner (NW, NE, SE, SW).
const float kCrossSigns[4][2][2] = {
    {{-1, -1}, {1, 1}}, {{-1, 1}, {1, -1}}, {{1, 1}, {-1, -1}}, {{1, -1}, {-1, 1}}};

// The leftmost character is bit 7 (W) and the rightmost bit 0 (NW). For example "10001000" is
// 0x88, bits 7 and 3, a straight west-east road. The order matters twice: the first match wins,
// and the index selects the atlas tile in DrawOctagonJunction.
const char* const kPatternStrings[8] = {"01010101", "01010001", "01010000", "10010100",
                                        "10000100", "10010000", "10001000", "00010001"};

// Lookup for all 256 neighbour masks, filled once by brute force: each mask is tried against each
// pattern in four quarter turns.
struct Tables {
    uint8_t patterns[8];
    uint8_t table[256];
    Tables() {
        for (int i = 0; i < 8; ++i) {
            int m = 0;
            for (int c = 0; c < 8; ++c) m = (m << 1) | (kPatternStrings[i][c] == '1' ? 1 : 0);
            patterns[i] = static_cast<uint8_t>(m);
        }
        for (int m = 0; m < 256; ++m) {
            // 8 stands for no match. It has rotation 0 and lies above the tiled patterns 0 to 5,
            // so EmitRoadPixel sends it to the plain junction or, for mask 0, to the lone quad.
            table[m] = 8;
            bool found = false;
            for (int i = 0; i < 8 && !found; ++i) {
                for (int r = 0; r < 4 && !found; ++r) {
                    // An eight-bit rotate left; two bits are 90 degrees because neighbouring bits
                    // are 45 degrees apart. Mask 0x05 (NW and NE) turned by four bits gives 0x50,
                    // pattern 2 with r = 2, so its entry is 16 * 2 + 2 = 34.
                    const int turned = ((m << (2 * r)) | (m >> (8 - 2 * r))) & 0xFF;
                    if (turned == patterns[i]) {
                        table[m] = static_cast<uint8_t>(16 * r + i);
                        found = true;
                    }
                }
            }
        }
    }
};

// Built on the first call, so no other static initialiser can see the tables empty.
const Tables& BuiltTables() {
    static const Tables tables;
    return tables;
}

constexpr float kLeftU = 0.75f + 1.0f / 512.0f;
constexpr float kMidU = 0.875f;
constexpr float kRightU = 1.0f - 1.0f / 512.0f;

// The second + 8 and % 8 are needed because % keeps the sign in C++: for k = -1 the remainder is
// -1, and the result is 7.
int Wrap8(int k) { return ((k % 8) + 8) % 8; }

// A template point with its height and texture coordinates.
struct Pt {
    float x, y, z;
    bool cross = false;
};

// The quads of one pixel against its sink.
class PixelEmitter {
public:
    // Keeps references to the templates and the sink and the bare context pointer, so all three
    // must outlive the emitter. The corner heights are copied and already include the road lift,
    // which is why only Ground adds it again.
    PixelEmitter(const TRoadTemplates& templates, const float* cornerHeights, float (*heightAt)(float, float, void*),
                 void* context, TRoadSink& out)
        : t(templates), sink(out), height(heightAt), ctx(context) {
        // Corners NW, NE, SE, SW are E0, E2, E4, E6.
        for (int c = 0; c < 4; ++c) hE[2 * c] = cornerHeights[c];
        // Needs the four even entries set first. Each edge midpoint is the mean of its two
        // corners, so two pixels sharing an edge get the same height there and their arms meet.
        for (int k = 1; k < 8; k += 2) hE[k] = 0.5f * (hE[k - 1] + hE[Wrap8(k + 1)]);
        // The centre lies on the south-west to north-east diagonal that splits the cell into its
        // two ground triangles, so its height comes from those two corners alone and not from all
        // four.
        hC = 0.5f * (hE[6] + hE[2]);
    }

    Pt E(int k) const { return Pt{t.E[k][0], t.E[k][1], hE[k]}; }
    Pt C() const { return Pt{t.S[8][0], t.S[8][1], hC}; }
    // A point on the way from C to E_k at fraction f.
    Pt Toward(const float* p, int k, float f) const { return Pt{p[0], p[1], hC + f * (hE[k] - hC)}; }
    // A point on the pixel edge from E_k toward E_j at fraction f.
    Pt Along(int k, int j, float f) const {
        return Pt{t.E[k][0] + f * (t.E[j][0] - t.E[k][0]), t.E[k][1] + f * (t.E[j][1] - t.E[k][1]),
                  hE[k] + f * (hE[j] - hE[k])};
    }
    // The cross-section points lie outside the pixel, where its own corner heights say nothing, so
    // the terrain is asked directly. They are flagged as cross, which the immediate sink uses to
    // leave the current colour alone.
    Pt Ground(const float* p) const { return Pt{p[0], p[1], height(p[0], p[1], ctx) + kRoadLift, true}; }

    // One quad vertex to the sink.
    void EmitRoadVertex(const Pt& p, float u, float v) { sink.Vertex(p.x, p.y, p.z, u, v, p.cross); }

    // Draws patterns 0 to 5: a textured octagon in the middle, then one arm for each set bit,
    // starting at the octagon's rim.
    void DrawOctagonJunction(int mask, int pattern, int rotation) {
        Pt O[8];
        // The fractions are the octagon's distances over half a pixel at 200 m: 0.707107 * 12 /
        // 100 = 0.0848528 toward the edge midpoints, and 6 / 100 = 0.06 per axis toward the
        // corners.
        for (int k = 0; k < 8; ++k) O[k] = Toward(t.O[k], k, (k & 1) ? 0.0848528f : 0.06f);
        // Patterns 0 to 2 and 3 to 5 take one row of three tiles each. Pattern 4 gives tileU =
        // 0.25 and tileV = 0, and v is then flipped by the 1 - in the lambda.
        const float tileU = 0.25f * static_cast<float>(pattern % 3);
        const float tileV = pattern < 3 ? 0.5f : 0.0f;
        auto centre = [&](int p) {
            // The table turned the mask left by 2 * rotation bits to reach the pattern, so
            // direction p of the pixel is direction p + 2 * rotation of the tile. For mask 0x05,
            // rotation 2 sends NW (0) to 4 and NE (2) to 6, the two arms of pattern 2.
            const int q = Wrap8(p + 2 * rotation);
            EmitRoadVertex(O[p], t.T[q][0] + tileU, 1.0f - (t.T[q][1] + tileV));
        };
        const int quads[4][4] = {{2, 3, 4, 5}, {2, 5, 6, 7}, {2, 7, 0, 1}, {2, 1, 3, 2}};
        for (const auto& q : quads) {
            for (int p : q) centre(p);
        }
        for (int k : {1, 5, 3, 7}) {
            if (mask & (1 << k)) DrawStraightArm(O, k);
        }
        for (int k : {0, 2, 4, 6}) {
            if (mask & (1 << k)) DrawDiagonalArm(O, k);
        }
    }

    // Toward the edge midpoint E_k (k odd).
    void DrawStraightArm(const Pt* O, int k) {
        const float P = t.P, W = kRoadWidth;
        // The edge from midpoint to corner is P / 2 long, so the fraction W / P is W / 2, or 6 m
        // to either side of the road's centre line. The k - 1 side is the left one when looking
        // outward.
        const Pt P1 = Along(k, Wrap8(k - 1), W / P), P2 = Along(k, Wrap8(k + 1), W / P);
        // v is 0 at the pixel edge and grows inward, so the neighbour's arm starts from the same
        // value at the seam. At 200 m, vk = (100 - 8.485) / 24 = 3.81 and vs = (100 - 6) / 24 =
        // 3.92.
        const float vk = (P / 2 - 0.707107f * W) / (2 * W), vs = (P / 2 - W / 2) / (2 * W);
        const Pt &Ok = O[k], &Om = O[Wrap8(k - 1)], &Op = O[Wrap8(k + 1)];
        Quad(Ok, kMidU, vk, Om, kLeftU, vs, P1, kLeftU, 0.0f, P2, kRightU, 0.0f);
        Quad(Ok, kMidU, vk, P2, kRightU, 0.0f, Op, kRightU, vs, Om, kLeftU, vs);
    }

    // Toward the corner E_k (k even).
    void DrawDiagonalArm(const Pt* O, int k) {
        const float P = t.P, W = kRoadWidth;
        const Pt Ek = E(k);
        // P1 and P2 are where the sides of the diagonal strip cross the pixel's edges. At 200 m
        // they lie 8.485 m from the corner, which is 6 m measured along the diagonal; 6 / 24 gives
        // their v of 0.25.
        const Pt P1 = Along(k, Wrap8(k - 1), 0.0848528f), P2 = Along(k, Wrap8(k + 1), 0.0848528f);
        const Pt Kp = Ground(t.K[k]), Kn = Ground(t.K[k + 1]);
        // Here v counts from the pixel's corner along the half diagonal of 0.707107 * P. At 200 m,
        // vs = (141.42 - 6) / 24 = 5.64 and vk = (141.42 - 8.485) / 24 = 5.54.
        const float vs = (0.707107f * P - W / 2) / (2 * W), vk = (0.707107f * P - 0.707107f * W) / (2 * W);
        const Pt &Ok = O[k], &Om = O[Wrap8(k - 1)], &Op = O[Wrap8(k + 1)];
        Quad(Ek, kMidU, 0, Kn, kRightU, 0, P2, kRightU, 0.25f, Op, kRightU, vs);
        Quad(Ek, kMidU, 0, Op, kRightU, vs, Ok, kMidU, vk, Om, kLeftU, vs);
        Quad(Ek, kMidU, 0, Om, kLeftU, vs, P1, kLeftU, 0.25f, Kp, kLeftU, 0);
        Quad(Ek, kMidU, 0, Kp, kLeftU, 0, Kn, kRightU, 0, Ek, kMidU, 0);
    }

    // Used for the straight runs (patterns 6 and 7), dead ends and every other mask without a
    // tile. There is no centre piece: each arm runs right up to C, so opposite arms join there and
    // others overlap.
    void DrawPlainJunction(int mask) {
        Pt S[8], D[4];
        for (int k = 0; k < 8; ++k) S[k] = Toward(t.S[k], k, 0.06f);
        for (int d = 0; d < 4; ++d) D[d] = Toward(t.D[d], 2 * d, 0.0424264f);
        for (int k : {1, 5, 3, 7}) {
            if (mask & (1 << k)) DrawStraightArmPlain(S, k);
        }
        for (int k : {0, 2, 4, 6}) {
            if (mask & (1 << k)) DrawDiagonalArmPlain(D, k);
        }
    }

    void DrawStraightArmPlain(const Pt* S, int k) {
        const float P = t.P, W = kRoadWidth;
        const Pt c = C();
        // The arm reaches the centre, so vc is the full half pixel over 2W: 200 / 48 = 4.17 at 200
        // m. The near corners of the central square sit 6 m closer to the edge, at 3.92.
        const float vc = P / (4 * W), vs = (P / 2 - W / 2) / (2 * W);
        const Pt P1 = Along(k, Wrap8(k - 1), W / P), P2 = Along(k, Wrap8(k + 1), W / P);
        const Pt &Sm2 = S[Wrap8(k - 2)], &Sm1 = S[Wrap8(k - 1)], &Sp1 = S[Wrap8(k + 1)], &Sp2 = S[Wrap8(k + 2)];
        Quad(c, kMidU, vc, Sm2, kLeftU, vc, Sm1, kLeftU, vs, P1, kLeftU, 0);
        Quad(c, kMidU, vc, P1, kLeftU, 0, E(k), kMidU, 0, P2, kRightU, 0);
        Quad(c, kMidU, vc, P2, kRightU, 0, Sp1, kRightU, vs, Sp2, kRightU, vc);
        Quad(c, kMidU, vc, Sp2, kRightU, vc, Sm2, kLeftU, vc, Sm2, kLeftU, vc);
    }

    void DrawDiagonalArmPlain(const Pt* D, int k) {
        const float P = t.P, W = kRoadWidth;
        const Pt c = C();
        const float vd = 0.707107f * P / (2 * W);
        const Pt Ek = E(k);
        const Pt P1 = Along(k, Wrap8(k - 1), 0.0848528f), P2 = Along(k, Wrap8(k + 1), 0.0848528f);
        const Pt Kp = Ground(t.K[k]), Kn = Ground(t.K[k + 1]);
        // The diamond corners a quarter turn to either side of the arm, 6 m from the centre, give
        // it its full width there. For k = 0 (NW) they are D3 (SW) on the left and D1 (NE) on the
        // right.
        const Pt &Dl = D[Wrap8(k - 2) / 2], &Dr = D[Wrap8(k + 2) / 2];
        Quad(Ek, kMidU, 0, Kn, kRightU, 0, P2, kRightU, 0.25f, Dr, kRightU, vd);
        Quad(Ek, kMidU, 0, Dr, kRightU, vd, c, kMidU, vd, Dl, kLeftU, vd);
        Quad(Ek, kMidU, 0, Dl, kLeftU, vd, P1, kLeftU, 0.25f, Kp, kLeftU, 0);
        Quad(Ek, kMidU, 0, Kp, kLeftU, 0, Kn, kRightU, 0, Ek, kMidU, 0);
    }

    // Sinks receive a bare vertex stream with no marks between quads, so every shape must go out
    // in fours, with a vertex repeated where only a triangle is needed.
    void Quad(const Pt& a, float ua, float va, const Pt& b, float ub, float vb, const Pt& c, float uc, float vc,
              const Pt& d, float ud, float vd) {
        EmitRoadVertex(a, ua, va);
        EmitRoadVertex(b, ub, vb);
        EmitRoadVertex(c, uc, vc);
        EmitRoadVertex(d, ud, vd);
    }

    void Lone() {
        // K0, K2, K4, K6 at the height of the nearest corner (NW, NE, SE,
        // SW), raised. NOTE: u runs to half the pixel's diagonal over the
        // texture's repeat length 2W (5.8926 at 200 m), as every other road
        // coordinate measures distance, not over W (which would be twice it).
        const float s = 0.5f * t.P * 1.414214f / (2.0f * kRoadWidth);
        const float uv[4][2] = {{0, 0}, {0, 1}, {s, 1}, {s, 0}};
        for (int c = 0; c < 4; ++c) {
            EmitRoadVertex(Pt{t.K[2 * c][0], t.K[2 * c][1], hE[2 * c] + kLoneLift, true}, uv[c][0], uv[c][1]);
        }
    }

private:
    const TRoadTemplates& t;
    TRoadSink& sink;
    float (*height)(float, float, void*);
    void* ctx;
    float hE[8];
    float hC;
};

}  // namespace

int JunctionEntry(int mask) { return BuiltTables().table[mask & 0xFF]; }
int JunctionPattern(int i) { return BuiltTables().patterns[i & 7]; }

// Fills every array from P and the fixed road width. It must run before EmitRoadPixel uses the
// templates and again whenever the pixel size changes, as the emitter does not check.
void RebuildTemplates(TRoadTemplates& t, float P) {
    const float W = kRoadWidth;
    t.P = P;
    const float c = P / 2;
    for (int k = 0; k < 8; ++k) {
        const float dx = static_cast<float>(kDir[k][0]), dy = static_cast<float>(kDir[k][1]);
        t.E[k][0] = c + c * dx;
        t.E[k][1] = c + c * dy;
        // Diagonal directions step on both axes, so W / 2 on each gives the same 8.485 m from the
        // centre as 0.707107 * W on one axis, and the octagon is regular.
        const float o = (k & 1) ? 0.707107f * W : W / 2;
        t.O[k][0] = c + o * dx;
        t.O[k][1] = c + o * dy;
        t.S[k][0] = c + W / 2 * dx;
        t.S[k][1] = c + W / 2 * dy;
        // The factor 0.984375 pulls u in from the tile's sides: the easternmost point gets 0.125 +
        // 0.984375 * 0.125 = 0.248, which is 1/512 short of the next tile.
        t.T[k][0] = 0.125f + 0.984375f * kTileAB[k][0];
        t.T[k][1] = 0.25f + kTileAB[k][1];
    }
    t.S[8][0] = t.S[8][1] = c;
    for (int d = 0; d < 4; ++d) {
        const int k = 2 * d;
        // 0.3535535 * W on each axis is W / 2 along the diagonal. The same step to both sides of a
        // pixel corner puts each pair of K points a full road width apart.
        t.D[d][0] = c + 0.3535535f * W * static_cast<float>(kDir[k][0]);
        t.D[d][1] = c + 0.3535535f * W * static_cast<float>(kDir[k][1]);
        for (int s = 0; s < 2; ++s) {
            t.K[k + s][0] = t.E[k][0] + kCrossSigns[d][s][0] * 0.3535535f * W;
            t.K[k + s][1] = t.E[k][1] + kCrossSigns[d][s][1] * 0.3535535f * W;
        }
    }
    t.D[4][0] = t.D[4][1] = c;
}

void EmitRoadPixel(const TRoadTemplates& t, int mask, const float* corners, float (*heightAt)(float, float, void*),
                   void* context, TRoadSink& sink) {
    PixelEmitter e(t, corners, heightAt, context, sink);
    const int entry = JunctionEntry(mask);
    const int pattern = entry & 15, rotation = entry >> 4;
    if (pattern <= 5) {
        e.DrawOctagonJunction(mask, pattern, rotation);
    } else if (mask != 0) {
        e.DrawPlainJunction(mask);
    } else {
        e.Lone();
    }
}


const uint32_t TBridgeStrip::Faces[12] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};

// Lays three cross-sections: the pixel centre 'length' pixels ahead, the midpoint between pixel
// (a, b) and the one behind it, and the centre of that pixel behind. The first two lie at height 0
// plus the lift; only the last follows the terrain.
void BridgeRoadStrip(int a, int b, int dx, int dy, float length, TBridgeStrip& out) {
    TLandscape& land = Landscape;
    const float P = land.PixelSize, W = kRoadWidth;
    const float reference = dx * dx + dy * dy > 1 ? P * 1.414214f : P;
    // Pixel centres in world coordinates; rows run south.
    auto centre = [&](float col, float row) {
        return Vec3f{col * P + P / 2, (static_cast<float>(land.SizeYpix()) - 1.0f - row) * P - P / 2, 0.0f};
    };
    const Vec3f ahead = centre(static_cast<float>(a) + static_cast<float>(dx) * length,
                               static_cast<float>(b) + static_cast<float>(dy) * length);
    const Vec3f own = centre(static_cast<float>(a), static_cast<float>(b));
    const Vec3f back = centre(static_cast<float>(a - dx), static_cast<float>(b - dy));
    Vec3f sections[3] = {ahead, Vec3f{(own.x + back.x) / 2, (own.y + back.y) / 2, 0.0f}, back};
    sections[0].z = kRoadLift;
    sections[1].z = kRoadLift;
    sections[2].z = land.HeightAt(back.x, back.y) + kRoadLift;
    // Left of the direction of travel (dx, -dy in world axes).
    const float wx = static_cast<float>(dx), wy = static_cast<float>(-dy);
    const float norm = std::sqrt(wx * wx + wy * wy);
    // The guard avoids a division by zero for a zero direction; the strip then has no width.
    const float lx = norm > 0 ? -wy / norm * W / 2 : 0.0f, ly = norm > 0 ? wx / norm * W / 2 : 0.0f;
    // The middle section is length + 0.5 pixels from the first, and the last another half pixel
    // on. With length 1, a straight direction and 200 m, v runs 0, 12.5, 16.67.
    const float along = (length + 0.5f) * reference / (2 * W);
    const float v[3] = {0.0f, along, along + reference / (4 * W)};
    for (int s = 0; s < 3; ++s) {
        out.position[2 * s] = Vec3f{sections[s].x + lx, sections[s].y + ly, sections[s].z};
        out.position[2 * s + 1] = Vec3f{sections[s].x - lx, sections[s].y - ly, sections[s].z};
        out.u[2 * s] = kLeftU;
        out.u[2 * s + 1] = kRightU;
        out.v[2 * s] = out.v[2 * s + 1] = v[s];
    }
}

float ShadedLight(const Vec3f& point, float level) {
    const int both = LandClouds.lightAndCloudShadowAt(point);
    const int shadow = both & 0xFF, light = (both >> 8) & 0xFF;
    // The two diffuse terms are already per byte (divided by 255 at the frame's set-up).
    if (shadow) level *= 1.0f - static_cast<float>(shadow) * CloudShadowDiffuse255;
    if (light) level += static_cast<float>(light) * LandLightDiffuse255;
    return level;
}

int IsSegmentVisibleThroughFog(const Vec3f& c, float r) {
    const TLandscape& land = Landscape;
    if (r > 500.0f) return 1;
    if (land.FogAlpha(c) < 0.98f) return 1;
    if (r <= 70.0f) return 0;
    const Vec3f probes[6] = {{c.x + r, c.y, c.z}, {c.x - r, c.y, c.z}, {c.x, c.y + r, c.z},
                             {c.x, c.y - r, c.z}, {c.x, c.y, c.z + r}, {c.x, c.y, c.z - r}};
    for (const Vec3f& p : probes) {
        if (land.FogAlpha(p) < 0.98f) return 1;
    }
    return 0;
}

void RenderBridgeRoad(TMaterial* material, int, int a, int b, int dx, int dy, float length) {
    TBridgeStrip strip;
    BridgeRoadStrip(a, b, dx, dy, length, strip);
    Vec3f mean{0.0f, 0.0f, 0.0f};
    for (const Vec3f& p : strip.position) {
        mean.x += p.x / 6;
        mean.y += p.y / 6;
        mean.z += p.z / 6;
    }
    const float radius = Landscape.PixelSize * 1.414214f;
    if (RenderManager.fogEnabled && LandLoaded && !IsSegmentVisibleThroughFog(mean, radius)) return;
    // The object position is set before the material, because whether the material has a visible
    // layer depends on the distance.
    RenderManager.SetObjectPos(mean, radius, -1.0f, 0);
    if (!RenderManager.SetMaterial(material)) return;
    RenderManager.DrawMatrix = Camera.virtView;
    RenderManager.drawMatrixClass = Camera.virtView.Classify(1);
    const uint8_t light = static_cast<uint8_t>(LandDraw.LandLightByte);
    const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(light) << 16 | static_cast<uint32_t>(light) << 8 | light;
    TRenderTriangleVertex vertices[6];
    for (int k = 0; k < 6; ++k) {
        const Vec3f& p = strip.position[k];
        // x and y are taken relative to the camera's virtual origin to match the virtView matrix
        // set above; z stays absolute.
        vertices[k] = TRenderTriangleVertex{p.x - Camera.virtOrigin.x, p.y - Camera.virtOrigin.y, p.z, 1.0f, colour,
                                            0u, strip.u[k], strip.v[k]};
    }
    uint32_t faces[12];
    for (int k = 0; k < 12; ++k) faces[k] = TBridgeStrip::Faces[k];
    RenderManager.TriangleList(vertices, 6, faces, 4, 0, 0);
}

}  // namespace RoadsModule

// ---- The vertex-buffer path's road vertices ----

namespace {

class VertexListSink : public RoadsModule::TRoadSink {
public:
    VertexListSink(TLandscape& land, float originX, float originY, const Vec3f& centre)
        : list(land.VertexVT), ox(originX), oy(originY), c(centre) {}
    void Vertex(float x, float y, float z, float u, float v, bool) override {
        // Grows by half plus 2, so even an empty list gets room: capacity 0 becomes 2, then 5 at
        // the second vertex.
        if (list.capacity - list.count < 3) list.Resize(list.capacity * 3 / 2 + 2);
        *list.AddOne() = TLandBase::TVertexVT{ox + x - c.x, oy + y - c.y, z, u, v};
    }

private:
    TArray<TLandBase::TVertexVT>& list;
    float ox, oy;
    Vec3f c;
};

struct CellOrigin {
    float x, y;
};

// Adapter for the emitter's height callback: adds the pixel's south-west corner, passed as
// context, to the relative point.
float HeightNear(float x, float y, void* context) {
    const CellOrigin* o = static_cast<const CellOrigin*>(context);
    return Landscape.HeightAt(o->x + x, o->y + y);
}

// floor with the 0.0001 tolerance of the pixel rules.
int FloorTolerant(float v) { return static_cast<int>(std::floor(v + 0.0001f)); }

RoadsModule::TRoadTemplates& BuildTemplates() {
    static RoadsModule::TRoadTemplates templates = [] {
        RoadsModule::TRoadTemplates t;
        RoadsModule::RebuildTemplates(t, 200.0f);
        return t;
    }();
    return templates;
}

}  // namespace

// Appends the roads of one class for the 30 by 30 pixels around the centre; the list is not
// emptied here. Stored x and y are relative to that centre, while z is absolute.
void TLandscape::BuildRoads(int mask, const Vec3f& centre) {
    RoadsModule::TRoadTemplates& t = BuildTemplates();
    const float P = PixelSize;
    if (t.P != P) RoadsModule::RebuildTemplates(t, P);
    const int W = SizeXpix(), H = SizeYpix();
    const int c0 = FloorTolerant(centre.x * InvPixelSize) - 15;
    const int r0 = FloorTolerant(static_cast<float>(H - 1) - centre.y * InvPixelSize) - 15;
    for (int row = r0; row < r0 + 30; ++row) {
        for (int col = c0; col < c0 + 30; ++col) {
            // Leaves out the outermost ring of the map, so all eight neighbours read below lie
            // inside it.
            if (col < 1 || row < 1 || col > W - 2 || row > H - 2) continue;
            if (!(TypeAtPixel(col, row, 1) & mask)) continue;
            int neighbours = 0;
            static const int kStep[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
            for (int k = 0; k < 8; ++k) {
                if (TypeAtPixel(col + kStep[k][0], row + kStep[k][1], 1) & mask) neighbours |= 1 << k;
            }
            // North-west corner; the templates' origin is the south-west one.
            const float x = static_cast<float>(col) * P;
            // Rows count from the north and world y grows northward, so this is the pixel's north
            // edge; the south-west corner is therefore y - P.
            const float y = static_cast<float>(H - 1 - row) * P;
            const float corners[4] = {HeightAt(x, y) + RoadsModule::kRoadLift, HeightAt(x + P, y) + RoadsModule::kRoadLift,
                                      HeightAt(x + P, y - P) + RoadsModule::kRoadLift,
                                      HeightAt(x, y - P) + RoadsModule::kRoadLift};
            CellOrigin origin{x, y - P};
            VertexListSink sink(*this, x, y - P, centre);
            RoadsModule::EmitRoadPixel(t, neighbours, corners, HeightNear, &origin, sink);
        }
    }
}

// ---- The classic path: immediate-mode quads around the eye ----

int32_t RoadsModule::RoadsFunDrawing = 0;
// Starts set so that the first pass fills the list. RenderRoads clears it only after a refill, so
// a request made while GridReuse is not 0 stays pending.
int32_t RoadsModule::RoadCellsDirty = 1;

namespace {

// GL vertices of one road pixel: world position less the camera's virtual
// origin, colours by the frame's fog and light.
class ImmediateSink : public RoadsModule::TRoadSink {
public:
    ImmediateSink(TLandscape& land, float originX, float originY, uint8_t alpha)
        : l(land), ox(originX), oy(originY), a(alpha) {}
    // glVertex takes the current texture coordinate and colour, so both must be set before it. A
    // cross point sets no colour and thus keeps that of the vertex before it; in the debug view no
    // vertex sets one.
    void Vertex(float x, float y, float z, float u, float v, bool cross) override {
        const Vec3f p{ox + x, oy + y, z};
        gl.TexCoord2f(u, v);
        if (!RoadsModule::RoadsFunDrawing && !cross) Colour(p);
        gl.Vertex3f(p.x - Camera.virtOrigin.x, p.y - Camera.virtOrigin.y, p.z);
    }

    // The colours of the last vertex, emitted again while the fog colour
    // lookup is served from its cache.
    static uint8_t lastColour[4];
    static uint8_t lastSecondary[3];

private:
    void Colour(const Vec3f& p) {
        const LandDrawState& d = LandDraw;
        if (!d.SecondaryFog) {
            const uint8_t grey = static_cast<uint8_t>(d.LandLightByte);
            gl.Color4ub(grey, grey, grey, a);
            return;
        }
        // This call must come before FogRecomputed is read. When the fog was not recomputed, the
        // stored colours of the previous vertex are reused; they are static, so they also carry
        // over from one cell's sink to the next.
        const uint32_t fog = l.FogColorAt(p);
        if (l.FogRecomputed) {
            const int f = ColorToByte(l.FogAlpha(p));
            const int light = l.ShadingLevel >= 2
                                  ? ColorToByte(RoadsModule::ShadedLight(p, l.PerPixelShading ? 1.0f : l.LandLightLevel))
                                  : d.LandLightByte;
            // The lit grey fades as fog grows while the secondary colour adds the fog's own. With
            // f = 128 and light = 200 the grey is 127 * 200 / 256 = 99, and a fog channel of 200
            // adds 100.
            const uint8_t grey = static_cast<uint8_t>((255 - f) * light / 256);
            lastColour[0] = lastColour[1] = lastColour[2] = grey;
            for (int c = 0; c < 3; ++c) lastSecondary[c] = static_cast<uint8_t>(((fog >> (8 * c)) & 0xFFu) * f / 256);
        }
        // What carries over is the last vertex's fog and light; the alpha is
        // always this cell's own, so a cell's fade never starts at its
        // neighbour's.
        lastColour[3] = a;
        gl.Color4ubv(lastColour);
        if (GLProcs.glSecondaryColor3ubvEXT) GLProcs.glSecondaryColor3ubvEXT(lastSecondary);
    }

    TLandscape& l;
    float ox, oy;
    uint8_t a;
};

uint8_t ImmediateSink::lastColour[4] = {255, 255, 255, 255};
uint8_t ImmediateSink::lastSecondary[3] = {0, 0, 0};

TArray<RoadsModule::TRoadCell>& RoadCells() {
    static TArray<RoadsModule::TRoadCell> cells(256);
    return cells;
}

RoadsModule::TRoadTemplates& RenderTemplates() {
    static RoadsModule::TRoadTemplates templates = [] {
        RoadsModule::TRoadTemplates t;
        RoadsModule::RebuildTemplates(t, 200.0f);
        return t;
    }();
    return templates;
}

}  // namespace

// Draws one road class per call from a cell list that all classes share; the list is rebuilt only
// on request, the distance, fade and visibility tests run each time.
void TLandscape::RenderRoads(int mask) {
    RoadsModule::TRoadTemplates& t = RenderTemplates();
    const float P = PixelSize;
    if (t.P != P) RoadsModule::RebuildTemplates(t, P);
    const int W = SizeXpix(), H = SizeYpix();

    TArray<RoadsModule::TRoadCell>& cells = RoadCells();
    if (RoadsModule::RoadCellsDirty && GridReuse == 0) {
        cells.ResetCount();
        const int c0 = FloorTolerant(GridOrigin[0] * InvPixelSize) - 68;
        const int r0 = FloorTolerant(static_cast<float>(H - 1) - GridOrigin[1] * InvPixelSize) - 68;
        for (int row = std::max(r0, 1); row < std::min(r0 + 120, H - 1); ++row) {
            for (int col = std::max(c0, 1); col < std::min(c0 + 120, W - 1); ++col) {
                const int type = TypeAtPixel(col, row, 1);
                // Values above 31 have at least one of the bits 32, 64 and 128. The whole type is
                // kept, so later calls with another mask can filter the same list.
                if (type > 31) *cells.AddOne() = RoadsModule::TRoadCell{type, col, row, -1};
            }
        }
        RoadsModule::RoadCellsDirty = 0;
    }

    const float v = static_cast<float>(GeomLevel);
    const float height = 2.0f / 3.0f * EyeHeight;
    const float reach = 7500.0f / (v / 2.0f + 1.0f);
    // Squared horizontal draw distance, shrinking with GeomLevel and eye height. With GeomLevel 2
    // and an eye height of 3000, reach is 3750 and height 2000, so R2 = 10062500, about 3172 m.
    // The subtraction can go negative; the test below catches that along with anything under 500
    // m, before gl.Begin is called.
    const float R2 = v < 1.0f ? 7500.0f * 7500.0f : reach * reach - height * height;
    if (R2 < 250000.0f) return;

    gl.Begin(GL_QUADS);
    static const int kStep[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (int k = 0; k < cells.count; ++k) {
        const RoadsModule::TRoadCell& cell = cells[k];
        if (!(cell.type & mask)) continue;
        const float x = static_cast<float>(cell.column) * P;
        const float y = static_cast<float>(H - 1 - cell.row) * P;
        const float dx = x - LandEyePos.x, dy = y - LandEyePos.y;
        const float d2 = dx * dx + dy * dy;
        if (d2 > R2) continue;
        // Opaque up to half the squared distance, then linear in d2 down to 0 at the limit: at d2
        // = 0.75 * R2 the alpha is 0.5.
        const uint8_t alpha = d2 < R2 / 2.0f ? 255 : ColorToByte(2.0f - 2.0f * d2 / R2);
        // The sphere sits on the pixel's north-west corner, so its radius is the full diagonal in
        // order to reach the south-east one.
        if (!Camera.IsSphereVisibleAbs(Vec3f{x, y, HeightAt(x, y)}, P * 1.414214f)) continue;
        int neighbours = 0;
        for (int n = 0; n < 8; ++n) {
            if (TypeAtPixel(cell.column + kStep[n][0], cell.row + kStep[n][1], 1) & mask) neighbours |= 1 << n;
        }
        const float lift = RoadsModule::kRoadLift;
        const float corners[4] = {HeightAt(x, y) + lift, HeightAt(x + P, y) + lift, HeightAt(x + P, y - P) + lift,
                                  HeightAt(x, y - P) + lift};
        CellOrigin origin{x, y - P};
        ImmediateSink sink(*this, x, y - P, alpha);
        RoadsModule::EmitRoadPixel(t, neighbours, corners, HeightNear, &origin, sink);
    }
    gl.End();
}
