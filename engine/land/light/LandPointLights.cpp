/*
 * Copies the render manager's point lights into LandLights and weighs those copies at a given
 * point. CopyFrameLights must run before PointLightAt, which otherwise answers from an earlier
 * copy. The query returns the index of the heaviest light, or -1 when none reaches.
 */
#include "land/light/LandPointLights.h"

#include "land/map/Landscape.h"

TLandPointLights LandLights;

void TLandPointLights::CopyFrameLights() {
    count = 0;
    const int n = LightPoint_RenderCount();
    TLightPoint* const* frame = LightPoint_RenderList();
    for (int i = 0; i < n; ++i) {
        if (!frame[i]) continue;
        const int slot = count < kCapacity ? count++ : kCapacity - 1;
        lights[slot] = *frame[i];
        LandPointLight& view = views[slot];
        for (int k = 0; k < 3; ++k) view.position[k] = lights[slot].pos[k];
        view.radius = lights[slot].range;
        view.intensity = lights[slot].intensity;
    }
}

int TLandscape::PointLightAt(const Vec3f& p, float radius, float* sum) const {
    float total = 0.0f, best = 0.0f;
    int strongest = -1;
    for (int i = 0; i < LandLights.count; ++i) {
        const TLightPoint& light = LandLights.lights[i];
        const float dx = static_cast<float>(light.pos[0] - p.x);
        const float dy = static_cast<float>(light.pos[1] - p.y);
        const float dz = static_cast<float>(light.pos[2] - p.z);
        const float d2 = dx * dx + dy * dy + dz * dz;
        const float reach = (2.0f * light.range) * (2.0f * light.range);
        if (!(d2 - radius * radius < reach)) continue;
        // Full weight close to the light, then a fall with the squared distance: a range of 100
        // gives a reach of 40000, so 1 up to d2 = 200 and 0.02 at d2 = 10000.
        const float w = d2 <= 0.005f * reach ? 1.0f : 0.005f * reach / d2;
        total += w;
        if (strongest < 0 || w > best) {
            best = w;
            strongest = i;
        }
    }
    if (sum) *sum = total;
    return strongest;
}
