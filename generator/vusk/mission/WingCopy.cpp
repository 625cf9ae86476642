/*
 * Derives a later wing's route from the first wing's, adjusting points by kind.
 */
#include "vusk/mission/WingCopy.h"

namespace mp {

void CopyRouteWithOffset(Route& route, const Flight& source, int32_t n, Vec2 T) {
    route = source.route;
    for (int32_t j = 0; j < route.count; ++j) {
        Waypoint& w = route.points[j];
        if (w.kind == GATTACK) {
            CopyPoint(w, T);
        } else if (w.kind == NORMFLY) {
            w.x += 100.0 * n;
            w.y += 100.0 * n;
            // For n = 2, an altitude of 3000 becomes 2900.
            w.altitude -= 50.0 * n;
        }
    }
}

}  // namespace mp
