/*
 * Builds carrier missions from a small made-up theatre and checks the written mission file, the
 * briefing keys, the plane counts, the target points and the log. Prepare resets the global
 * settings and tables and creates a state with its world; Build sets kind and mode, seeds the
 * random numbers and runs the builder. A build frees the world, so a test that builds repeatedly
 * must call Prepare in between. The last tests call convoy placement, assembly and static copying
 * directly, without the builder.
 */
#include "fixtures/VuskCampaign.h"
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskWorld.h"

#include "vusk/campaign/StateFiles.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/mission/CarrierMission.h"
#include "vusk/mission/MissionObjects.h"
#include "vusk/regiments/Regiments.h"
#include "vusk/run/VuskLog.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vuskcampaign;
using namespace vuskworld;

// Each role has one plane per side, and the suffix _R or _B gives the side. A class name found in
// the mission file therefore tells which role was flown and by whom: CF_ is a carrier fighter, F_
// a land-based one.
const char kCarrierCatalogue[] =
    "Allies CBomber CB_R 300 800 torp 1\n"
    "Axis CBomber CB_B 300 800 torp 1\n"
    "Allies CFighter CF_R 400 800 default 1\n"
    "Axis CFighter CF_B 400 800 default 1\n"
    "Allies Fighter F_R 400 800 default 1\n"
    "Axis Fighter F_B 420 800 default 1\n"
    "Allies Transport T_R 250 800 default 1\n"
    "Axis Transport T_B 250 800 default 1\n"
    "Allies Reconplane R_R 350 800 default 1\n"
    "Axis Reconplane R_B 350 800 default 1\n"
    "Allies CRecon CR_R 300 800 default 1\n"
    "Axis CRecon CR_B 300 800 default 1\n";

// The two fleets in the south-west and the north-east, each with two
// carriers and a base with its airfield; Red's destroyer sails 1.4 km from
// its first carrier.
class VuskCarrierMission : public VuskTest {
protected:
    // The files come first, because Prepare loads the messages and reads the catalogue from them.
    void SetUp() override {
        VuskTest::SetUp();
        dir.Write("cat.dat", kCarrierCatalogue);
        dir.Write("tpl.mis", "[House]\n");
        dir.Write("camp/conf.dat", "");
        WriteMessages();
        Prepare();
    }

    // A fresh run's state, settings and tables: every build frees them.
    void Prepare() {
        TheConf = ServerConf();
        TheConf.campaignDir = "camp/";
        TheConf.carrierBattle = true;
        TheConf.MPD = 4;
        TheConf.slot = 1;
        // The carrier counts differ by role, 4, 2 and 3, and the land patrols get 2. The tests
        // change a count where they need more wings or want to see it cleared.
        TheConf.nAttRedC = TheConf.nAttBlueC = 4;
        TheConf.nEscRedC = TheConf.nEscBlueC = 2;
        TheConf.nPatRedC = TheConf.nPatBlueC = 3;
        TheConf.nPatRed = TheConf.nPatBlue = 2;
        mp::Messages.SetPrefix("US_");
        mp::Messages.Load(mp::language::English);
        // The old table is released before a new one is built, then the catalogue is read on top.
        // The plane lookups further down depend on its entries.
        mp::FreeLoadoutTable();
        mp::BuildEuropeLoadoutTable();
        // Twelve is the number of catalogue lines, so a line the reader does not accept shows up
        // here and not later as a missing flight.
        ASSERT_EQ(mp::ReadPlaneCatalogue("cat.dat").size(), 12u);
        mp::Wings.ResetUsage();
        mp::Wings.Clear();
        // Red gets the one American squadron. Its wings have names that begin with "usa", and the
        // parsing helpers below tell the sides apart by that.
        mp::Wings.Add(std::make_unique<SquadRecord>("usa01", wAll, 1));
        for (const char* squad : {"g01", "ja01"}) mp::Wings.Add(std::make_unique<SquadRecord>(squad, wAll, 2));

        mp::BattlePoints = mp::CarrierBattlePoints();
        // Bases and fleets lie on one diagonal, with x equal to y: 20, 60, 140 and 180 km.
        // Expected points between them can be worked out on one axis, and hold for the other.
        mp::BattlePoints.redBasePoint = Vec2{20000, 20000};
        mp::BattlePoints.blueBasePoint = Vec2{180000, 180000};
        mp::BattlePoints.redFleetPoint = Vec2{60000, 60000};
        mp::BattlePoints.blueFleetPoint = Vec2{140000, 140000};

        state = std::make_unique<mp::CampaignState>();
        mp::CampaignState& s = *state;
        s.redPath = "tpl.mis";
        AddTown(s, 1, "RedBase", 20000, 20000);
        AddTown(s, 1, "RedFleet", 60000, 60000);
        AddTown(s, 2, "BlueBase", 180000, 180000);
        AddTown(s, 2, "BlueFleet", 140000, 140000);
        CountSides(s);
        for (const char* key : {"CB_R", "CB_B", "CF_R", "CF_B", "F_R", "F_B", "T_R", "T_B", "R_R", "R_B", "CR_R",
                                "CR_B"}) {
            // Forty of each type is enough to keep the battle going; the test for its end lowers
            // Blue's stock to 4.
            s.planes[s.planeCount++] = mp::CampaignPlane{mp::FindPlaneKeyNoCase(key), 40, 0x17};
        }
        // The ships are listed in the same order as the groups added to the world below, so entry
        // 2 and "2_Ship" are the same destroyer. The convoy ships get no group here; theirs are
        // made when a mission needs them.
        AddShip(s.ships, s.shipCount, 1, "USSEssexCV9");
        AddShip(s.ships, s.shipCount, 1, "USSLexingtonCV2");
        AddShip(s.ships, s.shipCount, 1, "USSFletcherDD445");
        AddShip(s.ships, s.shipCount, 2, "IJNAkagiCV");
        AddShip(s.ships, s.shipCount, 2, "IJNShokakuCV");
        AddShip(s.convoy, s.convoyCount, 1, "Liberty");
        AddShip(s.convoy, s.convoyCount, 2, "Maru");
        AddShip(s.convoy, s.convoyCount, 2, "Maru2");
        s.carrierStatus = mp::CarrierStatus{100.0, 100.0, 100.0, 100.0};

        s.world = NewWorld();
        mp::WarDB& w = *s.world;
        // Each fleet's road points lead 30 km along both axes towards the enemy, which gives it a
        // course.
        AddGroup(w, "0_Ship", "Ships.USSEssexCV9", 1, {{60000, 60000}, {90000, 90000}});
        AddGroup(w, "1_Ship", "Ships.USSLexingtonCV2", 1, {{61000, 60000}, {91000, 90000}});
        AddGroup(w, "2_Ship", "Ships.USSFletcherDD445", 1, {{61000, 61000}, {91000, 91000}});
        AddGroup(w, "3_Ship", "Ships.IJNAkagiCV", 2, {{140000, 140000}, {110000, 110000}});
        AddGroup(w, "4_Ship", "Ships.IJNShokakuCV", 2, {{141000, 140000}, {111000, 110000}});
        // Has to follow the ship groups, as the carriers are gathered from them. Red's two come
        // first in the list, then Blue's two.
        w.CollectCarriers();
        // Red's field gets index 0 and Blue's index 1, and the tests rely on that.
        AddHomeAirfield(w, 1, 21000, 20000, 25000);
        AddHomeAirfield(w, 2, 179000, 180000, 175000);
    }
    // Appends a ship and puts an empty entry behind it as the end of the list. The array therefore
    // needs room for one entry more than its ships.
    static void AddShip(mp::ShipEntry* list, int32_t& count, int32_t side, const char* className) {
        mp::ShipEntry& ship = list[count++];
        ship = mp::ShipEntry();
        ship.side = side;
        ship.className = className;
        ship.speed = 36.0;
        ship.present = 1;
        list[count] = mp::ShipEntry();
    }
    // A runway along x from (x, y), climbing out towards cx.
    static void AddHomeAirfield(mp::WarDB& w, int32_t side, double x, double y, double cx) {
        const int32_t i = AddAirfield(w, side, x, y, cx, y, side == 1 ? "RedField" : "BlueField");
        mp::Airfield& a = w.airfields[i];
        // Point 3 lies 1,500 m along the runway and point 2 another 4,000 m on, so point 3 must be
        // set first. Red's field at 21,000 gives 22,500 and 26,500; Blue's runs the other way,
        // from 179,000 to 177,500 and 173,500.
        a.waypoints[3].x = x + (cx > x ? 1500 : -1500);
        a.waypoints[3].y = y;
        a.waypoints[2].x = a.waypoints[3].x + (cx > x ? 4000 : -4000);
        a.waypoints[2].y = y;
    }

    void Build(int32_t kind, int32_t mode) {
        TheConf.carrierMode = mode;
        TheConf.missionKind = kind;
        // A fixed seed makes the random choices of a build repeat, so the expected wings and
        // targets stay the same.
        CrtSrand(5);
        mp::BuildCarrierMission(*state, kind, 20505, "VK(464)01");
    }
    std::string Mission() const { return ReadLf("camp/VK(464)01.mis"); }
    // The classes of the side's written flights in the order they were built
    // (the file lists each side's flights from the last one).
    std::vector<std::string> Flights(int32_t side) const {
        std::istringstream in(Mission());
        std::string line, wing;
        std::vector<std::string> classes;
        while (std::getline(in, line)) {
            // Remembers the latest wing header. The sections with "_Way" hold waypoints and must
            // not replace it.
            if (line.size() > 2 && line[0] == '[' && line.find("_Way") == std::string::npos) wing = line;
            // The prefix is 12 characters long, and what follows it is the bare class name, such
            // as CB_R.
            if (line.compare(0, 12, "  Class air.") != 0) continue;
            const bool red = wing.compare(0, 4, "[usa") == 0;
            // Whatever does not start with "[usa" counts as Blue, which covers both of Blue's
            // squadrons.
            if (red == (side == 1)) classes.push_back(line.substr(12));
        }
        std::reverse(classes.begin(), classes.end());
        return classes;
    }
    // The target names of the side's attack waypoints, in the order the
    // wings were built.
    std::vector<std::string> Targets(int32_t side) const {
        std::istringstream in(Mission());
        std::string line, wing;
        std::vector<std::string> targets;
        while (std::getline(in, line)) {
            // Here the waypoint sections are wanted too, since the attack lines stand in them;
            // their headers start with the same squadron name.
            if (line.size() > 2 && line[0] == '[') wing = line;
            if (line.compare(0, 10, "  GATTACK ") != 0) continue;
            if ((wing.compare(0, 4, "[usa") == 0) != (side == 1)) continue;
            std::istringstream words(line);
            std::string word, name;
            // Skips the keyword and the four fields after it. The rest of the line is the target
            // with its index, as in "3_Ship 1", behind one space that is cut off below.
            for (int i = 0; i < 5 && words >> word; ++i) {
            }
            std::getline(words, name);
            // A waypoint without a target adds an empty string, so each entry still stands for one
            // wing.
            targets.push_back(name.empty() ? name : name.substr(1));
        }
        std::reverse(targets.begin(), targets.end());
        return targets;
    }
    std::vector<std::string> Keys() const {
        return {state->redMissionKey, state->redCoverKey, state->blueMissionKey, state->blueCoverKey};
    }

    std::unique_ptr<mp::CampaignState> state;
};

using Strings = std::vector<std::string>;

// Which side raids depends on kind and mode together. In kinds 3 and 4 mode 1 lets Red intercept,
// while in kinds 5 and 7 that takes mode 2. Kinds 0, 2 and 6 leave the four keys empty, but their
// briefing is still written.
TEST_F(VuskCarrierMission, KeysByKindAndRaidSide) {
    const struct {
        int32_t kind, mode;
        Strings keys;
    } cases[] = {
        {8, 0, {"AttCarrRed", "FleetPatrol", "AttCarrBlue", "FleetPatrol"}},
        {8, 1, {"AttCarrRed", "FleetPatrol", "AttCarrBlue", "FleetPatrol"}},
        {1, 1, {"AttBaseRed", "FleetPatrol", "AttCarrBlue", "BasePatrol"}},
        {1, 0, {"AttCarrRed", "BasePatrol", "AttBaseBlue", "FleetPatrol"}},
        {3, 1, {"IntTranRed", "Intercept", "MeetTranBlue", "Meet"}},
        {3, 2, {"MeetTranRed", "Meet", "IntTranBlue", "Intercept"}},
        {4, 1, {"IntRecRed", "Intercept", "MeetRecBlue", "Meet"}},
        {4, 0, {"MeetRecRed", "Meet", "IntRecBlue", "Intercept"}},
        {5, 1, {"MeetRecRed", "Meet", "IntRecBlue", "Intercept"}},
        {5, 2, {"IntRecRed", "Intercept", "MeetRecBlue", "Meet"}},
        {7, 1, {"MeetRecRed", "Meet", "IntRecBlue", "Intercept"}},
        {7, 2, {"IntRecRed", "Intercept", "MeetRecBlue", "Meet"}},
        {9, 0, {"DefConvBlue", "Intercept", "AttConvBlue", "FleetPatrol"}},
        {9, 1, {"DefConvBlue", "Intercept", "AttConvBlue", "FleetPatrol"}},  // only mode 2 makes Red raid
        {9, 2, {"AttConvRed", "FleetPatrol", "DefConvRed", "Intercept"}},
        {10, 1, {"AttConvRed", "FleetPatrol", "AttCarrBlue", "FleetPatrol"}},
        {10, 2, {"AttCarrRed", "FleetPatrol", "AttConvBlue", "FleetPatrol"}},
        {0, 0, {"", "", "", ""}},
        {2, 1, {"", "", "", ""}},
        {6, 2, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " in mode " + std::to_string(c.mode));
        // The previous case freed the world and changed the settings, so each one starts afresh.
        Prepare();
        Build(c.kind, c.mode);
        EXPECT_EQ(Keys(), c.keys);
        EXPECT_FALSE(TheConf.carrierBattleOver);
        EXPECT_TRUE(dir.Exists("camp/VK(464)01_hu.properties"));
        EXPECT_EQ(state->world, nullptr) << "the assembly frees the run's records";
    }
}

TEST_F(VuskCarrierMission, CarrierStrike) {
    // Nine planes need three wings. The default of 4 fits into one, as Blue's flights show.
    TheConf.nAttRedC = 9;
    Build(8, 0);
    EXPECT_EQ(Flights(1), (Strings{"CB_R", "CB_R", "CB_R", "CF_R", "CF_R"})) << "attack in three wings, escort, patrol";
    EXPECT_EQ(Flights(2), (Strings{"CB_B", "CF_B", "CF_B"}));
    // A side's third carrier is its last.
    EXPECT_EQ(Targets(1), (Strings{"3_Ship 1", "4_Ship 1", "4_Ship 1"}));
    EXPECT_EQ(Targets(2), (Strings{"0_Ship 1"}));
    // Red aims one sixth of the way from Blue carrier 0 (140 km, 140 km) to Red
    // carrier 0 along Blue's course.
    const double sixth = 80000.0 * std::sqrt(2.0) / 6.0 / std::sqrt(2.0);
    EXPECT_NEAR(state->redTargetPoint.x, 140000 - sixth, 1e-6);
    EXPECT_NEAR(state->blueTargetPoint.y, 60000 + sixth, 1e-6);
    EXPECT_EQ(state->redAnchorPoints[1].x, 61000) << "Red carrier 1";
    // The strike flies from ships, so no home airfield is named.
    EXPECT_TRUE(TheConf.redHomeAirfield.empty());
}

TEST_F(VuskCarrierMission, IslandAttack) {
    // Red raids the Blue base: its targets are the Blue statics round it.
    mp::WarDB& w = *state->world;
    // The campfire is closest to the base, 100 m away, yet it must not become a target. The tents
    // at 500 m and 1,000 m are taken in the order they were added.
    AddStatic(w, "s1", "Tent", 2, 180500, 180000);
    AddStatic(w, "s2", "vehicles.stationary.Campfire$CampfireAirfield", 2, 180100, 180000);
    AddStatic(w, "s3", "Tent", 2, 180000, 181000);
    TheConf.nAttRedC = 9;
    Build(1, 1);
    EXPECT_EQ(state->redTargetPoint.x, 180500) << "onto the first static";
    EXPECT_EQ(Targets(1), (Strings{"s1 0", "s3 0", ""})) << "no third static";
    // Blue has a single field, so the same index serves as its home and its second airfield.
    EXPECT_EQ(state->blueAirfieldIndex, 1);
    EXPECT_EQ(state->blueSecondAirfieldIndex, 1);
    EXPECT_EQ(Flights(1), (Strings{"CB_R", "CB_R", "CB_R", "CF_R", "CF_R"}));
    // The last class is the land-based fighter: a base under attack is covered from its own field
    // and not from the ships.
    EXPECT_EQ(Flights(2), (Strings{"CB_B", "CF_B", "F_B"})) << "Blue's patrol flies from its base";

    Prepare();
    Build(1, 1);
    EXPECT_EQ(state->redTargetPoint.x, 180000) << "no static near the base: the base point";
}

TEST_F(VuskCarrierMission, IslandAttackWithoutAirfield) {
    // Hands Blue's one airfield to Red. The run must stop before the assembly, which is why no
    // mission file may exist afterwards.
    state->world->airfields[1].side = 1;
    UX7_EXPECT_EXIT(Build(1, 1), ExitCode(-1001), "");
    EXPECT_EQ(Log(), "Can't find Blue airfield\n");
    EXPECT_FALSE(dir.Exists("camp/VK(464)01.mis"));
}

TEST_F(VuskCarrierMission, ConvoyBattle) {
    // Red raids Blue's convoy off the Blue base.
    Build(10, 1);
    EXPECT_EQ(Flights(1), (Strings{"CB_R", "CF_R", "CF_R"}));
    EXPECT_EQ(Flights(2), (Strings{"CB_B", "CF_B", "CF_B"}));
    // The world already has groups 0 to 4, so the first convoy ship becomes group 5. Blue strikes
    // Red's carriers in the same mission, so the two sides have different kinds of target.
    EXPECT_EQ(Targets(1), (Strings{"5_Convoy 1"}));
    EXPECT_EQ(Targets(2), (Strings{"0_Ship 1"}));
    const std::string mission = Mission();
    EXPECT_NE(mission.find("  5_Convoy Ships.Maru 2 0 0 5.0\n"), std::string::npos) << "the convoy sails in it";
    EXPECT_EQ(mission.find("Liberty"), std::string::npos) << "only the raided side's ships";
}

TEST_F(VuskCarrierMission, ConvoyWithoutShips) {
    // Entries 1 and 2 are Blue's convoy ships; with both moved to Red, the raid has nothing to aim
    // at. That ends the battle with a log line and empty keys, while the mission file is still
    // written, without flights.
    state->convoy[1].side = state->convoy[2].side = 1;
    Build(10, 1);
    EXPECT_EQ(Log(), "No Blue convoy ship in the world model: no mission of kind 10, the battle is over\n");
    EXPECT_TRUE(TheConf.carrierBattleOver);
    EXPECT_EQ(Keys(), (Strings{"", "", "", ""}));
    EXPECT_TRUE(Flights(1).empty());
}

TEST_F(VuskCarrierMission, MissingCarrier) {
    // Red's carriers stand first in the list, so cutting it to two entries removes Blue's.
    state->world->carrierCount = 2;  // Red's only
    Build(8, 0);
    EXPECT_EQ(Log(), "No Blue carrier in the world model: no mission of kind 8, the battle is over\n");
    EXPECT_TRUE(TheConf.carrierBattleOver);
    // The planned attack of 4 is cleared because nothing will fly, yet the briefing is still
    // produced.
    EXPECT_EQ(TheConf.nAttRedC, 0);
    EXPECT_TRUE(dir.Exists("camp/VK(464)01.properties"));
}

// Kind 3 with Red raiding: Blue's transports fly from a tenth of the way off
// Red's fleet to Blue's base, Red's carrier patrol (6, since it was 0) meets
// them, Blue's land patrol covers them; attack and escort counts are 0.
TEST_F(VuskCarrierMission, TransportRun) {
    // A patrol of 0 has to be raised to 6, while Blue's 4 must stay as they are. Red's land attack
    // of 5 is there to show that this count is cleared as well.
    TheConf.nPatRedC = 0;
    TheConf.nPatBlue = 4;
    TheConf.nAttRed = 5;
    Build(3, 1);
    EXPECT_EQ(TheConf.nPatRedC, 6);
    EXPECT_EQ(TheConf.nPatBlue, 4);
    for (int32_t count : {TheConf.nEscRedC, TheConf.nEscBlueC, TheConf.nEscRed, TheConf.nEscBlue, TheConf.nAttRedC,
                          TheConf.nAttBlueC, TheConf.nAttRed, TheConf.nAttBlue}) {
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(Flights(2), (Strings{"T_B", "F_B"})) << "the run, then the patrol";
    EXPECT_EQ(Flights(1), (Strings{"CF_R", "CF_R"})) << "six planes in two wings";
    // The fifth point from Blue's base to Red's fleet.
    EXPECT_EQ(state->redTargetPoint.x, 156000);
    EXPECT_EQ(state->blueTargetPoint.y, 156000);
    EXPECT_EQ(state->redAnchorPoints[0].x, 61000) << "Red carrier 2 is its last";
    EXPECT_EQ(state->blueAnchorPoints[1].x, 180000) << "Blue's base";
    EXPECT_STREQ(state->redTargetTexts[0], "");
    EXPECT_STREQ(state->blueTargetTexts[2], "");
    const std::string mission = Mission();
    // A tenth of the same 120,000 m, counted from Red's fleet at 60,000, gives 72,000.
    EXPECT_NE(mission.find("  NORMFLY 72000.00 72000.00"), std::string::npos)
        << "the run starts a tenth of the way from Red's fleet to Blue's base";
}

// The reconnaissance plane comes first, then its cover. Kind 4 uses the land types for both; kind
// 7 sends the carrier types and is met by land fighters from the base; in kind 5 the carrier types
// fly on both sides.
TEST_F(VuskCarrierMission, ReconRuns) {
    const struct {
        int32_t kind, mode;
        Strings red, blue;
    } cases[] = {
        {4, 2, {"R_R", "F_R"}, {"CF_B"}},   // Red's recon run, Blue intercepts
        {7, 1, {"CR_R", "CF_R"}, {"F_B"}},  // Red's sea recon of the Blue base
        {5, 2, {"CF_R"}, {"CR_B", "CF_B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Prepare();
        Build(c.kind, c.mode);
        EXPECT_EQ(Flights(1), c.red);
        EXPECT_EQ(Flights(2), c.blue);
    }
}

TEST_F(VuskCarrierMission, BattleOver) {
    // Leaves Blue 4 planes of each type in place of 40, which is too few to go on, although its
    // carriers are still afloat.
    for (int32_t i = 0; i < state->planeCount; ++i) {
        if (state->planes[i].loadout->side == 2) state->planes[i].count = 4;
    }
    // A land count set beforehand shows that the clearing reaches beyond the carrier fields.
    TheConf.nAttRed = 3;
    Build(8, 0);
    EXPECT_TRUE(TheConf.carrierBattleOver);
    EXPECT_EQ(Keys(), (Strings{"", "", "", ""}));
    for (int32_t count : {TheConf.nAttRed, TheConf.nAttBlue, TheConf.nEscRed, TheConf.nEscBlue, TheConf.nPatRed,
                          TheConf.nPatBlue, TheConf.nAttRedC, TheConf.nAttBlueC, TheConf.nEscRedC, TheConf.nEscBlueC,
                          TheConf.nPatRedC, TheConf.nPatBlueC}) {
        EXPECT_EQ(count, 0);
    }
    EXPECT_TRUE(Flights(1).empty());
    EXPECT_TRUE(Flights(2).empty());
    // The end of the battle is not an abort: the status and the briefing are still saved.
    EXPECT_TRUE(dir.Exists("camp/Status.dat"));
    EXPECT_TRUE(dir.Exists("camp/VK(464)01.properties"));
    EXPECT_EQ(state->redTargetPoint.x, 0.0) << "no target is set";
}

// A kind without a recipe gives a mission without flights. Unlike the end of a battle it leaves
// the counts alone, so 4 stays 4.
TEST_F(VuskCarrierMission, NoRecipe) {
    for (int32_t kind : {0, 2, 6, 12}) {
        Prepare();
        Build(kind, 1);
        EXPECT_TRUE(Flights(1).empty()) << kind;
        EXPECT_TRUE(Flights(2).empty()) << kind;
        EXPECT_EQ(TheConf.nAttRedC, 4) << "counts stay";
        EXPECT_EQ(state->blueTargetPoint.x, 0.0);
    }
}

// ---- Convoy placement ----

TEST_F(VuskCarrierMission, ConvoyChiefs) {
    // Filling the world up to 37 groups makes the first convoy ship number 37, so its name must
    // come from the group count and not from its place in the convoy.
    mp::WarDB& w = *state->world;
    while (w.groupCount < 37) AddGroup(w, "g", "Column", 1, {{0, 0}});
    // The middle between these points is (100000, 0), due east of the anchor at the origin. The
    // course thus lies along x, and the expected coordinates stay simple.
    mp::BattlePoints.redFleetPoint = Vec2{100000, 100000};
    mp::BattlePoints.blueFleetPoint = Vec2{100000, -100000};
    mp::ShipEntry convoy[8];
    int32_t n = 0;
    AddShip(convoy, n, 2, "Maru");
    AddShip(convoy, n, 1, "Liberty");
    AddShip(convoy, n, 2, "Maru2");
    AddShip(convoy, n, 2, "Maru3");
    convoy[3].offsetDistance = 1000;
    convoy[3].offsetAngle = 90;
    AddShip(convoy, n, 1, "Liberty2");
    // The complete Blue entry behind the empty one must not be placed: reading stops at the end
    // mark, not at the array's size.
    convoy[5] = mp::ShipEntry();  // number 0 ends the list
    convoy[6].side = 2;
    convoy[6].className = "Ghost";
    // A left-over count from before; the call has to start again from 0 to reach the 3 checked
    // below.
    w.convoyCount = 5;
    mp::AddConvoyChiefs(w, 2, Vec2{0, 0}, convoy);
    ASSERT_EQ(w.convoyCount, 3);
    EXPECT_EQ(w.groupCount, 40);
    EXPECT_STREQ(w.groups[37].name, "37_Convoy");
    // Red's ship between the two Blue ones is passed over without using up a number, so Maru2
    // follows directly as 38.
    EXPECT_STREQ(w.groups[38].className, "Ships.Maru2");
    EXPECT_STREQ(w.groups[39].name, "39_Convoy");
    EXPECT_EQ(w.convoys[2].groupIndex, 39);
    EXPECT_STREQ(w.convoys[2].typeName, "Maru3");
    EXPECT_EQ(w.groups[37].used, 1);
    // 100 km before the anchor towards the fleets' middle (100 km east), 50 km
    // past it; 36 km/h is 10.000008 m/s.
    EXPECT_STREQ(w.groups[37].roadPoints[0].text, "100000.00 0.00 120.0 0 2 10.000008");
    EXPECT_STREQ(w.groups[37].roadPoints[1].text, "-50000.00 0.00 120.0");
    // 1,000 m along the course turned 90 degrees clockwise: to the south.
    EXPECT_STREQ(w.groups[39].roadPoints[0].text, "100000.00 -1000.00 120.0 0 2 10.000008");
    // The offset moves the end of the route as well as its start, so the ship keeps its place
    // beside the others all the way.
    EXPECT_NEAR(w.convoys[2].y1, -1000.0, 1e-9);
    EXPECT_NEAR(w.convoys[2].x1, -50000.0, 1e-9);
}

// ---- The assembly ----

TEST_F(VuskCarrierMission, FuelUpkeep) {
    state->mission = std::make_unique<mp::MissionRecord>();
    mp::MissionRecord& m = *state->mission;
    // Red's flights have 4 and 6 planes and Blue's has 3. At 0.1 per plane that costs 1.0 and 0.3,
    // on top of 1.0 for each listed ship.
    m.redFlights[0].planes = 4;
    m.redFlights[1].planes = 6;
    m.redFlightCount = 2;
    m.blueFlights[0].planes = 3;
    m.blueFlightCount = 1;
    state->ships[2].present = 0;  // a Red ship lost still costs Red
    // The carriers are looked up before the call, as they belong to the world that the assembly
    // frees.
    const mp::FleetEntry* red = state->world->FindCarrier(1, 0);
    const mp::FleetEntry* blue = state->world->FindCarrier(2, 0);
    mp::AssembleCarrierMission(*state, 20505, "VK(464)01", red, blue);
    // A fresh state is filled from the status file, so the check covers the saved values and not
    // just those in memory.
    mp::CampaignState read;
    mp::ReadStatus(read);
    EXPECT_NEAR(read.carrierStatus.redFuel, 100.0 - 3.0 - 1.0, 1e-6) << "three ships, then 0.4 and 0.6";
    EXPECT_NEAR(read.carrierStatus.blueFuel, 100.0 - 2.0 - 0.3, 1e-6);
    const std::string mission = Mission();
    EXPECT_NE(mission.find("  2_Ship Ships.USSFletcherDD445 1"), std::string::npos)
        << "a ship within 5,000 m of a carrier sails with it";
}

TEST_F(VuskCarrierMission, StaticsAroundAnchorsTargetsAndAirfields) {
    state->mission = std::make_unique<mp::MissionRecord>();
    state->redAnchorPoints[0] = Vec2{60000, 60000};
    state->redAnchorPoints[1] = Vec2{61000, 60000};
    state->blueAnchorPoints[0] = state->blueAnchorPoints[1] = Vec2{140000, 140000};
    state->redTargetPoint = Vec2{100000, 140000};
    mp::WarDB& w = *state->world;
    // This static is 2,999 m from Red's first anchor and 1,999 m from the second, so it comes in
    // through the second one.
    AddStatic(w, "redAnchor", "Tent", 1, 62999, 60000);                                      // 1,999 m: in
    AddStatic(w, "blueAtRed", "Tent", 2, 62999, 60000);                                      // the other side: out
    AddStatic(w, "blueAnchor", "Tent", 2, 140000, 141999);                                  // in
    // At 14,999 m from the target point this is much farther out than the anchor cases, so targets
    // reach wider than anchors. It is Blue's static near Red's target: the side under attack
    // supplies the objects there.
    AddStatic(w, "blueTarget", "Tent", 2, 100000, 125001);                                  // near Red's target: in
    // The gun stands 2,400 m north of Blue's airfield, and the next one equally far from Red's.
    // Both guns belong to Blue, so the second has no field of its own side nearby.
    AddStatic(w, "flak", "vehicles.artillery.Artillery$Flak18_88mm", 2, 179000, 182400);   // own airfield: in
    AddStatic(w, "flakRed", "vehicles.artillery.Artillery$Flak18_88mm", 2, 21000, 22400);  // Red's airfield: out
    mp::CopyCarrierStatics(*state);
    std::string names;
    for (int32_t i = 0; i < state->mission->staticCount; ++i) {
        names += std::string(state->mission->statics[i].name) + " ";
    }
    // The names come out in the order in which the world lists them, not grouped by the place that
    // brought them in.
    EXPECT_EQ(names, "redAnchor blueAnchor blueTarget flak ");

    // Without airfields the anchors and targets still bring their statics in.
    w.airfieldCount = 0;
    // A new record starts the count at 0 again, while anchors and targets stay in the state. Of
    // the four statics the gun drops out, since just the airfield had brought it in.
    state->mission = std::make_unique<mp::MissionRecord>();
    mp::CopyCarrierStatics(*state);
    EXPECT_EQ(state->mission->staticCount, 3);
}

}  // namespace
