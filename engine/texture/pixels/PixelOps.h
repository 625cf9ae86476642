// Pixel and vertex routines of the texture code and the drawers.
//
// Pictures are tightly packed rows of width x bytes-per-pixel bytes, top row
// first, 1 to 4 bytes per pixel. Packed colours are RGBA words with red in the
// low byte. Where a routine has an MMX or SSE path it is chosen from
// CpuFeatures on every call; the paths give the results stated here.
// Nothing here allocates memory.
#pragma once

#include "foundation/math/Matrix4f.h"

#include <cstdint>

// A float colour component as a byte: 0 below 0, 255 from 0.99609375 up,
// else v x 256 rounded to nearest (the low byte of the float v + 32768).
uint8_t ColorToByte(float v);

// Halves a w x h picture into max(1, w / 2) x max(1, h / 2): each output
// pixel is the byte-wise mean of its 2 x 2 block (of its pair along a side of
// 1). With pointSample and 1 byte per pixel the top-left texel is taken
// instead, so that palette indices are never averaged. With 4 bytes per pixel
// and no MMX each byte is the sum of the halved pair means, up to 2 below the
// exact mean. Nothing for a width below 1 or a height below 1.
void ImageHalve(const uint8_t* src, int width, int height, uint8_t* dst, int bytesPerPixel, bool pointSample);

// Exchange bytes 0 and 2 of every 3- or 4-byte pixel in place.
void SwapRB24(uint8_t* pixels, int count);
void SwapRB32(uint8_t* pixels, int count);

// R, G, B := (76 R + 150 G + 28 B) >> 8, alpha copied; for 3 or 4 bytes per
// pixel only (other sizes do nothing). src and dst may be the same.
void GreyscaleRGB(const uint8_t* src, int width, int height, uint8_t* dst, int bytesPerPixel);

// 3 x 3 smoothing of an 8-bit map whose sides are powers of two, wrapping at
// all four edges, with the weights 3 2 1 / 0 4 2 / 1 2 1 (rows above, own,
// below; columns x - 1, x, x + 1) over 16. src and dst must differ.
void SmoothImage8(const uint8_t* src, uint8_t* dst, int width, int height);

// An 8-bit map: width x height bytes, row after row.
struct ByteMap {
    int width;
    int height;
    uint8_t* data;
};

// Each texel := the integer mean of its existing left, right, upper and lower
// neighbours (not itself), plus bias clamped to 0..255 when bias is not 0.
// The maps are walked row by row, so with src == dst a texel sees the new
// values of the texels above and left of it. Nothing when the sizes differ.
void SmoothNeighbours4(const ByteMap& src, ByteMap& dst, int bias);

// Each byte c := c + ((ColorToByte(t) x (target - c)) >> 8).
void LerpColor3ub(uint8_t* colour, const uint8_t* target, float t);
void LerpColor4ub(uint8_t* colour, const uint8_t* target, float t);

struct ColorScaleRecord {
    float r, g, b, a;
    float scale;
};

// Packed RGBA word (R in the low byte): each colour channel is
// 0.5 + 0.5 x scale x component, the alpha as it is. With SSE each value is
// the nearest integer to 255 x value clamped to 0..255; without, ColorToByte.
uint32_t ColorScalePack(const ColorScaleRecord& colour);

// Transforms in place the x, y, z of count points that lie strideBytes apart
// (the fourth float kept) by a column-major matrix, four points a step. For
// SSE processors only.
void TransformVerticesSSE(const Matrix4f& matrix, float* points, int strideBytes, int count);
