// The European mission writer against a hand-built mission: the mission file
// and briefing as golden texts, and each rule of the writer on a small
// mission of its own.
#include "qarn/mission/MissionWriter.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/mission/CrewSkills.h"
#include "qarn/mission/Weather.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WorldRecords.h"

#include "fixtures/MissionWriting.h"
#include "fixtures/RandomDraws.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The values are printf formats whose arguments the writer supplies, so the number and order of
// the conversions must fit. Keys ending in "i" hold the miles and feet form, where thousands and
// rest are printed as two numbers. The doubled backslash leaves a backslash and an "n" in the
// text, as the briefing needs.
const char kMessages[] =
    "<hWthRep> <%s Date: %s. Time %d:%02d. Weather: %s. Clouds at %d m.\\n>\n"
    "<hWthRepi> <%s Date: %s. Time %d:%02d. Weather: %s. Clouds at %d,%03d ft.\\n>\n"
    "<hROUTE> <Route %d km, altitude %d m.\\n>\n"
    "<hROUTEi> <Route %d mi, altitude %d,%03d ft.\\n>\n"
    "<YOURGROUP> <Your group:\\n>\n"
    "<YOURKILLS> <Your victories:\\n>\n"
    "<Clear> <clear>\n<Good> <good>\n<Hazy> <hazy>\n<Poor> <poor>\n<Snow> <snow>\n"
    "<ml.l-t.> <Jr.Lt.>\n<l-t.> <Lt.>\n<st.l-t.> <Sr.Lt.>\n<k-n.> <Capt.>\n<m-r.> <Maj.>\n"
    "<p/p-k.> <Lt.Col.>\n<p-k.> <Col.>\n"
    "<YAK_1Bru> <Yak-1b>\n<BF_109F4> <Bf 109 F-4>\n<JU_87D3> <Ju 87 D-3>\n"
    "<July> <July>\n";

// What the golden mission's files hold (line ends read as LF).
const char kGoldenMis[] = R"([MAIN]
  MAP Kursk
  TIME 11.25
  CloudType 1
  CloudHeight 1200.0
  player r0100
  playerNum 1
[Wing]
  r0100
  r0101
  g0200
  g0210
  g0220
[r0100]
  Planes 4
  Skill0 0
  skin0 $red.bmp
  numberOn0 0
  Skill1 1
  skin1 green.bmp
  Skill2 0
  Skill3 0
  pilot0 Ru1_03.bmp
  pilot1 Ru1_00.bmp
  pilot2 Ru1_05.bmp
  pilot3 Ru1_11.bmp
  Class air.YAK_1B
  Fuel 100
  weapons default
[r0100_Way]
  TAKEOFF 10000.00 20000.00 0.00 0.00
  NORMFLY 15000.00 25000.00 1500.00 300.00
  GATTACK 30000.00 40000.00 500.00 300.00 0_Chief
  LANDING 10000.00 20000.00 0.00 300.00
[r0101]
  Planes 2
  Skill0 0
  Skill1 0
  pilot0 Ru1_04.bmp
  pilot1 Ru1_12.bmp
  Class air.YAK_1B
  Fuel 100
  weapons default
  StartTime 5
[r0101_Way]
  TAKEOFF 10100.00 20100.00 0.00 0.00 r0100 0
  NORMFLY 15100.00 25100.00 1600.00 300.00 r0100 1
  LANDING 10100.00 20100.00 0.00 300.00 r0100 2
[g0200]
  Planes 4
  Skill0 3
  Skill1 3
  Skill2 3
  Skill3 1
  Class air.BF_109F4
  Fuel 100
  weapons default
[g0200_Way]
  TAKEOFF 60000.00 70000.00 0.00 0.00
  LANDING 60000.00 72000.00 0.00 300.00 Airfield2 0
[g0210]
  Planes 3
  Skill0 1
  Skill1 1
  Skill2 1
  Class air.JU_87D3
  Fuel 100
  weapons 1xSC500_4xSC70
[g0210_Way]
  TAKEOFF 61000.00 70000.00 0.00 0.00
  NORMFLY 40000.00 50000.00 2000.00 250.00 r0101 1
  NORMFLY 35000.00 45000.00 2000.00 250.00 r0101 0
  LANDING 61000.00 70000.00 0.00 250.00
[g0220]
  Planes 1
  Skill0 2
  Class air.BF_109F4
  Fuel 100
  weapons default
[g0220_Way]
  NORMFLY 50000.00 60000.00 3000.00 400.00
[Chiefs]
  0_Chief Armor.1-T34 1
[0_Chief_Road]
  30000.00 40000.00 120.00
  31000.00 41000.00 120.00
[NStationary]
2_Static ships.Ship.Tanker 2 1000.00 2000.00 90.00 0.0 30 3 5.0
3_Static vehicles.planes.Plane$YAK_1B 1 3000.00 4000.00 360.00 0.0
4_Static vehicles.artillery.Artillery$Flak18_88mm 2 5000.00 6000.00 360.00 0.0
[Target]
4 2 1 20 500 30000 40000 0 2 r0100 30000 40000
3 2 1 120 0 30500 40500 9000
3 2 1 120 01 31000 -41000 3000
[StaticCamera]
 30000 40000 100
 12000 13000 50
[Buildings]
5_bld buildings.House$Barn 1 7000.00 8000.00 45.00 0.0
[FrontMarker]
 FrontMarker0 100000.00 100000.00 1
 FrontMarker1 150000.00 100000.00 1
 FrontMarker2 100000.00 200000.00 2
 FrontMarker3 150000.00 200000.00 2
)";

// The briefing's line breaks are backslash and "n"; only the date line ends
// with a real one.
const char kGoldenBriefing[] =
    "Name GMT  9:05, Fri, 17 Dec\n"
    "News of the day.\\n Date: July 15,1941. Time 11:15. Weather: good. Clouds at 1200 m.\\n"
    "Bomb the column.\\n"
    "Route 28 km, altitude 1500 m.\\n"
    "Your group:\\n"
    "Maj. Last3 (Yak-1b)\\nCapt. Last0 (Yak-1b) *\\nCapt. Last5 (Yak-1b)\\nLt. Last11 (Yak-1b)\\n"
    "Maj. Last4 (Yak-1b)\\nLt. Last12 (Yak-1b)\\n\\n"
    "Your victories:\\nJuly 12,1941 Bf 109 F-4\\nJuly 14,1941 Ju 87 D-3\\n";

// Holds what a mission write needs besides the mission itself: a roster of own pilots, the unit
// name, messages, calendar and cameras. The writer reads several of these through globals, which
// SetUp fills and TearDown clears again.
class MissionWriterTest : public MissionWritingTest {
protected:
    void SetUp() override {
        MissionWritingTest::SetUp();
        // The briefing opens with the time of generation, so a fixed clock is needed for a golden
        // text: it appears there as 9:05, Fri, 17 Dec.
        testhost::SetEnv("UX7_GEN_TIME", "2004-12-17T09:05:00");
        roster = NewRoster(1);
        FillSquadron(*roster);
        // TheRoster only borrows the fixture's roster, which is why TearDown sets it to null
        // before the roster goes away.
        TheRoster = roster.get();
        // Flights whose wing name is this plus two digits, such as r0100, are seated with pilots
        // from the roster.
        std::strcpy(UnitName, "r01");
        BriefingNews = "News of the day.\\n";
        LoadMessages(kMessages);
        calendar.SetDate(10715);
        CrewCount = 0;
    }
    void TearDown() override {
        TheRoster = nullptr;
        UnitName[0] = '\0';
        BriefingNews.clear();
        CrewCount = 0;
        testhost::UnsetEnv("UX7_GEN_TIME");
        MissionWritingTest::TearDown();
    }

    // A mission of one own flight (the player's) on the map.
    void OneFlight(const char* map = "Kursk") {
        std::strcpy(mission->mapName, map);
        // The final 1 marks the second waypoint as the objective. The two points lie 4 km apart on
        // each axis, 5,657 m in all, which the route line tests rely on.
        AddFlight("r0100", "YAK_1B", 2, 1, {At(1000, 2000, 0, 0, TAKEOFF), At(5000, 6000, 800, 300, NORMFLY)}, 1);
        mission->playerGroup = 0;
        mission->opCode = 45;
        mission->targetPoint = Vec2{5000, 6000};
        mission->targetRadius = 4000;
    }
    void Write(unsigned seed = 5) {
        // Weather, time, skills and seating draw from this generator, so the same seed and the
        // same mission give the same files. A draw added to or removed from the writer moves the
        // later ones and changes the golden texts.
        CrtSrand(seed);
        WriteMission(*mission, "Camp\\10715.mis", "Camp\\10715.properties", "Camp\\kills.dat", "", calendar,
                     FrontMarkers::Of(*context), cameras.data(), static_cast<int32_t>(cameras.size()));
    }
    std::string Mis() const { return ReadLf("Camp/10715.mis"); }
    std::string Briefing() const { return ReadLf("Camp/10715.properties"); }
    // The lines of a section, its header included, up to the next section.
    std::string Section(const std::string& name) const {
        const std::string text = Mis();
        // The closing bracket and line end belong to the search, so "r0100" does not match the
        // header of "r0100_Way". A section that is not in the file gives an empty string.
        const std::size_t at = text.find("[" + name + "]\n");
        if (at == std::string::npos) return std::string();
        const std::size_t end = text.find("\n[", at + 1);
        // The end is the line break before the next header, and the added 1 keeps that break with
        // the section's last line.
        return text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }

    std::unique_ptr<Roster> roster;
    Calendar calendar;
    std::vector<CameraPoint> cameras;
};

TEST_F(MissionWriterTest, GoldenMission) {
    // Row 0 is the pilot who gets the player's seat, so his score must show up as Skill1 1 in the
    // golden file; the unscored men around him get 0, whatever the flight's base skill was.
    roster->rows[0].sorties = 4;
    roster->rows[0].kills = 1;  // 5 + 4 = 9: Novice
    roster->rows[1].sorties = 40;
    std::strcpy(mission->mapName, "Kursk");
    Flight& lead = AddFlight("r0100", "YAK_1B", 4, 2,
                             {At(10000, 20000, 0, 0, TAKEOFF), At(15000, 25000, 1500, 300, NORMFLY),
                              At(30000, 40000, 500, 300, GATTACK), At(10000, 20000, 0, 300, LANDING)},
                             2);
    // This name is written behind the marked waypoint, the attack at index 2.
    std::strcpy(lead.wayTarget, "0_Chief");
    // A skin that begins with "$" also brings a numberOn line with 0; the plain name in the next
    // slot does not.
    lead.Skins[0] = "$red.bmp";
    lead.Skins[1] = "green.bmp";
    Flight& second = AddFlight("r0101", "YAK_1B", 2, 1,
                               {At(10100, 20100, 0, 0, TAKEOFF), At(15100, 25100, 1600, 300, NORMFLY),
                                At(10100, 20100, 0, 300, LANDING)});
    // Mode 1 ties each waypoint to the one of the same index in the flight before, hence "r0100 0"
    // to "r0100 2".
    second.routeMode = 1;
    // A delay below 5 is raised to 5, in the file and in the record.
    second.StartTime = 3;
    Flight& enemy = AddFlight("g0200", "BF_109F4", 4, 3,
                              {At(60000, 70000, 0, 0, TAKEOFF), At(60000, 72000, 0, 300, LANDING)});
    std::strcpy(enemy.landingTarget, "Airfield2");
    Flight& bombers = AddFlight("g0210", "JU_87D3", 3, 3,
                                {At(61000, 70000, 0, 0, TAKEOFF), At(40000, 50000, 2000, 250, NORMFLY),
                                 At(35000, 45000, 2000, 250, NORMFLY), At(61000, 70000, 0, 250, LANDING)});
    // In mode 2 without a mark the inner points refer to another flight. The golden file shows
    // r0101, two flights back, because g0200 just before has no mark either.
    bombers.routeMode = 2;
    AddFlight("g0220", "BF_109F4", 1, 2, {At(50000, 60000, 3000, 400, NORMFLY)});
    // A flight without planes must leave no trace: it is missing from the wing list and takes no
    // crew entries.
    AddFlight("g0230", "BF_109F4", 0, 1);
    // Flight indexes start at 0, so 4 is g0220, whose single plane is crew entry 13.
    mission->aceFlight = 4;
    mission->aceName = "Hartmann";
    mission->playerGroup = 0;
    mission->playerNum = 1;
    // Lowers the Ju 87 flight from its base skill 3 to 1 in every slot; the single-seat flights
    // are unaffected.
    Settings.MaxBomberSkill = 1;

    MovingGroup& column = mission->movingGroups[mission->movingGroupCount++];
    std::strcpy(column.Name, "0_Chief");
    std::strcpy(column.Class, "Armor.1-T34");
    column.Side = 1;
    column.RoadPointCount = 2;
    std::strcpy(column.RoadPoints[0].Text, "  30000.00 40000.00 120.00");
    std::strcpy(column.RoadPoints[1].Text, "  31000.00 41000.00 120.00");
    // This campfire is missing from the golden file because the mission starts at 11:15, in
    // daylight.
    AddStatic("1_Static", "vehicles.stationary.Campfire$CampfireAirfield", 100.5, 200.25, 0);
    // The ship's line carries its delay and skill and a closing 5.0, fields that the plane and the
    // gun below do not have.
    StaticObject& ship = AddStatic("2_Static", "ships.Ship.Tanker", 1000, 2000, 2);
    ship.Delay = 30;
    ship.Skill = 3;
    ship.Heading = 90;
    AddStatic("3_Static", "vehicles.planes.Plane$YAK_1B", 3000, 4000, 1);
    AddStatic("4_Static", "vehicles.artillery.Artillery$Flak18_88mm", 5000, 6000, 2);
    StaticObject& house = mission->buildings[mission->buildingCount++];
    std::strcpy(house.Name, "5_bld");
    std::strcpy(house.Class, "buildings.House$Barn");
    house.X = 7000;
    house.Y = 8000;
    house.Heading = 45;

    mission->opCode = 8;
    mission->targetRadius = MissionRecord::kPointTarget;
    // Target coordinates lose their fraction towards zero: 30500.7 becomes 30500, and the extra
    // target's -41000.9 becomes -41000, not -41001.
    mission->targetPoint = Vec2{30500.7, 40500.2};
    mission->targetName = "0_Chief";
    mission->extraTargets[mission->extraTargetCount++] = Vec2{31000, -41000.9};
    mission->briefText = "Bomb the column.\\n";
    // Of these two just the first is in the golden file, behind a camera placed at the objective.
    cameras = {CameraPoint{12000, 13000, 1, 1}, CameraPoint{14000, 15000, 0, 2}};
    dir.Write("Camp/kills.dat", "10712 BF_109F4\n10714 JU_87D3\n");

    Write(5);
    EXPECT_EQ(Mis(), kGoldenMis);
    EXPECT_EQ(Briefing(), kGoldenBriefing);
    // The golden comparison reads line ends as LF, so the real CR LF has to be checked on the raw
    // file.
    EXPECT_NE(dir.Read("Camp/10715.mis").find("[MAIN]\r\n  MAP Kursk\r\n"), std::string::npos) << "CR LF";
    EXPECT_FALSE(dir.Exists("Camp/10715.mis.tmp"));

    // The record as the writer leaves it, and the crew for the next turn.
    EXPECT_EQ(mission->time, 11.25);
    EXPECT_EQ(mission->winter, 0);
    EXPECT_STREQ(mission->weatherKey, "Good");
    EXPECT_EQ(second.StartTime, 5) << "raised in the record too";
    // The sum follows the flights in order; the empty sixth flight adds nothing.
    ASSERT_EQ(CrewCount, 4 + 2 + 4 + 3 + 1);
    // An aircraft name is the wing name plus the seat digit. Entry 5 is the second seat of r0101,
    // after the 4 of r0100, and entry 6 opens the enemy flights, whose men are "None" except the
    // named ace.
    const struct {
        int index;
        const char* aircraft;
        const char* first;
        const char* last;
        const char* rank;
        int32_t side;
    } crew[] = {
        {0, "r01000", "First3", "Last3", "Maj.", 1},  {1, "r01001", "First0", "Last0", "Capt.", 1},
        {5, "r01011", "First12", "Last12", "Lt.", 1}, {6, "g02000", "None", "None", "", 2},
        {12, "g02102", "None", "None", "", 2},        {13, "g02200", "Ace", "Hartmann", "", 2},
    };
    for (const auto& c : crew) {
        const CrewEntry& entry = MissionCrew[c.index];
        EXPECT_STREQ(entry.aircraftName, c.aircraft) << c.index;
        EXPECT_STREQ(entry.firstName, c.first) << c.index;
        EXPECT_STREQ(entry.lastName, c.last) << c.index;
        EXPECT_STREQ(entry.rankText, c.rank) << c.index;
        EXPECT_EQ(entry.side, c.side) << c.index;
    }
    EXPECT_STREQ(MissionCrew[13].planeKey, "BF_109F4");
    EXPECT_STREQ(MissionCrew[14].lastName, "None") << "entries past the crew are reset";

    // The order of the log lines names the writer's steps.
    const std::string log = Log();
    std::size_t at = 0;
    for (const char* step : {"Writing mission\nCamp\\10715.mis\n", "Randomizing\n", "Writing player\n", "Plane\n",
                             "Writing wings\nr0100\n", "Writing wing details\n", "adjusted: 2 2 2 2\n",
                             "i=0, nplanes=4\n", "Processing our squad member: Group # 0, Pilot # 0\n",
                             "Senior officer found\nFirst3 Last3\n", "It is your place\nFirst0 Last0\n",
                             "Deputy commander found\nFirst5 Last5\n", "Junior pilot found\nFirst11 Last11\n",
                             "Setting skill level\n", "Last0: 4 sorties, 1 air, 0 ground - Novice\n",
                             "corrected for difficulty: 0 1 0 0\n", "Writing waypoints\n", "g0200 - Not our pilot\n",
                             "Ace\n", "Writing moving groups\n", "Writing static\n", "Writing target\n",
                             "Writing properties\n", "Mission done\n"}) {
        // Searching from just past the last hit makes the order count: a step logged too early is
        // not found.
        const std::size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step;
        at = found + 1;
    }
}


TEST_F(MissionWriterTest, MapLineByMapAndDate) {
    // Several rows bring in a winter flag opposite to the expected one, which shows that the
    // writer sets it from map and date instead of keeping it. The pairs of dates stand on both
    // sides of a change, such as 28 February and 1 March 1943, or 7 and 8 June 1944 for Normandy.
    const struct {
        const char* map;
        CampaignDate date;
        int32_t winterIn;
        const char* line;
        int32_t winter;
    } cases[] = {
        {"Moscow", 30228, 0, "  MAP Moscow/load.ini\n", 1},   // 1943-02-28: winter
        {"Moscow", 30301, 1, "  MAP Moscow/sload.ini\n", 0},  // 1943-03-01: not
        {"Stgrad", 21115, 0, "  MAP Stgrad/load.ini\n", 1},
        {"Stgrad", 20715, 0, "  MAP Stgrad/sload.ini\n", 0},
        {"Ardennes", 41220, 0, "  MAP Ardennes/wload.ini\n", 1},
        {"Ardennes", 40915, 0, "  MAP Ardennes/sload.ini\n", 0},
        {"Normandy", 40607, 1, "  MAP Normandy/load2.ini\n", 0},
        {"Normandy", 40608, 0, "  MAP Normandy/load1.ini\n", 0},
        {"Normandy", 41201, 0, "  MAP Normandy/load1.ini\n", 0},  // no winter map
        {"FinsGulf", 20115, 0, "  MAP FinsGulf/load_w.ini\n", 1},
        {"FinsGulf", 20615, 0, "  MAP FinsGulf/load.ini\n", 0},
        {"Balaton", 50131, 0, "  MAP Balaton/load_w.ini\n", 1},
        {"Balaton", 50301, 0, "  MAP Balaton/load.ini\n", 0},
        {"Kursk", 30115, 1, "  MAP Kursk\n", 0},
        {"Leningrad/load.ini", 11215, 0, "  MAP Leningrad/load.ini\n", 0},
    };
    for (const auto& c : cases) {
        // Writing changes the record and OneFlight appends to it, so each case starts with a fresh
        // one.
        mission = std::make_unique<MissionRecord>();
        OneFlight(c.map);
        mission->winter = c.winterIn;
        calendar.SetDate(c.date);
        Write();
        const std::string text = Mis();
        // "[MAIN]" and its line break take 7 characters, so a search from 8 finds the end of the
        // second line, and the cut holds the header and the map line.
        EXPECT_EQ(text.substr(0, text.find('\n', 8) + 1), std::string("[MAIN]\n") + c.line) << c.map << " " << c.date;
        EXPECT_EQ(mission->winter, c.winter) << c.map << " " << c.date;
    }
}

TEST_F(MissionWriterTest, WinterWeatherWords) {
    // Snow is one draw among several, so seeds are tried until cloud type 5 turns up. The word is
    // checked against the winter table for every seed on the way, and the test ends at the first
    // snow.
    for (unsigned seed = 0; seed < 400; ++seed) {
        mission = std::make_unique<MissionRecord>();
        OneFlight("Moscow");
        calendar.SetDate(30115);
        Write(seed);
        const int32_t k = mission->cloudType;
        ASSERT_STREQ(mission->weatherKey, kWinterWeatherWords[k]);
        if (k == 5) {
            EXPECT_STREQ(mission->weatherKey, "Snow");
            EXPECT_NE(Briefing().find("Weather: snow."), std::string::npos);
            return;
        }
    }
    FAIL() << "no seed gave snow";
}

TEST_F(MissionWriterTest, SkillDraws) {
    // The number of draws is part of the contract, since one more or less would shift everything
    // drawn later from the same seed. Base 1 makes two draws although just the first slot varies,
    // and base 4 makes none.
    const struct {
        int32_t skill;
        const char* plane;
        int draws;
    } rules[] = {{0, "YAK_1B", 1}, {1, "YAK_1B", 2}, {2, "YAK_1B", 2}, {3, "YAK_1B", 3}, {4, "YAK_1B", 0}};
    for (const auto& rule : rules) {
        Flight flight;
        flight.Plane = FindPlaneRecord(rule.plane);
        flight.Skill = rule.skill;
        int32_t slots[4];
        EXPECT_EQ(testdraws::DrawsMadeBy(11, [&] { DrawSkills(flight, slots); }), rule.draws) << rule.skill;
        for (unsigned seed = 0; seed < 300; ++seed) {
            CrtSrand(seed);
            DrawSkills(flight, slots);
            switch (rule.skill) {
            case 0:
                ASSERT_TRUE(slots[0] == 0 || slots[0] == 1);
                ASSERT_EQ(slots[1] + slots[2] + slots[3], 0);
                break;
            case 1:
                ASSERT_TRUE(slots[0] == 1 || slots[0] == 2);
                // Packing the slots into digits checks three values at once: 111 means that each
                // of them is 1.
                ASSERT_EQ(slots[1] * 100 + slots[2] * 10 + slots[3], 111);
                break;
            case 2:
                ASSERT_EQ(slots[0], 2);
                ASSERT_EQ(slots[2], 2);
                ASSERT_TRUE(slots[1] >= 1 && slots[3] >= 1);
                break;
            case 3:
                ASSERT_EQ(slots[0], 3);
                for (int32_t slot : slots) ASSERT_GE(slot, 1) << "base 3 never below 1";
                break;
            default:
                for (int32_t slot : slots) ASSERT_EQ(slot, 4);
            }
        }
    }
    // Multi-seat planes are held at MaxBomberSkill.
    Settings.MaxBomberSkill = 1;
    Flight bomber;
    bomber.Plane = FindPlaneRecord("JU_87D3");
    // Base 3 gives slots of 1 or more, so a ceiling of 1 must leave exactly 1 in each, whatever
    // the seed.
    bomber.Skill = 3;
    for (unsigned seed = 0; seed < 100; ++seed) {
        CrtSrand(seed);
        int32_t slots[4];
        DrawSkills(bomber, slots);
        for (int32_t slot : slots) ASSERT_EQ(slot, 1);
    }
}

TEST_F(MissionWriterTest, SkillOfAPilot) {
    // The score is sorties plus 5 for an air kill and 2 for a ground kill; 3, 10 and 31 open the
    // next grades. The last row needs both weights: 1 + 4 x 5 + 5 x 2 = 31, just enough for an
    // ace, while six air kills make 30 and stay a veteran.
    const struct {
        int32_t sorties, air, ground;
        int32_t skill;
        const char* word;
    } cases[] = {
        {2, 0, 0, 0, "Rookie"},  {0, 0, 1, 0, "Rookie"},   {3, 0, 0, 1, "Novice"}, {4, 1, 0, 1, "Novice"},
        {10, 0, 0, 2, "Veteran"}, {0, 6, 0, 2, "Veteran"}, {30, 0, 0, 2, "Veteran"}, {31, 0, 0, 3, "Ace"},
        {1, 4, 5, 3, "Ace"},
    };
    for (const auto& c : cases) {
        const char* word = nullptr;
        EXPECT_EQ(SkillFromScore(c.sorties, c.air, c.ground, &word), c.skill) << c.sorties << " " << c.air;
        EXPECT_STREQ(word, c.word);
    }
}

TEST_F(MissionWriterTest, DifficultyCorrection) {
    // CampaignAI 0 moves enemies one grade down and friends one up, 2 does the reverse, and 1
    // changes nothing. The result is held in 0 to 3, so a 3 that rises stays 3 and a 0 that falls
    // stays 0.
    const struct {
        int32_t ai;
        int32_t flightSide;
        int32_t in[4];
        int32_t out[4];
        const char* why;
    } cases[] = {
        {0, 2, {3, 2, 1, 0}, {2, 1, 0, 0}, "Easy: an enemy ace becomes a veteran"},
        {0, 1, {2, 3, 0, 1}, {3, 3, 1, 2}, "Easy: a friendly veteran becomes an ace"},
        {2, 2, {3, 2, 1, 0}, {3, 3, 2, 1}, "Hard: enemies better"},
        {2, 1, {3, 2, 1, 0}, {2, 1, 0, 0}, "Hard: friends worse"},
        {1, 2, {3, 2, 1, 0}, {3, 2, 1, 0}, "Normal: unchanged"},
        {1, 1, {4, -1, 2, 2}, {3, 0, 2, 2}, "slots held in 0 to 3"},
    };
    for (const auto& c : cases) {
        Settings.CampaignAI = c.ai;
        int32_t slots[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        // The second argument is the player's side, 1 in all rows; flightSide decides whether the
        // flight is friend or enemy.
        CorrectForDifficulty(c.flightSide, 1, slots);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(slots[k], c.out[k]) << c.why << " slot " << k;
    }
}

TEST_F(MissionWriterTest, FlightSection) {
    OneFlight();
    Flight& flight = mission->flights[0];
    flight.Planes = 3;
    flight.Skill = 4;  // no rule draws for it; the slots end held at 3
    // The middle slot gets no skin, and its missing skin line below shows that slots are written
    // one by one and not as a run.
    flight.Skins[0] = "$s0.bmp";
    flight.Skins[2] = "s2.bmp";
    flight.StartTime = 0;
    // This type takes off with 75 fuel, where the others in these tests have 100.
    Flight& thunder = AddFlight("r0101", "P_47D10", 1, 0);
    thunder.StartTime = 12;
    TheRoster = nullptr;  // nobody to seat: no pilot lines
    Write();
    const std::string section = Section("r0100");
    EXPECT_NE(section.find("  Skill0 3\n  skin0 $s0.bmp\n  numberOn0 0\n  Skill1 3\n  Skill2 3\n  skin2 s2.bmp\n"
                           "  Class air.YAK_1B\n  Fuel 100\n  weapons default\n"),
              std::string::npos)
        << section;
    EXPECT_EQ(section.find("StartTime"), std::string::npos) << "no delay, no line";
    EXPECT_EQ(section.find("pilot"), std::string::npos);
    const std::string other = Section("r0101");
    EXPECT_NE(other.find("  Fuel 75\n"), std::string::npos) << other;
    EXPECT_NE(other.find("  StartTime 12\n"), std::string::npos) << "a delay of 5 or more stays";
    // The player's place is still found and logged when there is no roster to seat a pilot from.
    EXPECT_NE(Log().find("It is your place\n"), std::string::npos);
}

TEST_F(MissionWriterTest, WaypointLines) {
    std::strcpy(mission->mapName, "Kursk");
    // Point i lies at x = 1000 * i, so the x of an expected line tells which waypoint it is.
    auto route = [](int n) {
        std::vector<Waypoint> points;
        for (int i = 0; i < n; ++i) points.push_back(At(1000.0 * i, 500.0, 100.0, 300.0, NORMFLY));
        return points;
    };
    AddFlight("r0100", "YAK_1B", 1, 1, route(3), 0);
    Flight& a = AddFlight("g0100", "BF_109F4", 1, 1, route(4), 2);
    // With the mark at 2, points 0 and 1 refer to r0100 under their own index. The marked point
    // itself stays plain because no target name is set.
    a.routeMode = 2;  // i < m: the flight before, with i
    Flight& b = AddFlight("g0110", "BF_109F4", 1, 1, route(3), 1);
    std::strcpy(b.wayTarget, "Bridge7");  // the mark names the target
    b.routeMode = 2;
    Flight& c = AddFlight("g0120", "BF_109F4", 1, 1, route(4), 0);
    c.routeMode = 2;  // no mark: flight F - 1 (its mark is not 0)
    Flight& d = AddFlight("g0130", "BF_109F4", 1, 1, route(2), 0);
    d.Route.points[1].kind = GATTACK;  // even without a target name
    Flight& e = AddFlight("g0140", "BF_109F4", 1, 1, route(2), 0);
    e.Route.points[0].kind = TAKEOFF;
    e.Route.points[1].kind = LANDING;
    std::strcpy(e.landingTarget, "CV2");
    mission->playerGroup = 0;
    mission->opCode = 45;
    Write();
    // A reference is the other flight's name and a waypoint index behind the four numbers. Points
    // past the mark are written without one.
    EXPECT_EQ(Section("g0100_Way"),
              "[g0100_Way]\n  NORMFLY 0.00 500.00 100.00 300.00 r0100 0\n  NORMFLY 1000.00 500.00 100.00 300.00 r0100 1\n"
              "  NORMFLY 2000.00 500.00 100.00 300.00\n  NORMFLY 3000.00 500.00 100.00 300.00\n");
    EXPECT_EQ(Section("g0110_Way"),
              "[g0110_Way]\n  NORMFLY 0.00 500.00 100.00 300.00 g0100 0\n  NORMFLY 1000.00 500.00 100.00 300.00 Bridge7\n"
              "  NORMFLY 2000.00 500.00 100.00 300.00\n");
    // The first and last points of an unmarked mode 2 route stay plain; just the two between them
    // refer to g0110.
    EXPECT_EQ(Section("g0120_Way"),
              "[g0120_Way]\n  NORMFLY 0.00 500.00 100.00 300.00\n  NORMFLY 1000.00 500.00 100.00 300.00 g0110 1\n"
              "  NORMFLY 2000.00 500.00 100.00 300.00 g0110 1\n  NORMFLY 3000.00 500.00 100.00 300.00\n");
    // The trailing space is expected: an attack point writes the target field even when the name
    // is empty.
    EXPECT_EQ(Section("g0130_Way"),
              "[g0130_Way]\n  NORMFLY 0.00 500.00 100.00 300.00\n  GATTACK 1000.00 500.00 100.00 300.00 \n");
    EXPECT_EQ(Section("g0140_Way"),
              "[g0140_Way]\n  TAKEOFF 0.00 500.00 100.00 300.00\n  LANDING 1000.00 500.00 100.00 300.00 CV2 0\n");
}

TEST_F(MissionWriterTest, ReferenceWithoutAFlightBefore) {
    // Mode 2 without a mark on the second flight: flight F - 2 does not
    // exist; the plain lines are written instead of reading before the list.
    OneFlight();
    // Without a mark here the writer cannot use flight F - 1 and would step back once more, to
    // index -1.
    mission->flights[0].Route.mark = 0;
    Flight& second = AddFlight("g0100", "BF_109F4", 1, 1,
                               {At(0, 0, 100, 300, NORMFLY), At(1, 0, 100, 300, NORMFLY), At(2, 0, 100, 300, NORMFLY)});
    second.routeMode = 2;
    Write();
    EXPECT_EQ(Section("g0100_Way"), "[g0100_Way]\n  NORMFLY 0.00 0.00 100.00 300.00\n  NORMFLY 1.00 0.00 100.00 300.00\n"
                                    "  NORMFLY 2.00 0.00 100.00 300.00\n");
}

TEST_F(MissionWriterTest, SectionsAlwaysWritten) {
    OneFlight();
    Write();
    const std::string text = Mis();
    EXPECT_EQ(text.find("[Chiefs]"), std::string::npos) << "no moving groups, no header";
    std::size_t at = 0;
    // These headers appear even with nothing under them, and each search starts at the last hit,
    // so their order is checked too.
    for (const char* section : {"[NStationary]\n", "[Target]\n", "[StaticCamera]\n", "[Buildings]\n", "[FrontMarker]\n"}) {
        const std::size_t found = text.find(section, at);
        EXPECT_NE(found, std::string::npos) << section;
        at = found;
    }
}

// A seed whose first draws give the time of day wanted on a map without
// seasons (summer hours).
unsigned SeedForTime(double time) {
    auto probe = std::make_unique<MissionRecord>();
    std::strcpy(probe->mapName, "Kursk");
    for (unsigned seed = 0; seed < 100000; ++seed) {
        CrtSrand(seed);
        RandomizeWeather(*probe);
        // Comparing doubles for equality works because the times asked for, such as 5.75 and 16.0,
        // are exact in binary.
        if (probe->time == time) return seed;
    }
    // If no seed fits, 0 is returned without a failure here; the caller's check of the TIME line
    // catches it.
    return 0;
}

TEST_F(MissionWriterTest, CampfiresAtNight) {
    const struct {
        double time;
        int32_t entryWinter;
        int32_t opCode;
        bool written;
    } cases[] = {
        {21.0, 0, 79, true},  // the D-Day eve at 21:00
        {12.0, 0, 45, false},
        {16.0, 1, 45, true},   // a record that came in with winter: night after 15:00
        {16.0, 0, 45, false},  // in summer only after 19:00
        {5.75, 0, 45, true},   // before 6:00
        {6.0, 0, 45, false},
    };
    for (const auto& c : cases) {
        mission = std::make_unique<MissionRecord>();
        OneFlight();
        // The flag on entry decides, not the one the writer leaves: Kursk has no winter map, so
        // the writer clears it, yet the case with 1 still counts 16:00 as night.
        mission->winter = c.entryWinter;
        mission->opCode = c.opCode;
        // The campfire is placed with side 1, but its line is written with 0.
        AddStatic("1_Static", "vehicles.stationary.Campfire$CampfireAirfield", 1.0, 2.0, 1);
        // Operation 79 has its own start time of 21:00, so any seed will do; the other cases need
        // a seed that draws their hour.
        Write(c.opCode == 79 ? 5 : SeedForTime(c.time));
        char timeLine[32];
        std::snprintf(timeLine, sizeof timeLine, "  TIME %.2f\n", c.time);
        ASSERT_NE(Mis().find(timeLine), std::string::npos) << c.time;
        EXPECT_EQ(Section("NStationary"),
                  std::string("[NStationary]\n") +
                      (c.written ? "1_Static vehicles.stationary.Campfire$CampfireAirfield 0 1.00 2.00 360.00 0.0\n" : ""))
            << c.time << " winter " << c.entryWinter;
    }
}

TEST_F(MissionWriterTest, ParkedPlanesOfTheWesternMaps) {
    for (const char* map : {"Ardennes", "Normandy", "Hawaii", "Midway", "Kursk"}) {
        mission = std::make_unique<MissionRecord>();
        OneFlight(map);
        calendar.SetDate(40715);
        AddStatic("1_Static", "vehicles.planes.Plane$P_51D", 1, 2, 1);
        AddStatic("2_Static", "vehicles.planes.Plane$BF_109G6", 3, 4, 2);
        Write();
        // The mark "us" goes to the parked P-51 of side 1 on the first four maps. The side 2 plane
        // does not get it, and on Kursk neither does.
        const bool us = std::strcmp(map, "Kursk") != 0;
        EXPECT_EQ(Section("NStationary"),
                  std::string("[NStationary]\n1_Static vehicles.planes.Plane$P_51D 1 1.00 2.00 360.00 0.0") +
                      (us ? " us" : "") + "\n2_Static vehicles.planes.Plane$BF_109G6 2 3.00 4.00 360.00 0.0\n")
            << map;
    }
}

TEST_F(MissionWriterTest, TargetSectionByObjective) {
    // Flight 0's objective waypoint (mark 1) at (5000.9, -6000.9); the target
    // point (7000, 8000); the second point (9000, 10000).
    const struct {
        // A radius of 5555 acts as a point target: the flag is 0 and a fixed radius replaces it,
        // 5000 or, for operation 8, 9000. Other radii are written as given with flag 01.
        // Operations 72 and 92 keep 5555 with 01, and 70 writes no line for the target point.
        int32_t opCode;
        int32_t radius;
        const char* lines;
    } cases[] = {
        {0, 4000, "3 2 1 120 01 7000 8000 4000\n"},
        {4, 5555, "0 2 1 30 1000 5000 -6000 0 Column 5000 -6000\n3 2 1 120 0 7000 8000 5000\n"},
        {6, 4000, "0 2 1 30 1000 5000 -6000 0 Column 5000 -6000\n3 2 1 120 01 7000 8000 4000\n"},
        {55, 5555, "5 2 1 30 1000 5000 -6000 0 Column 5000 -6000\n3 2 1 120 0 7000 8000 5000\n"},
        {8, 5555, "4 2 1 20 500 5000 -6000 0 1 r0100 5000 -6000\n3 2 1 120 0 7000 8000 9000\n"},
        {79, 4000, "4 2 1 20 500 5000 -6000 0 1 r0100 5000 -6000\n3 2 1 120 01 7000 8000 4000\n"},
        {72, 5555, "0 2 1 30 500 5000 -6000 0 1 r0100 5000 -6000\n3 2 1 120 01 7000 8000 5555\n"},
        {45, 5555, "3 2 1 30 0 5000 -6000 3000\n3 2 1 120 0 7000 8000 5000\n"},
        {89, 4000, "3 2 1 30 0 5000 -6000 3000\n3 2 1 120 01 7000 8000 4000\n"},
        {92, 5555, "6 2 1 30 500 5000 -6000 2000\n3 2 1 120 01 7000 8000 5555\n"},
        {70, 5555, "0 2 1 30 500 5000 -6000 0 1 r0100 5000 -6000\n"},
        {91, 5555, "3 2 1 120 0 9000 10000 1000\n3 2 1 120 0 7000 8000 5000\n"},
        {77, 4000, "3 2 1 120 0 9000 10000 1000\n3 2 1 120 01 7000 8000 4000\n"},
        {84, 5555, "3 2 1 120 0 7000 8000 5000\n3 2 1 120 0 9000 10000 1000\n3 2 1 120 01 9000 10000 1000\n"},
        {67, 4000, "3 2 1 120 01 7000 8000 4000\n"},
        {-1, 5555, "3 2 1 120 0 7000 8000 5000\n"},
        {150, 4000, "3 2 1 120 01 7000 8000 4000\n"},
    };
    for (const auto& c : cases) {
        mission = std::make_unique<MissionRecord>();
        std::strcpy(mission->mapName, "Kursk");
        AddFlight("r0100", "YAK_1B", 1, 1, {At(0, 0, 0, 0, TAKEOFF), At(5000.9, -6000.9, 500, 300, NORMFLY)}, 1);
        mission->playerGroup = 0;
        // Numbers outside the known range, such as -1 and 150, fall back to the plain line for the
        // target point.
        mission->opCode = c.opCode;
        mission->targetRadius = c.radius;
        mission->targetPoint = Vec2{7000.4, 8000.6};
        mission->secondPoint = Vec2{9000, 10000};
        mission->targetName = "Column";
        // The extra target closes the section in every case, with the fixed radius 3000.
        mission->extraTargets[0] = Vec2{1, 2};
        mission->extraTargetCount = 1;
        Write();
        EXPECT_EQ(Section("Target"), std::string("[Target]\n") + c.lines + "3 2 1 120 01 1 2 3000\n")
            << "OpCode " << c.opCode;
    }
}

TEST_F(MissionWriterTest, AmericanBriefing) {
    // The nation selects the messages ending in "i", so distance and heights come out in miles and
    // feet.
    Nation = NationNo::UnitedStates;
    OneFlight();
    mission->flights[0].Route.points[1].altitude = 3000.0;
    Write();
    // Route: 5,657 m is 5 km, 3 miles; 3,000 m is 19.68, 19 x 500 = 9,500 ft.
    const std::string briefing = Briefing();
    EXPECT_NE(briefing.find("Route 3 mi, altitude 9,500 ft.\\n"), std::string::npos) << briefing;
    // The cloud height is drawn, so the expected text is built from the record after the write.
    const int32_t feet = FeetValue(mission->cloudHeight);
    char clouds[64];
    std::snprintf(clouds, sizeof clouds, "Clouds at %d,%03d ft.", feet / 1000, feet % 1000);
    EXPECT_NE(briefing.find(clouds), std::string::npos) << briefing;
    EXPECT_EQ(FeetValue(100.0), 1000) << "at least 1,000";
    // 1,000 m is about 3,281 ft, six whole steps of 500.
    EXPECT_EQ(FeetValue(1000.0), 3000);
}

TEST_F(MissionWriterTest, RouteLineAndKillList) {
    // For these operations the briefing leaves the route line out, although the mission has a
    // route.
    for (int32_t opCode : {0, 3, 60, 61, 67, 69, 70, 71, 72, 81, 82, 93}) {
        mission = std::make_unique<MissionRecord>();
        OneFlight();
        mission->opCode = opCode;
        Write();
        EXPECT_EQ(Briefing().find("Route "), std::string::npos) << opCode;
        EXPECT_EQ(Briefing().find("Your victories"), std::string::npos) << "no kill list, no block";
    }
    // The second line does not parse as a kill and must be skipped without stopping the write.
    dir.Write("Camp/kills.dat", "10712 BF_109F4\nnot a line\n");
    mission = std::make_unique<MissionRecord>();
    OneFlight();
    Write();
    EXPECT_NE(Briefing().find("Route 5 km, altitude 800 m.\\n"), std::string::npos);
    const std::string briefing = Briefing();
    // The cut runs to the end of the text, which also shows that nothing follows the kill list.
    EXPECT_EQ(briefing.substr(briefing.find("Your victories")), "Your victories:\\nJuly 12,1941 Bf 109 F-4\\n");
}

TEST_F(MissionWriterTest, DifficultyInTheMission) {
    Settings.CampaignAI = 0;
    OneFlight();
    AddFlight("g0100", "BF_109F4", 4, 3);
    Write();
    const std::string enemy = Section("g0100");
    EXPECT_NE(enemy.find("  Skill0 2\n"), std::string::npos) << "Easy: the enemy's ace slot flies as a veteran";
    // Base 3 draws slots of up to 3, and Easy lowers each by one, so a 3 may not appear in any
    // slot of the section.
    EXPECT_EQ(enemy.find(" 3\n"), std::string::npos) << enemy;
}

TEST_F(MissionWriterTest, CrewTableFull) {
    std::strcpy(mission->mapName, "Kursk");
    // 26 flights of 4 are 104 aircraft, past the limit of 100.
    for (int f = 0; f < 26; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "g%02d00", f);
        AddFlight(name, "BF_109F4", 4, 1);
    }
    mission->playerGroup = 0;
    UX7_EXPECT_EXIT(Write(), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLf("QarnERROR.log").find("Maximum 100 aircraft allowed in a mission\n"), std::string::npos);
    EXPECT_FALSE(dir.Exists("Camp/10715.mis")) << "no half mission";
}

TEST_F(MissionWriterTest, UnwritableFilesStop) {
    OneFlight();
    CrtSrand(5);
    // The directory does not exist. The first call fails on the mission file; the second gets past
    // that and fails on the briefing, so both messages are reached.
    UX7_EXPECT_EXIT(WriteMission(*mission, "Nowhere\\x.mis", "Camp\\x.properties", "", "", calendar,
                             FrontMarkers::Of(*context), nullptr, 0),
                ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLf("QarnERROR.log").find("Can't write mission file Nowhere\\x.mis\n"), std::string::npos);
    UX7_EXPECT_EXIT(WriteMission(*mission, "Camp\\x.mis", "Nowhere\\x.properties", "", "", calendar,
                             FrontMarkers::Of(*context), nullptr, 0),
                ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLf("QarnERROR.log").find("Can't write briefing file Nowhere\\x.properties\n"), std::string::npos);
}

TEST_F(MissionWriterTest, NoPlayerFlightStops) {
    OneFlight();
    // The group index is what leads to the player's flight, so -1 has to stop the write before it
    // is used to index the flights.
    mission->playerGroup = -1;
    UX7_EXPECT_EXIT(Write(), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLf("QarnERROR.log").find("No player flight in the mission: group -1, flight -1\n"), std::string::npos);
}

TEST_F(MissionWriterTest, SquadronOutOfPilots) {
    // 16 pilots for 17 seats: the last flight's leader is the last free
    // pilot; its wingman keeps "None" and his base skill.
    OneFlight();
    mission->flights[0].Planes = 4;
    AddFlight("r0101", "YAK_1B", 4, 1);
    AddFlight("r0102", "YAK_1B", 4, 1);
    AddFlight("r0103", "YAK_1B", 3, 1);
    // The 15 seats before leave one pilot. He brings his own skill 0 to the first seat, while the
    // empty second seat keeps the base 4, held at 3 in the file.
    AddFlight("r0104", "YAK_1B", 2, 4);
    Write();
    EXPECT_STRNE(MissionCrew[15].lastName, "None");
    EXPECT_STREQ(MissionCrew[16].lastName, "None");
    EXPECT_NE(Log().find("Can't FindAny() pilot\n"), std::string::npos);
    EXPECT_NE(Log().find("Skilldex error\n"), std::string::npos);
    EXPECT_NE(Section("r0104").find("  Skill0 0\n  Skill1 3\n"), std::string::npos) << Section("r0104");
}

TEST(PilotPhotoSkin, Texts) {
    // The path must be Qarn, a folder and a number. A number below 10 gets a zero in front of its
    // digit, after any sign, and longer numbers are not cut. Another root, a missing part or a
    // part that is no number gives an empty string.
    const struct {
        const char* photo;
        const char* skin;
    } cases[] = {
        {"Qarn\\F\\7", "F_07.bmp"},         {"Qarn\\Ru1\\12", "Ru1_12.bmp"}, {"Qarn\\Ru1\\123", "Ru1_123.bmp"},
        {"Qarn\\Ru1\\-5", "Ru1_-05.bmp"}, {"Qarn\\Ru1\\x", ""},           {"Qarn\\Ru1", ""},
        {"Pilots\\Ru1\\3", ""},           {"", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(PilotPhotoSkin(c.photo), c.skin) << c.photo;
}

TEST_F(MissionWriterTest, SquadronMatchAgreesWithTheRoster) {
    // The writer seats a pilot where the wing name without its two flight
    // digits is UnitName; the roster's debriefing counts an entry where the
    // aircraft name without its flight and aircraft digits is UnitName. The
    // two must pick the same aircraft, also next to a squadron whose name
    // begins with the player's.
    OneFlight();
    mission->flights[0].Planes = 4;
    AddFlight("r0101", "YAK_1B", 2, 1);
    // Without its last two digits this name is "r011", so comparing just the first three
    // characters with "r01" would wrongly seat the flight.
    AddFlight("r01100", "YAK_1B", 2, 1);  // squadron "r011"
    AddFlight("r010", "YAK_1B", 1, 1);    // too short for flight digits of "r01"
    Write();
    int32_t before[Roster::kRows];
    for (int r = 0; r < Roster::kRows; ++r) before[r] = roster->rows[r].sorties;
    int seated = 0;
    for (int i = 0; i < CrewCount; ++i) seated += std::strcmp(MissionCrew[i].lastName, "None") != 0;
    // The 4 seats of r0100 and the 2 of r0101.
    EXPECT_EQ(seated, 6);
    // The roster needs a stream for its report; the text is thrown away and just the change in
    // sorties is used.
    std::FILE* debriefing = std::tmpfile();
    roster->AceEvents(MissionCrew, CrewCount, UnitName, *context, debriefing);
    std::fclose(debriefing);
    int counted = 0;
    // Each counted pilot gains one sortie, so the sum of the differences is the number of pilots
    // counted.
    for (int r = 0; r < Roster::kRows; ++r) counted += roster->rows[r].sorties - before[r];
    EXPECT_EQ(counted, seated) << "every seated pilot, and only those, is counted";
}

}  // namespace
