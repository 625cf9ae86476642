// What the frame flush reads of the cloud layer to draw its cloud balls, and
// the precipitation the cloud renderer asks for.
//
// The cloud renderer pushes its balls as sprites of a material with the
// sprite-light flag (Cloud.mat): a sprite's colour word is the number of its
// ball, its angle word holds the ball's rotation (degrees) in bits 0 to 9 and
// the number of its cloud's render entry above them. The layer that draws
// points CurrentCloudBalls at its records; the end of the frame forgets them
// with the layer.
//
// Camera space is GL eye space (the cloud renderer's object matrix is the
// camera's): a cloud's frame has the axes across, up and towards the camera.
#pragma once

#include "effects/CloudLayerState.h"
#include "foundation/math/Vec3f.h"

#include <cstdint>

// One ball of a cloud: its place in the 4000-unit cell, its unit direction
// from the cloud's centre and its size (twice its radius).
struct CloudBall {
    Vec3f position;
    Vec3f direction;
    float size;
};

// One drawn cloud of this frame, with up to three point lights held field by
// field.
struct CloudRenderEntry {
    static constexpr int kLights = 3;

    float sun[3];     // the camera-space sun direction . across, up, towards
    float frame[9];   // across, up, towards: unit axes in camera space, row by row
    int32_t lightCount;
    float lightPositions[kLights][3];   // camera space
    float lightDirections[kLights][3];  // unit, cloud centre to light, . across, up, towards
    float lightRanges[kLights];
    float lightColours[kLights][3];
    float lightIntensities[kLights];
};

struct CloudBallSet {
    float visibleDistance;  // for the fade with distance
    const CloudBall* balls;
    int32_t ballCount;
    const CloudRenderEntry* entries;
    int32_t entryCount;
};

// The records of the layer that draws this frame; null when none.
extern const CloudBallSet* CurrentCloudBalls;

// Set by the cloud renderer during a frame (overcast clouds); the flush draws
// the precipitation and clears it.
extern int32_t PrecipitationRequest;
// Draws the precipitation streaks around the camera below the cloud height.
void RenderPrecipitation();
