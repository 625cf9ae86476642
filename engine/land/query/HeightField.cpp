// The height field queries of the landscape object: triangle heights on the
// full-resolution map and on the classic level meshes, and the water share
// of the colour tiles.
#include "land/layers/LandMath.h"
#include "land/map/Landscape.h"
#include "land/query/TerrainCell.h"

#include <algorithm>
#include <cmath>

namespace {

// Grid cells of a classic level: 36 points give 35 cells, of which the
// height query uses 0..33 within 18 cells of the centre.
constexpr int kLevelLastCell = 33;
constexpr int kFinerLevelRadiusSq = 81;
constexpr int kLevelRadiusSq = 324;

bool LevelAnswers(const TLandscape& land, float x, float y, int L, int finest) {
    const Vec3f& origin = land.LevelVerts[L][0];
    const int gx = CellIndex((x - origin.x) * land.LevelInvCellSize[L]);
    const int gy = CellIndex((origin.y - y) * land.LevelInvCellSize[L]);
    if (gx < 0 || gx > kLevelLastCell || gy < 0 || gy > kLevelLastCell) return false;
    // A finer level drawn around the centre covers the point.
    if (L != finest && (gx - 17) * (gx - 17) + (gy - 17) * (gy - 17) < kFinerLevelRadiusSq) return false;
    const int ex = (gx & ~1) - 16, ey = (gy & ~1) - 16;
    return ex * ex + ey * ey <= kLevelRadiusSq;
}

// Metres a level's mesh is drawn above the terrain it stands for.
float LevelOffset(int L) { return L > 0 ? 5.0f * static_cast<float>(1 << L) : 0.0f; }

}  // namespace

float TLandscape::TriangleHeightAt(float x, float y) {
    const TerrainCell cell(*this, x, y);
    QueryCellX = cell.c;
    QueryCellY = cell.r;
    QueryInside = cell.inside ? 1 : 0;
    if (!cell.inside) return 0.0f;
    const CellCorners h(*this, cell.c, cell.r);
    return TriangleHeight(h.nw, h.ne, h.sw, h.se, cell.u, cell.v);
}

float TLandscape::HeightAtLevel(float x, float y, int L) {
    const int B = 1 << L;
    const float fx = x * InvPixelSize;
    const float fy = static_cast<float>(SizeYpix() - 1) - y * InvPixelSize;
    int ix = CellIndex(fx);
    int iy = CellIndex(fy);
    QueryCellX = ix;
    QueryCellY = iy;
    QueryInside = 0;
    if (ix < 0 || iy < 0 || ix > SizeXpix() + B - 1 || iy > SizeYpix() + B - 1) return 0.0f;
    ix &= ~(B - 1);
    iy &= ~(B - 1);
    // A level cell whose far corners lie past the last column or row has no
    // heights there: it answers as outside.
    if (ix + B > SizeXpix() - 1 || iy + B > SizeYpix() - 1) return 0.0f;
    QueryInside = 1;
    const float nw = HeightAtPixel(ix, iy), ne = HeightAtPixel(ix + B, iy);
    const float sw = HeightAtPixel(ix, iy + B), se = HeightAtPixel(ix + B, iy + B);
    const float dx = (fx - static_cast<float>(ix)) / static_cast<float>(B);
    const float dy = 1.0f - (fy - static_cast<float>(iy)) / static_cast<float>(B);
    return TriangleHeight(nw, ne, sw, se, dx, dy);
}

float TLandscape::HeightAt(float x, float y) {
    if (LandTLMode) return TriangleHeightAt(x, y);

    const int finest = FirstDrawnLevel;
    const int preferred = LastHeightLevel < finest ? finest : std::min(LastHeightLevel, 3);
    LastHeightLevel = preferred;
    if (finest - 1 <= 3) {
        int candidates[5];
        int n = 0;
        candidates[n++] = preferred;
        for (int L = finest; L <= 3; ++L) {
            if (L != preferred) candidates[n++] = L;
        }
        for (int k = 0; k < n; ++k) {
            const int L = candidates[k];
            if (L < 0 || L > 3 || !LevelAnswers(*this, x, y, L, finest)) continue;
            LastHeightLevel = L;
            return HeightAtLevel(x, y, L) + LevelOffset(L);
        }
    }
    LastHeightLevel = 3;
    return HeightAtLevel(x, y, 3) + LevelOffset(3);
}

int TLandscape::NoWaterAt(float x, float y) const {
    const int w = SizeXpix(), h = SizeYpix();
    if (w <= 0 || h <= 0 || TileId.Empty() || WaterMask.Empty()) return 255;
    // Four colour-map texels per map pixel, 32 texels a tile.
    const float tx = 4.0f * x * InvPixelSize;
    const float ty = 4.0f * (static_cast<float>(h - 1) - y * InvPixelSize);
    const int cellX = CellIndex(tx), cellY = CellIndex(ty);
    const int mx = std::clamp(cellX, 0, 4 * w - 1);
    const int my = std::clamp(cellY, 0, 4 * h - 1);
    const bool clamped = mx != cellX || my != cellY;
    if (!TileId.Inside(mx / 32, my / 32)) return 255;
    const int id = *TileId.At(mx / 32, my / 32);
    if (id == 0) return 0;
    if (id == 1) return 255;
    const int perRow = WaterMask.SizeX / 32;
    if (id < 0 || perRow <= 0 || (int64_t{id} / perRow + 1) * 32 > WaterMask.SizeY) return 255;
    const int tileX = (id % perRow) * 32, tileY = (id / perRow) * 32;

    float posX, posY;
    if (!clamped) {
        posX = tx - static_cast<float>(mx & ~31);
        posY = ty - static_cast<float>(my & ~31);
    } else {
        posX = std::fmod(tx, 32.0f);
        posY = std::fmod(ty, 32.0f);
        if (posX < 0.0f) posX += 32.0f;
        if (posY < 0.0f) posY += 32.0f;
    }
    // 30/31 keeps the right and lower neighbours inside the tile.
    const int px = std::max(TruncToInt((posX * 0.9677419f + static_cast<float>(tileX)) * 256.0f), 0);
    const int py = std::max(TruncToInt((posY * 0.9677419f + static_cast<float>(tileY)) * 256.0f), 0);
    const int x0 = std::min(px >> 8, WaterMask.SizeX - 2), fx = px & 255;
    const int y0 = std::min(py >> 8, WaterMask.SizeY - 2), fy = py & 255;
    const int a = *WaterMask.At(x0, y0), b = *WaterMask.At(x0 + 1, y0);
    const int c = *WaterMask.At(x0, y0 + 1), d = *WaterMask.At(x0 + 1, y0 + 1);
    if (a == b && a == c && a == d) return a;
    const int top = 255 * a + (b - a) * fx;
    const int bottom = 255 * c + (d - c) * fx;
    return ((255 * top + (bottom - top) * fy) >> 16) & 0xFF;
}
