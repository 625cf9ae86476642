// Auto-placed trees: single trees the map does not list, placed around the
// camera in a ring of 36 x 36 map pixels (rows of trees along roads, trees
// on the shore band, trees scattered over open land and thicker beside
// woods), the random tables that their placement and drawing share, and the
// two ring updates (the vertex-buffer path's, which follows the eye pixel,
// and the classic path's over the level-0 grid).
//
// Positions are stored inside their pixel on a 64 x 64 grid; a position
// (x, y) stands for the pixel's point at fractions x / 64 westward from its
// north-east corner and y / 64 southward.
#pragma once

#include "foundation/containers/TArray.h"
#include "foundation/math/Vec3f.h"

#include <cstdint>

class TLandscape;

struct TAutoObject {
    // Bits 0-5 column, 6-11 row inside the pixel, bit 15 near water.
    uint16_t position;
    // Size class (3..6 placed, up to 9 in tree lines).
    uint8_t kind;
    // Random byte: crown shape and tree form (bit 0 bush).
    uint8_t variant;
};
static_assert(sizeof(TAutoObject) == 4, "four bytes a tree");

constexpr uint16_t kAutoNearWater = 0x8000u;

struct AutoObjectCell {
    int32_t first;
    // -1: not built yet.
    int16_t count;
    int16_t px, py;
};

constexpr int kAutoRingSide = 36;
constexpr int kAutoRingCells = kAutoRingSide * kAutoRingSide;

// The shared random tables.
struct AutoObjectTables {
    int32_t variant[1024];
    // 16 walks of 128 positions (row x 64 + column).
    uint16_t walks[16][128];
    // Pattern variant (0..7) x 8 + edge plane (0..7), 8 positions each.
    uint16_t roadEdge[64][8];
    // 16 crown shapes of 64 leaves.
    Vec3f leafDir[1024];
    float leafSize[1024];
    Vec3f cornerNormals[5];
    Vec3f jitteredNormals[4][5];
    // The LandTLMode the tables were built for; -1 none yet.
    int32_t builtFor = -1;
};
extern AutoObjectTables AutoPatterns;

// The ring: the trees of all its cells (each cell's contiguous) and the
// cell slots.
extern TArray<TAutoObject> AutoObjects;
extern AutoObjectCell AutoObjectCells[kAutoRingCells];
// Set by map loading: the next vertex-buffer update starts from an empty
// ring (and empty forest caches).
extern int32_t AutoObjectRingReset;
// The eye pixel of the last vertex-buffer update.
extern int32_t AutoRingEyeX, AutoRingEyeY;

// Builds the tables when LandTLMode differs from the mode they were built
// for. Draws from the run time's generator; does not seed it.
void InitAutoObjectPatterns(TLandscape& land);
// The vertex-buffer path's update around the landscape's eye.
void UpdateAutoObjectRing(TLandscape& land);
// The map pixel under a world point as the ring counts it.
void AutoRingPixel(const TLandscape& land, float x, float y, int* px, int* py);
// The ring slot of map pixel (px, py) on the vertex-buffer path.
int AutoRingSlot(int px, int py);

// What placement needs to know of a pixel beside the map: the path's shore
// kind (0 none, 30 gentle, 31 steep) and whether the vertex-buffer rules
// apply (the Forest state's extra trees, tree lines).
struct AutoPixelContext {
    int shore = 0;
    int vertexBuffers = 0;
    int forest = 0;
    // The pixel is open water: it gets no trees.
    int openWater = 0;
};
// Appends the trees of map pixel (px, py) to AutoObjects; the number
// appended.
int PlaceAutoObjects(TLandscape& land, int px, int py, const AutoPixelContext& context);
// Whether the host marked map pixel (px, py) as holding static actors.
bool AutoActorPixel(const TLandscape& land, int px, int py);
// The shore kind of a pixel on the vertex-buffer path (colour tiles).
int AutoShoreKindTL(const TLandscape& land, int px, int py);
// Whether a pixel is open water on the vertex-buffer path: in a water tile,
// or of the open-water class (28) in a coast tile; a pixel beside the map
// is taken as the border pixel nearest to it.
bool AutoOpenWaterTL(const TLandscape& land, int px, int py);
