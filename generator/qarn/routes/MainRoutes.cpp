/*
 * Builds attack and bomber routes in one shared sequence, with a Variant choosing how the start,
 * the outbound leg and the return are made. The public functions pass their Variant to Build,
 * which runs a temporary Builder on the caller's Route. The Builder writes the start and climb-out
 * point, lets Outward place the target, lets Home append the return, and hands the result to
 * SetRouteAltitudes. The order matters, because the turn helpers continue from points already
 * written.
 */
#include "qarn/routes/MainRoutes.h"

#include "qarn/routes/FlakLegs.h"
#include "qarn/routes/Landing.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/routes/RouteProfiles.h"
#include "qarn/routes/RouteRunCounts.h"
#include "qarn/routes/RouteSteps.h"
#include "qarn/routes/SafePath.h"

namespace {

// Used on both sides of the target: below this distance from the climb-out point, or to the
// approach point, there is no turn and the leg goes straight there.
constexpr double kTurnDistance = 15000.0;
constexpr double kCloseTarget = 5000.0;
constexpr int kFlakStop = 7500;

enum class Start {
    Counted,          // always a counted air start
    RunwayOrCounted,  // runway for a loadout flag above 0
    RunwayOrFixed,    // runway, else an uncounted air start 10 km back
    Runway,
};
enum class Outbound { Straight, Close, AvoidFlak, Circuit };
enum class Return { Land, SafeLand };

struct Variant {
    const char* error;
    Start start;
    Outbound outbound;
    Return back;
    bool runwayTakeoff;  // the profile's take-off flag follows the loadout flag
    bool alwaysAttack;
};

const Variant kMainRoute{"Error in Route:MainRoute\n", Start::Counted, Outbound::Straight, Return::Land, false, false};
const Variant kClose{"Error in Route:MainRoute\n", Start::RunwayOrCounted, Outbound::Close, Return::Land, true, false};
const Variant kFixedStart{
    "Error in Route:MainRoute\n", Start::RunwayOrFixed, Outbound::Straight, Return::Land, true, false};
const Variant kAvoidFlak{
    "Error in Route:MainRoute\n", Start::RunwayOrCounted, Outbound::AvoidFlak, Return::SafeLand, true, false};
const Variant kAvoidFlakPlain{
    "Error in Route:MainRoute\n", Start::Counted, Outbound::AvoidFlak, Return::SafeLand, false, false};
// Start::Runway puts the first point on p1 whatever the loadout flag says. The flag still decides
// whether the profile makes that point a take-off or an airborne one.
const Variant kBomberLeader{
    "Error in Route:BomberLeaderRoute\n", Start::Runway, Outbound::Circuit, Return::SafeLand, true, true};

// A start behind the runway on the extension of the climb-out line, kept on
// the map. Coincident take-off and climb-out points give no line: the start
// is then the take-off point itself.
Vec2 AirStart(Vec2 takeoff, Vec2 climbOut, double distance) {
    Vec2 start = takeoff + ScaleVector(takeoff - climbOut, distance);
    // With take-off (20000, 5000), climb-out (20000, 8000) and a distance of 9000, the start comes
    // out at y = -4000 and is moved to y = 0. The upper map edges are not checked here.
    if (start.x < 0.0) start.x = 0.0;
    if (start.y < 0.0) start.y = 0.0;
    return start;
}

Vec2 CountedAirStart(Vec2 takeoff, Vec2 climbOut) {
    // The counter is read before it is raised: the first start of a run lies 9000 m back, the
    // second 9400 m, the third 9800 m, whichever variant asks for it.
    const Vec2 start = AirStart(takeoff, climbOut, 9000.0 + 400.0 * RouteCounts().flightsPlaced);
    ++RouteCounts().flightsPlaced;
    return start;
}

class Builder {
public:
    Builder(const Variant& variant, Route& route, const LoadoutRecord& loadout, const FlakArea* areas, int count)
        : variant_(variant), route_(route), loadout_(loadout), areas_(areas), areaCount_(count) {}

    void Build(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, bool attack) {
        const bool runway = loadout_.flag > 0;
        Put(0, StartPoint(p1, p2, runway));
        Put(1, p2);
        const int m = Outward(p2, p3, target);
        route_.mark = m;
        const int count = Home(m, p3, p4, target);
        // The count from Home already includes these two closing points. After a short return they
        // are written a second time with the same values; after a landing they fill the places
        // that land or safeland left free.
        Put(count - 2, p3);
        Put(count - 1, p4);
        route_.count = count;
        // The profile compares the selector with -1 and otherwise reads route.mark itself, since
        // removing and inserting points may have moved the target by then.
        const int selector = attack || variant_.alwaysAttack ? route_.mark : -1;
        SetRouteAltitudes(route_, loadout_, selector, -1.0, variant_.runwayTakeoff && runway);
    }

private:
    // The :: is needed: inside the class the plain name finds this one-argument member and hides
    // the free function.
    int Checked(int result) const { return ::Checked(result, variant_.error); }

    void Put(int i, Vec2 p) { SetPosition(route_, i, p, variant_.error); }

    Vec2 At(int i) const { return route_.points[i]; }

    Vec2 StartPoint(Vec2 p1, Vec2 p2, bool runway) const {
        switch (variant_.start) {
        case Start::Counted:
            return CountedAirStart(p1, p2);
        case Start::RunwayOrCounted:
            return runway ? p1 : CountedAirStart(p1, p2);
        case Start::RunwayOrFixed:
            return runway ? p1 : AirStart(p1, p2, 10000.0);
        case Start::Runway:
            break;
        }
        return p1;
    }

    // The outbound leg from waypoint 1; returns the target point's index.
    int Outward(Vec2 p2, Vec2 p3, Vec2 target) {
        const double distance = Distance(p2, target);
        // Tested before the general short-distance case, which would otherwise take these targets
        // too. The dog-leg makes the target waypoint 3 instead of 2.
        if (variant_.outbound == Outbound::Close && distance < kCloseTarget) {
            Put(2, p2 + Vec2{5000.0, 5000.0});
            Put(3, target);
            return 3;
        }
        // This comes before the switch, so a near target also skips the forming-up circuit and the
        // steering round FLAK.
        if (distance < kTurnDistance) {
            Put(2, target);
            return 2;
        }
        switch (variant_.outbound) {
        case Outbound::Straight:
        case Outbound::Close:
            return TurnAndApproach(route_, target, variant_.error, variant_.error);
        case Outbound::AvoidFlak: {
            // safepath returns the index of the turn's last point relative to its base. The base
            // is waypoint 0 here, so m is a route index, and the FLAK leg's result is added to
            // reach the target.
            const int m = Checked(safepath(route_.At(0), target.x, target.y, 4000, 120));
            return m + FlakLeg(m, target);
        }
        case Outbound::Circuit:
            break;
        }
        // The forming-up circuit: off the climb-out point, over the approach
        // point and back over the climb-out point, then the turn to the target.
        Put(2, p2 + RotateVector(p2 - p3, 120.0));
        Put(3, p3);
        Put(4, p2);
        // The turn starts from waypoints 3 and 4, on the heading from p3 back to p2. Its result
        // counts from waypoint 3: with j = 5 the turn ends at waypoint 8, and a FLAK leg of 4 puts
        // the target at 12.
        const int j = Checked(safepath(route_.At(3), target.x, target.y, 4000, 120));
        return 3 + j + FlakLeg(3 + j, target);
    }

    int FlakLeg(int base, Vec2 target) {
        return Checked(targetline(loadout_.side, route_.At(base), target.x, target.y, kFlakStop, areas_, areaCount_));
    }

    // The return leg after the target point m; returns the point count.
    int Home(int m, Vec2 p3, Vec2 p4, Vec2 target) {
        if (Distance(p3, target) < kTurnDistance) {
            Put(m + 1, p3);
            Put(m + 2, p4);
            return m + 3;
        }
        if (variant_.back == Return::SafeLand) {
            // The base is the point before the target, so the count is (m - 1) + 1 + r = m + r.
            // With m = 12 and r = 20 the route has 32 points, and Build closes it at indices 30
            // and 31.
            return m + safeland(loadout_.side, route_.At(m - 1), At(m - 1), At(m), p3, p4, areas_, areaCount_);
        }
        // The turn home starts on the heading into the target.
        return TurnAndLand(route_, m, p3, p4, variant_.error);
    }

    // The references and the areas pointer are borrowed from the caller. That holds because the
    // Builder is a temporary that ends with the statement in the free Build function.
    const Variant& variant_;
    Route& route_;
    const LoadoutRecord& loadout_;
    const FlakArea* areas_;
    int areaCount_;
};

void Build(const Variant& variant, Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target,
           const LoadoutRecord& loadout, bool attack, const FlakArea* areas = nullptr, int count = 0) {
    // The default null areas with count 0 suit the variants with a Straight or Close outbound leg
    // and a Land return, which never read them.
    Builder(variant, route, loadout, areas, count).Build(p1, p2, p3, p4, target, attack);
}

}  // namespace

void MainRoute(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
               bool attack) {
    Build(kMainRoute, route, p1, p2, p3, p4, target, loadout, attack);
}

void MainRouteClose(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
                    bool attack) {
    Build(kClose, route, p1, p2, p3, p4, target, loadout, attack);
}

void MainRouteFixedStart(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
                         bool attack) {
    Build(kFixedStart, route, p1, p2, p3, p4, target, loadout, attack);
}

void MainRouteAvoidFlak(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
                        bool attack, const FlakArea* areas, int count) {
    Build(kAvoidFlak, route, p1, p2, p3, p4, target, loadout, attack, areas, count);
}

void MainRouteAvoidFlakPlain(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target,
                             const LoadoutRecord& loadout, bool attack, const FlakArea* areas, int count) {
    Build(kAvoidFlakPlain, route, p1, p2, p3, p4, target, loadout, attack, areas, count);
}

void BomberLeaderRoute(Route& route, Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, Vec2 target, const LoadoutRecord& loadout,
                       const FlakArea* areas, int count) {
    Build(kBomberLeader, route, p1, p2, p3, p4, target, loadout, true, areas, count);
}
