/*
 * Builds one carrier battle mission: the mission kind selects a recipe that sets briefing keys,
 * target points, target texts and anchors and adds the flights. BuildCarrierMission binds both
 * armies to the campaign state and configuration as Army views, decides which side raids, and
 * turns to the battle-over recipe when a ship the kind needs is lacking. AssembleCarrierMission
 * then completes the mission. Recipes write straight through the views' references, so targets and
 * airfields must be set before the flights that use them. Flight order matters too, because a
 * carrier patrol takes the other side's flight 0 as its leader.
 */
#include "vusk/mission/CarrierMission.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/mission/FlightBuilders.h"
#include "vusk/mission/RotateVector.h"
#include "vusk/mission/SituationText.h"
#include "vusk/run/RunExit.h"

#include "common/run/RunLog.h"
#include "common/text/FixedText.h"

#include <cstdio>
#include <string>

namespace mp {
namespace {

using TargetTexts = char[3][CampaignState::kMaxTargetText + 1];

// The point on a ship's course from its position towards its destination,
// one sixth of the way from its position to P. A ship without a course
// stays where it is.
Vec2 LeadPoint(const FleetEntry& ship, Vec2 p) {
    // The distance to p sets only the length of the step; the direction is the ship's course. A
    // ship at (0, 0) bound for (0, 90000) with p at (60000, 0) gives (0, 10000). The step is not
    // cut off at the destination.
    const Vec2 from{ship.x0, ship.y0};
    const Vec2 towards{ship.x1, ship.y1};
    return from + ScaleVector(towards - from, PointDistance(from, p) / 6.0);
}

Vec2 PositionOf(const FleetEntry& ship) { return Vec2{ship.x0, ship.y0}; }

// (9a + b) / 10 and (4a + b) / 5: a tenth and a fifth of the way from a to b.
Vec2 TenthPoint(Vec2 a, Vec2 b) { return {(9.0 * a.x + b.x) / 10.0, (9.0 * a.y + b.y) / 10.0}; }
// With a at 0 and b at 100000 on one axis, TenthPoint gives 10000 and FifthPoint 20000. Swapping
// the arguments measures from the other end.
Vec2 FifthPoint(Vec2 a, Vec2 b) { return {(4.0 * a.x + b.x) / 5.0, (4.0 * a.y + b.y) / 5.0}; }

const char* SideWord(int32_t side) { return side == 1 ? "Red" : "Blue"; }

// One army of the recipes.
struct Army {
    int32_t side;
    CampaignState& state;
    // Found once in ArmyOf and null where the world model has no such carrier. Carrier(k)
    // dereferences its entry, so a recipe may run only after Missing has had its say.
    const FleetEntry* carriers[3];
    // From here to nPatC the members are references into the campaign state or TheConf. The const
    // methods therefore still change the campaign: const protects the binding, not the data behind
    // it.
    std::string& missionKey;
    std::string& coverKey;
    Vec2& targetPoint;
    int32_t (&statics)[3];
    TargetTexts& texts;
    int32_t& airfieldIndex;
    int32_t& secondAirfieldIndex;
    Vec2 (&anchors)[2];
    int32_t& nPat;
    int32_t& nPatC;
    // Base and fleet are copies of the battle points, taken when the view is made; a later change
    // to BattlePoints does not reach them.
    Vec2 base;
    Vec2 fleet;

    const FleetEntry& Carrier(int k) const { return *carriers[k]; }
    void Keys(const char* mission, const char* cover) const {
        missionKey = mission;
        coverKey = cover;
    }
    void Anchors(Vec2 a, Vec2 b) const {
        anchors[0] = a;
        anchors[1] = b;
    }
    // Texts 1 to 3: the groups of three ships.
    void GroupTexts(const FleetEntry* ships[3]) const {
        for (int k = 0; k < 3; ++k) CopyText(texts[k], state.world->GroupTargetB(ships[k]->groupIndex));
    }
    // Takes the other army's three carriers as this army's targets. The local array is needed
    // because the members of a const Army are const pointers, which the overload above does not
    // accept.
    void GroupTexts(const Army& other) const {
        const FleetEntry* ships[3] = {other.carriers[0], other.carriers[1], other.carriers[2]};
        GroupTexts(ships);
    }

    // The index k chooses the carrier the flight belongs to. In the recipes attacks start from
    // carrier 0, escorts from 1 and carrier patrols from 2.
    void Attack(int k) const {
        if (side == 1) {
            AddRedCarrierAttackFlight(state, Carrier(k), 0);
        } else {
            AddBlueCarrierAttackFlight(state, Carrier(k), 0);
        }
    }
    void Escort(int k) const {
        if (side == 1) {
            AddRedCarrierEscortFlight(state, Carrier(k));
        } else {
            AddBlueCarrierEscortFlight(state, Carrier(k));
        }
    }
    void CarrierPatrol(int k, bool atLeastSix = false) const {
        // Only a count of 0 is raised, to 6; a configured 2 stays 2. The 6 is written to TheConf
        // itself, so it outlives this call.
        if (atLeastSix && nPatC == 0) nPatC = 6;
        if (side == 1) {
            AddRedCarrierPatrolFlight(state, Carrier(k));
        } else {
            AddBlueCarrierPatrolFlight(state, Carrier(k));
        }
    }
    void LandPatrol(bool atLeastSix = false) const {
        if (atLeastSix && nPat == 0) nPat = 6;
        if (side == 1) {
            AddRedPatrolFlight(state);
        } else {
            AddBluePatrolFlight(state);
        }
    }
    void TransportRun(Vec2 start) const {
        if (side == 1) {
            AddRedTransportRun(state, start);
        } else {
            AddBlueTransportRun(state, start);
        }
    }
    void ReconRun(Vec2 start) const {
        if (side == 1) {
            AddRedReconRun(state, start);
        } else {
            AddBlueReconRun(state, start);
        }
    }
    void SeaReconRun(Vec2 start, int k) const {
        if (side == 1) {
            AddRedSeaReconRun(state, start, Carrier(k));
        } else {
            AddBlueSeaReconRun(state, start, Carrier(k));
        }
    }
};

// Needs the world model loaded and the battle points set, as both are read here. A side other than
// 1 yields Blue's view.
Army ArmyOf(CampaignState& state, int32_t side) {
    WarDB& world = *state.world;
    ServerConf& c = TheConf;
    const CarrierBattlePoints& b = BattlePoints;
    const FleetEntry* carriers[3] = {world.FindCarrier(side, 0), world.FindCarrier(side, 1),
                                     world.FindCarrier(side, 2)};
    if (side == 1) {
        return Army{1, state, {carriers[0], carriers[1], carriers[2]}, state.redMissionKey, state.redCoverKey,
                    state.redTargetPoint, state.redTargetStatics, state.redTargetTexts, state.redAirfieldIndex,
                    state.redSecondAirfieldIndex, state.redAnchorPoints, c.nPatRed, c.nPatRedC, b.redBasePoint,
                    b.redFleetPoint};
    }
    return Army{2, state, {carriers[0], carriers[1], carriers[2]}, state.blueMissionKey, state.blueCoverKey,
                state.blueTargetPoint, state.blueTargetStatics, state.blueTargetTexts, state.blueAirfieldIndex,
                state.blueSecondAirfieldIndex, state.blueAnchorPoints, c.nPatBlue, c.nPatBlueC, b.blueBasePoint,
                b.blueFleetPoint};
}

// The raid side of a kind; 0 for none.
int32_t RaidSide(int32_t kind, int32_t mode) {
    // Mode 1 makes Red the raider, except for ProtectConvoy, where mode 2 does. AttackCarrier
    // gives 0, since both fleets strike each other and its recipe has no raiding and defending
    // roles.
    switch (kind) {
    case MissionKind::AttackIsland:
    case MissionKind::Patrol:
    case MissionKind::ReconIntercept:
    case MissionKind::ReconCarrier:
    case MissionKind::ReconBase:
    case MissionKind::AttackConvoy: return mode == 1 ? 1 : 2;
    case MissionKind::ProtectConvoy: return mode == 2 ? 1 : 2;
    default: return 0;
    }
}

// The briefing keys of a kind with a raid side: Red's mission and cover,
// Blue's mission and cover, when Red raids and when Blue does.
struct KindKeys {
    // Within each array, entries 0 and 1 are Red's mission and cover, 2 and 3 Blue's. SetKindKeys
    // relies on this order.
    int32_t kind;
    const char* whenRed[4];
    const char* whenBlue[4];
};
// ReconCarrier and ReconBase swap the Meet and Int keys against ReconIntercept: there the raiding
// side sends the recon plane itself, while in ReconIntercept the defending side does and the
// raider hunts it.
const KindKeys kKindKeys[] = {
    {MissionKind::AttackIsland,
     {"AttBaseRed", "FleetPatrol", "AttCarrBlue", "BasePatrol"},
     {"AttCarrRed", "BasePatrol", "AttBaseBlue", "FleetPatrol"}},
    {MissionKind::Patrol,
     {"IntTranRed", "Intercept", "MeetTranBlue", "Meet"},
     {"MeetTranRed", "Meet", "IntTranBlue", "Intercept"}},
    {MissionKind::ReconIntercept,
     {"IntRecRed", "Intercept", "MeetRecBlue", "Meet"},
     {"MeetRecRed", "Meet", "IntRecBlue", "Intercept"}},
    {MissionKind::ReconCarrier,
     {"MeetRecRed", "Meet", "IntRecBlue", "Intercept"},
     {"IntRecRed", "Intercept", "MeetRecBlue", "Meet"}},
    {MissionKind::ReconBase,
     {"MeetRecRed", "Meet", "IntRecBlue", "Intercept"},
     {"IntRecRed", "Intercept", "MeetRecBlue", "Meet"}},
    {MissionKind::ProtectConvoy,
     {"AttConvRed", "FleetPatrol", "DefConvRed", "Intercept"},
     {"DefConvBlue", "Intercept", "AttConvBlue", "FleetPatrol"}},
    {MissionKind::AttackConvoy,
     {"AttConvRed", "FleetPatrol", "AttCarrBlue", "FleetPatrol"},
     {"AttCarrRed", "FleetPatrol", "AttConvBlue", "FleetPatrol"}},
};

// A kind without a row leaves the keys alone. AttackCarrier is such a kind, and CarrierStrike sets
// its keys itself.
void SetKindKeys(int32_t kind, int32_t raidSide, const Army& red, const Army& blue) {
    for (const KindKeys& k : kKindKeys) {
        if (k.kind != kind) continue;
        const char* const* keys = raidSide == 1 ? k.whenRed : k.whenBlue;
        red.Keys(keys[0], keys[1]);
        blue.Keys(keys[2], keys[3]);
        return;
    }
}

// Does not return, so callers can use the airfield index right after their test. For the second
// Red airfield the text reads "Can't find 2nd Red airfield".
[[noreturn]] void NoAirfield(const Army& d, bool second) {
    char message[64];
    std::snprintf(message, sizeof message, "Can't find %s%s airfield\n", second ? "2nd " : "", SideWord(d.side));
    StopRun(exitcode::NoHomeAirfield, "%s", message);
}

// ---- Recipes ----

void CarrierStrike(const Army& red, const Army& blue) {
    red.Keys("AttCarrRed", "FleetPatrol");
    blue.Keys("AttCarrBlue", "FleetPatrol");
    // Each side aims at a point ahead of the enemy's first carrier, not at its present place,
    // because the ship keeps sailing while the planes fly in. Both points are set before the first
    // flight, as each patrol reads the other side's target.
    red.targetPoint = LeadPoint(blue.Carrier(0), PositionOf(red.Carrier(0)));
    blue.targetPoint = LeadPoint(red.Carrier(0), PositionOf(blue.Carrier(0)));
    // CopyCarrierStatics later keeps an army's statics within 2000 of either anchor, so these
    // points decide which static objects around the carriers enter the mission.
    red.Anchors(PositionOf(red.Carrier(0)), PositionOf(red.Carrier(1)));
    blue.Anchors(PositionOf(blue.Carrier(0)), PositionOf(blue.Carrier(1)));
    red.GroupTexts(blue);
    // Both attacks go in first so that each side's flight 0 exists when the patrols at the end
    // look for their leader.
    red.Attack(0);
    blue.GroupTexts(red);
    blue.Attack(0);
    red.Escort(1);
    blue.Escort(1);
    red.CarrierPatrol(2);
    blue.CarrierPatrol(2);
}

void IslandAttack(const Army& r, const Army& d, const Army& red, const Army& blue) {
    const WarDB& world = *r.state.world;
    // The base is only the centre of the search. It is kept in a separate copy because the target
    // point is replaced below by the position of static 0.
    r.targetPoint = d.base;
    const Vec2 around = r.targetPoint;
    world.StaticNear(around.x, around.y, d.side, 1, r.statics[1]);
    world.StaticNear(around.x, around.y, d.side, 2, r.statics[2]);
    // Searched last because its result becomes the target point, while the other two calls are
    // wanted just for the index they write through the last argument.
    r.targetPoint = world.StaticNear(around.x, around.y, d.side, 0, r.statics[0]);
    for (int k = 0; k < 3; ++k) {
        // A static the search did not find has no name to aim at.
        const int32_t s = r.statics[k];
        if (s < 0 || s >= world.staticCount) {
            CopyText(r.texts[k], "");
            continue;
        }
        char text[CampaignState::kMaxTargetText + 1];
        // The target text is the static's name followed by " 0": a static named 12_Static gives
        // "12_Static 0". A name too long for the buffer is cut off.
        std::snprintf(text, sizeof text, "%s 0", world.statics[s].name);
        CopyText(r.texts[k], text);
    }
    d.targetPoint = LeadPoint(r.Carrier(0), PositionOf(d.Carrier(0)));
    d.GroupTexts(r);
    // The first airfield is sought from the point the defender attacks, with 25000.0 as the
    // distance limit, the second from the island target. Both need the target points settled
    // above, and a negative index ends the run before a flight is added.
    d.airfieldIndex = world.NearestRearAirfieldBeyond(d.targetPoint.x, d.targetPoint.y, d.side, r.state.towns, 25000.0);
    if (d.airfieldIndex < 0) NoAirfield(d, false);
    d.secondAirfieldIndex = world.NearestRearAirfield(r.targetPoint.x, r.targetPoint.y, d.side, r.state.towns);
    if (d.secondAirfieldIndex < 0) NoAirfield(d, true);
    r.Attack(0);
    d.Attack(0);
    r.Escort(1);
    d.Escort(1);
    r.CarrierPatrol(2);
    // The defender covers its base with a land patrol, while the raider's patrol flies from its
    // carrier; this matches the BasePatrol and FleetPatrol keys of the kind.
    d.LandPatrol();
    red.Anchors(PositionOf(red.Carrier(0)), PositionOf(red.Carrier(1)));
    blue.Anchors(PositionOf(blue.Carrier(0)), PositionOf(blue.Carrier(1)));
}

void ConvoyBattle(int32_t kind, const Army& r, const Army& d, const Army& red, const Army& blue) {
    WarDB& world = *r.state.world;
    // The convoy belongs to the defending side. It passes the defender's base in AttackConvoy and
    // the defender's fleet point in ProtectConvoy. GetConvoy below reads the list this call fills,
    // so the call must come first.
    AddConvoyChiefs(world, d.side, kind == MissionKind::AttackConvoy ? d.base : d.fleet, r.state.convoy);
    const FleetEntry* ships[3] = {world.GetConvoy(0), world.GetConvoy(1), world.GetConvoy(2)};
    r.targetPoint = LeadPoint(*ships[0], PositionOf(r.Carrier(0)));
    // The defender does not fly to its convoy but strikes the raider's first carrier, so the two
    // attacks have different targets.
    d.targetPoint = LeadPoint(r.Carrier(0), PositionOf(d.Carrier(0)));
    r.GroupTexts(ships);
    r.Attack(0);
    d.GroupTexts(r);
    d.Attack(0);
    red.Anchors(PositionOf(red.Carrier(0)), PositionOf(red.Carrier(1)));
    blue.Anchors(PositionOf(blue.Carrier(0)), PositionOf(blue.Carrier(1)));
    red.Escort(1);
    blue.Escort(1);
    red.CarrierPatrol(2);
    blue.CarrierPatrol(2);
}

// The transport, recon, base recon and carrier recon runs: no attack and
// no escort; patrols of at least six.
void Run(int32_t kind, const Army& r, const Army& d) {
    ServerConf& c = TheConf;
    // The zeros go into TheConf itself and are not restored here, so code that runs later in the
    // build sees no attack and no escort. Patrol counts are left for the atLeastSix test.
    for (int32_t* count : {&c.nEscRedC, &c.nEscBlueC, &c.nEscRed, &c.nEscBlue, &c.nAttRedC, &c.nAttBlueC,
                           &c.nAttRed, &c.nAttBlue}) {
        *count = 0;
    }
    const WarDB& world = *r.state.world;
    // A carrier recon has no flight from land. The other runs use the defender's airfield nearest
    // its base, and one airfield fills both indexes.
    if (kind != MissionKind::ReconCarrier) {
        const int32_t airfield = world.NearestAirfield(d.base.x, d.base.y, d.side);
        if (airfield < 0) NoAirfield(d, false);
        d.airfieldIndex = d.secondAirfieldIndex = airfield;
    }
    Vec2 start;
    Vec2 target;
    // The run starts a tenth of the way along the line and the patrols meet it a fifth before its
    // far end. With the start side at 0 and the far side at 100000, that is 10000 and 80000. Recon
    // of a base or carrier flies towards the raider's fleet, the others away from it.
    if (kind == MissionKind::ReconBase) {
        start = TenthPoint(d.base, r.fleet);
        target = FifthPoint(r.fleet, d.base);
    } else if (kind == MissionKind::ReconCarrier) {
        start = TenthPoint(d.fleet, r.fleet);
        target = FifthPoint(r.fleet, d.fleet);
    } else {
        start = TenthPoint(r.fleet, d.base);
        target = FifthPoint(d.base, r.fleet);
    }
    // One shared point brings both patrols to the same place, although a carrier patrol reads the
    // opposing army's target.
    r.targetPoint = d.targetPoint = target;
    switch (kind) {
    case MissionKind::Patrol:
    case MissionKind::ReconIntercept:
        // The defender's run is added before the raider's patrol, which takes the defender's
        // flight 0 as leader. With the two calls swapped the patrol would not find the transport
        // or recon flight there.
        if (kind == MissionKind::Patrol) {
            d.TransportRun(start);
        } else {
            d.ReconRun(start);
        }
        r.CarrierPatrol(2, true);
        d.LandPatrol(true);
        break;
    case MissionKind::ReconBase:
        r.SeaReconRun(start, 2);
        d.LandPatrol(true);
        r.CarrierPatrol(2, true);
        break;
    default:  // carrier recon
        r.SeaReconRun(start, 2);
        d.CarrierPatrol(2, true);
        r.CarrierPatrol(2, true);
        break;
    }
    // Both anchors get the same point, since a run has one place per side whose statics matter:
    // the raider's third carrier, and the defender's base or fleet point.
    r.Anchors(PositionOf(r.Carrier(2)), PositionOf(r.Carrier(2)));
    const Vec2 dAnchor = kind == MissionKind::ReconCarrier ? d.fleet : d.base;
    d.Anchors(dAnchor, dAnchor);
    // The texts live in the campaign state, so they are emptied lest those of an earlier attack
    // remain.
    for (const Army* army : {&r, &d}) {
        for (auto& text : army->texts) CopyText(text, "");
    }
}

void BattleOver(const Army& red, const Army& blue) {
    // Empty keys and zero counts, patrols included, leave a mission without flights; the ships and
    // statics are still handled by AssembleCarrierMission.
    red.Keys("", "");
    blue.Keys("", "");
    ServerConf& c = TheConf;
    for (int32_t* count : {&c.nAttRed, &c.nAttBlue, &c.nEscRed, &c.nEscBlue, &c.nPatRed, &c.nPatBlue, &c.nAttRedC,
                           &c.nAttBlueC, &c.nEscRedC, &c.nEscBlueC, &c.nPatRedC, &c.nPatBlueC}) {
        *count = 0;
    }
}

bool HasConvoyShip(const ShipEntry* convoy, int32_t side) {
    // The list ends at the first entry with side 0 or at kMaxShips. AddConvoyChiefs scans the same
    // way, so a true result means it will add at least one ship.
    for (int32_t i = 0; i < CampaignState::kMaxShips && convoy[i].side != 0; ++i) {
        if (convoy[i].side == side) return true;
    }
    return false;
}

// What the kind's recipe needs that the world model lacks: the text of the
// log line, or null.
const char* Missing(int32_t kind, const Army& r, const Army& d, const Army& red, const Army& blue,
                    const ShipEntry* convoy) {
    auto noCarrier = [](const Army& a) { return a.carriers[0] == nullptr; };
    // Asks just for what each recipe needs. Strikes and convoy battles need a first carrier on
    // both sides, but in Patrol, ReconIntercept and ReconBase the defender flies from land, so
    // only the raider is tested. When both carriers are lacking, Red's is reported.
    switch (kind) {
    case MissionKind::AttackCarrier:
    case MissionKind::AttackIsland:
    case MissionKind::ReconCarrier:
        if (noCarrier(red)) return "No Red carrier";
        if (noCarrier(blue)) return "No Blue carrier";
        return nullptr;
    case MissionKind::ProtectConvoy:
    case MissionKind::AttackConvoy:
        if (noCarrier(red)) return "No Red carrier";
        if (noCarrier(blue)) return "No Blue carrier";
        if (!HasConvoyShip(convoy, d.side)) return d.side == 1 ? "No Red convoy ship" : "No Blue convoy ship";
        return nullptr;
    case MissionKind::Patrol:
    case MissionKind::ReconIntercept:
    case MissionKind::ReconBase:
        if (noCarrier(r)) return r.side == 1 ? "No Red carrier" : "No Blue carrier";
        return nullptr;
    default: return nullptr;
    }
}

}  // namespace

// Appends the side's convoy ships to the world's moving groups and lists them as convoys. Their
// course runs through the anchor: with the anchor at (0, 0) and the fleets' midpoint on the
// positive x axis, it leads from (100000, 0) to (-50000, 0).
void AddConvoyChiefs(WarDB& world, int32_t side, Vec2 anchor, const ShipEntry* convoy) {
    const CarrierBattlePoints& b = BattlePoints;
    const Vec2 middle = Midpoint(b.redFleetPoint, b.blueFleetPoint);
    const Vec2 u = ScaleVector(middle - anchor, 100000.0);
    const Vec2 p1 = anchor + u;
    const Vec2 v = ScaleVector(u, 50000.0);
    const Vec2 q = anchor - v;
    // The convoy list is started afresh, but groupCount is not reset: the ships go behind the
    // groups already there.
    world.convoyCount = 0;
    for (int32_t i = 0; i < CampaignState::kMaxShips && convoy[i].side != 0; ++i) {
        const ShipEntry& ship = convoy[i];
        if (ship.side != side) continue;
        // Tested before the slot is touched, so a full array ends the run instead of being
        // overrun.
        if (world.groupCount >= WarDB::kMaxGroups) {
            StopRun(exitcode::CapacityExceeded, "Maximum %d moving groups allowed\n", WarDB::kMaxGroups);
        }
        if (world.convoyCount >= WarDB::kMaxConvoys) {
            StopRun(exitcode::CapacityExceeded, "Maximum %d convoy ships allowed\n", WarDB::kMaxConvoys);
        }
        const int32_t n = world.groupCount;
        MovingGroup& group = world.groups[n];
        group = MovingGroup();
        std::snprintf(group.name, sizeof group.name, "%d_Convoy", static_cast<int>(n));
        // The buffer is larger than the field on purpose: an overlong class name then shows in the
        // length test and stops the run, where a buffer of equal size would cut it off unnoticed.
        char className[sizeof group.className + 8];
        std::snprintf(className, sizeof className, "Ships.%s", ship.className.c_str());
        if (std::string(className).size() >= sizeof group.className) {
            StopRun(exitcode::CapacityExceeded, "Convoy ship class too long: %s\n", ship.className.c_str());
        }
        CopyText(group.className, className);
        group.side = ship.side;
        // The offset is a distance along the course turned by the ship's angle. Adding the same
        // offset to both ends keeps the courses parallel, so the formation holds.
        const Vec2 offset = RotateVector(ScaleVector(v, ship.offsetDistance), ship.offsetAngle);
        const Vec2 start = p1 + offset;
        const Vec2 end = q + offset;
        char text[2][160];
        // The factor 0.277778 is 1 / 3.6 and turns km/h into m/s: a speed of 36 is written as
        // 10.000008. The end point carries no speed.
        std::snprintf(text[0], sizeof text[0], "%.2f %.2f 120.0 0 2 %f", start.x, start.y, ship.speed * 0.277778);
        std::snprintf(text[1], sizeof text[1], "%.2f %.2f 120.0", end.x, end.y);
        const Vec2 ends[2] = {start, end};
        for (int k = 0; k < 2; ++k) {
            RoadPoint& point = group.roadPoints[k];
            if (std::string(text[k]).size() >= sizeof point.text) {
                StopRun(exitcode::CapacityExceeded, "Convoy road point too long: %s\n", text[k]);
            }
            point.x = ends[k].x;
            point.y = ends[k].y;
            CopyText(point.text, text[k]);
        }
        group.roadPointCount = 2;
        // Marked as used here, as MarkShipsNearCarriers does for other ships, since a convoy need
        // not lie near a carrier.
        group.used = 1;
        // The entry points at the slot in world.groups and keeps its index n, so the slot must
        // stay in place as long as the entry is read. groupCount rises only after n has been
        // stored.
        world.convoys[world.convoyCount++] =
            FleetEntry{ship.side, &group, ship.className.c_str(), n, start.x, start.y, end.x, end.y};
        ++world.groupCount;
    }
}

int32_t BuildCarrierMission(CampaignState& state, int32_t kind, CampaignDate date, const char* missionName) {
    // -1 stands for no static, so an index from an earlier island attack cannot pass for a target
    // of this mission.
    for (int32_t k = 0; k < 3; ++k) state.redTargetStatics[k] = state.blueTargetStatics[k] = -1;
    state.mission = std::make_unique<MissionRecord>();
    TheConf.redHomeAirfield.clear();
    TheConf.blueHomeAirfield.clear();
    TheConf.redSecondAirfield.clear();
    TheConf.blueSecondAirfield.clear();
    const Army red = ArmyOf(state, 1);
    const Army blue = ArmyOf(state, 2);
    CheckCarrierBattleEnd(state);
    // CheckCarrierBattleEnd has to run first, because the flag it may set overrides the requested
    // kind.
    const int32_t effective = TheConf.carrierBattleOver ? kBattleOverKind : kind;
    const int32_t raidSide = RaidSide(effective, TheConf.carrierMode);
    // When no side raids, r is Blue and d is Red. That has no effect, because the recipes and
    // tests reached then work with red and blue directly.
    const Army& r = raidSide == 1 ? red : blue;
    const Army& d = raidSide == 1 ? blue : red;

    int32_t recipe = effective;
    if (const char* missing = Missing(effective, r, d, red, blue, state.convoy)) {
        LogFormat("%s in the world model: no mission of kind %d, the battle is over\n", missing,
                  static_cast<int>(effective));
        // Set before the assembly, so that the status and briefing written there already treat the
        // battle as over. The log line keeps the kind that was asked for, as effective is not
        // changed.
        TheConf.carrierBattleOver = true;
        recipe = kBattleOverKind;
    }
    if (recipe != kBattleOverKind) SetKindKeys(recipe, raidSide, red, blue);
    switch (recipe) {
    case MissionKind::AttackCarrier: CarrierStrike(red, blue); break;
    case MissionKind::AttackIsland: IslandAttack(r, d, red, blue); break;
    case MissionKind::ProtectConvoy:
    case MissionKind::AttackConvoy: ConvoyBattle(recipe, r, d, red, blue); break;
    case MissionKind::Patrol:
    case MissionKind::ReconIntercept:
    case MissionKind::ReconCarrier:
    case MissionKind::ReconBase: Run(recipe, r, d); break;
    case kBattleOverKind: BattleOver(red, blue); break;
    default: break;  // no recipe: nothing changes
    }
    // The first carriers may be null here, which MarkShipsNearCarriers allows for. The call ends
    // by releasing the world model and the mission, so the views' carrier pointers must not be
    // used after it.
    AssembleCarrierMission(state, date, missionName, red.carriers[0], blue.carriers[0]);
    // The result is 0 on each path that returns; failures end the run through StopRun instead.
    return 0;
}

}  // namespace mp
