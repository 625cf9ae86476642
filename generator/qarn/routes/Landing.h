// Landing approaches. Each builds a short approach path outwards from the
// airfield (landing point, approach point, then turning towards the route's
// end), leads the route from base (its second-to-last point, at a, with b
// after it) to the far end of that path, and appends the path reversed.
//
// The result r: the caller's route count becomes (index of base) + 1 + r, and
// the caller sets the last two points to the approach and landing points. The
// written points end at base[r - 2] with the approach point, so the route
// holds it twice until the profile removes the repeat. A path that cannot be
// built (or would not fit with those two closing points) stops the run with
// "Error in land()".
#pragma once

#include "qarn/world/WorldRecords.h"

#include "common/geometry/Route.h"

int land(PathBase base, Vec2 a, Vec2 b, Vec2 approach, Vec2 landing);

// The same with safepath for the turns and a FLAK-avoiding makeline for the
// leg to the approach path.
int safeland(int side, PathBase base, Vec2 a, Vec2 b, Vec2 approach, Vec2 landing, const FlakArea* areas, int count);
