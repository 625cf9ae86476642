#include "vusk/world/Front.h"

#include "common/geometry/Geometry.h"

namespace mp {
namespace {

// The smallest distance (by the metric) from the point to a town of side 1
// and to one of side 2, each from 'start' down.
template <class Metric>
void NearestOfEachSide(double x, double y, const TownEntry* towns, double start, Metric metric, double& nearest1,
                       double& nearest2) {
    nearest1 = start;
    nearest2 = start;
    for (const TownEntry* town = towns; town && town->point; ++town) {
        const double d = metric(x, y, town->point->x, town->point->y);
        if (town->side == 1 && d < nearest1) nearest1 = d;
        if (town->side == 2 && d < nearest2) nearest2 = d;
    }
}

}  // namespace

int32_t FrontSide(double x, double y, const TownEntry* towns) {
    double nearest1, nearest2;
    NearestOfEachSide(
        x, y, towns, 4e11, [](double x1, double y1, double x2, double y2) { return DistanceSquared(x1, y1, x2, y2); },
        nearest1, nearest2);
    return nearest2 > nearest1 ? 1 : 2;
}

double FrontOffset(double x, double y, const TownEntry* towns) {
    double nearest1, nearest2;
    NearestOfEachSide(
        x, y, towns, 1000000.0,
        [](double x1, double y1, double x2, double y2) { return PointDistance(x1, y1, x2, y2); }, nearest1,
        nearest2);
    return nearest2 - nearest1;
}

}  // namespace mp
