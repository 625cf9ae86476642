// The Pacific mission writer against a hand-built mission: the mission file
// and its placeholder briefing as golden texts, then the dated rules (the
// Guadalcanal load file, Japanese parachutes and waypoint marks) on their
// boundaries.
#include "qarn/mission/MissionWriter.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/loadout/LoadoutFinders.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/mission/BriefingPlaceholders.h"
#include "qarn/pacific/PacificFlightSizes.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/WorldRecords.h"

#include "fixtures/MissionWriting.h"

#include "platform/CrtRand.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Entries are key and text in angle brackets. The golden briefing draws on them through the keys
// in the mission record and through the macros the writer fills in. The doubled backslash in
// YOURGROUP puts a literal backslash and n in the file, not a line break.
const char kMessages[] =
    "<Time&Weather> <{DATE_DMY} at {TIME} ({MTIME}): {WEATHER}, clouds {CLOUDS_FT} ft ({CLOUDS_FT.}, {CLOUDS_M} m)>\n"
    "<AttackShips> <Sink the ships at {SECTOR}.>\n"
    "<Wingman22> <You fly with {LDR_RANK} {LDR_NAME}; {W0_NAME} leads, {W1_FULLRANK} {W1_NAME} is you.>\n"
    "<Route> <A long, low route.>\n"
    "<YOURGROUP> <Your group:\\n>\n"
    "<Good> <fair>\n"
    "<RANK0> <Ens.>\n<RANK1> <Lt.(jg)>\n<RANK2> <Lt.>\n<RANK3> <Lt.Cdr.>\n<RANK4> <Cdr.>\n<RANK5> <Capt.>\n"
    "<FULLRANK3> <Lieutenant Commander>\n<FULLRANK5> <Captain>\n";

// The crew numbers in the pilot bitmaps match the names in the golden briefing: Ru1_01, 14, 11 and
// 15 in r0100 are Last1, Last14, Last11 and Last15. The two flights of the player's group come out
// with skill 0 though they are added with 2, while g0100 keeps its 2 and s0100 its 1.
const char kGoldenMis[] = R"([MAIN]
  briefSound samples/sounds/CarrierUSA1.wav
  MAP Guadal/eload.ini
  TIME 7.50
  CloudType 1
  CloudHeight 1200.0
  player r0101
  playerNum 1
[Wing]
  g0100
  r0100
  r0101
  s0100
[g0100]
  Planes 3
  Parachute 0
  Skill0 2
  Skill1 2
  Skill2 2
  Class air.A6M2
  Fuel 100
  weapons default
[g0100_Way]
  NORMFLY 80000.00 90000.00 2000.00 400.00 &1
  GATTACK 30000.00 40000.00 1000.00 400.00 0_Chief 1 &1
  NORMFLY 80000.00 90000.00 2000.00 400.00 &1
[r0100]
  Planes 4
  Skill0 0
  Skill1 0
  Skill2 0
  Skill3 0
  pilot0 Ru1_01.bmp
  pilot1 Ru1_14.bmp
  pilot2 Ru1_11.bmp
  pilot3 Ru1_15.bmp
  Class air.F4F4
  Fuel 100
  weapons default
[r0100_Way]
  TAKEOFF 10000.00 20000.00 0.00 0.00 0_Chief 0 &0
  NORMFLY 15000.00 25000.00 1500.00 300.00 &0
  LANDING 10000.00 20000.00 0.00 300.00 0_Chief 0 &0
[r0101]
  Planes 2
  Skill0 0
  Skill1 0
  pilot0 Ru1_03.bmp
  pilot1 Ru1_00.bmp
  Class air.F4F4
  Fuel 100
  weapons default
[r0101_Way]
  TAKEOFF 10100.00 20100.00 0.00 0.00 &0
  NORMFLY 15100.00 25100.00 1600.00 300.00 r0100 1 &0
  LANDING 10100.00 20100.00 0.00 300.00 &0
[s0100]
  Planes 1
  Skill0 1
  Class air.SBD3
  Fuel 100
  weapons default
[s0100_Way]
  NORMFLY 50000.00 60000.00 3000.00 300.00 &0
[Chiefs]
  0_Chief Ships.USSLexingtonCV2 1 0 0 5.0
  1_Chief Vehicles.Column 2
[0_Chief_Road]
  10000.00 20000.00 120.00 0 2 8.00
[1_Chief_Road]
  30000.00 40000.00 120.00 0 2 5.00
[NStationary]
2_Static ships.Ship.Tanker 2 1000.00 2000.00 90.00 0.0 30 3 5.0
3_Static vehicles.planes.Plane$A6M2 2 3000.00 4000.00 360.00 0.0 ja
[Target]
0 2 1 30 1000 30000 40000 0 Tanker 30000 40000
3 2 1 120 0 30500 40500 9000
3 2 1 120 01 31000 -41000 3000
3 2 1 120 501 10000 21000 500 0 0_Chief 10000 21000
[StaticCamera]
 30000 40000 100
[Buildings]
[FrontMarker]
 FrontMarker0 100000.00 100000.00 1
 FrontMarker1 150000.00 100000.00 1
 FrontMarker2 100000.00 200000.00 2
 FrontMarker3 150000.00 200000.00 2
)";

// The parts follow one another: name with the generation time, news, weather, orders, role, route,
// group list. The list breaks after four names and after two, as PlayerFlightSizes says, and one
// more break closes the text. The line breaks are the two characters backslash and n, so the
// description stays on one line.
const char kGoldenBriefing[] =
    "Name GMT  9:05, Fri, 17 Dec\n"
    "Description News of the day.\\n"
    "30 June 1942 at 07:30 (0730): fair, clouds 3,500 ft (3.500, 1200 m)\\n"
    "\\nSink the ships at (190,122)."
    "\\n\\nYou fly with Capt. Last1; Last3 leads, Lieutenant Commander Last0 is you."
    " A long, low route.\\n"
    "Your group:\\n"
    "    Last1 \\n    Last14 \\n    Last11 \\n    Last15 \\n\\n    Last3 \\n    Last0 \\n\\n"
    "\\n";

// Fixture that sets the process-wide state the Pacific writer depends on (theatre, nation, roster,
// messages, flight sizes, route) and gives the tests helpers to build a mission, write it and read
// both files back. That state outlives a test, so whatever is set here must be reset by TearDown
// or assigned again by the next SetUp.
class PacificMissionWriterTest : public MissionWritingTest {
protected:
    void SetUp() override {
        MissionWritingTest::SetUp();
        // Pins the clock behind the briefing's Name line: this value gives "9:05, Fri, 17 Dec" in
        // the golden text, whatever the day of the run.
        testhost::SetEnv("UX7_GEN_TIME", "2004-12-17T09:05:00");
        SelectLoadoutTable(true);
        roster = NewRoster(1);
        FillSquadron(*roster);
        PacificTheatre = true;
        Nation = NationNo::UnitedStates;
        // A plain pointer to the roster this fixture owns; it must not be used after the fixture
        // is gone.
        TheRoster = roster.get();
        BriefingNews = "News of the day.";
        // The message file has to exist before LoadPacific runs on the next line, or the briefing
        // would have no texts to draw on.
        dir.Write("Qarn/Zemt_MessageEn.dat", kMessages);
        TheMessages.LoadPacific(LanguageNo::English);
        // Dates are one number: years after 1940, then two digits each for month and day. 20630 is
        // 30 June 1942, as the golden briefing spells it out.
        calendar.SetDate(20630);
        CrewCount = 0;
        // These sizes decide where the briefing's group list breaks. They are set apart from the
        // aircraft counts given to AddFlight, so a test that changes one must look at the other.
        PlayerFlightSizes[0] = 4;
        PlayerFlightSizes[1] = 2;
        PlayerFlightSizes[2] = 0;
        RouteDistanceKm = 40;
        RouteMaxAltitude = 80;
    }
    // Clears the global roster pointer before the fixture's members are destroyed, so nothing is
    // left pointing at a freed roster. TaskForceFlightCount is reset here because GoldenMission
    // sets it and SetUp does not.
    void TearDown() override {
        TheRoster = nullptr;
        BriefingNews.clear();
        CrewCount = 0;
        TaskForceFlightCount = 0;
        SelectLoadoutTable(false);
        PacificTheatre = false;
        testhost::UnsetEnv("UX7_GEN_TIME");
        MissionWritingTest::TearDown();
    }

    // Takes the next free slot of the mission's moving groups and returns it for further changes.
    // The strings are copied with strcpy, so each must fit its array in the record. The road text
    // brings its own two leading spaces, as in the golden road sections.
    MovingGroup& AddGroup(const char* name, const char* className, int32_t side, const char* road) {
        MovingGroup& group = mission->movingGroups[mission->movingGroupCount++];
        std::strcpy(group.Name, name);
        std::strcpy(group.Class, className);
        group.Side = side;
        group.RoadPointCount = 1;
        std::strcpy(group.RoadPoints[0].Text, road);
        return group;
    }
    // Seeding first makes the writer's random draws repeat from run to run, which the golden
    // pilots rely on. The file names are fixed and do not follow the calendar, so a test that
    // writes several missions must read each result before the next call.
    void Write(unsigned seed = 5) {
        CrtSrand(seed);
        WritePacificMission(*mission, "Camp\\20630-1.mis", "Camp\\20630-1.properties", "Camp\\kills.dat", "",
                            calendar, FrontMarkers::Of(*context), nullptr, 0);
    }
    // Reads the path given in Write, with a forward slash; the two must be changed together.
    std::string Mis() const { return ReadLf("Camp/20630-1.mis"); }
    std::string Briefing() const { return ReadLf("Camp/20630-1.properties"); }
    // A small mission: a Japanese fighter flight and one of the player's.
    void Small(CampaignDate date, const char* map = "Midway") {
        calendar.SetDate(date);
        std::strcpy(mission->mapName, map);
        // The Japanese flight goes in first and so has index 0, which is why playerGroup is 1
        // below.
        AddFlight("g0100", "A6M2", 2, 1, {At(80000, 90000, 2000, 400, NORMFLY), At(1000, 2000, 0, 400, LANDING)});
        AddFlight("r0100", "F4F4", 2, 1, {At(1000, 2000, 0, 0, TAKEOFF), At(5000, 6000, 800, 300, NORMFLY)});
        mission->playerGroup = 1;
        // This code is not in the table of TargetSectionByObjective; the tests that use it do not
        // look at the [Target] section.
        mission->opCode = 265;
    }

    std::unique_ptr<Roster> roster;
    Calendar calendar;
};

TEST_F(PacificMissionWriterTest, GoldenMission) {
    std::strcpy(mission->mapName, "Guadal/load.ini");
    mission->briefSound = "samples/sounds/CarrierUSA1.wav";
    // The last argument marks the GATTACK point as the objective. Its position, 30000 40000,
    // returns in the first [Target] line and in [StaticCamera], although this is flight 0 and not
    // the player's flight.
    Flight& enemy = AddFlight("g0100", "A6M2", 3, 2,
                              {At(80000, 90000, 2000, 400, NORMFLY), At(30000, 40000, 1000, 400, GATTACK),
                               At(80000, 90000, 2000, 400, NORMFLY)},
                              1);
    std::strcpy(enemy.wayTarget, "0_Chief 1");
    Flight& lead = AddFlight("r0100", "F4F4", 4, 2,
                             {At(10000, 20000, 0, 0, TAKEOFF), At(15000, 25000, 1500, 300, NORMFLY),
                              At(10000, 20000, 0, 300, LANDING)});
    // Comes out as "0_Chief 0" on both the take-off and the landing line. The second flight has no
    // landing target, so its lines carry coordinates alone.
    std::strcpy(lead.landingTarget, "0_Chief");
    Flight& second = AddFlight("r0101", "F4F4", 2, 2,
                               {At(10100, 20100, 0, 0, TAKEOFF), At(15100, 25100, 1600, 300, NORMFLY),
                                At(10100, 20100, 0, 300, LANDING)},
                               2);
    second.routeMode = 2;
    AddFlight("s0100", "SBD3", 1, 1, {At(50000, 60000, 3000, 300, NORMFLY)});
    // With no aircraft the flight gets neither a [Wing] entry nor a section of its own; the log
    // line checked below is its trace.
    AddFlight("s0110", "SBD3", 0, 1);
    mission->playerGroup = 1;
    mission->ownGroup2 = 2;
    // Offset 1 from playerGroup 1 leads to flight 2, hence "player r0101". With playerNum 1 the
    // player is that flight's second pilot, Last0, the one the briefing calls "you".
    mission->playerFlightOffset = 1;
    mission->playerNum = 1;
    // The first three flights hold 3 + 4 + 2 = 9 crews, the CrewMark expected below; the SBD3 crew
    // is the tenth and lies beyond the mark.
    TaskForceFlightCount = 3;
    Settings.MaxBomberSkill = 0;  // not applied in the Pacific

    AddGroup("0_Chief", "Ships.USSLexingtonCV2", 1, "  10000.00 20000.00 120.00 0 2 8.00");
    AddGroup("1_Chief", "Vehicles.Column", 2, "  30000.00 40000.00 120.00 0 2 5.00");
    // The campfire is in the mission but not in the golden [NStationary] section, which begins at
    // 2_Static.
    AddStatic("1_Static", "vehicles.stationary.Campfire$CampfireAirfield", 100.5, 200.25, 1);
    StaticObject& ship = AddStatic("2_Static", "ships.Ship.Tanker", 1000, 2000, 2);
    ship.Delay = 30;
    ship.Skill = 3;
    ship.Heading = 90;
    // The heading is left as AddStatic made it and is written as 360.00. Where the ship's line
    // ends in delay, skill and 5.0, this one ends in the country.
    StaticObject& parked = AddStatic("3_Static", "vehicles.planes.Plane$A6M2", 3000, 4000, 2);
    std::strcpy(parked.Country, "ja");

    mission->opCode = 155;  // oUsAttackShips
    mission->targetRadius = MissionRecord::kPointTarget;
    // The fractions show that coordinates are cut, not rounded: 30500.7 is written as 30500, and
    // -41000.9 below as -41000, so the cut is towards zero.
    mission->targetPoint = Vec2{30500.7, 40500.2};
    mission->targetName = "Tanker";
    mission->extraTargets[mission->extraTargetCount++] = Vec2{31000, -41000.9};
    NamedTarget& named = mission->namedTargets[mission->namedTargetCount++];
    named.position = Vec2{10000, 21000};
    std::strcpy(named.name, "0_Chief");
    mission->briefText = "None-S-AttackShips";
    // briefKey2 and roleKey pick entries of kMessages. "Generic" and "None-S-AttackShips" have no
    // entry there, and the golden briefing shows nothing for them.
    mission->briefKey2 = "AttackShips";
    mission->briefKey3 = "Generic";
    mission->roleKey = "Wingman22";
    TheMessages.SetMacro("{SECTOR}", "(190,122)");  // as the builder's placeholders leave it

    Write(5);
    EXPECT_EQ(Mis(), kGoldenMis);
    EXPECT_EQ(Briefing(), kGoldenBriefing);
    EXPECT_EQ(CrewCount, 3 + 4 + 2 + 1);
    EXPECT_EQ(CrewMark, 9) << "the task force's crews";
    EXPECT_NE(Log().find("Flight s0110: 0 SBD3, base skill:1\n"), std::string::npos) << "a flight without aircraft";
    EXPECT_STREQ(TheMessages.FindRawMacro("{LDR_NAME}"), "Last1") << "the first pilot seated at the head";
}

// Each pair of rows straddles a change: the Guadalcanal load file after 30 September 1942,
// Japanese parachutes after 30 June 1942, the waypoint mark after 31 May 1943.
TEST_F(PacificMissionWriterTest, DatedRules) {
    const struct {
        const char* map;
        CampaignDate date;
        bool eload;
        // True when the line "Parachute 0" is expected, that is, when the Japanese fly without
        // parachutes; false means that no such line is written.
        bool parachute;
        bool marked;
    } cases[] = {
        {"Guadal", 20930, true, false, true},    {"Guadal", 21001, false, false, true},
        {"Midway", 20630, false, true, true},    {"Midway", 20701, false, false, true},
        {"Midway", 30531, false, false, true},   {"Midway", 30601, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + std::to_string(c.date));
        // A fresh record for each case, since Small adds its flights to whatever the mission
        // already holds and counts on theirs being 0 and 1.
        mission = std::make_unique<MissionRecord>();
        CrewCount = 0;
        Small(c.date, c.map);
        Write();
        const std::string mis = Mis();
        EXPECT_EQ(mis.find("  MAP Guadal/eload.ini\n") != std::string::npos, c.eload);
        EXPECT_EQ(mis.find("  Parachute 0\n") != std::string::npos, c.parachute);
        EXPECT_NE(mis.find(c.marked ? "  NORMFLY 80000.00 90000.00 2000.00 400.00 &1\n"
                                    : "  NORMFLY 80000.00 90000.00 2000.00 400.00 &0\n"),
                  std::string::npos);
        EXPECT_NE(mis.find("  TAKEOFF 1000.00 2000.00 0.00 0.00 &0\n"), std::string::npos) << "the Allies: 0";
    }
    // The date used here, 20630, gave "Parachute 0" in the table above, so the line's absence now
    // is due to the setting alone.
    Settings.UseParachutes = true;
    mission = std::make_unique<MissionRecord>();
    CrewCount = 0;
    Small(20630);
    Write();
    EXPECT_EQ(Mis().find("Parachute"), std::string::npos) << "the setting gives parachutes";
    Settings.UseParachutes = false;
}

// The [Target] lines of each kind of objective, at a point target (radius
// 5555) and at an area (4000), with codes from the ends of their ranges.
// Flight 0's objective waypoint (mark 1) at (5000.9, -6000.9); the target
// point (7000, 8000); the second point (9000, 10000); then the extra target
// and the named target, whatever the objective.
TEST_F(PacificMissionWriterTest, TargetSectionByObjective) {
    // 8000.6 is expected as 8000, which rounding would not give.
    const std::string point = "3 2 1 120 0 7000 8000 9000\n";
    // The same text as patrol below; the two kinds differ in that scramble gets no point line even
    // at radius 5555.
    const std::string scramble = "0 2 1 30 500 5000 -6000 0 1 r0100 5000 -6000\n";
    const std::string bombing = "4 2 1 20 500 5000 -6000 0 1 r0100 5000 -6000\n";
    const std::string patrol = "0 2 1 30 500 5000 -6000 0 1 r0100 5000 -6000\n";
    const std::string attack = "0 2 1 30 1000 5000 -6000 0 Column 5000 -6000\n";
    const std::string defend = "5 2 1 30 1000 5000 -6000 0 Column 5000 -6000\n";
    const std::string hunt = "3 2 1 30 0 5000 -6000 3000\n";
    const std::string hold = "6 2 1 30 500 5000 -6000 2000\n";
    // Reconnaissance and rescue aim at secondPoint, not at the objective waypoint. Rescue lists it
    // twice, first with 0 and then with 01.
    const std::string recon = "3 2 1 120 0 9000 10000 1000\n";
    const std::string rescue = "3 2 1 120 0 9000 10000 1000\n3 2 1 120 01 9000 10000 1000\n";
    const std::string escort = "3 2 1 120 500 5000 -6000 2000 0 Column 5000 -6000\n";
    const struct {
        std::vector<int32_t> opCodes;
        const char* kind;
        std::string atPoint;  // radius 5555
        // In most rows the area differs from the point target just by lacking the point line.
        // Rescue keeps a line for the target point in both, ending in 5000 at the point target,
        // and in 4000 with 01 in place of 0 at the area.
        std::string atArea;   // radius 4000
    } cases[] = {
        {{213, 216}, "scramble and intercept: no point line", scramble, scramble},
        {{105, 113, 189, 194, 201, 206, 239, 254}, "bombing and escort", bombing + point, bombing},
        {{107, 116, 150, 151, 162, 164, 195, 200, 207, 212, 243, 258}, "patrol and intercept", patrol + point, patrol},
        {{97, 98, 101, 117, 143, 155, 157}, "attack", attack + point, attack},
        {{99, 100, 104, 118, 126, 128, 144, 156, 158}, "defend", defend + point, defend},
        {{125, 127, 145, 148, 165, 170, 177, 182, 234, 255, 261}, "hunt", hunt + point, hunt},
        {{171, 176, 183, 188}, "defend ground sites", hold + point, hold},
        {{217, 226, 232, 236, 247, 251}, "reconnaissance", recon + point, recon},
        {{227, 230}, "rescue and verification", "3 2 1 120 0 7000 8000 5000\n" + rescue,
         "3 2 1 120 01 7000 8000 4000\n" + rescue},
        {{152, 231, 233, 246, 248}, "kamikaze escort, carrier and convoy reconnaissance", escort + point, escort},
        {{129, 235, 238, 241, 242, 244, 250, 253, 256, 257, 259, 260, 262, 93, 96, 0, -1}, "any other", point, ""},
    };
    for (const auto& c : cases) {
        for (int32_t opCode : c.opCodes) {
            for (int32_t radius : {MissionRecord::kPointTarget, 4000}) {
                SCOPED_TRACE(std::string(c.kind) + ": OpCode " + std::to_string(opCode) + ", radius " +
                             std::to_string(radius));
                mission = std::make_unique<MissionRecord>();
                CrewCount = 0;
                calendar.SetDate(20630);
                std::strcpy(mission->mapName, "Midway");
                AddFlight("r0100", "F4F4", 1, 1, {At(0, 0, 0, 0, TAKEOFF), At(5000.9, -6000.9, 500, 300, NORMFLY)}, 1);
                mission->playerGroup = 0;
                mission->opCode = opCode;
                mission->targetRadius = radius;
                mission->targetPoint = Vec2{7000.4, 8000.6};
                mission->secondPoint = Vec2{9000, 10000};
                mission->targetName = "Column";
                mission->extraTargets[mission->extraTargetCount++] = Vec2{1, 2};
                NamedTarget& named = mission->namedTargets[mission->namedTargetCount++];
                named.position = Vec2{300, 400};
                std::strcpy(named.name, "0_Chief");
                Write();
                const std::string mis = Mis();
                const std::size_t at = mis.find("[Target]\n");
                ASSERT_NE(at, std::string::npos);
                // Finds the line break before the next section header; the + 1 below keeps that
                // break in the slice, so the last target line is compared whole.
                const std::size_t end = mis.find("\n[", at);
                EXPECT_EQ(mis.substr(at, end + 1 - at),
                          "[Target]\n" + (radius == MissionRecord::kPointTarget ? c.atPoint : c.atArea) +
                              "3 2 1 120 01 1 2 3000\n3 2 1 120 501 300 400 500 0 0_Chief 300 400\n");
            }
        }
    }
    // Rescue at radius 0: no target line before the second point's.
    mission = std::make_unique<MissionRecord>();
    CrewCount = 0;
    std::strcpy(mission->mapName, "Midway");
    AddFlight("r0100", "F4F4", 1, 1, {At(0, 0, 0, 0, TAKEOFF), At(5000.9, -6000.9, 500, 300, NORMFLY)}, 1);
    mission->playerGroup = 0;
    // A code between the 227 and 230 of the rescue row. No extra or named targets are added here,
    // so the second point's two lines are the entire section.
    mission->opCode = 228;
    mission->targetRadius = 0;
    mission->targetPoint = Vec2{7000.4, 8000.6};
    mission->secondPoint = Vec2{9000, 10000};
    Write();
    const std::string mis = Mis();
    const std::size_t at = mis.find("[Target]\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(mis.substr(at, mis.find("\n[", at) + 1 - at), "[Target]\n" + rescue);
}

// The third flight has one aircraft but a size of 0 from SetUp. Its pilot is listed, yet earns no
// flight break: after Last9 comes the end of his own line and then the closing break. In the
// golden briefing, the last name is followed by a flight break as well.
TEST_F(PacificMissionWriterTest, GroupListBreaksAfterEachFlight) {
    // Sizes 2, 2 and 0 with five listed pilots: breaks after the second and
    // the fourth.
    mission = std::make_unique<MissionRecord>();
    std::strcpy(mission->mapName, "Midway");
    AddFlight("r0100", "F4F4", 2, 1, {At(1000, 2000, 0, 0, TAKEOFF)});
    AddFlight("r0101", "F4F4", 2, 1, {At(1000, 2000, 0, 0, TAKEOFF)});
    AddFlight("r0102", "F4F4", 1, 1, {At(1000, 2000, 0, 0, TAKEOFF)});
    mission->playerGroup = 0;
    mission->ownGroup2 = 1;
    mission->ownGroup3 = 2;
    mission->opCode = 265;
    PlayerFlightSizes[0] = 2;
    PlayerFlightSizes[1] = 2;
    RouteDistanceKm = 0;
    Write();
    const std::string briefing = Briefing();
    // Comparing from the heading on keeps the weather, orders and route texts out of this test.
    const std::size_t at = briefing.find("Your group:\\n");
    ASSERT_NE(at, std::string::npos) << briefing;
    EXPECT_EQ(briefing.substr(at), "Your group:\\n    Last0 \\n    Last14 \\n\\n    Last1 \\n    Last15 \\n\\n"
                                   "    Last9 \\n\\n");
}

}  // namespace
