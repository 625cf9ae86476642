// What the other subsystems ask of the landscape: its state words and the
// small queries of the render manager, the meshes and the effects. Each
// answers sensibly while no map is loaded. The map loader and the
// landscape's passes set the state words.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

struct TPBuffer;

// 1 while a map is loaded.
extern int32_t LandLoaded;
// The map data changed: the classic grids and the vertex-buffer renderer
// rebuild their per-map data and clear it.
extern int32_t LandRebuildPending;
// The kind of landscape pass in progress: 0 none or the normal pass, above 0
// the mirrored passes (reflection, cube map, sky).
extern int32_t LandPassCode;
// Rebuild requests after a configuration change (1 at load for the grids).
extern int32_t LandGridForce;
extern int32_t LightMapForce;
// Opacity of the fog layer around an eye below it; zeroed at every frame start.
extern float DynamicFogAlpha;
// The environment cube's refresh: 0 idle, 1, 3, 5 the next two faces due,
// 7 all six due (a map load sets 7).
extern int32_t CubeState;
// The water reflection texture has been drawn once (cleared by a map load).
extern int32_t ReflectionMade;
// The reflection image was prepared this frame (by cRefBeg or the first
// pass); the water passes clear it once they have bound it.
extern int32_t ReflectionOpen;

// LandLoaded.
int LandIsLoaded();
// LandPassCode.
int LandRenderPass();
// Marks a loaded landscape for rebuilding after a render-quality change.
void LandConfigChanged();

// Highest and lowest terrain height of the loaded map.
float LandHeightMax();
float LandHeightMin();

// Fog colour and opacity at a point, packed RGBA (red in the low byte, the
// opacity in the top byte); 0x00FFFFFF while no map is loaded. Within 35 m of
// the last point of the same frame the last answer is given again.
uint32_t LandFogAt(const Vec3f& p);
// Whether a sphere may be seen through the fog: 1 without a map, for radii
// above 500 or when the fog at the centre is thinner than 0.98; else 0 for
// radii up to 70, else 1 when one of six probes at the centre +- the radius
// along the axes is thinner than 0.98.
int IsVisibleThroughFog(const Vec3f& centre, float radius);
// 0xFF000000 | B << 16 | G << 8 | R of half the landscape light colour
// toward the sun; 0x00FFFFFF while no map is loaded.
uint32_t LandLightColorRGB();

// Bit (code & 0x1C) for every land type code met in the world rectangle
// from (x, y) over width x height metres; pixels outside the map count as
// code 0. 0 while no map is loaded.
int LandTypesInRect(float x, float y, float width, float height);
// Lowest (out[0]) and highest (out[1]) corner height of the map cell under
// the point (x, y); 1 when they differ, 0 (and 0, 0) outside the map.
int LandCellHeightRange(const float* point, float* out);
// The plane a x + b y + c z + d = 0 of the ground triangle under (x, y)
// into plane[4], its normal unit when asked; (0, 0, 1, 0) outside.
void LandEquationAt(float x, float y, float* plane, int normalise);

// A point light of the landscape (street lamps, fires): its position first.
struct LandPointLight {
    double position[3];
    float radius;  // the light's range
    float intensity;
};
// The strongest landscape point light reaching a point of that radius, with
// the summed weight of all of them in *weight (0 and null without one, and
// while no map is loaded). The lights are those the landscape copied from
// the frame's list when it last drew.
const LandPointLight* LandPointLightAt(const Vec3f& p, float radius, float* weight);

// The landscape's cube pbuffer (the texture manager's), pointed at by the
// map loader when it makes it and forgotten when the loader releases it;
// null while there is none.
extern TPBuffer* LandCubePBuffer;
// LandCubePBuffer while a map is loaded and the pbuffer exists, else null.
TPBuffer* LandPBuffer();
