/*
 * Adds chance encounters to a mission, at most one per call of RandomEncounter: an airfield
 * scramble, a US flight, or one kind from an eleven-way draw. The builders share a pattern: read
 * the airfields of both sides, append a flight, choose its plane, then build the route, which
 * needs the plane. The global Encounters outlives each call; its call count reserves some kinds
 * for the first encounter, and its per-kind counts vary airfields and turning points. Draws come
 * from one sequence, so their order decides the whole result.
 */
#include "qarn/europe/RandomEncounters.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/MissionRecord.h"
#include "qarn/europe/Corridor.h"
#include "qarn/europe/PlanePicks.h"
#include "qarn/europe/TaskForceSteps.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/maps/MapTowns.h"
#include "qarn/routes/EncounterRoutes.h"
#include "qarn/routes/FollowerRoutes.h"
#include "qarn/routes/MainRoutes.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <algorithm>
#include <cstring>

// Each per-kind counter is read before it is raised, so the first encounter of a kind sees 0.
EncounterCounters Encounters;

namespace {

constexpr double kScrambleCorridor = 10000.0;
constexpr int32_t kUsNation = 4;

// The four route points of one airfield of the mission.
struct Field {
    // Raid, reconnaissance and staff routes begin with p[0] and p[1] of one field and end with
    // p[2] and p[3] of another.
    Vec2 p[4];
};

Field FieldOf(const CampaignContext& context, int32_t index) {
    const WarDB& world = *context.world;
    // An unset or foreign index stops the run here instead of reading outside the airfield array.
    if (index < 0 || index >= world.AirfieldCount) {
        LogFormat("RandomEncounter: no airfield %d on the map\n", static_cast<int>(index));
        FatalError();
    }
    Field field;
    for (int n = 0; n < 4; ++n) field.p[n] = world.Airfields[index].Points[n];
    return field;
}

// The home and second airfields of the player's side and of the enemy's.
struct Roles {
    int32_t own;
    int32_t enemy;
    int32_t ownHome, ownSecond, enemyHome, enemySecond;
};

Roles RolesOf(const CampaignContext& c) {
    // Any side other than 1 is handled as blue.
    const bool red = c.side == 1;
    return Roles{c.side,
                 OppositeSide(c.side),
                 red ? c.redHomeAirfield : c.blueHomeAirfield,
                 red ? c.redSecondAirfield : c.blueSecondAirfield,
                 red ? c.blueHomeAirfield : c.redHomeAirfield,
                 red ? c.blueSecondAirfield : c.redSecondAirfield};
}

// A pair whose size is fixed still draws once for it.
int32_t PairOfPlanes() {
    // The value is dropped on purpose of sequence: without this call every later draw of the run
    // would shift.
    CrtRand();
    return 2;
}

// index receives the new flight's place in mission.flights, by which escorts and wingmen later
// find their leader.
Flight& AddFlight(CampaignContext& context, int32_t& index) { return NextFlight(*context.mission, index); }
Flight& AddFlight(CampaignContext& context) {
    int32_t index = 0;
    return AddFlight(context, index);
}

// The enemy fighters of the stock, weighted by their counts: the first
// record of code 11 of the enemy side for each entry's plane.
const LoadoutRecord* WeightedEnemyFighter(const CampaignContext& context, int32_t enemy) {
    const int32_t entries = std::min<int32_t>(context.planeStockCount, CampaignContext::kMaxPlaneStock);
    // Must give the same answer in both passes below, since the total of the first bounds the draw
    // used by the second.
    const auto fighterOf = [&](const PlaneStock& entry) -> const LoadoutRecord* {
        if (!entry.planeClass) return nullptr;
        for (LoadoutRecord* const* r = ActiveLoadoutTable().Records(); *r; ++r) {
            if ((*r)->code == 11 && (*r)->side == enemy && std::strcmp((*r)->plane, entry.planeClass->plane) == 0)
                return *r;
        }
        return nullptr;
    };
    int64_t total = 0;
    for (int32_t i = 0; i < entries; ++i) {
        if (fighterOf(context.planeStock[i])) total += context.planeStock[i].count;
    }
    // Unlike PickPlane there is no fallback to the whole table, so an enemy without stocked
    // fighters ends the run. The test also keeps the remainder below from dividing by zero.
    if (total <= 0) {
        LogText("No random enemy fighters found\n");
        FatalError();
    }
    const int64_t r = CrtRand() % total;
    int64_t sum = 0;
    for (int32_t i = 0; i < entries; ++i) {
        const LoadoutRecord* record = fighterOf(context.planeStock[i]);
        if (!record) continue;
        sum += context.planeStock[i].count;
        // With counts 20 and 40, draws 0 to 19 take the first plane and 20 to 59 the second; the
        // comparison is strict, so 20 belongs to the second.
        if (sum > r) return record;
    }
    LogText("Can't select random enemy fighter\n");
    FatalError();
}

// The raid of one side: k its raids before this one.
void AddRaid(CampaignContext& context, int32_t raider, int32_t k, bool own) {
    const bool red = raider == 1;
    const int32_t home = red ? context.redHomeAirfield : context.blueHomeAirfield;
    const int32_t second = red ? context.redSecondAirfield : context.blueSecondAirfield;
    const int32_t otherHome = red ? context.blueHomeAirfield : context.redHomeAirfield;
    const int32_t otherSecond = red ? context.blueSecondAirfield : context.redSecondAirfield;
    // The first raid (k = 0) goes from home to the second field, the next from the second field to
    // home, and later ones start and land at the second field.
    const Field from = FieldOf(context, k == 1 ? second : (k == 0 ? home : second));
    const Field to = FieldOf(context, k == 0 ? second : (k == 1 ? home : second));
    const int32_t unit = context.world->RandomStatic(OppositeSide(raider));
    // RandomStatic's -1 means no object to bomb; the raid then goes for an enemy airfield, the
    // home field for k = 1 and the second field otherwise.
    const Vec2 target = unit != -1 ? Vec2{context.world->Statics[unit].X, context.world->Statics[unit].Y}
                                   : FieldOf(context, k == 1 ? otherHome : otherSecond).p[0];

    int32_t leader = 0;
    Flight& bombers = AddFlight(context, leader);
    // The player's side may also fly code 9 here, the enemy only codes 1 and 6.
    bombers.Plane = own ? PickPlaneSpecial(context, raider, from.p[0], 1, 6, 9)
                        : PickPlaneSpecial(context, raider, from.p[0], 1, 6, 0);
    bombers.Skill = PickSkill(context, bombers.Plane->side);
    // The player's side gets 2 to 4 bombers for one draw; the enemy gets 4 without one.
    bombers.Planes = own ? 2 + CrtRand() % 3 : 4;
    MainRoute(bombers.Route, from.p[0], from.p[1], to.p[2], to.p[3], target, *bombers.Plane, true);
    NameFlight(bombers, PickAiWing(context, *bombers.Plane, 1));
    bombers.wayTarget[0] = '\0';
    // A night raid flies without escort and so makes none of the escort's draws.
    if (context.mission->night) return;

    Flight& escort = AddFlight(context);
    escort.Plane = PickPlane(context, raider, 11, 0, 0);
    escort.Skill = PickSkill(context, escort.Plane->side);
    // Built from the leader's flight, so the bombers' route must be finished first.
    FollowLeaderRoute(escort.Route, context.mission->flights[leader], -10, target);
    escort.Planes = PairOfPlanes();
    NameFlight(escort, PickAiWing(context, *escort.Plane, 4));
}

// The United States fighters of the table (code 11, nation 4), one drawn;
// null, logged, when there are none.
const LoadoutRecord* UsFighter() {
    // Searches the loadout table, not the campaign's stock, so these fighters need not be stocked
    // and each record has the same weight.
    int32_t count = 0;
    for (LoadoutRecord* const* r = ActiveLoadoutTable().Records(); *r; ++r) {
        if ((*r)->code == 11 && (*r)->nation == kUsNation) ++count;
    }
    if (count == 0) {
        LogText("US fighter not found\n");
        return nullptr;
    }
    int32_t k = CrtRand() % count;
    for (LoadoutRecord* const* r = ActiveLoadoutTable().Records(); *r; ++r) {
        // k falls only on matching records, because the tests before it end the expression for the
        // others.
        if ((*r)->code == 11 && (*r)->nation == kUsNation && k-- == 0) return *r;
    }
    return nullptr;
}

// A US flight of four: its plane, skill and wing; the route is the caller's.
Flight* UsFlight(CampaignContext& context) {
    // The plane is found before the flight is added, so a table without US fighters leaves no
    // empty flight in the mission.
    const LoadoutRecord* plane = UsFighter();
    if (!plane) return nullptr;
    Flight& flight = AddFlight(context);
    flight.Plane = plane;
    flight.Skill = 2;
    flight.Planes = 4;
    NameFlight(flight, GetFlaggedWingExcept(1, 12, kUsNation, context.unitName));
    return &flight;
}

// The entry point on the western map edge: 'around' moved by up to 20 km
// north or south (the plus draw first).
Vec2 WestEdgePoint(Vec2 around) {
    // Two separate statements fix the order of the draws; inside one expression C++ would not
    // guarantee it. Draws of 15000 and 4000 move the point 11,000 m north.
    const int32_t plus = CrtRand() % 20000;
    const int32_t minus = CrtRand() % 20000;
    return Vec2{0.0, around.y + plus - minus};
}

}  // namespace

void RandomEncounter(CampaignContext& context) {
    MissionRecord& mission = *context.mission;
    // Counted before anything is chosen. Branches that lower it again give the call back, so the
    // next call can still be the first; a branch that merely breaks uses the call up without
    // adding a flight.
    ++Encounters.calls;
    const bool first = Encounters.calls == 1;
    if (StrongerSide(mission) == context.side) {
        // Drawn whenever the player's side is stronger, even on later calls where it cannot lead
        // to a scramble. If no scramble fits, the choice goes on below.
        const int32_t r = CrtRand() % 2;
        if (r == 1 && first && AddAirfieldScramble(context)) return;
    }
    const int32_t us = CrtRand() % 5;
    // A false result lets the ordinary draw follow, after the draws AddUsEncounter may already
    // have made.
    if (us == 1 && first && AddUsEncounter(context)) return;

    const bool night = mission.night;
    switch (CrtRand() % 11) {
    case 0:
        // Needs a fighter mission and the first call; otherwise the call is spent with nothing
        // added.
        if (!context.fighter || !first) break;
        LogText("Attack on takeoff\n");
        AddTakeoffAttack(context);
        break;
    case 1:
        if (night || !first) break;
        LogText("Ace attack\n");
        AddAceAttack(context);
        break;
    case 2:
        if (night) {
            // At night the first call goes from 1 back to 0, so the next one counts as first
            // again.
            --Encounters.calls;
            break;
        }
        LogText("Enemy recon\n");
        AddEnemyRecon(context);
        break;
    case 3:
        if (night) {
            --Encounters.calls;
            break;
        }
        LogText("Our recon\n");
        AddOwnRecon(context);
        break;
    case 4:
        if (night) {
            --Encounters.calls;
            break;
        }
        LogText("Staff plane\n");
        AddStaffPlane(context);
        break;
    case 5:
        if (night) {
            --Encounters.calls;
            break;
        }
        if (!first) break;
        LogText("Enemy vulchers\n");
        AddEnemyVulchers(context);
        break;
    case 6:
        // Hunters come only against a player's side that holds more aircraft. Otherwise the call
        // is given back, but a later call that passes this test is still spent by the check below.
        if (night || StrongerSide(mission) != context.side) {
            --Encounters.calls;
            break;
        }
        if (!first) break;
        LogText("Enemy hunters\n");
        AddEnemyHunters(context);
        break;
    case 7:
        // Bombers of either side may come at night and on any call, and repeat through their own
        // counters.
        LogText("Our bombers\n");
        AddOwnBombers(context);
        break;
    case 8:
        LogText("Enemy bombers\n");
        AddEnemyBombers(context);
        break;
    // Takes both 9 and 10, so returning flights hold two of the eleven values.
    default:
        LogText("Our returning\n");
        AddOwnReturning(context);
        break;
    }
}

bool AddAirfieldScramble(CampaignContext& context) {
    MissionRecord& mission = *context.mission;
    // All refusals come before the first draw and the first added flight, so a false result leaves
    // mission and random sequence as they were.
    if (mission.flightCount < 1) return false;
    const Flight& lead = mission.flights[0];
    if (!lead.Plane || lead.Plane->side != context.side) return false;
    // The mark must be a later point of the route: at 0 the corridor would have no length, and at
    // count or more it would lie past the route's points.
    if (lead.Route.mark <= 0 || lead.Route.mark >= lead.Route.count) return false;
    const Vec2 w0 = lead.Route.points[0];
    const Vec2 wm = lead.Route.points[lead.Route.mark];
    const WarDB& world = *context.world;
    const int32_t enemy = OppositeSide(context.side);
    int32_t base = -1;
    // Stops at the first enemy airfield in table order that lies in the corridor, which need not
    // be the one nearest to the lead.
    for (int32_t i = 0; i < world.AirfieldCount && base < 0; ++i) {
        const Airfield& field = world.Airfields[i];
        if (field.Side == enemy && InCorridor(w0, wm, field.Points[0], kScrambleCorridor)) base = i;
    }
    if (base < 0) return false;
    const Field f = FieldOf(context, base);
    const double leadSpeed = lead.Plane->speed;

    Flight& flight = AddFlight(context);
    flight.Plane = PickPlaneSpecial(context, enemy, f.p[0], 11, 0, 0);
    flight.Skill = PickSkill(context, flight.Plane->side);
    // Replaces the plane before the route and the wing are made, so both use the final loadout
    // record.
    flight.Plane = PickLoadout13(flight.Plane);
    EncounterRouteInit(flight.Route, f.p[0], f.p[1], Midpoint(w0, f.p[0]), f.p[2], f.p[3], *flight.Plane);
    NameFlight(flight, PickAiWing(context, *flight.Plane, 4));
    const int32_t metres = static_cast<int32_t>(PointDistance(w0, f.p[0]));
    // Delays the start by the lead's flying time from its first point to this field. Kilometres
    // are cut to whole ones first and the result is cut again: 45,600 m at speed 300 gives 45 * 60
    // / 300 = 9.
    flight.StartTime = static_cast<int32_t>((metres / 1000) * 60 / leadSpeed);
    flight.Planes = PairOfPlanes();
    return true;
}

bool AddUsEncounter(CampaignContext& context) {
    if (!IsMapTownTable(context.townTable, "Balaton") && !IsMapTownTable(context.townTable, "Berlin")) return false;
    // Four of the five remainders give a pass. The fifth gives an attack on the airfield for a
    // side 2 player, and for side 1 a false result that sends the caller on to its ordinary draw.
    if (CrtRand() % 5 != 0) {
        LogText("US pass\n");
        // The result is true even if the table held no US fighter and no flight was added.
        AddUsPass(context);
        return true;
    }
    if (context.side == 2) {
        LogText("US vulchers\n");
        AddUsVulchers(context);
        return true;
    }
    return false;
}

void AddUsPass(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    Flight* flight = UsFlight(context);
    if (!flight) return;
    const Vec2 own = FieldOf(context, roles.ownHome).p[0];
    // The edge point is drawn after the flight's plane and wing; moving it up would change which
    // fighter is picked.
    const Vec2 entry = WestEdgePoint(own);
    UsPassRoute(flight->Route, FieldOf(context, roles.enemyHome).p[0], own, entry, *flight->Plane);
}

void AddUsVulchers(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    Flight* flight = UsFlight(context);
    if (!flight) return;
    const Field own = FieldOf(context, roles.ownHome);
    const Vec2 entry = WestEdgePoint(own.p[1]);
    UsVulcherRoute(flight->Route, own.p[0], own.p[1], entry, *flight->Plane);
}

void AddTakeoffAttack(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    const Field own = FieldOf(context, roles.ownHome);
    const Field enemy = FieldOf(context, roles.enemyHome);
    // Picked by stock weight before the flight is added. Size and skill are fixed below without
    // draws, unlike in AddEnemyVulchers.
    const LoadoutRecord* plane = PickLoadout13(WeightedEnemyFighter(context, roles.enemy));
    Flight& flight = AddFlight(context);
    flight.Plane = plane;
    // The player's home field is the place attacked; the enemy's home field supplies the landing
    // points.
    VulcherRoute(flight.Route, own.p[0], own.p[1], enemy.p[2], enemy.p[3], *plane);
    flight.Planes = 2;
    flight.Skill = 2;
    NameFlight(flight, PickAiWing(context, *plane, 4));
}

void AddAceAttack(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    const int32_t aces = std::min<int32_t>(context.aceCount, CampaignContext::kMaxAces);
    // Only a living ace with a plane of the enemy side qualifies. The same test serves the count
    // and the selection, so the drawn k always meets an ace.
    const auto candidate = [&](const Ace& ace) {
        return ace.alive && ace.planeClass && ace.planeClass->side == roles.enemy;
    };
    int32_t count = 0;
    for (int32_t i = 0; i < aces; ++i) count += candidate(context.aces[i]) ? 1 : 0;
    if (count == 0) {
        LogText("No enemy aces found\n");
        return;
    }
    int32_t k = CrtRand() % count;
    const Ace* ace = nullptr;
    for (int32_t i = 0; i < aces && !ace; ++i) {
        if (candidate(context.aces[i]) && k-- == 0) ace = &context.aces[i];
    }
    const Field own = FieldOf(context, roles.ownHome);
    const Field enemy = FieldOf(context, roles.enemyHome);
    // Two thirds of the way from the player's field to the target: with the field at x = 30,000
    // and the target at 90,000, p.x is 70,000.
    const Vec2 p{(2.0 * context.targetPos.x + own.p[1].x) / 3.0, (2.0 * context.targetPos.y + own.p[1].y) / 3.0};
    const bool winter = context.world->Winter != 0;

    MissionRecord& mission = *context.mission;
    int32_t leader = 0;
    Flight& flight = AddFlight(context, leader);
    flight.Plane = ace->planeClass;
    EncounterRoute(flight.Route, p, own.p[1], enemy.p[2], enemy.p[3], *flight.Plane);
    flight.Planes = 1;
    const char* skin = winter ? ace->skin2 : ace->skin;
    // An empty skin name leaves the flight's skin entry untouched.
    if (skin[0]) flight.Skins[0] = skin;
    flight.Skill = 3;
    NameFlight(flight, GetSquadWing(flight.Plane->side, ace->squad));
    mission.aceName = ace->name;
    // Records the ace's flight by its index in the mission, the same index the wingmen use to
    // follow him.
    mission.aceFlight = leader;

    // An ace without a second plane class flies alone, and the wingmen's draws are not made.
    if (!ace->planeClass2) return;
    Flight& wingmen = AddFlight(context);
    wingmen.Plane = ace->planeClass2;
    FollowLeaderRoute(wingmen.Route, mission.flights[leader], 1, own.p[1]);
    // With the ace this makes a group of two or four.
    wingmen.Planes = CrtRand() % 2 == 1 ? 1 : 3;
    wingmen.Skill = 2;
    NameFlight(wingmen, GetSquadWing(wingmen.Plane->side, ace->squad));
}

void AddEnemyRecon(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    const Field home = FieldOf(context, roles.enemyHome);
    const Field second = FieldOf(context, roles.enemySecond);
    const Vec2 own = FieldOf(context, roles.ownHome).p[0];
    // Each earlier enemy reconnaissance moves the turning point 5 km in both x and y, so repeated
    // ones do not share a point.
    const double shift = 5000.0 * Encounters.enemyRecon;
    // One third of the way from the enemy's field to the player's. With these at 60,000 and 30,000
    // the first flight turns at 50,000 and the second at 55,000.
    const Vec2 t{(2.0 * home.p[1].x + own.x) / 3.0 + shift, (2.0 * home.p[1].y + own.y) / 3.0 + shift};
    Flight& flight = AddFlight(context);
    flight.Plane = PickPlaneSpecial(context, roles.enemy, home.p[0], 20, 0, 0);
    flight.Skill = 3;
    flight.Planes = 1;
    MainRoute(flight.Route, home.p[0], home.p[1], second.p[2], second.p[3], t, *flight.Plane, false);
    NameFlight(flight, PickAiWing(context, *flight.Plane, 0));
    ++Encounters.enemyRecon;
}

void AddOwnRecon(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    const Field second = FieldOf(context, roles.ownSecond);
    const Field home = FieldOf(context, roles.ownHome);
    const Vec2 enemy = FieldOf(context, roles.enemyHome).p[0];
    // One third of the way from the second field to the enemy's home. There is no shift here, so
    // repeated flights share this point.
    const Vec2 t{(2.0 * second.p[1].x + enemy.x) / 3.0, (2.0 * second.p[1].y + enemy.y) / 3.0};
    Flight& flight = AddFlight(context);
    flight.Plane = PickPlaneSpecial(context, roles.own, second.p[0], 20, 0, 0);
    flight.Skill = 3;
    flight.Planes = 1;
    MainRoute(flight.Route, second.p[0], second.p[1], home.p[2], home.p[3], t, *flight.Plane, false);
    NameFlight(flight, PickAiWing(context, *flight.Plane, 0));
}

void AddStaffPlane(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    const Field second = FieldOf(context, roles.ownSecond);
    const Field home = FieldOf(context, roles.ownHome);
    Flight& flight = AddFlight(context);
    flight.Plane = PickPlaneSpecial(context, roles.own, second.p[0], 19, 0, 0);
    flight.Skill = 1;
    flight.Planes = 1;
    // The staff plane only moves between the side's own fields, second to home, with the point
    // halfway between them as its target.
    MainRoute(flight.Route, second.p[0], second.p[1], home.p[2], home.p[3], Midpoint(home.p[2], second.p[1]),
              *flight.Plane, false);
    NameFlight(flight, PickAiWing(context, *flight.Plane, 0));
}

void AddEnemyVulchers(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    const Field own = FieldOf(context, roles.ownHome);
    const Field enemy = FieldOf(context, roles.enemyHome);
    Flight& flight = AddFlight(context);
    // The national variant is judged at the player's airfield, where the attack happens, not at
    // the enemy's base. On the Leningrad map this decides whether Finnish planes come.
    flight.Plane = PickLoadout13(PickPlaneSpecial(context, roles.enemy, own.p[0], 11, 0, 0));
    flight.Skill = PickSkill(context, flight.Plane->side);
    flight.Planes = PairOfPlanes();
    VulcherRoute(flight.Route, own.p[0], own.p[1], enemy.p[2], enemy.p[3], *flight.Plane);
    NameFlight(flight, PickAiWing(context, *flight.Plane, 4));
    // Gives a start time from 15 to 44, drawn after the wing.
    flight.StartTime = 15 + CrtRand() % 30;
}

void AddEnemyHunters(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    const Field second = FieldOf(context, roles.enemySecond);
    const Field home = FieldOf(context, roles.enemyHome);
    const Vec2 own = FieldOf(context, roles.ownHome).p[0];
    const double shift = 10000.0 * Encounters.enemyHunters;
    // One quarter of the way from the enemy's second field to the player's home: 80,000 and 40,000
    // give 70,000. Each earlier group adds 10 km in x and y.
    const Vec2 t{(3.0 * second.p[1].x + own.x) / 4.0 + shift, (3.0 * second.p[1].y + own.y) / 4.0 + shift};
    Flight& flight = AddFlight(context);
    // Uses the plain pick, so national variants play no part for hunters.
    flight.Plane = PickLoadout13(PickPlane(context, roles.enemy, 11, 0, 0));
    flight.Skill = 2;
    MainRoute(flight.Route, second.p[0], second.p[1], home.p[2], home.p[3], t, *flight.Plane, false);
    flight.Planes = CrtRand() % 2 == 1 ? 2 : 4;
    NameFlight(flight, PickAiWing(context, *flight.Plane, 4));
    ++Encounters.enemyHunters;
}

void AddOwnBombers(CampaignContext& context) {
    // The counter is passed before it is raised, because AddRaid expects the number of earlier
    // raids.
    AddRaid(context, context.side, Encounters.ownBombers, true);
    ++Encounters.ownBombers;
}

void AddEnemyBombers(CampaignContext& context) {
    AddRaid(context, OppositeSide(context.side), Encounters.enemyBombers, false);
    ++Encounters.enemyBombers;
}

void AddOwnReturning(CampaignContext& context) {
    const Roles roles = RolesOf(context);
    const int32_t k = Encounters.ownReturning;
    // The first flight returns from the enemy's second field to the player's home, the next from
    // the enemy's home to the player's second field, and later ones from home to home.
    const Field a = FieldOf(context, k == 0 ? roles.enemySecond : roles.enemyHome);
    const Field b = FieldOf(context, k == 1 ? roles.ownSecond : roles.ownHome);
    static const int32_t kCodes[3][3] = {{1, 11, 31}, {6, 9, 11}, {6, 1, 14}};
    // The third and all later flights share the last row. The three codes of a row are
    // alternatives of equal standing, not an order of preference.
    const int32_t* codes = kCodes[std::min<int32_t>(k, 2)];
    // Q1 lies beyond A: half of twice A plus B.
    const Vec2 q1{(2.0 * a.p[0].x + b.p[2].x) / 2.0, (2.0 * a.p[0].y + b.p[2].y) / 2.0};
    const Vec2 m = Midpoint(a.p[0], b.p[2]);
    Vec2 landing = b.p[2];
    if (context.side == 2 && k >= 2) landing = FieldOf(context, roles.ownSecond).p[2];
    const Vec2 q3{(2.0 * landing.x + a.p[0].x) / 2.0, (2.0 * landing.y + a.p[0].y) / 2.0};

    Flight& flight = AddFlight(context);
    flight.Plane = FindLoadout32(PickPlaneSpecial(context, roles.own, q1, codes[0], codes[1], codes[2]));
    flight.Skill = 1;
    NameFlight(flight, PickAiWing(context, *flight.Plane, 0));
    MainRoute(flight.Route, q1, m, b.p[2], b.p[3], q3, *flight.Plane, false);
    // Two to four aircraft, drawn after the plane and the wing.
    flight.Planes = 2 + CrtRand() % 3;
    ++Encounters.ownReturning;
}
