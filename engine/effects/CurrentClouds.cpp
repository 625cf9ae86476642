#include "effects/CurrentClouds.h"

#include "effects/CloudBalls.h"

Clouds1* CurrentClouds = nullptr;

void ClearCurrentClouds() {
    CurrentClouds = nullptr;
    CurrentCloudBalls = nullptr;
}
