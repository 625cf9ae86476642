// The sky drawn behind every landscape view (TLandscape::RenderSky): the sky
// cube with the sky cycle's colours, the stars, the moon, the fog dome and
// horizon band, the high-cloud dome, and the sun glow of the environment
// cube's faces. The values the drawing derives are given here as functions
// so that they can be checked one by one.
#pragma once

#include <cstdint>

// 0 the normal view; 1 and 2 the environment cube's faces (darkened).
extern int32_t SkyPassCode;
// The star colours of the last RenderSky (R in the low byte).
extern uint32_t SkyStarColors[100];

// The stars' alpha scale for a viewport of w x h at that pass code.
int SkyStarScale(int width, int height, int skyPass);
// A star's alpha (0..1) where the sky's brightest component is f (0..255).
float SkyStarAlpha(float brightest);
// The high-cloud layer's alpha for an eye at height z before fog, and
// whether (and what) the in-cloud fog opacity then is.
float HighCloudAlpha(float eyeZ);
bool HighCloudInCloudFog(float eyeZ, float* alpha);
// The sun glow's level k (0..512) for the sun's height term, the pass code,
// the haze slider's state q (0..1) and the haze value.
int SunGlowLevel(float sz, float horizontal2, int skyPass, float hazeState, float haze);
