/*
 * Turns a list of positions into a flyable route by tidying the points and then assigning kind,
 * speed and altitude. Repeated points are removed and long legs split first, since both change the
 * count and move the mark that the later steps index by. Heights are then set at their wanted
 * values, lowered by a forward climb pass (not for intercepts) and a backward descent pass, and
 * very low points are raised last. Bomber and fighter routes share ApplyProfile, while intercepts
 * have a shorter sequence of their own.
 */
#include "qarn/routes/RouteProfiles.h"

#include "common/run/RunLog.h"
#include "platform/CrtRand.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kClimb = 0.08;
constexpr double kHe111Climb = 0.05;
constexpr double kDescent = 0.2;
constexpr double kInterceptDescent = 0.08;
constexpr double kLongestLeg = 10000.0;
// More new points than this in one route would mean legs of a million
// kilometres: no map has them, and the scratch copy must stay bounded.
constexpr double kMaxSplitPoints = 100000.0;

[[noreturn]] void SplitFailed() {
    LogText("Error in Route:SplitLongLegs\n");
    FatalError();
}

void DeletePoint(Route& route, int i) {
    // Shifting towards the front is valid for std::copy on overlapping ranges, because the
    // destination begins before the source.
    std::copy(route.points + i + 1, route.points + route.count, route.points + i);
    --route.count;
}

// A point on its predecessor's position goes; the one after it is not
// compared in the same pass, so a run of n such points keeps ceil(n / 2).
// The mark stays on its position.
void RemoveRepeatedPoints(Route& route) {
    for (int i = 1; i < route.count; ++i) {
        const Waypoint& before = route.points[i - 1];
        const Waypoint& point = route.points[i];
        if (point.x != before.x || point.y != before.y) continue;
        // Worked out before DeletePoint changes the count. A mark on the deleted point itself
        // steps back to its twin at i - 1; a mark outside the route is left for SplitLongLegs to
        // replace.
        const bool markMoves = route.mark >= i && route.mark < route.count;
        DeletePoint(route, i);
        if (markMoves) --route.mark;
    }
}

double LegLength(const Waypoint& a, const Waypoint& b) {
    const double d = Distance(a, b);
    // Repeated points can survive the single removal pass, so a zero length is read as 1 m to keep
    // the gradient division valid.
    return d == 0.0 ? 1.0 : d;
}

// Limited points go to the steepest whole hundred of metres.
double Limited(double from, double legLength, double gradient) {
    // A 7300 m leg at 0.08 allows 584 m, which becomes 500 m. At that gradient a limited leg
    // shorter than 1250 m gains nothing.
    return from + 100.0 * std::floor(legLength * gradient / 100.0);
}

void LimitClimb(Route& route, double gradient) {
    // Runs forward so that each leg starts from an altitude already limited. From the ground with
    // 9000 m legs and 3000 m wanted, the points become 700 m, then 1400 m. The last point is left
    // alone.
    for (int i = 0; i <= route.count - 3; ++i) {
        const Waypoint& from = route.points[i];
        Waypoint& to = route.points[i + 1];
        const double d = LegLength(from, to);
        const double rise = to.altitude - from.altitude;
        if (rise > 0.0 && rise / d > gradient) to.altitude = Limited(from.altitude, d, gradient);
    }
}

void LimitDescent(Route& route, double gradient) {
    // Runs backward from the landing for the same reason, and leaves the start as it is. A point
    // is never lowered below its successor, so the climb limits already met still hold.
    for (int j = route.count - 2; j >= 1; --j) {
        Waypoint& from = route.points[j];
        const Waypoint& to = route.points[j + 1];
        const double d = LegLength(from, to);
        const double drop = from.altitude - to.altitude;
        if (drop > 0.0 && drop / d > gradient) from.altitude = Limited(to.altitude, d, gradient);
    }
}

void RaiseLowPoints(Route& route) {
    for (int j = 1; j <= route.count - 2; ++j) {
        Waypoint& point = route.points[j];
        if (point.altitude < 25.0 && point.kind != LANDING && point.kind != TAKEOFF) point.altitude = 100.0;
    }
}

void SetEnd(Waypoint& point, int32_t kind) {
    point.kind = kind;
    point.speed = 0.0;
    point.altitude = 0.0;
}

double FighterStartAltitude(double altitude) {
    // Half of the surplus over 1000 m is kept: 3000 m gives a start at 2000 m.
    if (altitude > 1000.0) return 1000.0 + (altitude - 1000.0) / 2.0;
    if (altitude < 300.0) return 300.0;
    return altitude;
}

enum class ProfileKind { Bomber, Fighter };

void ApplyProfile(ProfileKind flight, Route& route, const LoadoutRecord& aircraft, int selector, double altitude,
                  bool takeoff) {
    if (route.count < 1) return;
    double climb = kClimb;
    // The null test must come first, because strstr needs a valid string. Fighters keep the
    // general climb gradient whatever their plane.
    if (flight == ProfileKind::Bomber && aircraft.plane && std::strstr(aircraft.plane, "HE_111")) climb = kHe111Climb;
    if (altitude == -1.0) altitude = DerivedAltitude(aircraft);
    RemoveRepeatedPoints(route);
    SplitLongLegs(route);
    // Read after the two tidying steps, which may have moved the mark; the same goes for the last
    // index below.
    const int target = selector == -1 ? -1 : route.mark;
    Waypoint* points = route.points;
    const int last = route.count - 1;

    if (takeoff) {
        SetEnd(points[0], TAKEOFF);
    } else {
        points[0].kind = NORMFLY;
        points[0].speed = aircraft.speed;
        points[0].altitude =
            flight == ProfileKind::Fighter ? FighterStartAltitude(altitude) : std::min(altitude, 1000.0);
    }
    for (int j = 1; j < last; ++j) {
        Waypoint& point = points[j];
        point.speed = aircraft.speed;
        if (flight == ProfileKind::Fighter) {
            // The builder's own attack points keep their altitude even when
            // the profile is given no target.
            double height = point.kind == GATTACK ? aircraft.attackAltitude : altitude;
            // 50 m lies above the 25 m threshold of RaiseLowPoints, so unless a limit lowers it,
            // such a point stays at 50 m and is not lifted to 100 m.
            if (height <= 0.0) height = 50.0;
            point.altitude = height;
        } else {
            point.altitude = j == target ? aircraft.attackAltitude : altitude;
        }
        // Set after the height on purpose: the fighter branch above reads the kind the builder
        // left, not the one assigned here.
        point.kind = j == target ? GATTACK : NORMFLY;
    }
    // In a one-point route this overwrites the start, so the single point ends up as a landing.
    SetEnd(points[last], LANDING);

    LimitClimb(route, climb);
    LimitDescent(route, kDescent);
    // Last, so that its 100 m stands even where a gradient limit gave less.
    RaiseLowPoints(route);
}

}  // namespace

double DerivedAltitude(const LoadoutRecord& aircraft) {
    const double cruise = aircraft.cruiseAltitude;
    if (cruise <= 1000.0) return cruise;
    const int r = CrtRand();
    // A cruise altitude of 1800 m gives k = 2 and so 1000 or 1500 m; 4500 m gives k = 5 and so
    // 2250 to 4250 m in steps of 500.
    const int k = 1 + static_cast<int>(cruise / 1000.0);
    if (cruise <= 2000.0) return 500.0 * (2 + r % k);
    return cruise / 2.0 + 500.0 * (r % k);
}

void SetRouteAltitudes(Route& route, const LoadoutRecord& aircraft, int selector, double altitude, bool takeoff) {
    ApplyProfile(ProfileKind::Bomber, route, aircraft, selector, altitude, takeoff);
}

void SetFighterAltitudes(Route& route, const LoadoutRecord& aircraft, int selector, double altitude, bool takeoff) {
    ApplyProfile(ProfileKind::Fighter, route, aircraft, selector, altitude, takeoff);
}

void SetInterceptAltitudes(Route& route, const LoadoutRecord& aircraft, double altitude) {
    if (route.count < 1) return;
    for (int i = 0; i < route.count; ++i) {
        Waypoint& point = route.points[i];
        // Moving points onto the map edge can make neighbours coincide, so this precedes the
        // removal of repeats.
        if (point.x < 0.0) point.x = 0.0;
        if (point.y < 0.0) point.y = 0.0;
    }
    RemoveRepeatedPoints(route);
    SplitLongLegs(route);
    const int last = route.count - 1;
    for (int i = 0; i < last; ++i) {
        Waypoint& point = route.points[i];
        point.speed = aircraft.speed;
        point.altitude = altitude;
        point.kind = NORMFLY;
    }
    SetEnd(route.points[last], LANDING);
    LimitDescent(route, kInterceptDescent);
    RaiseLowPoints(route);
}

void SplitLongLegs(Route& route) {
    if (route.mark >= route.count || route.mark < 0) route.mark = route.count / 2;

    // The legs are split in a scratch copy: for a moment the route can hold
    // far more points than it keeps.
    struct Slot {
        Waypoint point;
        bool inserted;
    };
    std::vector<Slot> slots;
    slots.reserve(static_cast<size_t>(route.count));
    for (int i = 0; i < route.count; ++i) slots.push_back({route.points[i], false});
    int mark = route.mark;
    double inserted = 0.0;
    for (int i = 0; i + 1 < static_cast<int>(slots.size()); ++i) {
        const Vec2 from = slots[i].point;
        const Vec2 to = slots[i + 1].point;
        const double d = Distance(from, to);
        if (d <= kLongestLeg) continue;
        // Checked before the conversion to int, which is undefined for values out of range. The
        // negated comparison also stops on a NaN distance.
        if (!(d / kLongestLeg < kMaxSplitPoints - inserted)) SplitFailed();
        // n new points make n + 1 parts: 25 km gives two points and legs of about 8.3 km, and
        // exactly 20 km also gives two.
        const int n = static_cast<int>(d / kLongestLeg);
        inserted += n;
        const Vec2 step = ScaleVector(to - from, d / (n + 1));
        std::vector<Slot> added;
        Vec2 at = from;
        for (int k = 0; k < n; ++k) {
            at = at + step;
            added.push_back({PlacedAt(at), true});
        }
        slots.insert(slots.begin() + i + 1, added.begin(), added.end());
        if (mark > i) mark += n;
        // Together with the loop's own step this lands on the old end of the leg, so the new parts
        // are not examined again.
        i += n;
    }

    // Which new points stay is decided on the indices after all insertions.
    const int total = static_cast<int>(slots.size());
    int count = 0;
    int keptMark = mark;
    for (int j = 0; j < total; ++j) {
        // With 20 slots and the mark at 10, inserted points survive at 0 to 2, 8, 9, 11, 12 and 17
        // to 19. Original points always stay; legs between dropped points may exceed 10 km again.
        const bool keep = !slots[j].inserted || j < 3 || j == mark - 2 || j == mark - 1 || j == mark + 1 ||
                          j == mark + 2 || j > total - 4;
        if (!keep) {
            // The mark always sits on an original point, so it is never dropped itself and moves
            // back by one for each point dropped before it.
            if (j < mark) --keptMark;
            continue;
        }
        if (count == kRouteCapacity) SplitFailed();
        route.points[count++] = slots[j].point;
    }
    route.count = count;
    route.mark = keptMark;
}
