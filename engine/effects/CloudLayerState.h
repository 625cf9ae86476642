// What the landscape reads of the one cloud layer: its height and the cloud
// type it was created with (types above 4 are overcast).
#pragma once

#include <cstdint>

// Height of the cloud layer in metres; 1000 until a layer sets it.
extern float CloudHeight;
// Cloud type given when the layer was created; 0 without a layer.
extern int32_t CloudTypeAtLoad;
