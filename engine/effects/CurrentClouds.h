// The cloud layer that the landscape draws this frame.
#pragma once

class Clouds1;

// Made current by EffClouds.PreRender; null when none.
extern Clouds1* CurrentClouds;

// Forgets the current layer (end of every frame).
void ClearCurrentClouds();
