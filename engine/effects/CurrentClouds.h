// The cloud layer and the frame protocol: the layer made current for the
// frame (EffClouds.PreRender), drawn by the landscape's first pass after the
// sky, forgotten at the end of the frame.
#pragma once

class Clouds1;

// Made current by EffClouds.PreRender; null when none.
extern Clouds1* CurrentClouds;

// Draws the current layer, if there is one.
void RenderCurrentClouds();
// Forgets the current layer and its ball records (end of every frame).
void ClearCurrentClouds();
// Start of a frame: the camera is inside no cloud (the layer's inside amount
// and the published in-cloud fog alpha are 0).
void ClearCloudInsideAmount();
