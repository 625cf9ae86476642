#include "land/light/LandClouds.h"

#include "effects/CloudShadow.h"

const LandCloudServices CloudLayerServices = {CloudShadowAt, LightAndCloudShadowAt};
LandCloudServices LandClouds = {CloudShadowAt, LightAndCloudShadowAt};
