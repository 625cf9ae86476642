// The routes of a group's second and third wings: the first wing's route,
// shifted so the wings do not fly inside one another.
#pragma once

#include "vusk/mission/Flight.h"

#include <cstdint>

namespace mp {

// Copies the source flight's route whole (count, marks, every point), then
// moves each attack point onto T and each normal flight point 100 m x n
// further in x and in y and 50 m x n lower; take-off and landing points
// stay. Wing n = 1 is the second wing, n = 2 the third.
void CopyRouteWithOffset(Route& route, const Flight& source, int32_t n, Vec2 T);

}  // namespace mp
