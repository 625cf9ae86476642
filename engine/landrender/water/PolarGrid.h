// The polar grid of the open water: rings around the point below the camera
// whose radii grow geometrically in units of the camera height, cut into
// twelve sectors, so the water is fine under the camera and coarse toward
// the horizon. Each ring's vertex alpha is its reflectivity, rising toward
// the horizon. Per frame only the sectors in view, and in them only the
// rings that span the frame's water quads, are copied into the output grid.
// Render thread only.
#pragma once

#include "foundation/math/Vec3f.h"
#include "landrender/terrain/RenderSupportTL.h"

#include <cstdint>

constexpr int kGridStepsMax = 4096;
constexpr int kGridAngularSteps = 48;
constexpr int kGridSectors = 12;
constexpr int kGridStepsPerSector = kGridAngularSteps / kGridSectors;
constexpr int kGridVerticesMax = 8192;

struct TGridSector {
    float start[2];   // direction (cos, sin) of its first angular step
    float end[2];     // of the next sector's first step
    float nearest;    // radial range of the water quads it meets (metres)
    float farthest;
    int32_t visible;
    int32_t used;
};

struct TWaterGrid {
    // Ring radii in camera heights, ascending.
    float steps[kGridStepsMax] = {};
    int32_t stepCount = 0;
    // White with the ring's reflectivity in alpha, per ring.
    uint32_t ringColours[kGridStepsMax] = {};
    TGridSector sectors[kGridSectors] = {};
    int32_t initialised = 0;
    // One sector's rings: (steps per sector + 1) vertices a ring, six indices
    // per ring step and angular step.
    uint16_t templateIndices[kGridStepsPerSector * kGridStepsMax * 6] = {};
    // The frame's grid, relative to the render origin.
    VertexTL16 vertices[kGridVerticesMax] = {};
    uint16_t indices[kGridStepsPerSector * kGridStepsMax * 6] = {};
    int32_t vertexCount = 0;
    int32_t lastIndex = -1;  // index count less one

    // The ring radii for a step factor x (1.01..1.8; else a warning and no
    // change).
    void PreCalcStepDependence(float x);
    // Steps, sectors, ring colours and the sector template (once).
    void InitDataForGrid2();
    // The frame's grid for quads (x0, y0, x1, y1 world metres, four floats
    // each) from the camera: 1 when some quad meets a visible sector.
    int DinamicPrepareGrid2_Optimal(const float* quads, int quadCount, float originX, float originY);
};

extern TWaterGrid WaterGridTL;

// Whether a quad (x0, y0, x1, y1 relative to the camera) meets the sector
// from dir1 counter-clockwise to dir2; its radial range (taking the quad as
// its circumscribed circle) in rMin, rMax.
bool IsInterseptionSectorWithQuad(const float* dir1, const float* dir2, const float* quad, float& rMin,
                                  float& rMax);
// Whether the ground footprint of the view cone (view direction, half-angle
// a) meets the sector of edges d1, d2 and angular width w.
bool IsSectorInViewCone(const float* d1, const float* d2, const Vec3f& view, float a, float w);
