// The mesh drawers' scratch: the render manager's immediate-draw vertices
// (DrawScratch, 10000 records) with 9000 indices (3000 triangles) that one
// draw fills and hands to the render manager, the shadow drawers' compact
// records, and the packed vertices (position, normal, texture coordinates)
// of the instanced shadow draws. Process-wide, engine thread only; the
// contents are valid until the next draw.
#pragma once

#include "render/lists/TriangleVertex.h"
#include "render/sprites/Sprites.h"

#include <cstdint>

constexpr int kDrawScratchIndices = 9000;
// Compact records of the projective shadows: as many as fit the vertices'
// bytes.
constexpr int kDrawScratchShadowVertices = 20000;

struct MeshDrawScratchRec {
    TRenderTriangleVertex* vertices = DrawScratch;  // kDrawScratchVertices records
    uint32_t indices[kDrawScratchIndices];
    TRenderTriangleVertex_V shadowVertices[kDrawScratchShadowVertices];
    int32_t shadowIndices[kDrawScratchIndices];
    float packed[kDrawScratchVertices * 8];
};

MeshDrawScratchRec& MeshDrawScratch();
