/*
 * Checks the situation text that a campaign pass writes, and the casualty history it keeps beside
 * it. The campaign state supplies towns, reserves and losses, the message table the wording, and
 * TheConf the date, slot and kind of battle. WriteSituation returns its text, writes it to a file
 * and updates Casualties.dat, so a second call in the same case reads what the first one left. The
 * second half swaps the land campaign for a carrier battle, where ships, planes and fuel decide
 * the text and whether the battle is over.
 */
#include "fixtures/RandomDraws.h"
#include "fixtures/VuskCampaign.h"
#include "fixtures/VuskFixture.h"

#include "vusk/campaign/StateFiles.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/mission/SituationText.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vuskcampaign;


// Texts that show their arguments plainly.
const char kLandMessages[] =
    "<June> <June>\n"
    "<BlueAttack> <Blue attacks at %s. >\n"
    "<BlueReserves> <Blue reserves %d. >\n"
    "<RedDefense> <Red holds %s. >\n"
    "<RedReserves> <Red reserves %d. >\n"
    "<RedAttack> <Red attacks at %s. >\n"
    "<BlueDefense> <Blue holds %s. >\n"
    "<Parity> <Quiet between %s and %s. >\n"
    "<RedLosses> <Red lost %d.>\n"
    "<BlueLosses> <Blue lost %d.>\n"
    "<VulnerableRed> <Red exposed: %s, %s, %s. >\n"
    "<VulnerableBlue> <Blue exposed: %s, %s, %s.>\n"
    "<hSituation> <Situation on %s:>\n"
    "<bDelay> <Blue runs late.>\n"
    "<sDraw> <No change.>\n"
    "<hOverall> <Totals: >\n"
    "<TotBlueKIA> <BK %d >\n"
    "<TotBlueDEL> <BD %d >\n"
    "<TotRedKIA> <RK %d >\n"
    "<TotRedDEL> <RD %d>\n"
    "<LAST_MISSION> <Last mission.>\n"
    "<El Qaf> <El-Qaf>\n";

// Eight towns along the coast, Blue's four first; El_Qaf (3) and Mersa_Tul
// (4) at the front.
class VuskSituation : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        TheConf.campaignDir = "camp/";
        TheConf.MPD = 4;
        TheConf.slot = 1;
        TheConf.currentDate = 20616;
        // One day after the current date, so the closing line of the last mission stays out unless
        // a case moves the dates.
        TheConf.endDate = 20617;
        dir.Write("camp/conf.dat", "");
        // Turns the town's name into the message key "El Qaf", which the table then shows as
        // "El-Qaf". Mersa_Tul has no entry in either and appears as it is.
        dir.Write("Vusk/TownNames.dat", "El_Qaf\tEl Qaf\n");
        Load(kLandMessages);
        state = std::make_unique<mp::CampaignState>();
        mp::CampaignState& s = *state;
        s.calendar.SetDate(20616);
        // The arguments after the side are name, position and level points; the level points rank
        // the exposed towns. The order of the calls fixes the indexes used below.
        AddTown(s, 2, "Harrat", 20000, 50000, 5);
        AddTown(s, 2, "Bir_Kalla", 40000, 50000, 7);
        AddTown(s, 2, "Sidi_Nasr", 60000, 50000, 7);
        AddTown(s, 2, "El_Qaf", 80000, 50000, 2);
        AddTown(s, 1, "Mersa_Tul", 100000, 50000, 3);
        AddTown(s, 1, "Bir_Zaid", 120000, 50000, -1);
        AddTown(s, 1, "Wadi_Sur", 140000, 50000, 0);
        AddTown(s, 1, "Ras_Amin", 160000, 50000, 4);
        // Roads join towns by index: El_Qaf to Sidi_Nasr and Mersa_Tul, and Mersa_Tul to El_Qaf
        // and Bir_Zaid.
        SetRoads(s, 3, {2, 4});
        SetRoads(s, 4, {3, 5});
        // Has to follow the towns, since it counts what has been added; a case that changes sides
        // later must correct the counts.
        CountSides(s);
        // Red's average at the front: Mersa_Tul 1 of 3 shoot-downs (50),
        // Bir_Zaid none (100): 75. Blue's: 100.
        s.towns[4].otherShotDown = 1;
        s.towns[4].ownShotDown = 3;
        s.nextBluePoints = 3;
        s.nextRedPoints = 2;
        // The sums are reported as they stand as each side's KIA figure; the DEL figure starts
        // from 1,000 per next point less the sum.
        s.redTownSum = 1000;
        s.blueTownSum = 2500;
        s.blueTownsBySchedule = 6;
        s.blueTownsFirstDay = 3;
    }
    // Replaces the message table with the given texts, so a case can give a key two wordings or
    // leave keys out. The file has to be written before Load reads it.
    void Load(const std::string& messages) {
        WriteMessages(messages);
        mp::Messages.SetPrefix("US_");
        mp::Messages.Load(mp::language::English);
    }
    // Each call also brings Casualties.dat up to date, so calling it twice is not the same as
    // calling it once.
    std::string Write() {
        mp::WriteSituation(*state, "Situation.txt");
        return ReadLf("Situation.txt");
    }
    std::unique_ptr<mp::CampaignState> state;
};

// Every step of the land text, against the file written by hand: the
// reserves (Red 2 below Blue 3), the losses, the exposed towns (Sidi_Nasr
// before Bir_Kalla, equal figures; Bir_Zaid below 0 never), the plan (6
// planned, 3 at the start, 4 now: two short), the totals of the earlier day
// and the closing line of the last mission.
TEST_F(VuskSituation, LandTextAgainstGoldenFile) {
    // One earlier day. Its figures are blue KIA, blue DEL, red KIA and red DEL, and the number at
    // the end is the date the reader goes by.
    dir.Write("camp/Casualties.dat", "     June 14,1942: 10 20 30 40 20614\r\n");
    TheConf.currentDate = TheConf.endDate = 20616;
    // Slots count from 0, so 3 is the last of 4; together with the equal dates above this brings
    // out the closing line.
    TheConf.slot = 3;
    mp::WriteSituation(*state, "Situation.txt");
    const std::string bytes = dir.Read("Situation.txt");
    EXPECT_TRUE(AllLinesEndInCrLf(bytes));
    EXPECT_EQ(Lf(bytes), MissionGolden("Situation.txt"));
    // Red DEL: 2 x 1,000 - 1,000, less 75 %: 250. Blue DEL: 3 x 1,000 - 2,500,
    // less 100 %: 0.
    EXPECT_EQ(ReadLf("camp/Casualties.dat"),
              "     June 14,1942: 10 20 30 40 20614\n     June 16,1942: 2500 0 1000 250 20616\n");
    EXPECT_TRUE(AllLinesEndInCrLf(dir.Read("camp/Casualties.dat")));
}

// The side with more reserves attacks and the other one holds, each named with its own front town.
// Equal reserves give the quiet front, whether they are 4 or 0.
TEST_F(VuskSituation, FrontByTheReserves) {
    const struct {
        int32_t blue, red;
        const char* front;
    } cases[] = {
        {3, 0, "Blue attacks at El-Qaf. Blue reserves 3. Red holds Mersa_Tul. \n"},
        {0, 5, "Red attacks at Mersa_Tul. Red reserves 5. Blue holds El-Qaf. \n"},
        {4, 4, "Quiet between El-Qaf and Mersa_Tul. \n"},
        {0, 0, "Quiet between El-Qaf and Mersa_Tul. \n"},  // after the schedule's last date
    };
    for (const auto& c : cases) {
        state->nextBluePoints = c.blue;
        state->nextRedPoints = c.red;
        const std::string text = Write();
        // The front is the first line, so the text is cut there and the later parts cannot disturb
        // the comparison.
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.front) << c.blue << " " << c.red;
    }
}

// Each lookup that finds its key draws: the format first, then the
// arguments from the last to the first.
TEST_F(VuskSituation, LookupOrder) {
    // Two wordings for the format and for each town, so each of the three lookups shows its draw
    // as a 0 or a 1.
    Load("<Parity> <P0 %s %s>\n<Parity> <P1 %s %s>\n<El Qaf> <E0>\n<El Qaf> <E1>\n<Mersa_Tul> <M0>\n"
         "<Mersa_Tul> <M1>\n");
    state->nextBluePoints = state->nextRedPoints = 0;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        CrtSrand(seed);
        // The declarators are evaluated from left to right, so this draws format, Red town and
        // Blue town in turn. Red comes before Blue because it is the last argument, although Blue
        // is printed first.
        const int format = CrtRand() % 2, redTown = CrtRand() % 2, blueTown = CrtRand() % 2;
        const std::string expected = "P" + std::to_string(format) + " E" + std::to_string(blueTown) + " M" +
                                     std::to_string(redTown) + "\n";
        // Seeded again, so that Write sees the same three draws.
        CrtSrand(seed);
        const std::string text = Write();
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), expected) << seed;
    }
}

TEST_F(VuskSituation, DestroyedReserves) {
    // Red's average alone: Mersa_Tul on its own road, 0 of 3 shoot-downs: 25.
    SetRoads(*state, 4, {});
    state->towns[4].otherShotDown = 0;
    const struct {
        int32_t nextRed, redSum;
        int32_t del;
    } cases[] = {
        {2, 2500, 0},     // below 0 raised to 0, whatever the average
        {3, 1000, 1500},  // 2,000 less a quarter
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        std::remove((dir / "camp/Casualties.dat").c_str());  // no history yet
        state->nextRedPoints = c.nextRed;
        state->redTownSum = c.redSum;
        Write();
        const std::vector<mp::CasualtyDay> days = mp::ReadCasualties();
        ASSERT_EQ(days.size(), 1u);
        EXPECT_EQ(days[0].redDel, c.del) << c.nextRed << " " << c.redSum;
        EXPECT_EQ(days[0].redKia, c.redSum);
    }
}

TEST_F(VuskSituation, ExposedTowns) {
    // Three Red towns of which one is below 0: no line; Blue's line names its
    // three best.
    state->towns[6].levelPoints = -5;
    std::string text = Write();
    EXPECT_EQ(text.find("Red exposed"), std::string::npos);
    EXPECT_NE(text.find("Blue exposed: Sidi_Nasr, Bir_Kalla, Harrat."), std::string::npos) << text;
    // Two Blue towns left: no Blue line.
    state->towns[0].side = state->towns[1].side = 1;
    // The counts were made in SetUp and do not follow a change of side, so they are set by hand.
    state->blueTownCount = 2;
    state->redTownCount = 6;
    text = Write();
    EXPECT_EQ(text.find("Blue exposed"), std::string::npos);
    EXPECT_NE(text.find("Red exposed: Bir_Kalla, Harrat, Ras_Amin."), std::string::npos) << text;
}

// The first letter comes from the plan: b when Blue should gain towns, r when it should lose them,
// s when nothing should change. The distance from the plan sets the grade: 1 is minor, 2 plain, 3
// or 4 major, 5 and more total. For an r plan fewer Blue towns than planned is a success, and a
// draw adds r or b for the side that gained.
TEST(VuskPlanOutcome, Table) {
    const struct {
        int32_t planned, start, now;
        const char* key;
    } cases[] = {
        {10, 8, 10, "bPlan"},          {10, 8, 9, "bMinorDelay"},    {10, 8, 8, "bDelay"},
        {10, 8, 7, "bMajorDelay"},     {10, 8, 6, "bMajorDelay"},    {10, 8, 5, "bTotalDelay"},
        {10, 8, 11, "bMinorSuccess"},  {10, 8, 12, "bSuccess"},      {10, 8, 14, "bMajorSuccess"},
        {10, 8, 15, "bTotalSuccess"},  {10, 12, 10, "rPlan"},        {10, 12, 9, "rMinorSuccess"},
        {10, 12, 8, "rSuccess"},       {10, 12, 7, "rMajorSuccess"}, {10, 12, 0, "rTotalSuccess"},
        {10, 12, 11, "rMinorDelay"},   {10, 12, 12, "rDelay"},       {10, 12, 13, "rMajorDelay"},
        {10, 12, 99, "rTotalDelay"},   {10, 10, 10, "sDraw"},        {10, 10, 9, "srMinorSuccess"},
        {10, 10, 8, "srSuccess"},      {10, 10, 6, "srMajorSuccess"}, {10, 10, 5, "srTotalSuccess"},
        {10, 10, 11, "sbMinorSuccess"}, {10, 10, 12, "sbSuccess"},   {10, 10, 13, "sbMajorSuccess"},
        {10, 10, 16, "sbTotalSuccess"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(mp::PlanOutcomeKey(c.planned, c.start, c.now), c.key) << c.planned << c.start << c.now;
    }
}

TEST_F(VuskSituation, LastMissionOnlyInTheLastSlotOfTheLastDay) {
    const struct {
        CampaignDate date;
        int32_t slot;
        bool last;
    } cases[] = {{20617, 3, true}, {20617, 2, false}, {20616, 3, false}};
    for (const auto& c : cases) {
        // The date that counts here is the one in TheConf; the calendar of the state stays on 16
        // June.
        TheConf.currentDate = c.date;
        TheConf.slot = c.slot;
        const std::string text = Write();
        EXPECT_EQ(text.find("\n\nLast mission.\n\n") != std::string::npos, c.last) << c.date << " " << c.slot;
    }
}

// The first pass of a run finds no line of the day: its totals leave the
// day out; the next pass reads that line and totals it; a history whose last
// day lies after the mission date gets no new line.
TEST_F(VuskSituation, CasualtyHistoryAcrossPasses) {
    EXPECT_EQ(Write().find("Totals"), std::string::npos) << "a new campaign's first pass";
    // Blue's DEL is missing from the totals because it is 0, and a zero figure gets no text.
    EXPECT_NE(Write().find("Totals: BK 2500 RK 1000 RD 250"), std::string::npos) << "the day's figures read back";
    EXPECT_EQ(mp::ReadCasualties().size(), 1u) << "the day's line replaced, not repeated";

    // The mission date, 16 June, lies between the two valid days. Both are summed, 1 + 5 = 6 for
    // the first figure, and the line after the broken one must not count.
    dir.Write("camp/Casualties.dat", "x: 1 2 3 4 20614\nx: 5 6 7 8 20620\nnot a line\nx: 9 9 9 9 20621\n");
    EXPECT_NE(Write().find("Totals: BK 6 BD 8 RK 10 RD 12"), std::string::npos)
        << "the lines up to the first that does not parse";
    const std::vector<mp::CasualtyDay> days = mp::ReadCasualties();
    ASSERT_EQ(days.size(), 2u) << "no line for a date before the last";
    EXPECT_EQ(days[1].date, 20620);
}

// The history reads back as written whatever the month names of the
// language: a colon in a name is not taken for the end of the date text.
TEST_F(VuskSituation, CasualtyHistoryReadsBackAsWritten) {
    Load("<June> <Ju:ne>\n<July> <:>\n");
    // The third day has a negative figure and zeros, which must come back unchanged.
    const std::vector<mp::CasualtyDay> written = {{20614, 1, 2, 3, 4}, {20701, 5, 6, 7, 8}, {20702, -9, 0, 9, 0}};
    ASSERT_TRUE(mp::WriteCasualties(written));
    // The month is padded on the left to nine characters: four spaces before "Ju:ne", five before
    // "June".
    EXPECT_EQ(ReadLf("camp/Casualties.dat").substr(0, 18), "    Ju:ne 14,1942:");
    const std::vector<mp::CasualtyDay> read = mp::ReadCasualties();
    // Has to stop the case on a mismatch, since the loop reads both lists by the same index.
    ASSERT_EQ(read.size(), written.size()) << ReadLf("camp/Casualties.dat");
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].date, written[i].date);
        EXPECT_EQ(read[i].blueKia, written[i].blueKia);
        EXPECT_EQ(read[i].blueDel, written[i].blueDel);
        EXPECT_EQ(read[i].redKia, written[i].redKia);
        EXPECT_EQ(read[i].redDel, written[i].redDel);
    }
}

TEST_F(VuskSituation, CasualtyHistoryHoldsSixtyDays) {
    std::string history;
    // Plain rising numbers from 20501 to 20560; several are not calendar days, which does not
    // matter for counting.
    for (int day = 0; day < 60; ++day) history += "x: 0 0 0 0 " + std::to_string(20501 + day) + "\n";
    dir.Write("camp/Casualties.dat", history);
    // A date already in the history, so a full file of sixty needs no further line.
    state->calendar.SetDate(20501);
    Write();
    EXPECT_EQ(mp::ReadCasualties().size(), 60u) << "the mission date's own line is replaced";

    // Later than the last day held, so this pass would have to add a sixty-first and stops
    // instead.
    state->calendar.SetDate(20801);
    UX7_EXPECT_EXIT(Write(), ExitCode(-101), "");
    EXPECT_EQ(Log(), "Casualties.dat: Maximum 60 days allowed\n");
    // The same limit holds for reading: a file that already has sixty-one lines stops the run.
    dir.Write("camp/Casualties.dat", history + "x: 0 0 0 0 20801\n");
    UX7_EXPECT_EXIT(mp::ReadCasualties(), ExitCode(-101), "");
}

// The text is returned as the file holds it. A file that cannot be created
// is said and passed over: the text is made all the same (the briefing
// quotes it, and its draws are made), and Casualties.dat takes the day.
TEST_F(VuskSituation, SituationFileThatCannotBeCreated) {
    // The text with its draws is made once as the reference, then again from the same seed with a
    // path that fails.
    CrtSrand(7);
    const std::string made = mp::WriteSituation(*state, "Situation.txt");
    EXPECT_EQ(made, ReadLf("Situation.txt"));
    // The next value shows how far the generator has moved on, and so whether both passes made the
    // same number of draws.
    const int next = CrtRand();
    const std::string casualties = ReadLf("camp/Casualties.dat");
    // The first pass left the day's line behind. Without removing it the second pass would find a
    // history and add totals to the text.
    std::remove((dir / "camp/Casualties.dat").c_str());

    CrtSrand(7);
    EXPECT_EQ(mp::WriteSituation(*state, "nofolder/Situation.txt"), made);
    EXPECT_EQ(Log(), "Can't open Situation file");
    EXPECT_EQ(CrtRand(), next) << "the same draws";
    EXPECT_EQ(ReadLf("camp/Casualties.dat"), casualties);
}

TEST_F(VuskSituation, NearestAreaName) {
    const struct {
        double x, y;
        int32_t side;
        const char* name;
    } cases[] = {
        {81000, 50000, 2, "El_Qaf"},
        {81000, 50000, 1, "Mersa_Tul"},
        {50000, 50000, 2, "Bir_Kalla"},         // equally near Sidi_Nasr: the earlier town
        {20000, 349999, 2, "Harrat"},          // 299,999 m
        {20000, 350000, 2, "target area"},     // 300,000 m is not within
        {-300000, 50000, 1, "target area"},
    };
    // The nearest town of the asked side wins, even if one of the other side is closer. A later
    // town has to be strictly nearer to replace an earlier one, and the distance must be strictly
    // below 300,000 m.
    for (const auto& c : cases) EXPECT_EQ(mp::NearestAreaName(*state, c.x, c.y, c.side), c.name) << c.x;
    state->townCount = 0;
    EXPECT_EQ(mp::NearestAreaName(*state, 0, 0, 1), "target area");
}

// ---- Carrier battle ----

const char kCarrierMessages[] =
    "<ForcesRed> <Red %d/%d/%d/%d. >\n"
    "<ForcesBlue> <Blue %d/%d/%d/%d. >\n"
    "<Fuel> <fuel %.1f >\n"
    "<Base> <base %.1f >\n"
    "<OutOfShips> <OUT OF SHIPS>\n<EnemyOutOfShips> <ENEMY OUT OF SHIPS>\n"
    "<OutOfPlanes> <OUT OF PLANES>\n<EnemyOutOfPlanes> <ENEMY OUT OF PLANES>\n"
    "<OutOfFuel> <OUT OF FUEL>\n<EnemyOutOfFuel> <ENEMY OUT OF FUEL>\n";

// Keeps the files and dates of the land fixture but swaps in the carrier messages and a new state,
// so none of the towns remain.
class VuskCarrierSituation : public VuskSituation {
protected:
    void SetUp() override {
        VuskSituation::SetUp();
        Load(kCarrierMessages);
        TheConf.carrierBattle = true;
        state = std::make_unique<mp::CampaignState>();
        // The text sorts ships into carriers, warships and others. The set gives Red one of each,
        // while Blue has a carrier and a warship present and a lost carrier that must not be
        // counted.
        AddShip(1, "USSEssexCV9");
        AddShip(1, "USSFletcherDD445");
        AddShip(1, "Tanker");
        AddShip(2, "IJNAkagiCV");
        AddShip(2, "IJNShokakuCV", 0);  // lost
        AddShip(2, "IJNKageroDD41");
        // Blue's planes are split over two entries, 20 and 10, so the total of 30 can only come
        // from adding them up. The entries point at the loadout members below.
        state->planes[state->planeCount++] = mp::CampaignPlane{&redPlane, 30, 3};
        state->planes[state->planeCount++] = mp::CampaignPlane{&bluePlane, 20, 3};
        state->planes[state->planeCount++] = mp::CampaignPlane{&bluePlane, 10, 3};
        // Both sides have exactly the fuel that still lets them fight. The third value is Red's
        // base, and the last one, Blue's, is 0 and so is not shown.
        state->carrierStatus = mp::CarrierStatus{20.0, 20.0, 60.0, 0.0};
    }
    // A ship with present 0 stays in the list as lost, so the indexes of the others do not move.
    void AddShip(int32_t side, const char* className, uint8_t present = 1) {
        mp::ShipEntry& ship = state->ships[state->shipCount++];
        ship.side = side;
        ship.className = className;
        ship.present = present;
    }
    const mp::LoadoutRecord redPlane = mp::LoadoutRecord(1, mp::CFighter, "RF", 400, 3000, "default", 4101, 4508, 1);
    const mp::LoadoutRecord bluePlane = mp::LoadoutRecord(2, mp::CFighter, "BF", 400, 3000, "default", 4101, 4508, 1);
};

TEST_F(VuskCarrierSituation, ForcesAndTheirEnd) {
    // Carriers, warships and other present ships per side; 30 planes and 20.0
    // fuel on both sides still fight.
    EXPECT_EQ(Write(), "Red 1/1/1/30. \n\nBlue 1/1/0/30. \n\n\n\n");
    EXPECT_FALSE(TheConf.carrierBattleOver);
    mp::CheckCarrierBattleEnd(*state);
    EXPECT_FALSE(TheConf.carrierBattleOver);

    TheConf.carrierMode = 1;
    EXPECT_EQ(Write(), "Red 1/1/1/30. fuel 20.0 base 60.0 \n\nBlue 1/1/0/30. fuel 20.0 \n\n\n\n")
        << "a raid gives fuel, and base above 0";
}

// Plane counts as a database may write them: their sums stay within 32 bits.
TEST_F(VuskCarrierSituation, PlaneCountsBeyondThirtyTwoBits) {
    // With the second Blue entry of 10 the sum passes the largest 32-bit value and is held there.
    // Red's entries add up to 10 below the smallest one and are held likewise; wrapped round, Red
    // would seem to have planes in plenty.
    state->planes[1].count = INT32_MAX;
    state->planes[0].count = INT32_MIN + 10;
    state->planes[state->planeCount++] = mp::CampaignPlane{&redPlane, -20, 3};
    EXPECT_EQ(Write(), "Red 1/1/1/-2147483648. \n\nBlue 1/1/0/2147483647. \n\nENEMY OUT OF PLANES\n\n");
}

// The message depends on who raids: "OUT OF" when the side that ran out is the raiding one, "ENEMY
// OUT OF" otherwise, which in mode 0 is the outcome for both sides. Ships are tested before planes
// and planes before fuel, and the first shortage found is the one reported.
TEST_F(VuskCarrierSituation, EndOfTheBattle) {
    const struct {
        const char* why;
        int32_t mode;
        int redCarrier, blueCarrier;  // 0: lost
        int32_t redPlanes, bluePlanes;
        double redFuel, blueFuel;
        const char* end;
    } cases[] = {
        {"no Blue carrier, Blue raids", 2, 1, 0, 30, 30, 50, 50, "OUT OF SHIPS"},
        {"no Blue carrier, a battle", 0, 1, 0, 30, 30, 50, 50, "ENEMY OUT OF SHIPS"},
        {"no Red carrier, Red raids", 1, 0, 1, 30, 30, 50, 50, "OUT OF SHIPS"},
        {"no Red carrier, Blue raids", 2, 0, 1, 30, 30, 50, 50, "ENEMY OUT OF SHIPS"},
        {"no carriers: Blue's first", 1, 0, 0, 30, 30, 50, 50, "ENEMY OUT OF SHIPS"},
        {"29 Blue planes", 2, 1, 1, 30, 29, 50, 50, "OUT OF PLANES"},
        {"29 Red planes", 2, 1, 1, 29, 30, 50, 50, "ENEMY OUT OF PLANES"},
        {"Blue fuel 19.9", 0, 1, 1, 30, 30, 50, 19.9, "ENEMY OUT OF FUEL"},
        {"Red fuel 19.9, Red raids", 1, 1, 1, 30, 30, 19.9, 50, "OUT OF FUEL"},
        {"planes before fuel", 1, 1, 1, 29, 30, 10, 10, "OUT OF PLANES"},
        {"everything at its limit", 0, 1, 1, 30, 30, 20, 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TheConf.carrierMode = c.mode;
        state->ships[0].present = static_cast<uint8_t>(c.redCarrier);
        // Blue's other carrier is already lost, so taking this one away leaves it with none.
        state->ships[3].present = static_cast<uint8_t>(c.blueCarrier);
        state->planes[0].count = c.redPlanes;
        // The third plane entry holds 10 more Blue planes, so 29 in the table becomes 19 here.
        state->planes[1].count = c.bluePlanes - 10;
        state->carrierStatus.redFuel = c.redFuel;
        state->carrierStatus.blueFuel = c.blueFuel;
        // The flag is global and would carry over from the row before.
        TheConf.carrierBattleOver = false;
        mp::CheckCarrierBattleEnd(*state);
        EXPECT_EQ(TheConf.carrierBattleOver, *c.end != '\0') << "the test of the carrier builder";
        // Cleared again, so that the check further down proves Write sets the flag without help
        // from the call above.
        TheConf.carrierBattleOver = false;
        const std::string text = Write();
        // For a battle that goes on, the empty lines directly after the last sentence show that no
        // ending was put in.
        const std::string ending = *c.end ? "\n\n" + std::string(c.end) + "\n\n" : std::string(". \n\n\n\n");
        // The smaller of the two sizes keeps the start position from going below 0 when the text
        // is shorter than the ending.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), ending.size())), ending) << text;
        EXPECT_EQ(TheConf.carrierBattleOver, *c.end != '\0') << "the text sets it too";
    }
}

}  // namespace
