/*
 * Checks how a mission objective and its target are found for a town, both by a random draw over
 * rows of candidates (ChooseObjective) and for one objective code given in advance
 * (TargetForObjective). A test builds a small world around the town and computes the target
 * statistics from it before it asks for a choice. The answer comes back in three places: the
 * returned code, the shared situationKey and the target fields of the context. Tests that change
 * the world compute the statistics again, since the choice works from them. Seeds of the C random
 * generator make the draws predictable.
 */
#include "qarn/europe/ObjectiveChoice.h"

#include "fixtures/EuropeFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/database/Operations.h"
#include "qarn/europe/TargetChoice.h"
#include "qarn/loadout/AircraftClass.h"
#include "qarn/objectives/EuropeObjectives.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using namespace EuropeOp;
using Pick = std::pair<int32_t, std::string>;
using Picks = std::set<Pick>;

// The six lowest class bits together, 1 + 2 + 4 + 8 + 16 + 32, so that an objective asking for one
// of them is not refused for the aircraft's class.
constexpr int32_t kAllClasses = 63;
const Vec2 kTown{100000.0, 100000.0};

// A town with one object of every kind of its side within 10 km, and its
// side's second airfield 200 km away (far enough for transport routes).
class ObjectiveTest : public EuropeTest {
protected:
    // The objects stand at different offsets from the town, so a compared coordinate tells which
    // one was chosen. The side has to be stored first because GroupAt reads it.
    void World(int32_t townSide) {
        side = townSide;
        AddTown("Town", townSide, kTown.x, kTown.y);
        column = GroupAt("Column", {3000.0, 0.0});
        train = GroupAt("Train", {0.0, 3000.0});
        armour = GroupAt("Armor", {-3000.0, 0.0});
        // The count before the call is the index the new airfield will get. Its first point lies 5
        // km from the town along y, which is too far for the damage assessment tested below.
        airfield = world->AirfieldCount;
        AddAirfield(townSide, kTown + Vec2{0.0, -5000.0}, kTown + Vec2{2000.0, -5000.0});
        farAirfield = world->AirfieldCount;
        AddAirfield(townSide, kTown + Vec2{0.0, 200000.0}, kTown + Vec2{2000.0, 200000.0});
        AddBridge(townSide, kTown.x + 4000.0, kTown.y);
        AddShip(townSide, kTown.x + 5000.0, kTown.y);
        AddZone(townSide, kTown.x + 6000.0, kTown.y);
        // The kinds stand in a row 1 km apart: kind 0 at x = 99000, kind 2 at 97000, kind 3 at
        // 96000. In the tests kind 0 is the rail target, kind 2 the depot and kind 3 the
        // artillery.
        for (int32_t kind = 0; kind <= 6; ++kind) {
            clusters[kind] = world->ClusterCount;
            AddCluster(kind, townSide, kTown.x - 1000.0 * (kind + 1), kTown.y + 500.0);
        }
    }
    // The group gets two road points, the first 50 km away on both axes and the last at the offset
    // from the town. TargetsAndPoints checks that the last one becomes the target position.
    int32_t GroupAt(const char* className, Vec2 offset) {
        AddGroup(className, side, {kTown + Vec2{50000.0, 50000.0}, kTown + offset});
        return world->MovingGroupCount - 1;
    }
    // Has to run after World, and again after a test changes a side or a position, or the choice
    // would work from old statistics.
    void Stats() { ComputeTargetStats(*context, "Town"); }
    // The flags are indexed by PresenceSlot(op), not by the objective code itself.
    void Available(int32_t op) { context->opAvailable[PresenceSlot(op)] = 1; }
    void AllAvailable() {
        for (int32_t op = 4; op < kEuropeOpCodeCount; ++op) Available(op);
    }
    // A player of the town's own side gets defending and patrolling objectives, one of the other
    // side attacking ones. The rank matters for reconnaissance and rescue, which are refused at 3
    // and offered at 4.
    void Player(int32_t playerSide, int32_t rank) {
        context->side = playerSide;
        context->rank = rank;
    }
    // The objectives and keys that a run of seeds gives.
    Picks Run(int32_t planeClass, unsigned seeds) {
        // The set merges repeats. Comparing it with an expected set therefore proves two things:
        // each expected pair came up for at least one seed, and no other pair came up at all. The
        // key is read right after the call, before the next seed overwrites it.
        Picks picks;
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            CrtSrand(seed);
            const int32_t op = ChooseObjective(*context, planeClass);
            picks.insert({op, situationKey});
        }
        return picks;
    }
    // A seed whose first draw modulo m is r.
    static unsigned SeedFor(int32_t r, int32_t m) {
        // The loop has no upper limit and ends only on a match, so r must lie in 0 .. m - 1. For
        // an Allied town with its 35 rows, r = 18 and m = 35 give a seed that draws row 18,
        // counted from zero.
        for (unsigned seed = 1;; ++seed) {
            if (testdraws::FirstDraw(seed) % m == r) return seed;
        }
    }
    Vec2 ClusterAt(int32_t kind) const {
        const Cluster& c = world->Clusters[clusters[kind]];
        return {c.X, c.Y};
    }

    int32_t side = 0;
    // Indices into the world's arrays, meaningful only after World has run. The initial 0 is no
    // marker for "none", as it is also the index of a first entry.
    int32_t column = 0, train = 0, armour = 0, airfield = 0, farAirfield = 0;
    int32_t clusters[7] = {};
};

// Every row whose player has an entry comes up; the reconnaissance rows run
// on to the depot and the Allied town's artillery bombing to its rail attack.
TEST_F(ObjectiveTest, AnAlliedTownsRowsForTheAxisPlayer) {
    World(1);
    Stats();
    AllAvailable();
    // Rank 6 is above the limit for reconnaissance and rescue, so no row is lost to the rank.
    Player(2, 6);
    // These are 32 pairs for 35 rows. DeBArtyD is missing because its row ends as DeARailD, and
    // the HQ and artillery reconnaissance are missing because they end as DeRDepotD.
    const Picks expected{
        {oDeAttackSoft, "DeAColD"},         {oDeAttackSoft, "DeATrainD"},     {oDeBombSoft, "DeBColD"},
        {oDeBombSoft, "DeBTrainD"},         {oDeBombTown, "DeBTownD"},        {oDeAttackArmor, "DeAArmD"},
        {oDeBombArmor, "DeBArmD"},          {oDeAttackAF, "DeAAFD"},          {oDeBombAF, "DeBAFD"},
        {oDeBombBridge, "DeBBridgeD"},      {oDeAttackBridge, "DeABridgeD"},  {oDeFreeHunt, "RuDeAirRD"},
        {oDeReconEscort, "DeReconD"},       {oDeAttackShips, "DeAShipD"},     {oDeBombShips, "DeBShipD"},
        {oDeTranIntercept, "DeTranIntD"},   {oDeParadropEscort, "DeParaD"},   {oDeAttackCluster, "DeAArtyD"},
        {oDeAttackCluster, "DeARailD"},     {oDeBombCluster, "DeBRailD"},     {oDeAttackCluster, "DeADepotD"},
        {oDeBombCluster, "DeBDepotD"},      {oDeAttackCluster, "DeAPortD"},   {oDeBombCluster, "DeBPortD"},
        {oDeAttackCluster, "DeAHQD"},       {oDeBombCluster, "DeBHQD"},       {oDeAttackCluster, "DeATroopD"},
        {oDeBombCluster, "DeBTroopD"},      {oDeRecon, "DeRDepotD"},          {oDeRescue, "DeRescue"},
        {oDeReconAF, "DeRecAFD"},           {oDeAttackCon, "DeAConD"},
    };
    // With 2000 seeds over 35 rows, a row is drawn about 57 times. A missing pair thus points to a
    // row that no longer fits, not to bad luck.
    EXPECT_EQ(Run(kAllClasses, 2000), expected);
}

// The player's own town is the target here, so the same world gives defending and patrolling
// codes. Some rows have no entry for this player: the attacks on armour, bridges and ships, the
// transport interception and the airfield reconnaissance add no pair. Where the Axis player gets
// the rescue, this one gets the verification.
TEST_F(ObjectiveTest, AnAlliedTownsRowsForTheAlliedPlayer) {
    World(1);
    Stats();
    AllAvailable();
    Player(1, 6);
    const Picks expected{
        {oRuDefendSoft, "DeAColR"},          {oRuDefendSoft, "DeATrainR"},        {oRuPatrolSoft, "DeBColR"},
        {oRuPatrolSoft, "DeBTrainR"},        {oRuPatrolTown, "DeBTownR"},         {oRuPatrolArmor, "DeBArmR"},
        {oRuDefendAF, "DeAAFR"},             {oRuPatrolAF, "DeBAFR"},             {oRuPatrolBridge, "DeBBridgeR"},
        {oRuPatrol, "RuDeAirRD"},            {oRuReconIntercept, "DeReconR"},     {oRuPatrolShips, "DeBShipR"},
        {oRuParadropIntercept, "DeParaR"},   {oRuDefendCluster, "DeAArtyR"},      {oRuDefendCluster, "DeARailR"},
        {oRuPatrolCluster, "DeBRailR"},      {oRuDefendCluster, "DeADepotR"},     {oRuPatrolCluster, "DeBDepotR"},
        {oRuDefendCluster, "DeAPortR"},      {oRuPatrolCluster, "DeBPortR"},      {oRuDefendCluster, "DeAHQR"},
        {oRuPatrolCluster, "DeBHQR"},        {oRuDefendCluster, "DeATroopR"},     {oRuPatrolCluster, "DeBTroopR"},
        {oRuVerify, "RuVerify"},             {oUsPatrolCon, "DeAConR"},
    };
    EXPECT_EQ(Run(kAllClasses, 2000), expected);
}

// Unlike an Allied town, an Axis town keeps its artillery bombing, so RuBArtyR stands beside
// RuARailR. No pair corresponds to DeAConD, which fits the 34 rows of an Axis town against 35.
TEST_F(ObjectiveTest, AnAxisTownsRowsForTheAlliedPlayer) {
    World(2);
    Stats();
    AllAvailable();
    Player(1, 6);
    const Picks expected{
        {oRuAttackSoft, "RuAColR"},        {oRuAttackSoft, "RuATrainR"},       {oRuBombSoft, "RuBColR"},
        {oRuBombSoft, "RuBTrainR"},        {oRuBombTown, "RuBTownR"},          {oRuAttackArmor, "RuAArmR"},
        {oRuBombArmor, "RuBArmR"},         {oRuAttackAF, "RuAAFR"},            {oRuBombAF, "RuBAFR"},
        {oRuBombBridge, "RuBBridgeR"},     {oRuAttackBridge, "RuABridgeR"},    {oRuFreeHunt, "RuDeAirRD"},
        {oRuReconEscort, "RuReconR"},      {oRuAttackShips, "RuAShipR"},       {oRuBombShips, "RuBShipR"},
        {oRuParadropEscort, "RuParaR"},    {oRuTranIntercept, "RuTranIntR"},   {oRuAttackCluster, "RuAArtyR"},
        {oRuBombCluster, "RuBArtyR"},      {oRuAttackCluster, "RuARailR"},     {oRuBombCluster, "RuBRailR"},
        {oRuAttackCluster, "RuADepotR"},   {oRuBombCluster, "RuBDepotR"},      {oRuAttackCluster, "RuAPortR"},
        {oRuBombCluster, "RuBPortR"},      {oRuAttackCluster, "RuAHQR"},       {oRuBombCluster, "RuBHQR"},
        {oRuAttackCluster, "RuATroopR"},   {oRuBombCluster, "RuBTroopR"},      {oRuRecon, "RuRDepotR"},
        {oRuRescue, "RuRescue"},           {oRuReconAF, "RuRecAFR"},
    };
    EXPECT_EQ(Run(kAllClasses, 2000), expected);
}

// The defender's rows also include the artillery bombing, as RuBArtyD. The air row is a patrol
// here and a free hunt for the other side, but its key is RuDeAirRD in both cases, so only the
// returned code tells them apart.
TEST_F(ObjectiveTest, AnAxisTownsRowsForTheAxisPlayer) {
    World(2);
    Stats();
    AllAvailable();
    Player(2, 6);
    const Picks expected{
        {oDeDefendSoft, "RuAColD"},         {oDeDefendSoft, "RuATrainD"},        {oDePatrolSoft, "RuBColD"},
        {oDePatrolSoft, "RuBTrainD"},       {oDePatrolTown, "RuBTownD"},         {oDePatrolArmor, "RuBArmD"},
        {oDeDefendAF, "RuAAFD"},            {oDePatrolAF, "RuBAFD"},             {oDePatrolBridge, "RuBBridgeD"},
        {oDePatrol, "RuDeAirRD"},           {oDeReconIntercept, "RuReconD"},     {oDePatrolShips, "RuBShipD"},
        {oDeParadropIntercept, "RuParaD"},  {oDeDefendCluster, "RuAArtyD"},      {oDePatrolCluster, "RuBArtyD"},
        {oDeDefendCluster, "RuARailD"},     {oDePatrolCluster, "RuBRailD"},      {oDeDefendCluster, "RuADepotD"},
        {oDePatrolCluster, "RuBDepotD"},    {oDeDefendCluster, "RuAPortD"},      {oDePatrolCluster, "RuBPortD"},
        {oDeDefendCluster, "RuAHQD"},       {oDePatrolCluster, "RuBHQD"},        {oDeDefendCluster, "RuATroopD"},
        {oDePatrolCluster, "RuBTroopD"},    {oDeVerify, "DeVerify"},
    };
    EXPECT_EQ(Run(kAllClasses, 2000), expected);
}

TEST_F(ObjectiveTest, TheArtilleryBombingOfAnAlliedTownRunsOnToItsRailAttack) {
    World(1);
    Stats();
    Available(oDeBombCluster);
    Available(oDeAttackCluster);
    Player(2, 0);
    // Row 18 is the artillery bombing. Class 6 is 4 + 2, the attack bit and the bombing bit, so
    // both this row and the rail attack after it fit.
    const unsigned seed = SeedFor(18, 35);
    CrtSrand(seed);
    EXPECT_EQ(ChooseObjective(*context, 6), oDeAttackCluster);
    EXPECT_EQ(situationKey, "DeARailD");
    // The bombing had already picked the artillery, clusters[3]. Code, key and index must all come
    // from the rail attack that replaced it.
    EXPECT_EQ(context->targetIndex[0], clusters[0]);
    EXPECT_EQ(context->targetPos.x, ClusterAt(0).x);
    // A cluster pick costs a draw even though the world has only one cluster of each kind.
    EXPECT_EQ(testdraws::DrawsMadeBy(seed, [&] { ChooseObjective(*context, 6); }), 3) << "the row, two picks";

    // Without the attack class the rail row fails and the bombing stands.
    CrtSrand(seed);
    EXPECT_EQ(ChooseObjective(*context, 2), oDeBombCluster);
    EXPECT_EQ(situationKey, "DeBArtyD");
    // The calls before left the rail cluster here, so this also shows that the failed rail row
    // does not leave its target behind.
    EXPECT_EQ(context->targetIndex[0], clusters[3]);
}

TEST_F(ObjectiveTest, ReconnaissanceRowsRunOnToTheDepot) {
    World(1);
    Stats();
    Available(oDeRecon);
    Player(2, 4);
    // Row 29 is the HQ. The run goes on through the artillery to the depot, and the last kind
    // present wins. TargetForObjective differs: it takes the artillery first.
    CrtSrand(SeedFor(29, 35));
    EXPECT_EQ(ChooseObjective(*context, 1), oDeRecon);
    EXPECT_EQ(situationKey, "DeRDepotD");
    EXPECT_EQ(context->targetPos.x, kTown.x) << "the town is the target";
    EXPECT_EQ(context->secondPoint.x, ClusterAt(2).x) << "the depot is looked at";
    EXPECT_EQ(context->targetIndex[0], clusters[2]);

    // Without a depot the artillery of row 30 replaces the HQ of row 29.
    world->Clusters[clusters[2]].Side = 3 - side;
    Stats();
    CrtSrand(SeedFor(29, 35));
    EXPECT_EQ(ChooseObjective(*context, 1), oDeRecon);
    EXPECT_EQ(situationKey, "DeRArtyD");
    EXPECT_EQ(context->secondPoint.x, ClusterAt(3).x);
}

TEST_F(ObjectiveTest, JuniorPilotsGetNoReconnaissanceRescueOrVerification) {
    World(1);
    Stats();
    AllAvailable();
    for (int32_t playerSide : {1, 2}) {
        // Rank 3 is the highest one refused, since the reconnaissance and rescue tests pass with
        // rank 4. The 600 seeds draw a row about 17 times, enough for a wrongly offered one to
        // show.
        Player(playerSide, 3);
        const Picks picks = Run(kAllClasses, 600);
        for (const Pick& pick : picks) {
            EXPECT_NE(pick.first, oDeRecon);
            EXPECT_NE(pick.first, oDeRescue);
            EXPECT_NE(pick.first, oRuVerify);
        }
        // The airfield reconnaissance asks for no rank.
        EXPECT_EQ(picks.count({oDeReconAF, "DeRecAFD"}), playerSide == 2 ? 1u : 0u);
    }
}

TEST_F(ObjectiveTest, RescueNeedsThePartnerObjectiveInTheDatabase) {
    World(1);
    Stats();
    Player(2, 4);
    // Only the other side's verification is marked, yet the rescue comes up, because its
    // availability is read from the flag of oRuVerify. The second half marks oDeRescue itself and
    // gets no rescue.
    Available(oRuVerify);
    // Only one objective fits, so each of the 30 seeds must end there whatever row it draws first.
    // Rows that do not fit have to be passed over.
    EXPECT_EQ(Run(AircraftClassBit::Scramble, 30), (Picks{{oDeRescue, "DeRescue"}}));
    // The context still holds the result of the last seed: the town as the target and the zone, 6
    // km away, as the second point.
    EXPECT_EQ(context->targetPos.x, kTown.x);
    EXPECT_EQ(context->secondPoint.x, world->Zones[0].X);

    context->ClearOpAvailable();
    Available(oDeRescue);
    // Gives the call something to return. With the rescue alone marked, nothing would fit and the
    // program would stop.
    Available(oDeReconAF);
    EXPECT_EQ(Run(AircraftClassBit::Scramble, 30), (Picks{{oDeReconAF, "DeRecAFD"}}));
    EXPECT_EQ(context->targetPos.x, world->Airfields[airfield].Points[0].x);
    EXPECT_EQ(context->secondPoint.y, world->Airfields[airfield].Points[0].y);
}

TEST_F(ObjectiveTest, ATransportRouteShorterThan50KmIsRejected) {
    World(2);
    Player(1, 0);
    Available(oRuTranIntercept);
    // The free hunt fits in both halves, so a rejected transport route leads to another objective
    // and not to the stop for a town where nothing fits.
    Available(oRuFreeHunt);
    const unsigned seeds = 80;
    // The far airfield 49,999 m from the one near the town.
    Airfield& far = world->Airfields[farAirfield];
    const Vec2 near = world->Airfields[airfield].Points[0];
    // The fresh record drops the points that World set, so the side must be set again and the old
    // position 200 km away cannot lengthen the route.
    far = Airfield();
    far.Side = 2;
    CopyPoint(far.Points[0], near + Vec2{0.0, 49999.0});
    Stats();
    EXPECT_EQ(Run(AircraftClassBit::AirToAir, seeds), (Picks{{oRuFreeHunt, "RuDeAirRD"}}));

    // The limit itself is accepted: 49,999 m between the first points of the two airfields is
    // refused, 50,000 m is enough.
    CopyPoint(far.Points[0], near + Vec2{0.0, 50000.0});
    // Coordinates used nowhere else in this world, so the target checked below can only be this
    // third point.
    CopyPoint(far.Points[2], Vec2{7.0, 8.0});
    Stats();
    EXPECT_EQ(Run(AircraftClassBit::AirToAir, seeds),
              (Picks{{oRuFreeHunt, "RuDeAirRD"}, {oRuTranIntercept, "RuTranIntR"}}));
    // Row 16 of the 34 rows of an Axis town is the transport interception. ASSERT_EQ ends the test
    // if another objective comes up, as the target fields would then belong to that one.
    CrtSrand(SeedFor(16, 34));
    ASSERT_EQ(ChooseObjective(*context, AircraftClassBit::AirToAir), oRuTranIntercept);
    EXPECT_EQ(context->targetPos.x, 7.0) << "the far airfield's third point";
    EXPECT_EQ(context->targetPos.y, 8.0);
    EXPECT_EQ(context->targetIndex[0], airfield);
    EXPECT_EQ(context->transportNear[0], airfield);
    EXPECT_EQ(context->transportFar[0], farAirfield);
}

TEST_F(ObjectiveTest, ATownWhereNothingFitsStops) {
    World(1);
    Stats();
    Player(1, 6);
    // No objective has been marked as available, so no row fits, even with each class bit and a
    // high rank.
    UX7_EXPECT_EXIT(ChooseObjective(*context, kAllClasses), ::testing::ExitedWithCode(1), "");
    // Comparing from the message to the end of the log allows other lines before it but none after
    // it.
    EXPECT_EQ(ReadLf("QarnERROR.log").substr(ReadLf("QarnERROR.log").find("No objective")),
              "No objective fits the target town\n");
}

// --- TargetForObjective ---

class TargetForObjectiveTest : public ObjectiveTest {};

TEST_F(TargetForObjectiveTest, ObjectivesAtAnAlliedTown) {
    World(1);
    Stats();
    Player(2, 0);
    // Nothing is marked as available in this test, so the accepted cases do not depend on those
    // flags. Codes of both sides are accepted while the player stays on side 2: the code and the
    // town's side decide, not the player's.
    const struct {
        int32_t op;
        // A sum of class bits that must contain the one the objective needs. For example, 7 = 4 +
        // 2 + 1 lacks the 8 for attacks on armour, and 15 = 8 + 4 + 2 + 1 lacks the 16 for attacks
        // on bridges.
        int32_t planeClass;
        const char* key;  // null: the objective does not fit
        const char* why;
    } cases[] = {
        {oRuDefendSoft, 2, "DeAColR", "a column before a train"},
        {oDeAttackSoft, 4, "DeAColD", ""},
        {oDeBombSoft, 2, "DeBColD", ""},
        {oRuAttackSoft, 4, nullptr, "the Allied side attacks Axis towns only"},
        {oDeDefendSoft, 2, nullptr, "defended at Axis towns only"},
        {oDeBombTown, 2, "DeBTownD", ""},
        {oRuPatrolTown, 2, "DeBTownR", ""},
        {oDeAttackArmor, 7, nullptr, "needs class 8"},
        {oDeAttackArmor, 8, "DeAArmD", ""},
        {oRuPatrolArmor, 2, "DeBArmR", ""},
        {oRuDefendArmor, 1, nullptr, "defending needs class 2"},
        {oDeAttackAF, 4, "DeAAFD", ""},
        {oRuDefendAF, 2, "DeAAFR", ""},
        {oDeAttackBridge, 16, "DeABridgeD", ""},
        {oDeAttackBridge, 15, nullptr, ""},
        {oRuPatrolBridge, 2, "DeBBridgeR", ""},
        {oDeAttackShips, 16, "DeAShipD", ""},
        {oDeBombShips, 2, "DeBShipD", ""},
        {oDeAttackCluster, 4, "DeAArtyD", "artillery comes first"},
        {oRuPatrolCluster, 2, "DeBArtyR", ""},
        {oRuPatrol, 2, "RuDeAirRD", ""},
        {oDeFreeHunt, 2, "RuDeAirRD", ""},
        {oRuFreeHunt, 2, nullptr, "a free hunt over Axis towns"},
        {oDePatrol, 2, nullptr, ""},
        {oRuReconIntercept, 2, "DeReconR", ""},
        {oDeReconEscort, 2, "DeReconD", ""},
        {oDeReconEscort, 1, nullptr, ""},
        {oRuReconEscort, 2, nullptr, ""},
        {oDeRecon, 1, "DeRArtyD", "artillery, depots, HQ"},
        {oRuRecon, 1, nullptr, ""},
        {oDeReconAF, 1, "DeRecAFD", ""},
        {oDeBDAAF, 1, nullptr, "no airfield within 3 km"},
        {oRuBDAAF, 1, nullptr, ""},
        {oRuFTransfer, kAllClasses, nullptr, "transfers have no target"},
        {oDeParadropEscort, kAllClasses, nullptr, ""},
        {oDeTranIntercept, kAllClasses, nullptr, ""},
        {oDeKomet, kAllClasses, nullptr, ""},
        {oUsDDay, kAllClasses, nullptr, "nothing above 78"},
        {oDeAttackCon, kAllClasses, nullptr, ""},
        {oDeRescue, kAllClasses, nullptr, ""},
        {93, kAllClasses, nullptr, ""},
        {-1, kAllClasses, nullptr, ""},
    };
    for (const auto& c : cases) {
        // A marker that is no real key. It shows that a refused objective leaves the key of an
        // earlier choice in place.
        situationKey = "before";
        CrtSrand(1);
        // The last argument is the airfield index that scrambles need; -1 stands for none.
        const int32_t result = TargetForObjective(*context, c.op, c.planeClass, -1);
        if (c.key) {
            EXPECT_EQ(result, c.op) << c.op << " " << c.why;
            EXPECT_EQ(situationKey, c.key) << c.op << " " << c.why;
        } else {
            EXPECT_EQ(result, -1) << c.op << " " << c.why;
            EXPECT_EQ(situationKey, "before") << c.op;
        }
    }
}

TEST_F(TargetForObjectiveTest, TargetsAndPoints) {
    World(2);
    Stats();
    Player(1, 0);
    const MovingGroup& col = world->MovingGroups[column];
    // Several seeds show that the column is preferred to the train by rule and not by a lucky
    // draw.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        CrtSrand(seed);
        ASSERT_EQ(TargetForObjective(*context, oRuAttackSoft, 4, -1), oRuAttackSoft);
        EXPECT_EQ(context->targetIndex[0], column);
        EXPECT_EQ(context->targetPos.x, col.RoadPoints[1].X) << "the column's last road point";
        EXPECT_EQ(context->targetPos.y, col.RoadPoints[1].Y);
    }
    // Cluster objectives take the first kind present.
    world->Clusters[clusters[3]].Side = 1;
    Stats();
    ASSERT_EQ(TargetForObjective(*context, oRuBombCluster, 2, -1), oRuBombCluster);
    EXPECT_EQ(situationKey, "RuBRailR");
    EXPECT_EQ(context->targetIndex[0], clusters[0]);

    // Cleared so that the check below can only see a point written by this call.
    context->secondPoint = Vec2{};
    ASSERT_EQ(TargetForObjective(*context, oRuRecon, 1, -1), oRuRecon);
    EXPECT_EQ(situationKey, "RuRDepotR") << "no artillery: the depot";
    EXPECT_EQ(context->targetPos.x, kTown.x);
    EXPECT_EQ(context->secondPoint.x, ClusterAt(2).x);

    ASSERT_EQ(TargetForObjective(*context, oRuReconAF, 1, -1), oRuReconAF);
    EXPECT_EQ(context->targetPos.y, kTown.y - 5000.0);
    EXPECT_EQ(context->secondPoint.y, kTown.y - 5000.0);
    EXPECT_EQ(context->targetIndex[0], airfield);

    // The player in the context is on side 1, yet the Axis patrol is accepted, because the
    // objective code says who flies.
    ASSERT_EQ(TargetForObjective(*context, oDePatrolTown, 2, -1), oDePatrolTown);
    EXPECT_EQ(situationKey, "RuBTownD");
    EXPECT_EQ(context->targetPos.x, kTown.x);
}

TEST_F(TargetForObjectiveTest, DamageAssessmentNeedsAnAirfieldWithin3Km) {
    World(2);
    Stats();
    Player(1, 0);
    // Stands for the target of an earlier choice. A refused assessment resets it to -1, so callers
    // cannot count on the old index surviving.
    context->targetIndex[0] = 5;
    EXPECT_EQ(TargetForObjective(*context, oRuBDAAF, 1, -1), -1) << "the airfield lies 5 km from the town";
    EXPECT_EQ(context->targetIndex[0], -1);

    Airfield& close = world->Airfields[airfield];
    // 2999 m is just inside the limit. Moving the first point alone is enough, once the statistics
    // are computed again.
    CopyPoint(close.Points[0], kTown + Vec2{0.0, 2999.0});
    Stats();
    // One draw is made although a single airfield qualifies.
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { EXPECT_EQ(TargetForObjective(*context, oRuBDAAF, 1, -1), oRuBDAAF); }),
              1);
    EXPECT_EQ(situationKey, "RuBDAAFR");
    EXPECT_EQ(context->targetIndex[0], airfield);
    EXPECT_EQ(context->targetPos.y, kTown.y + 2999.0);
    EXPECT_EQ(context->secondPoint.y, kTown.y + 2999.0);
}

TEST_F(TargetForObjectiveTest, ScramblesDefendTheGivenAirfield) {
    World(2);
    Stats();
    Player(1, 0);
    const Vec2 at = world->Airfields[farAirfield].Points[0];
    // Three refusals come first, each with one condition missing: the availability flag, the
    // airfield index, then class bit 1. The fourth call meets all three. The airfield lies 200 km
    // from the town, so nearness does not count.
    EXPECT_EQ(TargetForObjective(*context, oRuScramble, 1, farAirfield), -1) << "not in the database";
    Available(oRuScramble);
    EXPECT_EQ(TargetForObjective(*context, oRuScramble, 1, -1), -1) << "no airfield";
    EXPECT_EQ(TargetForObjective(*context, oRuScramble, 2, farAirfield), -1) << "class 1 needed";
    EXPECT_EQ(TargetForObjective(*context, oRuScramble, 1, farAirfield), oRuScramble);
    EXPECT_EQ(situationKey, "RuScram");
    EXPECT_EQ(context->targetPos.x, at.x);
    EXPECT_EQ(context->targetPos.y, at.y);
    Available(oDeScramble);
    EXPECT_EQ(TargetForObjective(*context, oDeScramble, 1, airfield), oDeScramble) << "whatever the town's side";
    EXPECT_EQ(situationKey, "DeScram");
}

TEST_F(TargetForObjectiveTest, ATownWithoutColumnsOrTrainsHasNoSoftTarget) {
    World(2);
    // The armoured group stays on the town's side, so the refusal also shows that armour is no
    // soft target.
    world->MovingGroups[column].Side = 1;
    world->MovingGroups[train].Side = 1;
    Stats();
    EXPECT_EQ(TargetForObjective(*context, oRuAttackSoft, 4, -1), -1);
    // With the train back and the column still on the other side, the train is taken as the second
    // choice.
    world->MovingGroups[train].Side = 2;
    Stats();
    EXPECT_EQ(TargetForObjective(*context, oRuAttackSoft, 4, -1), oRuAttackSoft);
    EXPECT_EQ(situationKey, "RuATrainR");
    EXPECT_EQ(context->targetIndex[0], train);
}

}  // namespace
