/*
 * Builds mission records by hand, has the mission writer turn them into text, and compares that
 * text, whole or by the line, with what is expected. The fixture owns the record, the towns and a
 * minimal template; a case fills in flights, chiefs and statics, adjusts the global TheConf, then
 * writes "m.mis" and reads it back. The writer also stores the time, the clouds and the winter
 * flag in the record, so a case may check the file or the record. Cases whose result hangs on the
 * random draws seed the generator before the write.
 */
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskRoutes.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/mission/MissionFile.h"
#include "vusk/mission/MissionRecord.h"
#include "vusk/run/RunExit.h"

#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

namespace {


// One route point in the order the cases list it. Altitude comes before speed here, while
// Waypoint::Set takes speed first, so SetRoute has to swap the two.
struct Point {
    double x, y, altitude, speed;
    int32_t kind;
};

// Replaces the flight's route: the count restarts at 0, so points of an earlier call are
// overwritten. The mark is an index into the points and is stored unchecked, which lets a case
// place it outside the route.
void SetRoute(mp::Flight& flight, std::initializer_list<Point> points, int32_t mark) {
    mp::Route& r = flight.route;
    r.count = 0;
    for (const Point& p : points) {
        Waypoint& w = r.points[r.count++];
        // Set builds a whole waypoint, so the position has to be assigned after it; the other way
        // round it would be overwritten.
        w = Waypoint::Set(p.speed, p.altitude, p.kind);
        w.x = p.x;
        w.y = p.y;
    }
    r.targetMark = mark;
}

// Takes the next free slot and raises the count. The road texts reach the file as given, with no
// indent added, so a caller that wants leading spaces puts them in the text. An empty list gives a
// chief whose road section is a header alone.
void AddChief(mp::MissionRecord& m, const char* name, const char* className, int32_t side,
              std::initializer_list<const char*> road) {
    mp::MovingGroup& g = m.chiefs[m.chiefCount++];
    CopyText(g.name, name);
    CopyText(g.className, className);
    g.side = side;
    for (const char* text : road) CopyText(g.roadPoints[g.roadPointCount++].text, text);
}

// Appends one static. The default heading is the value a new record already holds, so leaving it
// out shows as 360.00 in the written line.
void AddStatic(mp::MissionRecord& m, const char* name, const char* className, int32_t side, double x, double y,
               double heading = 360.0) {
    mp::StaticObject& s = m.statics[m.staticCount++];
    CopyText(s.name, name);
    CopyText(s.className, className);
    s.side = side;
    s.x = x;
    s.y = y;
    s.heading = heading;
}

// The record is kept on the heap, as it holds arrays for tens of thousands of objects. Flights
// point at the loadouts and town entries at the points, so these are members and outlive each
// write.
class VuskMissionFile : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        // Slot 1 of 4 puts the mission in the second quarter of the day's hours. Slots count from
        // 0.
        TheConf.MPD = 4;
        TheConf.slot = 1;
        mission = std::make_unique<mp::MissionRecord>();
        CopyText(mission->map, "Smolensk/load.ini");
        // Two entries are filled in; the third gets no point and so ends the list for the front
        // markers.
        towns[0].side = 2;
        towns[0].point = &points[0];
        towns[1].side = 1;
        towns[1].point = &points[1];
        points[0].x = 10000;
        points[0].y = 20000;
        // Fractions that survive two decimals, so a marker that rounds to whole metres would show.
        points[1].x = 30000.5;
        points[1].y = 40000.25;
        // The smallest template: the [House] header with nothing after it, so nothing is carried
        // over into the mission unless a case writes its own.
        dir.Write("tpl.mis", "[House]\n");
    }
    // Writes "m.mis" for the date with the template "tpl.mis"; the file with
    // LF line ends.
    std::string Write(CampaignDate date = 10622) {
        mp::Calendar calendar;
        // The first digit of a date counts years from 1940, followed by month and day: 10622 is 22
        // June 1941.
        calendar.SetDate(date);
        mp::WriteServerMission(*mission, "m.mis", "tpl.mis", calendar, towns);
        return ReadLf("m.mis");
    }
    // The one line of the file that begins with the text; "" when none does.
    std::string LineBeginning(const std::string& file, const std::string& start) {
        std::istringstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            // A line shorter than the text compares unequal rather than throwing, since position 0
            // is valid even in an empty line.
            if (line.compare(0, start.size(), start) == 0) return line;
        }
        return "";
    }
    // Returns a reference into the record's own array, so it stays valid while more flights are
    // added. The loadout is kept by address and must live as long as the record is used.
    mp::Flight& AddFlight(int32_t side, const char* name, const mp::LoadoutRecord& loadout) {
        // FlightCount gives a reference to the side's counter, so this one expression picks the
        // free slot and claims it.
        mp::Flight& f = mission->Flights(side)[mission->FlightCount(side)++];
        CopyText(f.name, name);
        f.loadout = &loadout;
        return f;
    }

    std::unique_ptr<mp::MissionRecord> mission;
    mp::TownPoint points[2];
    mp::TownEntry towns[3];
    // The first argument is the side, which has to agree with the side the flight is added to.
    const mp::LoadoutRecord red = mp::LoadoutRecord(1, mp::Fighter, "P_39N1", 350, 3000, "default", 4101, 4508, 1);
    const mp::LoadoutRecord blue = mp::LoadoutRecord(2, mp::Fighter, "BF_109F4", 400, 3000, "2xSC250", 4101, 4508, 1);
};

// A record built by hand against the file written by hand from the format.
// Seed 7 with 4 missions a day in slot 1: TIME 10.75; weather 11 at that
// hour uses distribution 4, whose draw 15 gives cloud type 1; cloud base 500.
TEST_F(VuskMissionFile, AgainstGoldenFile) {
    TheConf.dayWeather = 11;
    // Forces OnlyAI on the Blue flights, so patrol and bomber get the line although their own flag
    // is not set.
    TheConf.AIvsRed = true;
    mp::Flight& leader = AddFlight(1, "usa0100", red);
    leader.skill = 2;
    // Mark 2 is the GATTACK point, which supplies Red's [Target] line, cut to whole metres: 12345
    // 23456.
    SetRoute(leader,
             {{1000, 2000, 0, 0, TAKEOFF},
              {1234.5, 2345.67, 300, 180, NORMFLY},
              {12345.67, 23456.78, 800, 350, GATTACK},
              {1000, 2000, 0, 0, LANDING}},
             2);
    // Refers to the chief added further down, whose second road point lies exactly on this
    // flight's attack point.
    CopyText(leader.targetName, "12_Chief 1");
    mp::Flight& escort = AddFlight(1, "usa0110", red);
    escort.planes = 2;
    escort.skill = 3;
    escort.fuel = 99;
    escort.escort = 1;
    // Red is not covered by AIvsRed, so this flight has the line through its own flag.
    escort.onlyAI = 1;
    SetRoute(escort,
             {{1000, 2000, 500, 350, NORMFLY}, {1500, 2500, 1500, 350, NORMFLY}, {1000, 2000, 0, 0, LANDING}}, 1);
    // A flight without planes stays counted in the record, but neither [Wing] nor a section of its
    // own may show it.
    mp::Flight& none = AddFlight(1, "usa0120", red);
    none.planes = 0;
    SetRoute(none, {{1, 1, 1, 1, NORMFLY}}, 0);

    mp::Flight& patrol = AddFlight(2, "g0100", blue);
    patrol.planes = 3;
    patrol.fuel = 98;
    // The ship chief added below stands at 90000 91000, the same place as this route's first and
    // last points.
    CopyText(patrol.homeShipName, "7_Ship");
    CopyText(patrol.targetName, "usa0100 2");
    // As Blue's flight 0, this flight supplies the Blue [Target] line through mark 1; the bomber
    // after it adds none.
    SetRoute(patrol,
             {{90000, 91000, 0, 0, TAKEOFF}, {91000, 92000, 1000, 400, NORMFLY}, {90000, 91000, 0, 0, LANDING}}, 1);
    mp::Flight& bomber = AddFlight(2, "g0101", blue);
    bomber.planes = 1;
    bomber.skill = 0;
    bomber.escort = 1;
    SetRoute(bomber,
             {{80000.5, 81000.25, 0, 0, TAKEOFF}, {70000, 71000, 600, 300, GATTACK}, {80000.5, 81000.25, 0, 0, LANDING}},
             1);

    AddChief(*mission, "7_Ship", "ships.Ship$Marat", 2, {"  90000.00 91000.00 120.00 0 2 5.000000"});
    AddChief(*mission, "12_Chief", "Armor.1-BT7", 1, {"  12000.00 23000.00 120.00", "  12345.67 23456.78 120.00"});
    AddStatic(*mission, "0_Static", "vehicles.artillery.Artillery$Flak18_88mm", 1, 1000.5, 2000.25, 90);
    // At 10.75 the campfire is left out of the file, so the statics around it must close up
    // without a gap. Its side 0, like the siren's, belongs to neither Red nor Blue.
    AddStatic(*mission, "1_Static", "vehicles.stationary.Campfire$CampfireAirfield", 0, 1, 2);
    AddStatic(*mission, "2_Static", "vehicles.planes.Plane$I_16TYPE24", 1, 3000, 4000);
    AddStatic(*mission, "3_Static", "vehicles.stationary.Siren$SirenCity", 0, 5000, 6000);

    // Lines both before and after [House], with CRLF ends: the [MAIN] block must not be copied,
    // while the house line and the whole [Rocket] section must be.
    dir.Write("tpl.mis", "[MAIN]\r\n  MAP Smolensk/load.ini\r\n[House]\r\nHouse1 1 2 3\r\n[Rocket]\r\nrocket line\r\n");
    // Seeded directly before the write, because the writer's first draws are the time, the weather
    // and the cloud base; a draw in between would shift all three.
    CrtSrand(7);
    mp::Calendar calendar;
    calendar.SetDate(10622);
    mp::WriteServerMission(*mission, "m.mis", "tpl.mis", calendar, towns);
    // Read as raw bytes, since the line ends are checked too and Write() would already have turned
    // them into LF.
    const std::string written = dir.Read("m.mis");
    EXPECT_EQ(Lf(written), MissionGolden("Mission.mis"));
    EXPECT_TRUE(AllLinesEndInCrLf(written));
    EXPECT_EQ(mission->TIME, 10.75);
    EXPECT_EQ(mission->CloudType, 1);
    EXPECT_EQ(mission->CloudHeight, 500.0);
    EXPECT_EQ(Log(), "");
}

// The season of the date picks the map file and the winter flag on Moscow, Stgrad and Ardennes.
// Normandy changes its file between 7 and 8 June 1944, Net8Islands keeps its file and clears the
// flag even in December, and a map outside these rules leaves both alone.
TEST_F(VuskMissionFile, MapLines) {
    const struct {
        const char* map;
        CampaignDate date;
        const char* line;
        int32_t winter;  // -1: as the builder set it
    } cases[] = {
        {"Moscow/load.ini", 20310, "  MAP Moscow/sload.ini", 0},   // 10 March 1942
        {"Moscow/load.ini", 20215, "  MAP Moscow/load.ini", 1},    // 15 February
        {"Moscow/sload.ini", 21105, "  MAP Moscow/load.ini", 1},   // 5 November
        {"Moscow/load.ini", 21031, "  MAP Moscow/sload.ini", 0},   // 31 October
        {"Stgrad/load.ini", 21201, "  MAP Stgrad/load.ini", 1},
        {"Stgrad/sload.ini", 20601, "  MAP Stgrad/sload.ini", 0},
        {"Ardennes/load.ini", 41130, "  MAP Ardennes/sload.ini", 0},
        {"Ardennes/load.ini", 41201, "  MAP Ardennes/wload.ini", 1},
        {"Net8Islands/load.ini", 41201, "  MAP Net8Islands/load.ini", 0},
        {"Normandy/load.ini", 40607, "  MAP Normandy/load2.ini", 0},
        {"Normandy/load.ini", 40608, "  MAP Normandy/load1.ini", 0},
        {"Smolensk/load.ini", 10101, "  MAP Smolensk/load.ini", -1},
        {"moscow/load.ini", 10101, "  MAP moscow/load.ini", -1},  // case counts
    };
    for (const auto& c : cases) {
        CopyText(mission->map, c.map);
        // Neither 0 nor 1, so a map that leaves the flag untouched can be told from one that sets
        // it.
        mission->winter = 7;
        const std::string file = Write(c.date);
        EXPECT_EQ(LineBeginning(file, "  MAP"), c.line) << c.map << " " << c.date;
        EXPECT_EQ(mission->winter, c.winter == -1 ? 7 : c.winter) << c.map << " " << c.date;
    }
}

TEST_F(VuskMissionFile, MissionTimeDraws) {
    // The same seed and slot as the golden file, so the time must again be 10.75. Any draw made
    // ahead of the time would move it.
    CrtSrand(7);
    Write();
    EXPECT_EQ(mission->TIME, 10.75) << "the writer draws the time after the MAP line";
}

// On the Ardennes, Normandy and Net8Islands maps a Red plane ends in "us"; a Blue one on
// Net8Islands ends in "ja", but on Ardennes has no ending. Side 0 is written as 2. The position is
// given with two decimals, so 1 and 2 become 1.00 and 2.00.
TEST_F(VuskMissionFile, StaticLines) {
    const struct {
        const char* map;
        const char* className;
        int32_t side;
        const char* line;  // "" when left out
    } cases[] = {
        {"Ardennes/load.ini", "vehicles.planes.Plane$P_47", 1, "S vehicles.planes.Plane$P_47 1 1.00 2.00 360.00 0.0 us"},
        {"Normandy/load.ini", "vehicles.planes.Plane$P_47", 1, "S vehicles.planes.Plane$P_47 1 1.00 2.00 360.00 0.0 us"},
        {"Net8Islands/load.ini", "vehicles.planes.Plane$P_47", 1, "S vehicles.planes.Plane$P_47 1 1.00 2.00 360.00 0.0 us"},
        {"Net8Islands/load.ini", "vehicles.planes.Plane$A6M", 2, "S vehicles.planes.Plane$A6M 2 1.00 2.00 360.00 0.0 ja"},
        {"Ardennes/load.ini", "vehicles.planes.Plane$Bf_109", 2, "S vehicles.planes.Plane$Bf_109 2 1.00 2.00 360.00 0.0"},
        {"Smolensk/load.ini", "vehicles.planes.Plane$I_16", 1, "S vehicles.planes.Plane$I_16 1 1.00 2.00 360.00 0.0"},
        {"Smolensk/load.ini", "vehicles.planes.Plane$I_16", 0, "S vehicles.planes.Plane$I_16 2 1.00 2.00 360.00 0.0"},
        {"Ardennes/load.ini", "vehicles.stationary.Campfire$C", 1, ""},
    };
    for (const auto& c : cases) {
        CopyText(mission->map, c.map);
        // Empties the list so that each case has a single static, in slot 0.
        mission->staticCount = 0;
        AddStatic(*mission, "S", c.className, c.side, 1, 2);
        const std::string file = Write();
        // 14 is the length of the header with its line end, so the text starts at the first static
        // line.
        const std::string after = file.substr(file.find("[NStationary]\n") + 14);
        const std::string line = after.substr(0, after.find('\n'));
        // With no static written, the next line is already the [Target] header, which counts as
        // left out.
        EXPECT_EQ(line == "[Target]" ? "" : line, c.line) << c.map << " " << c.className;
    }
}

// A generated mission starts between 7:00 and 16:45, inside the hours in
// which campfires are left out.
TEST_F(VuskMissionFile, NoCampfireInAGeneratedMission) {
    AddStatic(*mission, "F", "vehicles.stationary.Campfire$CampfireAirfield", 0, 1, 2);
    for (int32_t mpd : {1, 4, 41}) {
        // One slot for 1 mission a day, slots 0 and 3 for 4, and 0, 3, up to 39 for 41.
        for (int32_t slot = 0; slot < mpd; slot += 3) {
            TheConf.MPD = mpd;
            TheConf.slot = slot;
            // A seed of its own for each pair, such as 403 for slot 3 of 4, so a failure can be
            // repeated.
            CrtSrand(static_cast<unsigned>(mpd * 100 + slot));
            const std::string file = Write();
            EXPECT_EQ(file.find("Campfire"), std::string::npos) << mpd << " " << slot;
            EXPECT_GE(mission->TIME, 7.0);
            EXPECT_LE(mission->TIME, 16.75);
        }
    }
}

TEST_F(VuskMissionFile, WingListAndEmptyFlights) {
    // The empty flight comes first, so skipping it must not shift or drop the one after it.
    AddFlight(1, "r0", red).planes = 0;
    SetRoute(AddFlight(1, "r1", red), {}, 0);
    const std::string file = Write();
    EXPECT_NE(file.find("[Wing]\n  r1\n[r1]\n"), std::string::npos) << "planes 0: neither listed nor written";
    EXPECT_EQ(file.find("  r0\n"), std::string::npos);
    EXPECT_EQ(file.find("[r0]"), std::string::npos);
    EXPECT_NE(file.find("[r1_Way]\n[NStationary]\n"), std::string::npos) << "an empty route: the header alone";
    EXPECT_EQ(file.find("[Chiefs]"), std::string::npos) << "no chiefs, no [Chiefs]";
    EXPECT_NE(file.find("[NStationary]\n[Target]\n"), std::string::npos) << "[NStationary] always";
}

// AIvsBlue marks the Red flights and AIvsRed the Blue ones: the setting names the opponent, and
// the other side is left to the AI. A flight's own flag is enough without either.
TEST_F(VuskMissionFile, OnlyAILines) {
    const struct {
        bool flag, aiVsBlue, aiVsRed;
        int32_t side;
        bool written;
    } cases[] = {
        {false, false, false, 1, false}, {true, false, false, 1, true},  {false, true, false, 1, true},
        {false, false, true, 1, false},  {false, false, true, 2, true},  {false, true, false, 2, false},
    };
    for (const auto& c : cases) {
        // Clears both sides, so the flight of the previous case cannot supply the line being
        // looked for.
        mission->redFlightCount = mission->blueFlightCount = 0;
        TheConf.AIvsBlue = c.aiVsBlue;
        TheConf.AIvsRed = c.aiVsRed;
        mp::Flight& f = AddFlight(c.side, "f", c.side == 1 ? red : blue);
        // Set in both directions, because the slot is reused and would otherwise keep the flag of
        // an earlier case.
        f.onlyAI = c.flag ? 1 : 0;
        const std::string file = Write();
        EXPECT_EQ(file.find("  OnlyAI 1\n") != std::string::npos, c.written)
            << c.flag << c.aiVsBlue << c.aiVsRed << " side " << c.side;
    }
}

// [Target] takes the attack point in a land mission and the last point in a
// carrier battle; a side without a flight 0, or whose mark lies outside its
// route, has no line.
TEST_F(VuskMissionFile, TargetLines) {
    mp::Flight& r = AddFlight(1, "r", red);
    // Negative and fractional coordinates tell truncation from rounding: -3.9 must give -3, not
    // -4, and 4.5 gives 4.
    SetRoute(r, {{1.9, 2.9, 0, 0, TAKEOFF}, {-3.9, 4.5, 0, 0, GATTACK}, {5.5, 6.5, 0, 0, LANDING}}, 1);
    std::string file = Write();
    // The text runs on to [StaticCamera], so an extra line for Blue would break the match.
    EXPECT_NE(file.find("[Target]\n3 1 1 180 01 -3 4 1\n[StaticCamera]"), std::string::npos)
        << "truncated toward zero; no Blue flight, no Blue line";
    // The mark still points at the attack point, yet the line must now show the landing point, 5.5
    // 6.5, as 5 6.
    TheConf.carrierBattle = true;
    file = Write();
    EXPECT_NE(file.find("[Target]\n3 1 1 180 01 5 6 1\n"), std::string::npos);
    TheConf.carrierBattle = false;
    // One past the last index of a three-point route, the nearest value outside it. Red loses its
    // line and Blue's must follow the header directly.
    r.route.targetMark = 3;
    mp::Flight& b = AddFlight(2, "b", blue);
    SetRoute(b, {{10, 20, 0, 0, TAKEOFF}, {30, 40, 0, 0, GATTACK}}, 1);
    file = Write();
    EXPECT_NE(file.find("[Target]\n3 1 1 180 01 30 40 1\n[StaticCamera]"), std::string::npos);
}

// What follows the first line starting with [House] is copied to the mission, with line ends made
// uniform. An indented or repeated [House] after that is plain text, and a template without the
// header gives an empty tail.
TEST_F(VuskMissionFile, TemplateTail) {
    using namespace std::string_literals;
    // Long enough to show that a line is carried over whole and not split into pieces.
    const std::string longLine(1500, 'x');
    const struct {
        // Held as a string and not a char pointer, as some templates contain a NUL that would
        // otherwise cut them short.
        std::string templateText;
        std::string tail;  // between "[House]\n" and "[FrontMarker]"
    } cases[] = {
        {"[MAIN]\n[House]\n", ""},
        {"[MAIN]\nno house here\n", ""},
        {"[House]\r\n  a 1\r\n[X]\r\n\r\n  [House]\r\nb\r\n", "  a 1\n[X]\n\n  [House]\nb\n"},
        // A last line without its end gets one: the header begins its own line.
        {"[House] with more\nc\n[House]\nd", "c\n[House]\nd\n"},
        {"[House]\n" + longLine, longLine + "\n"},
        // A NUL ends a line's text, not the line: the next line keeps its own.
        {"[House]\na\0b\n[X]\n"s, "a\n[X]\n"},
        {"[House]\n" + longLine + "\0b\n[X]\n"s, longLine + "\n[X]\n"},
        {"[House]\n[X]\na\0b"s, "[X]\na\n"},
        // A byte 26 ends the text, as the game reads the mission.
        {"[House]\r\n[X]\r\n\x1A", "[X]\n"},
        {"[House]\n[X]\x1A\n[Y]\n", "[X]\n"},
    };
    for (const auto& c : cases) {
        dir.Write("tpl.mis", c.templateText);
        const std::string file = Write();
        // 8 is the length of the header with its line end. The search stops at the first [House],
        // the one the writer puts out, so later copies stay inside the tail.
        const std::size_t from = file.find("[House]\n") + 8;
        EXPECT_EQ(file.substr(from, file.find("[FrontMarker]") - from), c.tail) << c.templateText.substr(0, 40);
    }
}

TEST_F(VuskMissionFile, MissingTemplate) {
    dir.Write("tpl.mis", "");
    std::remove((dir / "tpl.mis").c_str());
    // The exit happens in a child process, so the log and the folder are checked from here
    // afterwards.
    UX7_EXPECT_EXIT(Write(), ExitCode(-1104), "");
    EXPECT_EQ(Log(), "Can't open tpl.mis");
    EXPECT_FALSE(dir.Exists("m.mis")) << "no mission file cut short";
}

// The run's own failure, not the code of a template that does not open.
TEST_F(VuskMissionFile, MissionFileThatCannotBeCreated) {
    // The template from SetUp is in place, so the folder that does not exist is the one thing that
    // can fail.
    UX7_EXPECT_EXIT(
        {
            mp::Calendar calendar;
            mp::WriteServerMission(*mission, "nofolder/m.mis", "tpl.mis", calendar, towns);
        },
        ExitCode(exitcode::NotGenerated), "");
    EXPECT_EQ(Log(), "Can't write nofolder/m.mis\n");
}

TEST_F(VuskMissionFile, FrontMarkersUpToTheEndEntry) {
    // A null point ends the list: the first town alone gets a marker, and the second is dropped
    // although its side is still set.
    towns[1].point = nullptr;
    const std::string file = Write();
    EXPECT_EQ(file.substr(file.find("[FrontMarker]")), "[FrontMarker]\n FrontMarker0 10000.00 20000.00 2\n");
}

// The ship's line carries three more values, the last being SlowFire, while the train's line stops
// after the side. Side 0 of the train comes out as 2, as it does for statics.
TEST_F(VuskMissionFile, ShipChiefsTakeSlowFire) {
    TheConf.SlowFire = 2.5f;
    // No road points: the ship still gets its [1_Ship_Road] header, directly followed by the next
    // one.
    AddChief(*mission, "1_Ship", "Ships.USSEssexCV9", 1, {});
    AddChief(*mission, "2_Chief", "Trains.T1", 0, {"x"});
    const std::string file = Write();
    EXPECT_NE(file.find("[Chiefs]\n  1_Ship Ships.USSEssexCV9 1 0 0 2.5\n  2_Chief Trains.T1 2\n[1_Ship_Road]\n"
                        "[2_Chief_Road]\nx\n[NStationary]"),
              std::string::npos);
}

}  // namespace
