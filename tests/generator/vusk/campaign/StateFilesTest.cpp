/*
 * Exercises the readers and writers of the text files that carry a campaign from one run to the
 * next. The tests put exact bytes into camp/, read them into a CampaignState, check the fields,
 * then write the state back and compare the text. Readers end the process on malformed input, so
 * those cases run as death tests that check the exit code and the whole log. A missing file is
 * accepted, while one that is cut short is refused. The last tests show that a writer killed
 * midway leaves the old file alone and that one without a directory reports failure.
 */
#include "fixtures/VuskFixture.h"
#include "fixtures/VuskWorld.h"

#include "vusk/campaign/CampaignState.h"
#include "vusk/campaign/StateFiles.h"
#include "vusk/conf/ServerConf.h"

#include "DeathTests.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a fresh state and a campaign directory of its own. TheConf is global, so the
// directory is set before any reader or writer runs.
class VuskStateFiles : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        // The file name is appended to this text as it stands, so the slash at the end is needed.
        TheConf.campaignDir = "camp/";
        // No test here reads conf.dat. Writing it makes sure that camp/ exists, since a writer
        // fails when its directory is missing.
        dir.Write("camp/conf.dat", "");
        state = std::make_unique<mp::CampaignState>();
        // A date is one number of year digit, month and day: 10622 is 22 June 1941, as the
        // Casualties.dat line further down shows. Later dates are therefore larger numbers and can
        // be compared directly.
        state->calendar.SetDate(10624);
    }
    // Builds the town list in the given order, which matters because Losses.dat is matched to
    // towns by position. Only the point of a town is set, so loss counts already in the state
    // stay.
    void SetTowns(const std::vector<std::string>& names) {
        state->townCount = 0;
        for (const std::string& name : names) {
            state->townPoints[state->townCount] = mp::TownPoint{1.0, 1.0, 1, name};
            // This points into the same CampaignState, so a copy of the state would still refer to
            // the towns of the first one.
            state->towns[state->townCount].point = &state->townPoints[state->townCount];
            ++state->townCount;
        }
        // The entry after the last town is reset, so a longer list set earlier leaves no town
        // right behind the new end.
        state->towns[state->townCount] = mp::TownEntry();
    }
    // Reads with line ends reduced to LF, for comparing content. Tests that must pin the CRLF the
    // writers produce use dir.Read instead.
    std::string File(const char* name) { return ReadLf(std::string("camp/") + name); }
    // Each text as the file stops the reader with -101 and its log.
    struct Stop {
        const char* file;
        const char* log;
    };
    void ExpectStops(const char* name, const std::vector<Stop>& stops, const std::function<void()>& read) {
        for (const Stop& stop : stops) {
            SCOPED_TRACE(stop.file);
            // Each log is compared whole, so the messages of the case before must go first.
            dir.Write("Vusk.log", "");
            dir.Write(std::string("camp/") + name, stop.file);
            // The reader runs in a child process, so whatever it changed before it stopped does
            // not reach the state used by the next case.
            UX7_EXPECT_EXIT(read(), ExitCode(-101), "");
            EXPECT_EQ(Log(), stop.log);
        }
    }
    std::unique_ptr<mp::CampaignState> state;
};

TEST_F(VuskStateFiles, HistoryCount) {
    const struct {
        const char* file;  // null: none
        int32_t date;
    } cases[] = {{nullptr, 0}, {"10623\r\n[History]\r\n", 10623}, {"x\n", 0}, {"", 0}};
    for (const auto& c : cases) {
        // Makes the case without a file independent of its place in the table.
        std::remove((dir / "camp/History.dat").c_str());
        if (c.file) dir.Write("camp/History.dat", c.file);
        // A value that no case expects, so a result of 0 shows that the reader wrote it. Text that
        // is no number and an empty file both give 0 here, without an exit.
        state->historyDate = 77;
        mp::ReadHistoryCount(*state);
        EXPECT_EQ(state->historyDate, c.date) << (c.file ? c.file : "no file");
    }
}

TEST_F(VuskStateFiles, HistoryRoundTrip) {
    state->historyDate = 5;
    // The result tells three cases apart: -1 without a file, 1 when the file was read and the
    // run's date is not before its last closed day, and 0 when it is.
    EXPECT_EQ(mp::ReadHistory(*state), -1);
    EXPECT_EQ(state->historyDate, 5) << "no file: kept";

    dir.Write("camp/History.dat", "10624\r\n[History] old\r\n10621 30 10\r\n10622 5 25\r\n10624 7 7\r\n10630 1 1\r\n");
    // The first line is the last closed day and the header may carry more text. With the run at
    // 10624 only 10621 and 10622 are summed: 30 + 5 = 35 for Blue and 10 + 25 = 35 for Red. The
    // run's own day and 10630 are left out.
    EXPECT_EQ(mp::ReadHistory(*state), 1);
    EXPECT_EQ(state->historyDate, 10624);
    EXPECT_EQ(state->history[1].date, 10622);
    EXPECT_EQ(state->history[1].bluePoints, 5);
    EXPECT_EQ(state->history[1].redPoints, 25);
    EXPECT_EQ(state->history[3].date, 10630) << "stored though not summed";
    // A date of 0 follows the last day read.
    EXPECT_EQ(state->history[4].date, 0);
    EXPECT_EQ(state->blueHistorySum, 35) << "the days before the run's date";
    EXPECT_EQ(state->redHistorySum, 35);
    state->calendar.SetDate(10623);
    EXPECT_EQ(mp::ReadHistory(*state), 0) << "the run's date before the last closed day";

    // Written back: the run's date, the days before it, the day closed.
    state->calendar.SetDate(10625);
    // The run's date 10625 becomes the first line. The stored days before it are kept, which drops
    // 10630, and the closed day 10624 is added with its points 12 and -3. It is not merged with
    // the stored line of the same date.
    state->historyDate = 10624;
    state->blueDayPoints = 12;
    state->redDayPoints = -3;
    ASSERT_TRUE(mp::WriteHistory(*state));
    EXPECT_EQ(dir.Read("camp/History.dat"), "10625\r\n[History]\r\n10621 30 10\r\n10622 5 25\r\n10624 7 7\r\n10624 12 -3\r\n");
    state->historyDate = 0;
    ASSERT_TRUE(mp::WriteHistory(*state));
    EXPECT_EQ(File("History.dat"), "10625\n[History]\n10621 30 10\n10622 5 25\n10624 7 7\n")
        << "no day to close";
}

TEST_F(VuskStateFiles, HistoryFailures) {
    // The list takes 59 days, so 60 valid lines are the shortest file that breaks the limit. Any
    // other fault in them would give a different message.
    std::string long60 = "10624\n[History]\n";
    for (int i = 0; i < 60; ++i) long60 += "10601 1 1\n";
    const struct {
        const char* why;
        std::string file;
        std::string log;
    } cases[] = {
        {"no header", "10624\n[Histor]\n", "Error - [History] header was expected\n"},
        {"a header of other text", "10624\n\n10601 1 1\n", "Error - [History] header was expected\n"},
        {"an empty last line", "10624\n[History]\n10601 1 1\n\n", "DamageDB: Cannot parse (empty line)\n\n"},
        {"two numbers", "10624\n[History]\n10601 1\n", "DamageDB: Cannot parse 10601 1\n\n"},
        {"a date before the calendar", "10624\n[History]\n64 1 1\n", "History.dat: wrong date 64 1 1\n\n"},
        {"a date after it", "10624\n[History]\n50807 1 1\r\n", "History.dat: wrong date 50807 1 1\n\n"},
        {"60 days", long60, "History.dat: Maximum 59 days allowed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dir.Write("Vusk.log", "");
        dir.Write("camp/History.dat", c.file);
        UX7_EXPECT_EXIT(mp::ReadHistory(*state), ExitCode(-101), "");
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(VuskStateFiles, Losses) {
    SetTowns({"Caen", "Bayeux", "Lisieux", "Falaise", "Vire"});
    mp::ReadLosses(*state);
    EXPECT_EQ(state->towns[0].ownShotDown, 0) << "no file";

    // Three lines for five towns: the last repeats; names are not compared.
    dir.Write("camp/Losses.dat", "Caen 1 2 3 4 5 6\r\nX 7 8 9 10 11 12\r\nY 13 14 15 16 17 18\r\n");
    // Lines are matched to towns by position, so Bayeux takes the line of X, and Falaise and Vire
    // both take the line of Y, the last one.
    mp::ReadLosses(*state);
    const mp::TownEntry& t = state->towns[1];
    EXPECT_EQ(t.ownShotDown, 7);
    EXPECT_EQ(t.otherShotDown, 8);
    EXPECT_EQ(t.armourLosses, 9);
    EXPECT_EQ(t.planeLosses, 10);
    EXPECT_EQ(t.railLosses, 11);
    EXPECT_EQ(t.level, 12);
    EXPECT_EQ(state->towns[3].ownShotDown, 13);
    EXPECT_EQ(state->towns[4].level, 18);

    // The writer adds the counts of the mission to those read: Bayeux goes from 7 8 9 10 11 to 8
    // 10 12 14 16. The level, 12, has no such count and is written as it was. The names come from
    // the towns, so X and Y disappear from the file.
    state->towns[1].ownShotDownNew = 1;
    state->towns[1].otherShotDownNew = 2;
    state->towns[1].armourLossesNew = 3;
    state->towns[1].planeLossesNew = 4;
    state->towns[1].railLossesNew = 5;
    ASSERT_TRUE(mp::WriteLosses(*state));
    EXPECT_EQ(File("Losses.dat"),
              "Caen 1 2 3 4 5 6\nBayeux 8 10 12 14 16 12\nLisieux 13 14 15 16 17 18\nFalaise 13 14 15 16 17 18\n"
              "Vire 13 14 15 16 17 18\n");
    EXPECT_EQ(state->towns[1].ownShotDownNew, 1) << "the mission counts stay";
    // Writes zeros for every town, the level included, whatever the state holds.
    ASSERT_TRUE(mp::ResetLosses(*state));
    EXPECT_EQ(dir.Read("camp/Losses.dat"),
              "Caen 0 0 0 0 0 0\r\nBayeux 0 0 0 0 0 0\r\nLisieux 0 0 0 0 0 0\r\nFalaise 0 0 0 0 0 0\r\nVire 0 0 0 0 0 0\r\n");

    // A line that does not parse; a file cut short (empty, or its last line
    // without its end, though that line would parse) is no list of losses.
    ExpectStops("Losses.dat",
                {{"Caen 1 2 3 4 5\n", "Losses.dat: can't parse Caen 1 2 3 4 5\n\n"},
                 {"\r\n", "Losses.dat: can't parse (empty line)\n\n"},
                 {"", "camp/Losses.dat is empty: nothing changed\n"},
                 {"Caen 1 2 3 4 5 6\r\nX 7 8 9 10 11 12", "camp/Losses.dat ends without its line end: nothing changed\n"},
                 {"Caen 1 2 3 4 5 6\r", "camp/Losses.dat ends without its line end: nothing changed\n"}},
                [&] { mp::ReadLosses(*state); });
}

TEST_F(VuskStateFiles, Airfields) {
    state->world = vuskworld::NewWorld();
    vuskworld::AddAirfield(*state->world, 1, 0, 0, 0, 0, "Pervoe");
    vuskworld::AddAirfield(*state->world, 2, 0, 0, 0, 0, "");  // the maps whose airfields have no name
    vuskworld::AddAirfield(*state->world, 2, 0, 0, 0, 0, "Katni");
    mp::ReadAirfields(*state);
    EXPECT_EQ(state->world->airfields[0].points, 0) << "no file";
    dir.Write("camp/Airfields.dat", "Pervoe:7\r\n:8\r\n");
    // There are two lines for three airfields, so the third takes the 8 of the last line. The part
    // before the colon may be empty.
    mp::ReadAirfields(*state);
    EXPECT_EQ(state->world->airfields[0].points, 7);
    EXPECT_EQ(state->world->airfields[1].points, 8) << "a line without a name";
    EXPECT_EQ(state->world->airfields[2].points, 8) << "the last line repeats";
    state->world->airfields[2].points = -4;
    ASSERT_TRUE(mp::WriteAirfields(*state));
    EXPECT_EQ(File("Airfields.dat"), "Pervoe:7\n:8\nKatni:-4\n");
    // The writer's own output has to be readable, including the line of the airfield without a
    // name.
    mp::ReadAirfields(*state);
    EXPECT_EQ(state->world->airfields[1].points, 8) << "read back";

    mp::DeleteAirfields();
    EXPECT_FALSE(dir.Exists("camp/Airfields.dat"));
    mp::DeleteAirfields();  // a missing file is passed over

    ExpectStops("Airfields.dat",
                {{"Pervoe 7\n", "Airfields.dat: can't parse Pervoe 7\n\n"},
                 {"", "camp/Airfields.dat is empty: nothing changed\n"},
                 {"Pervoe:7\n:8", "camp/Airfields.dat ends without its line end: nothing changed\n"}},
                [&] { mp::ReadAirfields(*state); });

    // A world without airfields reads nothing: its file, as the debriefing
    // writes it then, is empty.
    state->world = vuskworld::NewWorld();
    // The same empty file stops the reader with -101 when the world has an airfield, as the cases
    // above show. Here reaching the end of the test is the check.
    ASSERT_TRUE(mp::WriteAirfields(*state));
    EXPECT_EQ(File("Airfields.dat"), "");
    mp::ReadAirfields(*state);
}

TEST_F(VuskStateFiles, Fleet) {
    // The last field says whether the ship is present. AKA is a prefix of AKAGI and stands before
    // it, and two ships share a class, so both ways of mistaking a ship are covered.
    state->ships[0] = mp::ShipEntry{1, "AKA", 30, 0, 0, 1};
    state->ships[1] = mp::ShipEntry{2, "AKAGI", 30, 0, 0, 1};
    state->ships[2] = mp::ShipEntry{2, "Destroyer", 30, 0, 0, 1};
    state->ships[3] = mp::ShipEntry{2, "Destroyer", 30, 0, 0, 1};
    state->shipCount = 4;
    state->townPoints[0] = mp::TownPoint{5, 5, mp::kFleetForce, "F1"};
    state->townPoints[1] = mp::TownPoint{5, 5, mp::kFleetForce, "F2"};
    state->townPoints[2] = mp::TownPoint{5, 5, mp::kBaseForce, "B2"};
    for (int i = 0; i < 3; ++i) state->towns[i].point = &state->townPoints[i];
    // The side decides which fleet point a town gets: F1 takes Red's and F2 Blue's. B2 is also of
    // side 2, but it is a base force and must not move.
    state->towns[0].side = 1;
    state->towns[1].side = 2;
    state->towns[2].side = 2;
    state->townCount = 3;
    // BattlePoints is global, so the point is set to a known value before the read without a file.
    mp::BattlePoints.redFleetPoint = {1, 1};

    mp::ReadFleet(*state);
    EXPECT_EQ(mp::BattlePoints.redFleetPoint.x, 1) << "no file: the database's points stay";

    dir.Write("camp/Fleet.dat", "Red: 60000 61000 Blue: 140000 141000\r\nAKAGI\r\nDestroyer\r\nDestroyer\r\nDestroyer\r\n");
    // The lines after the first name lost ships, one ship a line. The third Destroyer line finds
    // no ship of its class left and is passed over, without marking AKA.
    mp::ReadFleet(*state);
    EXPECT_EQ(mp::BattlePoints.redFleetPoint.y, 61000);
    EXPECT_EQ(mp::BattlePoints.blueFleetPoint.x, 140000);
    EXPECT_EQ(state->townPoints[0].x, 60000);
    EXPECT_EQ(state->townPoints[1].y, 141000);
    EXPECT_EQ(state->townPoints[2].x, 5) << "a base stays";
    EXPECT_EQ(state->ships[0].present, 1) << "AKA begins the line AKAGI, but AKAGI is the line";
    EXPECT_EQ(state->ships[1].present, 0);
    EXPECT_EQ(state->ships[2].present, 0);
    EXPECT_EQ(state->ships[3].present, 0) << "the second line of the class takes the second ship";

    // Read again in the same run (the debriefing reads it after the
    // database reader): one line of a class still marks one ship lost.
    dir.Write("camp/Fleet.dat", "Red: 60000 61000 Blue: 140000 141000\r\nDestroyer\r\n");
    // The last Destroyer was marked lost by the file before and is present after these reads, so
    // the reader brings the ships back before it applies the lines. Without that, the second read
    // would mark the other Destroyer as well.
    mp::ReadFleet(*state);
    mp::ReadFleet(*state);
    EXPECT_EQ(state->ships[0].present, 1);
    EXPECT_EQ(state->ships[2].present, 0);
    EXPECT_EQ(state->ships[3].present, 1);
    dir.Write("camp/Fleet.dat", "Red: 60000 61000 Blue: 140000 141000\r\nAKAGI\r\nDestroyer\r\nDestroyer\r\nDestroyer\r\n");
    mp::ReadFleet(*state);

    // The writer stores the course points, while the reader loads the same numbers as fleet
    // points, so a fleet starts the next run where its course pointed. Coordinates are written
    // without a fraction: 1000.5 as 1000 and -2.4 as -2.
    mp::BattlePoints.redCoursePoint = {1000.5, -2.4};
    mp::BattlePoints.blueCoursePoint = {7, 8};
    ASSERT_TRUE(mp::WriteFleet(*state));
    EXPECT_EQ(File("Fleet.dat"), "Red: 1000 -2 Blue: 7 8\nAKAGI\nDestroyer\nDestroyer\n");
    // What WriteFleet wrote reads back as written.
    for (int i = 0; i < 4; ++i) state->ships[i].present = 1;
    mp::ReadFleet(*state);
    EXPECT_EQ(mp::BattlePoints.redFleetPoint.x, 1000);
    EXPECT_EQ(mp::BattlePoints.redFleetPoint.y, -2);
    EXPECT_EQ(state->ships[0].present, 1);
    EXPECT_EQ(state->ships[1].present, 0);
    EXPECT_EQ(state->ships[2].present, 0);
    EXPECT_EQ(state->ships[3].present, 0);
    // A line that is no class: the first present ship whose class begins it.
    dir.Write("camp/Fleet.dat", "Red: 1 2 Blue: 3 4\nAKAGI2\n");
    // The order of the ships decides, not the longest match: AKA comes first and begins AKAGI2, so
    // it is marked lost although AKAGI fits more of the line.
    mp::ReadFleet(*state);
    EXPECT_EQ(state->ships[0].present, 0);
    EXPECT_EQ(state->ships[1].present, 1);

    dir.Write("camp/Fleet.dat", "Red: 1 2 Blue: 3\n");
    UX7_EXPECT_EXIT(mp::ReadFleet(*state), ExitCode(-101), "");
    EXPECT_EQ(Log(), "Fleet.dat: can't parse Red: 1 2 Blue: 3\n\n");
}

TEST_F(VuskStateFiles, Status) {
    mp::ReadStatus(*state);
    // A reference into the state, so the checks after each later read see the new values.
    const mp::CarrierStatus& s = state->carrierStatus;
    EXPECT_EQ(s.redFuel, 100.0);
    EXPECT_EQ(s.blueBase, 100.0);
    ASSERT_TRUE(mp::WriteStatus(*state));
    EXPECT_EQ(dir.Read("camp/Status.dat"), "Red: 100.000000 100.000000 Blue: 100.000000 100.000000\r\n");

    // Base first, fuel second in the file.
    dir.Write("camp/Status.dat", "Red: 100 80 Blue: 60.5 40\n");
    mp::ReadStatus(*state);
    EXPECT_EQ(s.redBase, 100);
    EXPECT_EQ(s.redFuel, 80);
    EXPECT_EQ(s.blueBase, 60.5);
    EXPECT_EQ(s.blueFuel, 40);
    // The writer keeps base before fuel, with six decimals, so its output reads back into the same
    // fields.
    ASSERT_TRUE(mp::WriteStatus(*state));
    EXPECT_EQ(File("Status.dat"), "Red: 100.000000 80.000000 Blue: 60.500000 40.000000\n");

    // The order of the sides is fixed: a line that starts with Blue is refused, although all four
    // numbers are there.
    dir.Write("camp/Status.dat", "Blue: 1 2 Red: 3 4\n");
    UX7_EXPECT_EXIT(mp::ReadStatus(*state), ExitCode(-101), "");
    EXPECT_EQ(Log(), "Status.dat: can't parse Blue: 1 2 Red: 3 4\n\n");
}

TEST_F(VuskStateFiles, PlaneStates) {
    state->planes[0] = mp::CampaignPlane{mp::FindPlaneKeyNoCase("LI_2"), 9, 3};
    state->planeCount = 1;
    mp::ReadPlaneStates(*state);
    EXPECT_EQ(state->planeCount, 1) << "no file: the database's list stays";

    dir.Write("camp/Planes.dat", "12 1a li_2\r\n4 0x5 ME_323 rest\r\n");
    // A file replaces the list of the database. The count is decimal and the role flags are
    // hexadecimal with or without 0x, so 1a is 26. The key is found in any case, and text after it
    // is ignored.
    mp::ReadPlaneStates(*state);
    ASSERT_EQ(state->planeCount, 2);
    EXPECT_EQ(state->planes[0].loadout, mp::FindPlaneKeyNoCase("LI_2"));
    EXPECT_EQ(state->planes[0].count, 12);
    EXPECT_EQ(state->planes[0].roleFlags, 26);
    EXPECT_EQ(state->planes[1].roleFlags, 5);
    // The flags go out as upper-case hexadecimal without a prefix, and the key in the spelling of
    // its loadout record, so li_2 comes back as LI_2.
    ASSERT_TRUE(mp::WritePlaneStates(*state));
    EXPECT_EQ(File("Planes.dat"), "12 1A LI_2\n4 5 ME_323\n");

    std::string many;
    // One line more than the 50 entries allowed, all of them valid, so only the limit can stop the
    // reader.
    for (int i = 0; i < 51; ++i) many += "1 3 LI_2\n";
    const struct {
        const char* why;
        std::string file;
        std::string log;
    } cases[] = {
        {"a blank line", "1 3 LI_2\n\n", "Cannot parse plane description(empty line)\n\n"},
        {"two fields", "1 3\n", "Cannot parse plane description1 3\n\n"},
        {"an unknown key", "1 3 NoSuchPlane\n", "Cannot find plane NoSuchPlane\n"},
        {"no line", "", "No planes found\n"},
        {"51 planes", many, "Maximum 50 planes allowed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dir.Write("Vusk.log", "");
        dir.Write("camp/Planes.dat", c.file);
        UX7_EXPECT_EXIT(mp::ReadPlaneStates(*state), ExitCode(-105), "");
        EXPECT_EQ(Log(), c.log);
    }
}

// A state file cut short (its last line without its line end, though the
// line parses) or emptied stops its reader with a message that says so, not
// with a line quoted as one that cannot be parsed; History.dat cut at a line
// end before its header says where it ends. The codes stay the readers'
// (-105 for Planes.dat), and an emptied Planes.dat keeps its own message.
TEST_F(VuskStateFiles, ACutOrEmptyFileSaysWhatIsWrong) {
    // The readers need something to fill: without the airfield, ReadAirfields would pass over its
    // file and the cases that expect a stop would fail.
    SetTowns({"Caen", "Bayeux"});
    state->world = vuskworld::NewWorld();
    vuskworld::AddAirfield(*state->world, 1, 0, 0, 0, 0, "Pervoe");
    // The readers are wrapped so that one table can hold them all, including ReadCasualties, which
    // takes no state.
    const auto history = [&] { mp::ReadHistory(*state); };
    const auto losses = [&] { mp::ReadLosses(*state); };
    const auto airfields = [&] { mp::ReadAirfields(*state); };
    const auto fleet = [&] { mp::ReadFleet(*state); };
    const auto status = [&] { mp::ReadStatus(*state); };
    const auto casualties = [] { mp::ReadCasualties(); };
    const auto planes = [&] { mp::ReadPlaneStates(*state); };
    // The log starts with the path of the file, which the loop puts in front of these endings.
    const std::string cut = " ends without its line end: nothing changed\n";
    const std::string empty = " is empty: nothing changed\n";
    const struct {
        const char* file;
        std::string bytes;
        std::function<void()> read;
        std::string log;  // after the file's path
        int code;
    } cases[] = {
        {"History.dat", "10624\r\n[History]\r\n10601 1 1", history, cut, -101},
        {"History.dat", "10624\r\n[History]", history, cut, -101},
        {"History.dat", "10624\r\n", history, " ends before [History]: nothing changed\n", -101},
        {"History.dat", "", history, empty, -101},
        {"Losses.dat", "Caen 1 2 3 4 5 6\r\nBayeux 1 2 3 4 5 6", losses, cut, -101},
        {"Losses.dat", "", losses, empty, -101},
        {"Losses.dat", "\r", losses, empty, -101},  // a lone CR ends no line
        {"Airfields.dat", "Pervoe:7", airfields, cut, -101},
        {"Airfields.dat", "", airfields, empty, -101},
        {"Fleet.dat", "Red: 1 2 Blue: 3 4\r\nAKAGI", fleet, cut, -101},
        {"Fleet.dat", "", fleet, empty, -101},
        {"Status.dat", "Red: 100 80 Blue: 60.5 40", status, cut, -101},
        {"Status.dat", "", status, empty, -101},
        {"Casualties.dat", "   22 June 1941: 1 2 3 4 10622", casualties, cut, -101},
        {"Casualties.dat", "", casualties, empty, -101},
        {"Planes.dat", "12 1A LI_2\r\n4 5 LI_2", planes, cut, -105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " holding \"" + c.bytes + "\"");
        dir.Write("Vusk.log", "");
        const std::string path = std::string("camp/") + c.file;
        dir.Write(path, c.bytes);
        UX7_EXPECT_EXIT(c.read(), ExitCode(c.code), "");
        EXPECT_EQ(Log(), path + c.log);
    }
}

// Windows has no limit on a file's size that stops a writer at its first
// write; there the killed runs of the program tests (VuskGenerate,
// VuskDebrief) show the same.
#ifndef _WIN32
// Runs the writer in a process whose files may not grow past one byte (and
// that leaves no core file when the limit kills it).
void WithTinyFiles(bool (*write)(mp::CampaignState&), mp::CampaignState& state) {
    // Limits last for the rest of the process, and a hard limit cannot be raised again without
    // privileges. This function therefore belongs in the child of a death test.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    const rlimit tiny{1, 1};
    setrlimit(RLIMIT_FSIZE, &tiny);
    // The result does not matter, since the signal is expected to end the process inside this
    // call. Should it return, the test fails because no signal was seen.
    write(state);
}

// A writer killed while it writes (here by the file size limit, at its
// first write to the disk) leaves the old file as it was; the next run's
// writer replaces it whole.
TEST_F(VuskStateFiles, KilledMidWrite) {
    // Gives the list writers at least one entry to write: two towns, an airfield, a plane and,
    // further down, a ship that is already lost, since Fleet.dat lists only lost ships.
    SetTowns({"Caen", "Bayeux"});
    state->world = vuskworld::NewWorld();
    vuskworld::AddAirfield(*state->world, 1, 0, 0, 0, 0, "Pervoe");
    state->planes[0] = mp::CampaignPlane{mp::FindPlaneKeyNoCase("LI_2"), 9, 3};
    state->planeCount = 1;
    state->ships[0] = mp::ShipEntry{1, "AKA", 30, 0, 0, 0};
    state->shipCount = 1;
    // The lambdas give all writers one signature that fits a plain function pointer. Losses.dat
    // appears twice because WriteLosses and ResetLosses both replace it.
    const struct {
        const char* name;
        bool (*write)(mp::CampaignState&);
    } writers[] = {
        {"History.dat", [](mp::CampaignState& s) { return mp::WriteHistory(s); }},
        {"Losses.dat", [](mp::CampaignState& s) { return mp::WriteLosses(s); }},
        {"Losses.dat", [](mp::CampaignState& s) { return mp::ResetLosses(s); }},
        {"Airfields.dat", [](mp::CampaignState& s) { return mp::WriteAirfields(s); }},
        {"Fleet.dat", [](mp::CampaignState& s) { return mp::WriteFleet(s); }},
        {"Status.dat", [](mp::CampaignState& s) { return mp::WriteStatus(s); }},
        {"Planes.dat", [](mp::CampaignState& s) { return mp::WritePlaneStates(s); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string path = std::string("camp/") + w.name;
        // The text need not be valid for any of the files. It only has to differ from what the
        // writers produce, so that a replaced file can be told from an untouched one.
        const std::string old = "the old file\r\nwhole\r\n";
        dir.Write(path, old);
        UX7_EXPECT_EXIT(WithTinyFiles(w.write, *state), ::testing::KilledBySignal(SIGXFSZ), "");
        EXPECT_EQ(dir.Read(path), old);
        // The limits applied to the child alone, so this write runs freely. It must succeed
        // whatever the killed run left behind, and may leave no temporary file of its own.
        ASSERT_TRUE(w.write(*state));
        EXPECT_NE(dir.Read(path), old);
        EXPECT_FALSE(dir.Exists(path + ".tmp")) << "the run's own temporary file is gone";
    }
}
#endif

TEST_F(VuskStateFiles, WriterThatCannotWrite) {
    TheConf.campaignDir = "missing/";
    SetTowns({"Caen"});
    // Unlike the readers, which end the process, the writer returns false and logs the path. It
    // does not create the missing directory.
    EXPECT_FALSE(mp::ResetLosses(*state));
    EXPECT_EQ(Log(), "Can't write missing/Losses.dat\n");
}

}  // namespace
