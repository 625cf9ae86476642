/*
 * Tells where a point lies relative to the front by scanning the whole marker list for the nearest
 * marker of each side. The point tests share that scan and differ in how they judge the two
 * distances; nothing is kept between calls. FleetNearRoute makes its own scan, for one side and
 * with plain distances.
 */
#include "qarn/world/FrontMarkers.h"

#include "qarn/world/WarDB.h"

namespace {

// Squared distances start from this bound.
const double kBound = 4e11;
const double kFrontBand = 6000.0;
// Compared with a squared distance, so it reaches about 31.6 km, while kFrontBand is in plain
// metres.
const double kNearFront = 1e9;

// The nearest marker of each side (squared distances, the first of equals).
struct NearestMarkers {
    double d1 = kBound;
    double d2 = kBound;
    Vec2 p1;
    Vec2 p2;

    NearestMarkers(double x, double y, const FrontMarkers& markers) {
        for (int32_t i = 0; i < markers.Size(); ++i) {
            const TownEntry& m = markers[i];
            const double d = DistanceSquared(x, y, m.position->x, m.position->y);
            if (m.side == 1 && d < d1) {
                d1 = d;
                p1 = *m.position;
            } else if (m.side == 2 && d < d2) {
                d2 = d;
                p2 = *m.position;
            }
        }
    }

    // A distance still at the bound means no marker of that side was recorded, and its position
    // must not be used.
    bool BothSides() const { return d1 < kBound && d2 < kBound; }

    // Less than 6,000 m from the midpoint of the two nearest markers.
    bool InBand(double x, double y) const {
        // With markers at (0, 0) and (20000, 0) the midpoint is (10000, 0): a point at (5000, 0)
        // is inside, one at (3000, 0) is not.
        return Distance(x, y, (p1.x + p2.x) * 0.5, (p1.y + p2.y) * 0.5) < kFrontBand;
    }
};

}  // namespace

// Keeps the pointer without copying, so the entries must outlive this object. The count is tested
// before the entry is read, which keeps the scan inside the array.
FrontMarkers::FrontMarkers(const TownEntry* entries, int32_t count) : entries_(entries) {
    while (entries && count_ < count && entries[count_].position) ++count_;
}

FrontMarkers FrontMarkers::Of(const CampaignContext& context) { return FrontMarkers(context.towns, context.townCount); }

int32_t FrontSide(double x, double y, const FrontMarkers& markers) {
    if (markers.Empty()) return 2;
    const NearestMarkers nearest(x, y, markers);
    return nearest.d2 > nearest.d1 ? 1 : 2;
}

bool IsOnSide(double x, double y, int32_t side, const FrontMarkers& markers) {
    if (markers.Empty()) return false;
    const NearestMarkers nearest(x, y, markers);
    if (!nearest.BothSides()) return false;
    if (side == 2 && nearest.d2 > nearest.d1) return false;
    if (side == 1 && nearest.d1 > nearest.d2) return false;
    return nearest.InBand(x, y);
}

bool WarDB::OnFrontLine(double x, double y, const FrontMarkers& markers) {
    if (markers.Empty()) return false;
    const NearestMarkers nearest(x, y, markers);
    return nearest.BothSides() && nearest.InBand(x, y);
}

bool WarDB::NearFront(double x, double y, const FrontMarkers& markers) {
    if (markers.Empty()) return false;
    const NearestMarkers nearest(x, y, markers);
    // One side's marker is enough here, unlike OnFrontLine, which needs both.
    return (nearest.d1 < nearest.d2 ? nearest.d1 : nearest.d2) < kNearFront;
}

bool FleetNearRoute(int32_t side, const FrontMarkers& markers, double fx, double fy, double px, double py) {
    double best = kBound;
    Vec2 nearest;
    for (int32_t i = 0; i < markers.Size(); ++i) {
        const TownEntry& m = markers[i];
        if (m.side != side) continue;
        const double d = Distance(fx, fy, m.position->x, m.position->y);
        if (d < best) {
            best = d;
            nearest = *m.position;
        }
    }
    // The comparison is exact, so px and py must be a marker's own coordinates, not rounded ones.
    return nearest.x == px && nearest.y == py;
}
