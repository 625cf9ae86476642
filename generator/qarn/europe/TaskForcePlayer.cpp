// The player's elements of a task force: Y (his group from its airfield), U
// (his group starting in the air at the special-start points) and Z (his
// flight on the route of the mission's first flight).
#include "qarn/campaign/MissionRecord.h"
#include "qarn/europe/TaskForce.h"
#include "qarn/europe/TaskForceSteps.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/messages/FlightSize.h"
#include "qarn/routes/FighterRoutes.h"
#include "qarn/routes/FollowerRoutes.h"
#include "qarn/routes/InterceptRoutes.h"
#include "qarn/routes/MainRoutes.h"
#include "qarn/run/RunCodes.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include <cstring>

namespace {

// Must run before PlayerSizes: e.number goes in by reference and may be cut to the pilots at hand,
// and the flight sizes have to follow from the cut number.
const LoadoutRecord& PlayerPlane(TaskElement& e, const char* code) {
    return PlayerElementPlane(e.context, e.group.side, e.number, code);
}

// The sizes of the player's flights; a size that has none stops the run.
void PlayerSizes(TaskElement& e, int32_t (&s)[3], bool fighterLoad) {
    // A first flight of size 0 counts as a failure too, since the builders place s[0] without
    // testing it.
    s[0] = s[1] = s[2] = 0;
    if (!AdjustFlightSize(e.context, s[0], s[1], s[2], e.number, fighterLoad) || s[0] <= 0) {
        LogFormat("No flights for the player's group of %d planes\n", static_cast<int>(e.number));
        FatalError();
    }
}

// -1 marks a free slot. The first flight to claim it keeps it, so a second Y or U element adds
// flights without moving the player's group numbers.
void ClaimPlayerGroup(int32_t& slot, int32_t index) {
    if (slot == -1) slot = index;
}

// Requires a flight placed earlier, with its plane and route set; the callers read both.
const Flight& FlightZero(const TaskElement& e) { return e.mission.flights[0]; }

// What a Y or U group's first flight takes: its loadout, route mode and
// objective reference.
struct Lead {
    // A null target leaves the first flight without an objective reference. Mode 1 selects the
    // special start of a group's second element, mode 0 the ordinary routes.
    const LoadoutRecord* loadout;
    int32_t routeMode = 0;
    const char* target = nullptr;
};

// A Y or U group: the sizes of its flights, then the first flight (drop tanks
// when far, skill 2, its route, size and wing), then the second and third,
// each from the loadout of the one before, adjusted, with route mode 2.
template <class LeadRoute, class Adjust, class FollowRoute>
void PlaceGroup(TaskElement& e, const LoadoutRecord& plane, Lead lead, LeadRoute leadRoute, Adjust adjust,
                FollowRoute followRoute) {
    int32_t s[3];
    // Asked before the drop tanks go on, so the sizes follow from the code of the loadout without
    // them.
    PlayerSizes(e, s, IsFighterLoadoutCode(lead.loadout->code));
    if (e.far) lead.loadout = FindDropTankLoadout(lead.loadout);
    int32_t first = 0;
    Flight& f = NextFlight(e.mission, first);
    f.Plane = lead.loadout;
    f.Skill = 2;
    f.routeMode = lead.routeMode;
    if (lead.target) SetWayTarget(f, lead.target);
    // The callback reads f.Plane and f.routeMode, so both must be set by now. It gets the sizes as
    // well, because Y routes a lone attack flight differently from one with followers.
    leadRoute(f, s);
    f.Planes = s[0];
    NameFlight(f, GetSquadWing(plane.side, e.context.unitName));
    ClaimPlayerGroup(e.mission.playerGroup, first);

    int32_t previous = first;
    for (int32_t j = 1; j < 3; ++j) {
        // An empty second slot doesn't end the loop: a third flight would still be placed, with
        // the loadout of the last flight before it.
        if (s[j] <= 0) continue;
        int32_t index = 0;
        Flight& g = NextFlight(e.mission, index);
        g.Plane = e.mission.flights[previous].Plane;
        adjust(g, j);
        if (e.far) g.Plane = FindDropTankLoadout(g.Plane);
        g.Skill = 2;
        g.routeMode = 2;
        // Both followers take their route from the first flight, although their loadout comes from
        // the flight before them.
        followRoute(g, e.mission.flights[first], j);
        g.Planes = s[j];
        NameFlight(g, GetSquadWing(plane.side, e.context.unitName));
        ClaimPlayerGroup(j == 1 ? e.mission.ownGroup2 : e.mission.ownGroup3, index);
        previous = index;
    }
}

bool ObjectiveFlag(int32_t taskKind) { return taskKind != TaskKind::Patrol && taskKind != TaskKind::Transfer; }

}  // namespace

const LoadoutRecord& PlayerElementPlane(CampaignContext& c, int32_t groupSide, int32_t& number, const char* code) {
    // Eight aircraft asked of five pilots become 4. With fewer than 4 or more than 8 pilots
    // groupCut is still set, but the number stays as asked.
    if (number > c.availablePilots) {
        c.groupCut = true;
        switch (c.availablePilots) {
        case 4:
        case 5: number = 4; break;
        case 6:
        case 7: number = 6; break;
        case 8: number = 8; break;
        default: break;
        }
    }
    if (groupSide != c.side) {
        LogFormat("Script error: %s element in enemy group\n", code);
        FatalError();
    }
    // The table ends with a null pointer. The first record with a matching plane wins, so the
    // order of the table decides which loadout the later Find and Pick steps start from.
    for (LoadoutRecord* const* r = ActiveLoadoutTable().Records(); *r; ++r) {
        if (std::strcmp((*r)->plane, c.planeKey) == 0) return **r;
    }
    LogFormat("Can't find our plane: %s\n", c.planeKey);
    FatalError();
}

// Settles the first flight's loadout, mode and target, then lets PlaceGroup build up to three
// flights through the three callbacks. Against is tested before the element's index, so each Y
// element of a second group intercepts. In a first group, elements from the third on get none of
// the special cases.
void PlacePlayerY(TaskElement& e) {
    CampaignContext& c = e.context;
    const LoadoutRecord& plane = PlayerPlane(e, "Y");
    Lead lead{&plane};
    bool attack = false;
    if (e.taskKind == TaskKind::Against) {
        lead.loadout = PickLoadout13(lead.loadout);
        FlightZeroReference(e.mission, c.targetRef[0]);
        lead.target = c.targetRef[0];
    } else if (e.index == 0) {
        if (IsAttackTask(e.taskKind)) {
            lead.loadout = FindTargetLoadoutVariant(lead.loadout, Nation, e.taskKind);
            attack = true;
            lead.target = c.targetRef[0];
        } else if (e.taskKind == TaskKind::Patrol || e.taskKind == TaskKind::Transfer) {
            lead.loadout = FindLoadout32(lead.loadout);
        }
    } else if (e.index == 1) {
        lead.routeMode = 1;
    }
    PlaceGroup(
        e, plane, lead,
        [&](Flight& f, const int32_t (&s)[3]) {
            const FlakArea* flak = e.world.FlakAreas;
            const int flakCount = e.world.FlakAreaCount;
            const LoadoutRecord& loadout = *f.Plane;
            if (e.taskKind == TaskKind::Against) {
                const Flight& first = FlightZero(e);
                InterceptRoute(f.Route, first.Route, first.Plane->speed, e.a, e.b, e.c, e.d, c.targetPos, loadout,
                               false);
            } else if (f.routeMode == 1) {
                MainRouteFixedStart(f.Route, e.a, e.b, e.c, e.d, c.targetPos, loadout, false);
            } else if (s[1] > 0 && attack) {
                // Goes together with NextShiftedRoute, which the followers of an attack get below.
                // Sizes 4, 4, 0 take this branch; an attack of 4, 0, 0 has no follower and goes on
                // to MainRouteAvoidFlak.
                BomberLeaderRoute(f.Route, e.a, e.b, e.c, e.d, c.targetPos, loadout, flak, flakCount);
            } else {
                MainRouteAvoidFlak(f.Route, e.a, e.b, e.c, e.d, c.targetPos, loadout, ObjectiveFlag(e.taskKind),
                                   flak, flakCount);
            }
        },
        [&](Flight& g, int32_t j) {
            if (e.taskKind == TaskKind::Against) {
                g.Plane = PickLoadout13(g.Plane);
                FlightZeroReference(e.mission, c.targetRef[j]);
                SetWayTarget(g, c.targetRef[j]);
            } else if (e.index == 0 && IsAttackTask(e.taskKind)) {
                // Applied once more to the loadout inherited from the flight before. Each follower
                // names a reference of its own: j = 1 takes targetRef[1], j = 2 takes
                // targetRef[2].
                g.Plane = FindTargetLoadoutVariant(g.Plane, Nation, e.taskKind);
                SetWayTarget(g, c.targetRef[j]);
            }
        },
        [&](Flight& g, const Flight& leader, int32_t j) {
            if (attack) NextShiftedRoute(g.Route, leader);
            else FollowLeaderRoute(g.Route, leader, j, c.targetPos);
        });
}

// Follows the same plan as Y but starts in the air, so the four airfield points are not used.
// Against has no case of its own here: such a group takes the air routes and names no reference.
void PlacePlayerU(TaskElement& e) {
    CampaignContext& c = e.context;
    const LoadoutRecord& plane = PlayerPlane(e, "U");
    Lead lead{&plane};
    if (e.index == 0) {
        // Tested before IsAttackTask, so the first flight against a soft target takes FindLoadout8
        // whatever IsAttackTask answers for that kind.
        if (e.taskKind == TaskKind::SoftTarget) {
            lead.loadout = FindLoadout8(lead.loadout, 0);
            lead.target = c.targetRef[0];
        } else if (IsAttackTask(e.taskKind)) {
            lead.loadout = FindTargetLoadoutVariant(lead.loadout, Nation, e.taskKind);
            lead.target = c.targetRef[0];
        } else if (e.taskKind == TaskKind::Patrol || e.taskKind == TaskKind::Transfer) {
            lead.loadout = FindLoadout32(lead.loadout);
        }
    } else if (e.index == 1) {
        lead.routeMode = 1;
    }
    // The followers of the first element carry bombs against a target of
    // their own (not against armour).
    const bool bombers = e.index == 0 && IsAttackTask(e.taskKind) && e.taskKind != TaskKind::Armour;
    PlaceGroup(
        e, plane, lead,
        [&](Flight& f, const int32_t (&)[3]) {
            if (f.routeMode == 1) {
                // The second element is given an altitude 800 above the first route point of the
                // mission's first flight, 2800 for a point at 2000. That flight must have its
                // route by now.
                const double altitude = FlightZero(e).Route.points[0].altitude + 800.0;
                AirMainRouteShortLeg(f.Route, c.inXYPoint, c.inXYPoint2, c.targetPos, *f.Plane, false, altitude);
            } else {
                AirMainRoute(f.Route, c.inXYPoint, c.inXYPoint2, c.targetPos, *f.Plane, ObjectiveFlag(e.taskKind));
            }
        },
        [&](Flight& g, int32_t j) {
            // Followers that do not bomb keep the loadout inherited from the first flight,
            // including the variant chosen against armour.
            if (!bombers) return;
            g.Plane = FindBombLoadout(g.Plane);
            SetWayTarget(g, c.targetRef[j]);
        },
        [&](Flight& g, const Flight& leader, int32_t j) { FollowLeaderRoute(g.Route, leader, j, c.targetPos); });
}

// Places a single flight of s[0] aircraft, whatever the other two sizes are. It does not look at
// e.far, so no drop tanks are added.
void PlacePlayerZ(TaskElement& e) {
    CampaignContext& c = e.context;
    const LoadoutRecord& plane = PlayerPlane(e, "Z");
    int32_t s[3];
    PlayerSizes(e, s, true);
    // The reference and the route both come from flights[0], so an earlier flight has to exist
    // before NextFlight adds this one; otherwise the flight would be following itself.
    FlightZeroReference(e.mission, c.targetRef[0]);
    int32_t index = 0;
    Flight& f = NextFlight(e.mission, index);
    f.Plane = &plane;
    SetWayTarget(f, c.targetRef[0]);
    // Deliberately ViaLeaderRoute, the route made for this element (off its
    // own airfield, over the first flight's climb-out point, home again),
    // rather than a plain copy of the first flight's whole route.
    ViaLeaderRoute(f.Route, FlightZero(e).Route, e.a, e.b, e.c, e.d, plane);
    ClaimPlayerGroup(e.mission.playerGroup, index);
    f.Planes = s[0];
    NameFlight(f, GetSquadWing(plane.side, c.unitName));
}
