/*
 * Tests the way from a campaign to a written land mission: the choice of a quick mission's towns
 * and counts, the copying of ground units and statics into the mission, and the whole build. The
 * first two parts run on small hand-made worlds with round coordinates, so that each distance can
 * be read off the numbers; the last builds from a sample campaign read from disk. The settings in
 * TheConf and the C random sequence are shared with the tested code, so a test seeds right before
 * a call whose draws matter. Builds that must fail end the process and run inside exit
 * expectations.
 */
#include "fixtures/RandomDraws.h"
#include "fixtures/SampleServer.h"
#include "fixtures/VuskCampaign.h"
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskWorld.h"

#include "vusk/campaign/CampaignDatabase.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/mission/LandMission.h"
#include "vusk/mission/MissionObjects.h"
#include "vusk/regiments/Regiments.h"
#include "vusk/run/VuskLog.h"
#include "vusk/world/WarDB.h"

#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace vuskcampaign;
using namespace vuskworld;

// ---- The quick mission's towns and counts ----

TEST(VuskQuickSize, Table) {
    // The pair depends on r as well as on the size and need not add up to the size: 16 with r 3
    // gives 2 and 2. The last two rows are the inputs outside the table, a size of 5 and an r of
    // 5, and both give zeros.
    const struct {
        int32_t size, r;
        int32_t first, second;
    } cases[] = {
        {16, 0, 8, 8}, {16, 3, 2, 2}, {16, 4, 8, 8}, {12, 1, 8, 4}, {12, 2, 6, 6}, {12, 4, 4, 8},
        {8, 0, 8, 0},  {8, 1, 6, 2},  {8, 4, 0, 8},  {6, 1, 4, 2},  {6, 3, 2, 4},  {4, 0, 4, 0},
        {4, 3, 2, 2},  {4, 4, 0, 4},  {5, 0, 0, 0},  {8, 5, 0, 0},
    };
    for (const auto& c : cases) {
        const mp::QuickCounts q = mp::QuickSizeCounts(c.size, c.r);
        EXPECT_EQ(q.blueEscortRedPatrol, c.first) << c.size << " " << c.r;
        EXPECT_EQ(q.redEscortBluePatrol, c.second) << c.size << " " << c.r;
    }
}

// Four Blue towns, then four Red ones; El_Qaf (3) and Mersa_Tul (4) at the
// front. Sidi_Nasr's road names El_Qaf and Bir_Zaid's names Mersa_Tul; so
// does Harrat's wrongly for a Blue town whose road names the Red front.
class VuskQuickMission : public VuskTest {
protected:
    // Side 2 is Blue and side 1 Red, and the roads refer to towns by the order of adding, 0 to 3
    // for Blue and 4 to 7 for Red. A new town in the middle would shift every road below it.
    void SetUp() override {
        VuskTest::SetUp();
        state = std::make_unique<mp::CampaignState>();
        mp::CampaignState& s = *state;
        for (const char* name : {"Harrat", "Bir_Kalla", "Sidi_Nasr", "El_Qaf"}) AddTown(s, 2, name, 0, 0);
        for (const char* name : {"Mersa_Tul", "Bir_Zaid", "Wadi_Sur", "Ras_Amin"}) AddTown(s, 1, name, 0, 0);
        SetRoads(s, 0, {1, 4});
        SetRoads(s, 2, {1, 3});
        SetRoads(s, 3, {2, 4});
        SetRoads(s, 4, {3, 5});
        SetRoads(s, 5, {4, 6});
        SetRoads(s, 6, {5, 3});
        CountSides(s);
    }
    std::unique_ptr<mp::CampaignState> state;
};

TEST_F(VuskQuickMission, TownsAndCounts) {
    for (unsigned seed = 1; seed < 12; ++seed) {
        CrtSrand(seed);
        // Replays the draws of the setup in its own order: Blue town, Red town, then r from 0 to
        // 4. The second seeding below gives the call the same three values, so a change in the
        // order or number of its draws fails here.
        const int a = CrtRand() % 2, b = CrtRand() % 2, r = CrtRand() % 5;
        // Fresh settings for each seed, because the setup leaves nonzero attack counts alone:
        // without this, the 4 set for Red by one seed would still be there for the next and prove
        // nothing.
        TheConf = ServerConf();
        TheConf.nAttBlue = 3;
        CrtSrand(seed);
        EXPECT_EQ(mp::SetupQuickMission(*state, 8), 8);
        EXPECT_EQ(TheConf.blueTownName, a == 0 ? "Sidi_Nasr" : "El_Qaf") << seed;
        EXPECT_EQ(TheConf.redTownName, b == 0 ? "Mersa_Tul" : "Bir_Zaid") << seed;
        const mp::QuickCounts q = mp::QuickSizeCounts(8, r);
        // One number fills two settings, the escorts of one side and the patrols of the other, so
        // the two opposing groups are equal in size.
        EXPECT_EQ(TheConf.nEscBlue, q.blueEscortRedPatrol);
        EXPECT_EQ(TheConf.nPatRed, q.blueEscortRedPatrol);
        EXPECT_EQ(TheConf.nEscRed, q.redEscortBluePatrol);
        EXPECT_EQ(TheConf.nPatBlue, q.redEscortBluePatrol);
        EXPECT_EQ(TheConf.nAttRed, 4) << "an attack count of 0 becomes 4";
        EXPECT_EQ(TheConf.nAttBlue, 3);
    }
}

TEST_F(VuskQuickMission, HostChoiceChangesNoCount) {
    TheConf.nEscBlue = 5;
    // Size 1 picks the two towns and stops, with no third draw for r, so the counts set by the
    // host survive. Size 16 makes all three draws from the same seed.
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { mp::SetupQuickMission(*state, 1); }), 2);
    EXPECT_FALSE(TheConf.blueTownName.empty());
    EXPECT_FALSE(TheConf.redTownName.empty());
    EXPECT_EQ(TheConf.nAttRed, 0);
    EXPECT_EQ(TheConf.nEscBlue, 5);
    EXPECT_EQ(testdraws::DrawsMadeBy(3, [&] { mp::SetupQuickMission(*state, 16); }), 3);
}

TEST_F(VuskQuickMission, OneTownEachSide) {
    state = std::make_unique<mp::CampaignState>();
    AddTown(*state, 2, "Blue", 0, 0);
    AddTown(*state, 1, "Red", 0, 0);
    // The sides are counted again after the last town is added, as in the fixture, since the state
    // was replaced and the earlier counts went with it.
    CountSides(*state);
    EXPECT_EQ(testdraws::DrawsMadeBy(9, [&] { mp::SetupQuickMission(*state, 1); }), 2) << "both draws still made";
    EXPECT_EQ(TheConf.blueTownName, "Blue");
    EXPECT_EQ(TheConf.redTownName, "Red");
}

// ---- Ground units into the mission ----

class VuskMissionObjects : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        state = std::make_unique<mp::CampaignState>();
        state->world = NewWorld();
        state->mission = std::make_unique<mp::MissionRecord>();
        // The two target points lie 200 km apart, so a unit placed near one of them can't come in
        // on account of the other. Units near Red's target come in when they are Blue, and the
        // reverse.
        state->redTargetPoint = Vec2{100000, 100000};
        state->blueTargetPoint = Vec2{300000, 100000};
    }
    std::string Chiefs() const {
        // Joining the names into one string lets a single comparison check which units came in,
        // how many, and in what order.
        std::string names;
        for (int32_t i = 0; i < state->mission->chiefCount; ++i) {
            names += std::string(state->mission->chiefs[i].name) + " ";
        }
        return names;
    }
    std::string Statics() const {
        std::string names;
        for (int32_t i = 0; i < state->mission->staticCount; ++i) {
            names += std::string(state->mission->statics[i].name) + " ";
        }
        return names;
    }
    std::unique_ptr<mp::CampaignState> state;
};

TEST_F(VuskMissionObjects, ChiefsNearTheTargets) {
    mp::WarDB& w = *state->world;
    // Only the second road point is near the target; the first lies about 141 km away. The group's
    // place is therefore not taken from the start of its road.
    AddGroup(w, "b1", "Column", 2, {{0, 0}, {105000, 100000}});   // 5 km: in
    AddGroup(w, "r1", "Column", 1, {{104000, 100000}});           // Red near Red's target: never
    AddGroup(w, "b2", "Column", 2, {{100000, 109999}});           // in
    AddGroup(w, "b3", "Column", 2, {{100000, 91000}});            // in: the third
    AddGroup(w, "b4", "Column", 2, {{103000, 100000}});           // 3 km, a fourth: out
    AddGroup(w, "b5", "Column", 2, {{100800, 100000}});           // 800 m: in whatever the count
    AddGroup(w, "b6", "Column", 2, {{110000, 100000}});           // 10 km exactly: out
    AddGroup(w, "r2", "Column", 1, {{309000, 100000}});           // the Red count is its own
    AddGroup(w, "b7", "Column", 2, {});                           // no position
    mp::CopyChiefsNearTargets(*state, false);
    // The list follows the order of the world, not the distance: b5 is nearest but comes after the
    // three that filled the count. That count stops b4 at 3 km, while b5 at 800 m passes it.
    EXPECT_EQ(Chiefs(), "b1 b2 b3 b5 r2 ");
    EXPECT_EQ(state->mission->chiefs[0].roadPointCount, 2) << "the whole road";

    state->mission = std::make_unique<mp::MissionRecord>();
    // Indexes 6 and 8 are b6, exactly on the 10 km limit, and b7, which has no position. Both were
    // left out above, so their arrival shows that the mark is tested before distance and position.
    // They still take their world order in the list.
    w.groups[6].used = 1;
    w.groups[8].used = 1;
    mp::CopyChiefsNearTargets(*state, true);
    EXPECT_EQ(Chiefs(), "b1 b2 b3 b5 b6 r2 b7 ") << "a used group comes in first, wherever it is";
}

TEST_F(VuskMissionObjects, LandStatics) {
    mp::WarDB& w = *state->world;
    AddAirfield(w, 2, 0, 0, 0, 4000);         // Blue first
    AddAirfield(w, 2, 50000, 0, 50000, 4000);  // Blue second
    AddAirfield(w, 1, 0, 50000, 0, 54000);     // Red first
    AddAirfield(w, 1, 50000, 50000, 50000, 54000);
    AddAirfield(w, 1, 0, 200000, 0, 204000);  // another Red airfield
    state->blueAirfieldIndex = 0;
    state->blueSecondAirfieldIndex = 1;
    state->redAirfieldIndex = 2;
    state->redSecondAirfieldIndex = 3;
    // 150 is the lowest value at which the light gun stays out; the second half of the test
    // repeats the copy with 149.
    w.airfields[2].points = 150;
    AddStatic(w, "flak88", "vehicles.artillery.Artillery$Flak18_88mm", 1, 1500, 50000);  // rule 3: no flak name
    AddStatic(w, "zenit", "vehicles.artillery.Artillery$Zenit85mm_1939", 1, 0, 51500);  // rule 7 at 150 points
    AddStatic(w, "flaq", "vehicles.artillery.Artillery$Flaq38", 1, 0, 48500);           // stands down: out
    AddStatic(w, "tent", "Tent", 1, 50000, 51999);                                     // Red second: in
    AddStatic(w, "blueTent", "Tent", 2, 1999, 0);                                      // Blue first: in
    AddStatic(w, "wrongSide", "Tent", 1, 0, 1000);                                     // Red at Blue's: out
    AddStatic(w, "target", "Truck", 2, 100000, 114999);                               // near Red's target: in
    AddStatic(w, "own", "Truck", 1, 100000, 101000);                                   // Red near Red's target: out
    AddStatic(w, "far88", "vehicles.artillery.Artillery$Flak18_88mm", 1, 2400, 200000);  // 2,400 m: rule 7
    AddStatic(w, "far88b", "vehicles.artillery.Artillery$Flak18_88mm", 1, 2500, 200000);  // 2,500 m: out
    AddStatic(w, "fire", "vehicles.stationary.Campfire$CampfireAirfield", 0, 10, 50000);
    // The distances sit at the edges: 1,999 m for an airfield of the mission, 14,999 m for a
    // target. A heavy gun is also taken at an airfield that isn't one of the mission's four, at
    // 2,400 m but not at 2,500 m.
    mp::CopyLandStatics(*state);
    EXPECT_EQ(Statics(), "flak88 zenit tent blueTent target far88 ");
    w.airfields[2].points = 149;
    state->mission = std::make_unique<mp::MissionRecord>();
    mp::CopyLandStatics(*state);
    EXPECT_EQ(Statics(), "flak88 zenit flaq tent blueTent target far88 ");
}

TEST_F(VuskMissionObjects, TargetStatics) {
    mp::WarDB& w = *state->world;
    AddStatic(w, "s0", "Tent", 1, 0, 0);
    AddStatic(w, "near1", "Tent", 2, 1000, 0);
    AddStatic(w, "fire", "vehicles.stationary.Campfire$CampfireAirfield", 2, 900, 0);
    AddStatic(w, "near2", "Tent", 2, 0, 1500);
    AddStatic(w, "near3", "Tent", 2, -1999, 0);
    AddStatic(w, "far", "Tent", 2, 2000, 0);
    char texts[3][mp::CampaignState::kMaxTargetText + 1] = {};
    Vec2 point{0, 0};
    int32_t statics[3] = {7, -1, -1};  // the chooser's airfield number
    // The search measures from the point as passed in, although the point is moved. From near1 at
    // x = 1000, near3 would be 2,999 m away and far only 1,000 m; near3 at 1,999 m is taken and
    // far at 2,000 m is not.
    mp::TakeTargetStatics(w, 2, point, statics, texts);
    EXPECT_EQ(statics[0], 1);
    EXPECT_EQ(statics[1], 3);
    EXPECT_EQ(statics[2], 4);
    EXPECT_STREQ(texts[0], "near1 0");
    EXPECT_STREQ(texts[1], "near2 0");
    EXPECT_STREQ(texts[2], "near3 0");
    EXPECT_EQ(point.x, 1000.0) << "the point moves onto the first static";

    // One static only: the other entries keep the chooser's number, and their
    // texts name that static, not the world static numbered like the
    // airfield.
    point = Vec2{0, 3000};
    // 4 is also the world index of near3, so a text looked up by the number left in the array
    // would read near3 and fail. From y = 3000 only near2 is in reach, 1,500 m away.
    statics[0] = 4;
    mp::TakeTargetStatics(w, 2, point, statics, texts);
    EXPECT_EQ(statics[0], 3);
    EXPECT_EQ(statics[1], 4);
    EXPECT_EQ(statics[2], 4);
    for (const auto& text : texts) EXPECT_STREQ(text, "near2 0");

    point = Vec2{50000, 50000};
    statics[0] = 2;
    // The texts still hold near2 from the call before, so the empty strings below show that the
    // call clears them when it finds nothing.
    mp::TakeTargetStatics(w, 2, point, statics, texts);
    EXPECT_EQ(point.x, 50000.0) << "no static: the airfield's point stays";
    for (const auto& text : texts) EXPECT_STREQ(text, "");
}

// ---- The whole build on the sample's desert campaign ----

class VuskLandMission : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        CopySampleServer(dir.Path());
        TheConf.campaignDir = "land/";
        TheConf.MPD = 4;
        TheConf.slot = 1;
        TheConf.currentDate = 20615;
        TheConf.endDate = 20617;
        // A nonzero quick size lets the build make its reconnaissance draws; one test below sets
        // it to 0 to switch them off.
        TheConf.quickSize = 8;
        TheConf.nAttRed = TheConf.nAttBlue = 4;
        mp::Messages.SetPrefix("US_");
        mp::Messages.Load(mp::language::English);
        state = std::make_unique<mp::CampaignState>();
        mp::ReadCampaignDB(*state, "desert.txt", 20615);
    }
    void Build(const char* red = "Mersa_Tul", const char* blue = "El_Qaf") {
        // Seeds on every call, so each build repeats the same draws. A test that needs a certain
        // first draw must seed and call the build itself, since this would overwrite its seed.
        CrtSrand(5);
        mp::BuildLandMission(*state, red, blue, 20615, "VK(462)01");
    }
    struct Failure {
        const char* why;
        // Applied to the campaign after it is read and before the build, inside the process that
        // is expected to end.
        std::function<void(mp::CampaignState&)> change;
        const char* red;
        const char* blue;
        const char* log;
        int code;
    };
    void ExpectFailure(const Failure& c) {
        SCOPED_TRACE(c.why);
        // Empties the log first, because the cases of a test share one folder and the whole text
        // is compared. The change and the build run in a process of their own: what they do to the
        // state is lost with it, so the next case starts from the unchanged campaign, while files
        // they write remain.
        dir.Write("land/Vusk.log", "");
        mp::SetLogFolder("land/");
        UX7_EXPECT_EXIT(
            {
                c.change(*state);
                Build(c.red, c.blue);
            },
            ExitCode(c.code), "");
        EXPECT_EQ(Log("land/"), c.log);
        EXPECT_FALSE(dir.Exists("land/VK(462)01.mis")) << "nothing of the mission is written";
        EXPECT_FALSE(dir.Exists("land/VK(462)01.properties"));
    }
    std::unique_ptr<mp::CampaignState> state;
};

TEST_F(VuskLandMission, BuildsAndReleases) {
    Build();
    EXPECT_TRUE(dir.Exists("land/VK(462)01.mis"));
    for (const char* suffix : {"", "_ru", "_fr", "_de", "_cs", "_pl", "_hu"}) {
        EXPECT_TRUE(dir.Exists(std::string("land/VK(462)01") + suffix + ".properties")) << suffix;
    }
    // The build gives up the world and the mission, so a state serves one build; another needs the
    // campaign read again, as SetUp does for each test.
    EXPECT_EQ(state->world, nullptr);
    EXPECT_EQ(state->mission, nullptr);
    EXPECT_EQ(state->redTarget, nullptr);
    EXPECT_EQ(state->blueTarget, nullptr);
    EXPECT_EQ(mp::Wings.Count(), 0);
    EXPECT_EQ(mp::Messages.Language(), mp::language::Hungarian) << "the last pass's table stays";
    // Red attacks near El_Qaf from its rear airfield, Blue near Mersa_Tul.
    EXPECT_FALSE(TheConf.redHomeAirfield.empty());
    EXPECT_FALSE(TheConf.blueSecondAirfield.empty());
    EXPECT_NE(state->redAreaName, "target area");
}

TEST_F(VuskLandMission, ReconnaissanceDrawOfAQuickMission) {
    // The first draw of the build is Red's 1 in 10.
    const unsigned seed = testdraws::SeedForFirstDraw(0, 10);
    CrtSrand(seed);
    mp::BuildLandMission(*state, "Mersa_Tul", "El_Qaf", 20615, "VK(462)01");
    EXPECT_EQ(TheConf.redRecon, 1);
    EXPECT_EQ(state->redMissionKey.compare(0, 8, "RedRecon"), 0) << state->redMissionKey;
}

TEST_F(VuskLandMission, NoReconnaissanceDrawWithoutAQuickSize) {
    TheConf.quickSize = 0;
    // The same seed that brings Red's reconnaissance above, so the zeros below come from the
    // missing quick size and not from luck.
    CrtSrand(testdraws::SeedForFirstDraw(0, 10));
    mp::BuildLandMission(*state, "Mersa_Tul", "El_Qaf", 20615, "VK(462)01");
    EXPECT_EQ(TheConf.redRecon, 0);
    EXPECT_EQ(TheConf.blueRecon, 0);
}

TEST_F(VuskLandMission, FatalPaths) {
    auto none = [](mp::CampaignState&) {};
    // Hands all airfields of one side to the other, which leaves the first side with none and the
    // total unchanged.
    auto sides = [](int32_t from, int32_t to) {
        return [from, to](mp::CampaignState& s) {
            for (int32_t i = 0; i < s.world->airfieldCount; ++i) {
                if (s.world->airfields[i].side == from) s.world->airfields[i].side = to;
            }
        };
    };
    const Failure cases[] = {
        {"no quick size: no town names", none, "", "", "Target  not found", -6},
        {"a town of the other side", none, "El_Qaf", "El_Qaf", "Target El_Qaf - wrong faction", -5},
        {"no operation allowed", [](mp::CampaignState& s) { std::memset(s.operations, 0, sizeof s.operations); },
         "Mersa_Tul", "El_Qaf", "Suicide is painless...\n", -103},
        {"no Blue airfield", sides(2, 1), "Mersa_Tul", "El_Qaf", "No Blue airfields left\n", -3},
        {"no Red airfield", sides(1, 2), "Mersa_Tul", "El_Qaf", "No Red airfields left\n", -4},
        {"the Blue airfields out of reach",
         [](mp::CampaignState& s) {
             // Moves the second waypoint 1,000 km east but leaves the side alone. Blue airfields
             // still exist, so the build gets past the check for none left and fails in the search
             // with -1001 instead of -3.
             for (int32_t i = 0; i < s.world->airfieldCount; ++i) {
                 if (s.world->airfields[i].side == 2) s.world->airfields[i].waypoints[1].x += 1e6;
             }
         },
         "Mersa_Tul", "El_Qaf", "Can't find Blue airfield\n", -1001},
        // The world holds the airfields' dressing beside the template's
        // statics, the mission no more than the template allows: a world
        // full of heavy guns at an airfield gives it a 30,001st to take.
        {"30,001 statics to take",
         [](mp::CampaignState& s) {
             mp::WarDB& w = *s.world;
             const mp::Airfield& field = w.airfields[0];
             // Adds behind the statics already there and fills the world to its own limit, which
             // is what takes the mission over its smaller one.
             for (int32_t i = w.staticCount; i < mp::WarDB::kMaxStatics; ++i) {
                 mp::StaticObject& o = w.statics[i];
                 o = mp::StaticObject();
                 std::snprintf(o.name, sizeof o.name, "%d_Static", static_cast<int>(i));
                 CopyText(o.className, "vehicles.artillery.Artillery$Flak18_88mm");
                 // The gun takes the side and the place of its airfield, since a static of the
                 // other side is passed over. Heavy guns are used because they count at an
                 // airfield whether or not the mission picks it.
                 o.side = field.side;
                 o.x = field.waypoints[0].x;
                 o.y = field.waypoints[0].y;
             }
             w.staticCount = mp::WarDB::kMaxStatics;
         },
         "Mersa_Tul", "El_Qaf", "Maximum 30000 stationary units allowed\n", -8},
    };
    for (const Failure& c : cases) ExpectFailure(c);
}

// The mission takes at most 30,000 statics: in a world whose only statics
// are heavy guns at an airfield, every one of them taken, 30,001 stop the
// run with -8 before anything is written, and 30,000 make the mission with
// them all.
TEST_F(VuskLandMission, TheStaticsTakenStopAtThe30001st) {
    auto guns = [](int32_t count) {
        return [count](mp::CampaignState& s) {
            mp::WarDB& w = *s.world;
            const mp::Airfield& field = w.airfields[0];
            // Starts at index 0 and so overwrites the sample's own statics; the count set after
            // the loop cuts off the rest. The number taken then depends on the guns alone, which
            // an exact limit needs.
            for (int32_t i = 0; i < count; ++i) {
                mp::StaticObject& o = w.statics[i];
                o = mp::StaticObject();
                std::snprintf(o.name, sizeof o.name, "%d_Gun", static_cast<int>(i));
                CopyText(o.className, "vehicles.artillery.Artillery$Flak18_88mm");
                o.side = field.side;
                o.x = field.waypoints[0].x;
                o.y = field.waypoints[0].y;
            }
            w.staticCount = count;
        };
    };
    ExpectFailure({"30,001 guns", guns(30001), "Mersa_Tul", "El_Qaf", "Maximum 30000 stationary units allowed\n", -8});

    // Built apart, so that a stop fails the case alone.
    UX7_EXPECT_EXIT(
        {
            guns(30000)(*state);
            Build();
            std::exit(0);
        },
        ExitCode(0), "");
    ASSERT_TRUE(dir.Exists("land/VK(462)01.mis"));
    // The mission is read back from disk because the build ran in another process and left nothing
    // in this one's state.
    const std::string mission = ReadLf("land/VK(462)01.mis");
    const size_t from = mission.find("[NStationary]\n");
    // Must stop the test here: npos plus the 14 characters of the header would wrap round to 13,
    // and the count would start near the top of the file.
    ASSERT_NE(from, std::string::npos);
    std::istringstream section(mission.substr(from + std::strlen("[NStationary]\n")));
    std::string line;
    int taken = 0;
    // Reads to the next section header or the end of the file. Matching the name ending together
    // with the class counts the guns and ignores other stationary lines.
    while (std::getline(section, line) && line.compare(0, 1, "[") != 0) {
        taken += line.find("_Gun vehicles.artillery.Artillery$Flak18_88mm ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(taken, 30000) << "every gun in the mission";
}

}  // namespace
