// The classic landscape's grids: four levels of 36 x 36 points centred on the
// camera, level L a point every 2^L map pixels, rows from the north, columns
// from the west. A cell (column c, row r, 0..33 drawn) has the corners
// (c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1).
//
// Per frame the grid clipper turns the levels into the frame's grid vertex
// list (HGridTCL, in eye space) and one vertex word per point:
//   bits 0-12  the point's index in HGridTCL (0x1FFF and up: not listed)
//   bit 15     no fog colouring for the cell whose first corner this is
//   bits 16-23 the point's light byte (0: not lit yet)
//   bit 24     fog-overlay class
//   bits 25-28 crack pattern 1..8 of the cell (0: a plain cell)
//   bits 29-30 shore code of the cell: 0 inland, 1 open water, 2 beach land,
//              3 surf
//   bit 31     the cell is not drawn
// and one fog word (opacity in bits 24-31, the cached fog colour below).
// The words exist twice; the frame parity picks this frame's set, the other
// holds the last frame's.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

constexpr int kLevelSide = 36;
constexpr int kLevelCells = kLevelSide * kLevelSide;
// The last cell column and row a pass walks.
constexpr int kLevelLastCell = 33;
// Room for the finer level's points that one level's crack cells use.
constexpr int kLevelExtraCapacity = 288;

enum : uint32_t {
    kVertexIndexMask = 0x1FFFu,
    kVertexNoFog = 0x8000u,
    kVertexLightShift = 16,
    kVertexLightMask = 0xFF0000u,
    kVertexFogClass = 0x1000000u,
    kVertexCrackShift = 25,
    kVertexCrackMask = 0x1E000000u,
    kVertexShoreShift = 29,
    kVertexShoreMask = 0x60000000u,
    kVertexNotDrawn = 0x80000000u,
};

// The frame's grid vertices: eye-space positions of the points the clipper
// kept, and the offset that the lifted passes add (a height times the
// grid's up vector).
struct THGridTCL {
    // Four full levels fit: 16,384 floats.
    static constexpr int kCapacity = 16384 / 3;
    Vec3f verts[kCapacity];
    int32_t count = 0;
    // The outcodes of the listed points ORed together.
    int32_t clipCode = 0;
    Vec3f offset{0.0f, 0.0f, 0.0f};
    // World up (0, 0, 1) in eye space.
    Vec3f up{0.0f, 0.0f, 1.0f};

    // offset = height x up.
    void SetOffset(float height) { up.Scale(height, offset); }
};
static_assert(4 * kLevelCells <= THGridTCL::kCapacity, "four levels of points fit");

extern THGridTCL HGridTCL;

// The level that the passes and the grid routines work on (SelectLevel).
struct TLevelSelection {
    int32_t level = 0;
    int32_t next = 1;
    // FirstDrawnLevel lies below this level.
    int32_t finerDrawn = 0;
    const Vec3f* verts = nullptr;
    int32_t* words = nullptr;
    uint32_t* fog = nullptr;
    // The last frame's words of this level.
    const int32_t* lastWords = nullptr;
    const uint32_t* lastFog = nullptr;
    // The finer level's words (none for level 0).
    const int32_t* finerWords = nullptr;
    // The map column and row of the level's first point.
    int32_t originColumn = 0;
    int32_t originRow = 0;

    int32_t& Word(int c, int r) const { return words[r * kLevelSide + c]; }
    const Vec3f& Vert(int c, int r) const { return verts[r * kLevelSide + c]; }
};

// The priority of each land type index (0..31) when types meet: the [FIELDS]
// groups LowLand, MidLand, Mount, Country, City, AirField, Wood, Water.
extern const int32_t LandTypePriority[32];
