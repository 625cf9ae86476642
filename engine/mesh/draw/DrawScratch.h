// The mesh drawers' scratch: 10000 vertex records and 9000 indices (3000
// triangles) that one draw fills and hands to the render manager. Process-
// wide, engine thread only; its contents are valid until the next draw.
#pragma once

#include "render/lists/TriangleVertex.h"

#include <cstdint>

constexpr int kDrawScratchVertices = 10000;
constexpr int kDrawScratchIndices = 9000;

struct MeshDrawScratchRec {
    TRenderTriangleVertex vertices[kDrawScratchVertices];
    uint32_t indices[kDrawScratchIndices];
};

MeshDrawScratchRec& MeshDrawScratch();
