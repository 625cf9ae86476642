#include "land/LandState.h"

#include "render/pbuffer/PBuffer.h"

int32_t LandLoaded = 0;
int32_t LandRebuildPending = 0;
int32_t LandPassCode = 0;
int32_t LandGridForce = 1;
int32_t LightMapForce = 0;
float DynamicFogAlpha = 0.0f;
int32_t CubeState = 1;
int32_t ReflectionMade = 0;

int LandIsLoaded() { return LandLoaded ? 1 : 0; }

int LandRenderPass() { return LandPassCode; }

void LandConfigChanged() {
    if (!LandIsLoaded()) return;
    LandGridForce = 1;
    LightMapForce = 1;
}

const LandPointLight* LandPointLightAt(const Vec3f&, float, float* weight) {
    if (weight) *weight = 0.0f;
    return nullptr;
}

TPBuffer* LandCubePBuffer = nullptr;

TPBuffer* LandPBuffer() {
    if (!LandIsLoaded() || !LandCubePBuffer || !LandCubePBuffer->IsValid()) return nullptr;
    return LandCubePBuffer;
}
