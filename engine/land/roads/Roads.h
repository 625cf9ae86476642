// Roads, railways and highways: the pixels of the type layer with a road bit
// (32 road, 64 railway, 128 highway) turned into textured ribbons 0.1 m above
// the terrain. Every road pixel gets a junction piece at its centre and an
// arm toward each of its eight neighbours that carries the same bit; a pixel
// with none is one raised quad. The vertex-buffer path builds the quads of a
// terrain block into the landscape's road vertex list (TLandscape::
// BuildRoads); a bridge end is a short strip drawn through the render
// manager's triangle list.
//
// Pixel frame of the templates: origin at the pixel's south-west corner, x
// east, y north, C = (P/2, P/2) its centre. Directions 0 NW, 1 N, 2 NE, 3 E,
// 4 SE, 5 S, 6 SW, 7 W. Texture atlas of a road texture: six junction tiles
// of 0.25 x 0.5 in its left three quarters, the strip in the right quarter
// (u 0.75 + 1/512 left side, 0.875 centre line, 1 - 1/512 right side;
// v = distance along the road / 2W). Engine thread only.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

class TMaterial;

namespace RoadsModule {

// Road width, height above the terrain and the lone pixel's extra lift.
constexpr float kRoadWidth = 12.0f;
constexpr float kRoadLift = 0.1f;
constexpr float kLoneLift = 3.0f;

// 16 r + i for the first junction pattern i (0..7) that the neighbour mask
// matches when turned left by 2 r bits (r 0..3, each a quarter turn
// clockwise); 8 when none matches.
int JunctionEntry(int mask);
// The mask of junction pattern i (0..7).
int JunctionPattern(int i);

// The templates of one pixel size (metres per pixel).
struct TRoadTemplates {
    float P = 0.0f;
    float E[8][2];  // pixel corners (k even) and edge midpoints (k odd)
    float O[8][2];  // octagon
    float S[9][2];  // central square, S8 = C
    float D[5][2];  // central diamond on the diagonals, D4 = C
    float K[8][2];  // corner cross-sections, two per corner
    float T[8][2];  // the octagon's tile coordinates
};
// Rebuilt for P (the constants and the templates together).
void RebuildTemplates(TRoadTemplates& t, float P);

// Where one quad vertex of a road goes: the point relative to the pixel's
// south-west corner, its height (absolute), its texture coordinates.
class TRoadSink {
public:
    virtual ~TRoadSink() = default;
    // cross: a corner cross-section point, which takes no colour of its own.
    virtual void Vertex(float x, float y, float z, float u, float v, bool cross) = 0;
};

// The quads of one road pixel. corners: terrain heights + 0.1 at the
// pixel's NW, NE, SE and SW corners; heightAt: the terrain height at a point
// relative to the pixel's south-west corner (for points outside the pixel).
// mask: the neighbours with the same road bit. Every quad is four vertices
// in order.
void EmitRoadPixel(const TRoadTemplates& t, int mask, const float* corners, float (*heightAt)(float, float, void*),
                   void* context, TRoadSink& sink);

// A bridge end: six vertices (left and right of three cross-sections) and
// four triangles (0, 1, 3), (0, 3, 2), (2, 3, 5), (2, 5, 4). Positions are
// world coordinates.
struct TBridgeStrip {
    Vec3f position[6];
    float u[6], v[6];
    static const uint32_t Faces[12];
};
// The strip toward (dx, dy) from pixel (a, b) over 'length' pixels (the
// host's float, fractions kept), with the terrain height at the third
// section's pixel centre.
void BridgeRoadStrip(int a, int b, int dx, int dy, float length, TBridgeStrip& out);

// Draws a bridge end through the render manager (fog test, object,
// material, triangle list); a null material, or one with no visible layer at
// that distance, draws nothing. The second argument is not used.
void RenderBridgeRoad(TMaterial* material, int unused, int a, int b, int dx, int dy, float length);

// The host's debug view: the three classes untextured in flat colours.
extern int32_t RoadsFunDrawing;
// Asks the classic path to refill its list of road pixels (set before the
// road passes of a frame).
extern int32_t RoadCellsDirty;

// One road pixel of the classic path's list.
struct TRoadCell {
    int32_t type;
    int32_t column;
    int32_t row;
    int32_t unused;
};

// The light level at a road point: lowered by the cloud shadow there and
// raised by the point lights (each only where its byte is not 0).
float ShadedLight(const Vec3f& point, float level);

// 1 when a sphere may be seen through the fog.
int IsSegmentVisibleThroughFog(const Vec3f& centre, float radius);

}  // namespace RoadsModule
