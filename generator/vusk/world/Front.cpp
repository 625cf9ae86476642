#include "vusk/world/Front.h"

#include "common/geometry/Geometry.h"

namespace mp {

int32_t FrontSide(double x, double y, const TownEntry* towns) {
    double nearest1 = 4e11;
    double nearest2 = 4e11;
    for (const TownEntry* town = towns; town && town->point; ++town) {
        const double d = DistanceSquared(x, y, town->point->x, town->point->y);
        if (town->side == 1 && d < nearest1) nearest1 = d;
        if (town->side == 2 && d < nearest2) nearest2 = d;
    }
    return nearest2 > nearest1 ? 1 : 2;
}

double FrontOffset(double x, double y, const TownEntry* towns) {
    double nearest1 = 1000000.0;
    double nearest2 = 1000000.0;
    for (const TownEntry* town = towns; town && town->point; ++town) {
        const double d = PointDistance(x, y, town->point->x, town->point->y);
        if (town->side == 1 && d < nearest1) nearest1 = d;
        if (town->side == 2 && d < nearest2) nearest2 = d;
    }
    return nearest2 - nearest1;
}

}  // namespace mp
