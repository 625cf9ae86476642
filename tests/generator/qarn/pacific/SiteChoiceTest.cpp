/*
 * Checks how a site is scored for the next mission and how one is then drawn. The fixture sets up
 * one town for each side, and tests add columns, trains, ports, fleets or carriers around them.
 * ScoreSite turns these into stats and a list of candidate objectives in the context; PickNextSite
 * weighs sites by the length of that list, then draws an objective. Expected picks come from
 * replaying the same seed. The context keeps opCode between picks, so loops must set it back to -1
 * for a free choice.
 */
#include "fixtures/PacificFixture.h"
#include "fixtures/RandomDraws.h"

#include "qarn/database/Operations.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/SiteChoice.h"
#include "qarn/run/RunCodes.h"

#include "DeathTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const Vec2 kAllied1{100000.0, 100000.0};
const Vec2 kJapanese1{300000.0, 100000.0};

class SiteChoiceTest : public PacificTest {
protected:
    // The base set-up has to come first, since the rest writes to the context and world. The towns
    // get indices 0 and 1, on which tests that cut townCount or compare site numbers rely.
    void SetUp() override {
        PacificTest::SetUp();
        OfferAll();
        Plane("F6F3");  // class bits 1, 2, 4 and 64
        allied1 = AddTown("Allied1", 1, kAllied1.x, kAllied1.y);
        japanese1 = AddTown("Japanese1", 2, kJapanese1.x, kJapanese1.y);
    }
    void Plane(const char* key) { std::snprintf(context->planeKey, sizeof context->planeKey, "%s", key); }
    // A Japanese player flying a plane of the given key.
    void Japanese(const char* plane) {
        // Side and Nation are changed together so that the two agree on who is flying.
        context->side = 2;
        Nation = NationNo::Japan;
        Plane(plane);
    }
    std::vector<int32_t> Candidates() const {
        // Copies just the first candidateOpCount entries and keeps their order, so the comparisons
        // check the order of the rules as well.
        return std::vector<int32_t>(context->candidateOps, context->candidateOps + context->candidateOpCount);
    }
    void Columns(int32_t side, Vec2 at, int n) {
        // Each column is a group with a one-point path, 5000 from the site in y. Trains lie 5000
        // the other way, so the two kinds do not share positions.
        for (int i = 0; i < n; ++i) AddGroup("vehicles.Column", side, {{at.x + 100.0 * i, at.y + 5000.0}});
    }
    void Trains(int32_t side, Vec2 at, int n) {
        for (int i = 0; i < n; ++i) AddGroup("vehicles.Train", side, {{at.x - 100.0 * i, at.y - 5000.0}});
    }

    int32_t allied1 = -1;
    int32_t japanese1 = -1;
};

// --- ScoreSite ---

TEST_F(SiteChoiceTest, ObjectivesOfAJapanesePlayerAtAnAlliedSite) {
    Japanese("A6M2");  // class bits 1, 2, 4
    Columns(1, kAllied1, 1);
    Trains(1, kAllied1, 2);
    Columns(2, kAllied1, 3);  // the other side's columns count for nothing
    // The return value is the number of candidates, which serves as the site's weight in
    // PickNextSite.
    EXPECT_EQ(ScoreSite(*context, allied1), 5);
    // oJpReinforce, oJpAttackCars, oJpBombCars, oJpAttackTrain, oJpBombTrain
    EXPECT_EQ(Candidates(), (std::vector<int32_t>{266, 102, 110, 101, 109}));
    EXPECT_EQ(stats.side, 1);
    EXPECT_EQ(stats.x, kAllied1.x);
    EXPECT_EQ(stats.columns, 1);
    EXPECT_EQ(stats.trains, 2);

    // PresenceSlot turns an objective code into its index in opAvailable. A cleared slot drops the
    // objective and the list closes up behind it.
    context->opAvailable[PresenceSlot(110)] = 0;
    ScoreSite(*context, allied1);
    EXPECT_EQ(Candidates(), (std::vector<int32_t>{266, 102, 101, 109})) << "the database lacks oJpBombCars";

    // The change of plane loses bit 2 alone among those of the A6M2, and with it go 266 and 109.
    // Objective 110 is still withdrawn from the step above, so its absence says nothing about this
    // plane.
    Plane("D3A1");  // class bits 1, 4, 8, 16, 64: no air-to-air work
    ScoreSite(*context, allied1);
    EXPECT_EQ(Candidates(), (std::vector<int32_t>{102, 101}));
}

TEST_F(SiteChoiceTest, InterceptsAtAnAlliedSiteByService) {
    EXPECT_EQ(ScoreSite(*context, allied1), 4);
    // oUsReinforce, then oUsReconIntercept, oUsScramble, oUsIntercept with no count
    EXPECT_EQ(Candidates(), (std::vector<int32_t>{265, 150, 213, 215}));
    // One port for each side at the same spot: a count of 1 shows that ports are filtered by side
    // and not by distance alone.
    AddCluster(ClusterKind::Port, 1, kAllied1.x + 1000.0, kAllied1.y);
    AddCluster(ClusterKind::Port, 2, kAllied1.x + 1000.0, kAllied1.y);  // the other side's
    ScoreSite(*context, allied1);
    EXPECT_EQ(stats.ports, 1);
    // oUsScramblePearlHarbor, then oUsDefendPort and oUsPatrolPort of the port rules
    EXPECT_EQ(Candidates(), (std::vector<int32_t>{265, 150, 213, 215, 264, 172, 196}));

    // The port is still there, so its two rules keep offering 172 and 196, while 150, 213, 215 and
    // 264 drop out: seven candidates become three.
    context->carrierBorne = true;
    EXPECT_EQ(ScoreSite(*context, allied1), 3) << "a carrier-borne player's intercepts need carrier groups";
    EXPECT_EQ(Candidates(), (std::vector<int32_t>{265, 172, 196}));
}

TEST_F(SiteChoiceTest, SeaPointsCountBetween20And100KmFromTheOwnCarrierSite) {
    AddCarrier(1, kAllied1, kAllied1 + Vec2{0.0, 10000.0});
    // Both limits are exclusive: 20000 and 100000 give nothing, one metre inside them counts.
    const struct {
        double distance;
        int32_t seaPoints;
    } cases[] = {{20000.0, 0}, {20001.0, 2}, {99999.0, 2}, {100000.0, 0}};
    for (const auto& c : cases) {
        // Drops the Allied2 of the previous turn, so that AddTown reuses index 2 and each distance
        // is tested with three towns.
        context->townCount = 2;
        const Vec2 at = kAllied1 + Vec2{c.distance, 0.0};
        const int32_t site = AddTown("Allied2", 1, at.x, at.y);
        // Sea points would otherwise pile up from turn to turn and spoil the expected count of 2.
        world->SeaPointCount = 0;
        AddSeaPoint(at.x, at.y + 39999.0);
        AddSeaPoint(at.x - 1000.0, at.y);
        AddSeaPoint(at.x, at.y + 40000.0);  // not within 40,000 m
        ScoreSite(*context, site);
        EXPECT_EQ(stats.seaPoints, c.seaPoints) << c.distance;
        EXPECT_EQ(context->ownCarrierSite, allied1);
        EXPECT_EQ(context->enemyCarrierSite, -1);
        // oUsReconSub and oUsRescue (reconnaissance and rescue work, bit 1); not oUsAttackSub (bit 16)
        const std::vector<int32_t> candidates = Candidates();
        // Comparing with exactly 1 also catches an objective that is listed twice.
        const bool sub = std::count(candidates.begin(), candidates.end(), 232) == 1;
        const bool rescue = std::count(candidates.begin(), candidates.end(), 227) == 1;
        EXPECT_EQ(sub, c.seaPoints > 0) << c.distance;
        EXPECT_EQ(rescue, c.seaPoints > 0) << c.distance;
        EXPECT_EQ(std::count(candidates.begin(), candidates.end(), 236), 0);
    }
}

TEST_F(SiteChoiceTest, FleetsBoundForTheSite) {
    Plane("SBD3");  // class bits 1, 4, 8, 16, 64
    // Japanese2 lies 200000 east of Japanese1, so the fleet at 190000 is only 10000 from it and is
    // not counted for Japanese1. Of the three Ships fleets a single one is left, which gives
    // stats.fleets its value of 1.
    AddTown("Japanese2", 2, kJapanese1.x + 200000.0, kJapanese1.y);
    AddShipFleet(FleetKind::Ships, 2, kJapanese1.x + 30000.0, kJapanese1.y);
    AddShipFleet(FleetKind::Landing, 2, kJapanese1.x - 30000.0, kJapanese1.y);
    AddShipFleet(FleetKind::Carriers, 2, kJapanese1.x, kJapanese1.y + 30000.0);
    AddShipFleet(FleetKind::Ships, 2, kJapanese1.x + 190000.0, kJapanese1.y);  // bound for Japanese2
    AddShipFleet(FleetKind::Ships, 1, kJapanese1.x, kJapanese1.y);            // the other side's
    AddCarrier(2, kJapanese1 + Vec2{0.0, 30000.0}, kJapanese1);
    ScoreSite(*context, japanese1);
    // Side 1 has no carrier in this world, and -1 stands for no carrier site.
    EXPECT_EQ(context->ownCarrierSite, -1);
    EXPECT_EQ(context->enemyCarrierSite, japanese1);
    EXPECT_EQ(stats.fleets, 1);
    EXPECT_EQ(stats.amphibFleets, 1);
    EXPECT_EQ(stats.carrierFleets, 1);
    // The Allied attacks of the fleets (bit 16) and the reconnaissance of the carriers (bit 1):
    // oUsAttackCarrier, oUsAttackAmph, oUsAttackConvoy, oUsReconCarrier.
    EXPECT_EQ(Candidates(), (std::vector<int32_t>{235, 234, 237, 231}));

    // CarrierCount is indexed by side minus 1. The Carriers fleet stays in the world but no longer
    // counts without a carrier site, so 235 and 231 vanish while the other two fleets keep their
    // objectives.
    world->CarrierCount[1] = 0;  // no carrier site any more
    ScoreSite(*context, japanese1);
    EXPECT_EQ(context->enemyCarrierSite, -1);
    EXPECT_EQ(stats.carrierFleets, 0);
    EXPECT_EQ(stats.fleets, 1);
    EXPECT_EQ(Candidates(), (std::vector<int32_t>{234, 237}));
}

TEST_F(SiteChoiceTest, CarrierSiteIsTheNearestOfTheSide) {
    AddTown("Allied2", 1, kAllied1.x + 1000.0, kAllied1.y);
    AddTown("Allied3", 1, kAllied1.x - 1000.0, kAllied1.y);
    EXPECT_EQ(FindCarrierSite(*context, kAllied1, 1), allied1);
    // The point is 900 from Allied1, 100 from Allied2 and 1900 from Allied3, so index 2 wins.
    EXPECT_EQ(FindCarrierSite(*context, kAllied1 + Vec2{900.0, 0.0}, 1), 2);
    EXPECT_EQ(FindCarrierSite(*context, kAllied1 + Vec2{0.0, 5000.0}, 1), allied1) << "the first of equals";
    // Towns of the other side are passed over and no distance limit applies here: Japanese1 is
    // found from 200000 away.
    EXPECT_EQ(FindCarrierSite(*context, kAllied1, 2), japanese1);
}

TEST_F(SiteChoiceTest, ACarrierSideWithoutSiteStops) {
    // The Japanese carrier is left without any town of its side. Scoring stops even though the
    // site asked for is Allied, because the carrier sites of both sides are looked up.
    context->townCount = 1;  // Allied1 only
    AddCarrier(2, kJapanese1, kJapanese1 + Vec2{1000.0, 0.0});
    UX7_EXPECT_EXIT(ScoreSite(*context, allied1), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't find carrier sector\n");
}

// --- PickNextSite ---

class NextSiteTest : public SiteChoiceTest {
protected:
    // Allied2 lies 50000 north of Allied1 and so 45000 from the column, too far to gain its
    // objectives. The weights by index are therefore 3, 4 and 1. An opCode of -1 means no linked
    // objective, a lastOpCode of -1 that nothing has to be passed over.
    void SetUp() override {
        SiteChoiceTest::SetUp();
        // A Japanese player: Allied1 offers (266, 102, 110), Allied2 (266), Japanese1 (266, 154, 214, 216).
        Japanese("A6M2");
        Columns(1, kAllied1, 1);
        allied2 = AddTown("Allied2", 1, kAllied1.x, kAllied1.y + 50000.0);
        context->opCode = -1;
        context->lastOpCode = -1;
    }
    // Starts from -2 because -1 is a real result, meaning no site. The false argument asks for
    // that result in place of a stop.
    int32_t Pick(unsigned seed, int* draws = nullptr) {
        int32_t site = -2;
        const int n = testdraws::DrawsMadeBy(seed, [&] { site = PickNextSite(*context, false); });
        if (draws) *draws = n;
        return site;
    }

    int32_t allied2 = -1;
};

TEST_F(NextSiteTest, SitesAndObjectivesDrawnByTheirCandidates) {
    // Indexed by town, in the order in which ScoreSite lists the candidates.
    const std::vector<std::vector<int32_t>> offers = {{266, 102, 110}, {266, 154, 214, 216}, {266}};
    for (unsigned seed = 1; seed < 40; ++seed) {
        CrtSrand(seed);
        const int32_t r = CrtRand() % 8;  // weights 3, 4, 1
        // The running sums are 3, 7 and 8, and the walk takes the first that is at least r. With r
        // from 0 to 7 the second sum covers all that the first leaves, so Allied2 is not reached
        // here.
        const int32_t site = r <= 3 ? 0 : r <= 7 ? 1 : 2;
        // The second draw picks within the site's list: 6 % 4 = 2 gives 214 at Japanese1.
        const int32_t expected = offers[site][CrtRand() % offers[site].size()];
        int draws = -1;
        EXPECT_EQ(Pick(seed, &draws), site) << seed;
        EXPECT_EQ(context->opCode, expected) << seed;
        EXPECT_EQ(draws, 2);
        // Every site is scored before one is drawn, so the statistics must be those of the chosen
        // site and not of the last one scored.
        EXPECT_EQ(stats.x, context->towns[site].position->x);
        EXPECT_EQ(stats.side, context->towns[site].side) << "the statistics describe the chosen site";
        // The pick has stored its objective here; left in place, it would be taken as a linked
        // objective on the next turn.
        context->opCode = -1;
    }
}

TEST_F(NextSiteTest, TheWalkStopsWhereTheSumReachesTheDraw) {
    // r = 0 takes the first site; r = 3 still the first (3 >= 3); r = 4 the second.
    for (int32_t r : {0, 3, 4, 7}) {
        const unsigned seed = testdraws::SeedForFirstDraw(r, 8);
        EXPECT_EQ(Pick(seed), r <= 3 ? 0 : 1) << r;
        context->opCode = -1;
    }
}

TEST_F(NextSiteTest, TheObjectiveJustFlownIsPassedOver) {
    context->townCount = 1;  // Allied1: (266, 102, 110)
    // The position indexes the full list (266, 102, 110), and landing on the last objective moves
    // one further. With 102 last, position 1 hits 102 and moves on to 110; with 266 last, position
    // 0 moves on to 102 and position 1 is 102 already.
    const struct {
        int32_t last;
        int32_t position;  // the second draw modulo 2
        int32_t chosen;
    } cases[] = {{266, 0, 102}, {266, 1, 102}, {110, 0, 266}, {110, 1, 102}, {102, 0, 266}, {102, 1, 110}};
    for (const auto& c : cases) {
        context->lastOpCode = c.last;
        context->opCode = -1;
        unsigned seed = 1;
        // Looks for a seed whose second draw gives the wanted position; the first is spent on the
        // site. Pick seeds again, so the draws used up here do not matter.
        for (;; ++seed) {
            CrtSrand(seed);
            const int first = CrtRand();
            if (first % 2 == 0 && CrtRand() % 2 == c.position) break;  // weight 2: any first draw takes the site
        }
        EXPECT_EQ(Pick(seed), 0);
        EXPECT_EQ(context->opCode, c.chosen) << c.last << " " << c.position;
        EXPECT_EQ(context->candidateOpCount, 2) << "one fewer";
    }
}

TEST_F(NextSiteTest, TheLastObjectiveAloneIsTakenByThePlainDraw) {
    context->townCount = 1;
    // The column near Allied1 would still offer 102 and 110, so both are withdrawn to leave 266 as
    // the only candidate.
    context->opAvailable[PresenceSlot(102)] = 0;
    context->opAvailable[PresenceSlot(110)] = 0;
    AddTown("Allied3", 1, kAllied1.x + 60000.0, kAllied1.y);
    context->lastOpCode = 266;  // every site offers oJpReinforce alone
    int draws = -1;
    // The plain weights are 1 and 1: a draw of 0 or 1 both reach the first site.
    EXPECT_EQ(Pick(4, &draws), 0);
    EXPECT_EQ(context->opCode, 266);
    // Leaving out the last objective makes all weights zero, which must not cost a draw before the
    // plain weights are used.
    EXPECT_EQ(draws, 2);
}

TEST_F(NextSiteTest, ALinkedObjectiveGoesToTheFirstSiteThatOffersIt) {
    // An objective set before the call is a linked one: it is searched for and not drawn. The
    // single draw chooses the town where the search starts.
    context->opCode = 214;  // oJpScramble: Japanese1 only
    for (unsigned seed = 1; seed < 6; ++seed) {
        int draws = -1;
        EXPECT_EQ(Pick(seed, &draws), japanese1) << seed;
        EXPECT_EQ(context->opCode, 214);
        EXPECT_EQ(draws, 1);
        EXPECT_EQ(stats.side, 2);
    }
    // Allied3 gets index 3 and is close enough to Allied1 to count the same column. A start at 1
    // passes Japanese1 and Allied2, then stops at 3.
    context->opCode = 110;
    AddTown("Allied3", 1, kAllied1.x + 1000.0, kAllied1.y);  // offers oJpBombCars too
    for (int32_t start = 0; start < 4; ++start) {
        const unsigned seed = testdraws::SeedForFirstDraw(start, 4);
        // From Allied1 the search meets Allied1; from any later site it meets Allied3 before it
        // wraps round.
        EXPECT_EQ(Pick(seed), start == 0 ? 0 : 3) << start;
    }
}

TEST_F(NextSiteTest, ALinkedObjectiveNoSiteOffersIsReplaced) {
    context->opCode = 150;  // an Allied objective
    CrtSrand(9);
    // The failed search has already used one draw, so the site comes from the second draw of the
    // seed.
    CrtRand();  // the linked search's start
    const int32_t r = CrtRand() % 8;
    const int32_t site = r <= 3 ? 0 : 1;
    EXPECT_EQ(Pick(9), site);
    EXPECT_NE(context->opCode, 150);
}

TEST_F(NextSiteTest, NoSiteAtAll) {
    // With no candidates the weights add up to 0, which cannot be a modulus, so the pick has to
    // end before it draws.
    std::memset(context->opAvailable, 0, sizeof context->opAvailable);
    int draws = -1;
    EXPECT_EQ(Pick(3, &draws), -1);
    EXPECT_EQ(draws, 0);
    // The second argument turns the missing site from a result of -1 into a stop with a logged
    // message.
    UX7_EXPECT_EXIT(PickNextSite(*context, true), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't find any Site, suitable for the next mission\n");
}

// --- Objective helpers ---

TEST(PacificObjectiveTests, PatrolAndNavalReconnaissance) {
    // Walking the whole range also catches codes that are accepted by mistake, not just listed
    // ones that are refused.
    for (int32_t code = 90; code <= 270; ++code) {
        const bool patrol = code == 134 || code == 136 || code == 145 || code == 147 || code == 150 || code == 154;
        const bool naval = (code >= 231 && code <= 233) || (code >= 246 && code <= 248);
        EXPECT_EQ(IsPacificPatrolObjective(code), patrol) << code;
        EXPECT_EQ(IsPacificNavalReconObjective(code), naval) << code;
    }
}

TEST(PacificObjectiveTests, PairNames) {
    // The flag gives the S or F in the middle, and the side prefix of the objective name is
    // dropped. Both -1 and a code without a name, such as 242, read None.
    EXPECT_STREQ(GetPacificOpPairName(GetPacificOpCode("oUsAttackShips"), GetPacificOpCode("oUsBombCarrier"), true),
                 "AttackShips-S-BombCarrier");
    EXPECT_STREQ(GetPacificOpPairName(-1, GetPacificOpCode("oUsAttackShips"), true), "None-S-AttackShips");
    EXPECT_STREQ(GetPacificOpPairName(266, 242, false), "Reinforce-F-None");
    EXPECT_STREQ(GetPacificOpPairName(93, 93, false), "FTransfer-F-FTransfer");
}

}  // namespace
