// The vertex records of the render manager's lists.
//
// TRenderTriangleVertex is the input of every triangle list: a position
// (camera-relative, or in the DrawMatrix space), w 1.0, the colour and the
// secondary (specular) colour as packed RGBA words with red in the low byte,
// and the texture coordinates. TRenderTriangleVertex_V is the compact vertex
// of the shadow passes: a position and one word (a copy index, a clip mark or
// a packed colour, as the pass says).
#pragma once

#include <cstdint>

struct TRenderTriangleVertex {
    float x, y, z;
    float w;
    uint32_t colour;
    uint32_t secondary;  // only RGB counts
    float u, v;
};
static_assert(sizeof(TRenderTriangleVertex) == 32, "one vertex record is 32 bytes");

struct TRenderTriangleVertex_V {
    float x, y, z;
    uint32_t w;
};
static_assert(sizeof(TRenderTriangleVertex_V) == 16, "one compact vertex is 16 bytes");

// Per-batch scratch of the sprite and flush passes.
struct TArrayItemV {
    float x, y, z;
};
struct TArrayItemT {
    float u, v;
};
struct TArrayItemC {
    uint32_t colour;
};
