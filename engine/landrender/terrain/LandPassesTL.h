// The land passes of the vertex-buffer terrain, over the visible blocks in
// their order (farthest first): sky, the far pass of every block from its
// own two textures, and for the blocks near the camera the ground layers,
// roads, detail noise, haze, forest and forest shells, and the far-blend
// that hides the change from near to far blocks. Every block draw is made
// with the modelview translated to the block's centre (less the render
// origin), its vertices being relative to it. Render thread only.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

// Set by the render drivers for the reflection pass: draw no land blocks.
extern int32_t LandSkipLand;

// The sky and the forest renderer of the vertex-buffer path, installed by
// their subsystems; a null one is not drawn.
extern void (*LandSkyPassTL)();
extern void (*LandForestPassTL)();
// The water passes that run between the haze and the forest; null: none.
extern void (*LandWaterPassTL)();

// Sorts the visible-block list by the squared distance from 'point' to
// each block's centre: farthest first with an order flag above 0, else
// nearest first. Equal distances keep no particular order.
void SortVisibleBlocksTL(const Vec3f& point, int order);
int CompareBlockDistanceTL(const void* a, const void* b);

// The close of a pass: the landscape's current program's target switched
// off when it is loaded and on.
void ProgramOffTL();

// Steps of the land passes, in their order; RenderLandPassesTL runs them
// all (the water passes in their place).
void RenderSkyStepTL();
void RenderFarPassTL();
void RenderRoadsPassTL();
void RenderDetailNoiseTL();
void RenderHazePassTL();
void RenderForestShellsTL();
void RenderFarBlendTL();
void RenderLandPassesTL();
