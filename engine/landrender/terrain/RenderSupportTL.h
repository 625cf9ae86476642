// Small operations the vertex-buffer terrain passes lean on: object-linear
// texture generation, texture units and two combiner shortcuts, the
// capability tests, the program cache with the landscape programs' per-block
// parameters, and a few arithmetic helpers and vertex records.
//
// Texture generation acts on the active unit in GL_OBJECT_LINEAR mode, so
// coordinates follow the vertices as submitted (block-local for every block
// draw). Nothing here allocates or reports; render thread only.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

struct GpuProgramDesc;

// A grid vertex: position and packed colour (red in the low byte).
struct VertexTL16 {
    float x, y, z;
    uint32_t colour;

    void Set(const Vec3f& p, uint32_t rgba) {
        x = p.x;
        y = p.y;
        z = p.z;
        colour = rgba;
    }
};
// A grid vertex with one texture-coordinate pair.
struct VertexTL24 {
    float x, y, z;
    uint32_t colour;
    float u, v;

    void Set(const VertexTL16& from, float s, float t) {
        x = from.x;
        y = from.y;
        z = from.z;
        colour = from.colour;
        u = s;
        v = t;
    }
};
static_assert(sizeof(VertexTL16) == 16, "grid vertex layout");
static_assert(sizeof(VertexTL24) == 24, "edge vertex layout");

// s = sx x + s0, t = ty y + t0.
void SetTexGenST(float s0, float sx, float t0, float ty);
void DisableTexGenST();
// s = scale.x x + offset.x, t likewise with y, r likewise with z.
void SetTexGenSTR(const float* offset, const float* scale);
// The object position (x, y, z, 1) handed to the texture matrix.
void SetTexGenIdentity();

// glActiveTextureARB(GL_TEXTURE0 + n); the client unit stays.
void ActiveTextureUnit(int n);
// Alpha combine REPLACE and operand 1 ONE_MINUS_SRC_ALPHA with a non-zero
// flag, MODULATE and SRC_COLOR with 0 (the active unit).
void SetAlphaCombineTL(int flag);
// With anisotropic filtering: the texture bound on the active unit with its
// anisotropy min(device maximum, 2). Otherwise nothing, not even the bind.
int32_t SetAnisotropyUpTo2(int32_t texture);
// The anisotropy of a texture, bound on the active unit (anisotropic
// filtering only).
void SetTextureAnisotropy(int32_t texture, float anisotropy);

// Multitexturing and the combiner; secondary colour.
int TLRenderFlagsOK();
int TLSecondaryColorOK();

// Forgets the bound program and both target states, so that the next use
// binds and enables again.
void ResetProgramCacheTL();
// Parameters 4 to 7 of a landscape vertex program for the block whose
// origin is o, seen from the eye e: the eye relative to the origin, the fog
// constants and the fog-layer terms moved to the origin. Nothing when the
// program is not loaded.
void SetBlockProgramParamsTL(const GpuProgramDesc* desc, const Vec3f& o, const Vec3f& e);

// fmod in extended precision, raised by b when negative.
float FModPositive(float a, float b);
inline float LerpF(float a, float b, float t) { return a + (b - a) * t; }
// The forest codes 24 to 27 of the 5-bit type codes.
inline int IsWoodType(int code) { return ((code >> 2) & 7) == 6 ? 1 : 0; }
