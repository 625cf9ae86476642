/*
 * Feeds small campaign databases to the two readers, ReadCampaignDB for land maps and
 * ReadCarrierDB for carrier battles, and checks the CampaignState they fill together with the
 * globals TheConf, Messages, Wings and BattlePoints. The database text is put together from one
 * string per section, so a test can replace one section and keep the rest valid. The fixture
 * writes the side files a reader needs into a test directory before the read. Faulty input ends
 * the process, so those cases are judged by exit code and by the exact text in the log.
 */
#include "fixtures/VuskFixture.h"

#include "vusk/campaign/CampaignDatabase.h"
#include "vusk/campaign/CampaignState.h"
#include "vusk/campaign/MapTowns.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/regiments/Regiments.h"

#include "DeathTests.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Africa's town table: eight rows, "Tobruk" twice (a lookup takes the first).
const char kAfricaTowns[] =
    "; Africa\r\nTobruk 10000 10000 1\r\nBardia 20000 10000 1\r\nSollum 30000 10000 1\r\nDerna 40000 10000 1\r\n"
    "Benghazi 50000 10000 2\r\nGazala 60000 10000 1\r\nTmimi 70000 10000 0\r\nTobruk 80000 10000 -1\r\n";

// Towns on both sides of a front at x 25,000: the templates' Tarawa airfield
// (x about 31,000) stands on the Red side.
const char kTowns[] = "[Towns]\n10 Tobruk\n10 Bardia\n10 Sollum\n10 Derna\n";
// One line per town, in the order of [Towns]: the town itself, then its neighbours. BLUE and RED
// stand for the rear areas and must be in capitals.
const char kRoads[] = "[Roads]\nTobruk Bardia BLUE\nBardia Tobruk Sollum\nSollum Bardia Derna\nDerna Sollum RED\n";
// Date, weather, Blue points, Red points. The run's date is 10623, so the three lines are a past
// day, today and a later day.
const char kSchedule[] = "[Schedule]\n10622 3 25 0\n10623 4 5 5\n10701 2 30 10\n";
// Count, role flags, plane key. The second key is in small letters on purpose.
const char kPlanes[] = "[Planes]\n40 3 LI_2\n12 4 me_323\n";
// The second code has a letter too many and is still accepted. The bracketed line at the end
// closes the list and is not read as a code.
const char kOperations[] = "[Operations]\noRedAF\noBlueTownX\n[Operation]\n";

// The template mission names its own map, Tarawa, and the world's theatre comes from here and not
// from the campaign's map line.
const char kTemplate[] = "[MAIN]\n  MAP Tarawa/load.ini\n[Chiefs]\n[NStationary]\n";

// Joins the sections in the order the reader looks for them. The defaults make a valid database; a
// test passes other text for the section it wants to break, or an empty string to leave it out.
std::string Land(const std::string& towns = kTowns, const std::string& roads = kRoads,
                 const std::string& schedule = kSchedule, const std::string& planes = kPlanes,
                 const std::string& operations = kOperations) {
    return "Africa Campaign 1942\r\n" + towns + roads + schedule + planes + operations;
}

// Code, side, name, x, y. The letter tells a base from a fleet, in either case. The fleets'
// coordinates here are placeholders, since the reader puts them at the points given in [Ships].
const char kForces[] =
    "[Forces]\nB1 1 RedBase 20000 20000\nF1 1 RedFleet 0 0\nb2 2 BlueBase 180000 180000\nf2 2 BlueFleet 5 5\n";
// The first line gives both fleets' position and heading; the ship lines after it start with
// class, side and speed.
const char kShips[] = "[Ships]\nRed: 60000 60000 45 Blue: 140000 140000 225\nUSSEssexCV9 1 30 0 0\nIJNAkagiCV 2 36 0 0\n";
const char kCarrierSchedule[] = "[Schedule]\n10622 1\n10623 5\n";
const char kCarrierPlanes[] = "[Planes]\n40 13 LI_2\n12 4 ME_323\n";

// The convoy section belongs between ships and schedule and is empty by default, because only
// raids need it.
std::string Carrier(const std::string& forces = kForces, const std::string& ships = kShips,
                    const std::string& convoy = "", const std::string& schedule = kCarrierSchedule,
                    const std::string& planes = kCarrierPlanes) {
    return "CoralSea\n" + forces + ships + convoy + schedule + planes;
}

class VuskCampaignDatabase : public VuskTest {
protected:
    // The base set-up comes first, as it prepares the directory and the configuration changed
    // here. The template missions are found by the database's name, db.txt giving dbRed.mis and
    // dbBlue.mis, so they have to carry this prefix.
    void SetUp() override {
        VuskTest::SetUp();
        TheConf.campaignDir = "camp/";
        TheConf.MPD = 4;
        dir.Write("camp/conf.dat", "");
        dir.Write("Vusk/Towns/Africa.dat", kAfricaTowns);
        dir.Write("dbRed.mis", kTemplate);
        dir.Write("dbBlue.mis", kTemplate);
        state = std::make_unique<mp::CampaignState>();
    }
    void ReadLand(const std::string& text) {
        dir.Write("db.txt", text);
        mp::ReadCampaignDB(*state, "db.txt", 10623);
    }
    // A carrier battle in the Coral Sea, without airfields.
    void ReadCarrier(const std::string& text) {
        // The flag has to be set before the read. Both templates are replaced as well, because
        // those from SetUp name Tarawa.
        TheConf.carrierBattle = true;
        dir.Write("dbRed.mis", "[MAIN]\n  MAP CoralSea/load.ini\n[Chiefs]\n[NStationary]\n");
        dir.Write("dbBlue.mis", "[MAIN]\n  MAP CoralSea/load.ini\n[Chiefs]\n[NStationary]\n");
        dir.Write("db.txt", text);
        mp::ReadCarrierDB(*state, "db.txt", 10623);
    }
    struct Failure {
        const char* why;
        std::string db;
        // The whole expected log, not a part of it. A line read from the database keeps its line
        // end, hence the double line breaks in many of the texts.
        std::string log;
        int code;
    };
    // Runs one faulty database after another. The read ends the process it runs in, so what can be
    // checked afterwards is the exit code and the log file left on disk.
    void ExpectFailures(const Failure* cases, std::size_t n, bool carrier) {
        for (std::size_t i = 0; i < n; ++i) {
            const Failure& c = cases[i];
            SCOPED_TRACE(c.why);
            // Emptied before each case, since the log is compared as a whole and would still hold
            // the previous message.
            dir.Write("Vusk.log", "");
            if (carrier) {
                UX7_EXPECT_EXIT(ReadCarrier(c.db), ExitCode(c.code), "");
            } else {
                UX7_EXPECT_EXIT(ReadLand(c.db), ExitCode(c.code), "");
            }
            EXPECT_EQ(Log(), c.log);
        }
    }
    // Held by pointer so that a test can start again with a fresh state.
    std::unique_ptr<mp::CampaignState> state;
};

// The line has to begin with a name from the table, without regard to case, and what follows does
// not matter: Kurskaya duga gives Kursk. A leading space is enough to spoil the match.
TEST(VuskMapLines, FirstNameTheLineBeginsWith) {
    const struct {
        const char* line;
        const char* map;
        bool pacific;
    } cases[] = {
        {"normandy 1944 summer", "Normandy", false},
        {"Kurskaya duga", "Kursk", false},
        {"PACIFIC", "Pacific", true},
        {"Guadalcanal", "Guadal", true},
        {"Stalingrad winter", "Stalingrad", false},
        {" Moscow", nullptr, false},
        {"", nullptr, false},
    };
    for (const auto& c : cases) {
        const mp::MapRow* map = mp::FindMapOfLine(c.line, mp::kLandMaps, mp::kLandMapCount);
        // A null name stands for a line that matches no map; it has to be handled before the
        // result is dereferenced below.
        if (!c.map) {
            EXPECT_EQ(map, nullptr) << c.line;
            continue;
        }
        ASSERT_NE(map, nullptr) << c.line;
        EXPECT_STREQ(map->name, c.map);
        EXPECT_EQ(map->pacific, c.pacific);
    }
    // The result depends on the list passed in: Normandy is a land map and is missing from the
    // carrier list.
    EXPECT_EQ(mp::FindMapOfLine("Normandy", mp::kCarrierMaps, mp::kCarrierMapCount), nullptr);
    EXPECT_STREQ(mp::FindMapOfLine("midway", mp::kCarrierMaps, mp::kCarrierMapCount)->name, "Midway");
}

TEST_F(VuskCampaignDatabase, LandDatabase) {
    ReadLand(Land());
    const mp::CampaignState& s = *state;
    EXPECT_EQ(s.mapName, "Africa");
    EXPECT_FALSE(mp::Messages.Pacific());
    EXPECT_EQ(s.calendar.current, 10623);
    EXPECT_EQ(s.redPath, "dbRed.mis");
    EXPECT_EQ(s.bluePath, "dbBlue.mis");

    ASSERT_EQ(s.townCount, 4);
    // The list ends with an entry that has a null point, one past townCount.
    EXPECT_EQ(s.towns[4].point, nullptr) << "the end entry";
    EXPECT_EQ(s.towns[0].point->name, "Tobruk");
    EXPECT_EQ(s.towns[0].point->x, 10000) << "the first Tobruk of the table";
    EXPECT_EQ(s.towns[0].value, 10);
    // Tobruk Bardia BLUE: its own index, Bardia's, and the Blue rear.
    EXPECT_EQ(s.towns[0].roadCount, 3);
    // A road holds indices into the town list, the town itself first. The two rears are numbered
    // after the towns: with four towns Blue's is 4 and Red's is 5.
    EXPECT_EQ(s.towns[0].road[0], 0);
    EXPECT_EQ(s.towns[0].road[1], 1);
    EXPECT_EQ(s.towns[0].road[2], 4);
    EXPECT_EQ(s.towns[3].road[2], 5) << "the Red rear";

    // The schedule: 25 Blue points up to the run's date buy two towns.
    EXPECT_EQ(TheConf.dayWeather, 4);
    EXPECT_EQ(s.todayBluePoints, 5);
    EXPECT_EQ(s.todayRedPoints, 5);
    EXPECT_EQ(s.nextBluePoints, 30);
    EXPECT_EQ(s.nextRedPoints, 10);
    // A day counts with its Blue points less its Red points: 25 - 0 for 10622 and 5 - 5 for 10623
    // give 25 in total. With towns of value 10 that pays for Tobruk and Bardia, in list order, and
    // the other two stay Red. The 30 points of 10701 lie after the run's date and show up only as
    // the next points.
    EXPECT_EQ(s.blueTownCount, 2);
    EXPECT_EQ(s.redTownCount, 2);
    EXPECT_EQ(s.towns[1].side, 2);
    EXPECT_EQ(s.towns[2].side, 1);
    EXPECT_EQ(s.blueTownsFirstDay, 2);
    EXPECT_EQ(s.blueTownsBySchedule, 2);
    EXPECT_EQ(s.historyDate, 10623) << "the first run closed its day";
    // The reader itself writes this file on a first run, in the campaign directory set by the
    // fixture.
    EXPECT_EQ(dir.Read("camp/History.dat"), "10623\r\n[History]\r\n");

    ASSERT_EQ(s.planeCount, 2);
    EXPECT_EQ(s.planes[1].loadout->planeKey, "ME_323") << "the key found without regard to case";
    EXPECT_EQ(s.planes[1].count, 12);
    EXPECT_EQ(s.planes[1].roleFlags, 4);

    // The operations are flags indexed by code: 1 if the code was listed, 0 if not.
    EXPECT_EQ(s.operations[mp::oRedAF], 1);
    EXPECT_EQ(s.operations[mp::oBlueTown], 1) << "a code followed by further letters";
    EXPECT_EQ(s.operations[mp::oRedTown], 0);

    ASSERT_NE(s.world, nullptr);
    EXPECT_STREQ(s.world->theatre, "Tarawa");
    EXPECT_EQ(s.world->airfieldCount, 1);
    EXPECT_EQ(s.world->airfields[0].side, 1);
    ASSERT_NE(s.blueTarget, nullptr);
    ASSERT_NE(s.redTarget, nullptr);
    EXPECT_EQ(s.redTarget->side, 0);
    EXPECT_GT(mp::Wings.Count(), 0) << "no wings file: the built-in regiments";
}

TEST_F(VuskCampaignDatabase, LandDatabaseWithItsFiles) {
    // A catalogue beside the database replaces the loadout table; a wings
    // file gives the regiments; Airfields.dat gives the airfields' points.
    dir.Write("dbPlanes.dat", "Allies Fighter RedF 400 3000 default 1\nAxis Fighter BlueF 400 3000 default 1\n");
    // Two lines, so a count of 2 below shows that the built-in regiments were not loaded as well.
    dir.Write("dbWings.dat", "Red r99 wFighter\nBlue g99 wFighter\n");
    dir.Write("camp/History.dat", "10623\r\n[History]\r\n");
    dir.Write("camp/Airfields.dat", "Tarawa:17\r\n");
    ReadLand(Land(kTowns, kRoads, kSchedule, "[Planes]\n5 1 redf\n"));
    // The key redf exists only in the catalogue, so finding it proves that the catalogue was read
    // before the [Planes] section.
    EXPECT_EQ(state->planes[0].loadout->planeKey, "RedF");
    EXPECT_EQ(mp::Wings.Count(), 2);
    // The points belong to airfields of the world model; if the file were read earlier there would
    // be no airfield to give them to.
    EXPECT_EQ(state->world->airfields[0].points, 17) << "read after the world model";
}

TEST_F(VuskCampaignDatabase, SchedulePoints) {
    // The first non-zero day buys one town; a later day before the run's
    // date adds to the schedule's points.
    ReadLand(Land(kTowns, kRoads, "[Schedule]\n10601 0 7 7\n10622 0 15 5\n10610 1 12 0\n10624 9 1 1\n"));
    // Blue less Red gives 7 - 7 = 0, 15 - 5 = 10 and 12 - 0 = 12 for the three days before the
    // run. The day that nets 0 is passed over, and a first day of 10 points buys one town of value
    // 10. The sum, 22, buys two. The line for 10610 counts although it stands after 10622.
    EXPECT_EQ(state->blueTownsFirstDay, 1);
    EXPECT_EQ(state->blueTownsBySchedule, 2) << "22 points";
    // Without a line for the run's date, weather and today's points are 0. The next points come
    // from the following day, 10624.
    EXPECT_EQ(TheConf.dayWeather, 0) << "no line for the run's date";
    EXPECT_EQ(state->todayBluePoints, 0);
    EXPECT_EQ(state->nextBluePoints, 1);
}

TEST_F(VuskCampaignDatabase, LandFailures) {
    // One town more than the 99 allowed. The same name may be repeated, so the limit is the only
    // thing wrong.
    std::string hundred = "[Towns]\n";
    for (int i = 0; i < 100; ++i) hundred += "1 Tobruk\n";
    // The reader stops at the first fault, so each case keeps the sections before the broken one
    // valid. Faults of form end with -105. A split that leaves a side without towns has codes of
    // its own: -1 for Blue and -2 for Red. With towns of value 10, 40 points buy all four, while 5
    // points buy none. A day of 5 Blue and 5 Red points nets 0, which gets a different message. An
    // unknown weather is refused only on the run's date: the 19 on 10622 passes, the one on 10623
    // does not.
    const Failure cases[] = {
        {"a map the list does not hold", "Nowhere\n" + std::string(kTowns), "Error - mapname was expected\n", -105},
        {"an empty database", "", "Error - mapname was expected\n", -105},
        {"a header is known by its first letters", "Africa\n[Town]\n", "No towns found\n", -105},
        {"no [Towns] at all", "Africa\n[Tows]\n", "Error - [Towns] header was expected\n", -105},
        {"a town line of one field", Land("[Towns]\n10\n"), "Cannot parse 10\n\n", -105},
        {"a town value of 0", Land("[Towns]\n0 Tobruk\n"), "Wrong town value: 0 Tobruk\n\n", -105},
        {"a town value of 101", Land("[Towns]\n101 Tobruk\n"), "Wrong town value: 101 Tobruk\n\n", -105},
        {"a town not in the map's table", Land("[Towns]\n10 Cairo\n"), "Cannot find town Cairo\n", -105},
        {"a town name in other letters", Land("[Towns]\n10 tobruk\n"), "Cannot find town tobruk\n", -105},
        {"no town", Land("[Towns]\n"), "No towns found\n", -105},
        {"100 towns", Land(hundred), "Maximum 99 towns allowed\n", -105},
        {"the file ends in [Towns]", "Africa\n[Towns]\n10 Tobruk\n", "Error - [Roads] header was expected\n", -105},
        {"no [Roads]", Land(kTowns, "[Rods]\n"), "Error - [Roads] header was expected\n", -105},
        {"road lines are read by count", Land(kTowns, "[Roads]\nTobruk\n"), "Error - Wrong node in [Roads] section\n",
         -105},
        {"a road line without a word", Land(kTowns, "[Roads]\nTobruk\n  \n"), "Error - Can't parse roads\n", -105},
        {"a road line of another town", Land(kTowns, "[Roads]\nBardia Tobruk\n"),
         "Error - Wrong node in [Roads] section\n", -105},
        {"a neighbour of no name", Land(kTowns, "[Roads]\nTobruk blue\n"), "Error - Wrong node in [Roads] section\n",
         -105},
        {"no [Schedule]", Land(kTowns, kRoads, "[Sched]\n"), "Error - [Schedule] header was expected\n", -105},
        {"a schedule line of three numbers", Land(kTowns, kRoads, "[Schedule]\n10622 3 25\n"),
         "Cannot parse point 10622 3 25\n\n", -105},
        {"a date before the calendar", Land(kTowns, kRoads, "[Schedule]\n64 3 25 0\n"), "Wrong date: 64 3 25 0\n\n",
         -105},
        {"1001 points more", Land(kTowns, kRoads, "[Schedule]\n10622 3 1001 0\n"),
         "Wrong daily points: 10622 3 1001 0\n\n", -105},
        {"1001 points less", Land(kTowns, kRoads, "[Schedule]\n10622 3 0 1001\n"),
         "Wrong daily points: 10622 3 0 1001\n\n", -105},
        {"a weather the missions do not know on the run's date",
         Land(kTowns, kRoads, "[Schedule]\n10622 19 25 0\n10623 19 5 5\n"), "Wrong weather: 10623 19 5 5\n\n", -105},
        {"an empty schedule", Land(kTowns, kRoads, "[Schedule]\n"),
         "Cannot assign any towns to Germans, 0 points\n", -1},
        {"no points up to the run's date", Land(kTowns, kRoads, "[Schedule]\n10622 3 5 5\n10701 3 50 0\n"),
         "Cannot assign any towns to Germans, 0 points\n", -1},
        {"Blue buys every town", Land(kTowns, kRoads, "[Schedule]\n10622 3 40 0\n"), "No Red cites left\n", -2},
        {"Blue buys none", Land(kTowns, kRoads, "[Schedule]\n10622 3 5 0\n"), "No Blue cites left\n", -1},
        {"no [Planes] at all", Land(kTowns, kRoads, kSchedule, "[Plan]\n"), "Error - [Planes] header was expected\n",
         -105},
        {"a plane line of two fields", Land(kTowns, kRoads, kSchedule, "[Planes]\n40 3\n"),
         "Cannot parse plane description40 3\n\n", -105},
        {"a plane the table does not hold", Land(kTowns, kRoads, kSchedule, "[Planes]\n40 3 ME_999\n"),
         "Cannot find plane ME_999\n", -105},
        {"no plane", Land(kTowns, kRoads, kSchedule, "[Planes]\n"), "No planes found\n", -105},
        {"no [Operations]", Land(kTowns, kRoads, kSchedule, kPlanes, ""), "Error - [Operations] header was expected\n",
         -105},
        {"an unknown operation", Land(kTowns, kRoads, kSchedule, kPlanes, "[Operations]\noGreenAF\n"),
         "Operation code not valid oGreenAF\n\n", -105},
        {"a blank line among the operations", Land(kTowns, kRoads, kSchedule, kPlanes, "[Operations]\noRedAF\n\n"),
         "Operation code not valid (empty line)\n\n", -105},
    };
    ExpectFailures(cases, sizeof cases / sizeof cases[0], false);

    dir.Write("Vusk.log", "");
    // A database that cannot be opened has its own exit code, unlike a missing side file, which
    // ends with -105.
    UX7_EXPECT_EXIT(mp::ReadCampaignDB(*state, "none.txt", 10623), ExitCode(-1103), "");
    EXPECT_EQ(Log(), "Error - can't open none.txt\n");
    dir.Write("Vusk.log", "");
    // The removal lasts beyond this check; the next one writes the file again, with a single row.
    std::remove((dir / "Vusk/Towns/Africa.dat").c_str());
    UX7_EXPECT_EXIT(ReadLand(Land()), ExitCode(-105), "");
    EXPECT_EQ(Log(), "Error - can't open Vusk\\Towns\\Africa.dat\n");
    dir.Write("Vusk.log", "");
    // Each map's town table has a fixed number of rows, and a shorter file is refused even though
    // the row it holds is well formed.
    dir.Write("Vusk/Towns/Africa.dat", "Tobruk 1 1 1\n");
    UX7_EXPECT_EXIT(ReadLand(Land()), ExitCode(-105), "");
    EXPECT_EQ(Log(), "Vusk\\Towns\\Africa.dat: 1 towns, 8 expected\n");
    dir.Write("Vusk.log", "");
    // CoralSea is accepted as a land map line, but with no towns in its table the first town line
    // fails, and no town file is asked for.
    UX7_EXPECT_EXIT(ReadLand("CoralSea\n[Towns]\n10 Tobruk\n"), ExitCode(-105), "");
    EXPECT_EQ(Log(), "Cannot find town Tobruk\n") << "CoralSea's table is empty";
}

TEST_F(VuskCampaignDatabase, CarrierDatabase) {
    ReadCarrier(Carrier());
    const mp::CampaignState& s = *state;
    EXPECT_EQ(s.mapName, "CoralSea");
    EXPECT_TRUE(mp::Messages.Pacific());
    // Four forces and the two rears. Unlike in the land database the rears are real entries here,
    // counted in townCount, with Red's before Blue's.
    ASSERT_EQ(s.townCount, 6);
    EXPECT_EQ(s.towns[6].point, nullptr);
    EXPECT_EQ(s.towns[0].point->kind, mp::kBaseForce);
    EXPECT_EQ(s.towns[0].point->name, "RedBase");
    // The [Forces] lines hold no value; both forces and bases start from the reader's own, while
    // the rears get 0.
    EXPECT_EQ(s.towns[0].value, 100);
    EXPECT_EQ(s.towns[2].point->kind, mp::kBaseForce) << "a lower-case b";
    EXPECT_EQ(s.towns[3].point->kind, mp::kFleetForce);
    EXPECT_EQ(s.towns[3].point->x, 140000) << "a fleet stands at its side's fleet point";
    EXPECT_EQ(s.towns[1].point->y, 60000);
    EXPECT_EQ(s.towns[4].side, 1) << "the Red rear";
    EXPECT_EQ(s.towns[4].value, 0);
    EXPECT_EQ(s.towns[4].point->name, "");
    EXPECT_EQ(s.towns[5].side, 2) << "the Blue rear";
    EXPECT_EQ(s.blueTownCount, 3);
    EXPECT_EQ(s.redTownCount, 3);
    EXPECT_EQ(mp::BattlePoints.redBasePoint.x, 20000);
    EXPECT_EQ(mp::BattlePoints.blueBasePoint.y, 180000);

    ASSERT_EQ(s.shipCount, 2);
    EXPECT_EQ(s.ships[1].className, "IJNAkagiCV");
    EXPECT_EQ(s.ships[1].speed, 36);
    EXPECT_EQ(s.ships[1].present, 1);
    EXPECT_EQ(s.ships[2].side, 0) << "the end entry";
    EXPECT_EQ(TheConf.dayWeather, 5);
    // Still unset: closing a day in the history is done by the land reader alone.
    EXPECT_EQ(s.historyDate, 0);
    // There is no Status.dat, so bases and fuel start full.
    EXPECT_EQ(s.carrierStatus.redFuel, 100);
    EXPECT_EQ(s.carrierStatus.blueBase, 100);
    EXPECT_EQ(s.planeCount, 2);

    // The fleets' ship chiefs and carriers are in the world model.
    ASSERT_NE(s.world, nullptr);
    EXPECT_STREQ(s.world->theatre, "CoralSea");
    // One chief and one carrier entry for each of the two ships.
    EXPECT_EQ(s.world->groupCount, 2);
    EXPECT_EQ(s.world->carrierCount, 2);
    EXPECT_FALSE(dir.Exists("camp/History.dat")) << "the carrier reader changes no state file";
}

TEST_F(VuskCampaignDatabase, CarrierStateFilesAndRaids) {
    // The fleets' present positions, followed by the classes of lost ships. These positions take
    // the place of those in [Ships], and a ship named here stays in the list with present at 0.
    dir.Write("camp/Fleet.dat", "Red: 61000 61000 Blue: 139000 139000\nIJNAkagiCV\n");
    // Replaces the [Planes] section altogether: one plane remains, not two.
    dir.Write("camp/Planes.dat", "3 10 me_323\n");
    ReadCarrier(Carrier());
    EXPECT_EQ(state->towns[1].point->x, 61000) << "Fleet.dat moves the fleets";
    EXPECT_EQ(state->ships[1].present, 0);
    EXPECT_EQ(state->world->groupCount, 1) << "a lost ship gets no chief";
    ASSERT_EQ(state->planeCount, 1);
    EXPECT_EQ(state->planes[0].count, 3);

    // The status line gives base and then fuel for each side. In a raid the side attacked gains a
    // tenth of what its base has above 50: a base of 80 adds 3 to 50 and gives 53, a base of 70
    // adds 2 to 60 and gives 62. A base of 100 would add 5 to 99, but fuel stops at 100. The
    // raiding side keeps its fuel, and its base is set to 0. Mode 0 fills both fuels and leaves
    // the bases alone.
    const struct {
        int32_t mode;
        const char* status;
        double redFuel, blueFuel, redBase, blueBase;
    } cases[] = {
        {2, "Red: 80 50 Blue: 70 60\n", 53, 60, 80, 0},     // Blue's carrier raid: Red refuels from its base
        {2, "Red: 100 99 Blue: 70 60\n", 100, 60, 100, 0},  // held at 100
        {2, "Red: 50 40 Blue: 70 60\n", 40, 60, 50, 0},     // a base of 50 gives nothing
        {1, "Red: 80 50 Blue: 70 60\n", 50, 62, 0, 70},     // Red's raid
        {0, "Red: 80 50 Blue: 70 60\n", 100, 100, 80, 70},  // a battle refuels both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // State and regiments both have to be fresh. Wings is a global table, so without the Clear
        // the regiments of the previous case would still be in it.
        state = std::make_unique<mp::CampaignState>();
        mp::Wings.Clear();
        TheConf.carrierMode = c.mode;
        dir.Write("camp/Status.dat", c.status);
        // Only a raid, mode 1 or 2, gets a [Convoy] section; a battle expects the schedule right
        // after the ships.
        ReadCarrier(Carrier(kForces, kShips, c.mode ? "[Convoy]\nLiberty 1 20 0 0\nMaru 2 20 90 500\n" : ""));
        EXPECT_EQ(state->carrierStatus.redFuel, c.redFuel);
        EXPECT_EQ(state->carrierStatus.blueFuel, c.blueFuel);
        EXPECT_EQ(state->carrierStatus.redBase, c.redBase);
        EXPECT_EQ(state->carrierStatus.blueBase, c.blueBase);
        EXPECT_EQ(state->convoyCount, c.mode ? 2 : 0);
        if (c.mode) {
            EXPECT_EQ(state->convoy[1].className, "Maru");
        }
    }
}

TEST_F(VuskCampaignDatabase, CarrierFailures) {
    // These cases run as a battle, without a convoy. As in the land table, the reader stops at the
    // first fault, so the sections before it have to be valid. The carrier reader's messages
    // differ from the land reader's: a wrong map and a missing [Forces] header also show the line
    // that was found.
    const Failure cases[] = {
        {"a land map", "Normandy\n", "Wrong Map:\nNormandy\n", -105},
        {"no [Forces]", "CoralSea\n[Forc]\n", "Error - [Forces] header was expected\n[Forc]\n\n", -105},
        {"a force line of four fields", Carrier("[Forces]\nB1 1 RedBase 20000\n"),
         "Cannot parse B1 1 RedBase 20000\n\n", -105},
        {"a force code of neither kind", Carrier("[Forces]\nX1 1 Red 1 1\n"), "Wrong force code: X1\n", -105},
        {"no force", Carrier("[Forces]\n"), "No towns found\n", -105},
        {"no [Ships]", Carrier(kForces, "[Ship]\n"), "Error - [Ships] header was expected\n", -105},
        {"a fleet line without Blue's heading", Carrier(kForces, "[Ships]\nRed: 1 2 3 Blue: 4 5\n"),
         "Can't parse Red: 1 2 3 Blue: 4 5\n\n", -105},
        {"a ship line of four fields", Carrier(kForces, "[Ships]\nRed: 1 2 3 Blue: 4 5 6\nUSSEssexCV9 1 30 0\n"),
         "Cannot parse USSEssexCV9 1 30 0\n\n", -105},
        {"no [Schedule]", Carrier(kForces, kShips, "", "[Plan]\n"), "Error - [Schedule] header was expected\n", -105},
        {"a schedule line of one number", Carrier(kForces, kShips, "", "[Schedule]\n10622\n"),
         "Cannot parse schedule 10622\n\n", -105},
        {"a date after the calendar", Carrier(kForces, kShips, "", "[Schedule]\n50807 1\n"),
         "Wrong date: 50807 1\n\n", -105},
        {"no [Planes]", Carrier(kForces, kShips, "", kCarrierSchedule, ""), "Error - [Planes] header was expected\n",
         -105},
    };
    ExpectFailures(cases, sizeof cases / sizeof cases[0], true);

    // Set after the first table has run, since from here on the reader insists on a convoy. The
    // default Carrier() text, valid for a battle, is now the faulty case.
    TheConf.carrierMode = 2;
    const Failure raid[] = {
        {"a raid without [Convoy]", Carrier(), "Error - [Convoy] header was expected\n", -105},
    };
    ExpectFailures(raid, 1, true);
}

}  // namespace
