// Debriefing tallies, verdicts, ratings and texts; the squadron's supply,
// the mission balance and the points as tables; the turn's kill record and
// tally lines.
#include "fixtures/RosterFixture.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/records/DamageDB.h"
#include "qarn/records/KillSummary.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"
#include "qarn/turn/AfterAction.h"
#include "qarn/turn/Debriefing.h"
#include "qarn/turn/SquadronUpdate.h"

#include "platform/PathResolve.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each entry pairs a key with its text, both in angle brackets. A key may carry a verdict suffix:
// "(Q)" exists here for OK alone and "(L)" for BAD alone, so GOOD or EXCELLENT with nobody down
// exercises the fall back to the plain key. Counts have separate keys for one and for several, and
// "%d" takes the number.
const char kEuropeMessages[] =
    "<dbrRuOK> <OK>\n<dbrRuOK(Q)> <OK, all back>\n<dbrRuGOOD> <GOOD>\n<dbrRuEXCELLENT> <EXCELLENT>\n"
    "<dbrRuBAD> <BAD>\n<dbrRuBAD(L)> <BAD, heavy losses>\n<dbrRuDEAD> <DEAD>\n<dbrRuCAPTURED> <CAPTURED>\n"
    "<dbrRuWOUNDED> <WOUNDED>\n"
    "<dbrLOST1> <We lost one>\n<dbrLOST> <We lost %d>\n<dbrKILL1> <They lost one>\n<dbrKILL> <They lost %d>\n"
    "<RESUPPLIED> <Resupplied>\n<RuOUT> <Out of planes>\n<RuSHORTAGE> <%d planes left>\n"
    "<dbrRuSqOK> <Squadron OK>\n<dbrRuSqBAD> <Squadron BAD>\n<dbrRuEnemyLost> <Enemy lost:>\n"
    "<dbrNplanes> < %d planes>\n<dbrNtanks> < %d tanks>\n<dbrRuWeLost> <We lost %d planes>\n"
    "<CampRuDb> <The end>\n"
    "<KIA> <KIA>\n<WIA> <WIA>\n<MIA> <MIA>\n<k-n.> <Capt.>\n<m-r.> <Maj.>\n";

// Holds one complete debriefing input that the tests then bend. The debriefing input keeps raw
// pointers into objects owned by the fixture, so a test that replaces one of them must also
// repoint the input. Unit name, balance and points are globals, which is why they are set before
// each test and cleared again after it.
class DebriefingTest : public RosterTest {
protected:
    // Replacing this destroys the roster that in.roster points to, so each new roster is followed
    // by a fresh assignment of in.roster.
    std::unique_ptr<Roster> roster;
    std::unique_ptr<DamageDB> damage = std::make_unique<DamageDB>();
    std::unique_ptr<KillSummary> kills = std::make_unique<KillSummary>();
    // in.crew points at this vector's storage. Changing entries in place or shrinking the vector
    // keeps that pointer valid; growing it could move the storage and would need in.crew set
    // again.
    std::vector<CrewEntry> crew;
    DebriefInput in;

    // The base set-up runs first because the roster, the messages and the context used below come
    // from that fixture. The input is wired last, once the objects it points to exist and the crew
    // list has its final size.
    void SetUp() override {
        RosterTest::SetUp();
        std::snprintf(UnitName, sizeof UnitName, "r01");
        MissionBalance = 0;
        WarPoints = 0;
        roster = NewRoster();
        FillSquadron(*roster);
        // The first four names match roster rows 0 to 3, since a crew entry is recognised as one
        // of the squadron by its names. The two "None" entries match no row, so their losses count
        // for their side but not for the squadron.
        LoadMessages(kEuropeMessages);
        // The squadron's rows 0 to 3 and two enemies.
        crew = {Crew("First0", "Last0", "r01000"), Crew("First1", "Last1", "r01001"),
                Crew("First2", "Last2", "r01002"), Crew("First3", "Last3", "r01003"),
                Crew("None", "None", "g01000"),    Crew("None", "None", "g01001")};
        crew[4].side = crew[5].side = 2;
        in.crew = crew.data();
        in.crewCount = static_cast<int32_t>(crew.size());
        in.roster = roster.get();
        in.context = context.get();
        in.damage = damage.get();
        in.kills = kills.get();
        in.side = 1;
        in.campaign = "Camp";
        in.campaignDir = "Camp\\";
        // No next date: the campaign ends with the mission.
        context->nextDate = 0;
    }
    void TearDown() override {
        UnitName[0] = '\0';
        MissionBalance = 0;
        WarPoints = 0;
        RosterTest::TearDown();
    }

    // Writes the debriefing to a new file and returns its whole text. This is not a pure read: a
    // call also moves the squadron's loss counter and MissionBalance and can change roster rows,
    // so tests that call it repeatedly reset what matters to them in between.
    std::string Europe() {
        std::FILE* file = platform::OpenFile("debrief.txt", "wb");
        WriteEuropeDebriefing(file, in);
        std::fclose(file);
        return Read("debrief.txt");
    }
};

// Runs the tally and the verdict on it over whole crew lists. Being down is not the same as being
// lost: a man who baled out safely costs a plane but no crew, while two killed and one captured
// get the same "(L)" as three killed. With four of ours down but safe, a single enemy loss turns
// "(V)" into "(A)".
TEST_F(DebriefingTest, TalliesAndVerdicts) {
    const struct {
        const char* why;
        std::vector<int> down, bailedOut, captured;  // per crew row
        const char* verdict;
    } cases[] = {
        {"nobody down", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, "(Q)"},
        {"one baled out safely", {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, "(A)"},
        {"one killed", {0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, ""},
        {"two killed, one captured", {1, 1, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, "(L)"},
        {"three killed, whatever else", {1, 1, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, "(L)"},
        {"four of ours down, safe, none of theirs", {1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0},
         "(V)"},
        {"four of ours down, safe, one of theirs", {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0},
         "(A)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (std::size_t i = 0; i < crew.size(); ++i) {
            crew[i].ClearTallies();
            crew[i].down = c.down[i];
            crew[i].bailedOut = c.bailedOut[i];
            crew[i].captured = c.captured[i];
        }
        const CrewTallies t = CountCrewTallies(crew.data(), in.crewCount, *roster);
        EXPECT_STREQ(VerdictSuffix(t, 1), c.verdict);
    }
    // The tallies of the last case are still in place here: rows 0 to 3 down but baled out, and
    // enemy 4 down without baling out. Adding enemy 5, who baled out, gives side 2 two planes down
    // but one crew lost, and leaves the squadron's own count at 4.
    crew[0].groundKills = 2;
    crew[4].groundKills = 3;
    crew[5].down = crew[5].bailedOut = 1;  // the other baled out
    const CrewTallies t = CountCrewTallies(crew.data(), in.crewCount, *roster);
    EXPECT_EQ(t.groundKills[1], 2);
    EXPECT_EQ(t.groundKills[2], 3);
    EXPECT_EQ(t.planesDown[2], 2);
    EXPECT_EQ(t.crewsLost[2], 1);
    EXPECT_EQ(t.ownDown, 4) << "the enemies' None names are nobody of the squadron";
}

TEST_F(DebriefingTest, TheRatingByScoreWithTheVerdictSuffix) {
    // Nobody down: the verdict is "(Q)", which only the OK key has.
    const struct {
        // The scores sit on both sides of each boundary: below 0 is BAD, 0 to 150 OK, 151 to 500
        // GOOD, and from 501 EXCELLENT.
        int32_t score;
        const char* line;
    } cases[] = {
        {-1, "BAD"}, {0, "OK, all back"}, {150, "OK, all back"}, {151, "GOOD"}, {500, "GOOD"}, {501, "EXCELLENT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        in.score = c.score;
        roster->rows[0].wounded = 0;
        const std::string text = Europe();
        // With nobody down no crew lines come first, so the text opens with an empty line and the
        // rating. The line holding a single space ends that part, and cutting there compares the
        // rating exactly, including any suffix text.
        EXPECT_EQ(text.substr(0, text.find("\n \n")), std::string("\n") + c.line);
    }
}

// A score of 1000 would rate EXCELLENT, so each expected word can come only from crew row 0, the
// player's entry. The three fates run on one roster, hence the row is made present again before
// the second and third debriefing.
TEST_F(DebriefingTest, ThePlayersFateBeatsTheScore) {
    in.score = 1000;
    crew[0].down = 1;  // killed
    EXPECT_NE(Europe().find("\nDEAD\n \n"), std::string::npos) << Read("debrief.txt");

    crew[0].bailedOut = crew[0].captured = 1;
    // A positive second coordinate of this size lies over the enemy's side; the same point with a
    // negative one lies over his own.
    crew[0].downPoint = Vec2{100000, 200000};
    roster->rows[0].absent = 0;
    EXPECT_NE(Europe().find("\nCAPTURED\n \n"), std::string::npos);

    crew[0].ClearTallies();
    crew[0].wounded = 1;
    roster->rows[0].absent = 0;
    EXPECT_NE(Europe().find("\nWOUNDED\n \n"), std::string::npos);
}

// After the mission's turn: a mate that turn took off the roster is named
// from his last archive record (in hospital once before, at a lower rank)
// and counted as the squadron's, so one killed is no "(Q)".
TEST_F(DebriefingTest, AMateWhoLeftSinceIsNamedFromHisLastArchiveRecord) {
    PilotRecord& mate = roster->rows[2];
    mate.absent = 1;
    mate.rank = 3;
    // Two records of the same man go into the archive, first with rank 3 (Capt.) and then with
    // rank 4 (Maj.). The expected "Maj." proves that the later record wins.
    roster->AppendArchive("Camp\\");
    mate.rank = 4;
    roster->AppendArchive("Camp\\");
    // Overwriting the row must come after both archive writes. From here on no row bears the names
    // of crew entry 2, which is what makes MissesMates true and sends the lookup to the archive.
    mate.Set("First16", "Last16", "Orel", "1920", 0, 0, 0, 0, 0, roster->side);
    crew[2].down = 1;
    ASSERT_TRUE(roster->MissesMates(crew.data(), in.crewCount, UnitName, *in.context));
    roster->ReadMatesWhoLeft("Camp\\", crew.data(), in.crewCount, UnitName, *in.context);
    ASSERT_EQ(roster->matesWhoLeft.size(), 1u);
    const std::string text = Europe();
    // One man killed gives an empty verdict suffix and so a plain "OK". Had he not been counted as
    // the squadron's, nobody would be down and the line would read "OK, all back".
    EXPECT_EQ(text.rfind("Maj. Last2 KIA\n\nOK\n \nWe lost one\n", 0), 0u) << text;
}

// After the mission's turn a pilot of a mate's names may hold his row: one
// the turn put in his place (a new pilot, or one back from hospital) when
// his entry took him off, so he is named from his archive record (a major);
// else the row is his (a captain), though the archive holds an earlier
// pilot of his names.
TEST_F(DebriefingTest, AMateWhoLeftIsNamedFromTheArchiveThoughAPilotOfHisNamesHoldsHisRow) {
    const struct {
        const char* why;
        int32_t down, bailedOut, wounded;
        Vec2 point;
        const char* line;
    } cases[] = {
        {"killed", 1, 0, 0, Vec2{}, "Maj. Last2 KIA\n"},
        {"baled out over the enemy's side", 1, 1, 0, Vec2{100000, 200000}, "Maj. Last2 MIA\n"},
        {"wounded", 0, 0, 1, Vec2{}, "Maj. Last2 WIA\n"},
        // Row 2, entry 2: (2 + 2) % 3 is 1, wounded by chance; the turn kept him.
        {"baled out over his own side", 1, 1, 0, Vec2{100000, -200000}, "Capt. Last2 WIA\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        roster = NewRoster();
        FillSquadron(*roster);
        in.roster = roster.get();
        PilotRecord& row = roster->rows[2];
        // The archived record gets rank 4 and the living row rank 3 under the same names, so the
        // printed rank alone shows which source was used. Each round appends the same record
        // again, which does not matter because the last one counts.
        row.rank = 4;
        row.absent = 1;
        roster->AppendArchive("Camp\\");
        row.rank = 3;
        row.absent = 0;
        crew[2].ClearTallies();
        crew[2].down = c.down;
        crew[2].bailedOut = c.bailedOut;
        crew[2].wounded = c.wounded;
        crew[2].downPoint = c.point;
        // The archive is read only when an entry has no rightful row. In the last case the man
        // came down on his own side and keeps his row, so he is printed as "Capt."; the other
        // three are printed as "Maj.".
        if (roster->MissesMates(crew.data(), in.crewCount, UnitName, *in.context)) {
            roster->ReadMatesWhoLeft("Camp\\", crew.data(), in.crewCount, UnitName, *in.context);
        }
        const std::string text = Europe();
        EXPECT_EQ(text.rfind(c.line, 0), 0u) << text;
    }
}

// One loss uses the singular text and two use the text with a number, separately for each side.
// The second debriefing gets a fresh roster so that nothing the first one did to the pilots' rows
// carries over.
TEST_F(DebriefingTest, LossesOfBothSides) {
    crew[1].down = crew[1].bailedOut = 1;  // row 1, entry 1: (1 + 1) % 3 is 2, unhurt
    crew[4].down = crew[5].down = 1;
    std::string text = Europe();
    EXPECT_NE(text.find("We lost one\nThey lost 2\n"), std::string::npos) << text;
    crew[2].down = crew[2].bailedOut = 1;
    roster = NewRoster();
    FillSquadron(*roster);
    in.roster = roster.get();
    text = Europe();
    EXPECT_NE(text.find("We lost 2\nThey lost 2\n"), std::string::npos) << text;
}

// A mission's losses beyond the first are added to the counter, which stays within 0 and 12. Two
// down at 6 give 6 + 2 - 1 = 7; one down changes nothing; none takes one off. From 7 on the text
// reports 16 less the counter, so 7 leaves 9 planes and 11 leaves 5, while 12 reads "Out of
// planes".
TEST_F(DebriefingTest, TheSquadronsSupplyInTheDebriefing) {
    const struct {
        int32_t counter, resupply, ownDown;
        const char* text;
        int32_t counterAfter;
    } cases[] = {
        {7, 0, 1, "9 planes left", 7},  // 7 after the mission: 9 left
        {6, 0, 2, "9 planes left", 7},
        {6, 0, 1, "", 6},  // 6: not short
        {11, 0, 2, "Out of planes", 12},
        {12, 0, 0, "5 planes left", 11},  // a mission without losses gives one back
        {7, 1, 0, "Resupplied", 6},
        {0, 0, 0, "", 0},  // never below 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.counter) + " " + std::to_string(c.ownDown));
        for (CrewEntry& e : crew) e.ClearTallies();
        // The losses start at row 1, so the player in row 0 stays unhurt and his fate does not
        // enter the text.
        for (int i = 0; i < c.ownDown; ++i) crew[1 + i].down = crew[1 + i].bailedOut = 1;
        damage->squadLosses = c.counter;
        damage->resupply = c.resupply;
        roster = NewRoster();
        FillSquadron(*roster);
        in.roster = roster.get();
        const std::string text = Europe();
        EXPECT_EQ(damage->squadLosses, c.counterAfter);
        // An empty text means that the case checks the counter alone.
        if (*c.text) {
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
        }
    }
}

TEST_F(DebriefingTest, TheCampaignsEndInTheDebriefing) {
    // The first number of a LossPair belongs to side 2 and the second to side 1. The closing text
    // therefore gives the enemy 7 planes and 3 tanks and us 6 planes; our tank count of 0 is left
    // out rather than printed.
    damage->aircraft = LossPair{7, 6};  // side 2, side 1
    damage->armour = LossPair{3, 0};
    MissionBalance = -3;
    crew[4].down = 1;  // the mission favoured side 1: the balance moves to -4
    Nation = NationNo::SovietUnion;
    const std::string text = Europe();
    EXPECT_EQ(MissionBalance, -4);
    EXPECT_NE(text.find("Squadron OKEnemy lost: 7 planes 3 tanksWe lost 6 planes\n \nThe end\n\n \n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("dbrNships"), std::string::npos);

    Nation = 6;
    EXPECT_EQ(Europe().find("The end"), std::string::npos) << "nation 6 has no closing text";
}

// Checks the arithmetic directly, without writing a debriefing. The loss pairs, tallies and
// balance are carried from one check to the next within each block, so the order of the statements
// matters.
TEST_F(DebriefingTest, FormulasOfSupplyBalanceAndPoints) {
    const struct {
        int32_t counter, resupply, ownDown;
        int32_t counterAfter, resupplyAfter;
    } supply[] = {
        {3, 0, 0, 2, 0}, {0, 0, 0, 0, 0}, {3, 0, 3, 5, 0}, {11, 0, 4, 12, 0}, {5, 1, 2, 0, 0}, {5, 3, 1, 5, 2},
    };
    for (const auto& c : supply) {
        DamageDB& d = *damage;
        d.squadLosses = c.counter;
        d.resupply = c.resupply;
        SquadronSupply(d, c.ownDown, true);
        EXPECT_EQ(d.squadLosses, c.counterAfter) << c.counter << " " << c.ownDown;
        EXPECT_EQ(d.resupply, c.resupplyAfter);
    }

    CrewTallies t;
    EXPECT_EQ(MissionWeight(t), 0);
    t.groundKills[2] = 3;  // side 2 destroyed three things
    t.planesDown[2] = 1;
    t.crewsLost[2] = 1;  // and lost a plane with its crew
    // Side 2 gains its ground kills and pays for planes and crews: 3 - 1 - 1 = 1.
    EXPECT_EQ(MissionWeight(t), 1);
    int32_t balance = 5;
    MoveBalance(balance, t);
    EXPECT_EQ(balance, 6);
    // The weight becomes 3 - 4 - 1 = -2, but the balance drops by one, from 6 to 5: the sign of
    // the weight decides the direction and its size has no effect.
    t.planesDown[2] = 4;
    MoveBalance(balance, t);
    EXPECT_EQ(balance, 5);

    ShipTally ships;
    ships.enemyCarriersSunk = 1;
    balance = 0;
    // The crew tallies still weigh -2 and would lower the balance; one enemy carrier sunk against
    // none of ours raises it to 1 because the carriers are judged before the crews. Once the ships
    // are cleared, the same tallies take it back to 0.
    MovePacificBalance(balance, t, ships);
    EXPECT_EQ(balance, 1) << "carriers first";
    ships.ownCarriersLost = 2;
    MovePacificBalance(balance, t, ships);
    EXPECT_EQ(balance, 1) << "more lost: no change, and no further rule";
    ships = ShipTally();
    MovePacificBalance(balance, t, ships);
    EXPECT_EQ(balance, 0) << "no ships: the crew rule";

    DamageDB& d = *damage;
    d = DamageDB();
    d.carrierLosses = LossPair{1, 0};
    d.ships = LossPair{2, 1};
    d.aircraft = LossPair{10, 4};
    d.armour = LossPair{0, 2};
    d.artillery = LossPair{1, 1};
    d.vehicles = LossPair{1, 0};
    d.rail = LossPair{0, 3};
    d.crews = LossPair{2, 2};
    // A carrier counts 100, a ship 20, an aircraft 5, a tank 3, and the remaining kinds 1 each.
    // Side 2 comes to 194 and side 1 to 52. A side's points are the other side's losses less its
    // own, so the two results differ only in sign.
    EXPECT_EQ(LossScore(d, 2), 100 + 40 + 50 + 0 + 1 + 1 + 0 + 2);
    EXPECT_EQ(LossScore(d, 1), 0 + 20 + 20 + 6 + 1 + 0 + 3 + 2);
    EXPECT_EQ(OperationPoints(d, 1), 194 - 52);
    EXPECT_EQ(OperationPoints(d, 2), 52 - 194);
}

// Each check has just one of the two conditions: first a wound while a next date is set, then no
// next date without a wound. Both must give 0.
TEST_F(DebriefingTest, TheEndTestOfAWoundedPlayer) {
    EndTest test;
    test.nextDate = 10716;
    test.wounded = true;
    EXPECT_EQ(CampaignEndTest(test), 0);
    test.wounded = false;
    test.nextDate = 0;
    EXPECT_EQ(CampaignEndTest(test), 0);
}

TEST_F(DebriefingTest, AfterActionTypeTally) {
    AfterActionRecord r;
    r.SetOwnType("F4F3");
    const struct {
        int32_t side;
        const char* first;
        const char* last;
        const char* plane;
    } lines[] = {
        {1, "John", "Smith", "F4F3"}, {1, "Bill", "Jones", "F4F3"}, {1, "None", "None", "SBD3"},
        {1, "None", "None", "TBD1"},  {2, "None", "None", "A6M2"},  {2, "None", "None", "A6M2"},
        {2, "None", "None", "D3A1"},  {1, "None", "None", "SBD3"},  // at the crew mark: the task force's
    };
    int32_t index = 0;
    // The last argument is the crew mark. The eighth line has index 7 and is therefore not
    // counted, which is why SBD3 stays at 1 although it appears twice.
    for (const auto& line : lines) r.CountCrew(index++, line.side, 1, line.first, line.last, line.plane, 7);
    EXPECT_EQ(r.own[0].name, "F4F3");
    EXPECT_EQ(r.own[0].count, 2);
    ASSERT_EQ(r.ownCount, 3);
    EXPECT_EQ(r.own[1].name, "SBD3");
    EXPECT_EQ(r.own[1].count, 1);
    ASSERT_EQ(r.enemyCount, 2);
    EXPECT_EQ(r.enemy[0].name, "A6M2");
    EXPECT_EQ(r.enemy[0].count, 2);
    // Two enemy types are already listed, so thirty new names run past the table's limit. The
    // surplus must be dropped without the count passing kMaxTypes.
    for (int i = 0; i < 30; ++i) r.CountType(false, ("T" + std::to_string(i)).c_str());
    EXPECT_EQ(r.enemyCount, AfterActionRecord::kMaxTypes);

    // The times of the record.
    r.SetTakeOff(9 * 60 + 5);
    EXPECT_EQ(r.times[AfterActionRecord::TakeOff].hour, 9);
    // Take-off is given in minutes of the day, so 545 is 09:05 and the last valid value is 1439.
    // At 1440 the call is ignored and the earlier time stays.
    r.SetTakeOff(24 * 60);
    EXPECT_EQ(r.times[AfterActionRecord::TakeOff].hour, 9) << "not a time of the day";
    // Zero seconds mark an empty slot, so this time reads as absent and the next one can still
    // fill it. Once 10:04:30 is in, the later 10:09:30 is refused.
    r.Record(AfterActionRecord::Contact, 10, 3, 0);
    EXPECT_FALSE(r.Recorded(AfterActionRecord::Contact)) << "0 seconds count as unrecorded";
    r.Record(AfterActionRecord::Contact, 10, 4, 30);
    EXPECT_TRUE(r.Recorded(AfterActionRecord::Contact));
    r.Record(AfterActionRecord::Contact, 10, 9, 30);
    EXPECT_EQ(r.times[AfterActionRecord::Contact].minute, 4) << "the first one stays";
    r.Record(AfterActionRecord::Target, 24, 0, 30);
    EXPECT_FALSE(r.Recorded(AfterActionRecord::Target));
}

TEST_F(DebriefingTest, ThePacificReport) {
    PacificTheatre = true;
    Service = ServiceNo::Navy;
    // The "\\n" in these texts reaches the message table as a backslash and an n, and appears in
    // the report as a line break. Names in braces are filled in when the report is written.
    LoadMessages(
        "<repHeader> <AFTER ACTION REPORT\\n>\n<repDate> <Date: {DATE}\\n>\n<repTimeTO> <Take-off {TIME_TAKEOFF}\\n>\n"
        "<repTimeContact> <Contact {TIME_CONTACT}\\n>\n<repTimeBack> <Back {TIME_LANDING}\\n>\n"
        "<repMission> <Mission: >\n<logCAP> <combat air patrol>\n<repForces> <Forces:\\n>\n"
        "<repOwn> <{=#} {plane}\\n>\n<repOtherFriendly> <and {=#} {plane}\\n>\n"
        "<repFirstEnemy> <met {~#} {plane}>\n<repOtherEnemy> < and {~#} {plane}>\n<repResults> <Results:\\n>\n"
        "<repCVkill> <a carrier sunk>\n<repCVkills> <{=#} carriers sunk>\n<repCAkill> <a cruiser sunk>\n"
        "<CampDb> <Operation over>\n");
    AfterActionRecord record;
    record.date = 20604;
    record.objectiveKey = "logCAP";
    record.SetTakeOff(9 * 60 + 5);
    record.SetOwnType("F4F3");
    record.own[0].count = 4;
    // The enemy type is counted although no contact time is recorded, so its absence from the
    // report shows that the missing contact suppresses it.
    record.CountType(false, "A6M2");
    in.report = &record;
    // Two flights of two split the four crew names over two lines of the report, in crew order.
    in.flightSizes[0] = 2;
    in.flightSizes[1] = 2;
    in.side = 1;
    // Drops the two enemies and leaves the four pilots. Shrinking does not move the storage, so
    // in.crew stays valid, but the separate count has to be set by hand.
    crew.resize(4);
    in.crewCount = 4;
    in.ships.enemyCarriersSunk = 2;
    in.ships.enemyWarshipsSunk = 1;
    // Creates the campaign folder, which must exist before the report can leave its Summary.txt
    // there.
    dir.Write("Camp/.folder", "");
    std::FILE* file = platform::OpenFile("report.txt", "wb");
    const bool ends = WritePacificReport(file, in);
    std::fclose(file);
    EXPECT_TRUE(ends);
    const std::string text = Read("report.txt");
    EXPECT_EQ(text.find("SOUND samples/sounds/CarrierJAPAN1.wav\nAFTER ACTION REPORT\nDate: "), 0u) << text;
    EXPECT_NE(text.find("Take-off 09:05\n\nMission: combat air patrol\nForces:\n4 F4F3\n      "
                        "Last0 Last1 \n      Last2 Last3  \n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Contact"), std::string::npos);
    EXPECT_EQ(text.find("met"), std::string::npos) << "no contact recorded: no enemy types";
    EXPECT_NE(text.find("Results:\n\n2 carriers sunk\n \nOperation over"), std::string::npos) << text;
    EXPECT_EQ(text.find("cruiser"), std::string::npos) << "a warship beside carriers is not reported";
    EXPECT_TRUE(dir.Exists("Camp/Summary.txt"));
}

// The player's victories decide whether the kill text is written at all. When it is, all its lines
// are appended after the existing ones, with each line feed turned into a carriage return and line
// feed.
TEST_F(DebriefingTest, TheTurnsKillRecordAndTallyLines) {
    dir.Write("Camp/kills.dat", "30704 LA_5\r\n");
    EventLogPass pass;
    pass.pass = EventPass::EuropeTurn;
    pass.killText = "30705 YAK_1B\n30705 LA_5\n";
    pass.playerKills = 0;
    WriteKillRecord("Camp\\", pass);
    EXPECT_EQ(dir.Read("Camp/kills.dat"), "30704 LA_5\r\n") << "no victory, no record";
    pass.playerKills = 2;
    WriteKillRecord("Camp\\", pass);
    EXPECT_EQ(dir.Read("Camp/kills.dat"), "30704 LA_5\r\n30705 YAK_1B\r\n30705 LA_5\r\n");
    EXPECT_NE(Log().find("reporting a kill\n"), std::string::npos);

    CrewTallies t;
    t.planesDown[1] = 2;
    t.planesDown[2] = 1;
    t.crewsLost[1] = 1;
    t.groundKills[2] = 5;
    // The log names the German side first, which is index 2 of the tallies, then the Russian side,
    // index 1. Planes and crews stand under the side that lost them, ground kills under the side
    // that scored them.
    LogTallies(t);
    EXPECT_NE(Log().find("Plane losses. \nGerman: 1  Russian: 2\nCrew losses. \nGerman: 0  Russian: 1\n"
                         "Ground kills. \nGerman: 5  Russian: 0\n"),
              std::string::npos);
}

}  // namespace
