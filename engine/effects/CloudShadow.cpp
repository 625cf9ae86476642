/*
 * Sums the frame's point lights at a point and packs the result above the cloud shadow byte, which
 * is constantly 0 here.
 */
#include "effects/CloudShadow.h"

#include "render/lighting/LightPoint.h"
#include "texture/pixels/PixelOps.h"

int CloudShadowAt(const Vec3f&) { return 0; }

int PointLightsAt(const Vec3f& p) {
    const int count = LightPoint_RenderCount();
    TLightPoint* const* lights = LightPoint_RenderList();
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const TLightPoint* light = lights[i];
        if (!light) continue;
        const float dx = static_cast<float>(light->pos[0] - p.x);
        const float dy = static_cast<float>(light->pos[1] - p.y);
        const float dz = static_cast<float>(light->pos[2] - p.z);
        const float d2 = dx * dx + dy * dy + dz * dz;
        const float R3 = 3.0f * light->range * light->range;
        // A light of range 0 gives R3 = 0 and is skipped here, so the division below never sees
        // it.
        if (!(d2 < R3)) continue;
        // Range 10 gives R3 = 300, so at distance 5 the weight is 1.5 / 25 = 0.06.
        sum += d2 <= 0.005f * R3 ? 1.0f : 0.005f * R3 / d2;
    }
    return ColorToByte(sum) << 8;
}

int LightAndCloudShadowAt(const Vec3f& p) { return PointLightsAt(p) | CloudShadowAt(p); }
