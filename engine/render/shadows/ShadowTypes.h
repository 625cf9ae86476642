// Records of the shadow passes.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

// One face of a shadow volume, in eye space: a triangle (the first three
// points) or a quad, drawn by the stencil pass of its face set (0 or 1).
struct TShadowFace {
    Vec3f p[4];
    int32_t quad;
    int32_t faceSet;
};

// The edges met at one vertex of a shadow's triangles: its neighbours with
// the balance of the edges to each (+1 for an edge leaving this vertex for a
// higher index, -1 for one arriving), so that edges shared by two faces
// cancel and only the outline keeps a balance.
struct TVertexEdges {
    static constexpr int kPlaces = 12;
    // A record takes at most this many neighbours of its own; the mirroring
    // of the outline may fill the last place.
    static constexpr int kOwnPlaces = 11;

    int32_t count;
    int16_t neighbour[kPlaces];
    int8_t balance[kPlaces];

    // Adds step to the balance of 'to'; a new neighbour is listed first (with
    // balance 0) while fewer than kOwnPlaces are listed, else nothing.
    void Add(int to, int step);
};
