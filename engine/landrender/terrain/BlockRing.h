// The block ring of the vertex-buffer terrain: 12 x 12 blocks of 30 x 30 map
// pixels around the camera, each with its own buffers and textures, and the
// buffers all blocks share. The map loader gives every record its id, marks
// it unbuilt (radius -1), reserves its two textures and initialises its
// buffers with their formats; the renderer selects, fills and draws them.
//
// A block's grid is 31 x 31 vertices, row i (north to south) and column j
// (west to east) at index 31 i + j, stored relative to the block centre in x
// and y (z absolute). Cell (i, j) lies between vertices (i, j) and
// (i + 1, j + 1); its pixel is (col0 + j, row0 + i). Render thread only.
#pragma once

#include "foundation/math/Vec3f.h"
#include "landrender/buffers/VertexBuffer.h"
#include "landrender/terrain/RenderSupportTL.h"

#include <cstdint>

constexpr int kBlockRingSide = 12;
constexpr int kBlockRingSize = kBlockRingSide * kBlockRingSide;
constexpr int kBlockPixels = 30;
constexpr int kBlockGridSide = 31;
constexpr int kBlockGridVertices = kBlockGridSide * kBlockGridSide;
constexpr int kBlockLayerCapacity = 160;
// Blocks farther than this many pixels (horizontally) are not drawn.
constexpr int kBlockViewPixels = 210;

// One ground layer: its triangles in the layer index buffer, its texture
// and texture scale.
struct TBlockLayerTL {
    int32_t triangles;
    int32_t texture;
    float scale;
};

// One road class of a block: vertex pairs and texture.
struct TBlockRoadGroupTL {
    int32_t pairs;
    int32_t texture;
};

struct TBlockTL {
    int32_t id = 0;
    int32_t baseLayers = 0;
    int32_t blendLayers = 0;
    // Base layers first, then the blend layers.
    TBlockLayerTL layers[kBlockLayerCapacity] = {};
    // The grid (xyz and colour) and its index buffers (16-bit): reduced
    // detail, water, forest and ground layers.
    TVBO gridVertices;
    TVBO reducedIndices;
    TVBO waterIndices;
    TVBO forestIndices;
    TVBO layerIndices;
    TVBOBinding full, reduced, water, forest;
    // Ground-layer blend vertices (xyz and colour) and the two layer
    // bindings.
    TVBO blendVertices;
    TVBOBinding baseLayerBinding, blendLayerBinding;
    // Road vertices (xyz and texture set 0): unindexed quads.
    TVBO roadVertices;
    TVBOBinding roads;
    TBlockRoadGroupTL roadGroups[3] = {};
    // Forest-edge vertices (xyz, colour, texture set 0) and their indices:
    // two-corner edges, then the others.
    TVBO edgeVertices;
    TVBO edgeIndices;
    TVBOBinding edgesTwo, edgesThree;
    // World x and y of the middle, middle of the height range.
    Vec3f centre{0.0f, 0.0f, 0.0f};
    // Radius of the sphere that holds the block; -1 until it is built.
    float radius = -1.0f;
    float lowest = 0.0f;
    float highest = 0.0f;
    int32_t lightTexture = 0;
    int32_t colourTexture = 0;
    // Within 2 pixels of the map border.
    int32_t mapEdge = 0;
    // A corner type of the forest group.
    int32_t forestFlag = 0;
    // 0 no water, 1 some, 2 only water.
    int32_t waterState = 0;
    // Bit 0 beach-foam cells, bit 1 coast cells, bit 2 open water.
    int32_t waterKinds = 0;
    // Set each frame by the far pass.
    int32_t nearFlag = 0;
    int32_t veryNear = 0;
    int32_t rebuild = 0;
    int32_t recolour = 0;
    int32_t windowRow = 0;
    int32_t windowColumn = 0;
    uint32_t fogSamples[10] = {};
    // One bit per land-texture slot used.
    uint32_t typeMask = 0;
    // The slot of each pixel of the block and its one-pixel border.
    uint8_t pixelTypes[32][32] = {};
    // Up to four slots per pixel in drawing order, 255 empty.
    uint8_t sortedTypes[32][32][4] = {};
};

extern TBlockTL BlockRingTL[kBlockRingSize];

// The full-resolution grid indices every block draws with, and the open-sea
// ring mesh (xyz and colour) with its indices.
extern TVBO FullGridIndicesTL;
extern TVBO OpenSeaVerticesTL;
extern TVBO OpenSeaIndicesTL;

// This frame's visible blocks (ring ids), farthest first once sorted.
extern int32_t VisibleBlocksTL[kBlockRingSize];
extern int32_t VisibleBlockCountTL;

// The ring slot of window row r, column c for the window whose first
// column and row (map pixels) are x0, y0.
int BlockRingSlot(int x0, int y0, int r, int c);

// Chooses this frame's blocks of the window from (x0, y0): places each in
// its slot, culls it by the frustum (box negated in z in a mirrored pass)
// and distance, decides rebuild and recolour, and lists the visible ones.
// With rebuildAll every chosen block is rebuilt.
void SelectBlocksTL(int x0, int y0, int rebuildAll);

// ---- Scratch of the block being updated (shared by all blocks) ----
struct TBlockScratchTL {
    Vec3f positions[kBlockGridVertices];     // world coordinates
    VertexTL16 grid[kBlockGridVertices];     // relative to the centre, coloured
    uint8_t cornerTypes[kBlockGridVertices]; // type code per vertex, forest codes as 24
    int32_t positionsOf = -1;                // the block id the positions are of
    uint32_t frame = 0;                      // and the frame they were computed in
};
extern TBlockScratchTL BlockScratchTL;

// The window's first column and row of the block at (row, column).
inline int BlockFirstColumn(int x0, const TBlockTL& b) { return x0 + kBlockPixels * b.windowColumn; }
inline int BlockFirstRow(int y0, const TBlockTL& b) { return y0 + kBlockPixels * b.windowRow; }

// Grid positions and corner types of the block from (col0, row0) into the
// scratch; the map-edge flag decides the bounds checks.
void ComputeBlockPositionsTL(TBlockTL& block, int col0, int row0);
// The whole geometry rebuild: positions, bounds, centre and radius; the
// forest flag, water state and type mask cleared.
void RebuildBlockGeometryTL(TBlockTL& block, int col0, int row0);

// The 5,400 indices of the full grid (1,800 counter-clockwise triangles);
// returns the count.
int FullGridIndices(uint16_t* out);
// Built into FullGridIndicesTL when it holds none.
void EnsureFullGridIndicesTL();
// The reduced-detail indices of a grid of world positions with pixel size
// P: error-driven 2 x 2 groups, full resolution along the block border;
// returns the index count (at most 5,400).
int ReducedGridIndices(const Vec3f* positions, float P, uint16_t* out);
// Into the block's reduced buffer, with its binding.
void BuildReducedIndicesTL(TBlockTL& block);

// The 16-bit index scratch shared by every index buffer built.
constexpr int kIndexScratchCapacity = 24 * kBlockGridVertices;
extern uint16_t IndexScratchTL[kIndexScratchCapacity];
// The name of the buffer being built, for the update's warning.
extern const char* StageLabelTL;
