/*
 * Settles what a mission is flown against and leaves the result in the shared context and in
 * situationKey. ChooseObjective draws rows from the table for the target town's side until one
 * fits the player's side, aircraft class, rank, the availability bytes and the town's counts.
 * TargetForObjective goes the other way: it takes a given objective code and looks for a matching
 * target, or returns -1. Both paths rely on PickObject to turn a town count into one world object
 * and to write the target fields. The context's targetStats and world must therefore be filled
 * before either is called.
 */
#include "qarn/europe/ObjectiveChoice.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/TargetStats.h"
#include "qarn/database/Operations.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <cstring>

// Global result beside the returned code: the key of the last objective that was settled. It is
// assigned only after a target has been found, so a failed attempt leaves the previous key
// standing.
std::string situationKey;

namespace {

using namespace EuropeOp;

// Search radii in metres around the town. The counts in TargetStats limit the draw that is then
// resolved with these radii, so changing a radius here without the matching count makes draws miss
// or leaves objects that are never picked.
constexpr double kRadius = 20000.0;
constexpr double kNearRadius = 10000.0;
constexpr double kDamageRadius = 3000.0;
// A transport interception needs a far airfield at least this distance away; a shorter route
// rejects the row.
constexpr double kShortestTransport = 50000.0;
// Applies to the table rows marked kRecon only; TargetForObjective does not look at the rank.
constexpr int32_t kReconRank = 4;
// Bounds the redrawing in ChooseObjective, which would otherwise loop forever when no row of the
// table can fit.
constexpr int kMaxDraws = 10000;

// What a row is flown against.
enum class Object {
    // Several values share one source and differ in what PickObject does with it: Airfield,
    // Transport and AirfieldRecon all pick from the town's airfields.
    Column, Train, Town, Armor, Airfield, Bridge, Ship, Transport, Zone,
    Artillery, Rail, Depot, Port, HQ, Troops, Special,
    // The four Near values search the smaller radius and keep the town as the target, with the
    // found object as the second point.
    NearHq, NearArtillery, NearDepot, NearZone, AirfieldRecon,
};

// A row's objective for one player side. kRecon as the bit: class bit 1 and a
// player of rank 4 or more. 'available' names the objective whose database
// byte the row tests when it is not the objective itself.
constexpr int32_t kRecon = -1;
struct Entry {
    // Aircraft class bit the player's plane must have, or kRecon, which is a marker and not a
    // mask.
    int32_t bit;
    int32_t op;  // -1: no objective for this player side
    const char* key;
    // -1 makes the row test the byte of its own op.
    int32_t available;
};
// Stands for a side that has no part in the row: op -1 makes TryRow reject it before any other
// test, so the null key is never read.
constexpr Entry kNone{0, -1, nullptr, -1};

struct Row {
    Object object;
    Entry acting;  // for a player of the acting side
    Entry other;   // for a player of the town's side
};

Entry E(int32_t bit, int32_t op, const char* key, int32_t available = -1) { return Entry{bit, op, key, available}; }

// An Allied town: the Axis side acts.
const Row kAlliedTownRows[] = {
    {Object::Column, E(4, oDeAttackSoft, "DeAColD"), E(2, oRuDefendSoft, "DeAColR")},
    {Object::Train, E(4, oDeAttackSoft, "DeATrainD"), E(2, oRuDefendSoft, "DeATrainR")},
    {Object::Column, E(2, oDeBombSoft, "DeBColD"), E(2, oRuPatrolSoft, "DeBColR")},
    {Object::Train, E(2, oDeBombSoft, "DeBTrainD"), E(2, oRuPatrolSoft, "DeBTrainR")},
    {Object::Town, E(2, oDeBombTown, "DeBTownD"), E(2, oRuPatrolTown, "DeBTownR")},
    {Object::Armor, E(8, oDeAttackArmor, "DeAArmD"), kNone},
    {Object::Armor, E(2, oDeBombArmor, "DeBArmD"), E(2, oRuPatrolArmor, "DeBArmR")},
    {Object::Airfield, E(4, oDeAttackAF, "DeAAFD"), E(2, oRuDefendAF, "DeAAFR")},
    {Object::Airfield, E(2, oDeBombAF, "DeBAFD"), E(2, oRuPatrolAF, "DeBAFR")},
    {Object::Bridge, E(2, oDeBombBridge, "DeBBridgeD"), E(2, oRuPatrolBridge, "DeBBridgeR")},
    {Object::Bridge, E(16, oDeAttackBridge, "DeABridgeD"), kNone},
    {Object::Town, E(2, oDeFreeHunt, "RuDeAirRD"), E(2, oRuPatrol, "RuDeAirRD")},
    {Object::Town, E(2, oDeReconEscort, "DeReconD"), E(2, oRuReconIntercept, "DeReconR")},
    {Object::Ship, E(16, oDeAttackShips, "DeAShipD"), kNone},
    {Object::Ship, E(2, oDeBombShips, "DeBShipD"), E(2, oRuPatrolShips, "DeBShipR")},
    {Object::Transport, E(2, oDeTranIntercept, "DeTranIntD"), kNone},
    {Object::Zone, E(2, oDeParadropEscort, "DeParaD"), E(2, oRuParadropIntercept, "DeParaR")},
    {Object::Artillery, E(4, oDeAttackCluster, "DeAArtyD"), E(2, oRuDefendCluster, "DeAArtyR")},
    {Object::Artillery, E(2, oDeBombCluster, "DeBArtyD"), E(2, oRuPatrolCluster, "DeBArtyR")},
    {Object::Rail, E(4, oDeAttackCluster, "DeARailD"), E(2, oRuDefendCluster, "DeARailR")},
    {Object::Rail, E(2, oDeBombCluster, "DeBRailD"), E(2, oRuPatrolCluster, "DeBRailR")},
    {Object::Depot, E(4, oDeAttackCluster, "DeADepotD"), E(2, oRuDefendCluster, "DeADepotR")},
    {Object::Depot, E(2, oDeBombCluster, "DeBDepotD"), E(2, oRuPatrolCluster, "DeBDepotR")},
    {Object::Port, E(4, oDeAttackCluster, "DeAPortD"), E(2, oRuDefendCluster, "DeAPortR")},
    {Object::Port, E(2, oDeBombCluster, "DeBPortD"), E(2, oRuPatrolCluster, "DeBPortR")},
    {Object::HQ, E(4, oDeAttackCluster, "DeAHQD"), E(2, oRuDefendCluster, "DeAHQR")},
    {Object::HQ, E(2, oDeBombCluster, "DeBHQD"), E(2, oRuPatrolCluster, "DeBHQR")},
    {Object::Troops, E(8, oDeAttackCluster, "DeATroopD"), E(2, oRuDefendCluster, "DeATroopR")},
    {Object::Troops, E(2, oDeBombCluster, "DeBTroopD"), E(2, oRuPatrolCluster, "DeBTroopR")},
    {Object::NearHq, E(kRecon, oDeRecon, "DeRHQD"), kNone},
    {Object::NearArtillery, E(kRecon, oDeRecon, "DeRArtyD"), kNone},
    {Object::NearDepot, E(kRecon, oDeRecon, "DeRDepotD"), kNone},
    // Each side's objective here needs the database byte of the other's.
    {Object::NearZone, E(kRecon, oDeRescue, "DeRescue", oRuVerify), E(kRecon, oRuVerify, "RuVerify", oDeRescue)},
    {Object::AirfieldRecon, E(1, oDeReconAF, "DeRecAFD"), kNone},
    {Object::Special, E(4, oDeAttackCon, "DeAConD"), E(2, oUsPatrolCon, "DeAConR")},
};

// An Axis town: the Allied side acts.
const Row kAxisTownRows[] = {
    {Object::Column, E(4, oRuAttackSoft, "RuAColR"), E(2, oDeDefendSoft, "RuAColD")},
    {Object::Train, E(4, oRuAttackSoft, "RuATrainR"), E(2, oDeDefendSoft, "RuATrainD")},
    {Object::Column, E(2, oRuBombSoft, "RuBColR"), E(2, oDePatrolSoft, "RuBColD")},
    {Object::Train, E(2, oRuBombSoft, "RuBTrainR"), E(2, oDePatrolSoft, "RuBTrainD")},
    {Object::Town, E(2, oRuBombTown, "RuBTownR"), E(2, oDePatrolTown, "RuBTownD")},
    {Object::Armor, E(8, oRuAttackArmor, "RuAArmR"), kNone},
    {Object::Armor, E(2, oRuBombArmor, "RuBArmR"), E(2, oDePatrolArmor, "RuBArmD")},
    {Object::Airfield, E(4, oRuAttackAF, "RuAAFR"), E(2, oDeDefendAF, "RuAAFD")},
    {Object::Airfield, E(2, oRuBombAF, "RuBAFR"), E(2, oDePatrolAF, "RuBAFD")},
    {Object::Bridge, E(2, oRuBombBridge, "RuBBridgeR"), E(2, oDePatrolBridge, "RuBBridgeD")},
    {Object::Bridge, E(16, oRuAttackBridge, "RuABridgeR"), kNone},
    {Object::Town, E(2, oRuFreeHunt, "RuDeAirRD"), E(2, oDePatrol, "RuDeAirRD")},
    {Object::Town, E(2, oRuReconEscort, "RuReconR"), E(2, oDeReconIntercept, "RuReconD")},
    {Object::Ship, E(16, oRuAttackShips, "RuAShipR"), kNone},
    {Object::Ship, E(2, oRuBombShips, "RuBShipR"), E(2, oDePatrolShips, "RuBShipD")},
    {Object::Zone, E(2, oRuParadropEscort, "RuParaR"), E(2, oDeParadropIntercept, "RuParaD")},
    {Object::Transport, E(2, oRuTranIntercept, "RuTranIntR"), kNone},
    {Object::Artillery, E(4, oRuAttackCluster, "RuAArtyR"), E(2, oDeDefendCluster, "RuAArtyD")},
    {Object::Artillery, E(2, oRuBombCluster, "RuBArtyR"), E(2, oDePatrolCluster, "RuBArtyD")},
    {Object::Rail, E(4, oRuAttackCluster, "RuARailR"), E(2, oDeDefendCluster, "RuARailD")},
    {Object::Rail, E(2, oRuBombCluster, "RuBRailR"), E(2, oDePatrolCluster, "RuBRailD")},
    {Object::Depot, E(4, oRuAttackCluster, "RuADepotR"), E(2, oDeDefendCluster, "RuADepotD")},
    {Object::Depot, E(2, oRuBombCluster, "RuBDepotR"), E(2, oDePatrolCluster, "RuBDepotD")},
    {Object::Port, E(4, oRuAttackCluster, "RuAPortR"), E(2, oDeDefendCluster, "RuAPortD")},
    {Object::Port, E(2, oRuBombCluster, "RuBPortR"), E(2, oDePatrolCluster, "RuBPortD")},
    {Object::HQ, E(4, oRuAttackCluster, "RuAHQR"), E(2, oDeDefendCluster, "RuAHQD")},
    {Object::HQ, E(2, oRuBombCluster, "RuBHQR"), E(2, oDePatrolCluster, "RuBHQD")},
    {Object::Troops, E(8, oRuAttackCluster, "RuATroopR"), E(2, oDeDefendCluster, "RuATroopD")},
    {Object::Troops, E(2, oRuBombCluster, "RuBTroopR"), E(2, oDePatrolCluster, "RuBTroopD")},
    {Object::NearHq, E(kRecon, oRuRecon, "RuRHQR"), kNone},
    {Object::NearArtillery, E(kRecon, oRuRecon, "RuRArtyR"), kNone},
    {Object::NearDepot, E(kRecon, oRuRecon, "RuRDepotR"), kNone},
    {Object::NearZone, E(kRecon, oRuRescue, "RuRescue"), E(kRecon, oDeVerify, "DeVerify")},
    {Object::AirfieldRecon, E(1, oRuReconAF, "RuRecAFR"), kNone},
};

constexpr int32_t kAlliedTownRowCount = static_cast<int32_t>(sizeof kAlliedTownRows / sizeof kAlliedTownRows[0]);
constexpr int32_t kAxisTownRowCount = static_cast<int32_t>(sizeof kAxisTownRows / sizeof kAxisTownRows[0]);
// Rows are drawn by index, and ChooseObjective names rows 18, 19 and 29 to 31 directly. Adding or
// removing a row changes the odds of all the others and may shift those special rows. The
// assertion catches a changed count but not a changed order, so keep the positions when editing.
static_assert(kAlliedTownRowCount == 35 && kAxisTownRowCount == 34, "the objective tables' rows");

// The town's count of the objects a row picks from; 1 for the town itself.
int32_t CountOf(const TargetStats& s, Object object) {
    // PickObject uses this number as a divisor, so callers must see a value above 0 before they
    // pick.
    switch (object) {
    case Object::Column: return s.columns;
    case Object::Train: return s.trains;
    case Object::Town: return 1;
    case Object::Armor: return s.armor;
    // All three draw from the same airfield list; what sets them apart comes later, in PickObject.
    case Object::Airfield:
    case Object::Transport:
    case Object::AirfieldRecon: return s.airfields;
    case Object::Bridge: return s.bridges;
    case Object::Ship: return s.ships;
    case Object::Zone: return s.zones;
    case Object::Artillery: return s.artillery;
    case Object::Rail: return s.rail;
    case Object::Depot: return s.depots;
    case Object::Port: return s.ports;
    case Object::HQ: return s.hq;
    case Object::Troops: return s.troops;
    case Object::Special: return s.special;
    case Object::NearHq: return s.nearHq;
    case Object::NearArtillery: return s.nearArtillery;
    case Object::NearDepot: return s.nearDepots;
    case Object::NearZone: return s.nearZones;
    }
    // A value without a case counts as none, which makes its row fail instead of reaching a pick.
    return 0;
}

// Translates a row's object into the kind ClusterNear filters by. The Near variants share the kind
// of their plain counterparts, since only the radius differs. Object::Special has no case of its
// own and goes through the default, so its rows search for Landing clusters.
int32_t ClusterKindOf(Object object) {
    switch (object) {
    case Object::Artillery:
    case Object::NearArtillery: return ClusterKind::Artillery;
    case Object::Rail: return ClusterKind::Rail;
    case Object::Depot:
    case Object::NearDepot: return ClusterKind::Depot;
    case Object::Port: return ClusterKind::Port;
    case Object::HQ:
    case Object::NearHq: return ClusterKind::Headquarters;
    case Object::Troops: return ClusterKind::Troops;
    default: return ClusterKind::Landing;
    }
}

// Moving groups are located by where their road ends, not where it starts. The group must have at
// least one road point, since a count of 0 would index -1.
Vec2 LastRoadPoint(const MovingGroup& group) {
    const RoadPoint& p = group.RoadPoints[group.RoadPointCount - 1];
    return Vec2{p.X, p.Y};
}

Vec2 AirfieldPoint(const WarDB& w, int32_t i, int n) { return Vec2{w.Airfields[i].Points[n].x, w.Airfields[i].Points[n].y}; }

// Picks the object of a row near the town (one draw, none for the town
// itself) and sets the target. False when the row fails at its object.
bool PickObject(CampaignContext& context, Object object, int32_t playerSide) {
    const TargetStats& s = *context.targetStats;
    const WarDB& w = *context.world;
    const Vec2 town{s.x, s.y};
    // The town needs no search: it returns before the draw, so it uses up no random number and
    // leaves targetIndex and secondPoint as they were.
    if (object == Object::Town) {
        context.targetPos = town;
        return true;
    }
    // k is a zero-based position among the objects near the town: with a count of 3 it is 0, 1 or
    // 2. The count must be above 0 here, because a zero divisor is undefined; each caller tests it
    // first.
    const int32_t k = CrtRand() % CountOf(s, object);
    // The search is for the town's side, not the player's. A defender thus gets an object of his
    // own side and an attacker one of the enemy's, from the same call.
    const int32_t side = s.side;
    // Stays -1 unless a search finds something, and 'at' is filled only together with a valid
    // index, so 'at' must not be used before the test below the switch.
    int32_t index = -1;
    Vec2 at;
    switch (object) {
    case Object::Column:
    case Object::Train:
    case Object::Armor:
        index = object == Object::Column ? w.ColumnNear(k, side, s.x, s.y, kRadius)
                : object == Object::Train ? w.TrainNear(k, side, s.x, s.y, kRadius)
                                          : w.ArmorNear(k, side, s.x, s.y, kRadius);
        if (index >= 0) at = LastRoadPoint(w.MovingGroups[index]);
        break;
    case Object::Airfield:
    case Object::Transport:
    case Object::AirfieldRecon:
        index = w.AirfieldNear(k, side, s.x, s.y, kRadius);
        if (index >= 0) at = AirfieldPoint(w, index, 0);
        break;
    case Object::Bridge:
        index = w.BridgeIndexNear(k, side, s.x, s.y, kRadius);
        if (index >= 0) at = Vec2{w.Bridges[index].Row->X, w.Bridges[index].Row->Y};
        break;
    case Object::Ship:
        index = w.ShipNear(k, side, s.x, s.y, kRadius);
        if (index >= 0) at = Vec2{w.Ships[index].X, w.Ships[index].Y};
        break;
    case Object::Zone:
    case Object::NearZone:
        // The same zones serve paradrops and rescues; only the radius differs, 20,000 m for Zone
        // against 10,000 m for NearZone.
        index = w.ZoneNear(k, side, s.x, s.y, object == Object::Zone ? kRadius : kNearRadius);
        if (index >= 0) at = Vec2{w.Zones[index].X, w.Zones[index].Y};
        break;
    // Everything left is a cluster: artillery, rail, depot, port, headquarters, troops, their Near
    // forms and Special.
    default: {
        const bool near = object == Object::NearHq || object == Object::NearArtillery || object == Object::NearDepot;
        index = w.ClusterNear(k, side, s.x, s.y, near ? kNearRadius : kRadius, ClusterKindOf(object));
        if (index >= 0) at = Vec2{w.Clusters[index].X, w.Clusters[index].Y};
        break;
    }
    }
    if (index < 0) return false;  // the counts and the lists disagree: no target here

    // The index refers to the world list of the picked object's type, so it means nothing without
    // the objective it was chosen for.
    context.targetIndex[0] = index;
    switch (object) {
    case Object::Transport: {
        double distance = 0.0;
        // The picked airfield is one end of the transport route and this call supplies the other,
        // along with the distance between them. With the limit of 50,000 m, a route of 49,000 m
        // fails and one of exactly 50,000 m passes.
        const int32_t farthest = w.AirfieldPosition(index, distance);
        if (farthest < 0 || distance < kShortestTransport) return false;
        // The target lies at the far end of the route, while targetIndex[0] holds the near
        // airfield.
        context.targetPos = AirfieldPoint(w, farthest, 2);
        // Slot 0 belongs to a player of side 1 and slot 1 to the other side; both ends of the
        // route go into the same slot.
        const int32_t slot = playerSide == 1 ? 0 : 1;
        context.transportNear[slot] = index;
        context.transportFar[slot] = farthest;
        return true;
    }
    case Object::NearHq:
    case Object::NearArtillery:
    case Object::NearDepot:
    case Object::NearZone:
        // The mission is centred on the town and the object to be looked at becomes the second
        // point.
        context.targetPos = town;
        context.secondPoint = at;
        return true;
    case Object::AirfieldRecon:
        // Reconnaissance of an airfield has no separate place to look at, so both points are the
        // airfield itself.
        context.targetPos = at;
        context.secondPoint = at;
        return true;
    default: context.targetPos = at; return true;
    }
}

bool HasClass(int32_t planeClass, int32_t bit) { return (planeClass & bit) != 0; }

// One row of a table for the player: its tests, then its object. On success
// the objective goes to 'op' and the key to situationKey.
bool TryRow(CampaignContext& context, const Row& row, int32_t actingSide, int32_t planeClass, int32_t& op) {
    // Any player who is not of the acting side is treated as being of the town's side.
    const Entry& entry = context.side == actingSide ? row.acting : row.other;
    if (entry.op < 0) return false;
    // kRecon must be caught before the mask test. As -1 it has every bit set, so used as a mask it
    // would accept any aircraft with a nonzero class and skip the rank.
    if (entry.bit == kRecon) {
        if (!HasClass(planeClass, AircraftClassBit::Scramble) || context.rank < kReconRank) return false;
    } else if (!HasClass(planeClass, entry.bit)) {
        return false;
    }
    if (!ObjectiveAvailable(context, entry.available >= 0 ? entry.available : entry.op)) return false;
    // Keeps the modulo in PickObject from dividing by zero.
    if (CountOf(*context.targetStats, row.object) <= 0) return false;
    if (!PickObject(context, row.object, context.side)) return false;
    // Op and key are written last, after the pick has succeeded. ChooseObjective depends on this
    // when it tries further rows, because a later row that fails must not disturb what an earlier
    // one chose.
    op = entry.op;
    situationKey = entry.key;
    return true;
}

// --- TargetForObjective ---

const char* SideLetters(int32_t side) { return side == 1 ? "Ru" : "De"; }
// Last letter of a key, the side whose view it tells; the two-letter form above opens the key with
// the acting side.
const char* PlayerLetter(int32_t side) { return side == 1 ? "R" : "D"; }

// The object kinds of the "attack", "bomb", "defend" and "patrol" names.
enum class Kind { Soft, Town, Armor, AF, Bridge, Ships, Cluster };

// Compares the whole word, so a name with anything after the kind is not recognised. On failure
// 'kind' is left unset and must not be read.
bool ReadKind(const char* word, Kind& kind) {
    const struct {
        const char* word;
        Kind kind;
    } kinds[] = {{"Soft", Kind::Soft},     {"Town", Kind::Town},     {"Armor", Kind::Armor},     {"AF", Kind::AF},
                 {"Bridge", Kind::Bridge}, {"Ships", Kind::Ships}, {"Cluster", Kind::Cluster}};
    for (const auto& k : kinds) {
        if (std::strcmp(word, k.word) == 0) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

// The object of a kind near the town and its key word; false when the town
// has none.
bool PickKindObject(CampaignContext& context, Kind kind, const char*& word) {
    const TargetStats& s = *context.targetStats;
    Object object = Object::Town;
    switch (kind) {
    case Kind::Soft:
        // A column is preferred whenever there is one; trains are taken only when the town has no
        // columns.
        if (s.columns > 0) object = Object::Column, word = "Col";
        else if (s.trains > 0) object = Object::Train, word = "Train";
        else return false;
        break;
    case Kind::Town: object = Object::Town, word = "Town"; break;
    case Kind::Armor: object = Object::Armor, word = "Arm"; break;
    case Kind::AF: object = Object::Airfield, word = "AF"; break;
    case Kind::Bridge: object = Object::Bridge, word = "Bridge"; break;
    case Kind::Ships: object = Object::Ship, word = "Ship"; break;
    case Kind::Cluster: {
        // The order decides, not chance: the first kind with a count above 0 wins. A town with
        // rail and port but no artillery always gives rail. Special is not in the list, so it
        // cannot be reached from here.
        const struct {
            Object object;
            const char* word;
        } order[] = {{Object::Artillery, "Arty"}, {Object::Rail, "Rail"}, {Object::Depot, "Depot"},
                     {Object::Port, "Port"},      {Object::HQ, "HQ"},     {Object::Troops, "Troop"}};
        bool found = false;
        for (const auto& o : order) {
            if (!found && CountOf(s, o.object) > 0) object = o.object, word = o.word, found = true;
        }
        if (!found) return false;
        break;
    }
    }
    // Needed for armour, airfields, bridges and ships, whose counts have not been looked at yet;
    // without it PickObject could divide by zero.
    if (CountOf(s, object) <= 0) return false;
    return PickObject(context, object, context.side);
}

// "o" + side + verb + kind, for the four verbs whose key follows the grammar.
int32_t VerbObjective(CampaignContext& context, int32_t opCode, int32_t planeClass) {
    // Indexes the name table without a check, relying on the range test at the start of
    // TargetForObjective.
    const char* name = kEuropeObjectiveNames[opCode];
    int32_t side = 0;
    if (std::strncmp(name, "oRu", 3) == 0) side = 1;
    else if (std::strncmp(name, "oDe", 3) == 0) side = 2;
    else return -1;
    const char* rest = name + 3;
    const struct {
        const char* verb;
        bool acts;    // the named side acts (else the other side acts at its town)
        char action;  // the key's action letter
    } verbs[] = {{"Attack", true, 'A'}, {"Bomb", true, 'B'}, {"Defend", false, 'A'}, {"Patrol", false, 'B'}};
    for (const auto& verb : verbs) {
        const std::size_t length = std::strlen(verb.verb);
        Kind kind;
        if (std::strncmp(rest, verb.verb, length) != 0 || !ReadKind(rest + length, kind)) continue;
        // Defending and patrolling answer the other side's action. For "oRuDefendSoft" the named
        // side is 1, the acting side 2 and the town must be of side 1. With a column near, the key
        // becomes "De" + 'A' + "Col" + "R", which is the table's "DeAColR".
        const int32_t acting = verb.acts ? side : OppositeSide(side);
        if (context.targetStats->side != OppositeSide(acting)) return -1;
        // Bombing, defending and patrolling all need the air-to-air bit; only the attack verb asks
        // for a ground attack class, chosen by the kind of target.
        int32_t bit = AircraftClassBit::AirToAir;
        if (verb.action == 'A' && verb.acts) {
            bit = kind == Kind::Armor ? AircraftClassBit::Armour
                  : (kind == Kind::Bridge || kind == Kind::Ships) ? AircraftClassBit::BridgesAndShips
                                                                   : AircraftClassBit::SoftTargets;
        }
        if (!HasClass(planeClass, bit)) return -1;
        const char* word = nullptr;
        if (!PickKindObject(context, kind, word)) return -1;
        // The final letter follows the side in the objective's name, not context.side, so the
        // caller has to pass a code that suits the player.
        situationKey = std::string(SideLetters(acting)) + verb.action + word + PlayerLetter(side);
        return opCode;
    }
    return -1;
}

// The town objectives of free hunts, patrols and reconnaissance escorts: the
// town side they need and their key.
struct TownObjective {
    // Free hunts and escorts need a town of the opposing side, patrols and interceptions one of
    // their own.
    int32_t op;
    int32_t townSide;
    const char* key;
};
const TownObjective kTownObjectives[] = {
    {oRuFreeHunt, 2, "RuDeAirRD"},    {oDePatrol, 2, "RuDeAirRD"},        {oRuPatrol, 1, "RuDeAirRD"},
    {oDeFreeHunt, 1, "RuDeAirRD"},    {oRuReconEscort, 2, "RuReconR"},    {oRuReconIntercept, 1, "DeReconR"},
    {oDeReconEscort, 1, "DeReconD"},  {oDeReconIntercept, 2, "RuReconD"},
};

}  // namespace

bool ObjectiveAvailable(const CampaignContext& context, int32_t opCode) {
    // Objective codes do not index the flags directly. The slot is checked at both ends before the
    // read, so a code without a valid slot counts as not available.
    const int32_t slot = PresenceSlot(opCode);
    return slot >= 0 && slot < CampaignContext::kOpCodeFlags && context.opAvailable[slot] != 0;
}

int32_t ChooseObjective(CampaignContext& context, int32_t planeClass) {
    for (int draws = 0; draws < kMaxDraws; ++draws) {
        const bool alliedTown = context.targetStats->side == 1;
        const Row* rows = alliedTown ? kAlliedTownRows : kAxisTownRows;
        // The acting side is always the one that does not hold the town.
        const int32_t actingSide = alliedTown ? 2 : 1;
        // Every row of the table has the same chance per draw, but rows that fail are drawn again,
        // so the final odds depend on how many rows fit.
        const int32_t r = CrtRand() % (alliedTown ? kAlliedTownRowCount : kAxisTownRowCount);
        int32_t op = -1;
        bool found = TryRow(context, rows[r], actingSide, planeClass, op);
        // The reconnaissance rows run on into the ones after them, and the
        // Allied town's artillery bombing into its rail attack: a later row
        // that fits replaces what an earlier one chose.
        if (r >= 29 && r <= 31) {
            // TryRow stands to the left of || so that it runs even when a row has already been
            // found; swapped, the first hit would stop the later rows. With r = 29, rows 30 and 31
            // are tried too, and if 29 and 31 fit, 31 supplies the objective, key and target.
            for (int32_t next = r + 1; next <= 31; ++next) found = TryRow(context, rows[next], actingSide, planeClass, op) || found;
        }
        // In the Allied table row 18 is artillery bombing and row 19 the attack on rail. The Axis
        // table has the same two objects there but does not run on.
        if (alliedTown && r == 18) found = TryRow(context, rows[19], actingSide, planeClass, op) || found;
        if (found) return op;
    }
    LogText("No objective fits the target town\n");
    // No value is returned after this call, so FatalError must not come back.
    FatalError();
}

int32_t TargetForObjective(CampaignContext& context, int32_t opCode, int32_t planeClass, int32_t airfield) {
    // Also protects the lookup of the objective's name in VerbObjective. The codes are expected to
    // end with oDeBDAAF.
    if (opCode < 0 || opCode > oDeBDAAF) return -1;
    const TargetStats& s = *context.targetStats;
    const WarDB& w = *context.world;
    const Vec2 town{s.x, s.y};

    for (const TownObjective& t : kTownObjectives) {
        // A listed code is decided here for good: a wrong town side or aircraft class returns -1
        // and does not go on to the switch.
        if (t.op != opCode) continue;
        if (s.side != t.townSide || !HasClass(planeClass, AircraftClassBit::AirToAir)) return -1;
        context.targetPos = town;
        situationKey = t.key;
        return opCode;
    }
    switch (opCode) {
    case oRuScramble:
    case oDeScramble:
        // The one objective here that uses the airfield parameter and ignores the town. It is also
        // the only one in this function that asks ObjectiveAvailable.
        if (airfield < 0 || airfield >= w.AirfieldCount || !HasClass(planeClass, AircraftClassBit::Scramble) ||
            !ObjectiveAvailable(context, opCode))
            return -1;
        context.targetPos = AirfieldPoint(w, airfield, 0);
        situationKey = opCode == oRuScramble ? "RuScram" : "DeScram";
        return opCode;
    case oRuRecon:
    case oDeRecon: {
        const bool ru = opCode == oRuRecon;
        // Reconnaissance is flown against the other side's town, so a "Ru" code needs a town of
        // side 2 and a "De" code one of side 1.
        if (s.side != (ru ? 2 : 1) || !HasClass(planeClass, AircraftClassBit::Scramble)) return -1;
        const struct {
            Object object;
            const char* key;
        } order[] = {{Object::NearArtillery, ru ? "RuRArtyR" : "DeRArtyD"},
                     {Object::NearDepot, ru ? "RuRDepotR" : "DeRDepotD"},
                     {Object::NearHq, ru ? "RuRHQR" : "DeRHQD"}};
        for (const auto& o : order) {
            // The first kind with a count above 0 is final. If its pick then fails, the result is
            // -1 and the remaining kinds are not tried.
            if (CountOf(s, o.object) <= 0) continue;
            if (!PickObject(context, o.object, context.side)) return -1;
            situationKey = o.key;
            return opCode;
        }
        return -1;
    }
    case oRuReconAF:
    case oDeReconAF: {
        const bool ru = opCode == oRuReconAF;
        if (s.side != (ru ? 2 : 1) || !HasClass(planeClass, AircraftClassBit::Scramble) || s.airfields <= 0) return -1;
        if (!PickObject(context, Object::AirfieldRecon, context.side)) return -1;
        situationKey = ru ? "RuRecAFR" : "DeRecAFD";
        return opCode;
    }
    case oRuBDAAF:
    case oDeBDAAF: {
        const bool ru = opCode == oRuBDAAF;
        if (s.side != (ru ? 2 : 1) || !HasClass(planeClass, AircraftClassBit::Scramble) || s.airfields <= 0) return -1;
        // The draw runs over the airfields within 20 km, the pick within 3 km.
        const int32_t k = CrtRand() % s.airfields;
        // With three airfields counted and only one of them within 3,000 m, k = 0 finds it while 1
        // and 2 give -1. A failure here can thus be the luck of the draw, and targetIndex[0] is
        // then left at -1.
        const int32_t index = w.AirfieldNear(k, s.side, s.x, s.y, kDamageRadius);
        context.targetIndex[0] = index;
        if (index < 0) return -1;
        context.targetPos = AirfieldPoint(w, index, 0);
        context.secondPoint = context.targetPos;
        situationKey = ru ? "RuBDAAFR" : "DeBDAAFD";
        return opCode;
    }
    // Everything else is read from the objective's name; a name that does not follow the grammar
    // ends as -1.
    default: return VerbObjective(context, opCode, planeClass);
    }
}
