// The landscape's terrain is a stack of nested square grids of the same cell
// count, each level twice as coarse as the one before and centred on the
// viewer. ClipGridMarkLODSN decides for a run of levels which cells are drawn,
// emits the grid vertices they need and prepares the transition cells on the
// ring where a level meets the finer one inside it.
//
// Level grid record (n x m + 6 floats): origin x, origin y, unused, cell size
// x, cell size y, unused, then n x m heights row by row (n columns, m rows).
// Coordinates are relative to the camera's virtual origin.
//
// Cell word (per level n x m int32, output): bit 31 not drawn; bits 25..28
// transition code + 1 (0 for an ordinary cell); bits 0..15 the output index
// of the cell's first corner vertex, 0xFFFF when not emitted.
//
// Stitch lists (per level 'capacity' int32, output): row << 16 | column of
// the finer level's vertices that this level's transition cells use.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

#include <cstdint>

constexpr int kMaxGridSize = 256;

namespace FrustumClip {

void ClipGridMarkLODSN(const float* levelGrids, int32_t* cellWords, int n, int m, Vec3f* vertices, int* vertexCount,
                       int32_t* stitchLists, int stitchCapacity, int32_t* stitchCounts, int firstLevel,
                       int lastLevel);

// The LOD mark of a cell of the current table (bits 0..1: 1 inside the inner
// disc, 2 outside the outer area; bits 2..6: transition code 0..7, or 16).
int LodMark(int column, int row);

}  // namespace FrustumClip

// Outcodes of points against the clip volume: per point (x, y, z, w) =
// matrix x (p, 1) (the point itself with w = 1 when matrix is null); code =
// cx << 4 | cy << 2 | cz with c = 1 when coordinate + w is negative, 2 when
// coordinate - w is positive, else 0.
void ComputeClipCodes(const Vec3f* points, int32_t* codes, int count, const Matrix4f* matrix);
