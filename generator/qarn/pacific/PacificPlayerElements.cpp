// The player's elements of a Pacific task force: Y (his squadron from its
// airfield), U (in the air at an entry/exit point), N (from the side's first
// carrier) and H (floatplanes from a seaplane point).
#include "qarn/campaign/MissionRecord.h"
#include "qarn/database/Operations.h"
#include "qarn/europe/TaskForce.h"
#include "qarn/europe/TaskForceSteps.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/pacific/PacificElementSteps.h"
#include "qarn/pacific/PacificFlightSizes.h"
#include "qarn/pacific/PacificTaskForce.h"
#include "qarn/pacific/PacificWorld.h"
#include "qarn/pacific/RandomFlights.h"
#include "qarn/routes/EscortRoutes.h"
#include "qarn/routes/FighterRoutes.h"
#include "qarn/routes/FollowerRoutes.h"
#include "qarn/routes/InterceptRoutes.h"
#include "qarn/routes/MainRoutes.h"
#include "qarn/run/CampaignFiles.h"
#include "qarn/run/RunCodes.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/NameClassTables.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include <cstring>

namespace {

constexpr int32_t kFighterBit = 2;
constexpr int32_t kStrikeAirfield = 5;   // the Pearl Harbor raid's take-off airfield
constexpr int32_t kLandingAirfield = 4;  // and its landing airfield

const char* KindCode(int32_t kind) {
    switch (kind) {
    case ElementCode::Y: return "Y";
    case ElementCode::U: return "U";
    case ElementCode::N: return "N";
    default: return "H";
    }
}

bool TaskIn(int32_t taskKind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds) {
        if (k == taskKind) return true;
    }
    return false;
}

// Reads the last flight already in the mission, so it has to run before NextFlight adds the
// player's own. With no flight, or a last flight without a plane, {ESCORTED} keeps its earlier
// text.
void SetEscorted(const MissionRecord& mission) {
    if (mission.flightCount <= 0) return;
    const Flight& last = mission.flights[mission.flightCount - 1];
    if (last.Plane) TheMessages.SetMacro("{ESCORTED}", last.Plane->plane);
}

// A slot is taken only while it holds -1, so the first element to claim it keeps it and later
// player elements leave it alone.
void Claim(int32_t& slot, int32_t index) {
    if (slot == -1) slot = index;
}

// The mission must already hold a flight; the callers check this through 'ahead'.
const Flight& FlightZero(const PacificElement& e) { return e.mission.flights[0]; }

Vec2 CarrierAt(const CarrierEntry& carrier) { return CarrierPosition(carrier); }

// The carrier's class, which tells an escort carrier; its name when its
// group is gone.
const char* CarrierClass(const PacificElement& e, const CarrierEntry& carrier) {
    if (carrier.Group >= 0 && carrier.Group < e.world.MovingGroupCount) return e.world.MovingGroups[carrier.Group].Class;
    return carrier.Name;
}

// Picks which size rule applies. For N only loadout code 33 counts as a fighter, for H code 24
// counts as well as the common fighter codes, and Y and U use the common test alone.
bool FighterRole(int32_t kind, int32_t code) {
    if (kind == ElementCode::N) return code == 33;
    if (kind == ElementCode::H && code == 24) return true;
    return IsFighterLoadoutCode(code);
}

// The sizes of the player's flights. A count that has no player's split
// takes the split of the other elements, else one flight of at most four.
void PlayerSizes(PacificElement& e, const LoadoutRecord& loadout, int32_t (&s)[3]) {
    s[0] = s[1] = s[2] = 0;
    if (AdjustPacificFlightSize(e.context, s[0], s[1], s[2], e.number, FighterRole(e.kind, loadout.code))) return;
    SplitPlayerGroup(e.context, s, e.number, loadout);
}

}  // namespace

// Works in one pass: choose the plane, settle loadout, way target and briefing key from kind and
// task, split the number into up to three flights, route the leader, then hang the other flights
// on it. It writes back to the element (number, attack) and to the carrier's Assigned count, which
// later elements of the same group can see.
void PlacePacificPlayer(PacificElement& e) {
    CampaignContext& c = e.context;
    MissionRecord& mission = e.mission;
    const int32_t kind = e.kind;
    const int32_t tk = e.taskKind;
    const int32_t slot = SideList(e.group.side);
    // Done for any second element, also for Y with task kind Against, which the 'second' branch
    // below leaves out.
    if (e.index == 1 && mission.flightCount > 0) SetEscorted(mission);
    const LoadoutRecord& plane = PlayerElementPlane(c, e.group.side, e.number, KindCode(kind));
    // The cap comes after the plane is chosen, with the full number, and before the split, so the
    // H flights together start from at most four.
    if (kind == ElementCode::H && e.number > 4) e.number = 4;
    const bool fighterClass = (GetPlaneClass(plane.plane, CareerId) & kFighterBit) != 0;
    // Stores the address of the plane as chosen, before any task loadout replaces it, in the slot
    // of the group's side.
    if (kind == ElementCode::Y) (fighterClass ? LastFighterLoadout : LastBomberLoadout)[slot] = &plane;
    if (kind == ElementCode::N) (fighterClass ? LastCarrierFighterLoadout : LastCarrierBomberLoadout)[slot] = &plane;

    const CarrierEntry* carrier = e.carriers[0];
    // Everything below dereferences the carrier for N without another test, so the run has to stop
    // here when there is none.
    if (kind == ElementCode::N && !carrier) {
        LogText("No carrier for the player's group\n");
        FatalError();
    }

    // The leader's loadout and task.
    const LoadoutRecord* loadout = &plane;
    int32_t routeMode = 0;
    const char* target = nullptr;
    // Only Y has a task kind 8 rule; U, N and H keep their second-element rule in it.
    const bool second = e.index == 1 && !(kind == ElementCode::Y && tk == TaskKind::Against);
    // This branch comes first because it holds for Y at either index; the leader takes its
    // reference from the mission's first flight, not from the objective.
    if (kind == ElementCode::Y && tk == TaskKind::Against) {
        loadout = PickLoadout13(loadout);
        FlightZeroReference(mission, c.targetRef[0]);
        target = c.targetRef[0];
        PacificObjectiveKey = "GenericIntercept";
    } else if (e.index == 0) {
        // A patrol leaves 'target' null, so the leader gets no way target; H also keeps the
        // loadout of its chosen plane.
        if (tk == TaskKind::Patrol) {
            if (kind != ElementCode::H) loadout = FindLoadout32(loadout);
        } else if (kind == ElementCode::Y && TaskIn(tk, {0, 1, 3, 4, 5})) {
            loadout = FindTargetLoadout(loadout, tk);
            e.attack = true;
            target = c.targetRef[0];
            PacificObjectiveKey = "GenericAttack";
        } else if (kind == ElementCode::U && TaskIn(tk, {0, 3, 4, 5})) {
            loadout = tk == 0 ? FindLoadout8(loadout, 0) : FindTargetLoadout(loadout, tk);
            // NOTE: U's own routes never read the flag; set, it steers a later Y element of the same group.
            e.attack = true;
            target = c.targetRef[0];
            PacificObjectiveKey = "GenericAttack";
        } else if (kind == ElementCode::N && TaskIn(tk, {0, 1, 2, 3, 4, 5})) {
            PacificObjectiveKey = "GenericAttack";
            loadout = FindTargetLoadout(loadout, tk);
            target = c.targetRef[0];
            // For task 0 the two finders run in turn: FindLoadout8 starts from the loadout
            // FindTargetLoadout has just returned.
            if (tk == 0) {
                loadout = FindLoadout8(loadout, 0);
                e.attack = true;
            }
        }
    } else if (second) {
        // Route mode 1 marks the leader of a second element; a first element's leader keeps 0 and
        // the flights behind a leader get 2.
        routeMode = 1;
        SetEscorted(mission);
        PacificObjectiveKey = "GenericEscort";
    }

    int32_t planes = e.number;
    // The deck limit is applied to a copy and written back before the split, because PlayerSizes
    // works from e.number.
    if (kind == ElementCode::N) CapFlightSize(CarrierClass(e, *carrier), planes);
    e.number = planes;
    int32_t s[3];
    PlayerSizes(e, *loadout, s);
    // Counts the planes really split off, not the number asked for: a split of 4, 4 and 0 adds 8.
    if (kind == ElementCode::N) e.carriers[0]->Assigned += s[0] + s[1] + s[2];
    // Comes after the task's choice, since the drop tank variant is looked up from the loadout the
    // task settled on.
    if (e.far) loadout = FindDropTankLoadout(loadout);

    int32_t first = 0;
    Flight& f = NextFlight(mission, first);
    f.Plane = loadout;
    f.Skill = 2;
    f.routeMode = routeMode;
    if (target) SetWayTarget(f, target);
    const FlakArea* flak = e.world.FlakAreas;
    const int flakCount = e.world.FlakAreaCount;
    // NextFlight has already counted this flight, so a count of 1 means nobody is ahead. The
    // Against routes then fall through to the ordinary ones instead of steering by this flight's
    // own unfilled route.
    const int32_t ahead = mission.flightCount > 1 ? 0 : -1;  // the mission's first flight, when not this one
    // Used only by the second-element routes of U and N, to place them 800 above the first point
    // of the mission's first flight.
    const double stacked = mission.flights[0].Route.points[0].altitude + 800.0;
    switch (kind) {
    case ElementCode::Y:
        if (tk == TaskKind::Against && ahead == 0) {
            const Flight& lead = FlightZero(e);
            ThirdPointRoute(f.Route, lead.Route, lead.Plane->speed, lead.Plane->cruiseAltitude, e.a, e.b, e.d,
                            c.targetPos, *loadout);
        } else if (tk == PacificTaskKind::GroundStrike) {
            const Airfield& from = AirfieldOrStop(e.world, kStrikeAirfield);
            const Airfield& to = AirfieldOrStop(e.world, kLandingAirfield);
            MainRouteAvoidFlak(f.Route, from.Points[0], from.Points[1], to.Points[2], to.Points[3], c.targetPos,
                               *loadout, false, flak, flakCount);
        } else if (second) {
            MainRouteFixedStart(f.Route, e.a, e.b, e.c, e.d, c.targetPos, *loadout, false);
        } else if (e.attack && s[1] != 0) {
            BomberLeaderRoute(f.Route, e.a, e.b, e.c, e.d, c.targetPos, *loadout, flak, flakCount);
        } else {
            MainRouteAvoidFlak(f.Route, e.a, e.b, e.c, e.d, c.targetPos, *loadout, tk != TaskKind::Patrol, flak,
                               flakCount);
        }
        break;
    case ElementCode::U:
        if (second) {
            AirMainRouteShortLeg(f.Route, c.inXYPoint, c.inXYPoint2, c.targetPos, *loadout, false, stacked);
        } else {
            AirMainRoute(f.Route, c.inXYPoint, c.inXYPoint2, c.targetPos, *loadout, tk != TaskKind::Patrol);
        }
        break;
    case ElementCode::N: {
        const Vec2 at = CarrierAt(*carrier);
        const Vec2 towards = CarrierSteaming(*carrier);
        if (tk == TaskKind::Against && ahead == 0) {
            const Flight& lead = FlightZero(e);
            OffsetStartRoute(f.Route, lead.Route, lead.Plane->speed, at, towards, c.targetPos, *loadout, true);
            // For a second element this replaces the "GenericEscort" set above, while its route
            // mode stays 1.
            PacificObjectiveKey = "GenericIntercept";
        } else if (second) {
            AirMainRouteStacked(f.Route, at, towards, c.targetPos, *loadout, false, stacked);
        } else {
            EscortRoute(f.Route, at, towards, c.targetPos, *loadout, tk != TaskKind::Patrol, true);
        }
        // Decision: flights that take off from the deck name their carrier
        // to land on, as the carrier elements of the other units do.
        CopyText(f.landingTarget, carrier->Name);
        break;
    }
    default:  // H
        if (tk == TaskKind::Against && ahead == 0) {
            // Flights of H set no reference of their own in the loop below, so all three are
            // filled from the mission's first flight here.
            for (int32_t j = 0; j < 3; ++j) FlightZeroReference(mission, c.targetRef[j]);
            PacificObjectiveKey = "GenericIntercept";
            const Flight& lead = FlightZero(e);
            ThirdPointRoute(f.Route, lead.Route, lead.Plane->speed, lead.Plane->cruiseAltitude, e.a, e.b, e.d,
                            c.targetPos, *loadout);
        } else {
            MainRouteClose(f.Route, e.a, e.b, e.c, e.d, c.targetPos, *loadout, tk != TaskKind::Patrol);
        }
        break;
    }
    f.Planes = s[0];
    NameFlight(f, GetSquadWing(plane.side, c.unitName));
    Claim(mission.playerGroup, first);

    int32_t previous = first;
    for (int32_t j = 1; j < 3; ++j) {
        // An empty second flight does not end the loop: a split of 4, 0 and 4 still places the
        // third flight, with j = 2.
        if (s[j] <= 0) continue;
        int32_t index = 0;
        Flight& g = NextFlight(mission, index);
        // Starts from the plane of the flight placed before, with its task and drop tank changes
        // already made, so the finders below build on that loadout.
        g.Plane = mission.flights[previous].Plane;
        char (&reference)[80] = c.targetRef[j];
        // Tasks 1 and 2 are left out: flights of N behind the leader then keep the plane before
        // them and get no way target.
        const bool bombs = e.index == 0 && TaskIn(tk, {0, 3, 4, 5});
        if (kind == ElementCode::Y && tk == TaskKind::Against) {
            g.Plane = PickLoadout13(g.Plane);
            FlightZeroReference(mission, reference);
            SetWayTarget(g, reference);
        } else if (kind == ElementCode::Y && e.index == 0 && TaskIn(tk, {0, 1, 3, 4, 5})) {
            g.Plane = FindTargetLoadout(g.Plane, tk);
            SetWayTarget(g, reference);
            e.attack = true;
        } else if (bombs && kind == ElementCode::N) {
            g.Plane = FindTargetLoadout(g.Plane, tk);
            SetWayTarget(g, reference);
        } else if (bombs && (kind == ElementCode::U || kind == ElementCode::H)) {
            g.Plane = FindBombLoadout(g.Plane);
            SetWayTarget(g, reference);
        }
        if (e.far) g.Plane = FindDropTankLoadout(g.Plane);
        g.Skill = 2;
        g.routeMode = 2;
        // Both route calls below follow the element's first flight, not the previous one, so the
        // third flight's place does not depend on the second.
        const Flight& leader = mission.flights[first];
        if (kind == ElementCode::Y && e.attack) {
            NextShiftedRoute(g.Route, leader);
        } else {
            FollowLeaderRoute(g.Route, leader, j, c.targetPos);
        }
        if (kind == ElementCode::N) CopyText(g.landingTarget, carrier->Name);  // the deck, as the leader's
        g.Planes = s[j];
        NameFlight(g, GetSquadWing(plane.side, c.unitName));
        // The slot follows j, not the number of flights placed, so a skipped second flight leaves
        // ownGroup2 unclaimed.
        Claim(j == 1 ? mission.ownGroup2 : mission.ownGroup3, index);
        previous = index;
    }
}
