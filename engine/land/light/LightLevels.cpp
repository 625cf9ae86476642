/*
 * Start values of the shared levels: half ambient, half direct, light straight down.
 */
#include "land/light/LightLevels.h"

float LandAmbient = 0.5f;
float LandDirect = 0.5f;
float LandDirect255 = 0.5f / 255.0f;
float LandLightDiffuse255 = 0.0f;
float CloudShadowDiffuse255 = 0.0f;
float CloudShadowDiffuseRaw = 0.0f;
Vec3f LandLightDir{0.0f, 0.0f, -1.0f};
