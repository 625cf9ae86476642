/*
 * Holds the shared pointer and counter linking cloud rendering to the frame flush.
 */
#include "effects/CloudBalls.h"

const CloudBallSet* CurrentCloudBalls = nullptr;
int32_t PrecipitationRequest = 0;
