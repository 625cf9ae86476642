#include "effects/CurrentClouds.h"

Clouds1* CurrentClouds = nullptr;

void ClearCurrentClouds() { CurrentClouds = nullptr; }
