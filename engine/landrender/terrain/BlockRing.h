// The block ring of the vertex-buffer terrain: 12 x 12 blocks of 30 x 30 map
// pixels around the camera, each with its own buffers and textures, and the
// buffers all blocks share. The map loader gives every record its id, marks
// it unbuilt (radius -1), reserves its two textures and initialises its
// buffers with their formats; the renderer fills and draws them.
#pragma once

#include "landrender/buffers/VertexBuffer.h"

#include <cstdint>

constexpr int kBlockRingSide = 12;
constexpr int kBlockRingSize = kBlockRingSide * kBlockRingSide;

struct TBlockTL {
    int32_t id = 0;
    // The grid (xyz and colour) and its index buffers (16-bit): reduced
    // detail, water, forest and ground layers.
    TVBO gridVertices;
    TVBO reducedIndices;
    TVBO waterIndices;
    TVBO forestIndices;
    TVBO layerIndices;
    // Ground-layer blend vertices (xyz and colour), road vertices (xyz and
    // texture set 0), forest-edge vertices (xyz, colour, texture set 0) and
    // their indices.
    TVBO blendVertices;
    TVBO roadVertices;
    TVBO edgeVertices;
    TVBO edgeIndices;
    // Radius of the sphere that holds the block; -1 until it is built.
    float radius = -1.0f;
    int32_t lightTexture = 0;
    int32_t colourTexture = 0;
};

extern TBlockTL BlockRingTL[kBlockRingSize];

// The full-resolution grid indices every block draws with, and the open-sea
// ring mesh (xyz and colour) with its indices.
extern TVBO FullGridIndicesTL;
extern TVBO OpenSeaVerticesTL;
extern TVBO OpenSeaIndicesTL;
