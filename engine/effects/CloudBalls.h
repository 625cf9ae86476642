// What the frame flush reads of the cloud layer to draw its cloud balls, and
// the precipitation the cloud renderer asks for.
//
// The cloud renderer pushes its balls as sprites of a material with the
// sprite-light flag (Cloud.mat): a sprite's colour word is the number of its
// ball, its angle word holds the ball's rotation (degrees) in bits 0 to 9 and
// the number of its cloud type above them. The layer made current for the
// frame (EffClouds.PreRender) points CurrentCloudBalls at its records; the
// end of the frame forgets them with the layer.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

struct CloudBallLight {
    Vec3f position;
    float colour[3];
    float radius;
    float intensity;
};

struct CloudBallType {
    Vec3f typeVector;
    float matrix[9];  // 3 x 3, row by row
    int32_t lightCount;
    const CloudBallLight* lights;
};

struct CloudBallSet {
    float visibleDistance;           // for the fade with distance
    const Vec3f* ballDirections;     // per ball
    int32_t ballCount;
    const CloudBallType* types;      // per cloud type
    int32_t typeCount;
};

// The current layer's records; null when no layer is current.
extern const CloudBallSet* CurrentCloudBalls;

// Set by the cloud renderer during a frame; the flush draws the
// precipitation and clears it.
extern int32_t PrecipitationRequest;
// Draws the precipitation streaks of the current cloud layer (nothing while
// no layer is current).
void RenderPrecipitation();

// Per channel c + 0.5 x diffuse x level x the sun colour, c = 0.47 x diffuse
// + 0.37 x ambient, times (1 + 0.2 z) when the raw light's z is above 0;
// returns out.
float* SunAmbientColor(float* out, float level);
