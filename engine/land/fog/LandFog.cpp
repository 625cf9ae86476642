// Fog at a point: the opacity of the layered height fog between the eye and
// the point with the far fade at the edge of the view, and the fog colour
// from the fog colour map centred on the eye. The colour queries remember
// their last point for the rest of the frame: a query within 35 m of it in
// the same frame gives the same answer without any computation.
#include "land/LandState.h"
#include "land/fog/FogLayers.h"
#include "land/map/Landscape.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include <cmath>
#include <cstdint>

namespace {

// The far fade, linear in the squared horizontal distance from the eye.
struct FarFade {
    float start;  // squared distance where it begins
    float slope;  // per square metre
};
constexpr FarFade kFadeVertexBuffer = {400000000.0f, 1.6025641e-9f};  // 20,000 .. 32,000 m
constexpr FarFade kFadeClassic = {289000000.0f, 6.578947e-9f};        // 17,000 .. 21,000 m

// Metres per unit of the fog colour map.
constexpr float kColorMapScaleVertexBuffer = 1.0f / 76000.0f;
constexpr float kColorMapScaleClassic = 1.0f / 64000.0f;

constexpr float kCacheRadiusSq = 35.0f * 35.0f;

// The colour cache of both colour queries and the RGBA cache of FogRGBAAt.
// The RGBA value is valid only while the colour cache holds what FogRGBAAt
// itself computed (FogColorAt may have moved the colour cache since).
struct FogCache {
    Vec3f point{0.0f, 0.0f, 0.0f};
    int32_t frame = -1;
    uint32_t colour = 0;
    uint32_t rgba = 0;
    bool rgbaValid = false;
};
FogCache Cache;

constexpr float kOpaqueEnough = 0.98f;

}  // namespace

float TLandscape::LayerFogAlpha(const Vec3f& p) const {
    if (!RenderManager.fogEnabled) return 0.0f;
    const Vec3f& e = LandEyePos;
    const float dz = p.z - e.z;
    float m;
    if (std::fabs(dz) < 0.05f) {
        m = FogDensityAt(e.z);
    } else {
        m = (FogLayerIntegral(e.z, p.z, 0) + FogLayerIntegral(e.z, p.z, 1)) / dz;
    }
    if (m < 0.0f) return 0.0f;
    const float dx = p.x - e.x, dy = p.y - e.y;
    return FogAlphaFromDepth((dz * dz + dy * dy + dx * dx) * m * m);
}

float TLandscape::FogAlpha(const Vec3f& p) const {
    float a = LayerFogAlpha(p);
    const FarFade& fade = LandTLMode ? kFadeVertexBuffer : kFadeClassic;
    const float dx = p.x - LandEyePos.x, dy = p.y - LandEyePos.y;
    const float s = dx * dx + dy * dy;
    if (s > fade.start) {
        float e = (s - fade.start) * fade.slope;
        if (e > 1.0f) e = 1.0f;
        a = a + e * (1.0f - a);
    }
    return a;
}

uint32_t TLandscape::FogColorAt(const Vec3f& p) {
    FogRecomputed = 0;
    if (RenderManager.frameCounter == Cache.frame && p.DistanceSq(Cache.point) <= kCacheRadiusSq) return Cache.colour;
    const float k = LandTLMode ? kColorMapScaleVertexBuffer : kColorMapScaleClassic;
    Cache.colour = Light.FogMap.Sample((p.x - LandEyePos.x) * k + 0.5f, (p.y - LandEyePos.y) * k + 0.5f);
    Cache.point = p;
    Cache.frame = RenderManager.frameCounter;
    Cache.rgbaValid = false;
    FogRecomputed = 1;
    return Cache.colour;
}

uint32_t TLandscape::FogRGBAAt(const Vec3f& p) {
    const uint32_t colour = FogColorAt(p);
    if (!FogRecomputed && Cache.rgbaValid) return Cache.rgba;
    const uint32_t alpha = ColorToByte(FogAlpha(p));
    Cache.rgba = (colour & 0x00FFFFFFu) | alpha << 24;
    Cache.rgbaValid = true;
    return Cache.rgba;
}

uint32_t LandFogAt(const Vec3f& p) {
    if (!LandIsLoaded()) return 0x00FFFFFFu;
    return Landscape.FogRGBAAt(p);
}

int IsVisibleThroughFog(const Vec3f& c, float r) {
    if (!LandIsLoaded() || r > 500.0f) return 1;
    if (Landscape.FogAlpha(c) < kOpaqueEnough) return 1;
    if (r <= 70.0f) return 0;
    const Vec3f probes[6] = {{c.x + r, c.y, c.z}, {c.x - r, c.y, c.z}, {c.x, c.y + r, c.z},
                             {c.x, c.y - r, c.z}, {c.x, c.y, c.z + r}, {c.x, c.y, c.z - r}};
    for (const Vec3f& probe : probes) {
        if (Landscape.FogAlpha(probe) < kOpaqueEnough) return 1;
    }
    return 0;
}
