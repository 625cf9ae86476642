// TOverlapGrid: a coarse screen-space bit grid that tells whether a new
// transparent record overlaps what was marked since the grid was last
// cleared. Cell (x, y) is bit y x width + x, row-major, 32 cells a word.
#pragma once

#include "foundation/containers/TArray.h"
#include "foundation/math/Vec3f.h"

#include <cstdint>

struct TOverlapGrid {
    TOverlapGrid() = default;
    TOverlapGrid(int w, int h) { Init(w, h); }

    int32_t cellCount = 0;
    TArray<uint32_t> bits;
    int32_t width = 0;
    int32_t height = 0;

    void Init(int w, int h);
    // Every word all zeros (fill 0) or all ones.
    void Clear(int fill);
    // The point through the render manager's projection into grid cells
    // (x, y) with the depth q.z / q.w in z.
    void ProjectToGrid(const Vec3f& p, Vec3f& out) const;
    // Marks the inclusive rectangle of cells: 0 marked (or wholly outside),
    // 1 it met a marked cell (the grid is cleared), 2 it covers more than
    // half the grid (cleared).
    int AddRect(int x0, int y0, int x1, int y1);
    bool Test(int x, int y) const { return (bits[(y * width + x) >> 5] >> ((y * width + x) & 31)) & 1u; }
};

// The flush's grid of 128 x 96 cells.
extern TOverlapGrid OverlapGrid;
