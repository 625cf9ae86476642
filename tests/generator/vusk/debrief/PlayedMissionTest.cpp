#include "fixtures/SampleServer.h"
#include "fixtures/VuskDebrief.h"

#include "vusk/debrief/DebriefRecord.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/messages/Calendar.h"
#include "vusk/mission/MissionFile.h"
#include "vusk/mission/MissionRecord.h"

#include "common/text/FixedText.h"

#include "DeathTests.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using vuskdebrief::kFrontMarkers;
using vuskdebrief::MissionText;
using vuskdebrief::WingText;

// ReadMission reads a text as it stands (how a file that ends early reads);
// ExpectStop and ExpectRead read it as a debriefing does, whole or cut short.
class PlayedMission : public VuskDebriefTest {
protected:
    // The file stops the run with -102 and the log line.
    void ExpectStop(const char* why, const std::string& text, const std::string& log) {
        SCOPED_TRACE(why);
        dir.Write("camp/played.mis", text);
        UX7_EXPECT_EXIT(record->ReadPlayedMission("camp/played.mis"), ExitCode(-102), "");
        EXPECT_EQ(Log(), log);
        dir.Write("Vusk.log", "");
    }
    // The file reads in a child process first (a file the reader refuses
    // ends the process), then into the record. Without death tests the test
    // process reads it at once.
    void ExpectRead(const std::string& text) {
        dir.Write("camp/played.mis", text);
        if (!testhost::DeathTestsSkipped()) {
            EXPECT_EXIT(std::exit(record->ReadPlayedMission("camp/played.mis") == 0 ? 0 : 1),
                        ::testing::ExitedWithCode(0), "");
            ASSERT_EQ(Log(), "") << "the reader refused the file";
        }
        ASSERT_EQ(record->ReadPlayedMission("camp/played.mis"), 0);
    }
};

TEST_F(PlayedMission, SortiesOfEveryWingInFileOrder) {
    WingText escort{"usa0103", 2, "P_40E", 99};
    WingText bombers{"g0100", 3, "JU_87B2", 100, true};
    ASSERT_EQ(ReadMission(MissionText({escort, bombers})), 0);
    ASSERT_EQ(record->sortieCount, 5);
    const char* const names[] = {"usa01030", "usa01031", "g01000", "g01001", "g01002"};
    for (int i = 0; i < 5; ++i) {
        const mp::SortieRecord& s = record->sorties[i];
        EXPECT_STREQ(s.aircraftName, names[i]);
        EXPECT_STREQ(s.pilotName, "");
        EXPECT_EQ(s.state, mp::PilotState::Disconnected);
        EXPECT_EQ(s.eventTime, mp::kNoEventTime);
    }
    EXPECT_EQ(record->sorties[0].plane->planeKey, "P_40E");
    EXPECT_EQ(record->sorties[0].Side(), 1);
    EXPECT_EQ(record->sorties[0].role, mp::SortieRole::Escort);
    EXPECT_EQ(record->sorties[4].plane->planeKey, "JU_87B2");
    EXPECT_EQ(record->sorties[4].Side(), 2);
    EXPECT_EQ(record->sorties[4].role, mp::SortieRole::Attack);
}

// The fuel line's mark gives the role: 99 anywhere first, then 98, then 97.
TEST_F(PlayedMission, RoleFromTheFuelLine) {
    const struct {
        int fuel;
        int32_t role;
    } cases[] = {{99, mp::SortieRole::Escort},  {98, mp::SortieRole::Patrol},   {97, mp::SortieRole::Recon},
                 {100, mp::SortieRole::Attack}, {9899, mp::SortieRole::Escort}, {979, mp::SortieRole::Recon}};
    for (const auto& c : cases) {
        record = std::make_unique<mp::DebriefRecord>();
        ASSERT_EQ(ReadMission(MissionText({WingText{"w", 1, "P_40E", c.fuel}})), 0);
        EXPECT_EQ(record->sorties[0].role, c.role) << c.fuel;
    }
}

// Home is the LANDING waypoint (or the first one without it); the far point
// the first of the waypoints farthest from the first, and the first itself
// when none lies farther.
TEST_F(PlayedMission, HomeAndFarPoint) {
    const struct {
        const char* why;
        std::vector<std::string> route;
        Vec2 home;
        Vec2 farPoint;
    } cases[] = {
        {"landing",
         {"TAKEOFF 10 10 0 0", "NORMFLY 10 5010 0 0", "NORMFLY 10 2010 0 0", "LANDING 20 20 0 0"},
         {20, 20},
         {10, 5010}},
        {"two points equally far: the earlier",
         {"TAKEOFF 0 0 0 0", "NORMFLY 3000 4000 0 0", "NORMFLY -5000 0 0 0", "LANDING 1 1 0 0"},
         {1, 1},
         {3000, 4000}},
        {"the second waypoint lands: no far point beyond the first",
         {"TAKEOFF 7 8 0 0", "LANDING 9 9 0 0"},
         {9, 9},
         {7, 8}},
        {"no landing before the end of the file: home is the first",
         {"NORMFLY 5 5 0 0", "NORMFLY 500 5 0 0"},
         {5, 5},
         {500, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        record = std::make_unique<mp::DebriefRecord>();
        WingText wing{"w", 1};
        wing.route = c.route;
        ASSERT_EQ(ReadMission(MissionText({wing}, "")), 0);
        ASSERT_EQ(record->sortieCount, 1);
        EXPECT_EQ(record->sorties[0].home.x, c.home.x);
        EXPECT_EQ(record->sorties[0].home.y, c.home.y);
        EXPECT_EQ(record->sorties[0].farPoint.x, c.farPoint.x);
        EXPECT_EQ(record->sorties[0].farPoint.y, c.farPoint.y);
    }
    // Each wing has its own far point, never the wing's before it.
    record = std::make_unique<mp::DebriefRecord>();
    WingText far{"a", 1};
    far.route = {"TAKEOFF 0 0 0 0", "NORMFLY 90000 0 0 0", "LANDING 0 0 0 0"};
    WingText stay{"b", 1};
    stay.route = {"TAKEOFF 100 100 0 0", "LANDING 100 100 0 0"};
    ASSERT_EQ(ReadMission(MissionText({far, stay})), 0);
    EXPECT_EQ(record->sorties[1].farPoint.x, 100.0);
}

// A task only for wings no player may join: reconnaissance for a recon
// plane with the recon mark, transport for up to three transports.
TEST_F(PlayedMission, TasksOfComputerWings) {
    const struct {
        WingText wing;
        int32_t task;
    } cases[] = {
        {{"r", 1, "FW_189A2", 97, true}, mp::AiTask::Recon}, {{"r", 1, "FW_189A2", 97, false}, mp::AiTask::None},
        {{"r", 1, "FW_189A2", 100, true}, mp::AiTask::None}, {{"t", 3, "LI_2", 100, true}, mp::AiTask::Transport},
        {{"t", 4, "LI_2", 100, true}, mp::AiTask::None},     {{"t", 2, "LI_2", 100, false}, mp::AiTask::None},
        {{"f", 2, "P_40E", 100, true}, mp::AiTask::None},
    };
    for (const auto& c : cases) {
        record = std::make_unique<mp::DebriefRecord>();
        ASSERT_EQ(ReadMission(MissionText({c.wing})), 0);
        EXPECT_EQ(record->sorties[0].aiTask, c.task)
            << c.wing.plane << " x" << c.wing.planes << " fuel " << c.wing.fuel << (c.wing.aiOnly ? " AI" : "");
    }
}

// The skill line is the line after "OnlyAI" when there is one, else the
// line after "Planes": either way the plane is the next line.
TEST_F(PlayedMission, OnlyAiLineIsPassedOver) {
    const std::string text =
        "  army 2\n[Wing]\n[w]\n  Planes 1\n  OnlyAI 1\n  Skill 3\n  Class air.BF_109F4\n  Fuel 98\n  weapons x\n"
        "[w_Way]\n  TAKEOFF 0 0 0 0\n  LANDING 5 5 0 0\n[v]\n  Planes 1\n  Skill 3\n  Class air.P_40E\n  Fuel 100\n"
        "  weapons x\n[v_Way]\n  TAKEOFF 0 0 0 0\n  LANDING 5 5 0 0\n[Chiefs]\n";
    ASSERT_EQ(ReadMission(text), 0);
    ASSERT_EQ(record->sortieCount, 2);
    EXPECT_EQ(record->sorties[0].plane->planeKey, "BF_109F4");
    EXPECT_EQ(record->sorties[1].plane->planeKey, "P_40E");
}

TEST_F(PlayedMission, GroupsAndStatics) {
    const std::string rest =
        "[Chiefs]\n  RTrain1 Chief.Train_Freight 1\n  5_Chief Chief.Column_Trucks 2\n[RTrain1_Road]\n"
        "  118000.00 52000.00 120.00\n[NStationary]\n"
        "r1 vehicles.artillery.Artillery$Zenit85mm_1939 1 109200.00 71300.00 90.00 0.0\n"
        "  n2 vehicles.stationary.Stationary$Tent_Camp 0 5.5 6.5 270\n[Target]\n3 1 1 180 01 64000 45000 1\n";
    ASSERT_EQ(ReadMission(MissionText({WingText{"w", 1}}, rest)), 0);
    ASSERT_EQ(record->groupCount, 2);
    EXPECT_STREQ(record->groups[1].name, "5_Chief");
    EXPECT_STREQ(record->groups[1].className, "Chief.Column_Trucks");
    EXPECT_EQ(record->groups[1].side, 2);
    ASSERT_EQ(record->staticCount, 2);
    EXPECT_STREQ(record->statics[0].className, "vehicles.artillery.Artillery$Zenit85mm_1939");
    EXPECT_EQ(record->statics[0].x, 109200.0);
    EXPECT_EQ(record->statics[1].side, 0);
    EXPECT_EQ(record->statics[1].heading, 270.0);

    // A group line beginning with a tab ends the list; without [Chiefs] the
    // statics follow the wings; a file may end inside the statics.
    record = std::make_unique<mp::DebriefRecord>();
    ASSERT_EQ(
        ReadMission(MissionText({}, "[Chiefs]\n  a Chief.Tank 1\n\tb Chief.Tank 1\n[NStationary]\ns x 2 1 2 3\n")), 0);
    EXPECT_EQ(record->groupCount, 1);
    EXPECT_EQ(record->staticCount, 1);
    record = std::make_unique<mp::DebriefRecord>();
    ASSERT_EQ(ReadMission(MissionText({}, "[NStationary]\ns x 2 1 2 3\n")), 0);
    EXPECT_EQ(record->staticCount, 1);
}

TEST_F(PlayedMission, FilesWithoutSomething) {
    EXPECT_EQ(record->ReadPlayedMission("camp/none.mis"), -1);
    EXPECT_EQ(ReadMission("[Wing]\n[w]\n  Planes 2\n"), 0) << "no army line: read to the end";
    EXPECT_EQ(record->sortieCount, 0);
    EXPECT_EQ(ReadMission("\r\n"), 0) << "a line end alone";
    EXPECT_EQ(Log(), "");
}

TEST_F(PlayedMission, CapacitiesAreExact) {
    std::string groups = "[Chiefs]\n";
    for (int i = 0; i < mp::DebriefRecord::kMaxGroups; ++i) groups += "  g" + std::to_string(i) + " Chief.Tank 1\n";
    std::string statics = "[NStationary]\n";
    for (int i = 0; i < mp::DebriefRecord::kMaxStatics; ++i) statics += "s" + std::to_string(i) + " a 1 1 1 0\n";
    std::vector<WingText> wings;
    for (int i = 0; i < 16; ++i) wings.push_back(WingText{"w" + std::to_string(i), 4});
    ASSERT_EQ(ReadMission(MissionText(wings, groups + statics)), 0);
    EXPECT_EQ(record->sortieCount, 64);
    EXPECT_EQ(record->groupCount, 3000);
    EXPECT_EQ(record->staticCount, 30000);

    const struct {
        const char* why;
        std::string text;
        const char* log;
    } cases[] = {
        {"65 aircraft", MissionText({WingText{"a", 60}, WingText{"b", 5}}), "Maximum 64 aircraft allowed\n"},
        {"3,001 groups", MissionText({}, groups + "  one Chief.Tank 2\n"), "Maximum 3000 moving groups allowed\n"},
        {"30,001 statics", MissionText({}, statics + "one a 1 1 1 0\n"), "Maximum 30000 stationary units allowed\n"},
    };
    for (const auto& c : cases) ExpectStop(c.why, c.text + kFrontMarkers, c.log);
}

// Every fault of the file is logged and stops the run with -102.
TEST_F(PlayedMission, Faults) {
    WingText wing{"w", 1};
    WingText noLanding{"w", 1};
    noLanding.route = {"TAKEOFF 0 0 0 0"};
    // The longest wing name the generator writes: a squad name of 31
    // characters and its suffix.
    const std::string longestWing = std::string(SquadRecord::kMaxName, 'x') + "33";
    const struct {
        const char* why;
        std::string text;
        std::string log;
    } cases[] = {
        {"unknown plane", MissionText({WingText{"w", 1, "NO_SUCH"}}), "Can't find plane NO_SUCH\n"},
        {"plane key of another case", MissionText({WingText{"w", 1, "p_40e"}}), "Can't find plane p_40e\n"},
        {"no route header",
         "  army 1\n[Wing]\n[w]\n  Planes 1\n  Skill 1\n  Class air.P_40E\n  Fuel 99\n  weapons x\n[w_Road]\n",
         "Can't find [Way][w_Road]\n"},
        {"a waypoint without its point", MissionText({WingText{"w", 1, "P_40E", 100, false, {"TAKEOFF 1"}}}),
         "Can't parse waypoint  TAKEOFF 1\n"},
        {"a route without a landing runs into the next section", MissionText({noLanding}),
         "Can't parse waypoint[Chiefs]\n"},
        {"group line of two words", MissionText({wing}, "[Chiefs]\n  g Chief.Tank\n"),
         "Can't parse moving group definition\n"},
        {"group of side 3", MissionText({wing}, "[Chiefs]\n  g Chief.Tank 3\n"),
         "Can't assign faction to moving group\n"},
        {"group name too long for its field", MissionText({wing}, "[Chiefs]\n  " + std::string(50, 'g') + " c 1\n"),
         "Can't parse moving group definition\n"},
        {"static without heading", MissionText({wing}, "[NStationary]\ns c 1 1 1\n"),
         "Can't parse Stationary target description\n"},
        {"static of side 3", MissionText({wing}, "[NStationary]\ns c 3 1 1 0\n"),
         "Can't assign faction to stationary target\n"},
        {"static class too long for its field",
         MissionText({wing}, "[NStationary]\ns " + std::string(80, 'c') + " 1 1 1 0\n"),
         "Can't parse Stationary target description\n"},
        {"wing name longer than any the generator writes", MissionText({WingText{longestWing + "x", 11}}),
         "Wing name too long: " + longestWing + "x\n"},
    };
    for (const auto& c : cases) ExpectStop(c.why, c.text + kFrontMarkers, c.log);
    // Every aircraft of the longest wing keeps its whole name, up to an index of two digits.
    ASSERT_NO_FATAL_FAILURE(ExpectRead(MissionText({WingText{longestWing, 11}}) + kFrontMarkers));
    EXPECT_EQ(record->sorties[10].aircraftName, longestWing + "10");
}

// A file cut short stops the run before anything of it is read: empty, its
// last line without its end (every line the writer writes ends with one),
// or cut at a line end anywhere before its front markers, the section the
// writer ends every mission with. Cut among the markers, it reads whole:
// the reader reads nothing past [NStationary].
TEST_F(PlayedMission, CutShort) {
    const WingText wing{"w", 2};
    const std::string whole =
        MissionText({wing}, "[Chiefs]\n  g Chief.Tank 1\n[g_Road]\n[NStationary]\ns c 1 1 1 0\n[Target]\n[House]\n") +
        kFrontMarkers;
    const std::size_t markers = whole.find("[FrontMarker]");
    // The text up to the end of the line that holds 'text', its line end included.
    const auto upToLineOf = [&whole](const std::string& text) {
        return whole.substr(0, whole.find('\n', whole.find(text)) + 1);
    };
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"an empty file", ""},
        {"its last line without its end", MissionText({wing}, "[NStationary]\ns c 1 1 1 0")},
        {"cut inside a wing block", whole.substr(0, 40)},
        {"cut inside the front markers' header", whole.substr(0, markers + 6)},
        {"cut at a line end before its army line", upToLineOf("TIME")},
        {"cut at a line end after the wing list", upToLineOf("  w\n")},
        {"cut at a line end inside a route", upToLineOf("NORMFLY")},
        {"cut at a line end inside [NStationary]", upToLineOf("s c 1")},
        {"cut at the line end before the front markers", whole.substr(0, markers)},
    };
    for (const auto& c : cases) ExpectStop(c.why, c.text, "Damaged mission file, nothing changed: camp/played.mis\n");

    const struct {
        const char* why;
        std::string text;
    } wholeCases[] = {
        {"whole", whole},
        {"cut at the line end after the header", upToLineOf("[FrontMarker]")},
        {"cut at a line end among the markers", upToLineOf("FrontMarker0")},
        // As an earlier writer put it after a template's last line that had no
        // line end.
        {"the header not at the start of its line", whole.substr(0, markers - 1) + whole.substr(markers)},
    };
    for (const auto& c : wholeCases) {
        SCOPED_TRACE(c.why);
        record = std::make_unique<mp::DebriefRecord>();
        ASSERT_NO_FATAL_FAILURE(ExpectRead(c.text));
        EXPECT_EQ(record->sortieCount, 2);
        EXPECT_EQ(record->groupCount, 1);
        EXPECT_EQ(record->staticCount, 1);
    }
}

// The writer copies the template's lines after [House] as they stand and
// puts its front markers' header on a line of its own after them, ending a
// last line that has no line end (a lone CR, or none) first: else the game
// would read the header as part of that line's section and show no front.
// Each such mission is whole and reads as one.
TEST_F(PlayedMission, TheWritersMissionReadsWhateverTheTemplateEndsWith) {
    TheConf.MPD = 4;
    const struct {
        const char* why;
        const char* tail;     // the template
        const char* written;  // the mission from its [House] line on
    } cases[] = {
        {"its last line with its end", "[House]\n[Rocket]\n", "[House]\n[Rocket]\n[FrontMarker]\n"},
        {"its last line without its end", "[House]\n[Rocket]", "[House]\n[Rocket]\n[FrontMarker]\n"},
        {"its last line ended by a CR alone", "[House]\n[Rocket]\r", "[House]\n[Rocket]\r\n[FrontMarker]\n"},
        {"no line after [House]", "[House]", "[House]\n[FrontMarker]\n"},
        {"no [House] line", "[Rocket]", "[House]\n[FrontMarker]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto mission = std::make_unique<mp::MissionRecord>();
        CopyText(mission->map, "SandsOfTime/load.ini");
        for (int32_t side : {1, 2}) {
            mp::Flight& f = mission->Flights(side)[mission->FlightCount(side)++];
            CopyText(f.name, side == 1 ? "usa0100" : "g0100");
            f.loadout = mp::FindPlaneKeyNoCase(side == 1 ? "P_40E" : "BF_109F4");
            ASSERT_NE(f.loadout, nullptr);
            f.planes = 2;
            f.route.count = 2;
            f.route.points[0] = Waypoint::Set(300, 1000, TAKEOFF);
            f.route.points[1] = Waypoint::Set(300, 1000, LANDING);
        }
        mp::MovingGroup& group = mission->chiefs[mission->chiefCount++];
        CopyText(group.name, "g");
        CopyText(group.className, "Chief.Tank");
        mp::StaticObject& object = mission->statics[mission->staticCount++];
        CopyText(object.name, "s");
        CopyText(object.className, "vehicles.stationary.Stationary$Tent");
        dir.Write("tpl.mis", c.tail);
        mp::Calendar calendar;
        calendar.SetDate(20615);
        mp::TownEntry noTowns[1];
        mp::WriteServerMission(*mission, "camp/played.mis", "tpl.mis", calendar, noTowns);
        const std::string written = ReadLf("camp/played.mis");
        ASSERT_EQ(written.substr(written.find("[House]")), c.written);

        record = std::make_unique<mp::DebriefRecord>();
        ASSERT_NO_FATAL_FAILURE(ExpectRead(dir.Read("camp/played.mis")));
        EXPECT_EQ(record->sortieCount, 4);
        EXPECT_EQ(record->groupCount, 1);
        EXPECT_EQ(record->staticCount, 1);
    }
}

// The mission writer and this reader as a pair, at the limits of what the
// generator builds: wings of squads with 31-character names, the statics a
// mission record holds, a template whose tail holds front markers of its
// own (the mission has two sections of them). Every wing, group and static
// reads back as written.
TEST_F(PlayedMission, WriterAtItsLimitsReadsBack) {
    TheConf.MPD = 4;
    auto mission = std::make_unique<mp::MissionRecord>();
    CopyText(mission->map, "SandsOfTime/load.ini");
    const mp::LoadoutRecord* plane = mp::FindPlaneKeyNoCase("P_40E");
    ASSERT_NE(plane, nullptr);
    std::vector<std::string> names;
    for (int32_t side : {1, 2}) {
        for (int i = 0; i < 3; ++i) {
            mp::Flight& f = mission->Flights(side)[mission->FlightCount(side)++];
            const std::string squad = std::string(SquadRecord::kMaxName - 1, side == 1 ? 'r' : 'b') + char('0' + i);
            CopyText(f.name, (squad + "33").c_str());
            names.push_back(f.name);
            f.loadout = plane;
            f.planes = 3;
            mp::Route& r = f.route;
            r.count = 3;
            for (int j = 0; j < 3; ++j) {
                r.points[j] = Waypoint::Set(300, 1000, j == 0 ? TAKEOFF : j == 2 ? LANDING : NORMFLY);
                r.points[j].x = 1000.0 * (j + 1);
                r.points[j].y = 2000.0;
            }
            r.targetMark = 1;
        }
    }
    mp::MovingGroup& group = mission->chiefs[mission->chiefCount++];
    CopyText(group.name, std::string(49, 'g').c_str());
    CopyText(group.className, std::string(49, 'c').c_str());
    group.side = 2;
    for (int i = 0; i < mp::MissionRecord::kMaxStatics; ++i) {
        mp::StaticObject& o = mission->statics[mission->staticCount++];
        std::snprintf(o.name, sizeof o.name, "%d_Static", i);
        CopyText(o.className, "vehicles.stationary.Stationary$Tent");
        o.side = 1 + i % 2;
    }
    dir.Write("tpl.mis", "[House]\n[FrontMarker]\n FrontMarker0 1000.00 2000.00 1\n");
    mp::Calendar calendar;
    calendar.SetDate(20615);
    mp::TownEntry noTowns[1];
    mp::WriteServerMission(*mission, "camp/played.mis", "tpl.mis", calendar, noTowns);
    const std::string written = ReadLf("camp/played.mis");
    ASSERT_EQ(written.substr(written.find("[House]\n")),
              "[House]\n[FrontMarker]\n FrontMarker0 1000.00 2000.00 1\n[FrontMarker]\n");

    ASSERT_NO_FATAL_FAILURE(ExpectRead(dir.Read("camp/played.mis")));
    ASSERT_EQ(record->sortieCount, 18);
    // The writer puts each side's flights from the last to the first.
    const int order[] = {2, 1, 0, 5, 4, 3};
    for (int w = 0; w < 6; ++w) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(record->sorties[w * 3 + i].aircraftName, names[order[w]] + std::to_string(i));
        }
    }
    ASSERT_EQ(record->groupCount, 1);
    EXPECT_STREQ(record->groups[0].name, group.name);
    EXPECT_STREQ(record->groups[0].className, group.className);
    EXPECT_EQ(record->staticCount, mp::MissionRecord::kMaxStatics);
    EXPECT_STREQ(record->statics[29999].name, "29999_Static");
    EXPECT_EQ(record->statics[29999].side, 2);
}

// A mission the generator wrote reads back: every wing's planes, the
// roles, the chiefs and statics of the file.
TEST_F(PlayedMission, ReadsTheWritersMission) {
    const std::string mission =
        "[MAIN]\r\n  MAP SandsOfTime/load.ini\r\n  army 1\r\n[Wing]\r\n  usa0103\r\n  g0100\r\n[usa0103]\r\n"
        "  Planes 4\r\n  Skill 1\r\n  Class air.HurricaneMkIIb\r\n  Fuel 98\r\n  weapons default\r\n[usa0103_Way]\r\n"
        "  TAKEOFF 129000.00 30000.00 0.00 0.00\r\n  NORMFLY 121100.00 52100.00 2550.00 460.00 g0100 5\r\n"
        "  LANDING 131000.00 30000.00 0.00 0.00\r\n[g0100]\r\n  Planes 4\r\n  OnlyAI 1\r\n  Skill 1\r\n"
        "  Class air.JU_87B2\r\n  Fuel 100\r\n  weapons 1xSC250_4xSC50\r\n[g0100_Way]\r\n"
        "  NORMFLY 50000.00 30000.00 2000.00 300.00\r\n  GATTACK 121000.00 52000.00 2000.00 300.00 RTrain1 1\r\n"
        "  LANDING 69000.00 30000.00 0.00 0.00\r\n[Chiefs]\r\n  RTrain1 Chief.Train_Freight 1\r\n[RTrain1_Road]\r\n"
        "  118000.00 52000.00 120.00\r\n[NStationary]\r\n"
        "9_Static vehicles.artillery.Artillery$Flak18_88mm 2 31500.00 31200.00 0.00 0.0\r\n[Target]\r\n";
    ASSERT_EQ(ReadMission(mission), 0);
    ASSERT_EQ(record->sortieCount, 8);
    EXPECT_STREQ(record->sorties[3].aircraftName, "usa01033");
    EXPECT_EQ(record->sorties[3].role, mp::SortieRole::Patrol);
    EXPECT_EQ(record->sorties[3].home.x, 131000.0);
    EXPECT_EQ(record->sorties[4].role, mp::SortieRole::Attack);
    EXPECT_EQ(record->sorties[4].farPoint.x, 121000.0);
    EXPECT_STREQ(record->groups[0].className, "Chief.Train_Freight");
    EXPECT_STREQ(record->statics[0].name, "9_Static");
}

}  // namespace
