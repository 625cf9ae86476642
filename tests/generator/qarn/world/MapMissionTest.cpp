/*
 * Runs WarDB::ReadMapMission over small mission files written for each test and checks the lists
 * it fills, the names it gives, what it drops at the front, the limits of its lists and the
 * messages with which it stops. Mis holds one side's file section by section; a test fills in red
 * and blue, Write puts them in the test folder, and Read passes their names with the front markers
 * to the world. Map data, front and topo files are written by the tests that need them. A second
 * read meant to succeed gets a new WarDB, so that its counts start afresh.
 */
#include "fixtures/WorldFixture.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/world/MapTables.h"

#include "DeathTests.h"

#include <cstdio>
#include <cstring>

namespace {

// A map mission file of the simulator's format, in the parts the reader
// looks at.
struct Mis {
    std::string map = "CoralSea/load.ini";
    std::string flights;
    std::string chiefs;
    std::string roads;
    std::string statics;
    std::string buildings;  // with a [Buildings] header when not empty
    std::string tail;

    std::string Text(bool crlf = false) const {
        // The sections stand in the order in which the reader meets them. [NStationary] is written
        // even without rows, because it is what ends the run of road sections.
        std::string text = "[MAIN]\n  MAP " + map + "\n  TIME 12.0\n" + flights + "[Chiefs]\n" + chiefs + roads +
                           "[NStationary]\n" + statics + (buildings.empty() ? "" : "[Buildings]\n" + buildings) + tail;
        if (!crlf) return text;
        std::string out;
        for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    }
};

std::string Flight(const char* name, const char* first, double x1, double y1, const char* second, double x2,
                   double y2) {
    return std::string("[") + name + "_Way]\n  " + first + " " + std::to_string(x1) + " " + std::to_string(y1) +
           " 0 0 &0\n  " + second + " " + std::to_string(x2) + " " + std::to_string(y2) + " 500 300 &0\n";
}

// The front runs along x = 0: side 1 west, side 2 east.
class MapMissionTest : public WorldTest {
protected:
    // The markers lie at equal distances from x = 0, so that line divides the sides: a point at x
    // = -1000 is 9,000 m from the side 1 marker and 11,000 m from the other.
    TestFront front{{1, -10000, 0}, {2, 10000, 0}};
    Mis red, blue;

    void SetUp() override {
        WorldTest::SetUp();
        // With intensity 0 the front file adds nothing, as FrontFile shows, so the tests start
        // from 1.
        Settings.GroundIntensity = 1;
    }
    void Write() {
        // Red gets CRLF line ends and blue plain ones, so a normal read covers both; a carriage
        // return left on a red line would show in the stored road point text.
        dir.Write("Camp/MapRed.mis", red.Text(true));
        dir.Write("Camp/MapBlue.mis", blue.Text());
    }
    int32_t Read(const char* topo = nullptr, CampaignDate date = 0) {
        return world->ReadMapMission("Camp\\MapRed.mis", "Camp\\MapBlue.mis", "Camp\\MapFront.mis", front.Markers(),
                                     topo, date);
    }
    // Reads, expecting the run to stop with this in its error log.
    void ExpectStop(const std::string& message) {
        std::remove((dir / "Qarn.log").c_str());  // the error log holds the stopped run's lines only
        Write();
        UX7_EXPECT_EXIT(Read(), ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(ReadLf("QarnERROR.log"), message);
    }
};

TEST_F(MapMissionTest, ReadsBothSidesFiles) {
    red.chiefs = "  0_Chief Armor.1-PzVA 1\n  1_Chief Trains.Wagon 1\n";
    red.roads = "[0_Chief_Road]\n  -1000.00 1000.00 120.00 0 2 5.5\n  -2000.00 1000.00 120.00\n"
                "[1_Chief_Road]\n  -3000 0\n";
    // After the heading come one more number, then delay, skill and country, and these may be
    // missing. The first gun thus has delay 600, skill 1 and country us.
    red.statics = "  1_Static vehicles.artillery.Artillery$Gun 1 -1000.00 -1000.00 270.00 0.0 600 1 us\n"
                  "  2_Static vehicles.artillery.Artillery$Gun 1 -1000.00 -1000.00 90.00 0.0 7000 5\n"
                  "  3_Static vehicles.artillery.Artillery$Gun 1 1000.00 -1000.00 90.00\n"  // east: dropped
                  "  4_Static vehicles.stationary.Campfire$X 0 3000 0 0\n"                     // side 0 campfire: kept
                  "  5_Static vehicles.artillery.Artillery$Gun 0 -3000 0 0\n";                 // side 0: dropped
    red.buildings = "  0_bld buildings.House$Church 5 -500.00 200.00 10.00\n";
    blue.chiefs = "  0_Chief Ships.Destroyer 2\n";
    blue.roads = "[0_Chief_Road]\n  3000 3000\n  4000 3000\n";
    blue.statics = "  1_Static vehicles.artillery.Artillery$Gun 2 1000.00 -1000.00 90.00 0.0 100 0 gb\n";
    blue.buildings = "  0_bld buildings.House$Church 5 -500.00 200.00 10.00\n"  // side 2 in the west: dropped
                     "  1_bld buildings.House$Church 5 500.00 200.00 10.00\n";
    Write();
    ASSERT_EQ(Read(), 0);
    EXPECT_STREQ(world->MapFile, "CoralSea/load.ini");
    EXPECT_STREQ(world->MapName, "CoralSea");
    EXPECT_EQ(world->Winter, 0);

    ASSERT_EQ(world->MovingGroupCount, 3);
    EXPECT_STREQ(world->MovingGroups[0].Name, "0_Chief");
    EXPECT_STREQ(world->MovingGroups[0].Class, "Armor.1-PzVA");
    ASSERT_EQ(world->MovingGroups[0].RoadPointCount, 2);
    EXPECT_STREQ(world->MovingGroups[0].RoadPoints[0].Text, "  -1000.00 1000.00 120.00 0 2 5.5");
    EXPECT_EQ(world->MovingGroups[0].RoadPoints[1].X, -2000.0);
    EXPECT_STREQ(world->MovingGroups[2].Name, "2_Chief") << "blue groups follow the red ones";
    EXPECT_EQ(world->MovingGroups[2].Side, 2);

    // Six units less the eastern gun of side 1 and the gun of side 0. Red's five use up numbers 0
    // to 4, so the blue one is 5.
    ASSERT_EQ(world->StaticCount, 4);
    const StaticObject& a = world->Statics[0];
    EXPECT_STREQ(a.Name, "0_RedStatic");
    EXPECT_EQ(a.Heading, 270.0);
    EXPECT_EQ(a.Delay, 600);
    EXPECT_EQ(a.Skill, 1);
    EXPECT_STREQ(a.Country, "us");
    EXPECT_EQ(world->Statics[1].Delay, 0) << "7000 is beyond 5,940";
    EXPECT_EQ(world->Statics[1].Skill, 2) << "5 is beyond 3";
    EXPECT_STREQ(world->Statics[1].Country, "");
    EXPECT_STREQ(world->Statics[2].Name, "3_RedStatic") << "names are given before the front filter";
    EXPECT_EQ(world->Statics[2].Side, 0);
    EXPECT_STREQ(world->Statics[3].Name, "5_BlueStatic");
    EXPECT_STREQ(world->Statics[3].Country, "gb");
    EXPECT_EQ(world->Statics[3].Skill, 0);

    ASSERT_EQ(world->BuildingCount, 2);
    EXPECT_STREQ(world->Buildings[0].Name, "0_bld");
    EXPECT_EQ(world->Buildings[0].Side, 1);
    // The blue building dropped in the west had used up number 1. The side of a building is that
    // of its file: the rows have 5 in the place where a unit has its side.
    EXPECT_STREQ(world->Buildings[1].Name, "2_bld");
    EXPECT_EQ(world->Buildings[1].Side, 2);
    EXPECT_EQ(world->ShipCount, 1);
}

TEST_F(MapMissionTest, GroupsOnTheOtherSideOfTheFrontGo) {
    red.chiefs = "  a Armor.A 1\n  b Armor.B 1\n  c Armor.C 1\n";
    red.roads = "[a_Road]\n  -100 0\n  100 0\n[c_Road]\n  -100 0\n";  // a crosses the front; b has no road
    Write();
    Read();
    // The dropped group a had taken number 0, so the others start at 1. A group without a road has
    // no point to be judged by and stays.
    ASSERT_EQ(world->MovingGroupCount, 2);
    EXPECT_STREQ(world->MovingGroups[0].Name, "1_Chief");
    EXPECT_EQ(world->MovingGroups[0].RoadPointCount, 0);
    EXPECT_STREQ(world->MovingGroups[1].Name, "2_Chief");
}

TEST_F(MapMissionTest, CarriersOfTheOtherNavyGo) {
    blue.chiefs = "  a Ships.USSEssexCV9 2\n  b Ships.HMSIllustriousCV 2\n  c Ships.Destroyer 2\n";
    Write();
    // Each nation needs a read of its own, as Nation decides which carrier is dropped: Britain
    // loses the USS one, the United States the HMS one, Japan neither.
    for (int32_t nation : {NationNo::GreatBritain, NationNo::UnitedStates, NationNo::Japan}) {
        world = std::make_unique<WarDB>();
        Nation = nation;
        Read();
        EXPECT_EQ(world->MovingGroupCount, nation == NationNo::Japan ? 3 : 2) << nation;
        EXPECT_STRNE(world->MovingGroups[0].Class, nation == NationNo::GreatBritain ? "Ships.USSEssexCV9" : "x");
        EXPECT_STRNE(world->MovingGroups[1].Class, nation == NationNo::UnitedStates ? "Ships.HMSIllustriousCV" : "x");
    }
}

TEST_F(MapMissionTest, RoadsGoToTheGroupTheyName) {
    // Chief1 is the beginning of Chief10, and the roads come in the reverse order: matching by
    // prefix or by position would give a group the wrong points.
    red.chiefs = "  Chief1 Armor.A 1\n  Chief10 Armor.B 1\n";
    red.roads = "[Chief10_Road]\n  -10 0\n  -20 0\n[Chief1_Road]\n  -30 0\n";
    Write();
    Read();
    EXPECT_EQ(world->MovingGroups[0].RoadPointCount, 1);
    EXPECT_EQ(world->MovingGroups[0].RoadPoints[0].X, -30.0);
    EXPECT_EQ(world->MovingGroups[1].RoadPointCount, 2);
}

TEST_F(MapMissionTest, RoadPointsBeyondFiveHundredAreSkipped) {
    red.chiefs = "  a Armor.A 1\n";
    red.roads = "[a_Road]\n";
    for (int i = 0; i < 520; ++i) red.roads += "  -" + std::to_string(i + 1) + " 0\n";
    Write();
    Read();
    // Too many points do not stop the run, unlike too many groups. Point i has x = -(i + 1), so
    // the last one kept, index 499, is at -500.
    ASSERT_EQ(world->MovingGroups[0].RoadPointCount, 500);
    EXPECT_EQ(world->MovingGroups[0].RoadPoints[499].X, -500.0);
}

TEST_F(MapMissionTest, FlightsOfTheMapMissions) {
    // A landing leg runs from TAKEOFF to LANDING, ends on its own side and, for side 1, is shorter
    // than 10,000 m: -20000 to -10001 is 9,999 m. One of 10,000 m, or with another first or last
    // action, goes to the other legs.
    red.flights = "[Wing]\n  r0100\n" + Flight("r0100", "TAKEOFF", -20000, 0, "LANDING", -10001, 0) +  // a hop
                  Flight("r0101", "TAKEOFF", -5000, 0, "LANDING", 4999, 0) +   // lands east: not counted
                  Flight("r0102", "TAKEOFF", -5000, 0, "LANDING", 5000, 0) +   // 10,000 m: another flight
                  Flight("r0103", "NORMFLY", -5000, 0, "LANDING", -5100, 0) +
                  "[r0104_Way]\n[r0105_Way]\n" + Flight("r0106", "TAKEOFF", -1, 0, "NORMFLY", -2, 0);
    // For side 2 the limit is lower: 5,000 m already makes another flight, while 2,999 m is a
    // landing leg.
    blue.flights = Flight("g0100", "TAKEOFF", 10000, 0, "LANDING", 15000, 0) +  // 5,000 m: another flight
                   Flight("g0101", "TAKEOFF", 10000, 0, "LANDING", 12999, 0);
    Write();
    Read();
    ASSERT_EQ(world->LandingLegCount[0], 1);
    EXPECT_EQ(world->LandingLegs[0][0].X1, -20000.0);
    EXPECT_EQ(world->LandingLegs[0][0].X2, -10001.0);
    // A leg that lands on the wrong side still fills the next slot, so only slots below the count
    // may be used.
    EXPECT_EQ(world->LandingLegs[0][1].X2, 4999.0) << "written but not counted";
    ASSERT_EQ(world->OtherLegCount[0], 3) << "a waypoint section without points gives no flight";
    EXPECT_EQ(world->OtherLegs[0][0].X2, 5000.0);
    EXPECT_EQ(world->OtherLegs[0][1].X1, -5000.0);
    EXPECT_EQ(world->OtherLegs[0][2].X2, -2.0);
    ASSERT_EQ(world->OtherLegCount[1], 1);
    EXPECT_EQ(world->OtherLegs[1][0].X2, 15000.0);
    ASSERT_EQ(world->LandingLegCount[1], 1);
    EXPECT_EQ(world->LandingLegs[1][0].X2, 12999.0);
}

TEST_F(MapMissionTest, ReducedObjectSetWhenMissionDistanceIsSet) {
    Settings.MissionDistance = 40000.0;
    red.statics = "  1 vehicles.artillery.Artillery$Gun 1 -1000 0 0\n";
    Write();
    // The full red file is already on disk with its gun; MapRed0.mis goes out without it, so a
    // count of 0 shows which was read. MapBlue0.mis is absent, which is logged and does not stop
    // the run.
    red.statics = "";
    dir.Write("Camp/MapRed0.mis", red.Text());
    Read();
    EXPECT_EQ(world->StaticCount, 0) << "Red0.mis was read";
    EXPECT_NE(Log().find("MissionDistance set, testing Camp\\MapRed0.mis\nSuccess!\n"), std::string::npos);
    EXPECT_NE(Log().find("MissionDistance set, testing Camp\\MapBlue0.mis\nCan't open!\n"), std::string::npos);
}

TEST_F(MapMissionTest, FrontFile) {
    // Distance is counted from the front point between the markers, here (0, 0): the building at
    // (100, 5999) is 5,999.8 m away and stays, the one at (100, 6001) goes. A camera's third
    // number tells its side: 200 is side 2, 100 is side 1. The third camera is therefore on the
    // wrong side, and the last one is 9,000 m off.
    dir.Write("Camp/MapFront.mis",
              "[MAIN]\n  MAP CoralSea/load.ini\n[NStationary]\n"
              "  1 vehicles.artillery.Artillery$Gun 1 -5999 0 0 0.0 60 3\n"
              "  2 vehicles.artillery.Artillery$Gun 1 -6000 0 0\n"   // 6,000 m from the front: gone
              "  3 vehicles.artillery.Artillery$Gun 2 -100 0 0\n"    // west of the front: gone
              "  4 vehicles.artillery.Artillery$Gun 2 100 0 0\n"
              "[Buildings]\n  1 buildings.House$A 0 100 5999 0\n  2 buildings.House$A 0 100 6001 0\n"
              "[StaticCamera]\n  1000 2000 200\n  -1000 2000 100\n  1000 2000 100\n  -9000 0 1\n");
    red.statics = "  1 vehicles.artillery.Artillery$Gun 1 -1000 0 0\n";
    Write();
    Read();
    ASSERT_EQ(world->StaticCount, 3);
    EXPECT_STREQ(world->Statics[1].Name, "1_StaticF");
    EXPECT_EQ(world->Statics[1].Delay, 60);
    EXPECT_EQ(world->Statics[1].Skill, 3);
    EXPECT_STREQ(world->Statics[2].Name, "2_StaticF") << "indices count only the units that stayed";
    ASSERT_EQ(world->BuildingCount, 1);
    EXPECT_EQ(world->Buildings[0].Side, 0);
    ASSERT_EQ(world->CameraCount, 2);
    EXPECT_EQ(world->Cameras[0].Side, 2);
    EXPECT_EQ(world->Cameras[1].Side, 1);
    EXPECT_EQ(world->Cameras[1].X, -1000.0);

    // Either setting alone shuts out the front file, whatever the other says: no active front with
    // intensity 2, or an active one with intensity 0. What is left is the red gun.
    for (bool noFront : {true, false}) {
        world = std::make_unique<WarDB>();
        Settings.NoActiveFrontline = noFront;
        Settings.GroundIntensity = noFront ? 2 : 0;
        Read();
        EXPECT_EQ(world->StaticCount, 1);
        EXPECT_EQ(world->CameraCount, 0);
    }
}

TEST_F(MapMissionTest, ObservationBalloonsNearTheFront) {
    red.statics = "  1 vehicles.stationary.ObservBalloon$A 1 -31622 0 0\n"
                  "  2 vehicles.stationary.ObservBalloon$A 1 -41623 0 0\n";  // 31,623 m from the nearest marker
    Write();
    Read();
    ASSERT_EQ(world->StaticCount, 1);
    ASSERT_EQ(world->BalloonCount, 1);
    EXPECT_EQ(world->Balloons[0].X, -31622.0);
}

TEST_F(MapMissionTest, WinterMaps) {
    for (const char* map : {"Moscow/load.ini", "Smolensk/loadWinter.ini", "Stgrad/load.ini", "Kursk/load.ini"}) {
        world = std::make_unique<WarDB>();
        red.map = blue.map = map;
        // This must come before the blue file is replaced below, or it would put the MAP line
        // back.
        Write();
        // Only the map's MAP value matters here; its tables are not needed
        // (the Red file without a MAP line would end the read early).
        dir.Write("Camp/MapBlue.mis", "[MAIN]\n  NOMAP\n");
        // A missing MAP gives -1 and does not end the process. Winter has been set by then, from
        // the red file's MAP.
        EXPECT_EQ(Read(), -1);
        EXPECT_EQ(world->Winter, std::strstr(map, "Kursk") ? 0 : 1) << map;
    }
    EXPECT_NE(Log().find("Error - MAP was expected\n"), std::string::npos);
}

TEST_F(MapMissionTest, MapNames) {
    const struct {
        const char* map;
        const char* name;
    } cases[] = {
        {"Stgrad/load.ini", "Stalingrad"}, {"FinsGulf/load_w.ini", "Leningrad"}, {"Lviv/load.ini", "Lvov"},
        {"Net2Summer/load.ini", ""},        {"murmansk/load.ini", "Murmansk"},   {"NetIslands/x.ini", ""},
    };
    for (const auto& c : cases) {
        const MapTableRow* row = FindMapRow(c.map);
        ASSERT_NE(row, nullptr) << c.map;
        EXPECT_STREQ(row->mapName, c.name);
    }
    EXPECT_EQ(FindMapRow("Tobruk/load.ini"), nullptr);
    // -1 says that the map has no bridge table, which ends the read after the airfields; 0, as for
    // Wake, is a count that the map data is checked against.
    EXPECT_EQ(FindMapRow("NetIslands/x.ini")->bridgeCount, -1);
}

TEST_F(MapMissionTest, AbbreviatedAirfieldNamesKeepTheirPoint) {
    // "Orel N." and "Orel S." alike: a name ending in a compass letter is an
    // abbreviation and carries its point, as the briefing keys write it.
    const MapTableRow* kursk = FindMapRow("Kursk/load.ini");
    ASSERT_NE(kursk, nullptr);
    EXPECT_STREQ(kursk->airfieldNames[1], "Orel N.");
    EXPECT_STREQ(kursk->airfieldNames[kursk->airfieldCount - 1], "Orel S.");
    for (const char* map : {"Smolensk", "Moscow", "Lviv", "Ardennes", "Normandy", "NewGuinea", "Japan1", "FinsGulf",
                            "murmansk", "Balaton", "Stgrad", "Kursk", "Prokhorovka", "Kuban", "Crimea", "Berlin"}) {
        const MapTableRow* row = FindMapRow(map);
        ASSERT_NE(row, nullptr) << map;
        for (int32_t i = 0; i < row->airfieldCount; ++i) {
            const std::string name = row->airfieldNames[i];
            const std::size_t n = name.size();
            // True for "Orel N" but not for "Orel N.", whose last character is the point. The
            // length test comes first because n is unsigned and n - 2 would wrap for a shorter
            // name.
            const bool bareLetter = n >= 2 && name[n - 2] == ' ' && std::strchr("NSEWC", name[n - 1]);
            EXPECT_FALSE(bareLetter) << map << ": " << name;
        }
    }
}

TEST_F(MapMissionTest, UnsupportedMap) {
    red.map = blue.map = "Tobruk/load.ini";
    ExpectStop("Unsupported map: Tobruk/load.ini\n");
}

TEST_F(MapMissionTest, AirfieldsFromTheMapData) {
    red.map = blue.map = "Wake/load.ini";
    // The number of rows must match what the map expects, two for Wake. The first row is named;
    // the second is not and gets AF2 from its position.
    dir.Write("Qarn/Maps/Wake.dat", "; Wake\n[Airfields]\n  -3000 100 -4000 100 AF1\n  3000 100 4000 100\n"
                                    "[Bridges]\n");
    Write();
    ASSERT_EQ(Read(), 0);
    EXPECT_STREQ(world->MapName, "Wake");
    ASSERT_EQ(world->AirfieldCount, 2);
    EXPECT_STREQ(world->Airfields[0].Name, "AF1");
    EXPECT_EQ(world->Airfields[0].Side, 1);
    EXPECT_EQ(world->Airfields[0].Points[0].x, -3000.0);
    EXPECT_STREQ(world->Airfields[1].Name, "AF2");
    EXPECT_EQ(world->Airfields[1].Side, 2);
    // The eastern field comes out with its ends swapped: its row begins with 3000, yet point 0 is
    // at 4000.
    EXPECT_EQ(world->Airfields[1].Points[0].x, 4000.0);
    EXPECT_EQ(world->StaticCount, 20) << "the dressing";
    EXPECT_EQ(world->ClusterCount, 0);
}

TEST_F(MapMissionTest, GuadalTakesOffFromTheOtherEndFromOctober1942) {
    red.map = blue.map = "Guadal/load.ini";
    dir.Write("Qarn/Maps/Guadal.dat", "[Airfields]\n  -3000 100 -4000 100\n");
    Write();
    // The date is year digit, month and day, 20930 being 30 September and 21001 the next day, so
    // the two reads lie directly on either side of the change.
    Read(nullptr, 20930);
    EXPECT_EQ(world->Airfields[0].Points[0].x, -3000.0);
    world = std::make_unique<WarDB>();
    Read(nullptr, 21001);
    EXPECT_EQ(world->Airfields[0].Points[0].x, -4000.0);
    EXPECT_STREQ(world->Airfields[0].Name, "AF1");
}

TEST_F(MapMissionTest, BridgesFromTheMapData) {
    red.map = blue.map = "Net1/load.ini";
    std::string data = "[Airfields]\n";
    for (int i = 0; i < 16; ++i) data += "  " + std::to_string(-50000 - i * 1000) + " 0 -60000 5000\n";
    data += "[Bridges]\n";
    // x runs from -5500 for Bridge1 to 4500 for Bridge11 in steps of 1,000, so the bridges change
    // sides between the sixth at -500 and the seventh at 500.
    for (int i = 0; i < 11; ++i) data += "  Bridge" + std::to_string(i + 1) + " " + std::to_string(i * 1000 - 5500) + " 7\n";
    dir.Write("Qarn/Maps/Net1.dat", data);
    Write();
    Read();
    EXPECT_EQ(world->AirfieldCount, 16);
    EXPECT_STREQ(world->Airfields[0].Name, "");
    ASSERT_EQ(world->BridgeCount, 11);
    EXPECT_STREQ(world->Bridges[10].Row->Name, "Bridge11");
    EXPECT_EQ(world->Bridges[0].Side, 1);
    EXPECT_EQ(world->Bridges[10].Side, 2);
}

TEST_F(MapMissionTest, NetIslandsHasNoBridgeTableAndStopsAfterItsAirfields) {
    red.map = blue.map = "NetIslands/load.ini";
    std::string data = "[Airfields]\n";
    for (int i = 0; i < 12; ++i) data += "  -50000 " + std::to_string(i * 1000) + " -60000 0\n";
    dir.Write("Qarn/Maps/NetIslands.dat", data);
    // A ship in the red file and one in the topo file are there to be found if the read went on.
    // It ends early, yet returns 0 as a success.
    red.statics = "  1 ships.Ship$Boat 1 -1000 0 0\n";
    dir.Write("Camp/MapTopo.mis", "[MAIN]\n[NStationary]\n  1 ships.Ship$Boat 1 5 5 0\n");
    Write();
    EXPECT_EQ(Read("Camp\\MapTopo.mis"), 0);
    EXPECT_EQ(world->AirfieldCount, 12);
    EXPECT_EQ(world->ShipCount, 0);
    EXPECT_EQ(world->SeaPointCount, 0);
    EXPECT_EQ(Log().find("Dangerous areas"), std::string::npos);
}

TEST_F(MapMissionTest, MapDataFaults) {
    red.map = blue.map = "Wake/load.ini";
    // A 0 as second x is refused like an unreadable number, though the NetIslands rows pass with 0
    // as y. Data before a section header is refused too.
    const struct {
        const char* data;
        const char* message;
    } cases[] = {
        {nullptr, "Error - can't open Qarn\\Maps\\Wake.dat\n"},
        {"[Airfields]\n  1 2 3 4\n", "Map data Qarn\\Maps\\Wake.dat: 1 airfields, 2 expected\n"},
        {"[Airfields]\n  1 2 3 4 AF2\n  1 2 3 4\n", "Map data Qarn\\Maps\\Wake.dat: airfield 1 is AF2, AF1 expected\n"},
        {"[Airfields]\n  1 2 0 4\n  1 2 3 4\n", "Can't parse map data line in Qarn\\Maps\\Wake.dat:\n  1 2 0 4\n"},
        {"[Airfields]\n  1 2 3 4\n  1 2 3 4\n[Bridges]\n  Bridge1 5 5\n",
         "Map data Qarn\\Maps\\Wake.dat: 1 bridges, 0 expected\n"},
        {"  1 2 3 4\n", "Can't parse map data line in Qarn\\Maps\\Wake.dat:\n  1 2 3 4\n"},
    };
    for (const auto& c : cases) {
        // The case without data has to be the first: later rows leave Wake.dat in the folder and
        // nothing here removes it.
        if (c.data) dir.Write("Qarn/Maps/Wake.dat", c.data);
        ExpectStop(c.message);
    }
}

TEST_F(MapMissionTest, TopoFile) {
    PacificTheatre = true;
    dir.Write("Camp/MapTopo.mis", "[MAIN]\n  MAP CoralSea/load.ini\n[NStationary]\n"
                                  "  1 ships.Ship$Boat 1 100 200 0\n"
                                  "  2 vehicles.stationary.Campfire$Camp 1 300 400 0\n"
                                  "  3 vehicles.artillery.Artillery$Gun 1 500 600 0\n"
                                  "  4 ships.Ship$Boat 1 700\n"  // does not scan: the end
                                  "  5 ships.Ship$Boat 1 800 900 0\n");
    Write();
    // Ships give sea points, campfires land points, and the gun gives neither. A row that does not
    // scan ends the list quietly here, where it would stop the run in a side's file, so the ship
    // at 800 is not reached.
    Read("Camp\\MapTopo.mis");
    ASSERT_EQ(world->SeaPointCount, 1);
    EXPECT_EQ(world->SeaPoints[0].Y, 200.0);
    ASSERT_EQ(world->LandPointCount, 1);
    EXPECT_EQ(world->LandPoints[0].X, 300.0);
    EXPECT_STREQ(TheMessages.MapVariant(), "CoralSea");
}

TEST_F(MapMissionTest, TopoFileStopsAtTwoHundredPoints) {
    std::string topo = "[NStationary]\n";
    for (int i = 0; i < 205; ++i) topo += "  1 ships.Ship$Boat 1 " + std::to_string(i + 1) + " 0 0\n";
    dir.Write("Camp/MapTopo.mis", topo);
    Write();
    Read("Camp\\MapTopo.mis");
    // The list ends at its limit without stopping the run. x is i + 1, so index 199 holds 200.
    EXPECT_EQ(world->SeaPointCount, 200);
    EXPECT_EQ(world->SeaPoints[199].X, 200.0);
}

// --- Malformed files and full lists ---

TEST_F(MapMissionTest, MalformedLinesStop) {
    const std::string kGun = "  1 vehicles.artillery.Artillery$Gun ";
    const struct {
        // A pointer to member names the section of Mis that receives the faulty text, so one loop
        // serves them all.
        std::string Mis::*part;
        std::string text;
        std::string message;
    } cases[] = {
        {&Mis::chiefs, "  onlyname Armor.A\n", "Can't parse moving group definition\n"},
        {&Mis::chiefs, "  a Armor.A 3\n", "Can't assign faction to moving group\n"},
        {&Mis::chiefs, "  a " + std::string(50, 'C') + " 1\n",
         "Word too long for its field in line:\n  a " + std::string(50, 'C') + " 1\n"},
        {&Mis::roads, "[XXX]\n", "[XXX_Road] or [NStationary] expected, [XXX] received\n"},
        {&Mis::statics, kGun + "1 5 5\n",
         "Can't parse Stationary target description\n" + kGun + "1 5 5\n"},
        {&Mis::statics, kGun + "3 5 5 0\n", "Can't assign faction to stationary target\n"},
        {&Mis::statics, "  1 " + std::string(80, 'c') + " 1 5 5 0\n",
         "Word too long for its field in line:\n  1 " + std::string(80, 'c') + " 1 5 5 0\n"},
        {&Mis::buildings, "  1 buildings.House$A 1 5 x 0\n",
         "Can't parse object description\n  1 buildings.House$A 1 5 x 0\n"},
        {&Mis::flights, "[r0100_Way]\n  TAKEOFF 100 x\n", "Can't parse flight waypoint\n  TAKEOFF 100 x\n"},
    };
    for (const auto& c : cases) {
        // A fresh file for each case leaves one fault at a time, since the run stops at the first
        // one found.
        red = Mis();
        red.*c.part = c.text;
        ExpectStop(c.message);
    }
    red = Mis();
    red.chiefs = "  a Armor.A 1\n";
    red.roads = "[a_Road]\n  12 x\n";
    ExpectStop("Can't parse moving group roadpoint\n");
    dir.Write("Camp/MapRed.mis", "[MISSION]\n");
    // ExpectStop can't be used here: its Write would replace the faulty file just written.
    UX7_EXPECT_EXIT(Read(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Error - [MAIN] was expected\n");
}

TEST_F(MapMissionTest, FiftyFlightsOfASideAndNoMore) {
    for (int i = 0; i < 50; ++i) blue.flights += Flight(("g" + std::to_string(i)).c_str(), "NORMFLY", 1, 1, "NORMFLY", 2, 2);
    Write();
    Read();
    EXPECT_EQ(world->OtherLegCount[1], 50);
    world = std::make_unique<WarDB>();
    blue.flights += Flight("extra", "TAKEOFF", 1, 1, "NORMFLY", 2, 2);
    ExpectStop("Maximum 50 flights per side allowed\n");
}

TEST_F(MapMissionTest, TwoHundredBalloonsAndNoMore) {
    for (int i = 0; i < 200; ++i) red.statics += "  b vehicles.stationary.ObservBalloon$A 1 -" + std::to_string(100 + i) + " 0 0\n";
    Write();
    Read();
    EXPECT_EQ(world->BalloonCount, 200);
    world = std::make_unique<WarDB>();
    red.statics += "  b vehicles.stationary.ObservBalloon$A 1 -99 0 0\n";
    ExpectStop("Maximum 200 balloons allowed\n");
}

TEST_F(MapMissionTest, FrontFileUnitsMustHaveASide) {
    // In the front file a gun of side 0 stops the run, where a side's own file drops it.
    // ExpectStop rewrites the red and blue files but leaves this one in place.
    dir.Write("Camp/MapFront.mis", "[NStationary]\n  1 vehicles.artillery.Artillery$Gun 0 -100 0 0\n");
    ExpectStop("Can't assign faction to stationary target\n");
    dir.Write("Camp/MapFront.mis", "[NStationary]\n[StaticCamera]\n  1000 2000\n");
    ExpectStop("Can't parse camera description\n  1000 2000\n");
}

TEST_F(MapMissionTest, MissingFileStops) {
    Write();
    UX7_EXPECT_EXIT(world->ReadMapMission("Camp\\NoRed.mis", "Camp\\MapBlue.mis", nullptr, front.Markers(), nullptr, 0),
                ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Error - can't open Camp\\NoRed.mis\n");
}

TEST_F(MapMissionTest, NamesThatLeaveTheirFolderAreRefused) {
    Write();
    // The two steps up would leave the folder, so the name itself is refused and the message is
    // not the one for a file that can't be opened.
    UX7_EXPECT_EXIT(world->ReadMapMission("Camp\\..\\..\\MapRed.mis", "Camp\\MapBlue.mis", nullptr, front.Markers(),
                                      nullptr, 0),
                ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLf("QarnERROR.log").find("Refused file name Camp\\..\\..\\MapRed.mis"), std::string::npos);
}

TEST_F(MapMissionTest, ThreeThousandMovingGroupsAndNoMore) {
    // The limit is for both sides together: 3,000 blue groups fill the list, and one red group
    // more stops the run. None has a road, so the front drops none.
    for (int i = 0; i < 3000; ++i) blue.chiefs += "  g" + std::to_string(i) + " Armor.A 2\n";
    Write();
    Read();
    EXPECT_EQ(world->MovingGroupCount, 3000);
    world = std::make_unique<WarDB>();
    red.chiefs = "  extra Armor.A 1\n";
    ExpectStop("Maximum 3000 moving groups allowed\n");
}

TEST_F(MapMissionTest, FortyThousandStationaryUnitsAndNoMore) {
    std::string units;
    for (int i = 0; i < 20000; ++i) units += "  1 vehicles.stationary.Stationary$A 1 -1000 0 0\n";
    red.statics = units;
    // The blue file holds side 1 units here: a unit's side is read from its row and not from the
    // file, so they stay in the west.
    blue.statics = units;
    Write();
    Read();
    EXPECT_EQ(world->StaticCount, 40000);
    world = std::make_unique<WarDB>();
    blue.statics += "  1 vehicles.stationary.Stationary$A 1 -1000 0 0\n";
    ExpectStop("Maximum 40000 stationary units allowed\n");
}

TEST_F(MapMissionTest, FortyThousandBuildingsAndNoMore) {
    std::string red20k, blue20k;
    for (int i = 0; i < 20000; ++i) {
        red20k += "  1 buildings.House$A 1 -1000 0 0\n";
        blue20k += "  1 buildings.House$A 1 1000 0 0\n";
    }
    red.buildings = red20k;
    blue.buildings = blue20k;
    Write();
    Read();
    EXPECT_EQ(world->BuildingCount, 40000);
    EXPECT_STREQ(world->Buildings[39999].Name, "39999_bld");
    world = std::make_unique<WarDB>();
    blue.buildings += "  1 buildings.House$A 1 1000 0 0\n";
    ExpectStop("Maximum 40000 buildings allowed\n");
}

TEST_F(MapMissionTest, TwoHundredCamerasAndNoMore) {
    // Cameras close to the front on their own side stay.
    std::string cameras = "[NStationary]\n[StaticCamera]\n";
    // Even i gives a camera of side 2 in the east, with 200 as last number, odd i one of side 1 in
    // the west, so the front drops none: i = 0 is at 100, i = 1 at -101.
    for (int i = 0; i < 200; ++i) cameras += "  " + std::string(i % 2 ? "-" : "") + std::to_string(100 + i) + " 0 " +
                                             (i % 2 ? "0" : "200") + "\n";
    dir.Write("Camp/MapFront.mis", cameras);
    Write();
    Read();
    ASSERT_EQ(world->CameraCount, 200);
    EXPECT_EQ(world->Cameras[0].Side, 2);
    EXPECT_EQ(world->Cameras[1].Side, 1);
    world = std::make_unique<WarDB>();
    // The extra camera must pass the front checks, or the list would not overflow: it is 5 m off,
    // on the side 1 ground it belongs to.
    dir.Write("Camp/MapFront.mis", cameras + "  -5 0 0\n");
    ExpectStop("Maximum 200 camers allowed\n");
}

}  // namespace
