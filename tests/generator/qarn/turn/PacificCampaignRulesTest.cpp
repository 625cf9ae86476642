// Rules of a Pacific campaign: the carrier rules of a turn's damage steps
// (sinking the last carrier of either side ends the campaign after the
// mission, as does a carrier pilot's side without carriers; a carrier sunk
// among others does not, and the sunk carrier's group sails on as a
// destroyer) and the starting base of a new campaign.
#include "fixtures/PacificFixture.h"

#include "qarn/pacific/PacificWorld.h"
#include "qarn/records/DamageDB.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/PacificProgression.h"
#include "qarn/turn/SquadronUpdate.h"
#include "qarn/world/WarDB.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr CampaignDate kNext = 20605;

class CarrierLossTest : public PacificTest {
protected:
    void SetUp() override {
        PacificTest::SetUp();
        context->nextDate = kNext;
    }
    // A carrier of the side with a class of its own.
    CarrierEntry& Carrier(int32_t side, double x, const char* className) {
        CarrierEntry& carrier = AddCarrier(side, Vec2{x, 50000.0}, Vec2{x + 10000.0, 50000.0});
        std::snprintf(world->MovingGroups[carrier.Group].Class, sizeof world->MovingGroups[carrier.Group].Class, "%s",
                      className);
        return carrier;
    }
    // The turn's damage steps with the carrier of that class sunk (none for "").
    void Sink(const char* className, int32_t side, bool carrierPlane) {
        DamageDB damage;
        if (*className) damage.AddEntry(className, DamageKind::Carrier, 20604, side);
        TurnDamage(*context, damage, CrewTallies(), carrierPlane);
    }
};

TEST_F(CarrierLossTest, TheLastCarrierOfASideSunk) {
    Carrier(1, 100000.0, "ships.Ship$USSLexingtonCV2");
    const CarrierEntry& akagi = Carrier(2, 200000.0, "ships.Ship$IJNAkagiCV");
    const int32_t group = akagi.Group;
    Sink("ships.Ship$IJNAkagiCV", 2, false);
    EXPECT_EQ(CarrierCountOf(*world, 2), 0);
    EXPECT_EQ(context->nextDate, 0) << "the campaign ends with this mission";
    EXPECT_STREQ(world->MovingGroups[group].Class, "IJNAmatsukazeDD41") << "a destroyer now";
}

TEST_F(CarrierLossTest, ACarrierSunkAmongOthers) {
    Carrier(1, 100000.0, "ships.Ship$USSLexingtonCV2");
    Carrier(2, 200000.0, "ships.Ship$IJNAkagiCV");
    Carrier(2, 220000.0, "ships.Ship$IJNKagaCV");
    Sink("ships.Ship$IJNAkagiCV", 2, true);
    EXPECT_EQ(CarrierCountOf(*world, 2), 1);
    EXPECT_EQ(context->nextDate, kNext);
}

TEST_F(CarrierLossTest, ACarrierPilotWithoutCarriers) {
    Carrier(2, 200000.0, "ships.Ship$IJNAkagiCV");
    Sink("", 1, false);
    EXPECT_EQ(context->nextDate, kNext) << "a land-based pilot goes on";
    Sink("", 1, true);
    EXPECT_EQ(context->nextDate, 0) << "the player's side has no carrier to fly from";
}

}  // namespace

namespace {

// The base of a Pacific campaign's start: a carrier pilot's is -2, the Japan
// raids' -1 (no base and no check); otherwise an airfield of the side,
// airfield 8 for a US player on New Guinea; none stops the run.
class PacificStartingBaseTest : public PacificTest {};

TEST_F(PacificStartingBaseTest, EveryBranch) {
    context->world = world.get();
    std::snprintf(context->mapName, sizeof context->mapName, "%s", "Midway");
    EXPECT_EQ(PacificStartingBase(*context, 1, true, false), -2) << "a carrier pilot, carriers or not";
    EXPECT_EQ(PacificStartingBase(*context, 1, false, true), -1) << "a Japan raid";
    UX7_EXPECT_EXIT(PacificStartingBase(*context, 1, false, false), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Qarn: can't pickup starting base\n");

    for (int32_t i = 0; i < 9; ++i) AddAirfield(i == 4 ? 1 : 2, {10000.0 * (i + 1), 0.0}, {10000.0 * (i + 1) + 500.0, 0.0});
    EXPECT_EQ(PacificStartingBase(*context, 1, false, false), 4) << "the side's one airfield";
    std::snprintf(context->mapName, sizeof context->mapName, "%s", "NewGuinea");
    EXPECT_EQ(PacificStartingBase(*context, 1, false, false), 8) << "a US player on New Guinea";
    Nation = NationNo::Australia;
    EXPECT_EQ(PacificStartingBase(*context, 1, false, false), 4) << "an Australian one";
    Nation = NationNo::UnitedStates;
    world->AirfieldCount = 8;
    UX7_EXPECT_EXIT(PacificStartingBase(*context, 1, false, false), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "No airfield 8 on the map NewGuinea\n");
}

}  // namespace
