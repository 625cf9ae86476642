// The linked mission on the sample campaign: the link drawn among those of
// the objective just flown, the branch of the outcome and its place, the
// link paragraph, the fall-back to the target mission, and what a linked
// mission leaves out.
#include "qarn/europe/LinkedMission.h"

#include "fixtures/SampleCampaign.h"

#include "qarn/europe/BuilderTexts.h"
#include "qarn/objectives/EuropeObjectives.h"
#include "qarn/run/RunCodes.h"

#include "platform/CrtRand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace EuropeOp;

// The German town Tomarovka, where the last mission was flown.
const Vec2 kTomarovka{25000, 55000};

class LinkedMissionTest : public SampleCampaignTest {
protected:
    // The campaign at 6 July 1943 with the links given in place of the
    // database's.
    void Links(std::initializer_list<OpLink> links) {
        ReadCampaign(30706);
        context->linkCount = 0;
        for (const OpLink& link : links) context->links[context->linkCount++] = link;
    }
    int32_t Run(const char* lastObjective, bool success, const char* town = "Prokhorovka") {
        return LinkedMission(*context, Airfield(), town, kTomarovka, lastObjective, success);
    }
    // The player's airfield of the new campaign (status line 6).
    int32_t Airfield() const {
        const std::string status = CampaignFile("status.dat");
        return std::stoi(status.substr(status.find("III_JG5_2\n") + 10));
    }
};

TEST_F(LinkedMissionTest, EachOfThreeLinksWithChanceOneInThree) {
    const int32_t next[3] = {oDeFreeHunt, oDeReconEscort, oDeReconIntercept};
    bool seen[3] = {};
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Links({{oDePatrol, oDeFreeHunt, -1, 0, 0}, {oDePatrol, oDeReconEscort, -1, 0, 0},
               {oDePatrol, oDeReconIntercept, -1, 1, 0}});
        CrtSrand(seed);
        const int k = CrtRand() % 3;
        seen[k] = true;
        CrtSrand(seed);
        const std::size_t before = Log().size();
        EXPECT_EQ(Run("oDePatrol", true), 1);
        EXPECT_EQ(context->opCode, next[k]) << seed;
        EXPECT_EQ(Log().find("Variant selected", before), std::string::npos) << "no target mission";
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(LinkedMissionTest, AStayingBranchFightsAtTheLastTown) {
    Links({{oDePatrol, oDeFreeHunt, oDePatrolTown, 0, 1}});
    EXPECT_EQ(Run("oDePatrol", false), 1);
    EXPECT_EQ(context->opCode, oDePatrolTown);
    EXPECT_EQ(lastTownText, "Tomarovka");
    EXPECT_EQ(situationText, "The enemy is still over Tomarovka; cover Tomarovka again.\\n");
    EXPECT_EQ(targetTownTextRaw, "Tomarovka") << "the target town's raw text names the last town";
    // The target lies near Tomarovka, not near Prokhorovka.
    EXPECT_LT(PointDistance(context->targetPos, kTomarovka), 20000.0);
    const std::string mis = CampaignFile("30706.mis");
    EXPECT_EQ(mis.substr(mis.find("[Buildings]\n") + 12, 1), "[") << "a linked mission has no buildings";
    EXPECT_NE(CampaignFile("30706.properties").find("The enemy is still over Tomarovka"), std::string::npos);
}

// On 1944-06-06 a target mission leaves every parked aircraft out; a linked
// mission keeps those near the airfields.
TEST_F(LinkedMissionTest, ParkedAircraftStayOnDDay) {
    Links({{oDePatrol, oDeFreeHunt, oDePatrolTown, 0, 1}});
    context->date = 40606;
    EXPECT_EQ(Run("oDePatrol", false), 1);
    EXPECT_EQ(context->opCode, oDePatrolTown) << "the link, not a target mission";
    const std::string mis = CampaignFile("40606.mis");
    ASSERT_FALSE(mis.empty());
    EXPECT_NE(mis.find("vehicles.planes.Plane$"), std::string::npos) << mis.substr(mis.find("[NStationary]"));
}

TEST_F(LinkedMissionTest, AMovingBranchFightsAtTheChosenTown) {
    Links({{oDePatrol, oDeFreeHunt, oDePatrolTown, 0, 1}});
    EXPECT_EQ(Run("oDePatrol", true), 1);
    EXPECT_EQ(context->opCode, oDeFreeHunt);
    EXPECT_EQ(situationText, "The sky over Tomarovka is ours; now hunt near Prokhorovka.\\n");
}

TEST_F(LinkedMissionTest, NoUsableLinkBuildsATargetMission) {
    const struct {
        const char* why;
        OpLink link;
        const char* last;
    } cases[] = {
        {"an objective name nobody knows", {oDePatrol, oDeFreeHunt, -1, 0, 0}, "oNoSuchThing"},
        {"no link of the objective flown", {oDeAttackSoft, oDeFreeHunt, -1, 0, 0}, "oDePatrol"},
        // A free hunt belongs over an enemy town, not over Tomarovka.
        {"an objective that does not fit the town", {oDePatrol, oDeFreeHunt, -1, 1, 0}, "oDePatrol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Links({c.link});
        const std::size_t before = Log().size();
        EXPECT_EQ(Run(c.last, true), 1);
        EXPECT_NE(Log().substr(before).find("Variant selected\n"), std::string::npos) << "the target mission ran";
        EXPECT_EQ(context->world, nullptr);
    }
}

}  // namespace
