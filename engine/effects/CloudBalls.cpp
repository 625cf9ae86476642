#include "effects/CloudBalls.h"

#include "effects/CurrentClouds.h"
#include "render/lighting/Sun.h"

const CloudBallSet* CurrentCloudBalls = nullptr;
int32_t PrecipitationRequest = 0;

void RenderPrecipitation() {
    // The streaks belong to the cloud layer, which draws them once it is
    // current; without one there is nothing to draw.
    if (!CurrentClouds) return;
}

float* SunAmbientColor(float* out, float level) {
    const SunStateRec& sun = SunState;
    const float c = 0.47f * sun.sunDiffuse + 0.37f * sun.sunAmbient;
    const float lift = sun.sunLightRaw.z > 0.0f ? 1.0f + 0.2f * sun.sunLightRaw.z : 1.0f;
    for (int i = 0; i < 3; ++i) out[i] = (c + 0.5f * sun.sunDiffuse * level * sun.sunColour[i]) * lift;
    return out;
}
