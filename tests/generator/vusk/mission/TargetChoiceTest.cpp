/*
 * Checks how a target area is picked for each army and how a mission target is then drawn from it.
 * The fixture builds a campaign with one town a side; a test puts objects near a town, sets the
 * operation flags, calls a Select function to store the area with its object counts, and then a
 * Choose function, which draws a target, returns a mission code and sets the army's mission key.
 * The names cross over: SelectRedTarget fills the area the Blue choosers use, SelectBlueTarget the
 * one for Red. Draws come from the CRT generator, so its seed decides the outcome.
 */
#include "fixtures/RandomDraws.h"
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskWorld.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/mission/TargetChoice.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <memory>
#include <set>
#include <string>

namespace {

using namespace vuskworld;

// The two towns lie 200 km apart, so their 20 km areas cannot overlap and an object placed near
// one is not counted for the other.
const Vec2 kRedTown{100000, 100000};   // Red-held: Blue's target area
const Vec2 kBlueTown{300000, 100000};  // Blue-held: Red's target area
// Bridge7 is 5 km from the Blue-held town and Bridge8 10 km from the Red-held one, so each falls
// inside one area.
const mp::BridgeRow kBridgeRows[] = {{"Bridge7", 305000, 100000}, {"Bridge8", 100000, 110000}};

// Holds a fresh campaign for a test and the helpers that fill it. The helpers append at the
// current count and check no array bounds.
class VuskTargetChoice : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        state = std::make_unique<mp::CampaignState>();
        state->world = NewWorld();
        state->blueTarget = std::make_unique<mp::TargetArea>();
        state->redTarget = std::make_unique<mp::TargetArea>();
        // Side 2 is Blue and side 1 is Red, here and in the objects the tests add.
        AddTown(2, kBlueTown, "Orsha");
        AddTown(1, kRedTown, "Vyazma");
    }
    void AddTown(int32_t side, Vec2 at, const char* name) {
        const int32_t i = state->townCount++;
        state->townPoints[i] = mp::TownPoint{at.x, at.y, 1, name};
        state->towns[i].side = side;
        // The town points into the state's own array, so the state has to stay where it is on the
        // heap while the towns are in use.
        state->towns[i].point = &state->townPoints[i];
    }
    mp::WarDB& World() { return *state->world; }
    // Resets the counts alone: old entries stay in the arrays and are overwritten by the next
    // additions. Towns belong to the campaign state and survive.
    void ClearWorld() {
        mp::WarDB& w = World();
        w.groupCount = w.airfieldCount = w.bridgeCount = w.shipCount = w.clusterCount = 0;
    }
    // Replaces the whole set of flags, so an operation not listed is closed even if an earlier
    // call opened it.
    void Flags(std::initializer_list<mp::Operation> flags) {
        for (uint8_t& f : state->operations) f = 0;
        for (mp::Operation f : flags) state->operations[f] = 1;
    }
    void AddCluster(int32_t side, double x, double y, int32_t kind) {
        World().clusters[World().clusterCount++] = mp::Cluster{x, y, kind, side};
    }
    // Stores the address of the row, not a copy, so pass a row that outlives the world, such as an
    // element of kBridgeRows.
    void AddBridge(int32_t side, const mp::BridgeRow& row) { World().bridges[World().bridgeCount++] = mp::BridgeRef{side, &row}; }
    void AddShip(int32_t side, const char* name, double x, double y) {
        World().ships[World().shipCount++] = mp::ShipRef{side, name, x, y};
    }
    std::unique_ptr<mp::CampaignState> state;
};

TEST_F(VuskTargetChoice, SelectTargetFailures) {
    UX7_EXPECT_EXIT(mp::SelectRedTarget(*state, "orsha"), ExitCode(-6), "");
    EXPECT_EQ(Log(), "Target orsha not found") << "case counts";
    // The log is removed between the cases so that each check reads the message of its own run.
    std::remove((dir / "Vusk.log").c_str());
    UX7_EXPECT_EXIT(mp::SelectRedTarget(*state, ""), ExitCode(-6), "");
    EXPECT_EQ(Log(), "Target  not found");
    std::remove((dir / "Vusk.log").c_str());
    // The name is found this time, so the run gets past the lookup and ends at the side check with
    // a different exit code.
    UX7_EXPECT_EXIT(mp::SelectRedTarget(*state, "Orsha"), ExitCode(-5), "");
    EXPECT_EQ(Log(), "Target Orsha - wrong faction") << "Orsha is Blue's: Red names a town of its own side";
}

// SelectRedTarget names the Red-held town and fills blueTarget; the counts
// take the town's side within 20 km, strictly.
TEST_F(VuskTargetChoice, SelectTargetCounts) {
    mp::WarDB& w = World();
    // The first road point is about 141 km from the town and the last one 10 km, so the group
    // counts only if the last point is measured.
    AddGroup(w, "1_Chief", "Armor.A", 1, {{0, 0}, {110000, 100000}});
    // 19999 m from the town, one metre inside the limit; the next group, at exactly 20000 m, is
    // not counted.
    AddGroup(w, "2_Chief", "Column.C", 1, {{100000, 119999}});
    AddGroup(w, "3_Chief", "Column.C", 1, {{100000, 120000}});  // 20 km: outside
    AddGroup(w, "4_Chief", "Column.C", 2, {{100000, 100000}});  // the other side
    AddGroup(w, "5_Chief", "Train.T", 1, {{90000, 100000}});
    AddBridge(1, kBridgeRows[1]);
    AddShip(1, "6_Ship", 100000, 95000);
    AddAirfield(w, 1, 100000, 101000, 100000, 105000);
    AddAirfield(w, 1, 100000, 130000, 100000, 101000);  // counted by its take-off point: outside
    // Kinds 0 to 5 appear once and kind 6 twice, so the crossing count of 2 shows that clusters
    // are sorted by kind and not just totalled.
    const int32_t kinds[] = {3, 4, 0, 2, 1, 5, 6, 6};
    for (int32_t kind : kinds) AddCluster(1, 101000, 101000, kind);
    // A rail cluster of the other side at the same spot; if sides were ignored, railClustersNear
    // would be 2.
    AddCluster(2, 101000, 101000, 0);

    mp::SelectRedTarget(*state, "Vyazma");
    const mp::TargetArea& a = *state->blueTarget;
    EXPECT_EQ(a.side, 1);
    EXPECT_EQ(a.position.x, kRedTown.x);
    EXPECT_EQ(a.position.y, kRedTown.y);
    EXPECT_EQ(a.armourNear, 1) << "by the last road point";
    EXPECT_EQ(a.columnsNear, 1);
    EXPECT_EQ(a.trainsNear, 1);
    EXPECT_EQ(a.bridgesNear, 1);
    EXPECT_EQ(a.shipsNear, 1);
    EXPECT_EQ(a.airfieldsNear, 1);
    EXPECT_EQ(a.artilleryClustersNear, 1);
    EXPECT_EQ(a.hqClustersNear, 1);
    EXPECT_EQ(a.railClustersNear, 1);
    EXPECT_EQ(a.depotClustersNear, 1);
    EXPECT_EQ(a.portClustersNear, 1);
    EXPECT_EQ(a.troopClustersNear, 1);
    EXPECT_EQ(a.crossingClustersNear, 2);
    EXPECT_EQ(state->redTarget->side, 0) << "Red's own area is left alone";

    mp::SelectBlueTarget(*state, "Orsha");
    EXPECT_EQ(state->redTarget->side, 2);
    // The one side 2 column stands at the Red-held town, 200 km from Orsha, so it has the right
    // side but is out of range.
    EXPECT_EQ(state->redTarget->columnsNear, 0);
}

// One row of the chooser's table at a time: an area holding one kind of
// object and the campaign allowing it. The k-th draw picks the second of
// two objects where the seed's second draw is odd.
TEST_F(VuskTargetChoice, ChooserRows) {
    struct Row {
        const char* kind;  // what the area holds
        mp::Operation blueFlag;
        int32_t attackType;
        const char* key;  // without the army
        int32_t blueCode;
    };
    const Row rows[] = {
        {"Column", mp::oBlueSoft, 0, "Column", 1},    {"Train", mp::oBlueSoft, 0, "Train", 1},
        {"Town", mp::oBlueTown, 0, "Town", 3},        {"Armor", mp::oBlueArmor, 0, "Armor", 5},
        {"Airfield", mp::oBlueAF, 0, "Airfield", 7},  {"Bridge", mp::oBlueBridge, 0, "Bridge", 11},
        {"Ships", mp::oBlueShips, 0, "Ships", 19},    {"1", mp::oBlueCluster, 0, "Port", 15},
        {"0", mp::oBlueCluster, 0, "Railroad", 15},   {"2", mp::oBlueCluster, 0, "Depot", 15},
        {"4", mp::oBlueCluster, 0, "HQ", 15},         {"3", mp::oBlueCluster, 0, "Arty", 15},
        {"6", mp::oBlueCluster, 0, "Crossing", 15},   {"5", mp::oBlueCluster, 0, "Troops", 15},
        {"Column", mp::oBlueSoft, 4, "Column", 1},    {"Airfield", mp::oBlueAF, 4, "Airfield", 7},
    };
    for (int blue = 0; blue < 2; ++blue) {
        // The area belongs to the opponent: Blue's pass puts side 1 objects around Vyazma, Red's
        // pass side 2 objects around Orsha.
        const int32_t areaSide = blue ? 1 : 2;
        const Vec2 c = blue ? kRedTown : kBlueTown;
        for (const Row& row : rows) {
            ClearWorld();
            mp::WarDB& w = World();
            const std::string kind = row.kind;
            // Differs from the first object's place in both coordinates, so returning the wrong
            // object's point would show.
            Vec2 second{c.x + 1000, c.y + 2000};  // where the second object of the kind is
            if (kind == "Column" || kind == "Train" || kind == "Armor") {
                const std::string cls = kind + ".x";
                AddGroup(w, "g0", cls.c_str(), areaSide, {{c.x, c.y + 500}});
                AddGroup(w, "g1", cls.c_str(), areaSide, {{0, 0}, second});
            } else if (kind == "Airfield") {
                // The first pair of coordinates is the take-off point, which is the one the
                // chooser is expected to return.
                AddAirfield(w, areaSide, c.x, c.y + 500, c.x, c.y);
                AddAirfield(w, areaSide, second.x, second.y, c.x, c.y);
            } else if (kind == "Bridge") {
                AddBridge(areaSide, kBridgeRows[blue ? 1 : 0]);
                second = Vec2{kBridgeRows[blue ? 1 : 0].x, kBridgeRows[blue ? 1 : 0].y};
                // Both entries refer to the same row and share a position, so for bridges the
                // index alone tells which one was drawn.
                AddBridge(areaSide, kBridgeRows[blue ? 1 : 0]);
            } else if (kind == "Ships") {
                AddShip(areaSide, "s0", c.x, c.y + 500);
                AddShip(areaSide, "s1", second.x, second.y);
            } else if (kind != "Town") {
                AddCluster(areaSide, c.x, c.y + 500, std::stoi(kind));
                AddCluster(areaSide, second.x, second.y, std::stoi(kind));
            }
            // A Red flag is one below its Blue counterpart, and so is the mission code: a depot
            // gives 15 for Blue and 14 for Red.
            Flags({static_cast<mp::Operation>(row.blueFlag - (blue ? 0 : 1))});
            TheConf.redAttackType = TheConf.blueAttackType = row.attackType;
            // The areas are selected after the world is filled, because the object counts are
            // taken at selection.
            mp::SelectRedTarget(*state, "Vyazma");
            mp::SelectBlueTarget(*state, "Orsha");

            int32_t index = -1;
            Vec2 point{-1, -1};
            int32_t code = 0;
            // Find a seed whose first eligible choice draws the second object;
            // about every other seed does, so a hundred seeds without one is
            // a fault, not bad luck.
            const std::string what = std::string(blue ? "Blue " : "Red ") + row.key;
            constexpr unsigned kSeeds = 100;
            unsigned seed = 1;
            for (; seed <= kSeeds; ++seed) {
                index = -1;
                CrtSrand(seed);
                code = blue ? mp::ChooseBlueTargetKind(*state, index, point)
                            : mp::ChooseRedTargetKind(*state, index, point);
                // The town is a single target with no second object to wait for, so its first seed
                // is enough.
                if (kind == "Town" || index == 1) break;
            }
            // If no seed fits, the loop leaves seed at 101 and the test stops here, before the
            // checks below look at a wrong draw.
            ASSERT_LE(seed, kSeeds) << what << ": no seed draws the second object";
            EXPECT_EQ(code, row.blueCode - (blue ? 0 : 1)) << what;
            EXPECT_EQ(blue ? state->blueMissionKey : state->redMissionKey, std::string(blue ? "Blue" : "Red") + row.key)
                << what;
            if (kind == "Town") {
                EXPECT_EQ(index, -1) << what << ": the town leaves the index alone";
                EXPECT_EQ(point.x, c.x);
                EXPECT_EQ(point.y, c.y);
            } else {
                EXPECT_EQ(index, 1) << what;
                EXPECT_EQ(point.x, second.x) << what;
                EXPECT_EQ(point.y, second.y) << what;
            }
        }
    }
}

// Only depot clusters and only the cluster flag: every eligible draw is
// r = 9; the second draw picks one of the two depots.
TEST_F(VuskTargetChoice, DepotOnlyArea) {
    AddCluster(1, 100000, 101000, mp::ClusterKind::Depot);
    AddCluster(1, 100000, 102000, mp::ClusterKind::Depot);
    Flags({mp::oBlueCluster});
    mp::SelectRedTarget(*state, "Vyazma");
    for (unsigned seed = 1; seed < 40; ++seed) {
        CrtSrand(seed);
        int draws = 0, r = 0;
        // Replays the chooser's draws: it draws from 14 choices and repeats until one is eligible.
        // If 9 first comes up on the third draw, draws is 3 and the chooser must use 4, the last
        // one picking the depot.
        do {
            r = CrtRand() % 14;
            ++draws;
        } while (r != 9);
        const int32_t k = CrtRand() % 2;
        int32_t index = -1;
        Vec2 point;
        EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { EXPECT_EQ(mp::ChooseBlueTargetKind(*state, index, point), 15); }),
                  draws + 1);
        EXPECT_EQ(state->blueMissionKey, "BlueDepot");
        EXPECT_EQ(index, k);
        // The depots stand at y 101000 and 102000, so k = 1 gives 102000.
        EXPECT_EQ(point.y, 101000.0 + 1000.0 * k);
    }
}

// An attack type other than 0 takes moving targets wherever they are and
// never the town or a bridge; a plain bomber force (type 0) takes moving
// targets only where the area holds no cluster and no airfield.
TEST_F(VuskTargetChoice, AttackTypeAndQuietArea) {
    mp::WarDB& w = World();
    AddGroup(w, "c", "Column.x", 1, {{100000, 101000}});
    AddGroup(w, "t", "Train.x", 1, {{100000, 102000}});
    AddBridge(1, kBridgeRows[1]);
    // The cluster and the airfield cannot be drawn themselves, as their flags are off; they are
    // here to make the area not quiet, which rules out moving targets for type 0.
    AddCluster(1, 100000, 103000, 0);
    AddAirfield(w, 1, 100000, 104000, 100000, 108000);
    Flags({mp::oBlueSoft, mp::oBlueTown, mp::oBlueBridge});
    mp::SelectRedTarget(*state, "Vyazma");
    const struct {
        int32_t attackType;
        std::set<std::string> keys;
    } cases[] = {{4, {"BlueColumn", "BlueTrain"}}, {0, {"BlueTown", "BlueBridge"}}};
    for (const auto& c : cases) {
        TheConf.blueAttackType = c.attackType;
        std::set<std::string> keys;
        for (unsigned seed = 1; seed < 60; ++seed) {
            CrtSrand(seed);
            int32_t index = -1;
            Vec2 point;
            mp::ChooseBlueTargetKind(*state, index, point);
            keys.insert(state->blueMissionKey);
        }
        // The sets must match exactly: over the 59 seeds both expected keys have to turn up, and
        // no other.
        EXPECT_EQ(keys, c.keys) << c.attackType;
    }
}

TEST_F(VuskTargetChoice, GroupTargetIsItsLastRoadPoint) {
    AddGroup(World(), "a", "Armor.x", 2, {{300000, 101000}, {300000, 102000}, {301000, 103000}});
    Flags({mp::oRedArmor});
    mp::SelectBlueTarget(*state, "Orsha");
    int32_t index = -1;
    Vec2 point;
    // One armour group is the only eligible target, so the seed affects how many draws are made
    // but not the result.
    CrtSrand(3);
    EXPECT_EQ(mp::ChooseRedTargetKind(*state, index, point), 4);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(point.x, 301000.0);
    EXPECT_EQ(point.y, 103000.0);
}

TEST_F(VuskTargetChoice, NothingEligible) {
    // The depot stays closed because the cluster flag set below is Blue's. Red's town flag is set,
    // but attack type 4 excludes the town, so nothing is left to draw.
    AddCluster(2, 300000, 101000, 2);
    Flags({mp::oBlueCluster, mp::oRedTown});  // the other army's flags
    TheConf.redAttackType = 4;
    mp::SelectBlueTarget(*state, "Orsha");
    int32_t index = -1;
    Vec2 point;
    UX7_EXPECT_EXIT(mp::ChooseRedTargetKind(*state, index, point), ExitCode(-103), "");
    EXPECT_EQ(Log(), "Suicide is painless...\n");
}

TEST_F(VuskTargetChoice, Recon) {
    mp::WarDB& w = World();
    AddBridge(2, kBridgeRows[0]);
    AddCluster(2, 300000, 104000, mp::ClusterKind::RailYard);
    AddCluster(2, 300000, 105000, mp::ClusterKind::Depot);
    AddCluster(2, 300000, 106000, mp::ClusterKind::Headquarters);
    AddCluster(2, 300000, 107000, mp::ClusterKind::Artillery);
    AddCluster(2, 300000, 108000, mp::ClusterKind::Port);  // no recon choice takes ports
    // The column's y of 101000 is absent from the expected points, so a recon that picked it would
    // fail.
    AddGroup(w, "c", "Column.x", 2, {{300000, 101000}});
    Flags({mp::oRedTown, mp::oRedBridge, mp::oRedCluster});
    mp::SelectBlueTarget(*state, "Orsha");
    // Choice r (0..5) gives: the town, the bridge, clusters of kind 0, 2, 4, 3.
    const double expectedY[] = {100000, 100000, 104000, 105000, 106000, 107000};
    const double expectedX[] = {300000, 305000, 300000, 300000, 300000, 300000};
    for (int r = 0; r < 6; ++r) {
        // Finds a seed whose first draw modulo 6 is r, so each choice is tested directly and no
        // draw is rejected first.
        const unsigned seed = testdraws::SeedForFirstDraw(r, 6);
        Vec2 point;
        // The town needs only the draw that selects it. Other choices make a second draw for the
        // object, even when there is just one of its kind.
        EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { EXPECT_EQ(mp::ChooseRedRecon(*state, point), 16); }),
                  r == 0 ? 1 : 2)
            << r;
        EXPECT_EQ(state->redMissionKey, "RedRecon");
        EXPECT_EQ(point.x, expectedX[r]) << r;
        EXPECT_EQ(point.y, expectedY[r]) << r;
    }
    // The recon flags and the attack type play no part.
    Flags({mp::oRedTown});
    // Type 4 keeps the attack chooser off the town, yet recon must still return it.
    TheConf.redAttackType = 4;
    Vec2 point;
    CrtSrand(1);
    EXPECT_EQ(mp::ChooseRedRecon(*state, point), 16);
    EXPECT_EQ(point.x, 300000.0);
}

TEST_F(VuskTargetChoice, BlueRecon) {
    Flags({mp::oBlueTown});
    mp::SelectRedTarget(*state, "Vyazma");
    Vec2 point;
    // Only the town is open to Blue, so whatever the seed, the draws end there.
    CrtSrand(1);
    EXPECT_EQ(mp::ChooseBlueRecon(*state, point), 17);
    EXPECT_EQ(state->blueMissionKey, "BlueRecon");
    EXPECT_EQ(point.x, kRedTown.x);
}

// A reconnaissance with nothing to look at ends like the attack chooser,
// rather than drawing for ever.
TEST_F(VuskTargetChoice, ReconWithNothingEligible) {
    // Red's recon flag opens no target by itself and the town flag is Blue's, so none of Red's
    // recon choices is eligible.
    Flags({mp::oBlueTown, mp::oRedRecon});
    mp::SelectBlueTarget(*state, "Orsha");
    Vec2 point;
    UX7_EXPECT_EXIT(mp::ChooseRedRecon(*state, point), ExitCode(-103), "");
    EXPECT_EQ(Log(), "Suicide is painless...\n");
}

}  // namespace
