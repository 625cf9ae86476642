/*
 * Keeps a borrowed pointer to the frame's cloud layer, draws through it and drops it without
 * deleting the layer.
 */
#include "effects/CurrentClouds.h"

#include "effects/CloudBalls.h"
#include "effects/clouds/Clouds1.h"

Clouds1* CurrentClouds = nullptr;

void RenderCurrentClouds() {
    if (CurrentClouds) CurrentClouds->Render();
}

void ClearCurrentClouds() {
    CurrentClouds = nullptr;
    CurrentCloudBalls = nullptr;
}

void ClearCloudInsideAmount() {
    CloudState.insideAmount = 0.0f;
    InCloudFogAlpha = 0.0f;
}
