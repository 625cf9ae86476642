// The transfer mission on the sample campaign: the transfer objective of the
// player's side and plane, the airfields of both sides, the texts that name
// the two airfields, the home area and its instant-success form, the stops.
#include "qarn/europe/TransferMission.h"

#include "fixtures/SampleCampaign.h"

#include "qarn/europe/BuilderTexts.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/run/RunCodes.h"
#include "qarn/world/WarDB.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The tests read indexes and expected areas from the world before they call TransferMission, since
// a completed run leaves context->world null.
class TransferMissionTest : public SampleCampaignTest {
protected:
    // InstantSuccess is global and outlives the fixture object; left set, it would move the home
    // area in whichever test ran next.
    void TearDown() override {
        InstantSuccess = false;
        SampleCampaignTest::TearDown();
    }
    // Returns the index of the first airfield with that name, or -1 when there is none. Entries
    // without a name are passed over because strcmp must not be given a null pointer.
    int32_t Airfield(const char* name) const {
        const WarDB& world = *context->world;
        for (int32_t i = 0; i < world.AirfieldCount; ++i) {
            if (world.Airfields[i].Name && std::strcmp(world.Airfields[i].Name, name) == 0) return i;
        }
        return -1;
    }
    // The [Target] section of the mission written.
    std::string Targets(const std::string& mis) const {
        // The 9 is the length of "[Target]" plus its newline. The cut ends just after the newline
        // before the next header, so the last target line keeps its line end and can match a whole
        // Area text.
        const std::size_t begin = mis.find("[Target]\n") + 9;
        return mis.substr(begin, mis.find("\n[", begin) + 1 - begin);
    }
    // Coordinates are cut to whole numbers, not rounded: centre (1000.7, 2000.2) with radius 3000
    // ends in "1000 2000 3000". The closing newline keeps a radius of 3000 from matching the start
    // of 30000.
    static std::string Area(Vec2 centre, int32_t radius) {
        return "3 2 1 120 01 " + std::to_string(static_cast<int>(centre.x)) + " " +
               std::to_string(static_cast<int>(centre.y)) + " " + std::to_string(radius) + "\n";
    }
};

TEST_F(TransferMissionTest, AGermanFighterPilotMovesToTheNewAirfield) {
    ReadCampaign(30706);
    const int32_t from = Airfield("Belgorod");
    const int32_t to = Airfield("Solintsevo");
    // Stops the test on -1, which would otherwise be used as an index below.
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    const WarDB& world = *context->world;
    ASSERT_EQ(world.Airfields[from].Side, 2);
    ASSERT_EQ(world.Airfields[to].Side, 2);
    const std::string home = Area(world.Airfields[to].CentrePoint(), world.Airfields[to].HalfLength());
    const Vec2 newField = Midpoint(world.Airfields[to].Points[0], world.Airfields[to].Points[3]);
    const Vec2 oldField = Midpoint(world.Airfields[from].Points[0], world.Airfields[from].Points[3]);
    // Only the text logged after this point is searched, so lines from reading the campaign cannot
    // affect the checks.
    const std::size_t logBefore = Log().size();

    EXPECT_EQ(TransferMission(*context, from, to), 1);
    EXPECT_EQ(context->opCode, EuropeOp::oDeFTransfer);
    EXPECT_EQ(context->blueHomeAirfield, from);
    EXPECT_EQ(context->blueSecondAirfield, to);
    EXPECT_GE(context->redHomeAirfield, 0);
    // The text ends in a backslash and the letter n, two characters, not in a real line break.
    EXPECT_EQ(situationText, "The squadron moves from Belgorod to Solintsevo.\\n");
    EXPECT_EQ(briefingText, situationText);
    EXPECT_EQ(logbookText, "Transfer from Belgorod to Solintsevo");
    EXPECT_EQ(context->world, nullptr) << "the save frees the world";
    EXPECT_STREQ(context->targetName, "");

    const std::string mis = CampaignFile("30706.mis");
    const std::string targets = Targets(mis);
    // rfind from position 0 can match only at the very start, so the home area has to be the first
    // target line.
    EXPECT_EQ(targets.rfind(home, 0), 0u) << targets;
    EXPECT_NE(targets.find(Area(newField, 3000)), std::string::npos) << "the new airfield is an extra target";
    EXPECT_EQ(targets.find(Area(oldField, 3000)), std::string::npos) << "the old home airfield is none";
    // The 12 skips the header and its newline; a bracket right there means the next section
    // follows at once.
    EXPECT_EQ(mis.substr(mis.find("[Buildings]\n") + 12, 1), "[") << "no buildings";
    EXPECT_NE(CampaignFile("logbook.dat").find("MISSION: Transfer from Belgorod to Solintsevo\n"), std::string::npos);

    const std::string log = Log().substr(logBefore);
    EXPECT_NE(log.find("misfile:\n" + std::string(kCampaignDir) + "30706.mis\n" + kCampaignDir +
                       "30706.properties\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Before saving mission"), std::string::npos);
    EXPECT_EQ(log.find("Ready to write mission"), std::string::npos);
    EXPECT_EQ(log.find("After Random Flights"), std::string::npos) << "no random encounters";
}

TEST_F(TransferMissionTest, WithInstantSuccessTheOldAirfieldIsHome) {
    ReadCampaign(30706);
    InstantSuccess = true;
    const int32_t from = Airfield("Belgorod");
    const int32_t to = Airfield("Solintsevo");
    const WarDB& world = *context->world;
    // The centre is that of the old airfield, but the radius still comes from the new one.
    const std::string home = Area(world.Airfields[from].CentrePoint(), world.Airfields[to].HalfLength());
    TransferMission(*context, from, to);
    EXPECT_EQ(Targets(CampaignFile("30706.mis")).rfind(home, 0), 0u);
}

TEST_F(TransferMissionTest, StopsWithoutAirfields) {
    ReadCampaign(30706);
    WarDB& world = *context->world;
    // With every airfield on side 2, the search for one of the other side finds nothing.
    for (int32_t i = 0; i < world.AirfieldCount; ++i) world.Airfields[i].Side = 2;
    UX7_EXPECT_EXIT(TransferMission(*context, Airfield("Belgorod"), Airfield("Solintsevo")),
                ::testing::ExitedWithCode(1), "");
    // Cutting from the last "No " to the end of the file means the message must be the last thing
    // logged.
    EXPECT_EQ(ReadLf("QarnERROR.log").substr(ReadLf("QarnERROR.log").rfind("No ")), "No Allied airfields left\n")
        << "even for a player of side 2";
}

}  // namespace
