// Qarn's turn towards a goal for the legs that steer round FLAK: turns like
// TurnPath but without a point limit, ends as soon as the goal lies within the
// turn limit (equality included) or within a step, and writes no final bend
// onto the goal; the caller continues from its last point. With the callers'
// 120 degrees it places at most one point. 0 when the route has no room.
#pragma once

#include "common/geometry/TurnPath.h"

int safepath(PathBase base, double goalX, double goalY, int step, int turnLimit);
