/*
 * Turns heights, noise, forest canopy and cloud shadow into light bytes and keeps a window of them
 * around the eye. LightMapStep decides whether to refresh, scroll or do nothing, marks blocks as
 * due, has PreRenderCells fill them and uploads the result. In LandTLMode it only renews the light
 * direction and resets the ring blocks. Both paths share the slope cache in LightMap, whose bytes
 * depend on the light direction and levels. RelightBumpTextures works apart from this and reloads
 * the bump textures once the sun has moved far enough.
 */
#include "land/light/LightMap.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/sys/EngineTime.h"
#include "land/LandState.h"
#include "land/layers/LandMath.h"
#include "land/light/LandClouds.h"
#include "land/light/LightLevels.h"
#include "land/map/GeneratedTextures.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "landrender/terrain/BlockRing.h"
#include "render/lighting/Sun.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TextureLoaders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

TLandLightMap LightMap;

namespace {

constexpr int64_t kRefreshPeriod = 300000;  // ms of game time
// The window of heights around a block: 4 half-pixels on each side, one
// more on the far sides so that every odd half-pixel has both neighbours.
constexpr int kBorder = 4;
// 32 + 8 + 1 = 41, so the last index, 40, is even and holds a sampled height; index 39 can then be
// the mean of 38 and 40.
constexpr int kWindow = TLandLightMap::kBlockSide + 2 * kBorder + 1;

// Per corner pattern (1 NW, 2 NE, 4 SE, 8 SW wooded) the canopy bytes of the
// four half-pixels of a pixel, by 2 x (row odd) + (column odd).
const uint8_t kCanopy[16][4] = {
    {0, 0, 0, 0},         {0, 0, 0, 0},         {0, 0, 0, 0},         {21, 34, 196, 205},
    {0, 0, 0, 0},         {0, 0, 0, 0},         {34, 205, 21, 196},   {50, 199, 146, 254},
    {0, 0, 0, 0},         {196, 21, 205, 34},   {0, 0, 0, 0},         {146, 50, 254, 199},
    {205, 196, 34, 21},   {254, 146, 199, 50},  {199, 254, 50, 146},  {255, 255, 255, 255},
};

// Tests bits 2 to 4 only, so codes 24 to 27 are wood whatever the top three bits hold.
bool IsWood(uint8_t type) { return ((type >> 2) & 7) == 6; }

// The light byte of a slope (ge east minus west, gn north minus south,
// 200 m apart) with the given inverse length.
uint8_t SlopeLight(int ge, int gn, float inverseLength) {
    const Vec3f& L = LandLightDir;
    // Dot product of the ground normal (-ge, -gn, 200) with the direction toward the sun, which is
    // -L. Flat ground under a vertical sun gives 200 / 200 = 1.
    const float s =
        (static_cast<float>(ge) * L.x + static_cast<float>(gn) * L.y - 200.0f * L.z) * inverseLength;
    const float value = s > 0.0f ? LandAmbient + s * LandDirect : LandAmbient;
    const uint8_t d = ColorToByte(0.5f * value);
    // 0 means empty in both the map and the slope cache, so a black result is raised to 1;
    // otherwise it would be computed again and again.
    return d > 0 ? d : 1;
}

}  // namespace

int CanopyByte(int pattern, int rowOdd, int columnOdd) {
    return kCanopy[pattern & 15][2 * (rowOdd & 1) + (columnOdd & 1)];
}

// The table is filled on the first call. Indices wrap at 64, so a caller must handle steeper
// slopes itself: 64 would read the entry for 0. The order of a and b does not matter, as the sum
// of squares is symmetric.
float GradientInverseLength(int a, int b) {
    static float table[64][64];
    static bool built = false;
    if (!built) {
        for (int i = 0; i < 64; ++i) {
            for (int j = 0; j < 64; ++j) {
                const float x = 4.0f * static_cast<float>(i), y = 4.0f * static_cast<float>(j);
                table[i][j] = 1.0f / std::sqrt(x * x + y * y + 40000.0f);
            }
        }
        built = true;
    }
    return table[a & 63][b & 63];
}

void TLandLightMap::Reset() {
    std::memset(map, 0, sizeof map);
    std::memset(due, 0, sizeof due);
    std::memset(gradient, 0, sizeof gradient);
    // Far from any eye position, so the next step counts as a move; the -1 times below make it a
    // full refresh as well.
    LightMapX = LightMapY = -1000000;
    LightMapDone = 0;
    LastRefresh = LastRefreshTL = -1;
    BlocksComputed = 0;
}

// Fills the zero texels of one 32 x 32 block and leaves the others as they are, so the caller
// clears what it wants computed. x0 and y0 are half-pixels counted from the north-west and must be
// even, or the sampled heights would fall on the wrong half-pixels. Without a map, out stays
// untouched.
void TLandscape::PreRenderCells(int x0, int y0, uint8_t* out, int stride) {
    const int w = SizeXpix(), h = SizeYpix();
    if (w <= 0 || h <= 0) return;

    // 1. Heights: map pixels at even half-pixels (clamped to the map's
    // edge), means of their two neighbours at odd ones.
    int H[kWindow][kWindow];
    const int wx = x0 - kBorder, wy = y0 - kBorder;
    for (int y = 0; y < kWindow; y += 2) {
        const int py = std::clamp((wy + y) >> 1, 0, h - 1);
        for (int x = 0; x < kWindow; x += 2) {
            const int px = std::clamp((wx + x) >> 1, 0, w - 1);
            H[y][x] = HeightTableInt[*HeightMap.At(px, py)];
        }
        for (int x = 1; x < kWindow; x += 2) H[y][x] = (H[y][x - 1] + H[y][x + 1]) >> 1;
    }
    // Runs after the even rows are complete, because it also averages their odd columns.
    for (int y = 1; y < kWindow; y += 2) {
        for (int x = 0; x < kWindow; ++x) H[y][x] = (H[y - 1][x] + H[y + 1][x]) >> 1;
    }

    // 2. Relief: noise scaled by the local height span, less on water,
    // coasts, forest and in winter; the canopy on wooded pixels.
    const bool winter = MapTemperature < 0;
    int lit[kWindow][kWindow];
    // The outermost ring has no neighbours on one side and stays unset. The slopes below read only
    // indices 3 to 36, well inside it.
    for (int y = 1; y < kWindow - 1; ++y) {
        const int hy = wy + y;
        const int py = std::clamp(hy >> 1, 0, h - 1);
        for (int x = 1; x < kWindow - 1; ++x) {
            const int hx = wx + x;
            const int px = std::clamp(hx >> 1, 0, w - 1);
            const int n = H[y - 1][x], s = H[y + 1][x], e = H[y][x + 1], wv = H[y][x - 1];
            // Half the local height span, raised to at least 100 so that flat ground still shows
            // some noise.
            int r = (std::max({n, s, e, wv}) - std::min({n, s, e, wv})) / 2;
            if (r <= 99) r = 100;
            // 127 is the neutral noise value: without a noise map the relief term is 0.
            int noise = 127;
            if (!HeightNoise.Empty()) {
                noise = *HeightNoise.At((hx & 127) % HeightNoise.SizeX, (hy & 127) % HeightNoise.SizeY);
            }
            int shift = 0;
            if (TileId.Inside(px / 8, py / 8)) {
                const int id = *TileId.At(px / 8, py / 8);
                if (id == 0) {
                    shift = 2;
                } else if (id > 1 && id < WaterTiles.count && WaterTiles[id].Cells8[(py & 7) * 8 + (px & 7)] != 0) {
                    shift = 2;
                }
            }
            if (IsWood(TypeAtPixel(px, py, 0))) ++shift;
            if (winter) ++shift;
            const int pattern = (IsWood(TypeAtPixel(px, py, 0)) ? 1 : 0) | (IsWood(TypeAtPixel(px + 1, py, 0)) ? 2 : 0) |
                                (IsWood(TypeAtPixel(px + 1, py + 1, 0)) ? 4 : 0) |
                                (IsWood(TypeAtPixel(px, py + 1, 0)) ? 8 : 0);
            // Scales the canopy byte to 0 to 31 height units, or at most 15 in winter.
            int canopy = CanopyByte(pattern, hy & 1, hx & 1) * 32 / 256;
            if (winter) canopy /= 2;
            // With r = 100 and noise 255 the relief is 100 * 128 / 256 = 50; a shift of 2 on water
            // leaves 12.
            lit[y][x] = H[y][x] + canopy + ((r * (noise - 127) / 256) >> shift);
        }
    }

    // 3, 4. Cloud shadows of the texels still to compute, and their shade.
    const int side = TLandLightMap::kBlockSide;
    uint8_t shadow[TLandLightMap::kBlockSide][TLandLightMap::kBlockSide];
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            shadow[j][i] = 0;
            // The cloud query is skipped for texels that already hold light.
            if (out[j * stride + i] != 0) continue;
            const float hx = static_cast<float>(x0 + i), hy = static_cast<float>(y0 + j);
            const Vec3f point{hx * 0.5f * PixelSize, (static_cast<float>(h) - 1.0f - hy * 0.5f) * PixelSize,
                              static_cast<float>(lit[j + kBorder][i + kBorder])};
            shadow[j][i] = static_cast<uint8_t>(std::clamp(LandClouds.cloudShadowAt(point), 0, 255));
        }
    }
    const int c = ColorToByte((LandTLMode ? 0.75f : 0.5f) * CloudShadowDiffuseRaw);

    // 5, 6. The light of each texel from its slope, darkened by its shadow.
    for (int j = 0; j < side; ++j) {
        const int y = j + kBorder;
        for (int i = 0; i < side; ++i) {
            uint8_t& texel = out[j * stride + i];
            if (texel != 0) continue;
            const int x = i + kBorder;
            const int ge = lit[y][x + 1] - lit[y][x - 1];
            const int gn = lit[y - 1][x] - lit[y + 1][x];
            const int a = std::abs(ge) / 4, b = std::abs(gn) / 4;
            int d;
            if (a < 64 && b < 64) {
                // The first slope seen in a bucket sets the byte for all of it: ge = 148 and ge =
                // 150 both give a = 37. The sign bits keep opposite slopes apart. Slopes of 256 or
                // more bypass the cache.
                uint8_t& cached = LightMap.gradient[b][a][(ge < 0 ? 1 : 0) | (gn < 0 ? 2 : 0)];
                if (cached == 0) cached = SlopeLight(ge, gn, GradientInverseLength(a, b));
                d = cached;
            } else {
                d = SlopeLight(ge, gn, 1.0f / std::sqrt(static_cast<float>(ge) * ge + static_cast<float>(gn) * gn + 40000.0f));
            }
            const int shade = shadow[j][i];
            // Shade 255 with c = 127 takes 49 from a light of 100 and leaves 51.
            if (shade != 0) d -= (shade * d * c) >> 16;
            texel = static_cast<uint8_t>(d > 0 ? d : 1);
        }
    }
}

// Returns 1 when the light was renewed or blocks were processed, 0 when nothing was to be done.
int TLandscape::LightMapStep() {
    TLandLightMap& lm = LightMap;
    lm.BlocksComputed = 0;
    const int64_t T = TimeNow(0);

    if (LandTLMode) {
        // The absolute difference also triggers a refresh when the clock has jumped back by more
        // than the period.
        if (LightMapForce == 0 && lm.LastRefreshTL >= 0 && std::llabs(T - lm.LastRefreshTL) <= kRefreshPeriod) {
            return 0;
        }
        lm.LastRefreshTL = T;
        // The cached bytes were computed with the old direction, so they must go before the new
        // one is used.
        std::memset(lm.gradient, 0, sizeof lm.gradient);
        LandLightDir = SunState.sunLightRaw;
        for (TBlockTL& block : BlockRingTL) block.radius = -1.0f;
        LightMapForce = 0;
        return 1;
    }

    if (!PerPixelShading) return 0;
    if (LightMapForce) {
        // A forced refresh restarts the period too, so that a timed one does not follow shortly
        // after.
        lm.LastRefresh = T;
    } else if (lm.LastRefresh < 0 || std::llabs(T - lm.LastRefresh) > kRefreshPeriod) {
        LightMapForce = 1;
        lm.LastRefresh = T;
    }
    // A light-map texture made new holds nothing yet: it takes the whole map.
    if (TexLightMap == 0) LightMapForce = 1;
    LandLightDir = SunState.sunLightRaw;

    // Pixel 1000 becomes 992. Steps of 16 pixels are 32 texels, exactly one block, so a scroll
    // uncovers whole blocks.
    const int X = CellIndex(LandEyePos.x * InvPixelSize) & ~15;
    const int Y = CellIndex(static_cast<float>(SizeYpix() - 1) - LandEyePos.y * InvPixelSize) & ~15;
    const bool moved = X != lm.LightMapX || Y != lm.LightMapY;
    constexpr int n = TLandLightMap::kSide;
    constexpr int blocks = TLandLightMap::kBlocks;
    constexpr int side = TLandLightMap::kBlockSide;
    auto markZeroBlocks = [&] {
        for (int i = 0; i < blocks; ++i) {
            for (int j = 0; j < blocks; ++j) {
                // One zero byte is enough to make a block due, and the scan of that block stops
                // there.
                for (int r = 0; r < side && !lm.due[i][j]; ++r) {
                    const uint8_t* row = lm.map + (i * side + r) * n + j * side;
                    if (std::memchr(row, 0, side)) lm.due[i][j] = 1;
                }
            }
        }
    };

    if (!moved) {
        if (!LightMapForce) {
            if (lm.LightMapDone) return 0;
            markZeroBlocks();
            lm.LightMapDone = 1;
        }
    } else {
        lm.LightMapDone = 1;
        if (!LightMapForce) {
            // Scroll: each texel takes the one 2 (Y - LightMapY) rows and
            // 2 (X - LightMapX) columns further, 0 past the map's edge.
            const int64_t dx = 2 * (int64_t{X} - lm.LightMapX), dy = 2 * (int64_t{Y} - lm.LightMapY);
            // The scroll reads from a copy because rows written early may still be needed as
            // sources. Moving X from 992 to 1008 gives dx = 32: column 0 takes old column 32, and
            // the last 32 columns become 0.
            static uint8_t old[n * n];
            std::memcpy(old, lm.map, sizeof old);
            for (int r = 0; r < n; ++r) {
                const int64_t sr = r + dy;
                uint8_t* row = lm.map + r * n;
                if (sr < 0 || sr >= n) {
                    std::memset(row, 0, n);
                    continue;
                }
                for (int cc = 0; cc < n; ++cc) {
                    const int64_t sc = cc + dx;
                    row[cc] = sc < 0 || sc >= n ? 0 : old[sr * n + sc];
                }
            }
            markZeroBlocks();
        }
    }
    // Comes after the scroll branch so that a forced step ignores the old contents: all texels are
    // zeroed and all blocks are due.
    if (LightMapForce) {
        std::memset(lm.map, 0, sizeof lm.map);
        std::memset(lm.due, 1, sizeof lm.due);
        std::memset(lm.gradient, 0, sizeof lm.gradient);
    }

    for (int i = 0; i < blocks; ++i) {
        for (int j = 0; j < blocks; ++j) {
            if (!lm.due[i][j]) continue;
            // The 256 puts the rounded eye pixel in the middle of the 512 texels; the eye itself
            // falls in columns 256 to 287.
            PreRenderCells(side * j + 2 * X - 256, side * i + 2 * Y - 256, lm.map + i * side * n + j * side, n);
            lm.due[i][j] = 0;
            ++lm.BlocksComputed;
        }
    }

    for (int k = 0; k < n * n; ++k) lm.rgb[3 * k] = lm.rgb[3 * k + 1] = lm.rgb[3 * k + 2] = lm.map[k];
    if (TexLightMap == 0) {
        uint32_t name = 0;
        // If creation fails, TexLightMap stays 0 and the next step computes the whole map again.
        if (CreateTextureFromData(kSkyTexFlags, lm.rgb, 3, n, n, &name)) {
            // Owned like the map's own textures: the next load releases it.
            TexLightMap = LandTexMan.Push(static_cast<int32_t>(name));
        }
    } else {
        LoadTextureFromData(kSkyTexFlags, lm.rgb, 3, n, n, static_cast<uint32_t>(TexLightMap));
    }
    // Stored only now, since the scroll needs the previous placement.
    lm.LightMapX = X;
    lm.LightMapY = Y;
    LightMapForce = 0;
    return 1;
}

void TLandscape::ReadBackFieldSamples() { BuildFieldSamples(*this); }

void TLandscape::RelightBumpTextures() {
    const Vec3f v = SunState.sunLightRaw;
    const Vec3f last{LastBumpLightDir[0], LastBumpLightDir[1], LastBumpLightDir[2]};
    Vec3f D;
    D.SetDiff(v, last);
    // The comparison is with the direction of the last relighting, so small moves add up until
    // they pass 0.1.
    if (!(D.LengthSq() > 0.1f * 0.1f)) return;

    if (LandTexMan.records.count > 0) {
        // The loader's bump state goes back off whatever happens.
        struct BumpOff {
            ~BumpOff() {
                ReuseTextureName = 0;
                SetBumpAverageMode(0);
                SetBumpLightDir(nullptr);
            }
        } off;
        SetBumpLightDir(&v.x);
        for (int k = 0; k < LandTexMan.records.count; ++k) {
            const TBumpListItem& record = LandTexMan.records[k];
            ReuseTextureName = 1;
            Vec3f light = record.group == 1 ? SunState.sunLight : v;
            SetBumpAverageMode(record.group);
            // True when the light is steeper than about 53 degrees. Group 1 then gets a fixed
            // lower slant that keeps the signs: (0.3, 0, -0.9) becomes (0.6, 0.08, -0.8).
            if (record.group == 1 && 0.64f * (light.x * light.x + light.y * light.y) < 0.36f * light.z * light.z) {
                light.SetXYZ(std::copysign(0.6f, light.x), std::copysign(0.08f, light.y), std::copysign(0.8f, light.z));
            }
            SetBumpLightDir(&light.x);
            uint32_t texture = static_cast<uint32_t>(record.texture);
            int width = 0, height = 0;
            if (TGAFile_LoadTexture(record.name, static_cast<uint32_t>(record.flags), &texture, &width, &height) < 1) {
                ReuseTextureName = 0;
                ErrInternal("LoadTextureFromTga('%s')", record.name);
            }
            ReuseTextureName = 0;
        }
    }
    SetBumpAverageMode(0);
    SetBumpLightDir(nullptr);
    LastBumpLightDir[0] = v.x;
    LastBumpLightDir[1] = v.y;
    LastBumpLightDir[2] = v.z;
    // Runs last, once the textures have been reloaded with the new light.
    if (LandTLMode) ReadBackFieldSamples();
}
