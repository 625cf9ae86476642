// The European campaign's progression rules: the builder of the next mission
// (transfer, target or linked), the transfer test of a campaign that goes
// on, and the resupply of a squadron whose group was cut.
#include "qarn/turn/Progression.h"

#include "fixtures/EuropeFixture.h"

#include "qarn/records/DamageDB.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(NextMission, FiveDaysMakeATargetMission) {
    const struct {
        int32_t base, destination;
        CampaignDate missionDate, date;
        NextMission expected;
    } cases[] = {
        {3, -1, 10622, 10627, NextMission::Target},  // five days
        {3, -1, 10622, 10626, NextMission::Linked},  // four
        {3, -1, 10628, 10703, NextMission::Target},  // across the month's end
        {3, -1, 10630, 10704, NextMission::Linked},  // 30 June to 4 July: four
        {3, 3, 10622, 10623, NextMission::Linked},   // the destination is the base
        {3, 5, 10622, 10623, NextMission::Transfer},
        {-1, 5, 10622, 10630, NextMission::Transfer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseNextMission(c.base, c.destination, c.missionDate, c.date), c.expected)
            << c.base << " " << c.destination << " " << c.missionDate << " " << c.date;
    }
}

TEST(NextMission, ResupplyOfACutGroup) {
    const struct {
        bool cut;
        int32_t running;
        int32_t carLosses, trainLosses;  // of the player's side (1)
        int32_t expected;
    } cases[] = {
        {false, 0, 0, 0, 0},   // nothing was cut
        {true, 0, 10, 4, 4},   // fewer than 15 cars and trains lost
        {true, 0, 10, 5, 5},   // 15
        {true, 0, 30, 20, 5},  // 50
        {true, 0, 30, 21, 6},  // 51
        {true, 3, 0, 0, 3},    // a running countdown is left alone
    };
    for (const auto& c : cases) {
        DamageDB damage;
        damage.resupply = c.running;
        damage.vehicles.side1 = c.carLosses;
        damage.rail.side1 = c.trainLosses;
        damage.vehicles.side2 = 100;  // the other side's losses do not count
        ScheduleResupply(damage, c.cut, 1);
        EXPECT_EQ(damage.resupply, c.expected) << c.cut << " " << c.running << " " << c.carLosses + c.trainLosses;
    }
}

// Side 1's base (airfield 0) and two more of its airfields, 30 km and 80 km
// east; the frontier town after the front moves lies beside the far one.
class TransferTest : public EuropeTest {
protected:
    void SetUp() override {
        EuropeTest::SetUp();
        context->side = 1;
        AddAirfield(1, {10000.0, 10000.0}, {11000.0, 10000.0});
        AddAirfield(1, {40000.0, 10000.0}, {41000.0, 10000.0});
        AddAirfield(1, {90000.0, 10000.0}, {91000.0, 10000.0});
        AddAirfield(2, {200000.0, 10000.0}, {201000.0, 10000.0});
        context->blueTownCount = 2;
        context->redTownCount = 2;
        // Side 2's towns lead the list: the first side-1 town follows them.
        ahead->world = next.get();
        ahead->blueTownCount = 1;
        ahead->redTownCount = 3;
        ahead->townCount = 4;
        ahead->towns[1].position = &frontier;
        for (int32_t i = 0; i < world->AirfieldCount; ++i) next->Airfields[i] = world->Airfields[i];
        next->AirfieldCount = world->AirfieldCount;
    }
    void TearDown() override {
        ahead->world = nullptr;
        EuropeTest::TearDown();
    }

    Vec2 frontier{92000.0, 12000.0};
    std::unique_ptr<WarDB> next = std::make_unique<WarDB>();
    std::unique_ptr<CampaignContext> ahead = std::make_unique<CampaignContext>();
};

TEST_F(TransferTest, TheSideGainsTownsAndMovesUp) {
    EXPECT_EQ(TransferDestination(*context, *ahead, 0, 4), 2) << "the airfield by the frontier town";
    EXPECT_EQ(TransferDestination(*context, *ahead, 0, 3), -1) << "the base changed three missions ago";
    frontier = Vec2{42000.0, 12000.0};
    EXPECT_EQ(TransferDestination(*context, *ahead, 0, 4), -1) << "the nearest airfield lies under 50 km off";
    ahead->redTownCount = 2;
    frontier = Vec2{92000.0, 12000.0};
    EXPECT_EQ(TransferDestination(*context, *ahead, 0, 4), -1) << "no towns gained";
}

TEST_F(TransferTest, ABaseLostAtTheNextDateMovesWhateverTheRest) {
    next->Airfields[0].Side = 2;
    ahead->redTownCount = 2;
    EXPECT_EQ(TransferDestination(*context, *ahead, 0, 1), 1) << "the side's airfield nearest the base";
}

}  // namespace
