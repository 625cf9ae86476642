// What the shadow passes share: the shadow colour rule, the stipple patterns,
// the edge records and WrapInt.
#include "foundation/host/ErrorReport.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowState.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"

#include <cstdlib>

// Holds the state and buffers that the shadow passes share, with the helpers that prepare them. A
// pass takes its colour from ShadowColourFor, and EnableStippleFor can turn that colour's alpha
// into a dot pattern in place of blending. The edge functions add up directed edges per vertex,
// once ClearShadowEdges has emptied the records.
uint32_t ShadowColor = 0xFF0C0B0Bu;
float ShadowFringeWidth = 0.0f;
float ReceivingPlane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
Vec3f ReceivingPlaneEye{0.0f, 0.0f, 1.0f};
int32_t ShadowStencilMode = 0;
int32_t ShadowStippleMode = 0;
int32_t ShadowSmoothBorder = 0;
int32_t ShadowClipNeeded = 0;

TArray<uint16_t> ShadowIndexBuffer(kShadowIndexCapacity);
TArray<int32_t> ShadowGroupBuffer(kShadowIndexCapacity);
TArray<TVertexEdges> ShadowEdgeRecords(kShadowEdgeRecords);
TShadowClipOutput ShadowClipOutput;
TArray<TRenderTriangleVertex> TreeShadowVertices(16);

void ReserveShadowVertices(TArray<TRenderTriangleVertex>& list, int n) {
    // Rounds up to a multiple of 16, so 61 becomes 64; the list never shrinks here.
    const int wanted = (n + 15) & ~15;
    if (list.capacity < wanted) list.Resize(wanted);
}

uint32_t ShadowColourFor(bool dark) {
    const uint32_t base = dark ? 0xFF000000u : 0xFF0C0B0Bu;
    const float ambient = SunState.sunAmbient;
    const float grey = ambient < 0.2f ? ambient * 5.0f : 1.0f;
    const float alpha = dark ? 0.5f * SunState.sunDiffuse : 1.0f;
    const uint32_t g = ColorToByte(grey);
    const uint32_t modulation = g | g << 8 | g << 16 | uint32_t{ColorToByte(alpha)} << 24;
    return ModulateColour(base, modulation);
}

void StipplePattern(int level, uint8_t* pattern) {
    // Even rows set every second pixel; odd rows add none, half or all of theirs, for a coverage
    // of 25, 50 or 75 percent.
    const uint8_t odd = level < 33 ? 0x00 : (level > 66 ? 0xFF : 0x55);
    for (int row = 0; row < 32; ++row) {
        for (int b = 0; b < 4; ++b) pattern[4 * row + b] = (row & 1) ? odd : 0xAA;
    }
}

bool EnableStippleFor(uint32_t* colour) {
    const int level = static_cast<int>((*colour >> 24) * 100 / 255);
    *colour |= 0xFF000000u;
    // Alpha 127 gives level 49 and a pattern. Above 90 the shadow is drawn solid, and the caller's
    // colour has been made opaque by then in both cases.
    if (level > 90) return false;
    uint8_t pattern[128];
    StipplePattern(level, pattern);
    gl.PolygonStipple(pattern);
    gl.Enable(GL_POLYGON_STIPPLE);
    return true;
}

void TVertexEdges::Add(int to, int step) {
    for (int i = 0; i < count; ++i) {
        if (neighbour[i] == to) {
            balance[i] = static_cast<int8_t>(balance[i] + step);
            return;
        }
    }
    // Once the record is full, further neighbours are dropped without a warning.
    if (count >= kOwnPlaces) return;
    neighbour[count] = static_cast<int16_t>(to);
    balance[count] = static_cast<int8_t>(step);
    ++count;
}

void ClearShadowEdges() {
    for (int i = 0; i < kShadowEdgeRecords; ++i) ShadowEdgeRecords[i].count = 0;
}

void ShadowEdges_Add(int k, int j) {
    const int lo = k < j ? k : j;
    const int hi = k < j ? j : k;
    if (lo >= kShadowEdgeRecords) {
        ErrWarning("ShadowEdges_Add(): Number of edges at given vertex is greater than %i!", kShadowEdgeRecords);
        return;
    }
    // The sign tells the direction, so an edge walked as (3, 7) and as (7, 3) ends at balance 0,
    // while one walked a single time keeps 1 or -1.
    ShadowEdgeRecords[lo].Add(hi, k < j ? 1 : -1);
}

int WrapInt(int x, int lo, int hi) {
    const int period = hi - lo + 1;
    if (period <= 0) return x;
    const long long span = std::llabs(2LL * x - lo - hi);
    if (span < 4LL * period) {
        while (x < lo) x += period;
        while (x > hi) x -= period;
        return x;
    }
    // Far values skip the loops: 1000 in 0 to 359 gives 280. The second remainder is for x below
    // lo, where % gives a negative result.
    const long long r = ((static_cast<long long>(x) - lo) % period + period) % period;
    return static_cast<int>(lo + r);
}

// Blending is cleared here, so the stencil passes add tfBlend back after applying these flags.
uint32_t ShadowPassFlags() {
    return (static_cast<uint32_t>(AppliedTexFlags) & ~(tfBlend | tfBlendAdd | tfTestA | tfTestZEqual)) | tfTestZ |
           tfNoWriteZ | tfNoTexture;
}
