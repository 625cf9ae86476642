/*
 * Builds the vertices of all trees on one map pixel and decides when a cached build must be
 * replaced. A tree's kind and variant give its form; form, ground point and sun then yield leaf
 * quads, a trunk and a ground shadow, appended to one staging array in that order. Vertices are
 * relative to the pixel's corner in 1/64 units, so drawing needs the same corner as its origin.
 * The remaining functions choose the leaf step from squared distances and number the leaves so
 * that coarser steps use a subset of the finer ones.
 */
#include "landrender/forest/ForestGeometry.h"

#include "land/light/LightLevels.h"
#include "land/map/Landscape.h"
#include "land/trees/TreeModel.h"
#include "render/lighting/Sun.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

TreeFormTL TreeFormOf(const TAutoObject& tree) {
    TreeFormTL f{};
    const float k = static_cast<float>(tree.kind);
    f.bush = tree.variant & 1;
    // Mask 0x0D covers bits 0, 2 and 3, so a tall tree is never a bush and bit 1 has no say. At
    // kind 4, a tall tree has radius 2.5 and height 1.5 * 2.8125 * 4 = 16.875.
    f.tall = (tree.variant & 0x0D) == 0 ? 1 : 0;
    if (f.bush) {
        f.radius = 0.5f * k;
        f.height = 0.75f * k;
    } else {
        f.radius = 0.625f * k;
        f.height = (f.tall ? 1.5f : 1.0f) * 2.8125f * k;
    }
    // The smallest kinds get a fixed form whatever their variant. This also keeps the height above
    // zero for kind 0, which Crown and ForestTreeScale divide by.
    if (tree.kind <= 1) {
        f.radius = 0.45f;
        f.height = 1.5f;
    }
    return f;
}

TreeLightTerms ComputeTreeLightTerms() {
    TreeLightTerms t{};
    const Vec3f& sun = SunState.toSun;
    t.L = sun.z > 0.0f ? LandAmbient + sun.z * LandDirect : LandAmbient;
    t.shadowStrength = TreeShadowStrength();
    // The order matches the trunk's points: entry 0, facing up, is for the apex and entries 1 to 4
    // for the base corners. Trunk uses one index for both.
    const float axes[5][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int i = 0; i < 5; ++i) {
        const float d = sun.x * axes[i][0] + sun.y * axes[i][1] + sun.z * axes[i][2];
        // Maps facing away from the sun to 0.5 and facing it fully to 1; the apex term is then
        // halved again to 0.25 to 0.5.
        t.D[i] = (std::clamp(d, 0.0f, 1.0f) + 1.0f) * 0.5f;
    }
    t.D[0] *= 0.5f;
    return t;
}

// The limits are squares, 1800 and 900 units. Steps 16, 4 and 1 leave 4, 16 and 64 leaves per
// crown.
int ForestLeafStep(float d2) { return d2 >= 3240000.0f ? 16 : d2 >= 810000.0f ? 4 : 1; }

// Far indices are used as they come and must lie in 0 to 35. The finer grids wrap, so cells 18 or
// 9 apart share a record and its key tells them apart: i = 31 lands in middle column 13 and near
// column 4.
ForestGeometryCache& ForestCacheRecord(int step, int i, int j) {
    if (step == 16) return ForestCacheFar[j * kForestFarSide + i];
    if (step == 4) return ForestCacheMiddle[(j % 18) * kForestMiddleSide + i % 18];
    return ForestCacheNear[(j % 18 % 9) * kForestNearSide + i % 18 % 9];
}

uint32_t ForestCacheKey(int px, int py) {
    // The bias moves negative coordinates into the unsigned 16-bit halves. Key 0 would need px and
    // py both at -32760, so an empty record matches no pixel nearer the map.
    return static_cast<uint32_t>(py + 32760) * 65536u + static_cast<uint32_t>(px + 32760);
}

bool ForestCacheStale(const ForestGeometryCache& record, int px, int py, int trees, int32_t now) {
    // NOTE: a cell built again with another tree count is stale too: the crowns' indices follow its count.
    if (record.key != ForestCacheKey(px, py) || record.trees != trees) return true;
    // The limit varies from 120 to 151 seconds with the pixel, so that neighbours built together
    // do not all expire together; pixel (3, 4) lasts 127. The absolute difference also expires
    // records when the clock jumps back, and 64 bits keep the subtraction from overflowing.
    return std::abs(static_cast<int64_t>(record.stamp) - now) > 120 + ((px + py) & 31);
}

namespace {

float HeightChecked(const TLandscape& land, int i, int j) {
    // Points off the map, and those past the last usable row or column, count as height 0, so
    // callers may ask for neighbours of an edge pixel.
    if (i < 0 || j < 0 || i > land.SizeXpix() - 2 || j > land.SizeYpix() - 2) return 0.0f;
    return land.HeightAtPixel(i, j);
}

Vec3f Corner(const TLandscape& land, int i, int j) {
    // Rows run opposite to world y: row 0 has the largest y.
    return Vec3f{static_cast<float>(i) * land.PixelSize, static_cast<float>(land.SizeYpix() - 1 - j) * land.PixelSize,
                 HeightChecked(land, i, j)};
}

// 1/64 unit steps in 16 bits reach about 512 units either way; 10.5 becomes 672. Clamping stops
// distant points from wrapping to the other side.
int16_t Fixed(float metres) { return static_cast<int16_t>(std::clamp(metres * 64.0f, -32768.0f, 32767.0f)); }

void AddLeafVertex(TArray<TLEAFVertex>& staging, const Vec3f& p, int16_t w, const uint8_t* c, const uint8_t* s) {
    TLEAFVertex* v = staging.AddOne();
    v->x = Fixed(p.x);
    v->y = Fixed(p.y);
    v->z = Fixed(p.z);
    v->w = w;
    for (int i = 0; i < 4; ++i) {
        v->c[i] = c[i];
        v->s[i] = s[i];
    }
}

void Crown(const TAutoObject& tree, const TreeFormTL& f, const Vec3f& g, int step, TArray<TLEAFVertex>& staging) {
    const int shape = tree.variant & 15;
    const float cz = g.z + 0.4f * f.height;
    const Vec3f& S = SunState.toSun;
    const int x = tree.position & 63, y = (tree.position >> 6) & 63;
    // The same factor by which ForestTreeScale multiplies a squared distance: height 8 gives 0.25,
    // or 0.125 for a tall tree.
    const float q = (4.0f / f.height) * (4.0f / f.height) * (f.tall ? 0.5f : 1.0f);
    const uint8_t scaleByte = ColorToByte(q / 4.0f);
    // Variant bits 2 and 3 pick one of four 128-wide quarters of the atlas.
    const int U = (tree.variant & 4) ? 0 : 128, V = (tree.variant & 8) ? 0 : 128;
    const int atlas[4][2] = {{U + 127, V + 127}, {U + 127, V}, {U, V}, {U, V + 127}};
    static const uint8_t kTags[4] = {6, 70, 133, 197};
    for (int j = 0; j < 64; j += step) {
        // Each of the 16 shapes owns a block of 64 leaves. Stepping through it picks a subset, so
        // leaves kept at a coarser step stay where they were.
        const Vec3f& d = AutoPatterns.leafDir[shape * 64 + j];
        const float sigma = AutoPatterns.leafSize[shape * 64 + j];
        // Tall crowns taper: at d.z = 1 the radius factor is 0.05 * 0.75, at d.z = -1 it is 1.95 *
        // 0.75.
        const float rr = f.tall ? (1.0f - 0.95f * d.z) * 0.75f * f.radius : f.radius;
        const Vec3f leaf{g.x + rr * d.x, g.y + rr * d.y, cz + 0.5f * f.height * d.z};
        // The leaf's shadow inside its crown along the sun.
        float shadow = 1.0f;
        const Vec3f m{leaf.x - g.x, leaf.y - g.y, leaf.z - cz};
        const float R = 1.25f * f.radius;
        // Intersects the ray from the leaf towards the sun with a sphere of 1.25 radii around the
        // crown's centre. The larger root is where the ray leaves it, and the longer that path,
        // the darker the leaf: from the centre it is 1.25 radii, giving 1 - 1.25 / 2 = 0.375. A
        // zero sun vector skips the division and leaves the leaf lit.
        const float a = S.LengthSq(), b = 2.0f * m.Dot(S), c = m.LengthSq() - R * R;
        const float disc = b * b - 4.0f * a * c;
        if (a > 0.0f && disc >= 0.0f) {
            const float t = (-b + std::sqrt(disc)) / (2.0f * a);
            if (t > 0.0f) shadow = std::clamp(1.0f - std::sqrt(a) * t / (2.0f * f.radius), 0.0f, 1.0f);
        }
        const uint8_t lightByte = ColorToByte(0.25f + 0.75f * shadow);
        const float leafSize = f.radius * sigma * 0.625f * (f.tall ? 1.0f - 0.7f * d.z : 1.0f);
        const uint8_t sizeByte = ColorToByte(leafSize * 0.0390625f);
        // Position and leaf number index the pattern together, so equal shapes on different spots
        // differ in rotation and shade.
        const int av = f.tall ? 0 : AutoPatterns.variant[(x + y + j) % 32];
        const int rotation = av & 3;
        float fz = 1.0f / f.height, e = 1.0f / 28.0f;
        if (f.tall) {
            fz = 0.5f / f.height;
            e = 1.0f / 112.0f;
        } else if (f.bush) {
            fz = 0.025f / f.height;
            e = 1.0f / 112.0f;
        }
        const float gg = std::clamp(0.5f + (leaf.z - cz) * fz + static_cast<float>(av & 7) * e, 0.0f, 1.0f);
        // The fourth power darkens low values strongly: 0.5 gives 4, while 1 gives 64.
        const int16_t w = static_cast<int16_t>(64.0f * gg * gg * gg * gg);
        const uint8_t s[4] = {static_cast<uint8_t>(LeafLevelByte(LeafLevelCode(j))), scaleByte, lightByte, 0};
        for (int k = 0; k < 4; ++k) {
            // The rotation only shifts which atlas corner comes first. All four vertices share the
            // leaf's centre and differ in tag and atlas corner.
            const int* corner = atlas[(rotation + k) & 3];
            const uint8_t cw[4] = {kTags[k], sizeByte, static_cast<uint8_t>(corner[0]), static_cast<uint8_t>(corner[1])};
            AddLeafVertex(staging, leaf, w, cw, s);
        }
    }
}

void Trunk(const TAutoObject& tree, const TreeFormTL& f, const Vec3f& g, const Vec3f& origin,
           const TreeLightTerms& terms, TArray<TLEAFVertex>& staging) {
    const float t = 0.075f * f.radius;
    // The foot goes a quarter of the height into the ground, but not below -0.05 in absolute
    // height; the origin is added for that comparison and taken off again. Ground at 0.5 with
    // height 8 would reach -1.5 and stops at -0.05.
    const float base = std::max(g.z + origin.z - 0.25f * f.height, -0.05f) - origin.z;
    const float apex = g.z + 0.75f * f.height + (f.tall ? 0.07f * f.height : 0.0f);
    const Vec3f P[5] = {{g.x, g.y, apex}, {g.x + t, g.y - t, base}, {g.x + t, g.y + t, base},
                        {g.x - t, g.y + t, base}, {g.x - t, g.y - t, base}};
    const float ut = 0.25f * static_cast<float>((tree.variant >> 2) & 3);
    const float u[5] = {ut + 0.125f, ut, ut + 0.0825f, ut + 0.165f, ut + 0.25f};
    const uint8_t water = (tree.position & kAutoNearWater) ? 255 : 63;
    // Two quads, each the apex with three base corners, cover the pyramid's four sides. The second
    // table starts each quad one vertex later and keeps its winding.
    static const int kPlain[8] = {0, 1, 2, 3, 0, 3, 4, 1};
    static const int kAti[8] = {1, 2, 3, 0, 3, 4, 1, 0};
    const int* order = WaterAtiShaders ? kAti : kPlain;
    for (int k = 0; k < 8; ++k) {
        const int i = order[k];
        const float v = i == 0 ? 0.0f : 1.0f;
        const uint8_t c[4] = {ColorToByte(u[i]), ColorToByte(v), ColorToByte(u[i] / 2.0f), static_cast<uint8_t>(i == 0 ? 0 : 255)};
        const uint8_t s[4] = {ColorToByte(terms.L * terms.D[i]), 255, water, 0};
        AddLeafVertex(staging, P[i], 0, c, s);
    }
}

bool Shadow(const TAutoObject& tree, const TreeFormTL& f, const Vec3f& g, const Vec3f& n, const TreeLightTerms& terms,
            TArray<TLEAFVertex>& staging) {
    const Vec3f& l = SunState.sunLight;
    // Both tests guard divisions below: by n.z on near-vertical ground, and by ln when the light
    // only grazes the surface.
    if (std::fabs(n.z) <= 0.05f) return false;
    const float ln = l.Dot(n);
    if (std::fabs(ln) < 0.05f) return false;
    Vec3f side;
    side.SetCross(n, l);
    const float length = std::sqrt(side.LengthSq());
    // With light along the normal the cross product is almost zero, so it is left unscaled instead
    // of being divided by a tiny length.
    if (length > 0.001f) side.Scale(1.0f / length, side);
    side.Scale(1.5f * f.radius, side);
    const Vec3f C{g.x, g.y, g.z + 0.6f};
    const float h = f.height;
    // Dividing by ln makes s * l independent of the sign of l. The clamp limits the stretch under
    // low light to four tree heights.
    float s = 1.5f * h * n.z / ln;
    if (f.bush) s *= 3.0f;
    s = std::clamp(s, -4.0f * h, 4.0f * h);
    const Vec3f perp{-side.y, side.x, 0.0f};
    const Vec3f N{C.x + perp.x, C.y + perp.y, C.z};
    Vec3f F{N.x - s * l.x, N.y - s * l.y, N.z - s * l.z};
    // When the shadow would reach less than 3 radii sideways, the far edge is placed opposite the
    // near one, leaving a patch centred under the tree instead of a sliver.
    if (s * s * (l.x * l.x + l.y * l.y) < 9.0f * f.radius * f.radius) F.SetXYZ(C.x - perp.x, C.y - perp.y, C.z);
    const float farScale = f.tall ? 0.25f : 1.0f;
    const Vec3f corners[4] = {{N.x + side.x, N.y + side.y, 0.0f},
                              {N.x - side.x, N.y - side.y, 0.0f},
                              {F.x - farScale * side.x, F.y - farScale * side.y, 0.0f},
                              {F.x + farScale * side.x, F.y + farScale * side.y, 0.0f}};
    static const float kUV[4][2] = {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}};
    const uint8_t water = (tree.position & kAutoNearWater) ? 255 : 63;
    const uint8_t s2[4] = {ColorToByte(0.25f * terms.L), ColorToByte(terms.shadowStrength), water, 0};
    for (int i = 0; i < 4; ++i) {
        Vec3f p = corners[i];
        // Solves the plane through C with normal n for z, replacing the zero heights above. With n
        // = (0.5, 0, 1), a corner 2 units along x lies 1 unit lower.
        p.z = C.z - (n.x * (p.x - C.x) + n.y * (p.y - C.y)) / n.z;
        const uint8_t c[4] = {ColorToByte(kUV[i][0]), ColorToByte(kUV[i][1]), 0, 0};
        AddLeafVertex(staging, p, 0, c, s2);
    }
    return true;
}

}  // namespace

// The same corner BuildPixelTrees subtracts, so translating by it puts the vertices back in place.
Vec3f ForestDrawingOrigin(const TLandscape& land, int px, int py) { return Corner(land, px, py); }

void BuildPixelTrees(const TLandscape& land, int px, int py, const AutoObjectCell& cell, int step,
                     const TreeLightTerms& terms, TArray<TLEAFVertex>& staging, ForestGeometryCache& record) {
    // Cleared first because the far step returns after the crowns and must not keep ranges from an
    // earlier build. Key, stamp and trees are not written here.
    record.trunkStart = record.trunkQuads = record.shadowStart = record.shadowQuads = 0;
    const Vec3f origin = Corner(land, px, py);
    auto relative = [&origin](const Vec3f& p) { return Vec3f{p.x - origin.x, p.y - origin.y, p.z - origin.z}; };
    const Vec3f ne = relative(Corner(land, px + 1, py)), nw = relative(origin), se = relative(Corner(land, px + 1, py + 1)),
                sw = relative(Corner(land, px, py + 1));
    struct Placed {
        Vec3f ground, normal;
    };
    auto place = [&](const TAutoObject& tree) {
        Placed p;
        CellGroundPoint(ne, nw, se, sw, tree.position & 63, (tree.position >> 6) & 63, &p.ground, &p.normal);
        return p;
    };
    // Separate loops keep crowns, trunks and shadows in contiguous ranges. The starts are staging
    // counts, so staging has to be empty on entry for them to be buffer positions.
    for (int i = 0; i < cell.count; ++i) {
        const TAutoObject& tree = AutoObjects[cell.first + i];
        Crown(tree, TreeFormOf(tree), place(tree).ground, step, staging);
    }
    if (step == 16) return;
    record.trunkStart = staging.count;
    for (int i = 0; i < cell.count; ++i) {
        const TAutoObject& tree = AutoObjects[cell.first + i];
        Trunk(tree, TreeFormOf(tree), place(tree).ground, origin, terms, staging);
        record.trunkQuads += 2;
    }
    record.shadowStart = staging.count;
    for (int i = 0; i < cell.count; ++i) {
        const TAutoObject& tree = AutoObjects[cell.first + i];
        const Placed p = place(tree);
        // A refused shadow has added no vertices, so counting only the successes keeps shadowQuads
        // in step with the data.
        if (Shadow(tree, TreeFormOf(tree), p.ground, p.normal, terms, staging)) {
            ++record.shadowQuads;
        }
    }
}

// Coordinates keep their 1/64 scale, and w is not carried over.
void ConvertLeafVertices(const TLEAFVertex* in, int count, TLEAFVertexF* out) {
    for (int i = 0; i < count; ++i) {
        out[i].x = static_cast<float>(in[i].x);
        out[i].y = static_cast<float>(in[i].y);
        out[i].z = static_cast<float>(in[i].z);
        for (int k = 0; k < 4; ++k) {
            out[i].c[k] = in[i].c[k];
            out[i].s[k] = in[i].s[k];
        }
    }
}

// The code tells which step still includes a leaf: 16, 32 and 48 give 3, other multiples of 4 give
// 2, the rest 1. Leaf 0, present at every step, has its own code 0.
int LeafLevelCode(int j) { return j == 0 ? 0 : j % 16 == 0 ? 3 : j % 4 == 0 ? 2 : 1; }

// The offset keeps the truncated results clear of the exact multiples: codes 0 to 3 give 2, 66,
// 130 and 193.
int LeafLevelByte(int code) { return static_cast<int>(static_cast<float>(code) * 63.75f + 2.55f); }

// The limits are the squares of 125, 250 and 500. Step 64 leaves only leaf 0.
int ForestCrownStep(float s) { return s <= 15625.0f ? 1 : s <= 62500.0f ? 4 : s <= 250000.0f ? 16 : 64; }

float ForestTreeScale(float d2, const TreeFormTL& f) {
    // Scales the squared distance as if the tree were 4 high, so larger trees keep detail further
    // out: height 8 at 250 units gives 62500 * 0.25 = 15625, which ForestCrownStep still maps to
    // 1.
    const float q = 4.0f / f.height;
    return d2 * q * q * (f.tall ? 0.5f : 1.0f);
}
