#include "fixtures/VuskFixture.h"
#include "fixtures/VuskWorld.h"

#include "vusk/debrief/DebriefRecord.h"
#include "vusk/mission/MissionRecord.h"
#include "vusk/world/Front.h"
#include "vusk/world/ObjectNames.h"
#include "vusk/world/WarDB.h"

#include <string>

namespace {

using vuskworld::AddAirfield;
using vuskworld::AddGroup;
using vuskworld::AddStatic;
using vuskworld::TownList;

// The lists of 3,000 groups of 200 road points and of 30,300 statics take
// room only for the entries written.
TEST(VuskRecordSizes, ListsTakeNoRoomUntilWritten) {
    const struct {
        const char* record;
        std::size_t size;
    } cases[] = {
        {"MovingGroup", sizeof(mp::MovingGroup)},
        {"WarDB", sizeof(mp::WarDB)},
        {"MissionRecord", sizeof(mp::MissionRecord)},
        {"DebriefRecord", sizeof(mp::DebriefRecord)},
    };
    for (const auto& c : cases) EXPECT_LT(c.size, std::size_t{1} << 20) << c.record;
    EXPECT_LT(sizeof(mp::MovingGroup), sizeof(mp::RoadPoint) * 10) << "the road points lie outside the group";
}

TEST(VuskFront, FrontSide) {
    TownList both{{1, 0, 0}, {2, 10000, 0}, {3, 5000, 1}};
    TownList red{{1, 0, 0}};
    TownList blue{{2, 0, 0}};
    TownList far{{1, 700000, 0}};  // 4.9e11 squared: beyond the 4e11 start
    TownList none{};
    const struct {
        const char* why;
        mp::TownEntry* towns;
        double x, y;
        int32_t side;
    } cases[] = {
        {"nearer to Red", both.Entries(), 1000, 0, 1},
        {"nearer to Blue", both.Entries(), 9000, 0, 2},
        {"a tie goes to Blue; side 3 plays no part", both.Entries(), 5000, 0, 2},
        {"only Red towns", red.Entries(), 123456, -5000, 1},
        {"only Blue towns", blue.Entries(), 5, 5, 2},
        {"a Red town too far never counts", far.Entries(), 0, 0, 2},
        {"an empty list", none.Entries(), 0, 0, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(mp::FrontSide(c.x, c.y, c.towns), c.side) << c.why;
}

TEST(VuskFront, FrontOffset) {
    TownList both{{1, 0, 0}, {2, 10000, 0}};
    TownList red{{1, 0, 300}};
    TownList none{};
    EXPECT_DOUBLE_EQ(mp::FrontOffset(1000, 0, both.Entries()), 9000 - 1000);
    EXPECT_DOUBLE_EQ(mp::FrontOffset(8000, 0, both.Entries()), 2000 - 8000);
    EXPECT_DOUBLE_EQ(mp::FrontOffset(0, 0, red.Entries()), 1000000 - 300);
    EXPECT_DOUBLE_EQ(mp::FrontOffset(0, 0, none.Entries()), 0.0);
}

// A small world: the counting and k-th queries over each list.
class VuskWorldQueries : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        w = vuskworld::NewWorld();
        AddGroup(*w, "t0", "vehicles.Train$A", 1, {{50000, 0}, {1000, 0}});  // last point counts
        AddGroup(*w, "c1", "vehicles.Column$B", 1, {{500, 0}});
        AddGroup(*w, "a2", "vehicles.Armor$C", 2, {{0, 500}});
        AddGroup(*w, "t3", "vehicles.Train$D", 1, {});  // no position
        AddGroup(*w, "t4", "vehicles.Train$E", 1, {{0, 999.5}});
        AddGroup(*w, "s5", "Ships.IJNAkagiCV", 2, {{2000, 2000}, {3000, 3000}});
        AddAirfield(*w, 1, 0, 900, 0, 5000, "A0");
        AddAirfield(*w, 2, 0, 100, 0, 100, "B1");
        AddAirfield(*w, 1, 1500, 0, 0, 100000, "A2");
        w->clusters[0] = mp::Cluster{100, 0, mp::ClusterKind::Depot, 1};
        w->clusters[1] = mp::Cluster{200, 0, mp::ClusterKind::Port, 1};
        w->clusters[2] = mp::Cluster{300, 0, mp::ClusterKind::Depot, 1};
        w->clusterCount = 3;
        rows[0] = mp::BridgeRow{"Bridge1", 0, 999};
        rows[1] = mp::BridgeRow{"Bridge2", 0, 1000};
        w->bridges[0] = mp::BridgeRef{1, &rows[0]};
        w->bridges[1] = mp::BridgeRef{1, &rows[1]};
        w->bridges[2] = mp::BridgeRef{2, &rows[0]};
        w->bridgeCount = 3;
        w->ships[0] = mp::ShipRef{2, "s5", 3000, 3000};
        w->ships[1] = mp::ShipRef{2, "static", 10, 10};
        w->shipCount = 2;
    }
    std::unique_ptr<mp::WarDB> w;
    mp::BridgeRow rows[2];
};

TEST_F(VuskWorldQueries, CountsAndKthEntries) {
    using Count = int32_t (mp::WarDB::*)(int32_t, double, double, double) const;
    using Kth = int32_t (mp::WarDB::*)(int32_t, int32_t, double, double, double) const;
    const struct {
        const char* why;
        Count count;
        Kth kth;
        int32_t side;
        double r;
        std::vector<int32_t> found;  // in order
    } cases[] = {
        {"a train exactly 1,000 away is not within 1,000", &mp::WarDB::CountTrainsNear, &mp::WarDB::TrainNear, 1,
         1000, {4}},
        {"the train's last road point counts, not its first", &mp::WarDB::CountTrainsNear, &mp::WarDB::TrainNear, 1,
         1000.5, {0, 4}},
        {"no road points, no position", &mp::WarDB::CountTrainsNear, &mp::WarDB::TrainNear, 1, 1e9, {0, 4}},
        {"columns", &mp::WarDB::CountColumnsNear, &mp::WarDB::ColumnNear, 1, 501, {1}},
        {"armour of the other side", &mp::WarDB::CountArmorNear, &mp::WarDB::ArmorNear, 1, 1e9, {}},
        {"armour", &mp::WarDB::CountArmorNear, &mp::WarDB::ArmorNear, 2, 501, {2}},
        {"airfields by their take-off point", &mp::WarDB::CountAirfieldsNear, &mp::WarDB::AirfieldNear, 1, 1000,
         {0}},
        {"airfields, wider", &mp::WarDB::CountAirfieldsNear, &mp::WarDB::AirfieldNear, 1, 1500.5, {0, 2}},
        {"bridges of the side, strictly within", &mp::WarDB::CountBridgesNear, &mp::WarDB::NearBridge, 1, 1000,
         {0}},
        {"ships", &mp::WarDB::CountShipsNear, &mp::WarDB::ShipNear, 2, 4243, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(((*w).*c.count)(c.side, 0, 0, c.r), static_cast<int32_t>(c.found.size()));
        for (std::size_t k = 0; k < c.found.size(); ++k) {
            EXPECT_EQ(((*w).*c.kth)(static_cast<int32_t>(k), c.side, 0, 0, c.r), c.found[k]);
        }
        EXPECT_EQ(((*w).*c.kth)(static_cast<int32_t>(c.found.size()), c.side, 0, 0, c.r), -1) << "k beyond";
    }
    EXPECT_EQ(w->CountAirfields(1), 2);
    EXPECT_EQ(w->AirfieldOfSide(1, 1), 2);
    EXPECT_EQ(w->AirfieldOfSide(2, 1), -1);
    EXPECT_EQ(w->CountClustersNear(1, 0, 0, 300, mp::ClusterKind::Depot), 1);
    EXPECT_EQ(w->CountClustersNear(1, 0, 0, 300.5, mp::ClusterKind::Depot), 2);
    EXPECT_EQ(w->ClusterNear(1, 1, 0, 0, 1000, mp::ClusterKind::Depot), 2);
    EXPECT_EQ(w->ClusterNear(0, 2, 0, 0, 1000, mp::ClusterKind::Depot), -1);
}

TEST_F(VuskWorldQueries, NearestAirfields) {
    w->airfieldCount = 0;
    AddAirfield(*w, 1, 0, 0, 0, 300000, "too far");  // exactly 300,000: not below
    AddAirfield(*w, 1, 0, 0, 0, 20000, "first of two");
    AddAirfield(*w, 1, 0, 0, 0, -20000, "as near");
    AddAirfield(*w, 2, 0, 0, 0, 10, "other side");
    AddAirfield(*w, 1, 0, 0, 0, 60000, "rear");
    EXPECT_EQ(w->NearestAirfield(0, 0, 1), 1);
    EXPECT_EQ(w->NearestAirfield(0, 0, 2), 3);
    EXPECT_EQ(w->NearestAirfield(0, -400000, 1), -1);

    // The front lies at y = 30,000: the airfields 20,000 away from the point
    // stand 10,000 off it, the one at 60,000 much farther.
    TownList towns{{1, 0, 0}, {2, 0, 60000}};
    EXPECT_EQ(w->NearestRearAirfield(0, 0, 1, towns.Entries()), 1);
    TownList close{{1, 0, 15000}, {2, 0, 25000}};  // the front at 20,000
    EXPECT_EQ(w->NearestRearAirfield(0, 0, 1, close.Entries()), 2)
        << "the first stands on the front; 10,000 off it is far enough";
    EXPECT_EQ(w->NearestRearAirfieldBeyond(0, 0, 1, towns.Entries(), 30000), 4);
    EXPECT_EQ(w->NearestRearAirfieldBeyond(0, 0, 1, towns.Entries(), 20000), 1) << "at least, not beyond";
    EXPECT_EQ(w->NearestRearAirfieldBeyond(0, 0, 1, towns.Entries(), 500000), 1) << "none: the rear airfield";
    TownList front{{1, 0, 19000}, {2, 0, 21000}};
    EXPECT_EQ(w->NearestRearAirfield(0, 0, 1, front.Entries()), 1) << "none off the front: the nearest";
}

TEST_F(VuskWorldQueries, FleetsAndConvoys) {
    for (int i = 0; i < 3; ++i) w->carriers[w->carrierCount++].side = 1;
    w->carriers[w->carrierCount++].side = 2;
    EXPECT_EQ(w->FindCarrier(1, 0), &w->carriers[0]);
    EXPECT_EQ(w->FindCarrier(1, 2), &w->carriers[2]);
    EXPECT_EQ(w->FindCarrier(1, 5), &w->carriers[2]) << "fewer: the side's last";
    EXPECT_EQ(w->FindCarrier(2, 1), &w->carriers[3]);
    w->carrierCount = 3;
    EXPECT_EQ(w->FindCarrier(2, 0), nullptr);
    EXPECT_EQ(w->GetConvoy(0), nullptr);
    w->convoyCount = 2;
    EXPECT_EQ(w->GetConvoy(1), &w->convoys[1]);
    EXPECT_EQ(w->GetConvoy(2), &w->convoys[1]);
    EXPECT_EQ(w->GetConvoy(-1), &w->convoys[1]);
}

TEST_F(VuskWorldQueries, TargetTexts) {
    // Ship entry 0 stands exactly on group 5's last road point (2 points).
    EXPECT_STREQ(w->ShipTargetA(0), "1 s5");
    EXPECT_STREQ(w->ShipTargetB(0), "s5 1");
    EXPECT_STREQ(w->ShipTargetA(1), "0 static");
    EXPECT_STREQ(w->ShipTargetB(1), "static 0");
    EXPECT_STREQ(w->GroupTargetA(2), "1 a2");
    EXPECT_STREQ(w->GroupTargetB(2), "a2 1");
    EXPECT_STREQ(w->BridgeTargetA(1), "0 Bridge2");
    EXPECT_STREQ(w->BridgeTargetB(1), "Bridge2 0");
    EXPECT_STREQ(w->ShipTargetA(7), "") << "an index outside the list";
    EXPECT_STREQ(w->GroupTargetB(-1), "");
}

TEST_F(VuskWorldQueries, StaticNear) {
    w->staticCount = 0;
    AddStatic(*w, "on", "vehicles.stationary.Stationary$X", 1, 100, 100);  // on the point
    AddStatic(*w, "fire", "vehicles.stationary.Campfire$CampfireAirfield", 1, 150, 100);
    AddStatic(*w, "blue", "vehicles.stationary.Stationary$X", 2, 160, 100);
    AddStatic(*w, "siren", "vehicles.stationary.Siren$SirenCity", 1, 170, 100);  // "Siren", not "siren"
    AddStatic(*w, "lower", "vehicles.stationary.siren$Other", 1, 180, 100);
    AddStatic(*w, "far", "vehicles.stationary.Stationary$X", 1, 2100, 100);  // 2,000 exactly
    AddStatic(*w, "near", "vehicles.stationary.Stationary$X", 1, 100, 2099);
    int32_t index = -7;
    Vec2 p = w->StaticNear(100, 100, 1, 0, index);
    EXPECT_EQ(index, 3);
    EXPECT_DOUBLE_EQ(p.x, 170);
    p = w->StaticNear(100, 100, 1, 1, index);
    EXPECT_EQ(index, 6);
    EXPECT_DOUBLE_EQ(p.y, 2099);
    index = -7;
    p = w->StaticNear(100, 100, 1, 2, index);
    EXPECT_EQ(index, -7) << "fewer: index untouched";
    EXPECT_DOUBLE_EQ(p.x, 100);
    EXPECT_DOUBLE_EQ(p.y, 100);
}

TEST(VuskObjectNames, Tests) {
    EXPECT_TRUE(mp::IsFlakName("vehicles.artillery.Artillery$Zenit85mm_1939"));
    EXPECT_TRUE(mp::IsFlakName("x.Flaq"));
    EXPECT_FALSE(mp::IsFlakName("vehicles.artillery.Artillery$Flak18_88mm"));
    EXPECT_TRUE(mp::IsCarrier("Ships.USSEssexCV9"));
    EXPECT_TRUE(mp::IsCarrier("xUSSEssexCV9y"));
    EXPECT_FALSE(mp::IsCarrier("Ships.USSEssexCV"));
    EXPECT_TRUE(mp::IsCarrier("USSShamrockBayCVE84"));

    const struct {
        const char* name;
        int32_t kind;
    } kinds[] = {
        {"vehicles.Train$X", mp::ObjectKind::Train},
        {"Wagon", mp::ObjectKind::Train},
        {"Armor$Ship", mp::ObjectKind::Armour},
        {"vehicles.stationary.Stationary$T34_85", mp::ObjectKind::Armour},
        {"ships.Ship$ArtilleryBoat", mp::ObjectKind::Ship},  // "Ship" before "Artillery"
        {"vehicles.artillery.Artillery$Gun", mp::ObjectKind::Artillery},
        {"Vehicle", mp::ObjectKind::Vehicle},
        {"vehicles.stationary.Stationary$Box", mp::ObjectKind::Vehicle},
        {"Bridge217", mp::ObjectKind::Bridge},
        {"Plane$X", mp::ObjectKind::Plane},
        {"buildings.House", mp::ObjectKind::Other},
        {"", mp::ObjectKind::Other},
    };
    for (const auto& k : kinds) EXPECT_EQ(mp::ObjectKindOfName(k.name), k.kind) << k.name;
}

}  // namespace
