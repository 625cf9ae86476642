#include "land/LandState.h"

#include "land/light/LandPointLights.h"
#include "land/map/Landscape.h"
#include "render/pbuffer/PBuffer.h"

int32_t LandLoaded = 0;
int32_t LandRebuildPending = 0;
int32_t LandPassCode = 0;
int32_t LandGridForce = 1;
int32_t LightMapForce = 0;
float DynamicFogAlpha = 0.0f;
int32_t CubeState = 1;
int32_t ReflectionMade = 0;
int32_t ReflectionOpen = 0;

int LandIsLoaded() { return LandLoaded ? 1 : 0; }

int LandRenderPass() { return LandPassCode; }

void LandConfigChanged() {
    if (!LandIsLoaded()) return;
    LandGridForce = 1;
    LightMapForce = 1;
}

const LandPointLight* LandPointLightAt(const Vec3f& p, float radius, float* weight) {
    if (weight) *weight = 0.0f;
    if (!LandIsLoaded()) return nullptr;
    const int i = Landscape.PointLightAt(p, radius, weight);
    return i < 0 ? nullptr : &LandLights.views[i];
}

TPBuffer* LandCubePBuffer = nullptr;

TPBuffer* LandPBuffer() {
    if (!LandIsLoaded() || !LandCubePBuffer || !LandCubePBuffer->IsValid()) return nullptr;
    return LandCubePBuffer;
}
