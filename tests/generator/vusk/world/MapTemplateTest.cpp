/*
 * Tests how a Red and a Blue mission template become a world: map path, theatre, winter flag,
 * groups with their roads, statics, airfields with their dressing, and bridges. Most tests write
 * both files through the fixture's Read and look at the WarDB afterwards. The towns passed in
 * decide the front and the side of airfields and bridges. The fleet tests also depend on the
 * globals TheConf and mp::BattlePoints, which have to be set before the call; AddShipChiefs reads
 * them and writes headings and course points back to mp::BattlePoints.
 */
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskWorld.h"

#include "vusk/campaign/CarrierForces.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/mission/RotateVector.h"
#include "vusk/world/Theatres.h"
#include "vusk/world/WarDB.h"

#include "DeathTests.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using vuskworld::TownList;

// Road sections stand in another order than the groups, and Chief1 is a prefix of Chief10, so a
// road has to be matched by the whole name. The static s0 has side 0 and is dropped after reading.
// [Buildings] ends the part that is read.
const char kRed[] =
    "[MAIN]\n"
    "  MAP Tarawa/load.ini\n"
    "  TIME 12\n"
    "[Chiefs]\n"
    "  0_Chief vehicles.Column$A 1\n"
    "  1_Chief vehicles.Train$B 1\n"
    "  Chief1 vehicles.Armor$X 1\n"
    "  Chief10 vehicles.Armor$Y 1\n"
    "[1_Chief_Road]\n"
    "  1000.0 1000.0 120.00 0 2 8.33\n"
    "  2000.0 2000.0 120.00\n"
    "[0_Chief_Road]\n"
    "  3000 3000\n"
    "[Chief10_Road]\n"
    "  4000 4000\n"
    "[Chief1_Road]\n"
    "  5000 5000\n"
    "[NStationary]\n"
    "  s1 vehicles.stationary.Stationary$X 1 100 200 90\n"
    "  s0 vehicles.stationary.Stationary$X 0 100 200 90\n"
    "[Buildings]\n"
    "  ignored\n";

// Uses CRLF line ends and repeats two Red group names, which is why Blue groups need new ones.
// 1_Chief starts at (90000, 90000) but ends at (1000, 1000) behind the Red front: the last point
// decides, and the group goes.
const char kBlue[] =
    "[MAIN]\r\n"
    "  MAP Tarawa/load.ini\r\n"
    "[Chiefs]\r\n"
    "  0_Chief vehicles.Column$C 2\r\n"
    "  1_Chief vehicles.Column$D 2\r\n"
    "[1_Chief_Road]\r\n"
    "  90000 90000\r\n"
    "  1000 1000\r\n"
    "[0_Chief_Road]\r\n"
    "  90000 90000\r\n"
    "[NStationary]\r\n"
    "  bs vehicles.stationary.Stationary$Y 2 95000 95000 0\r\n"
    "  br vehicles.stationary.Stationary$Y 2 1000 1000 0\r\n";

// Holds the world under test and two towns that set the front. Tests that read several template
// pairs put a new world into w before each read, so that counts do not carry over.
class VuskMapTemplate : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        w = vuskworld::NewWorld();
    }
    // Writes the two templates and reads them.
    int32_t Read(const std::string& red, const std::string& blue, mp::TownEntry* towns,
                 const mp::ShipEntry* fleet = nullptr) {
        dir.Write("campRed.mis", red);
        dir.Write("campBlue.mis", blue);
        // Gives back the reader's result: 0 when both templates were read, -1 when the MAP line is
        // missing.
        return w->ReadMapMission("campRed.mis", "campBlue.mis", towns, fleet);
    }
    std::unique_ptr<mp::WarDB> w;
    // Red holds the south-west, Blue the north-east: the front runs along
    // x + y = 100,000.
    TownList towns{{1, 0, 0, "R"}, {2, 100000, 100000, "B"}};
};

TEST_F(VuskMapTemplate, ReadsBothTemplates) {
    ASSERT_EQ(Read(kRed, kBlue, towns.Entries()), 0);
    EXPECT_STREQ(w->mapPath, "Tarawa/load.ini");
    EXPECT_STREQ(w->theatre, "Tarawa");
    EXPECT_EQ(w->winter, 0);

    // Groups: the Red ones as named, the Blue ones renamed by their index;
    // the Blue group whose last point lies on the Red side is gone.
    ASSERT_EQ(w->groupCount, 5);
    // The four Red groups take indexes 0 to 3, so Blue's 0_Chief becomes 4_Chief. Without the new
    // name it would clash with the Red 0_Chief.
    const char* const names[] = {"0_Chief", "1_Chief", "Chief1", "Chief10", "4_Chief"};
    const double lastX[] = {3000, 2000, 5000, 4000, 90000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(w->groups[i].name, names[i]);
        EXPECT_EQ(w->groups[i].Position().x, lastX[i]) << names[i] << ": road sections in any order";
    }
    EXPECT_EQ(w->groups[1].roadPointCount, 2);
    // The road line is kept as text, with its leading blanks and without the line end.
    EXPECT_STREQ(w->groups[1].roadPoints[0].text, "  1000.0 1000.0 120.00 0 2 8.33");
    EXPECT_STREQ(w->groups[4].className, "vehicles.Column$C");
    EXPECT_EQ(w->groups[4].side, 2);

    // Statics: side 0 and the one on the wrong side of the front go; the
    // Blue ones are named by their index as read; six dressing statics
    // follow for the one airfield.
    ASSERT_EQ(w->staticCount, 2 + 6);
    // Names are given before the removal: s1, s0 and bs are read as 0, 1 and 2, so bs is called
    // 2_Static although it ends up at index 1.
    EXPECT_STREQ(w->statics[0].name, "s1");
    EXPECT_EQ(w->statics[0].heading, 90);
    EXPECT_STREQ(w->statics[1].name, "2_Static");
    EXPECT_EQ(w->statics[1].x, 95000);
    EXPECT_EQ(w->statics[1].isDressing, 0);
    for (int i = 2; i < 8; ++i) {
        // Dressing names are 2000 plus the index in the final array, here 2002_Static to
        // 2007_Static.
        EXPECT_EQ(w->statics[i].name, std::to_string(2000 + i) + "_Static");
        EXPECT_EQ(w->statics[i].isDressing, 1);
        EXPECT_EQ(w->statics[i].heading, 0.0);
    }
    EXPECT_EQ(w->airfieldCount, 1);
    EXPECT_EQ(w->bridgeCount, 0);
    EXPECT_EQ(w->clusterCount, 0);
}

TEST_F(VuskMapTemplate, TarawaAirfield) {
    const Vec2 end1{30706.95, 29354.86};
    const Vec2 end2{32470.05, 29470.94};
    for (int32_t side = 1; side <= 2; ++side) {
        SCOPED_TRACE(side);
        w = vuskworld::NewWorld();
        // A single town close to the runway settles the airfield's side, so the same map gives a
        // Red field in one round and a Blue one in the next.
        TownList one{{side, 32000, 29000}};
        ASSERT_EQ(Read(kRed, kBlue, one.Entries()), 0);
        ASSERT_EQ(w->airfieldCount, 1);
        const mp::Airfield& a = w->airfields[0];
        EXPECT_EQ(a.side, side);
        EXPECT_STREQ(a.name, "Tarawa");
        EXPECT_EQ(a.points, 0);
        // Side 2 takes off from end 2.
        const Vec2 start = side == 1 ? end1 : end2;
        const Vec2 end = side == 1 ? end2 : end1;
        EXPECT_EQ(a.waypoints[0].x, start.x);
        EXPECT_EQ(a.waypoints[0].y, start.y);
        EXPECT_EQ(a.waypoints[3].x, end.x);
        const double length = Distance(start, end);
        // Two distances fix the point without repeating the vector arithmetic. The runway is about
        // 1,766.9 long; a point 4,000 from one end and 5,766.9 from the other can lie just on the
        // extended line, beyond the nearer end.
        EXPECT_NEAR(Distance(a.waypoints[1], a.waypoints[0]), 4000, 1e-6);
        EXPECT_NEAR(Distance(a.waypoints[1], a.waypoints[3]), length + 4000, 1e-6) << "beyond the start";
        EXPECT_NEAR(Distance(a.waypoints[2], a.waypoints[3]), 4000, 1e-6);
        EXPECT_NEAR(Distance(a.waypoints[2], a.waypoints[0]), length + 4000, 1e-6) << "beyond the end";
        const int32_t kinds[] = {TAKEOFF, NORMFLY, NORMFLY, NORMFLY};
        const double speeds[] = {0, 300, 300, 300};
        const double altitudes[] = {0, 300, 300, 1000};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(a.waypoints[k].kind, kinds[k]) << k;
            EXPECT_EQ(a.waypoints[k].speed, speeds[k]) << k;
            EXPECT_EQ(a.waypoints[k].altitude, altitudes[k]) << k;
        }

        // The dressing: two campfires 50 beyond the start, 15 to either side
        // of the runway's line; three 50 beyond the end, on the line and 15
        // to either side; the siren with the one on the line.
        const mp::StaticObject* d = &w->statics[w->staticCount - 6];
        // 50 along the line and 15 across it make about 52.2 from the runway's end.
        const double diagonal = std::sqrt(50.0 * 50.0 + 15.0 * 15.0);
        EXPECT_NEAR(Distance(d[0].x, d[0].y, start.x, start.y), diagonal, 1e-6);
        EXPECT_NEAR(Distance(d[1].x, d[1].y, start.x, start.y), diagonal, 1e-6);
        // The full 30 between the two fires, twice the offset of 15, shows that they stand on
        // opposite sides of the line.
        EXPECT_NEAR(Distance(d[0].x, d[0].y, d[1].x, d[1].y), 30, 1e-6);
        EXPECT_NEAR(Distance(d[2].x, d[2].y, end.x, end.y), 50, 1e-6);
        EXPECT_NEAR(Distance(d[3].x, d[3].y, d[2].x, d[2].y), 15, 1e-6);
        EXPECT_NEAR(Distance(d[4].x, d[4].y, d[2].x, d[2].y), 15, 1e-6);
        // Opposite sides would give about 0.24 more than length + 100, far above the tolerance, so
        // this catches a swapped sign.
        EXPECT_NEAR(Distance(d[0].x, d[0].y, d[4].x, d[4].y), length + 100, 1e-6) << "the same side of the line";
        EXPECT_EQ(d[5].x, d[2].x);
        EXPECT_EQ(d[5].y, d[2].y);
        for (int k = 0; k < 5; ++k) {
            EXPECT_STREQ(d[k].className, "vehicles.stationary.Campfire$CampfireAirfield");
            // Campfires have side 0, as does the template static that is dropped in
            // ReadsBothTemplates. The removal of side 0 must therefore not reach the dressing.
            EXPECT_EQ(d[k].side, 0);
        }
        EXPECT_STREQ(d[5].className, "vehicles.stationary.Siren$SirenCity");
        EXPECT_EQ(d[5].side, side);
    }
}

TEST_F(VuskMapTemplate, AirfieldWithoutTownIsBlue) {
    // The one town is Red, so the Blue side expected below cannot come from it; it is the fallback
    // for a field with no town in range.
    TownList farAway{{1, 900000, 900000}};
    ASSERT_EQ(Read(kRed, kBlue, farAway.Entries()), 0);
    EXPECT_EQ(w->airfields[0].side, 2);
    EXPECT_NE(Log().find("1 airfields have no town within 200 km; they are Blue\n"), std::string::npos) << Log();
}

// A theatre file with rows in a grid: airfields along y = 1,000 (x from
// 1,000, 10,000 apart), bridges along y = 5,000.
std::string TheatreFile(int airfields, int bridges) {
    // The comment line here and the blank line before [Bridges] also check that the theatre reader
    // skips both.
    std::string text = "; written by the test\n[Airfields]\n";
    for (int i = 0; i < airfields; ++i) {
        const int x = 1000 + 10000 * i;
        // A row holds both runway ends and the name. For i = 3 it reads "31000 1000 32500 1000
        // AF3".
        text += std::to_string(x) + " 1000 " + std::to_string(x + 1500) + " 1000 AF" + std::to_string(i) + "\n";
    }
    text += "\n[Bridges]\n";
    for (int i = 0; i < bridges; ++i) {
        // Bridge191, the last of 192, gets x = 1000 + 191000 = 192000.
        text += "Bridge" + std::to_string(i) + " " + std::to_string(1000 + 1000 * i) + " 5000\n";
    }
    return text;
}

TEST_F(VuskMapTemplate, RoadPointCapacity) {
    // The first header is just "[MAI" and is still accepted, while "[MAN]" in Failures is refused.
    std::string red = "[MAI\n MAP Tarawa/load.ini\n[Chiefs]\n  g vehicles.Column$A 1\n[g_Road]\n";
    for (int i = 0; i < 201; ++i) red += "  " + std::to_string(100 + i) + " 100\n";
    red += "[NStationary]\n";
    ASSERT_EQ(Read(red, "[MAIN]\n  MAP Tarawa/load.ini\n[Chiefs]\n[NStationary]\n", towns.Entries()), 0);
    ASSERT_EQ(w->groupCount, 1);
    EXPECT_EQ(w->groups[0].roadPointCount, 200);
    // Points run from x = 100 upward, so the 200th has x = 299. The surplus point is dropped
    // without an error, unlike surplus groups or statics, which end the process.
    EXPECT_EQ(w->groups[0].Position().x, 299) << "the 201st point is dropped";
}

TEST_F(VuskMapTemplate, MapsAndTheatres) {
    // 192 bridges and 20 airfields are written so that both ends of the tables can be checked
    // after the loop.
    dir.Write("Vusk/Maps/Moscow.dat", TheatreFile(20, 192));
    // The winter flag follows the Red path, while theatre and map path follow the Blue one. Most
    // rows give the two sides different paths, so a mix-up of the two would show.
    const struct {
        const char* red;
        const char* blue;
        int32_t winter;
        const char* theatre;
        int32_t airfields;
        int32_t bridges;
    } cases[] = {
        {"Tarawa/Winter/load.ini", "Tarawa/load.ini", 1, "Tarawa", 1, 0},
        {"Moscow/summer.ini", "Moscow/lWinter/load.ini", 0, "Moscow", 20, 192},  // winter from Red only
        {"Moscow/load.ini", "Moscow/load.ini", 1, "Moscow", 20, 192},  // "Moscow/l" is a winter map
        {"Moscow/l/load.ini", "Tarawa/load.ini", 1, "Tarawa", 1, 0},           // the theatre from Blue
        {"Stgrad/l/x", "Moscow_Stgrad/load.ini", 1, "Moscow", 20, 192},        // Moscow comes first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.red);
        // A new world for each case. The one left by the last case is examined after the loop, so
        // the last row has to be a Moscow one.
        w = vuskworld::NewWorld();
        ASSERT_EQ(Read(std::string("[MAIN]\n  MAP ") + c.red + "\n[Chiefs]\n[NStationary]\n",
                       std::string("[MAIN]\n  MAP ") + c.blue + "\n[Chiefs]\n[NStationary]\n", towns.Entries()),
                  0);
        EXPECT_EQ(w->winter, c.winter);
        EXPECT_STREQ(w->mapPath, c.blue);
        EXPECT_STREQ(w->theatre, c.theatre);
        EXPECT_EQ(w->airfieldCount, c.airfields);
        EXPECT_EQ(w->bridgeCount, c.bridges);
    }
    // The Moscow rows: names and sides by the nearest town within 200 km.
    EXPECT_STREQ(w->airfields[3].name, "AF3");
    // AF0 starts at (1000, 1000), next to the Red town at the origin. AF19 has both towns within
    // 200 km, about 135 km to Blue against 191 km to Red, so the nearer one decides and not the
    // first in range.
    EXPECT_EQ(w->airfields[0].side, 1);
    EXPECT_EQ(w->airfields[19].side, 2) << "(191,500, 1,000) lies nearer to Blue";
    EXPECT_STREQ(w->bridges[191].row->name, "Bridge191");
    EXPECT_EQ(w->bridges[0].side, 1);
    // Bridge191 at (192000, 5000) is about 132 km from the Blue town and 192 km from the Red one.
    EXPECT_EQ(w->bridges[191].side, 2);
    // Bridges 0 and 1 are 0 and 1,000 from the point; bridge 2 is 2,000 away, outside the radius
    // of 1,500.
    EXPECT_EQ(w->CountBridgesNear(1, 1000, 5000, 1500), 2);
}

TEST_F(VuskMapTemplate, NetIslandsHasNoBridgeTable) {
    dir.Write("Vusk/Maps/NetIslands.dat", TheatreFile(12, 0));
    // The group is an aircraft carrier with a road point, which CollectShips and CollectCarriers
    // would both list. The zero counts below thus show that neither ran for this map.
    const std::string tmpl =
        "[MAIN]\n  MAP NetIslands/load.ini\n[Chiefs]\n  g Ships.USSEssexCV9 1\n[g_Road]\n  10 10\n[NStationary]\n";
    ASSERT_EQ(Read(tmpl, "[MAIN]\n  MAP NetIslands/load.ini\n[Chiefs]\n[NStationary]\n", towns.Entries()), 0);
    EXPECT_STREQ(w->theatre, "");
    EXPECT_EQ(w->airfieldCount, 12);
    EXPECT_STREQ(w->airfields[0].name, "AF0");
    EXPECT_EQ(w->groupCount, 1);
    // Dressing is still added: six statics for each of the 12 airfields, 72 in total.
    EXPECT_EQ(w->staticCount, 12 * 6);
    EXPECT_EQ(w->shipCount, 0) << "no collectors";
    EXPECT_EQ(w->carrierCount, 0);
}

TEST_F(VuskMapTemplate, MissingMapLine) {
    // A missing MAP line is returned as -1, where the errors in Failures end the process. Blue is
    // complete here, so the zero counts show that reading stops before it.
    EXPECT_EQ(Read("[MAIN]\n  TIME 12\n[Chiefs]\n  g vehicles.Column$A 1\n[NStationary]\n", kBlue, towns.Entries()),
              -1);
    EXPECT_EQ(Log(), "Error - MAP was expected\n");
    EXPECT_EQ(w->groupCount, 0) << "nothing read from either template";
    EXPECT_EQ(w->staticCount, 0);
    EXPECT_EQ(w->airfieldCount, 0);
}

TEST_F(VuskMapTemplate, Failures) {
    // Complete up to [Chiefs]; a case appends the one faulty part, so nothing earlier can fail
    // first.
    const std::string head = "[MAIN]\n  MAP Tarawa/load.ini\n[Chiefs]\n";
    const std::string blue = head + "[NStationary]\n";
    std::string groups3001 = head;
    // Names differ, g0 to g3000, so that the count is what fails and not a repeated name.
    for (int i = 0; i < 3001; ++i) groups3001 += "  g" + std::to_string(i) + " vehicles.Column$A 1\n";
    std::string statics30001 = head + "[NStationary]\n";
    for (int i = 0; i < 30001; ++i) statics30001 += "  s x 1 1 1 0\n";
    // An empty red or blue string means that the file is not written at all; this is why the empty
    // template is a single line end. Section headers are logged with their own line end, so the
    // expected text breaks before " received".
    const struct {
        const char* why;
        std::string red;
        std::string blue;
        const char* log;
        int code;
    } cases[] = {
        {"no Red template", "", blue, "Error - can't open campRed.mis\n", -1104},
        {"no Blue template", head + "[NStationary]\n", "", "Error - can't open campBlue.mis\n", -1105},
        {"not [MAIN]", "[MAN]\n", blue, "Error - [MAIN] was expected\n", -103},
        {"an empty template", "\n", blue, "Error - [MAIN] was expected\n", -103},
        {"a group line of two fields", head + "  g vehicles.Column$A\n[NStationary]\n", blue,
         "Can't parse moving group definition\n", -103},
        {"a group name of 50 characters", head + "  " + std::string(50, 'g') + " c 1\n[NStationary]\n", blue,
         "Can't parse moving group definition\n", -103},
        {"a group of side 0", head + "  g vehicles.Column$A 0\n[NStationary]\n", blue,
         "Can't assign faction to moving group\n", -103},
        {"3,001 groups", groups3001, blue, "Maximum 3000 moving groups allowed\n", -103},
        {"a road line of one number", head + "  g c 1\n[g_Road]\n  10\n[NStationary]\n", blue,
         "Can't parse moving group roadpoint\n", -103},
        {"a road line of 80 characters",
         head + "  g c 1\n[g_Road]\n  10 10" + std::string(73, ' ') + "x\n[NStationary]\n", blue,
         "Can't parse moving group roadpoint\n", -103},
        {"a road section of no group of the template", head + "  g c 1\n[h_Road]\n  10 10\n[NStationary]\n",
         blue, "[XXX_Road] or [NStationary] expected, [h_Road]\n received\n", -103},
        {"a Blue road section of a Red group", head + "  g c 1\n[NStationary]\n",
         head + "  h c 2\n[g_Road]\n  1 1\n[NStationary]\n",
         "[XXX_Road] or [NStationary] expected, [g_Road]\n received\n", -103},
        {"no [NStationary]", head + "[Buildings]\r\n", blue,
         "[XXX_Road] or [NStationary] expected, [Buildings]\n received\n", -103},
        {"a static line of five fields", head + "[NStationary]\n  s x 1 1 1\n", blue,
         "Can't parse Stationary target description\n", -103},
        {"an empty static line", head + "[NStationary]\n\n", blue, "Can't parse Stationary target description\n",
         -103},
        {"a static of side 3", head + "[NStationary]\n  s x 3 1 1 0\n", blue,
         "Can't assign faction to stationary target\n", -103},
        {"30,001 statics", statics30001, blue, "Maximum 30000 stationary units allowed\n", -103},
        {"an unknown map", "[MAIN]\n  MAP Nowhere/load.ini\n[Chiefs]\n[NStationary]\n",
         "[MAIN]\n  MAP Nowhere/load.ini\n[Chiefs]\n[NStationary]\n", "Unsupported map: Nowhere/load.ini\n",
         -103},
        {"a map path of 80 characters", "[MAIN]\n  MAP " + std::string(80, 'm') + "\n", blue,
         "Error - name too long:   MAP mmmm", -103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Empties the log, so that the comparison below sees the output of this case alone.
        dir.Write("Vusk.log", "");
        // Both templates are deleted first: the file of an earlier case would otherwise still be
        // found, and "no Blue template" would not fail.
        std::remove((dir / "campRed.mis").c_str());
        std::remove((dir / "campBlue.mis").c_str());
        UX7_EXPECT_EXIT(
            {
                if (!c.red.empty()) dir.Write("campRed.mis", c.red);
                if (!c.blue.empty()) dir.Write("campBlue.mis", c.blue);
                w->ReadMapMission("campRed.mis", "campBlue.mis", towns.Entries(), nullptr);
            },
            ExitCode(c.code), "");
        // Compares the beginning of the log, since the message about the long map path goes on
        // with the rest of the line.
        EXPECT_EQ(Log().substr(0, std::string(c.log).size()), c.log);
    }
}

// Headings run clockwise from north, the +y direction, and are not brought into one range: 360 and
// -45 are expected as they stand. Above 200 km the fleets face each other, at 100 to 200 km they
// turn 90 degrees from the line between them, and at 50 km they turn away. A direction of -1 asks
// for this rule; other values replace it.
TEST_F(VuskMapTemplate, FleetHeadings) {
    // A base at (0, 0) counts as none: the Red fleet of the first row stands there and is not
    // turned. Near a base, Red takes the bearing to it plus 90 and Blue minus 90, even over fixed
    // headings. In the last row the base is about 61 km from both fleets, inside the 75 km, which
    // gives Red about 145 and Blue about 35.
    const struct {
        const char* why;
        Vec2 red, blue, redBase, blueBase;
        double redDir, blueDir;
        double redHeading, blueHeading;
    } cases[] = {
        {"more than 200 km apart: straight at each other", {0, 0}, {0, 250000}, {}, {}, -1, -1, 0, 180},
        {"200 km: across", {0, 0}, {0, 200000}, {}, {}, -1, -1, 90, 270},
        {"100 km: across", {0, 0}, {100000, 0}, {}, {}, -1, -1, 180, 0},
        {"closer: away", {0, 0}, {0, 50000}, {}, {}, -1, -1, 180, 360},
        {"between the bands", {60000, 60000}, {140000, 140000}, {}, {}, -1, -1, 135, -45},
        {"conf.dat fixes the headings", {0, 0}, {0, 50000}, {}, {}, 45, 10, 45, 10},
        {"a Red base 100 km off leaves them", {0, 0}, {0, 250000}, {0, -100000}, {}, 45, -1, 45, 180},
        {"within 75 km of the Red base: along the coast", {0, 0}, {0, 250000}, {0, -50000}, {}, 45, -1, 270, 180},
        {"the Blue fleet near the Red base", {0, 0}, {0, 250000}, {10000, 250000}, {}, -1, -1, 0, 180},
        {"both near the Blue base", {0, 0}, {0, 70000}, {}, {50000, 35000}, 5, 5,
         mp::BearingDeg(50000, 35000, 0, 0) + 90, mp::BearingDeg(50000, 35000, 0, 70000) - 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TheConf.RedDir = c.redDir;
        TheConf.BlueDir = c.blueDir;
        // The global still holds the points and headings of the previous case, so it is reset
        // before the new points go in.
        mp::BattlePoints = mp::CarrierBattlePoints();
        mp::BattlePoints.redFleetPoint = c.red;
        mp::BattlePoints.blueFleetPoint = c.blue;
        mp::BattlePoints.redBasePoint = c.redBase;
        mp::BattlePoints.blueBasePoint = c.blueBase;
        // Without rows the call still works out headings and course points, and adds no groups.
        w->AddShipChiefs(nullptr);
        EXPECT_NEAR(mp::BattlePoints.redFleetHeading, c.redHeading, 1e-9);
        EXPECT_NEAR(mp::BattlePoints.blueFleetHeading, c.blueHeading, 1e-9);
        // The course point lies 50,000 ahead of the fleet along its heading. From the origin, its
        // bearing must give the heading back.
        const Vec2 redAhead = mp::BattlePoints.redCoursePoint - c.red;
        EXPECT_NEAR(Distance(redAhead.x, redAhead.y, 0, 0), 50000, 1e-6);
        // BearingDeg answers within half a turn either way, so the expected heading is folded the
        // same way: 270 becomes -90, and -180 is written as 180.
        EXPECT_NEAR(mp::BearingDeg(redAhead.x, redAhead.y, 0, 0),
                    std::remainder(c.redHeading, 360.0) == -180 ? 180 : std::remainder(c.redHeading, 360.0), 1e-6);
    }
    EXPECT_EQ(w->groupCount, 0) << "no rows, no chiefs";
}

TEST_F(VuskMapTemplate, ShipChiefs) {
    mp::BattlePoints.redFleetPoint = {60000, 60000};
    mp::BattlePoints.blueFleetPoint = {0, 300000};
    TheConf.RedDir = 90;
    TheConf.BlueDir = 180;
    // The call receives no row count, so the untouched fifth row has to end the list.
    mp::ShipEntry rows[5];
    // The fields are side, type, speed, angle from the fleet's heading, distance from the fleet
    // point, and a last one that is 0 for a lost ship.
    rows[0] = mp::ShipEntry{1, "USSEssexCV9", 30, 0, 0, 1};
    rows[1] = mp::ShipEntry{2, "IJNAkagiCV", 36, 90, 1500, 1};
    rows[2] = mp::ShipEntry{1, "Lost", 30, 0, 0, 0};
    rows[3] = mp::ShipEntry{2, "Destroyer", 36, 0, 1000, 1};
    // Pretends that seven groups exist, to show that numbering goes on from the group count. Three
    // of the four rows are afloat, hence ten groups.
    w->groupCount = 7;
    w->AddShipChiefs(rows);
    ASSERT_EQ(w->groupCount, 10);
    const mp::MovingGroup& essex = w->groups[7];
    EXPECT_STREQ(essex.name, "7_Ship");
    EXPECT_STREQ(essex.className, "Ships.USSEssexCV9");
    EXPECT_EQ(essex.side, 1);
    ASSERT_EQ(essex.roadPointCount, 2);
    // The speed is multiplied by 0.277778: 30 gives 8.333340 and, below, 36 gives 10.000008.
    // Dividing by 3.6 would change these texts.
    EXPECT_STREQ(essex.roadPoints[0].text, "60000.00 60000.00 120.0 0 2 8.333340");
    // Heading 90 points along +x, so the road ends 50,000 further on, at x = 60000 + 50000.
    EXPECT_STREQ(essex.roadPoints[1].text, "110000.00 60000.00 120.0");
    // Blue heads south; the Akagi stands 1,500 off the fleet point, turned
    // 90 degrees clockwise from the heading: west.
    const mp::MovingGroup& akagi = w->groups[8];
    EXPECT_STREQ(akagi.name, "8_Ship");
    EXPECT_STREQ(akagi.roadPoints[0].text, "-1500.00 300000.00 120.0 0 2 10.000008");
    EXPECT_STREQ(akagi.roadPoints[1].text, "-1500.00 250000.00 120.0");
    // The ship's own place is moved, not the fleet point: the road keeps x = -1500 and runs 50,000
    // south from y = 300000.
    EXPECT_NEAR(akagi.roadPoints[1].y, 250000, 1e-6);
    EXPECT_STREQ(w->groups[9].name, "9_Ship") << "a lost ship uses no number";
    EXPECT_STREQ(w->groups[9].className, "Ships.Destroyer");
    // Angle 0 means straight ahead. Blue heads south, so 1,000 ahead of y = 300000 is 299000.
    EXPECT_NEAR(w->groups[9].roadPoints[0].y, 299000, 1e-6);
}

TEST_F(VuskMapTemplate, CarrierBattleRead) {
    // Has to be set before the read, which drops the template's own ships in a carrier battle.
    TheConf.carrierBattle = true;
    mp::BattlePoints.redFleetPoint = {20000, 20000};
    mp::BattlePoints.blueFleetPoint = {80000, 80000};
    // A fleet force of each side, and the two rear entries at (0, 0).
    TownList forces{{1, 1, 1, "RedFleet"}, {2, 2, 2, "BlueFleet"}, {1, 0, 0}, {2, 0, 0}};
    // The kind marks the entries to be moved; the other two keep theirs and serve as the
    // counter-check.
    forces[0].point->kind = mp::kFleetForce;
    forces[1].point->kind = mp::kFleetForce;
    // Three groups separate the rules: a ship with a road, a column with a road, and a ship class
    // without road points.
    const std::string red =
        "[MAIN]\n  MAP CoralSea/load.ini\n[Chiefs]\n  ship Ships.Destroyer 1\n  col vehicles.Column$A 1\n"
        "  bare Ships.Bare 1\n[ship_Road]\n  1 1\n[col_Road]\n  1 1\n[NStationary]\n";
    mp::ShipEntry rows[2];
    rows[0] = mp::ShipEntry{1, "USSEssexCV9", 30, 0, 0, 1};
    ASSERT_EQ(Read(red, "[MAIN]\n  MAP CoralSea/load.ini\n[Chiefs]\n[NStationary]\n", forces.Entries(), rows), 0);
    ASSERT_EQ(w->groupCount, 3) << "a template's ship group goes in a carrier battle";
    EXPECT_STREQ(w->groups[0].name, "col");
    EXPECT_STREQ(w->groups[1].name, "bare") << "a group without road points stays";
    // The number 2 shows the order of steps: the template's ship is removed first, leaving col and
    // bare as 0 and 1, and the fleet's ships are added after that.
    EXPECT_STREQ(w->groups[2].name, "2_Ship");
    EXPECT_EQ(w->carrierCount, 1);
    // The collectors run last. Had they run before the removal or the adding of ships, this
    // pointer would be wrong or the list empty.
    EXPECT_EQ(w->carriers[0].group, &w->groups[2]);
    // The Essex is in both lists; bare has no position and is in neither.
    EXPECT_EQ(w->shipCount, 1);
    EXPECT_EQ(forces[0].point->x, 20000) << "fleet forces move to their fleet's point";
    EXPECT_EQ(forces[1].point->y, 80000);
    // A rear entry is no fleet force and stays at (0, 0), although its side has a fleet point.
    EXPECT_EQ(forces[2].point->x, 0);
}

}  // namespace
