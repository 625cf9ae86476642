// Operations on packed colours: RGBA words with red in the low byte, each
// byte a level 0..255. Products of a byte and a factor are (c x k) >> 8; a
// word of all ones stands for "no change" where a colour modulates another.
#pragma once

#include "render/lists/TriangleVertex.h"

#include <cstdint>

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A colour's RGB counts when some byte is 2 or more: 0x00010101 is black.
inline bool IsSignificant(uint32_t colour) { return (colour & 0xFEFEFEu) != 0; }

// out[0..3] = R, G, B, A, each byte / 255.
void UnpackColor4f(uint32_t colour, float* out);

// a when b is 0, b when a is 0, the plain sum when no byte overflows, else
// each byte summed and clamped to 255.
uint32_t AddColorsSat(uint32_t a, uint32_t b);

inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float ClampFloat(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Each of the four bytes times k, >> 8 (k 0..256).
inline uint32_t ScaleBytes(uint32_t colour, uint32_t k) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= ((((colour >> shift) & 0xFFu) * k) >> 8) << shift;
    return out;
}
// R, G and B times k, >> 8; the alpha byte kept.
inline uint32_t ScaleRGB(uint32_t colour, uint32_t k) {
    return (ScaleBytes(colour, k) & 0xFFFFFFu) | (colour & 0xFF000000u);
}
// The alpha byte times k, >> 8; R, G and B kept.
inline uint32_t ScaleAlpha(uint32_t colour, uint32_t k) {
    return (colour & 0xFFFFFFu) | (((colour >> 24) * k) >> 8) << 24;
}
// Byte by byte c x l / 256; a colour of all ones takes the other.
inline uint32_t ModulateColour(uint32_t colour, uint32_t layer) {
    if (colour == kWhite) return layer;
    if (layer == kWhite) return colour;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= ((((colour >> shift) & 0xFFu) * ((layer >> shift) & 0xFFu)) >> 8) << shift;
    }
    return out;
}
// A fog colour's RGB premultiplied by its amount a / 256, alpha 255.
inline uint32_t PremultipliedFog(uint32_t fog, uint32_t a) { return ScaleBytes(fog, a) | 0xFF000000u; }

// Four ColorToByte values with r in the low byte.
uint32_t PackColor4f(float r, float g, float b, float a);

// ScaleRGB (keepAlpha) or ScaleBytes on the colour of n vertex records. With
// SSE2 four colours a step; the bytes are those of the formulas above.
void ScaleVertexColours(TRenderTriangleVertex* vertices, int n, uint32_t k, bool keepAlpha);
// The plain loop of the same (the SSE2 path's reference).
void ScaleVertexColoursPlain(TRenderTriangleVertex* vertices, int n, uint32_t k, bool keepAlpha);
void ScaleVertexColoursSse2(TRenderTriangleVertex* vertices, int n, uint32_t k, bool keepAlpha);
