// The mesh drawers' scratch: 10000 vertex records and 9000 indices (3000
// triangles) that one draw fills and hands to the render manager, and the
// shadow drawers' compact records. Process-
// wide, engine thread only; its contents are valid until the next draw.
#pragma once

#include "render/lists/TriangleVertex.h"

#include <cstdint>

constexpr int kDrawScratchVertices = 10000;
constexpr int kDrawScratchIndices = 9000;
// Compact records of the projective shadows: as many as fit the vertices'
// bytes.
constexpr int kDrawScratchShadowVertices = 20000;

struct MeshDrawScratchRec {
    TRenderTriangleVertex vertices[kDrawScratchVertices];
    uint32_t indices[kDrawScratchIndices];
    TRenderTriangleVertex_V shadowVertices[kDrawScratchShadowVertices];
    int32_t shadowIndices[kDrawScratchIndices];
};

MeshDrawScratchRec& MeshDrawScratch();
