/*
 * Binds the cloud layer's two queries into a constant table and a replaceable one that start out
 * equal.
 */
#include "land/light/LandClouds.h"

#include "effects/CloudLayerState.h"

namespace {

int LayerLightAndCloudShadowAt(const Vec3f& p) { return static_cast<int>(LightAndCloudShadowAt(p)); }

}  // namespace

const LandCloudServices CloudLayerServices = {CloudShadowAt, LayerLightAndCloudShadowAt};
LandCloudServices LandClouds = {CloudShadowAt, LayerLightAndCloudShadowAt};
