/*
 * Gives the shared cloud values their state before any layer exists.
 */
#include "effects/CloudLayerState.h"

float CloudHeight = 1000.0f;
int32_t CloudTypeAtLoad = 0;
float InCloudFogAlpha = 0.0f;
uint32_t InCloudFogRGB = 0;
