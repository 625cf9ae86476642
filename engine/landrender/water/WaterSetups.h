// The set-ups of the shaded water passes on the fragment-program path: each
// takes an enable flag (1 sets the program and its constants, 0 switches
// the program off), and the projective matrix of the reflection image.
// Render thread only, with the landscape's programs loaded.
#pragma once

#include <cstdint>

// The water surface: "[fpWaterSunLightFast]", "[fpWaterSunLight]" or
// "[fpWaterSunLightBest]" by WaterLevel 0, 1 or 2 and above, blend weights
// k0 and k1.
void SetupWaterSunLightARB(int enable, float k0, float k1);
// The coast bump ("[fpCoastBump]").
void SetupCoastBumpARB(int enable);
// The coast foam ("[fpCoastFoamFast]" below WaterLevel 2, else
// "[fpCoastFoam]").
void SetupCoastFoamARB(int enable);
// The caustics of a type (3 "[fpCaustic]", else "[fpCausticSimple]"); -1
// only records that none is set.
void SetupCausticsARB(int enable, int type = 0);
// The caustic state last set (-1 none).
extern int32_t CausticStateARB;

// Projection x model-view of the current GL state with x and y mapped from
// -1..1 to 0..1: the texture matrix of the reflection image (16 floats,
// column-major).
void SetupReflectionTexMatrix(float* out);

// The light the water takes: I = ambient + max(0, -sz) x direct of the
// frame's land light, with s the direction the sunlight travels.
float WaterLandLight();
// The FogHaze state over its number of states less one (0 with one state).
float FogHazeFraction();

// The sun's light on the water (0..1): half the landscape's light colour,
// white without a map.
void WaterSunColour(float* rgb);
// The direction toward the sun packed into 0..1 ((1 - s) / 2, s the
// direction the sunlight travels), read back by the shaders as 2v - 1.
void PackedSunVector(float* xyz);

// ---- Register combiners and texture shaders ----

// The bump-offset reflection's wobble: amplitude (its rate flips sign past
// 4), rotation angle and phase; advanced by the terrain renderer.
struct TWaterBumpNV {
    float amplitude = 2.0f;
    float rate = 0.2f;
    float angle = 0.0f;
    float phase = 0.0f;
};
extern TWaterBumpNV WaterBumpNV;

// Every general combiner passing the primary alpha on, the final combiner
// fogging spare0 plus the secondary colour.
void ResetRegisterCombiners();
// The water with the bump-offset reflection: unit 0 the bump map, unit 1
// its offset look-up, units 2 and 3 (when they take part) blended by unit
// 2's alpha.
void SetupWaterBumpNV(int units23);
void ResetWaterBumpNV();
// The coast bump through the register combiners: the colour texture's land
// mask on units 0 and 1 displaced toward and away from the sun, their
// difference lighting the bump noise of units 2 and 3.
void SetupCoastBumpNV(int enable);
// The same through the ATI fragment shader (built at its first use after a
// load).
void SetupCoastBumpATI(int enable);
// The sunlit water surface through the register combiners: units 1 and 3
// the bump layers (blended by k1 into the normal), unit 2 the normalised
// vector from the camera; the water colour lit by n . sun plus the glint
// (r . sun)^32, both faded by the primary alpha, plus the secondary colour;
// alpha the primary alpha. k0 rides in K0's alpha.
void SetupWaterSunLightNV(int enable, const float* colour, float k0, float k1);
// The same through the ATI fragment shader, with the reflection: units 0, 1
// and 3 the bump layers (blended by k1, then k0), unit 2 the normalised
// vector from the camera, unit 4 the environment cube, unit 5 the
// reflection image (projective).
void SetupWaterShading(int enable, float k0, float k1);

// ---- The fog of the vertex-array meshes drawn through vertex programs ----
// Mode: 0 textured, 1 untextured (shadows), 2 textured with the texture's
// alpha (instanced). Unit 1 holds the fog colour map, unit 2's coordinates
// the fog amount; the clip flag clips by unit 3's coordinates per fragment.

// Through the texture shaders and register combiners (with both present).
void SetupObjectFogNV(int enable, int mode, int clip);
// Through the ATI fragment shader (built at its first use after a load).
void SetupObjectFogATI(int enable, int mode, int clip);
