/*
 * Answers point, pixel and rectangle questions about the land: heights, forest, planes, ground
 * types, roads, water and a ray hit. World points become a cell with fractions, then are read from
 * the height, type or mask maps; outside the map the answer is a neutral one, such as height 0 or
 * an upward normal. EquationAt and LandTriangleAt also store their cell in the land's query
 * fields. The plane functions read those fields back for the fourth coefficient, so nothing may
 * run another such query between the two steps.
 */
#include "land/query/TerrainQueries.h"

#include "land/layers/LandMath.h"
#include "land/map/Landscape.h"
#include "land/query/TerrainCell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kForestHeight = 16.0f;
// Half the road width (12 m) in pixels.
constexpr float kRoadHalfWidth = 12.0f * 0.5f / 200.0f;
constexpr float kHalfSqrt2 = 0.70710677f;

bool IsForestPixel(const TLandscape& land, int i, int j) { return (land.TypeAtPixel(i, j, 1) & 0x1C) == 0x18; }

// Whether an inside cell's point lies in forest: no forest corner (or only
// the south-west or only the south-east one) means none, four mean forest,
// the rest is decided by the wood mini-mask of the corner pattern.
bool InForest(const TLandscape& land, const TerrainCell& cell) {
    // The pattern weighs NW 8, NE 4, SE 2 and SW 1, so forest on both northern corners gives 12.
    // The two southern corners together give 3 and still go to the mask.
    const int p = 8 * IsForestPixel(land, cell.c, cell.r) + 4 * IsForestPixel(land, cell.c + 1, cell.r) +
                  2 * IsForestPixel(land, cell.c + 1, cell.r + 1) + IsForestPixel(land, cell.c, cell.r + 1);
    if (p <= 2) return false;
    if (p == 15) return true;
    // Mask rows count from the north while v counts from the south, hence 1 - v. For example u =
    // 0.3, v = 0.9 picks column 4, row 1; the clamp keeps a fraction that rounds to 1 within the
    // 16 texels.
    const int i = std::clamp(TruncToInt(16.0f * cell.u), 0, 15);
    const int j = std::clamp(TruncToInt(16.0f * (1.0f - cell.v)), 0, 15);
    return land.WoodMiniMaskRows[16 * p + j][i] > 63;
}

}  // namespace

float LandCornerHeightNW(float x, float y) {
    const TerrainCell cell(Landscape, x, y);
    return cell.inside ? Landscape.HeightAtPixel(cell.c, cell.r) : 0.0f;
}

float LandCornerHeightMax(float x, float y) {
    const TerrainCell cell(Landscape, x, y);
    if (!cell.inside) return 0.0f;
    const CellCorners h(Landscape, cell.c, cell.r);
    return std::max(std::max(h.nw, h.ne), std::max(h.sw, h.se));
}

float LandCornerHeightMin(float x, float y) {
    const TerrainCell cell(Landscape, x, y);
    if (!cell.inside) return 0.0f;
    const CellCorners h(Landscape, cell.c, cell.r);
    return std::min(std::min(h.nw, h.ne), std::min(h.sw, h.se));
}

// Compares height codes, not heights. The result is 1 only when the corners differ, so 0 means
// either a flat cell or a point outside, where both heights are 0.
int LandCellHeightRange(const float* point, float* out) {
    out[0] = out[1] = 0.0f;
    const TerrainCell cell(Landscape, point[0], point[1]);
    if (!cell.inside) return 0;
    const CellCorners h(Landscape, cell.c, cell.r);
    const int low = std::min(std::min(h.codeNW, h.codeNE), std::min(h.codeSW, h.codeSE));
    const int high = std::max(std::max(h.codeNW, h.codeNE), std::max(h.codeSW, h.codeSE));
    out[0] = Landscape.HeightTable[low];
    out[1] = Landscape.HeightTable[high];
    return low < high ? 1 : 0;
}

float LandHeightAir(float x, float y) {
    const TerrainCell cell(Landscape, x, y);
    if (!cell.inside) return 0.0f;
    const CellCorners h(Landscape, cell.c, cell.r);
    const float ground = TriangleHeight(h.nw, h.ne, h.sw, h.se, cell.u, cell.v);
    return InForest(Landscape, cell) ? ground + kForestHeight : ground;
}

// Gives only what LandHeightAir adds to the ground.
float LandForestHeightHere(float x, float y) {
    const TerrainCell cell(Landscape, x, y);
    return cell.inside && InForest(Landscape, cell) ? kForestHeight : 0.0f;
}

int TLandscape::EquationAt(float x, float y, float* normal, int normalise) {
    const TerrainCell cell(*this, x, y);
    QueryCellX = cell.c;
    QueryCellY = cell.r;
    if (!cell.inside) {
        // QueryPlaneHeight keeps its former value here, so callers must test the returned triangle
        // before using it.
        QueryInside = 0;
        normal[0] = 0.0f;
        normal[1] = 0.0f;
        normal[2] = 1.0f;
        return 0;
    }
    const CellCorners h(*this, cell.c, cell.r);
    Vec3f n;
    if (cell.NorthWest()) {
        // The normal is (-slope east, -slope north, 1) times PixelSize, which avoids a division
        // and keeps z positive. Each triangle takes its slopes from its own two axis-aligned
        // edges.
        n.SetXYZ(h.nw - h.ne, h.sw - h.nw, PixelSize);
        QueryInside = 1;
        QueryPlaneHeight = h.nw;
    } else {
        n.SetXYZ(h.sw - h.se, h.se - h.ne, PixelSize);
        QueryInside = 2;
        QueryPlaneHeight = h.sw;
    }
    if (normalise) n.NormalizeGetLength();
    n.Get(normal);
    return QueryInside;
}

namespace {

// The plane constant of the triangle EquationAt just found: its reference
// corner is the north-west one (triangle 1) or the south-west one.
float PlaneConstant(const TLandscape& land, const float* n, int triangle) {
    const float M = land.PixelSize;
    // World y grows northward while rows grow southward. With 256 rows and cell row 10, the
    // north-west corner lies 245 pixels up and the south-west one 244.
    const int rowsBelow = triangle == 1 ? land.SizeYpix() - 1 - land.QueryCellY : land.SizeYpix() - 2 - land.QueryCellY;
    const float rx = static_cast<float>(land.QueryCellX) * M;
    const float ry = static_cast<float>(rowsBelow) * M;
    // Makes n.p + d zero on the triangle; d scales with n, so a normal left unnormalised works
    // too.
    return -(n[0] * rx + n[1] * ry + n[2] * land.QueryPlaneHeight);
}

}  // namespace

// The plane takes four floats; outside the map it is 0, 0, 1, 0, the level z = 0.
void LandEquationAt(float x, float y, float* plane, int normalise) {
    const int triangle = Landscape.EquationAt(x, y, plane, normalise);
    plane[3] = triangle ? PlaneConstant(Landscape, plane, triangle) : 0.0f;
}

void LandNormalAt(const Vec3f& p, Vec3f& out) {
    float n[3];
    Landscape.EquationAt(p.x, p.y, n, 1);
    out.Set(n);
}

void LandPlaneEquation(float* eq) {
    // On entry eq holds x, y and a flag: a negative eq[2] leaves eq[3] untouched. The flag must be
    // read before the normal overwrites it.
    const bool withConstant = eq[2] >= 0.0f;
    float n[3];
    const int triangle = Landscape.EquationAt(eq[0], eq[1], n, 1);
    eq[0] = n[0];
    eq[1] = n[1];
    eq[2] = n[2];
    if (withConstant) eq[3] = triangle ? PlaneConstant(Landscape, n, triangle) : 0.0f;
}

int LandTriangleAt(float x, float y) {
    if (!LandIsLoaded()) return 0;
    const TerrainCell cell(Landscape, x, y);
    Landscape.QueryCellX = cell.c;
    Landscape.QueryCellY = cell.r;
    // Unlike EquationAt, this stores 1 for either triangle.
    Landscape.QueryInside = cell.inside ? 1 : 0;
    if (!cell.inside) return -1;
    // Adding 1 to both indices keeps the id nonzero, so its sign can tell the halves apart. Cell
    // (0, 0) gives 65537 or -65537, which cannot be confused with the -1 for outside.
    const int id = ((cell.r + 1) << 16) | (cell.c + 1);
    return cell.NorthWest() ? id : -id;
}

int LandTypesInRect(float x, float y, float width, float height) {
    if (!LandIsLoaded()) return 0;
    const TLandscape& land = Landscape;
    const float inv = land.InvPixelSize;
    const float lastRow = static_cast<float>(land.SizeYpix() - 1);
    int64_t c0 = CellIndex(x * inv), c1 = CellIndex((x + width) * inv);
    // The larger y gives the smaller row, so the north edge comes first; the swaps below handle a
    // negative width or height.
    int64_t r0 = CellIndex(lastRow - (y + height) * inv), r1 = CellIndex(lastRow - y * inv);
    if (c1 < c0) std::swap(c0, c1);
    if (r1 < r0) std::swap(r0, r1);
    int bits = 0;
    // Pixels outside the type map count as code 0.
    const TPixelMap& types = land.TypeMap;
    if (c0 < 0 || r0 < 0 || c1 >= types.SizeX || r1 >= types.SizeY) bits |= 1;
    c0 = std::max<int64_t>(c0, 0);
    r0 = std::max<int64_t>(r0, 0);
    c1 = std::min<int64_t>(c1, types.SizeX - 1);
    r1 = std::min<int64_t>(r1, types.SizeY - 1);
    for (int64_t j = r0; j <= r1; ++j) {
        for (int64_t i = c0; i <= c1; ++i) {
            // The masked code is itself the bit number, so code 0x18 sets bit 24 and code 0 sets
            // bit 0, as outside pixels do.
            bits |= 1 << (*types.At(static_cast<int>(i), static_cast<int>(j)) & 0x1C);
        }
    }
    return bits;
}

int GetPixelMapT(int x, int y) { return Landscape.TypeMap.Inside(x, y) ? *Landscape.TypeMap.At(x, y) : 0; }

int GetPixelMapH(int x, int y) { return Landscape.HeightMap.Inside(x, y) ? *Landscape.HeightMap.At(x, y) : 0; }

void SetPixelMapT(int x, int y, int value) {
    // Only the low 8 bits are stored: 300 becomes 44.
    if (Landscape.TypeMap.Inside(x, y)) *Landscape.TypeMap.At(x, y) = static_cast<uint8_t>(value & 0xFF);
    LandRebuildPending = 1;
}

void SetPixelMapH(int x, int y, int value) {
    if (Landscape.HeightMap.Inside(x, y)) *Landscape.HeightMap.At(x, y) = static_cast<uint8_t>(value & 0xFF);
    LandRebuildPending = 1;
}

int HQRoadTypeHere(float x, float y) {
    const TLandscape& land = Landscape;
    const TerrainCell cell(land, x, y);
    if (!cell.inside) return 0;
    const int b = land.TypeAtPixel(cell.c, cell.r, 1);
    // Codes up to 31 have none of the three road bits.
    if (b <= 31) return 0;
    const int roadBits = b & 0xE0;

    // Neighbours NW, N, NE, W, E, SW, S, SE as bits 0..7; keep those toward
    // which the point lies off the pixel's centre lines by more than half the
    // road's width (straight and diagonal).
    const float t = kRoadHalfWidth;
    const float s = cell.fy - static_cast<float>(cell.r);
    const float u = cell.u;
    int candidates = 0xFF;
    // s grows southward, so this keeps SW, S and SE. With s = 0.6 and u = 0.5 the diagonal tests
    // then drop SW and SE, leaving S alone.
    if (s - 0.5f > t) candidates &= 0xE0;
    else if (s - 0.5f < -t) candidates &= 0x07;
    if (u - 0.5f > t) candidates &= 0x94;
    else if (u - 0.5f < -t) candidates &= 0x29;
    const float w = (u - s) * kHalfSqrt2;
    if (w > t) candidates &= 0x16;
    else if (w < -t) candidates &= 0x68;
    const float a = (s + u - 1.0f) * kHalfSqrt2;
    if (a > t) candidates &= 0xD0;
    else if (a < -t) candidates &= 0x0B;
    // A point between two strips fits no direction: s = 0.6, u = 0.54 leaves SE, which the first
    // diagonal test removes.
    if (!candidates) return 0;

    static const int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int k = 0; k < 8; ++k) {
        if (!(candidates & (1 << k))) continue;
        const int i = cell.c + kOffsets[k][0], j = cell.r + kOffsets[k][1];
        if (!land.TypeMap.Inside(i, j)) continue;
        // A road runs between two pixels only if both carry the same road bit. The first such
        // neighbour in bit order decides, with 0x80 ahead of 0x20 and 0x40 last.
        const int shared = *land.TypeMap.At(i, j) & roadBits;
        if (!shared) continue;
        if (shared & 0x80) return 2;
        if (shared & 0x20) return 1;
        return 3;
    }
    return 0;
}

int LandIsWater(float x, float y) { return Landscape.NoWaterAt(x, y) < 128 ? 1 : 0; }

int LandEstimateNoWater(int x, int y, int threshold) {
    const TLandscape& land = Landscape;
    if (x < 0 || y < 0 || x >= land.SizeXpix() || y >= land.SizeYpix()) return 0;
    if (!land.TileId.Inside(x / 8, y / 8)) return 0;
    const int id = *land.TileId.At(x / 8, y / 8);
    if (id == 0) return 0;
    // Ids 0 and 1 stand for uniform tiles and need no mask lookup.
    if (id == 1) return 255;
    const int perRow = land.WaterMask.SizeX / 32;
    if (id < 0 || perRow <= 0) return 0;
    // Four mask texels a side per map pixel inside the 32 x 32 tile.
    const int64_t ox = int64_t{id % perRow} * 32 + 4 * (x % 8);
    // With 4 tiles per row, id 5 starts at texel (32, 32); map column 11 adds 4 * 3 = 12.
    const int64_t oy = int64_t{id / perRow} * 32 + 4 * (y % 8);
    if (ox + 3 >= land.WaterMask.SizeX || oy + 3 >= land.WaterMask.SizeY) return 0;
    int count = 0;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            if (*land.WaterMask.At(static_cast<int>(ox) + i, static_cast<int>(oy) + j) > threshold) ++count;
        }
    }
    // Scales the 16 texels to 0..255: 8 above the threshold give 127.
    return count * 255 / 16;
}

// Repeatedly cuts the ray with a level plane at the last sampled height and samples the land
// there, until two heights differ by less than 1. From z = 150 straight down at dir.z = -1 over
// ground at 50, t is 100 and the first round hits. The point takes the land's height, and out
// stays unwritten when 16 rounds do not settle.
int LandRayHit(const Vec3f& start, const Vec3f& dir, Vec3f& out) {
    if (dir.z == 0.0f) return 0;
    float A = Landscape.TriangleHeightAt(start.x, start.y);
    for (int step = 0; step < 16; ++step) {
        const float t = (A - start.z) / dir.z;
        const float px = start.x + t * dir.x, py = start.y + t * dir.y;
        const float h = Landscape.TriangleHeightAt(px, py);
        if (std::fabs(h - A) < 1.0f) {
            out.SetXYZ(px, py, h);
            return 1;
        }
        A = h;
    }
    return 0;
}
