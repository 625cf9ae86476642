// The elements of a task force that the player does not fly: fighters (F),
// attack aircraft (A), bombers (B, dB, aB, fB), transports (T),
// reconnaissance (R), paratroop carriers (P), the sweeping bombers of Bx and
// the heavy bombers of By, Bz and hB.
#include "qarn/campaign/MissionRecord.h"
#include "qarn/database/Operations.h"
#include "qarn/database/WarDatabase.h"
#include "qarn/europe/PlanePicks.h"
#include "qarn/europe/TaskForce.h"
#include "qarn/europe/TaskForceSteps.h"
#include "qarn/europe/WingSplits.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/routes/EncounterRoutes.h"
#include "qarn/routes/FighterRoutes.h"
#include "qarn/routes/FollowerRoutes.h"
#include "qarn/routes/InterceptRoutes.h"
#include "qarn/routes/MainRoutes.h"
#include "qarn/wings/Wings.h"
#include "qarn/world/WarDB.h"

#include <algorithm>

namespace {

// How an element's first flight gets its route.
enum class FirstRoute {
    Fighter,         // the F rules
    AvoidFlak,       // MainRouteAvoidFlak
    AvoidFlakPlain,  // MainRouteAvoidFlakPlain
    Main,            // MainRoute
    Sweep,           // RandomSweepRoute from the approach and landing points
    RandomStart,     // AirMainRouteRandomStart from the special-start points
    Beyond,          // AirMainRouteBeyond
};

// The number of flight slots of an element, which also decides the table its count is read from:
// SplitIntoWings, SplitIntoSixWings or SplitIntoTwelveWings. A slot whose size stays 0 makes no
// flight.
enum class Split { Three, Six, Twelve };

// One row of behaviour per element code. PlaceOtherElement takes the loadout codes, split, wing
// class and follower rules from it, FirstRouteOf the route of the first flight. What depends on
// the task, the map or the night is coded outside the table, so a changed row may not be the whole
// change for F or Bx.
struct ElementRule {
    int32_t code;  // ElementCode
    // Handed to PickPlaneSpecial together, with 0 in the unused places: aB passes 14, 6 and 1, T
    // passes 31 alone.
    int32_t codes[3];  // loadout codes of the plane
    Split split;
    FirstRoute route;
    bool attack;        // the objective flag of the first flight's route
    int32_t wingClass;
    bool formation;     // followers fly FormationRoute, else FollowLeaderRoute
    bool wayTargets;    // the flights name the target references in turn
};

const ElementRule kRules[] = {
    {ElementCode::F, {11, 0, 0}, Split::Three, FirstRoute::Fighter, false, 4, false, false},
    {ElementCode::A, {9, 0, 0}, Split::Three, FirstRoute::AvoidFlak, true, 1, false, true},
    {ElementCode::B, {1, 6, 0}, Split::Three, FirstRoute::AvoidFlakPlain, true, 1, false, true},
    {ElementCode::dB, {6, 0, 0}, Split::Three, FirstRoute::AvoidFlakPlain, true, 1, false, true},
    {ElementCode::aB, {14, 6, 1}, Split::Three, FirstRoute::AvoidFlakPlain, true, 1, false, true},
    {ElementCode::fB, {14, 15, 16}, Split::Three, FirstRoute::AvoidFlak, true, 4, false, true},
    {ElementCode::T, {31, 0, 0}, Split::Three, FirstRoute::AvoidFlakPlain, true, 0, false, false},
    {ElementCode::R, {20, 0, 0}, Split::Three, FirstRoute::AvoidFlakPlain, false, 0, false, false},
    {ElementCode::P, {30, 0, 0}, Split::Six, FirstRoute::Main, true, 0, false, false},
    {ElementCode::Bx, {14, 6, 1}, Split::Three, FirstRoute::Sweep, false, 1, false, true},
    {ElementCode::By, {5, 0, 0}, Split::Twelve, FirstRoute::RandomStart, false, 1, true, true},
    {ElementCode::Bz, {5, 0, 0}, Split::Twelve, FirstRoute::RandomStart, false, 1, true, true},
    {ElementCode::hB, {5, 0, 0}, Split::Twelve, FirstRoute::Beyond, true, 1, true, true},
};

// Null means the code has no row, as for the player's Y, U and Z; PlaceOtherElement passes that on
// as false.
const ElementRule* RuleOf(int32_t code) {
    for (const ElementRule& rule : kRules) {
        if (rule.code == code) return &rule;
    }
    return nullptr;
}

// Start delay of the heavy bombers that come from off the map, minutes.
constexpr int32_t kOffMapDelay = 7;

bool IsHeavyBombers(int32_t code) {
    return code == ElementCode::By || code == ElementCode::Bz || code == ElementCode::hB;
}

// The k-th flight's (from 1) reference: 1, 2, 3, 1, 2, 3, then 3.
const char* WayReference(const CampaignContext& c, int32_t k) { return c.targetRef[k <= 6 ? (k - 1) % 3 : 2]; }

// The F element's loadout and reference for flight k (from 1): against the
// mission's first flight, or bombs for a target of its own, or (the first
// flight of a second element) the fixed-start route.
void FighterLoadout(TaskElement& e, Flight& f, int32_t k) {
    CampaignContext& c = e.context;
    // Holds for the first element of a group alone. Armour, Town and Patrol are not in the list,
    // so F flights there keep the loadout that was picked for them.
    const bool bombTask = e.index == 0 && (e.taskKind == TaskKind::SoftTarget || e.taskKind == TaskKind::PointTarget ||
                                           e.taskKind == TaskKind::Bridge || e.taskKind == TaskKind::Shipping);
    if (e.taskKind == TaskKind::Against) {
        f.Plane = PickLoadout13(f.Plane);
        // The reference text must be written before SetWayTarget is given it. F has three slots at
        // most, so k - 1 stays within 0 to 2.
        FlightZeroReference(e.mission, c.targetRef[k - 1]);
        SetWayTarget(f, c.targetRef[k - 1]);
    } else if (bombTask) {
        f.Plane = FindBombLoadout(f.Plane);
        SetWayTarget(f, c.targetRef[k - 1]);
    } else if (e.index == 1 && k == 1) {
        // FighterRouteOf tests this mode, so the loadout step has to run before the route step.
        // Followers do without it, because their route comes from the leader.
        f.routeMode = 1;
    }
}

// Reads the plane and route mode that FighterLoadout has just set. The Against case needs
// flights[0] to have its plane and route already; the other two cases each have one variant from
// an airfield and one that starts in the air.
void FighterRouteOf(TaskElement& e, Flight& f) {
    CampaignContext& c = e.context;
    const LoadoutRecord& loadout = *f.Plane;
    if (e.taskKind == TaskKind::Against) {
        const Flight& lead = e.mission.flights[0];
        // Heavy bombers placed earlier in the run send these fighters on FortInterceptRoute, which
        // is also given the altitude of the first flight's first route point.
        if (BomberElementSet) {
            FortInterceptRoute(f.Route, lead.Route, lead.Plane->speed, e.a, e.b, e.c, e.d, c.targetPos, loadout,
                               lead.Route.points[0].altitude);
        } else {
            InterceptRoute(f.Route, lead.Route, lead.Plane->speed, e.a, e.b, e.c, e.d, c.targetPos, loadout, false);
        }
    } else if (f.routeMode == 1) {
        if (e.airfield) MainRouteFixedStart(f.Route, e.a, e.b, e.c, e.d, c.targetPos, loadout, false);
        else AirMainRouteOffsetStart(f.Route, c.inXYPoint, c.inXYPoint2, c.targetPos, loadout, false);
    } else if (e.airfield) {
        MainRouteAvoidFlak(f.Route, e.a, e.b, e.c, e.d, c.targetPos, loadout, false, e.world.FlakAreas,
                           e.world.FlakAreaCount);
    } else {
        AirMainRoute(f.Route, c.inXYPoint, c.inXYPoint2, c.targetPos, loadout, true);
    }
}

void FirstRouteOf(TaskElement& e, const ElementRule& rule, Flight& f) {
    CampaignContext& c = e.context;
    const LoadoutRecord& loadout = *f.Plane;
    const FlakArea* flak = e.world.FlakAreas;
    const int flakCount = e.world.FlakAreaCount;
    // The cases inside the switch choose their own starting points and return; the remaining kinds
    // share the airfield test below.
    switch (rule.route) {
    case FirstRoute::Fighter: FighterRouteOf(e, f); return;
    case FirstRoute::Sweep: RandomSweepRoute(f.Route, e.c, e.d, c.targetPos, loadout, 0.0); return;
    case FirstRoute::RandomStart: AirMainRouteRandomStart(f.Route, c.inXYPoint, c.inXYPoint2, c.targetPos, loadout); return;
    case FirstRoute::Beyond:
        if (e.airfield) AirMainRouteBeyond(f.Route, e.c, e.c, c.targetPos, loadout, true);
        else AirMainRouteBeyond(f.Route, c.inXYPoint, c.inXYPoint2, c.targetPos, loadout, true);
        return;
    default: break;
    }
    // Without an airfield AvoidFlak, AvoidFlakPlain and Main come down to the same air start. The
    // objective flag is then true whatever the rule says, so the false of R counts just when it
    // takes off from an airfield.
    if (!e.airfield) {
        AirMainRoute(f.Route, c.inXYPoint, c.inXYPoint2, c.targetPos, loadout, true);
    } else if (rule.route == FirstRoute::AvoidFlak) {
        MainRouteAvoidFlak(f.Route, e.a, e.b, e.c, e.d, c.targetPos, loadout, rule.attack, flak, flakCount);
    } else if (rule.route == FirstRoute::AvoidFlakPlain) {
        MainRouteAvoidFlakPlain(f.Route, e.a, e.b, e.c, e.d, c.targetPos, loadout, rule.attack, flak, flakCount);
    } else {
        MainRoute(f.Route, e.a, e.b, e.c, e.d, c.targetPos, loadout, rule.attack);
    }
}

// A flight of two fighters with a bomber element: after Bx's followers, or
// as Bz's escort stacked over its leader.
void PlaceFighterPair(TaskElement& e, const Flight& leader, bool stacked) {
    const LoadoutRecord* plane = PickPlaneSpecial(e.context, e.group.side, e.d, 11, 0, 0);
    int32_t index = 0;
    Flight& f = NextFlight(e.mission, index);
    f.Plane = plane;
    f.routeMode = 1;
    f.Skill = PickSkill(e.context, plane->side);
    // Position 3 comes after Bx's own followers, which take positions 1 and 2 in
    // PlaceOtherElement.
    if (stacked) StackRoute(f.Route, leader, 1);
    else FollowLeaderRoute(f.Route, leader, 3, e.context.targetPos);
    f.Planes = 2;
    NameFlight(f, PickAiWing(e.context, *plane, 4));
}

}  // namespace

// Finds the rule, the plane and the sizes, then places the first flight, its followers and, for Bx
// and Bz, a fighter pair. B with 9 aircraft, at an intensity neither low nor high, splits into 3,
// 3, 3: three flights that name the first, second and third reference.
bool PlaceOtherElement(TaskElement& e, int32_t code) {
    const ElementRule* rule = RuleOf(code);
    if (!rule) return false;
    CampaignContext& c = e.context;
    const bool night = e.mission.night;
    // A working copy, since the table is const and Bx changes its codes: 1 alone at night, 14
    // alone by day on the western map, and 14, 6, 1 by day elsewhere.
    int32_t codes[3] = {rule->codes[0], rule->codes[1], rule->codes[2]};
    if (code == ElementCode::Bx) {
        if (night) codes[0] = 1, codes[1] = 0, codes[2] = 0;
        else if (OnWesternMap(c)) codes[1] = 0, codes[2] = 0;
    }
    const Vec2 point = code == ElementCode::Bx ? e.d : e.a;
    const LoadoutRecord* plane = PickPlaneSpecial(c, e.group.side, point, codes[0], codes[1], codes[2]);

    // Zero marks an empty slot. The tail behind a three or six flight split stays 0, and so does
    // the whole array when the count has no sizes.
    int32_t sizes[12] = {};
    int32_t flights = 3;
    if (rule->split == Split::Three) {
        // Has to start at zero: SplitIntoWings leaves the array untouched for a count it has no
        // sizes for, while the six and twelve flight splits clear theirs first.
        int32_t w[3] = {};
        SplitIntoWings(w, e.number, *plane);
        std::copy(w, w + 3, sizes);
    } else if (rule->split == Split::Six) {
        int32_t w[6];
        SplitIntoSixWings(w, e.number, *plane);
        std::copy(w, w + 6, sizes);
        flights = 6;
    } else {
        SplitIntoTwelveWings(sizes, e.number, *plane);
        flights = 12;
    }
    // A count without sizes places nothing.
    if (sizes[0] <= 0) return true;

    const bool offMapDelay = WestCampaign && IsHeavyBombers(code);
    int32_t first = 0;
    Flight& lead = NextFlight(e.mission, first);
    lead.Plane = plane;
    if (code == ElementCode::F) FighterLoadout(e, lead, 1);
    lead.Skill = PickSkill(c, plane->side);
    lead.Planes = sizes[0];
    FirstRouteOf(e, *rule, lead);
    if (rule->wayTargets) SetWayTarget(lead, WayReference(c, 1));
    NameFlight(lead, PickAiWing(c, *plane, rule->wingClass));
    // Comes after the route, which is therefore made with the loadout without tanks. PlaceGroup,
    // for the player, swaps the tanks in before the route.
    if (code == ElementCode::F && e.far) lead.Plane = FindDropTankLoadout(lead.Plane);
    if (offMapDelay && code == ElementCode::hB) lead.StartTime = kOffMapDelay;

    int32_t previous = first;
    // k is the slot number and decides position, reference and delay. By with 26 aircraft above
    // low intensity fills slots 1 to 8 with 3, 3, 4, 3, 3, 3, 4, 3; slots 4 to 6 name references 1
    // to 3 again, slots 7 and 8 the third.
    for (int32_t k = 2; k <= flights; ++k) {
        if (sizes[k - 1] <= 0) continue;
        int32_t index = 0;
        Flight& f = NextFlight(e.mission, index);
        // Loadout changes travel down the chain: the second P flight gets FindLoadout32 of the
        // first flight's loadout, the third gets it of that result.
        f.Plane = e.mission.flights[previous].Plane;
        if (code == ElementCode::F) FighterLoadout(e, f, k);
        if (code == ElementCode::P) f.Plane = FindLoadout32(f.Plane);
        f.Skill = PickSkill(c, plane->side);
        if (rule->formation) FormationRoute(f.Route, e.mission.flights[first], k - 1);
        else FollowLeaderRoute(f.Route, e.mission.flights[first], k - 1, c.targetPos);
        f.Planes = sizes[k - 1];
        NameFlight(f, GetOldWing(plane->side, rule->wingClass));
        if (rule->wayTargets) SetWayTarget(f, WayReference(c, k));
        if (code == ElementCode::F && e.far) f.Plane = FindDropTankLoadout(f.Plane);
        // hB starts late as a whole, its first flight included. By and Bz delay just slots 2 and
        // 12, and slot 12 is filled only by counts above 26.
        if (offMapDelay && (code == ElementCode::hB || k == 2 || k == 12)) f.StartTime = kOffMapDelay;
        previous = index;
    }

    if (IsHeavyBombers(code)) BomberElementSet = true;
    // The pair comes last because its route is derived from the finished route of the first bomber
    // flight. Bx gets one by day, Bz by day and night.
    if (code == ElementCode::Bx && !night) PlaceFighterPair(e, e.mission.flights[first], false);
    if (code == ElementCode::Bz) PlaceFighterPair(e, e.mission.flights[first], true);
    return true;
}
