/*
 * Tops a mission up with small extra flights, using the loadouts remembered in the Last arrays.
 * AddRandomFlights asks for flights for the weaker side until the limit is reached or the attempts
 * run out. AddRandomFlight collects the side's possible starts and a target in a Starts, walks the
 * kinds from a drawn position, and builds the first one whose needs are met. The attempt counters
 * outlast a mission and return to zero only through ResetRandomFlightBudgets. The remembered
 * loadouts also persist, so ClearLastLoadouts has to run before each task force or an earlier
 * mission's planes could fly again.
 */
#include "qarn/pacific/RandomFlights.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/FlightSlots.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/europe/PlanePicks.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/pacific/RandomShips.h"
#include "qarn/routes/EncounterRoutes.h"
#include "qarn/routes/EscortRoutes.h"
#include "qarn/routes/FighterRoutes.h"
#include "qarn/routes/MainRoutes.h"
#include "qarn/routes/PatrolRoutes.h"
#include "qarn/routes/RotateVector.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <iterator>

const LoadoutRecord* LastSeaplaneLoadout[2] = {};
const LoadoutRecord* LastCarrierFighterLoadout[2] = {};
const LoadoutRecord* LastCarrierBomberLoadout[2] = {};
const LoadoutRecord* LastFighterLoadout[2] = {};
const LoadoutRecord* LastBomberLoadout[2] = {};

namespace {

// Each counter is raised before it is compared, so attempts 1 to 20 go ahead and the 21st is
// refused. Random and arriving flights have separate counts.
constexpr int32_t kAttemptBudget = 20;
constexpr CampaignDate kPearlHarborDay = 11207;
constexpr double kSeaRadius = 40000.0;
constexpr double kSeaplaneLeg = 40000.0;
constexpr double kArrivalDistance = 30000.0;

int32_t randomAttempts = 0;
int32_t arrivingAttempts = 0;

// The kinds in the order they are tried; the a/s bomber has no number of
// its own and comes after the AF bomber.
enum class Kind : uint8_t {
    Hydro,
    CvFighter,
    CvBomber,
    AfFighter,
    AfBomber,
    AirStartBomber,
    CvBomberReturning,
    CvInterceptor,
    AfInterceptor,
};
// The order sets the fallbacks: the search starts at a drawn index and only moves forward.
// AfInterceptor, being last, can be reached from any draw, while Hydro is tried only when index 0
// is drawn.
constexpr Kind kKinds[] = {Kind::Hydro,          Kind::CvFighter,         Kind::CvBomber,
                           Kind::AfFighter,      Kind::AfBomber,          Kind::AirStartBomber,
                           Kind::CvBomberReturning, Kind::CvInterceptor,  Kind::AfInterceptor};

const char* KindWord(Kind kind) {
    switch (kind) {
    case Kind::Hydro: return "Hydro";
    case Kind::CvFighter: return "CV fighter";
    case Kind::CvBomber: return "CV bomber";
    case Kind::AfFighter: return "AF fighter";
    case Kind::AfBomber: return "AF bomber";
    case Kind::AirStartBomber: return "a/s bomber";
    case Kind::CvBomberReturning: return "CV bomber (re)";
    case Kind::CvInterceptor: return "CV interceptor";
    case Kind::AfInterceptor: return "AF interceptor";
    }
    return "";
}

// Where a flight of the side may come from, and what it may aim at.
struct Starts {
    bool airfield = false;
    Vec2 points[4];  // the home airfield's route points
    CarrierEntry* carrier = nullptr;
    bool entry = false;
    bool target = false;
    Vec2 at;  // the target, or the site
};

// The side's four airfield indexes: home, second, and its entries of the
// transport pair (side 1 the second, side 2 the first).
void SetAirfieldIndexes(CampaignContext& context, int32_t side, int32_t value) {
    const bool red = side == 1;
    (red ? context.redHomeAirfield : context.blueHomeAirfield) = value;
    (red ? context.redSecondAirfield : context.blueSecondAirfield) = value;
    context.transportFar[red ? 1 : 0] = value;
    context.transportNear[red ? 1 : 0] = value;
}

void FindAirfield(CampaignContext& context, int32_t side, Starts& starts) {
    const WarDB& w = *context.world;
    // On Guadal side 2 counts as having no airfields even if the map lists some, matching its
    // start in the air in SetPacificTaskForce.
    const bool guadal = side != 1 && OnPacificMap(context, "Guadal");
    if (w.CountAirfields(side) == 0 || guadal) {
        SetAirfieldIndexes(context, side, -1);
        return;
    }
    const int32_t home = side == 1 ? context.redHomeAirfield : context.blueHomeAirfield;
    if (home < 0) {
        // This attempt still goes without an airfield. The index is now 0, so a later attempt for
        // the side can use the first airfield.
        SetAirfieldIndexes(context, side, 0);
        return;
    }
    const Airfield& airfield = AirfieldOrStop(w, home);
    for (int i = 0; i < 4; ++i) starts.points[i] = airfield.Points[i];
    starts.airfield = true;
}

// A drawn leg's two points, when the side has any.
bool DrawLeg(int32_t count, const FlightLeg* legs, Vec2& first, Vec2& second) {
    if (count <= 0) return false;
    const FlightLeg& leg = legs[CrtRand() % count];
    first = LegStart(leg);
    second = LegEnd(leg);
    return true;
}

// Tries three aims in turn: a stationary unit, a ship placed at a sea point, then the bare site.
// Only the first two set target, which rules out the carrier and airfield bombers when there is
// just the site. The ship is added to the world here, whether or not a flight is built afterwards.
void FindTarget(CampaignContext& context, int32_t side, Starts& starts) {
    const WarDB& w = *context.world;
    const int32_t other = OppositeSide(side);
    const Vec2 site{context.targetStats->x, context.targetStats->y};
    const int32_t unit = w.RandomStatic(other);
    if (unit >= 0) {
        starts.at = {w.Statics[unit].X, w.Statics[unit].Y};
        starts.target = true;
    } else if (w.CountSeaPointsNear(site.x, site.y, kSeaRadius) > 0) {
        const int32_t p = w.RandomSeaPointNear(site.x, site.y, kSeaRadius);
        starts.at = AddRandomShips(context, other, Vec2{w.SeaPoints[p].X, w.SeaPoints[p].Y});
        starts.target = true;
    } else {
        starts.at = site;
    }
}

// The loadout a kind flies, null when its needs are not met.
const LoadoutRecord* LoadoutFor(Kind kind, const Starts& s, int32_t list) {
    const bool carrier = s.carrier != nullptr;
    switch (kind) {
    case Kind::Hydro: return LastSeaplaneLoadout[list];
    case Kind::CvFighter:
    case Kind::CvInterceptor: return carrier ? LastCarrierFighterLoadout[list] : nullptr;
    case Kind::CvBomber: return carrier && s.target ? LastCarrierBomberLoadout[list] : nullptr;
    case Kind::CvBomberReturning: return carrier ? LastCarrierBomberLoadout[list] : nullptr;
    case Kind::AfFighter:
    case Kind::AfInterceptor: return s.airfield ? LastFighterLoadout[list] : nullptr;
    case Kind::AfBomber: return s.airfield && s.target ? LastBomberLoadout[list] : nullptr;
    // Shares the airfield bomber's loadout but needs neither an airfield nor a target, so it can
    // stand in when AfBomber is ruled out.
    case Kind::AirStartBomber: return s.entry ? LastBomberLoadout[list] : nullptr;
    }
    return nullptr;
}

int32_t PlanesOf(Kind kind) {
    switch (kind) {
    case Kind::Hydro:
    case Kind::AfInterceptor: return 1;
    case Kind::CvBomber:
    case Kind::AfBomber:
    case Kind::AirStartBomber: return 3;
    default: return 2;
    }
}

// These are the same four kinds for which LoadoutFor demands a carrier, so the caller can read the
// carrier's name without a null test. A new carrier kind has to be added in both places.
bool FromCarrier(Kind kind) {
    return kind == Kind::CvFighter || kind == Kind::CvBomber || kind == Kind::CvBomberReturning ||
           kind == Kind::CvInterceptor;
}

// Needs flight.Plane set beforehand, since it is dereferenced at once. The chosen kind also
// guarantees that the carrier, airfield points or entry leg its case reads are present.
void BuildRoute(const CampaignContext& context, Kind kind, const Starts& s, Flight& flight) {
    const WarDB& w = *context.world;
    const LoadoutRecord& l = *flight.Plane;
    ::Route& route = flight.Route;
    const Vec2 first = context.mission->flights[0].Route.points[0];
    switch (kind) {
    // Flies towards the mission's own targetPos, unlike the other kinds, which work from s.at.
    case Kind::Hydro: RandomLegRoute(route, context.hydroPoint, context.hydroPoint2, context.targetPos, l, kSeaplaneLeg); break;
    case Kind::CvFighter:
        EscortRoute(route, CarrierPosition(*s.carrier), CarrierSteaming(*s.carrier), s.at, l, false, true);
        break;
    case Kind::CvBomber:
        EscortRoute(route, CarrierPosition(*s.carrier), CarrierSteaming(*s.carrier), s.at, l, true, true);
        break;
    case Kind::AfFighter:
    case Kind::AfBomber:
        MainRouteAvoidFlak(route, s.points[0], s.points[1], s.points[2], s.points[3], s.at, l, kind == Kind::AfBomber,
                           w.FlakAreas, w.FlakAreaCount);
        break;
    case Kind::AirStartBomber: AirMainRoute(route, context.inXYPoint, context.inXYPoint2, s.at, l, true); break;
    // The patrol builder knows the flight's place in its group (the flag),
    // not a distance: the patrol's reach follows from its own geometry.
    case Kind::CvBomberReturning: PatrolRoute(route, CarrierSteaming(*s.carrier), 1, s.at, l); break;
    // Patrols halfway between the aim and the start of the mission's first flight, which puts the
    // interceptors near that flight's way in.
    case Kind::CvInterceptor: PatrolRoute(route, CarrierSteaming(*s.carrier), 0, Midpoint(s.at, first), l); break;
    case Kind::AfInterceptor: {
        // The point one third of the way from the aim to the first flight's start: with the aim at
        // 0 and the start at 90000 it is 30000, and the distance passed on is 30000 too.
        const Vec2 p{(2.0 * s.at.x + first.x) / 3.0, (2.0 * s.at.y + first.y) / 3.0};
        RandomSweepRoute(route, s.points[2], s.points[3], p, l, Distance(s.at, p));
        break;
    }
    }
}

}  // namespace

void ClearLastLoadouts() {
    for (int i = 0; i < 2; ++i) {
        LastSeaplaneLoadout[i] = LastCarrierFighterLoadout[i] = LastCarrierBomberLoadout[i] = nullptr;
        LastFighterLoadout[i] = LastBomberLoadout[i] = nullptr;
    }
}

void ResetRandomFlightBudgets() {
    randomAttempts = 0;
    arrivingAttempts = 0;
}

int32_t AddRandomFlights(CampaignContext& context) {
    if (context.date == kPearlHarborDay || !context.fighter) return 0;
    // Any setting other than 0 or 2 gives 9.
    const int32_t limit = Settings.AirIntensity == 0 ? 6 : Settings.AirIntensity == 2 ? 12 : 9;
    if (OnPacificMap(context, "Hawaii")) return AddArrivingFlight(context);
    MissionRecord& mission = *context.mission;
    const int32_t before = mission.flightCount;
    // An attempt that places nothing still returns 1, so flightCount alone might never reach the
    // limit; the attempt budget is what guarantees an end.
    while (mission.flightCount < limit) {
        // Worked out again each round, as the flight just added may have tipped the balance. An
        // even mission gives 0, which is treated as side 1 being stronger, so side 2 gets the
        // flight.
        const int32_t stronger = StrongerSide(mission);
        if (AddRandomFlight(context, OppositeSide(stronger == 0 ? 1 : stronger)) == 0) break;
    }
    return mission.flightCount - before;
}

int32_t AddRandomFlight(CampaignContext& context, int32_t side) {
    if (++randomAttempts > kAttemptBudget) return 0;
    WarDB& w = *context.world;
    const int32_t list = SideList(side);

    Starts starts;
    FindAirfield(context, side, starts);
    if (CarrierCountOf(w, side) > 0) starts.carrier = FindFreeCarrier(context, side);
    // The result is not needed: Hydro is chosen by its loadout alone, and without legs hydroPoint
    // keeps its earlier value.
    DrawLeg(SeaplanePointCount(w, side), w.LandingLegs[list], context.hydroPoint, context.hydroPoint2);
    starts.entry = DrawLeg(EntryPointCount(w, side), w.OtherLegs[list], context.inXYPoint, context.inXYPoint2);
    FindTarget(context, side, starts);

    const int32_t v = CrtRand() % 8;
    // Skips index 5, the a/s bomber: v = 4 gives 4, v = 5 gives 6 and v = 7 gives 8. That kind is
    // reached only when the search falls through from an earlier one.
    const int32_t from = v <= 4 ? v : v + 1;
    for (int32_t i = from; i < static_cast<int32_t>(std::size(kKinds)); ++i) {
        const Kind kind = kKinds[i];
        const LoadoutRecord* loadout = LoadoutFor(kind, starts, list);
        if (!loadout) continue;
        int32_t index = 0;
        // The flight slot is taken only once a loadout is found, so a kind that is passed over
        // leaves no empty flight in the mission.
        Flight& flight = NextFlight(*context.mission, index);
        // Runs from 5 to 12 and follows the draw v, not the kind finally built.
        flight.StartTime = v + 5;
        flight.Plane = loadout;
        flight.Skill = PickSkill(context, loadout->side);
        flight.Planes = PlanesOf(kind);
        BuildRoute(context, kind, starts, flight);
        NameFlight(flight, PickRandomFlightWing(context, *loadout, 0));
        if (FromCarrier(kind)) std::snprintf(flight.landingTarget, sizeof flight.landingTarget, "%s", starts.carrier->Name);
        LogFormat("Random %s: %d %s\n", loadout->side == 1 ? "Red" : "Blue", static_cast<int>(flight.Planes),
                  KindWord(kind));
        return 1;
    }
    // Nothing could be built, yet 1 is returned because 0 would stop the caller's loop. The next
    // attempt draws anew and may go to a different result.
    return 1;
}

int32_t AddArrivingFlight(CampaignContext& context) {
    if (++arrivingAttempts > kAttemptBudget) return 0;
    const WarDB& w = *context.world;
    if (w.CountAirfields(1) == 0) return 0;
    if (context.redHomeAirfield < 0) {
        // No airfield's points to come in over: the flight is not placed.
        SetAirfieldIndexes(context, 1, 0);
        return 0;
    }
    const Airfield& home = AirfieldOrStop(w, context.redHomeAirfield);
    // The flight comes in by way of a2 and lands at a3; a0 only gives the direction it comes from.
    const Vec2 a0 = home.Points[0], a2 = home.Points[2], a3 = home.Points[3];

    int32_t index = 0;
    Flight& flight = NextFlight(*context.mission, index);
    flight.Plane = FindLoadout32(PacificSpecialPlane(context, 1, NationNo::UnitedStates, 5, 0, 0));
    flight.Skill = PickSkill(context, flight.Plane->side);
    flight.Planes = 4;
    ::Route& route = flight.Route;
    const double angle = CrtRand() % 10;
    route.count = 3;
    route.mark = 2;
    route.points[0] = Waypoint::Set(flight.Plane->speed, flight.Plane->cruiseAltitude, NORMFLY);
    // Takes the direction from a2 towards a0, turns it by the drawn angle (a whole number from 0
    // to 9) and starts the flight 30 km out along it. With angle 0 it starts on the line through
    // a2 and a0.
    CopyPoint(route.points[0], a2 + ScaleVector(RotateVector(a0 - a2, angle), kArrivalDistance));
    // Brings the flight down from cruise altitude to 100 over a2 before the landing point at a3.
    route.points[1] = Waypoint::Set(flight.Plane->speed, 100.0, NORMFLY);
    CopyPoint(route.points[1], a2);
    route.points[2] = Waypoint::Set(0.0, 0.0, LANDING);
    CopyPoint(route.points[2], a3);
    NameFlight(flight, PickRandomFlightWing(context, *flight.Plane, 0));
    return 1;
}

const LoadoutRecord* PacificSpecialPlane(const CampaignContext& context, int32_t side, int32_t nation, int32_t c1,
                                         int32_t c2, int32_t c3) {
    // Settles the nation before the draw. The PickPlane fallback below is given only the side and
    // the codes, so a nation asked for by the caller no longer counts there.
    if (nation == -1) nation = side == context.side ? Nation : context.enemyNation;
    if (const LoadoutRecord* record = DrawPlaneOfNation(context, side, nation, c1, c2, c3)) return record;
    LogText("Pacific special not found\n");
    return PickPlane(context, side, c1, c2, c3);
}

const char* PickRandomFlightWing(const CampaignContext& context, const LoadoutRecord& loadout, int32_t unitKind) {
    return PickAiWing(context, loadout, unitKind, true);
}

CarrierEntry* FindFreeCarrier(CampaignContext& context, int32_t side) {
    WarDB& w = *context.world;
    const int32_t list = SideList(side);
    // Starting at 1 keeps the first carrier of the player's side out of the search, so that side
    // gets null if it has just one. The carrier found is not marked here: until something sets
    // Assigned, repeated calls return the same one.
    for (int32_t i = side == context.side ? 1 : 0; i < w.CarrierCount[list]; ++i) {
        if (w.Carriers[list][i].Assigned == 0) return &w.Carriers[list][i];
    }
    return nullptr;
}
