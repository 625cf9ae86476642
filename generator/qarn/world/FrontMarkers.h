// The front: the campaign's towns (or Pacific sites) with the side that holds
// each. A point lies on the side whose nearest marker is nearer; the front
// runs between the nearest markers of the two sides.
//
// The tests of the front compare squared distances (DistanceSquared) and
// start from a bound of 4e11 square metres: a side whose markers all lie
// farther counts as having none near.
#pragma once

#include "qarn/campaign/CampaignContext.h"

#include <cstdint>

// The markers in list order: the entries given, up to the first without a
// position.
class FrontMarkers {
public:
    FrontMarkers() = default;
    FrontMarkers(const TownEntry* entries, int32_t count);
    // The context's town list.
    static FrontMarkers Of(const CampaignContext& context);

    int32_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    const TownEntry& operator[](int32_t i) const { return entries_[i]; }

private:
    const TownEntry* entries_ = nullptr;
    int32_t count_ = 0;
};

// 1 when the nearest side-1 marker is nearer than the nearest side-2 marker,
// else 2 (also for an empty list, for ties, and when no marker lies within
// the bound). Markers of other sides are ignored.
int32_t FrontSide(double x, double y, const FrontMarkers& markers);

// The point is on the given side of the front (equal distances pass for both
// sides) and less than 6,000 m from the midpoint of the two sides' nearest
// markers. False without a marker of each side within the bound.
bool IsOnSide(double x, double y, int32_t side, const FrontMarkers& markers);

// The fleet at (fx, fy) is on its way to the marker at (px, py): the marker of
// the side nearest to the fleet (plain distance, the first of equals) stands
// exactly at (px, py). Without a marker of the side, (px, py) is compared
// with (0, 0).
bool FleetNearRoute(int32_t side, const FrontMarkers& markers, double fx, double fy, double px, double py);
