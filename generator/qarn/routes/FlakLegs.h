// Straight legs that walk towards a goal in 1 km steps and, where the walk
// meets an enemy FLAK area, sidestep 10 km at right angles, at most twice per
// leg. The side (left or right) is drawn once per leg. Both legs set only the
// positions of the points they write, from base[1] on, and return the goal's
// index relative to the base (0 when the route has no room).
#pragma once

#include "qarn/world/WorldRecords.h"

#include "common/geometry/Route.h"

// 1 when (x, y) lies strictly within 5,000 m of an area of another side.
int InFlakZone(int side, double x, double y, const FlakArea* areas, int count);

// The leg into a target: a far goal (over 20 km from the last sidestep point
// or the base) gets a point 10 km short of it before the goal itself.
int targetline(int side, PathBase base, double goalX, double goalY, int stopDistance, const FlakArea* areas, int count);

// The leg towards a landing approach: the goal follows the last sidestep
// point directly.
int makeline(int side, PathBase base, double goalX, double goalY, int stopDistance, const FlakArea* areas, int count);
