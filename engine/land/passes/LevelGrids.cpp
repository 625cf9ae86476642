// TLandscape::BuildLevelGrids: the four classic levels around the camera
// cell, rebuilt only when the camera leaves its 4 x 4-pixel square, the first
// drawn level changes or a rebuild is asked for.
#include "land/passes/LevelGrids.h"

#include "land/LandState.h"
#include "land/layers/LandMath.h"
#include "land/map/Landscape.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

// Centres four 36 x 36 point grids on the camera cell and fills in positions, tile textures, land
// types and the wood and ramp coordinates of columns and rows. BuildLevelGrids first decides
// whether the standing grids and fog still serve, and walks the levels only if the grids do not.
// SmoothedType settles the types of levels 1 and 2, while level 3 gets positions alone. The result
// is 1 after a rebuild and 0 when the old arrays stand.
THGridTCL HGridTCL;

// All 32 values differ, so two different types never tie. The group (index / 4) outweighs the
// place within it: index 24 gives 448, index 28 gives 0.
const int32_t LandTypePriority[32] = {64,  65,  66,  67,  128, 129, 130, 131, 192, 193, 194,
                                      195, 320, 321, 322, 323, 384, 385, 386, 387, 256, 257,
                                      258, 259, 448, 449, 450, 451, 0,   1,   2,   3};

namespace {

constexpr float kFogReuseFarSq = 1225.0f;     // 35 m
constexpr float kFogReuseNearSq = 76.5625f;   // 8.75 m

// The corner alphas of each cell: 0 within 11 cells of the centre, 255 from
// 17 out.
void BuildRingFade(uint32_t* fade) {
    for (int I = -17; I <= 18; ++I) {
        for (int i = -17; i <= 18; ++i) {
            // Distance is in cells: 14 cells out gives (14 - 11) / 6 = 0.5, halfway through the
            // fade.
            auto corner = [](int x, int y) {
                const float d = std::sqrt(static_cast<float>(x * x + y * y));
                return static_cast<uint32_t>(ColorToByte((d - 11.0f) / 6.0f));
            };
            fade[(I + 17) * kLevelSide + (i + 17)] =
                corner(i, I) | corner(i + 1, I) << 8 | corner(i, I + 1) << 16 | corner(i + 1, I + 1) << 24;
        }
    }
}

// The land type index under a point of level 1 or 2 after the vote of its
// four neighbours: it stays when two neighbours share it, else the most
// frequent type wins (the point's own counting twice), ties going to the
// higher priority.
int SmoothedType(const TLandscape& land, int L, int p, int q, int own) {
    const int w = land.SizeXpix(), h = land.SizeYpix();
    const int neighbours[4][2] = {{p + 1, q}, {p - 1, q}, {p, q + 1}, {p, q - 1}};
    int types[4];
    int same = 0;
    for (int k = 0; k < 4; ++k) {
        // Past the map's border the clamp yields the point itself, which votes for its own type; a
        // corner point thus always has two such votes and keeps its type.
        const int x = std::clamp(neighbours[k][0], 0, w - 1), y = std::clamp(neighbours[k][1], 0, h - 1);
        types[k] = land.TypeRemap[L][*land.TypeMap.At(x, y)];
        if (types[k] == own) ++same;
    }
    if (same >= 2) return own;
    // Here same is 0 or 1, so a lone neighbour cannot win. Own 0 with neighbours 4, 4, 28, 28 ties
    // at two each, and 4 wins with priority 128 against 64 and 0.
    int best = own, bestCount = 2 + same;
    for (int k = 0; k < 4; ++k) {
        const int t = types[k];
        if (t == own) continue;
        int count = 0;
        for (int m = 0; m < 4; ++m) count += types[m] == t ? 1 : 0;
        if (count > bestCount || (count == bestCount && LandTypePriority[t & 31] > LandTypePriority[best & 31])) {
            best = t;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace

int TLandscape::BuildLevelGrids() {
    const int w = SizeXpix(), h = SizeYpix();
    const int cx = CellIndex(LandEyePos.x * InvPixelSize);
    // Rows count from the north while world y grows northwards, hence the flip.
    const int cy = CellIndex(static_cast<float>(h - 1) - LandEyePos.y * InvPixelSize);

    GridReuse = cx / 4 == GridCellX / 4 && cy / 4 == GridCellY / 4 && !LandGridForce &&
                        FirstDrawnLevel == GridFirstLevel
                    ? 1
                    : 0;
    if (LandRebuildPending) {
        GridReuse = 0;
        LightMapForce = 1;
        LandRebuildPending = 0;
    }

    // The fog eyes move only when their fog is not reused, so many small steps add up until the
    // limit is passed.
    FogReuseFar = GridReuse && LandEyePos.DistanceSq(FogEyeFar) <= kFogReuseFarSq ? 1 : 0;
    if (!FogReuseFar) FogEyeFar = LandEyePos;
    FogReuseNear = GridReuse && LandEyePos.DistanceSq(FogEyeNear) <= kFogReuseNearSq ? 1 : 0;
    if (!FogReuseNear) FogEyeNear = LandEyePos;
    if (FogReuseFar || FogReuseNear) ++FrameParity;

    // Cleared after the test above but before the early return, so one request forces one rebuild.
    LandGridForce = 0;
    GridCellX = cx;
    GridCellY = cy;
    GridFirstLevel = FirstDrawnLevel;
    GridLastEye = LandEyePos;
    if (GridReuse) return 0;

    if (RingFadePending) {
        BuildRingFade(RingFade);
        RingFadePending = 0;
    }

    const bool haveMap = w > 0 && h > 0;
    const bool haveTypes = haveMap && TypeMap.SizeX == w && TypeMap.SizeY == h;
    for (int L = 0; L < 4; ++L) {
        const int B = 1 << L;
        SelectLevel(L);
        // Point 18 falls on the camera cell: at level 2 with cx = 500 the columns run from 428 to
        // 568.
        const int c0 = cx - 18 * B, r0 = cy - 18 * B;
        LevelOriginColumn[L] = c0;
        LevelOriginRow[L] = r0;
        if (L < 3) {
            for (int i = 0; i < kLevelSide; ++i) {
                // The masks wrap negative columns too (-1 & 7 is 7), tying the pattern to the map,
                // not to the camera.
                LevelWoodU[L][i] = WoodPhase[(c0 + i * B) & 7];
                LevelWoodV[L][i] = WoodPhase[(r0 + i * B) & 7];
                LevelRampU[L][i] = std::fmod(32.0f * TexRamp[(c0 + i * B) & 255], 2.0f);
                LevelRampV[L][i] = std::fmod(32.0f * TexRamp[(r0 + i * B) & 255], 2.0f);
            }
        }
        // Twice the grid's reach to the west, so away from the edges no point needs the inside
        // test.
        const int span = 36 * B;
        const bool nearEdge = cx < span || cx >= w - span || cy < span || cy >= h - span;
        for (int R = 0; R < kLevelSide; ++R) {
            for (int C = 0; C < kLevelSide; ++C) {
                const int p = c0 + C * B, q = r0 + R * B;
                const int k = R * kLevelSide + C;
                const bool inside = p >= 0 && p < w && q >= 0 && q < h;
                const float z = (!nearEdge || inside) && haveMap ? HeightAtPixel(p, q) : 0.0f;
                LevelVerts[L][k].SetXYZ(static_cast<float>(p) * PixelSize,
                                        static_cast<float>(h - 1 - q) * PixelSize, z);
                if (L == 3) continue;
                // Points beyond the map repeat the type and tile of the nearest border pixel.
                const int pc = haveMap ? std::clamp(p, 0, w - 1) : 0, qc = haveMap ? std::clamp(q, 0, h - 1) : 0;
                LevelTileTex[L][k] = TileTex.Inside(pc / 8, qc / 8) ? *TileTex.At(pc / 8, qc / 8) : 0;
                int type = haveTypes ? TypeRemap[L][*TypeMap.At(pc, qc)] : 0;
                if (haveTypes && L > 0) type = SmoothedType(*this, L, pc, qc, type);
                LevelType[L][k] = type;
            }
        }
    }
    return 1;
}
