/*
 * Turns a named town into a target area and then draws one army's task inside it. SelectTarget
 * must run first, once the world is loaded: it stores the town's side, position and object counts
 * in the campaign state. The choosers wrap that state in an Army, which hides the difference
 * between Red and Blue, and draw until a choice passes the flags, the attack type and the counts.
 * The counts serve both as the eligibility test and as the range for drawing an object, so the
 * world's objects must stay unchanged between the two steps.
 */
#include "vusk/mission/TargetChoice.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/run/RunExit.h"

#include "platform/CrtRand.h"

#include <memory>
#include <string>

namespace mp {
namespace {

// With even one eligible choice among 14, missing it 10,000 times running is practically
// impossible, so reaching the limit means that nothing was eligible.
constexpr int32_t kMaxDraws = 10000;

// One army's view of its task: the area it attacks and its own flags, attack
// type, key and codes.
struct Army {
    // The references tie an Army to the campaign state it was made from, which must outlive it. An
    // Army passed by value still writes the state's own mission key.
    const CampaignState& state;
    const TargetArea& area;
    bool blue;
    int32_t attackType;
    std::string& missionKey;

    // Relies on each Blue flag directly following its Red one in Operation, just as Code relies on
    // the pairs in TargetKind: RedBridge 10 becomes 11 for Blue.
    bool Flag(Operation redFlag) const { return state.operations[redFlag + (blue ? 1 : 0)] != 0; }
    int32_t Code(int32_t redCode) const { return redCode + (blue ? 1 : 0); }
    void SetKey(const char* word) { missionKey = std::string(blue ? "Blue" : "Red") + word; }
    const WarDB& World() const { return *state.world; }
};

// The area pointer is dereferenced here, so the area must already exist. The attack type is copied
// from the configuration at the moment of the call.
Army RedArmy(CampaignState& state) {
    return Army{state, *state.redTarget, false, TheConf.redAttackType, state.redMissionKey};
}
Army BlueArmy(CampaignState& state) {
    return Army{state, *state.blueTarget, true, TheConf.blueAttackType, state.blueMissionKey};
}

// Being noreturn lets the choosers end on this call without a return value.
[[noreturn]] void NoTargetLeft() { StopRun(exitcode::BadTemplate, "Suicide is painless...\n"); }

// A draw among the area's 'count' objects of one kind.
int32_t DrawObject(int32_t count) { return CrtRand() % count; }

// The choices of the attack chooser, in the order of the draw.
struct Choice {
    const char* word;
    int32_t redCode;
    enum class Object { Column, Train, Town, Armour, Airfield, Bridge, Ship, Cluster } object;
    // Read for Cluster rows alone; the 0 in the other rows has no effect.
    int32_t clusterKind;
};

// The row number is the value drawn, so 9 means Depot, and reordering rows changes the target that
// a given random sequence yields. The row count must match the 14 in ChooseTargetKind. Clusters
// fill seven rows, half of the draws before eligibility is tested.
const Choice kChoices[14] = {
    {"Column", TargetKind::RedGroup, Choice::Object::Column, 0},
    {"Train", TargetKind::RedGroup, Choice::Object::Train, 0},
    {"Town", TargetKind::RedTown, Choice::Object::Town, 0},
    {"Armor", TargetKind::RedArmor, Choice::Object::Armour, 0},
    {"Airfield", TargetKind::RedAirfield, Choice::Object::Airfield, 0},
    {"Bridge", TargetKind::RedBridge, Choice::Object::Bridge, 0},
    {"Ships", TargetKind::RedShips, Choice::Object::Ship, 0},
    {"Port", TargetKind::RedCluster, Choice::Object::Cluster, ClusterKind::Port},
    {"Railroad", TargetKind::RedCluster, Choice::Object::Cluster, ClusterKind::RailYard},
    {"Depot", TargetKind::RedCluster, Choice::Object::Cluster, ClusterKind::Depot},
    {"HQ", TargetKind::RedCluster, Choice::Object::Cluster, ClusterKind::Headquarters},
    {"Arty", TargetKind::RedCluster, Choice::Object::Cluster, ClusterKind::Artillery},
    {"Crossing", TargetKind::RedCluster, Choice::Object::Cluster, ClusterKind::Crossing},
    {"Troops", TargetKind::RedCluster, Choice::Object::Cluster, ClusterKind::Troops},
};

int32_t ClustersNear(const TargetArea& a, int32_t kind) {
    switch (kind) {
    case ClusterKind::RailYard: return a.railClustersNear;
    case ClusterKind::Port: return a.portClustersNear;
    case ClusterKind::Depot: return a.depotClustersNear;
    case ClusterKind::Artillery: return a.artilleryClustersNear;
    case ClusterKind::Headquarters: return a.hqClustersNear;
    case ClusterKind::Troops: return a.troopClustersNear;
    // Crossing is answered here, and so would be a kind without a case of its own.
    default: return a.crossingClustersNear;
    }
}

// Moving targets go to a plain bomber force only where the area holds no
// cluster and no airfield; any other force may always take them.
bool Quiet(const Army& army) {
    if (army.attackType != 0) return true;
    const TargetArea& a = army.area;
    // Depends on the cluster kinds being numbered from 0 without gaps and Crossing being the
    // highest; a kind numbered above it would not be tested.
    for (int32_t kind = 0; kind <= ClusterKind::Crossing; ++kind) {
        if (ClustersNear(a, kind) != 0) return false;
    }
    return a.airfieldsNear == 0;
}

// The count of the choice's objects when the choice is eligible, else 0;
// the town (which has no count) gives 1.
int32_t EligibleCount(const Army& army, const Choice& c) {
    const TargetArea& a = army.area;
    switch (c.object) {
    case Choice::Object::Column: return Quiet(army) && army.Flag(oRedSoft) ? a.columnsNear : 0;
    case Choice::Object::Train: return Quiet(army) && army.Flag(oRedSoft) ? a.trainsNear : 0;
    // The 1 merely gets the town past the caller's count test; no object is drawn for it. Town and
    // bridge are open to attack type 0 alone.
    case Choice::Object::Town: return army.Flag(oRedTown) && army.attackType == 0 ? 1 : 0;
    case Choice::Object::Armour: return Quiet(army) && army.Flag(oRedArmor) ? a.armourNear : 0;
    case Choice::Object::Airfield: return army.Flag(oRedAF) ? a.airfieldsNear : 0;
    case Choice::Object::Bridge: return army.Flag(oRedBridge) && army.attackType == 0 ? a.bridgesNear : 0;
    case Choice::Object::Ship: return army.Flag(oRedShips) ? a.shipsNear : 0;
    case Choice::Object::Cluster: return army.Flag(oRedCluster) ? ClustersNear(a, c.clusterKind) : 0;
    }
    return 0;
}

// The k-th object of the choice near the town: its world index and position.
void TakeObject(const Army& army, const Choice& c, int32_t k, int32_t& index, Vec2& point) {
    const WarDB& w = army.World();
    const TargetArea& a = army.area;
    const double x = a.position.x, y = a.position.y, r = kTargetAreaRadius;
    int32_t i = -1;
    switch (c.object) {
    case Choice::Object::Column: i = w.ColumnNear(k, a.side, x, y, r); break;
    case Choice::Object::Train: i = w.TrainNear(k, a.side, x, y, r); break;
    case Choice::Object::Armour: i = w.ArmorNear(k, a.side, x, y, r); break;
    case Choice::Object::Airfield: i = w.AirfieldNear(k, a.side, x, y, r); break;
    case Choice::Object::Bridge: i = w.NearBridge(k, a.side, x, y, r); break;
    case Choice::Object::Ship: i = w.ShipNear(k, a.side, x, y, r); break;
    case Choice::Object::Cluster: i = w.ClusterNear(k, a.side, x, y, r, c.clusterKind); break;
    case Choice::Object::Town: return;
    }
    index = i;
    // The counts and the k-th queries test the same objects, so k always
    // finds one.
    if (i < 0) return;
    switch (c.object) {
    case Choice::Object::Column:
    case Choice::Object::Train:
    // Columns, trains and armour share the groups array, while the other kinds index arrays of
    // their own. An index therefore has meaning only together with the returned target code.
    case Choice::Object::Armour: point = w.groups[i].Position(); break;
    case Choice::Object::Airfield: point = w.airfields[i].waypoints[0]; break;
    case Choice::Object::Bridge: point = Vec2{w.bridges[i].row->x, w.bridges[i].row->y}; break;
    case Choice::Object::Ship: point = Vec2{w.ships[i].x, w.ships[i].y}; break;
    case Choice::Object::Cluster: point = Vec2{w.clusters[i].x, w.clusters[i].y}; break;
    case Choice::Object::Town: break;
    }
}

// Draws by rejection, so each eligible row has about the same chance however many objects it has:
// one bridge is as likely as five airfields together. With three airfields near, a draw of 4 picks
// Airfield, and a next random number of 7 gives k = 7 % 3 = 1.
int32_t ChooseTargetKind(Army army, int32_t& index, Vec2& point) {
    for (int32_t draws = 0; draws < kMaxDraws; ++draws) {
        const Choice& c = kChoices[CrtRand() % 14];
        const int32_t count = EligibleCount(army, c);
        // Also keeps DrawObject from dividing by zero.
        if (count <= 0) continue;
        if (c.object == Choice::Object::Town) {
            point = army.area.position;
        } else {
            TakeObject(army, c, DrawObject(count), index, point);
        }
        // Written after acceptance, so rejected draws leave the key untouched.
        army.SetKey(c.word);
        return army.Code(c.redCode);
    }
    NoTargetLeft();
}

// The reconnaissance chooser's clusters, by its choices 2 to 5.
const int32_t kReconClusters[4] = {ClusterKind::RailYard, ClusterKind::Depot, ClusterKind::Headquarters,
                                   ClusterKind::Artillery};

// Unlike the attack chooser, this ignores the attack type and returns the same code whatever was
// drawn, so the caller learns the place but not the kind of object.
int32_t ChooseRecon(Army army, Vec2& point) {
    const TargetArea& a = army.area;
    const WarDB& w = army.World();
    const double x = a.position.x, y = a.position.y, r = kTargetAreaRadius;
    for (int32_t draws = 0; draws < kMaxDraws; ++draws) {
        const int32_t choice = CrtRand() % 6;
        army.SetKey("Recon");
        if (choice == 0) {
            if (!army.Flag(oRedTown)) continue;
            point = a.position;
            return army.Code(TargetKind::RedRecon);
        }
        if (choice == 1) {
            // The count is tested before DrawObject uses it as a divisor; the cluster branch below
            // keeps the same order.
            if (!army.Flag(oRedBridge) || a.bridgesNear <= 0) continue;
            const int32_t i = w.NearBridge(DrawObject(a.bridgesNear), a.side, x, y, r);
            if (i >= 0) point = Vec2{w.bridges[i].row->x, w.bridges[i].row->y};
            return army.Code(TargetKind::RedRecon);
        }
        // Choices 2 to 5 map to entries 0 to 3, so a draw of 4 gives Headquarters.
        const int32_t kind = kReconClusters[choice - 2];
        const int32_t count = ClustersNear(a, kind);
        if (!army.Flag(oRedCluster) || count <= 0) continue;
        const int32_t i = w.ClusterNear(DrawObject(count), a.side, x, y, r, kind);
        if (i >= 0) point = Vec2{w.clusters[i].x, w.clusters[i].y};
        return army.Code(TargetKind::RedRecon);
    }
    NoTargetLeft();
}

}  // namespace

void SelectTarget(CampaignState& state, const char* townName, int32_t side) {
    std::unique_ptr<TargetArea>& slot = side == 1 ? state.blueTarget : state.redTarget;
    // An existing area is reused. Every field is overwritten below, so nothing of an earlier town
    // remains.
    if (!slot) slot = std::make_unique<TargetArea>();
    TargetArea& area = *slot;
    const TownEntry* town = nullptr;
    for (int32_t i = 0; i < state.townCount; ++i) {
        const TownEntry& t = state.towns[i];
        // Entries without a map point cannot match, which also makes reading the position through
        // the point valid later on.
        if (t.point && t.point->name == townName) {
            town = &t;
            break;
        }
    }
    if (!town) StopRun(exitcode::TargetNotFound, "Target %s not found", townName);
    area.side = town->side;
    // Stops a mission that would send an army against a town of its own side.
    if (area.side != side) StopRun(exitcode::WrongTargetSide, "Target %s - wrong faction", townName);
    area.position = Vec2{town->point->x, town->point->y};

    const WarDB& w = *state.world;
    const int32_t s = area.side;
    const double x = area.position.x, y = area.position.y, r = kTargetAreaRadius;
    // Side, centre and radius must stay the same as in the lookups of TakeObject and ChooseRecon,
    // or a drawn k could lie beyond the objects they find.
    area.armourNear = w.CountArmorNear(s, x, y, r);
    area.columnsNear = w.CountColumnsNear(s, x, y, r);
    area.trainsNear = w.CountTrainsNear(s, x, y, r);
    area.bridgesNear = w.CountBridgesNear(s, x, y, r);
    area.shipsNear = w.CountShipsNear(s, x, y, r);
    area.airfieldsNear = w.CountAirfieldsNear(s, x, y, r);
    area.artilleryClustersNear = w.CountClustersNear(s, x, y, r, ClusterKind::Artillery);
    area.hqClustersNear = w.CountClustersNear(s, x, y, r, ClusterKind::Headquarters);
    area.railClustersNear = w.CountClustersNear(s, x, y, r, ClusterKind::RailYard);
    area.depotClustersNear = w.CountClustersNear(s, x, y, r, ClusterKind::Depot);
    area.portClustersNear = w.CountClustersNear(s, x, y, r, ClusterKind::Port);
    area.troopClustersNear = w.CountClustersNear(s, x, y, r, ClusterKind::Troops);
    area.crossingClustersNear = w.CountClustersNear(s, x, y, r, ClusterKind::Crossing);
}

int32_t ChooseRedTargetKind(CampaignState& state, int32_t& index, Vec2& point) {
    return ChooseTargetKind(RedArmy(state), index, point);
}

int32_t ChooseBlueTargetKind(CampaignState& state, int32_t& index, Vec2& point) {
    return ChooseTargetKind(BlueArmy(state), index, point);
}

int32_t ChooseRedRecon(CampaignState& state, Vec2& point) { return ChooseRecon(RedArmy(state), point); }

int32_t ChooseBlueRecon(CampaignState& state, Vec2& point) { return ChooseRecon(BlueArmy(state), point); }

}  // namespace mp
