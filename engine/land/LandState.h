// What the render side asks of the landscape, answered sensibly while no map
// is loaded. The map loader and the landscape's passes set these.
#pragma once

#include <cstdint>

// 1 while a map is loaded.
extern int32_t LandMapLoaded;
// The kind of landscape pass in progress: 0 none or the normal pass, above 0
// the mirrored passes (reflection, cube map, sky).
extern int32_t LandPassCode;
// Rebuild requests after a configuration change (1 at load for the grids).
extern int32_t LandGridForce;
extern int32_t LightMapForce;
// Opacity of the fog layer around an eye below it; zeroed at every frame start.
extern float DynamicFogAlpha;

// 1 when a map is loaded, else 0.
int LandIsLoaded();
// LandPassCode.
int LandRenderPass();
// Marks a loaded landscape for rebuilding after a render-quality change.
void LandConfigChanged();
