/*
 * Splits, joins, adds and scales packed RGBA words one byte at a time. ScaleVertexColours reads
 * the CPU feature bits on each call and hands the array to the SSE2 kernel or to the plain loop;
 * the kernel in turn leaves its last few records to that same loop.
 */
#include "render/lists/PackedColour.h"

#include "foundation/sys/CpuFeatures.h"
#include "texture/pixels/PixelOps.h"

void UnpackColor4f(uint32_t colour, float* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((colour >> (8 * i)) & 0xFFu) * (1.0f / 255.0f);
}

uint32_t AddColorsSat(uint32_t a, uint32_t b) {
    if (b == 0) return a;
    if (a == 0) return b;
    uint32_t out = 0;
    bool overflow = false;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu);
        if (sum > 255) overflow = true;
        out |= (sum > 255 ? 255u : sum) << shift;
    }
    // With no byte sum above 255 nothing carries into the next byte, so a + b equals out.
    return overflow ? out : a + b;
}

uint32_t PackColor4f(float r, float g, float b, float a) {
    return uint32_t{ColorToByte(r)} | uint32_t{ColorToByte(g)} << 8 | uint32_t{ColorToByte(b)} << 16 |
           uint32_t{ColorToByte(a)} << 24;
}

void ScaleVertexColoursPlain(TRenderTriangleVertex* vertices, int n, uint32_t k, bool keepAlpha) {
    for (int i = 0; i < n; ++i) {
        vertices[i].colour = keepAlpha ? ScaleRGB(vertices[i].colour, k) : ScaleBytes(vertices[i].colour, k);
    }
}

void ScaleVertexColours(TRenderTriangleVertex* vertices, int n, uint32_t k, bool keepAlpha) {
    if (CpuFeatures & kCpuSse2) {
        ScaleVertexColoursSse2(vertices, n, k, keepAlpha);
    } else {
        ScaleVertexColoursPlain(vertices, n, k, keepAlpha);
    }
}
