// The map cell under a world point, as every terrain query finds it: column
// c and row r by the cell index rule, the east fraction u and the north
// fraction v (from the south edge), and the cell's four corner heights. A
// cell is inside when all four corners are map pixels (c <= SizeXpix - 2,
// r <= SizeYpix - 2). The diagonal runs from SW to NE: triangle 1 (v >= u)
// is the north-west half, triangle 2 the south-east half.
#pragma once

#include "land/layers/LandMath.h"
#include "land/map/Landscape.h"

struct TerrainCell {
    float fx, fy;  // the point in pixels (fy counts rows from the north)
    int c, r;
    float u, v;
    bool inside;

    TerrainCell(const TLandscape& land, float x, float y) {
        fx = x * land.InvPixelSize;
        fy = static_cast<float>(land.SizeYpix() - 1) - y * land.InvPixelSize;
        c = CellIndex(fx);
        r = CellIndex(fy);
        inside = c >= 0 && r >= 0 && c <= land.SizeXpix() - 2 && r <= land.SizeYpix() - 2;
        u = inside ? fx - static_cast<float>(c) : 0.0f;
        v = inside ? 1.0f - (fy - static_cast<float>(r)) : 0.0f;
    }

    bool NorthWest() const { return v >= u; }
};

// The four corner codes and heights of an inside cell.
struct CellCorners {
    int codeNW, codeNE, codeSW, codeSE;
    float nw, ne, sw, se;

    CellCorners(const TLandscape& land, int c, int r) {
        codeNW = *land.HeightMap.At(c, r);
        codeNE = *land.HeightMap.At(c + 1, r);
        codeSW = *land.HeightMap.At(c, r + 1);
        codeSE = *land.HeightMap.At(c + 1, r + 1);
        nw = land.HeightTable[codeNW];
        ne = land.HeightTable[codeNE];
        sw = land.HeightTable[codeSW];
        se = land.HeightTable[codeSE];
    }

    bool Flat() const { return codeNW == codeNE && codeNW == codeSW && codeNW == codeSE; }
};

// Height on a cell's triangles at east fraction dx, north fraction dy;
// points on the diagonal take the north-west triangle.
inline float TriangleHeight(float nw, float ne, float sw, float se, float dx, float dy) {
    if (dy >= dx) {
        const float a = nw + dx * (ne - nw);
        const float b = sw + (a - nw);
        return b + dy * (a - b);
    }
    const float c = sw + dx * (se - sw);
    const float d = ne + (c - se);
    return c + dy * (d - c);
}

// The full-resolution triangle height at a point, 0 outside; touches no
// query field.
inline float TriangleHeightQuiet(const TLandscape& land, float x, float y) {
    const TerrainCell cell(land, x, y);
    if (!cell.inside) return 0.0f;
    const CellCorners h(land, cell.c, cell.r);
    return TriangleHeight(h.nw, h.ne, h.sw, h.se, cell.u, cell.v);
}
