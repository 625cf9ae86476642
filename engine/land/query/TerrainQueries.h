// Terrain queries of the loaded map beside those of the landscape object
// (TLandscape::HeightAt, EquationAt, RayHitSegment, NoWaterAt) and those
// that other subsystems ask (LandState.h): corner heights, forest, planes,
// triangles, pixels, roads, water and ray hits. Each answers from the layers
// in memory and never throws; a point outside the map gets the value given
// with the function. Render thread only: the query fields of the landscape
// are shared scratch.
//
// Unless said otherwise a query leaves QueryCellX, QueryCellY and
// QueryInside as they were.
#pragma once

#include "foundation/math/Vec3f.h"
#include "land/LandState.h"

#include <cstdint>

// Height of the north-west corner of the cell under (x, y), no
// interpolation; 0 outside. The body of Landscape.cH.
float LandCornerHeightNW(float x, float y);
// Highest and lowest corner height of the cell; 0 outside. The bodies of
// Landscape.cHmax and Landscape.cHmin.
float LandCornerHeightMax(float x, float y);
float LandCornerHeightMin(float x, float y);

// Forest rule: the triangle height plus 16 m where the point lies in forest
// (by the corners' land types and the wood mini-masks); 0 outside. The body
// of Landscape.cHQ_Air.
float LandHeightAir(float x, float y);
// 16 where the point lies in forest, else 0. The body of
// Landscape.cHQ_forestHeightHere.
float LandForestHeightHere(float x, float y);

// Unit normal of the ground triangle under p (only x and y are read);
// (0, 0, 1) outside. Sets the query fields as TLandscape::EquationAt.
void LandNormalAt(const Vec3f& p, Vec3f& out);
// Landscape.cEQN: reads x = eq[0], y = eq[1]; writes the unit normal into
// eq[0..2] and, when eq[2] was 0 or more, the plane constant into eq[3].
// Outside: (0, 0, 1) and 0. Sets the query fields as TLandscape::EquationAt.
void LandPlaneEquation(float* eq);

// +-(((r + 1) << 16) | (c + 1)) of the cell under (x, y), positive for the
// north-west triangle; -1 outside, 0 while no map is loaded. Sets the query
// fields.
int LandTriangleAt(float x, float y);

// The type and height map bytes at pixel (x, y), row 0 north; 0 outside.
// The setters write the low 8 bits inside the map and always request a
// rebuild (LandRebuildPending).
int GetPixelMapT(int x, int y);
int GetPixelMapH(int x, int y);
void SetPixelMapT(int x, int y, int value);
void SetPixelMapH(int x, int y, int value);

// The road under (x, y): 0 none, 2 highway, 1 road, 3 railway, found among
// the neighbours of the cell's north-west pixel that share its road bits in
// the direction the point lies; 0 outside.
int HQRoadTypeHere(float x, float y);

// 1 on water (TLandscape::NoWaterAt below 128), else 0; points outside are
// clamped to the map's edge. 0 before any map is loaded. The body of
// Landscape.isWater.
int LandIsWater(float x, float y);
// Share of land in map pixel (x, y), 0..255: the atlas mask texels of the
// pixel above the threshold, out of 16. 0 for a pixel outside the layers.
// The body of Landscape.estimateNoWater.
int LandEstimateNoWater(int x, int y, int threshold);

// Where the ray from start along dir meets the terrain, by at most 16
// steps from plane to plane: 1 and the point, else 0 (also for a
// horizontal dir). Heights outside the map count as 0. Sets the query
// fields.
int LandRayHit(const Vec3f& start, const Vec3f& dir, Vec3f& out);
