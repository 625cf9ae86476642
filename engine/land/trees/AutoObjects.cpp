/*
 * Scatters trees over map pixels from tables of random numbers and keeps the result for the 36 x
 * 36 pixels around the eye. UpdateAutoObjectRing is the entry: it builds the tables when
 * LandTLMode has changed, finds the eye's pixel, packs the trees of the cells that stay and calls
 * PlaceAutoObjects for the new ones. Placement draws no random numbers itself, so a pixel that
 * comes back into view gets the same trees while the tables, map and settings are unchanged. Trees
 * lie one after another in AutoObjects, and each cell holds the start and length of its own run.
 */
#include "land/trees/AutoObjects.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/math/CachedAngle.h"
#include "land/map/GeneratedTextures.h"
#include "land/map/Landscape.h"
#include "landrender/forest/ForestCache.h"
#include "platform/CrtRand.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

AutoObjectTables AutoPatterns;
TArray<TAutoObject> AutoObjects(64);
AutoObjectCell AutoObjectCells[kAutoRingCells];
// Starts at 1, so the first update clears the ring. Set it again for a new map, since the eye's
// pixel alone can't show that the map has changed.
int32_t AutoObjectRingReset = 1;
int32_t AutoRingEyeX = -32760, AutoRingEyeY = -32760;

namespace {

constexpr float kPi = 3.14159265358979f;

// Both ends can occur, as 32767 is the largest value CrtRand is taken to return.
float Unit() { return static_cast<float>(CrtRand()) / 32767.0f; }

// One step of a random walk over the 64 x 64 grid: a jump on every third
// draw, else a step of rand() % span - back along each axis.
uint16_t WalkStep(uint16_t previous, int span, int back) {
    const int d = CrtRand();
    if (d % 3 == 0) return static_cast<uint16_t>(CrtRand() & 4095);
    const int column = std::clamp((previous & 63) + CrtRand() % span - back, 0, 63);
    const int row = (previous >> 6) + CrtRand() % span - back;
    if (row < 0) return static_cast<uint16_t>(column);
    return static_cast<uint16_t>(std::min(row, 63) * 64 + column);
}

// Outside the mask reads as 0, which means no tree bit in RoadTreeMask but no road in RoadMask.
uint8_t MaskAt(const TPixelMap& map, int x, int y) { return map.Inside(x, y) ? *map.At(x, y) : 0; }

// A candidate position is admitted by a plane when the position's sample
// of RoadTreeMask has the plane's bit and RoadMask is 0 there.
bool Admitted(const TLandscape& land, uint16_t position, int plane) {
    // One grid step is four mask pixels: position 130 tests pixel (8, 8).
    const int mx = 4 * (position & 63), my = 4 * (position >> 6);
    return (MaskAt(land.RoadTreeMask, mx, my) >> plane & 1) && MaskAt(land.RoadMask, mx, my) == 0;
}

// Which planes admit some position is looked up first over the 4096
// positions, drawing nothing: a plane that does is searched draw for draw
// as ever, and the tables after the patterns keep their numbers.
void BuildRoadEdgePatterns(const TLandscape& land) {
    bool admits[8] = {};
    unsigned empty = 0;
    for (int plane = 0; plane < 8; ++plane) {
        for (int position = 0; position < 4096 && !admits[plane]; ++position) {
            admits[plane] = Admitted(land, static_cast<uint16_t>(position), plane);
        }
        if (!admits[plane]) empty |= 1u << plane;
    }
    // NOTE: a plane that admits nothing would search without an end; its
    // patterns are the walks the search makes when every candidate passes.
    if (empty) {
        ErrWarning("TLandscape::InitAutoObjectPatterns(): RoadTreeMask planes 0x%02X admit no tree off the road, "
                   "their roadside trees placed without the mask",
                   empty);
    }
    for (int p = 0; p < 64; ++p) {
        // The 64 patterns are eight sets of the eight planes. PlaceAutoObjects reads them as set *
        // 8 + plane, so this layout must stay.
        const int plane = p & 7;
        uint16_t previous = static_cast<uint16_t>(CrtRand() & 4095);
        int stored = 0;
        while (stored < 8) {
            const uint16_t candidate = WalkStep(previous, 5, 2);
            if (!admits[plane] || Admitted(land, candidate, plane)) {
                AutoPatterns.roadEdge[p][stored++] = candidate;
                previous = candidate;
            } else {
                // A rejected candidate restarts the walk from a random place, so the search can't
                // get stuck in a region without admitted positions.
                previous = static_cast<uint16_t>(CrtRand() & 4095);
            }
        }
    }
}

void BuildClassicLeaves() {
    for (int i = 0; i < 1024; ++i) {
        const CachedAngle& a = DegreeTable[CrtRand() % 360];
        // The angle from straight up is 0 to 120 degrees, so leaves reach 30 degrees below the
        // horizontal. The length is then cut to 0.5..1 and the size lies in 0.75..1.25.
        const CachedAngle& b = DegreeTable[CrtRand() % 121];
        Vec3f d{a.cosine * b.sine, a.sine * b.sine, b.cosine};
        d.Scale((Unit() + 1.0f) * 0.5f, AutoPatterns.leafDir[i]);
        AutoPatterns.leafSize[i] = Unit() * 0.5f + 0.75f;
    }
}

void BuildCrownLeaves() {
    Vec3f* dir = AutoPatterns.leafDir;
    float* size = AutoPatterns.leafSize;
    for (int shape = 0; shape < 16; ++shape) {
        const float r = static_cast<float>(CrtRand());
        for (int j = 0; j < 64; ++j) {
            const float t = static_cast<float>(j) / 64.0f;
            // Each shape winds six and a half turns around the crown from a random start; leaf 32
            // is a quarter turn past the start after three full ones.
            const float azimuth = 13.0f * kPi * t + r / 32767.0f * 2.0f * kPi;
            // The first 70% of the leaves climb from -30 to 60 degrees and the rest from 60 to 90,
            // so the two pieces join at t = 0.7. The next line adds up to 8 degrees either way.
            float elevation = t < 0.7f ? t * (kPi / 2.0f) / 0.7f - kPi / 6.0f
                                       : (t - 0.7f) * (kPi / 6.0f) * (10.0f / 3.0f) + kPi / 3.0f;
            elevation += (static_cast<float>(CrtRand()) * 2.0f / 32767.0f - 1.0f) * (8.0f * kPi / 180.0f);
            const Vec3f d{std::sin(azimuth) * std::cos(elevation), std::cos(azimuth) * std::cos(elevation),
                          std::sin(elevation)};
            const int i = shape * 64 + j;
            d.Scale((Unit() + 1.0f) * 0.5f, dir[i]);
            size[i] = Unit() * 0.5f + 0.75f;
        }
    }
    // Every 4th leaf the mean of the three after it, then every 16th the
    // mean of the 4th, 8th and 12th after it: coarser steps show averages.
    for (int stride = 1; stride <= 4; stride *= 4) {
        for (int i = 0; i < 1024; i += 4 * stride) {
            Vec3f sum{0.0f, 0.0f, 0.0f};
            float s = 0.0f;
            for (int k = 1; k <= 3; ++k) {
                sum.AddBy(dir[i + k * stride]);
                s += size[i + k * stride];
            }
            sum.Scale(1.0f / 3.0f, dir[i]);
            size[i] = s / 3.0f;
        }
    }
}

}  // namespace

void InitAutoObjectPatterns(TLandscape& land) {
    // The tables depend on the mode, so they are kept until LandTLMode differs from the one they
    // were built for.
    if (AutoPatterns.builtFor == LandTLMode) return;
    // PlaceAutoObjects indexes this as 32 x 32, up to 1023. The tables share one stream of
    // CrtRand, so reordering the blocks of this function changes the values in all that follow.
    for (int32_t& v : AutoPatterns.variant) v = CrtRand() & 255;
    for (auto& walk : AutoPatterns.walks) {
        uint16_t position = static_cast<uint16_t>(CrtRand() & 4095);
        for (uint16_t& step : walk) step = position = WalkStep(position, 10, 5);
    }
    BuildRoadEdgePatterns(land);
    if (LandTLMode) {
        BuildCrownLeaves();
    } else {
        BuildClassicLeaves();
    }
    const float h = std::sqrt(0.5f);
    // Straight up and the four level diagonals, each of length 1 since h is the root of one half.
    const Vec3f corners[5] = {{0.0f, 0.0f, 1.0f}, {h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}, {-h, -h, 0.0f}};
    for (int i = 0; i < 5; ++i) AutoPatterns.cornerNormals[i] = corners[i];
    for (auto& set : AutoPatterns.jitteredNormals) {
        for (int i = 0; i < 5; ++i) {
            const float z = static_cast<float>(CrtRand()) * 2.0f / 32767.0f - 1.0f;
            const float y = static_cast<float>(CrtRand()) * 2.0f / 32767.0f - 1.0f;
            const float x = static_cast<float>(CrtRand()) * 2.0f / 32767.0f - 1.0f;
            // Each axis moves by up to 0.3, so the length changes and the normal is brought back
            // to 1.
            Vec3f n{corners[i].x + 0.3f * x, corners[i].y + 0.3f * y, corners[i].z + 0.3f * z};
            if (std::sqrt(n.LengthSq()) > 0.001f) n.Normalize();
            set[i] = n;
        }
    }
    AutoPatterns.builtFor = LandTLMode;
}

// ---- Placement ----

namespace {

// Tests bits 2 to 4, so types 24 to 27 count as wood whatever the road bits 5 to 7 hold.
bool WoodType(int type) { return ((type >> 2) & 7) == 6; }

// The world point of a position inside pixel (px, py), on the pixel's flat
// square (enough for the water mask).
void PositionPoint(const TLandscape& land, int px, int py, int position, float* x, float* y) {
    // Columns count from the pixel's right edge and rows downwards, while world y grows upwards.
    // Column 16 in pixel 10 lies at 10.75 pixels. The bits above the 12 of the position are masked
    // off.
    const float u = static_cast<float>(position & 63) / 64.0f, v = static_cast<float>((position >> 6) & 63) / 64.0f;
    *x = (static_cast<float>(px + 1) - u) * land.PixelSize;
    *y = (static_cast<float>(land.SizeYpix() - 1 - py) - v) * land.PixelSize;
}

int TreeWaterLevel(const TLandscape& land, int px, int py, int position) {
    float x = 0.0f, y = 0.0f;
    PositionPoint(land, px, py, position, &x, &y);
    return land.NoWaterAt(x, y);
}

void Append(uint16_t position, uint8_t kind, uint8_t variant) {
    TAutoObject* tree = AutoObjects.AddOne();
    tree->position = position;
    tree->kind = kind;
    tree->variant = variant;
}

// A placed tree: its kind from its column, its variant from its place.
void AppendPlaced(uint16_t position, uint8_t extraVariant) {
    const int x = position & 63, y = (position >> 6) & 63;
    // The kind is 3 to 6, and 2 x 2 neighbouring positions share a variant entry: position 130 has
    // kind 5 and entry 33. The masks above drop the kAutoNearWater flag, which may be set in
    // position.
    Append(position, static_cast<uint8_t>((x & 3) + 3),
           static_cast<uint8_t>(AutoPatterns.variant[(x / 2) * 32 + y / 2] | extraVariant));
}

// The host's tree lines of a static-actor pixel.
int PlaceTreeLines(TLandscape& land, int px, int py, int v) {
    // The key must be formed just as in the hash: px + 4096 in the low half and the row, counted
    // from the other end, in the high half.
    const int32_t key = (px + 4096) | ((land.SizeYpix() - py + 4094) << 16);
    const int32_t* at = land.ActorCellHash.Find(key);
    if (!at) return 0;
    const int32_t index = *at;
    if (index < 0 || index >= land.ActorCellList.count) return 0;
    const int32_t pairs = land.ActorCellList[index];
    const uint16_t* walk = AutoPatterns.walks[v & 15];
    int placed = 0;
    for (int j = 0; j < pairs; ++j) {
        const int64_t w = int64_t{index} + 1 + 2 * int64_t{j};
        // A count that runs past the end of the list stops the loop. The 64-bit index keeps a huge
        // count from overflowing before this test.
        if (w + 1 >= land.ActorCellList.count) break;
        const uint32_t word1 = static_cast<uint32_t>(land.ActorCellList[static_cast<int>(w)]);
        const uint32_t word2 = static_cast<uint32_t>(land.ActorCellList[static_cast<int>(w + 1)]);
        // 32000 units span the pixel, so 16000 becomes grid step 32. A 16-bit value can reach 131,
        // hence the masks on the walk index and the range test below.
        const int x0 = static_cast<int>((word2 & 0xFFFFu) * 64u / 32000u);
        const int y0 = static_cast<int>((word2 >> 16) * 64u / 32000u);
        int angle = static_cast<int>(static_cast<float>(word1 >> 16) * 360.0f / 32000.0f - 90.0f);
        // A full turn is 32000 units. The remainder can be negative after the 90 degrees are taken
        // off, and DegreeTable needs 0..359.
        angle = ((angle % 360) + 360) % 360;
        // Cosine and sine become whole numbers of about -127 to 128, so t * c / 128 moves t steps
        // along the line. At 0 degrees c is 128 and the offset is exactly t.
        const int c = ColorToByte((DegreeTable[angle].cosine + 1.0f) * 0.5f) - 127;
        const int s = ColorToByte((DegreeTable[angle].sine + 1.0f) * 0.5f) - 127;
        static constexpr int kOffsets[3] = {-5, -1, 3};
        for (int k = 0; k < 3; ++k) {
            const int t = kOffsets[k];
            const int w1 = walk[(x0 + 2 * k) & 127], w2 = walk[(x0 + 7 + 2 * k) & 127];
            // The walk entry shifts the tree by -1 to 2 steps, so the row isn't perfectly
            // straight.
            const int column = (t * c) / 128 + x0 + (w1 & 3) - 1;
            const int row = (t * s) / 128 + y0 + (w2 & 3) - 1;
            // Trees that fall outside the pixel are dropped; clamping would pile them up at its
            // edge.
            if (column < 0 || column > 63 || row < 0 || row > 63) continue;
            const int w3 = walk[(j + 2 * k) & 127];
            int variant = AutoPatterns.variant[(column / 2) * 32 + row / 2] | 8;
            int kind = 0;
            // Half of the walk values give kinds 4 and 5 with the variant's low bit clear, the
            // others kinds 8 and 9 with it set. Bit 3 is set for all trees of a line.
            if ((w3 & 3) < 2) {
                kind = (w3 & 3) + 4;
                variant &= ~1;
            } else {
                kind = (w3 & 3) + 6;
                variant |= 1;
            }
            // The column is turned round because stored columns count from the right edge, see
            // PositionPoint.
            Append(static_cast<uint16_t>(row * 64 + (63 - column)), static_cast<uint8_t>(kind),
                   static_cast<uint8_t>(variant));
            ++placed;
        }
    }
    return placed;
}

}  // namespace

bool AutoActorPixel(const TLandscape& land, int px, int py) {
    if (px < 0 || py < 0 || px >= land.ActorCellBitsW || py >= land.ActorCellBitsH) return false;
    // One bit for each pixel, lowest bit first, in rows of ActorCellBitsW / 8 bytes: with a width
    // of 64, pixel (10, 2) is bit 2 of byte 17.
    const int64_t byte = int64_t{py} * (land.ActorCellBitsW / 8) + px / 8;
    if (byte >= land.ActorCellBits.count) return false;
    return (land.ActorCellBits[static_cast<int>(byte)] >> (px & 7) & 1) != 0;
}

int AutoShoreKindTL(const TLandscape& land, int px, int py) {
    // The sign test is needed because -3 / 8 is 0 in C++, so a pixel just outside would pass as
    // tile 0.
    if (!land.TileId.Inside(px / 8, py / 8) || px < 0 || py < 0) return 0;
    const int id = *land.TileId.At(px / 8, py / 8);
    if (id <= 1 || id >= land.WaterTiles.count) return 0;
    // Each tile has 8 x 8 cells: pixel (19, 5) is cell 43 of tile column 2.
    const int code = land.WaterTiles[id].Cells8[(py & 7) * 8 + (px & 7)];
    return code == 30 || code == 31 ? code : 0;
}

bool AutoOpenWaterTL(const TLandscape& land, int px, int py) {
    // Beside the map, as its border pixel.
    px = std::clamp(px, 0, std::max(land.SizeXpix() - 1, 0));
    py = std::clamp(py, 0, std::max(land.SizeYpix() - 1, 0));
    if (!land.TileId.Inside(px / 8, py / 8)) return false;
    const int id = *land.TileId.At(px / 8, py / 8);
    // Tile id 0 is water throughout and id 1 has none; the other ids are decided by their cells.
    // AutoShoreKindTL returns 0 for both.
    if (id == 0) return true;
    if (id == 1 || id >= land.WaterTiles.count) return false;
    return land.WaterTiles[id].Cells8[(py & 7) * 8 + (px & 7)] == 28;
}

int PlaceAutoObjects(TLandscape& land, int px, int py, const AutoPixelContext& context) {
    const int before = AutoObjects.count;
    // The one random value of this pixel; it repeats every 32 pixels and picks the walk, the
    // roadside set and the density below.
    const int v = AutoPatterns.variant[(py & 31) * 32 + (px & 31)];
    if (AutoActorPixel(land, px, py)) {
        // An actor pixel ends here even if no line was placed, so the rules below never add trees
        // to it.
        if (context.vertexBuffers && context.forest > 2) PlaceTreeLines(land, px, py, v);
        return AutoObjects.count - before;
    }
    // Trees stand on land: the rules below would scatter them over the sea.
    // The host's tree lines above are its own and stay where it put them.
    if (context.openWater) return 0;
    const int w = land.SizeXpix(), h = land.SizeYpix();
    auto typeAt = [&land, w, h](int i, int j) {
        // Neighbours beyond the map repeat the border pixel.
        return static_cast<int>(land.TypeAtPixel(std::clamp(i, 0, std::max(w - 1, 0)), std::clamp(j, 0, std::max(h - 1, 0)), 0));
    };
    const int own = typeAt(px, py);
    const int woodCorners = WoodType(own) + WoodType(typeAt(px + 1, py)) + WoodType(typeAt(px, py + 1)) +
                            WoodType(typeAt(px + 1, py + 1));
    // Pixels with wood at all four corners and field pixels get no single trees. One to three wood
    // corners mark the edge of a wood, which gets extra trees below.
    if (woodCorners == 4 || FieldFlag[own & 31]) return 0;

    const int shore = context.shore;
    const int threshold = shore == 30 ? 127 : 191;
    const bool road = (own & 0xE0) != 0;

    if (road) {
        static constexpr int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
        for (int d = 0; d < 8; ++d) {
            if (!(typeAt(px + kNeighbours[d][0], py + kNeighbours[d][1]) & 0xE0)) continue;
            // Each neighbour with a road picks its own plane: direction 0 takes plane 2 and
            // direction 3 takes plane 7. One tree is placed for each such neighbour, from the
            // pattern's first entry.
            const uint16_t position = AutoPatterns.roadEdge[(v & 7) * 8 + ((2 - d) & 7)][0];
            if (shore && TreeWaterLevel(land, px, py, position) < threshold) continue;
            AppendPlaced(position, 0);
        }
    } else if (shore) {
        int n = context.vertexBuffers && context.forest > 2 ? 32 : 16;
        if (shore == 31) n /= 4;
        // The candidates are filtered by a band of water levels, so fewer than n trees usually
        // remain. Shore kind 31 starts with a quarter of the candidates.
        const int low = shore == 30 ? 132 : 178, high = shore == 30 ? 204 : 242;
        for (int i = 0; i < n; ++i) {
            const uint16_t position = AutoPatterns.walks[v & 15][i];
            const int level = TreeWaterLevel(land, px, py, position);
            if (level < low || level > high) continue;
            AppendPlaced(static_cast<uint16_t>(position | kAutoNearWater), shore == 31 ? 1 : 0);
        }
    }

    // About three quarters of the values of v give no trees, and 8 is the rarest result. With the
    // forest slider above 2, v = 245 gives 4 and then 16, unless the pixel touches wood.
    int n = v <= 192 ? 0 : v <= 224 ? 1 : v <= 240 ? 2 : v <= 248 ? 4 : 8;
    if (woodCorners > 0) {
        n += 4;
    } else if (context.vertexBuffers && context.forest > 2 && shore != 31) {
        n *= 4;
    }
    // A count of 1 places nothing; it matters only when the lines above have raised it.
    if (n >= 2) {
        // This is a different walk from the shore's walks[v & 15] for every v, as 7 - x and x
        // can't be equal modulo 16. The same positions are therefore not simply used twice.
        const uint16_t* walk = AutoPatterns.walks[(7 - (v & 15)) & 15];
        for (int i = 0; i < std::min(n, 64); ++i) {
            uint16_t position = walk[i];
            if (road && MaskAt(land.RoadMask, 4 * (position & 63), 4 * (position >> 6)) != 0) continue;
            if (shore) {
                const int level = TreeWaterLevel(land, px, py, position);
                // The level is read before the flag is set. Trees that are dry enough to stand but
                // below 204 are still marked as near water.
                if (level < threshold) continue;
                if (level < 204) position |= kAutoNearWater;
            }
            AppendPlaced(position, 0);
        }
    }
    return AutoObjects.count - before;
}

// ---- The vertex-buffer ring ----

namespace {

// Rounds down for negative values too, to within 0.0001: -0.5 gives -1, and -1.0 stays -1.
int WholePart(float value) { return static_cast<int>(value >= 0.0f ? value : value - 0.9999f); }
// The second step makes the result positive, so -1 becomes 35.
int Mod36(int v) { return ((v % kAutoRingSide) + kAutoRingSide) % kAutoRingSide; }

}  // namespace

void AutoRingPixel(const TLandscape& land, float x, float y, int* px, int* py) {
    *px = WholePart(x / land.PixelSize + 0.0001f);
    *py = WholePart(static_cast<float>(land.SizeYpix() - 1) - y / land.PixelSize + 0.0001f);
}

// Pixels 36 apart share a slot. A window 36 wide thus uses each slot once, and a cell must be
// checked against px and py before its trees are used.
int AutoRingSlot(int px, int py) { return Mod36(py) * kAutoRingSide + Mod36(px); }

void UpdateAutoObjectRing(TLandscape& land) {
    InitAutoObjectPatterns(land);
    int px = 0, py = 0;
    AutoRingPixel(land, land.LandEyePos.x, land.LandEyePos.y, &px, &py);
    // A new map starts from an empty ring even under last frame's eye pixel.
    if (!AutoObjectRingReset && px == AutoRingEyeX && py == AutoRingEyeY) return;
    AutoRingEyeX = px;
    AutoRingEyeY = py;

    if (AutoObjectRingReset) {
        AutoObjectRingReset = 0;
        AutoObjects.ResetCount();
        // A count of -1 marks a cell that has not been filled, unlike 0, which is a finished cell
        // without trees.
        for (AutoObjectCell& cell : AutoObjectCells) cell = AutoObjectCell{0, -1, -32760, -32760};
        for (auto& c : ForestCacheFar) c.key = 0;
        for (auto& c : ForestCacheMiddle) c.key = 0;
        for (auto& c : ForestCacheNear) c.key = 0;
    } else {
        // The cells that stay, moved to the end and then down to the start.
        const int oldCount = AutoObjects.count;
        for (int j = py - 18; j < py + 18; ++j) {
            for (int i = px - 18; i < px + 18; ++i) {
                AutoObjectCell& cell = AutoObjectCells[AutoRingSlot(i, j)];
                // Cells with no trees have nothing to move; they keep their pixel and are still
                // recognised as done in the second loop.
                if (cell.px != i || cell.py != j || cell.count <= 0) continue;
                if (AutoObjects.count + cell.count > AutoObjects.capacity) {
                    AutoObjects.Resize(AutoObjects.capacity * 5 / 4 + 8 + cell.count);
                }
                // Survivors are gathered behind the old end, so no run that is still to be read is
                // overwritten. The data pointer is fetched again each time because Resize may have
                // moved it.
                std::memcpy(AutoObjects.data + AutoObjects.count, AutoObjects.data + cell.first,
                            sizeof(TAutoObject) * static_cast<size_t>(cell.count));
                // Counted from the old end, so it is right once the block has moved to the start:
                // with 500 old trees, the first run of 12 lands at 500 and records 0, the next
                // records 12.
                cell.first = AutoObjects.count - oldCount;
                AutoObjects.count += cell.count;
            }
        }
        const int kept = AutoObjects.count - oldCount;
        std::memmove(AutoObjects.data, AutoObjects.data + oldCount, sizeof(TAutoObject) * static_cast<size_t>(kept));
        AutoObjects.count = kept;
    }

    AutoPixelContext context;
    context.vertexBuffers = 1;
    context.forest = SliderState(RenderManager.sliderForest);
    for (int j = py - 18; j < py + 18; ++j) {
        for (int i = px - 18; i < px + 18; ++i) {
            AutoObjectCell& cell = AutoObjectCells[AutoRingSlot(i, j)];
            if (cell.px == i && cell.py == j && cell.count != -1) continue;
            cell.px = static_cast<int16_t>(i);
            cell.py = static_cast<int16_t>(j);
            // Must be taken before PlaceAutoObjects, which appends at this index.
            cell.first = AutoObjects.count;
            context.shore = AutoShoreKindTL(land, i, j);
            context.openWater = AutoOpenWaterTL(land, i, j) ? 1 : 0;
            cell.count = static_cast<int16_t>(std::min(PlaceAutoObjects(land, i, j, context), 32767));
        }
    }
}
