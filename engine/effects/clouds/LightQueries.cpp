// The light queries of the landscape, the sky and the flush: the sun and
// ambient colour, the frame's point lights at a point and the cloud shadow
// cast along the light onto a point below the clouds.
#include "effects/CloudLayerState.h"
#include "effects/clouds/Clouds1.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"

#include <cmath>
#include <cstdint>

namespace {

// A point carried up along the light to the cloud plane and the cell it
// meets there.
struct CloudHit {
    float fx, fy;
    int64_t m, l;
};

// Below the clouds (or at their height), clouds that cast shadows, a range
// and the sun at least that high, and an occupied cell of the window.
bool ProjectToClouds(const Vec3f& p, CloudHit* hit) {
    const CloudStatics& st = CloudState;
    const float c = CloudHeight - p.z;
    if (!(c >= 0.0f) || CloudTypeAtLoad > 4 || st.visibleRange == 0.0f || !(SunState.sunLightRaw.z <= -0.2f)) {
        return false;
    }
    hit->fx = p.x + c * st.lightRatioX;
    hit->fy = p.y + c * st.lightRatioY;
    const double m = std::floor(static_cast<double>(hit->fx) / kCloudCellSize);
    const double l = std::floor(static_cast<double>(hit->fy) / kCloudCellSize);
    if (!std::isfinite(m) || !std::isfinite(l)) return false;
    const double dx = m - st.windowX;
    const double dy = l - st.windowY;
    if (dx < -8 || dx > 8 || dy < -8 || dy > 8) return false;
    hit->m = static_cast<int64_t>(m);
    hit->l = static_cast<int64_t>(l);
    return st.window[static_cast<int>(dy) + 8][static_cast<int>(dx) + 8] != 0;
}

// The texel of the 4000-unit cell (12..116 of the 128 texels).
int Texel(float f, int64_t cell) {
    return static_cast<int>((f - static_cast<float>(cell) * kCloudCellSize) * 0.026f + 12.0f);
}

int Wrap(int v, int n) { return ((v % n) + n) % n; }

}  // namespace

float* SunAmbientColor(float* out, float facing) {
    const SunStateRec& sun = SunState;
    float c = sun.sunAmbient * 0.37f + sun.sunDiffuse * 0.47f;
    if (sun.toSun.z > 0.0f) c *= 1.0f + 0.2f * sun.toSun.z;
    for (int i = 0; i < 3; ++i) out[i] = c + sun.sunDiffuse * 0.5f * facing * sun.sunColour[i];
    return out;
}

uint32_t PointLightsAt(const Vec3f& p) {
    float sum = 0.0f;
    const int n = LightPoint_RenderCount();
    TLightPoint* const* list = LightPoint_RenderList();
    for (int i = 0; i < n; ++i) {
        const TLightPoint* light = list[i];
        if (!light) continue;
        const Vec3f at{static_cast<float>(light->pos[0]), static_cast<float>(light->pos[1]),
                       static_cast<float>(light->pos[2])};
        const float d2 = p.DistanceSq(at);
        const float r3 = 3.0f * light->range * light->range;
        if (d2 >= r3) continue;
        sum += d2 <= 0.005f * r3 ? 1.0f : 0.005f * r3 / d2;
    }
    return uint32_t{ColorToByte(sum)} << 8;
}

int CloudShadowAt(const Vec3f& p) {
    CloudHit hit;
    if (!ProjectToClouds(p, &hit)) return 0;
    const CloudStatics& st = CloudState;
    const int row = Wrap(Texel(hit.fx, hit.m), kCloudMapSize);
    const int column = Wrap(Texel(hit.fy, hit.l), kCloudMapSize);
    int s = st.shadowMap[row * kCloudMapSize + column];
    if (SliderState(RenderManager.sliderHardwareShaders) < 1 && st.visibleRange < 12000.0f) s /= 4;
    return s * st.shadowStrength / 256;
}

uint32_t LightAndCloudShadowAt(const Vec3f& p) {
    const uint32_t lights = PointLightsAt(p);
    CloudHit hit;
    if (!ProjectToClouds(p, &hit)) return lights;
    const CloudStatics& st = CloudState;
    const float R = st.visibleRange;
    const float u = std::sqrt(st.cameraAtRender.DistanceSq(Vec3f{hit.fx, hit.fy, CloudHeight}));
    const uint32_t fade = ColorToByte((R - u) / R * 5.0f);
    const int row = Wrap(Texel(hit.fx, hit.m) / 4, kCloudCoarseSize);
    const int column = Wrap(Texel(hit.fy, hit.l) / 4, kCloudCoarseSize);
    const uint32_t s = st.coarseMap[row * kCloudCoarseSize + column];
    return lights | (((s * fade) % 65536u) * static_cast<uint32_t>(st.shadowStrength) / 65536u) % 256u;
}
