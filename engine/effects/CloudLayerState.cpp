#include "effects/CloudLayerState.h"

float CloudHeight = 1000.0f;
int32_t CloudTypeAtLoad = 0;
