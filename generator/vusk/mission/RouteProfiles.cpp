#include "vusk/mission/RouteProfiles.h"

#include "common/geometry/Geometry.h"

#include "platform/CrtRand.h"

#include <algorithm>
#include <cmath>

namespace mp {
namespace {

struct Profile {
    double highExtra;  // added to the altitudes drawn above 2,000 m
    bool fighterStart;  // an airborne start at most 1,000 m high
    double climb;
    double descent;
};

constexpr Profile kRouteProfile{500.0, false, 0.1, 0.2};
constexpr Profile kFighterProfile{0.0, true, 0.08, 0.08};

double RouteAltitude(const Profile& profile, const LoadoutRecord& plane, double altitude) {
    if (altitude != -1.0) return altitude;
    const double L = plane.altitude;
    if (L <= 1000.0) return L;
    const int32_t k = 1 + static_cast<int32_t>(L / 1000.0);
    const int32_t r = CrtRand();
    if (L <= 2000.0) return (r % k + 2) * 500.0;
    return (r % k) * 500.0 + L * 0.5 + profile.highExtra;
}

void FollowRemoved(int32_t& mark, int32_t removed) {
    if (mark >= removed) --mark;
}

// Point j on the position of point j - 1 goes and the points after it move
// down; j advances either way, so two of three equal points in a row stay.
// Deliberately, the route's marks and the target index move down with the
// points they name: left as they were, they would name the point after (in
// the mission file's target line and attack point, and in the patrols'
// "<leader> <mark>").
void RemoveRepeatedPoints(Route& route, int32_t& targetIndex) {
    for (int32_t j = 1; j < route.count; ++j) {
        const Waypoint& before = route.points[j - 1];
        const Waypoint& point = route.points[j];
        if (point.x != before.x || point.y != before.y) continue;
        std::copy(route.points + j + 1, route.points + route.count, route.points + j);
        --route.count;
        FollowRemoved(route.turnMark, j);
        FollowRemoved(route.targetMark, j);
        FollowRemoved(route.returnMark, j);
        if (targetIndex != -1) FollowRemoved(targetIndex, j);
    }
}

double LegLength(const Waypoint& a, const Waypoint& b) {
    const double d = Distance(a.x, a.y, b.x, b.y);
    return d == 0.0 ? 1.0 : d;
}

// The limited altitude: the steepest whole hundred of metres over the leg.
double Limited(double from, double d, double gradient) { return std::floor(d * gradient * 0.01) * 100.0 + from; }

void Apply(const Profile& profile, Route& route, const LoadoutRecord& plane, int32_t targetIndex, double altitude,
           bool groundStart) {
    const double h = RouteAltitude(profile, plane, altitude);
    RemoveRepeatedPoints(route, targetIndex);
    Waypoint* p = route.points;
    const int32_t count = route.count;

    if (groundStart) {
        p[0].speed = 0.0;
        p[0].altitude = 0.0;
        p[0].kind = TAKEOFF;
        p[1].speed = 180.0;
        p[1].altitude = 300.0;
        p[1].kind = NORMFLY;
    } else {
        const double start = profile.fighterStart ? std::min(h, 1000.0) : h;
        for (int32_t j = 0; j < 2; ++j) {
            p[j].speed = plane.speed;
            p[j].altitude = start;
            p[j].kind = NORMFLY;
        }
    }
    for (int32_t j = 1; j <= count - 2; ++j) {
        p[j].speed = plane.speed;
        p[j].altitude = p[j].kind == GATTACK ? plane.altitude : h;
        p[j].kind = j == targetIndex ? GATTACK : NORMFLY;
    }
    if (count < 1) return;
    Waypoint& last = p[count - 1];
    last.speed = 0.0;
    last.altitude = 0.0;
    last.kind = LANDING;

    for (int32_t j = 0; j <= count - 3; ++j) {
        const double d = LegLength(p[j], p[j + 1]);
        const double rise = p[j + 1].altitude - p[j].altitude;
        if (rise > 0.0 && rise / d > profile.climb) p[j + 1].altitude = Limited(p[j].altitude, d, profile.climb);
    }
    for (int32_t k = count - 2; k >= 1; --k) {
        const double d = LegLength(p[k + 1], p[k]);
        const double drop = p[k].altitude - p[k + 1].altitude;
        if (drop > 0.0 && drop / d > profile.descent) p[k].altitude = Limited(p[k + 1].altitude, d, profile.descent);
    }
}

}  // namespace

void SetRouteAltitudes(Route& route, const LoadoutRecord& plane, int32_t targetIndex, double altitude,
                       bool groundStart) {
    Apply(kRouteProfile, route, plane, targetIndex, altitude, groundStart);
}

void SetFighterAltitudes(Route& route, const LoadoutRecord& plane, int32_t targetIndex, double altitude,
                         bool groundStart) {
    Apply(kFighterProfile, route, plane, targetIndex, altitude, groundStart);
}

}  // namespace mp
