/*
 * Drives Roster and PilotRecord through the bookkeeping of a squadron after a mission: medals and
 * promotions due, history lines, losses, hospital, replacements, missed days and debriefing texts.
 * The early tests check single rules on bare records. The later ones build a squadron with
 * FillSquadron, describe a flight as CrewEntry values and hand them to calls such as
 * UpdatePersonnel, NonPlayerMission or AceEvents. Results are read from the rows, the
 * PersonnelReport string, the log and the files under Camp. Row 0 is the player and follows rules
 * of its own. Random choices come from CrtRand, so a test that predicts one must seed it and draw
 * in the roster's order.
 */
#include "fixtures/RosterFixture.h"

#include "fixtures/RandomDraws.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/Settings.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using testdraws::DrawsMadeBy;

namespace {

// Each entry is a key and a text in angle brackets. The keys ending in Ru and De, and the award
// keys awdR and awdD, hold the texts of side 1 and side 2. The three spaces in the hospital text
// are deliberate: the tests compare history, report and archive with them, so closing them up
// breaks those expectations.
const char kMessages[] =
    "<rstKilled> <Killed in action%s>\n"
    "<rstMissed> <Missing in action%s>\n"
    "<rstHospitalize> <Wounded   and hospitalized>\n"
    "<rstJoined> <Joined the squadron>\n"
    "<rstReunitedRu> <Returned from hospital>\n"
    "<rstReunitedDe> <Aus dem Lazarett>\n"
    "<rstTransferedRu> <Transferred>\n"
    "<rstTransferedDe> <Versetzt>\n"
    "<rstPromoted> <Promoted to %s>\n"
    "<rstAwarded> <Awarded %s>\n"
    "<awdR1> <the Red Star>\n"
    "<awdR2> <the Red Banner>\n"
    "<awdD1> <the Iron Cross>\n"
    "<ml.l-t.> <Jr.Lt.>\n<l-t.> <Lt.>\n<st.l-t.> <Sr.Lt.>\n<k-n.> <Capt.>\n<m-r.> <Maj.>\n"
    "<p/p-k.> <Lt.Col.>\n<p-k.> <Col.>\n"
    "<Hptm.> <Hauptmann>\n"
    "<titlePersonnel> <Personnel news>\n";

// The fields are filled by position, so a change in their order silently shifts the numbers of the
// whole table. A date is one digit for the year after 1940, then two for the month and two for the
// day: 10715 is 15 July 1941.
struct MedalCase {
    int32_t nation;
    bool pacific;
    uint8_t victories;
    CampaignDate date;
    int32_t sorties, kills, ground;
    int32_t due;
};

// The lines of a log that begin with the prefix.
std::vector<std::string> LinesWith(const std::string& log, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test that does not scan the rest of the line.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

// A seed whose sequence, after 'skip' draws, gives 'value' for draw % mod.
unsigned SeedFor(int value, int mod, int skip = 0) {
    // The search has no upper end: a value outside 0 to mod - 1 would never be found and the loop
    // would not stop. The generator is left just after the matching draw, so a caller has to seed
    // it again with the result before using it.
    for (unsigned seed = 1;; ++seed) {
        CrtSrand(seed);
        // The skipped draws stand for those the tested code makes before the one that matters,
        // such as the five that choose a place.
        for (int i = 0; i < skip; ++i) CrtRand();
        if (CrtRand() % mod == value) return seed;
    }
}

}  // namespace

TEST_F(RosterTest, MedalsDueAtTheirThresholds) {
    // The rows sit in pairs around a threshold. With victory scoring, 1 kill and 9 ground
    // victories give 9 / 10 + 1 = 1 and no medal, while 10 ground victories give 2 and the first
    // one. Without it, 4 sorties and 1 ground victory give 0 + 4 = 4 and nothing, while 3 sorties
    // and 4 ground victories give 2 + 3 = 5 and one medal.
    const MedalCase cases[] = {
        // Victory scoring, any nation but Germany and Poland: d = ground / 10 + kills.
        {NationNo::SovietUnion, false, 1, 10715, 0, 1, 9, 0},
        {NationNo::SovietUnion, false, 1, 10715, 0, 1, 10, 1},
        {NationNo::SovietUnion, false, 1, 10715, 0, 4, 0, 1},
        {NationNo::SovietUnion, false, 1, 10715, 0, 14, 0, 2},
        {NationNo::SovietUnion, false, 1, 10715, 0, 15, 0, 3},
        {NationNo::SovietUnion, false, 1, 10715, 0, 29, 0, 3},
        {NationNo::SovietUnion, false, 1, 10715, 0, 30, 0, 4},
        {NationNo::SovietUnion, false, 1, 10715, 0, 40, 0, 5},
        {NationNo::SovietUnion, false, 1, 10715, 0, 50, 0, 6},
        {NationNo::SovietUnion, false, 1, 10715, 0, 60, 0, 7},
        {NationNo::SovietUnion, false, 1, 10715, 0, 74, 0, 7},
        {NationNo::SovietUnion, false, 1, 10715, 0, 75, 0, 8},
        {NationNo::UnitedStates, true, 1, 10715, 0, 75, 0, 7},  // the Pacific tops at 7
        // Without victory scoring: s = ground / 2 + kills + sorties.
        {NationNo::SovietUnion, false, 0, 10715, 4, 0, 1, 0},
        {NationNo::SovietUnion, false, 0, 10715, 3, 0, 4, 1},
        {NationNo::SovietUnion, false, 0, 10715, 14, 0, 0, 2},
        {NationNo::SovietUnion, false, 0, 10715, 44, 0, 0, 3},
        {NationNo::SovietUnion, false, 0, 10715, 45, 0, 0, 4},
        {NationNo::SovietUnion, false, 0, 10715, 119, 0, 0, 5},
        {NationNo::SovietUnion, false, 0, 10715, 149, 0, 0, 6},
        {NationNo::SovietUnion, false, 0, 10715, 199, 0, 0, 7},
        {NationNo::SovietUnion, false, 0, 10715, 150, 50, 0, 8},
        {NationNo::Japan, true, 0, 10715, 200, 0, 0, 7},
        // Germany scores by the year.
        {NationNo::Germany, false, 1, 20601, 0, 95, 0, 5},
        {NationNo::Germany, false, 1, 10715, 0, 95, 0, 5},
        {NationNo::Germany, false, 1, 10715, 0, 150, 0, 6},
        {NationNo::Germany, false, 1, 10715, 0, 151, 0, 7},
        {NationNo::Germany, false, 1, 10715, 0, 30, 0, 3},
        {NationNo::Germany, false, 1, 10715, 0, 31, 0, 4},
        {NationNo::Germany, false, 1, 10715, 0, 14, 0, 2},
        {NationNo::Germany, false, 1, 30601, 0, 180, 0, 5},
        {NationNo::Germany, false, 1, 30601, 0, 251, 0, 7},
        {NationNo::Germany, false, 1, 40601, 0, 300, 0, 6},
        {NationNo::Germany, false, 1, 50301, 0, 360, 0, 6},
        {NationNo::Germany, false, 1, 50301, 0, 361, 0, 7},
        {NationNo::Germany, false, 0, 50301, 500, 0, 0, 8},  // without victory scoring: the common table
        // Poland: one medal at most.
        {NationNo::Poland, false, 1, 30601, 0, 4, 9, 0},
        {NationNo::Poland, false, 1, 30601, 0, 4, 10, 1},
        {NationNo::Poland, false, 1, 30601, 0, 500, 0, 1},
        {NationNo::Poland, false, 0, 30601, 3, 0, 3, 0},
        {NationNo::Poland, false, 0, 30601, 3, 0, 4, 1},
        {NationNo::Poland, false, 0, 30601, 900, 0, 0, 1},
        // Numbers of a roster file at the ends of their range do not wrap.
        {NationNo::SovietUnion, false, 1, 10715, 0, INT32_MAX, 100, 8},
        {NationNo::SovietUnion, false, 0, 10715, INT32_MAX, INT32_MAX, 0, 8},
        {NationNo::Poland, false, 0, 30601, INT32_MAX, 1, 0, 1},
    };
    // The nation, the theatre and the date choose the table, the record supplies the numbers. Each
    // case takes a fresh record so that nothing carries over from the case before.
    for (const MedalCase& c : cases) {
        Nation = c.nation;
        PacificTheatre = c.pacific;
        PilotRecord pilot;
        pilot.victoryScoring = c.victories;
        pilot.sorties = c.sorties;
        pilot.kills = c.kills;
        pilot.ground = c.ground;
        // The cast matters for the failure text: a uint8_t would be streamed as a character, not
        // as a number.
        EXPECT_EQ(pilot.MedalsDue(c.date), c.due) << c.nation << " " << int(c.victories) << " " << c.date << " s"
                                                  << c.sorties << " k" << c.kills << " g" << c.ground;
    }
}

// The score is sorties + 3 * kills + ground / 3, multiplied by the promotion rate and cut to a
// whole number, and it must exceed the limit of the rank. For rank 0 the limit is 15: 9 sorties, 2
// kills and 2 ground victories give 9 + 6 + 0 = 15 and fail, a third ground victory makes 16 and
// passes.
TEST_F(RosterTest, PromotionsDueAtTheirThresholds) {
    const struct {
        int32_t rank;
        int32_t sorties, kills, ground;
        double rate;
        bool due;
    } cases[] = {
        {0, 10, 2, 0, 1.0, true},  // 16
        {0, 9, 2, 2, 1.0, false},  // 15: ground / 3 truncates
        {0, 9, 2, 3, 1.0, true},    {1, 51, 0, 0, 1.0, true},        {1, 50, 0, 0, 1.0, false},
        {2, 101, 0, 0, 1.0, true},  {2, 100, 0, 0, 1.0, false},      {3, 201, 0, 0, 1.0, true},
        {3, 200, 0, 0, 1.0, false}, {4, 301, 0, 0, 1.0, true},       {5, 401, 0, 0, 1.0, true},
        {5, 400, 0, 0, 1.0, false}, {6, 10000, 1000, 0, 1.0, false},  // rank 6 is never due
        {0, 31, 0, 0, 0.5, false},                                    // 15.5 truncates to 15
        {0, 32, 0, 0, 0.5, true},   {0, 8, 0, 0, 2.0, true},
    };
    for (const auto& c : cases) {
        // The rate scales the score and not the limit: at 0.5, 32 sorties count as 16 and pass
        // rank 0, and at 2.0 eight sorties are enough.
        Settings.PromotionRate = c.rate;
        PilotRecord pilot;
        pilot.rank = c.rank;
        pilot.sorties = c.sorties;
        pilot.kills = c.kills;
        pilot.ground = c.ground;
        EXPECT_EQ(pilot.PromotionDue(), c.due) << c.rank << " " << c.sorties << " " << c.rate;
    }
}

// The rank keys: the side's table by rank, a rank outside 0..6 held to its
// nearest row; in the Pacific the numbered keys of the rank as it is.
TEST_F(RosterTest, RankKeysOfEveryRank) {
    const struct {
        bool pacific;
        int32_t side, rank;
        const char* key;
        const char* full;
    } cases[] = {
        {false, 1, 0, "ml.l-t.", "ml.l-t."}, {false, 1, 6, "p-k.", "p-k."},     {false, 2, 3, "Hptm.", "Hptm."},
        {false, 1, -2, "ml.l-t.", "ml.l-t."}, {false, 2, 9, "Obst.", "Obst."},  {false, 2, -1, "Stabsfw.", "Stabsfw."},
        {true, 1, 2, "RANK2", "FULLRANK2"},  {true, 2, 7, "RANK7", "FULLRANK7"}, {true, 1, -1, "RANK-1", "FULLRANK-1"},
    };
    for (const auto& c : cases) {
        // The trace names side, rank and theatre, because two checks share one loop and a bare key
        // in a failure would not tell which case it came from.
        SCOPED_TRACE(std::to_string(c.side) + " " + std::to_string(c.rank) + (c.pacific ? " Pacific" : ""));
        PacificTheatre = c.pacific;
        EXPECT_EQ(RankKey(c.side, c.rank), c.key);
        EXPECT_EQ(FullRankKey(c.side, c.rank), c.full);
    }
    PacificTheatre = false;
}

TEST_F(RosterTest, RankPlacesOfTheSquadron) {
    auto roster = NewRoster();
    // Makes the first rows present with the given ranks and the rest absent. The absent rows get
    // rank 6 on purpose: if they were counted by mistake, the single place of rank 6 would look
    // taken many times over and the checks below would fail.
    auto setRanks = [&](std::vector<int32_t> ranks) {
        for (int i = 0; i < Roster::kRows; ++i) {
            roster->rows[i].absent = i < static_cast<int>(ranks.size()) ? 0 : 1;
            roster->rows[i].rank = i < static_cast<int>(ranks.size()) ? ranks[i] : 6;
        }
    };
    // Four of rank 3, three of rank 4, two of rank 5, one of rank 6.
    setRanks({3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 0});
    // The argument is the rank held now, and the question is whether the next rank up has a place.
    // Ranks 3 to 6 have four, three, two and one places, all taken here, so ranks 2 to 5 are
    // refused. Rank 6 has nothing above it.
    EXPECT_TRUE(roster->PromotionAllowed(0));
    EXPECT_TRUE(roster->PromotionAllowed(1));
    EXPECT_FALSE(roster->PromotionAllowed(2));
    EXPECT_FALSE(roster->PromotionAllowed(3));
    EXPECT_FALSE(roster->PromotionAllowed(4));
    EXPECT_FALSE(roster->PromotionAllowed(5));
    EXPECT_FALSE(roster->PromotionAllowed(6));
    EXPECT_EQ(Tail(Log(), "Ranks"), "Ranks: 1 2 3 4 0 0 1\n") << "rank 6 first; absent rows do not count";
    // One pilot fewer in each of the four limited ranks: three of rank 3, two of rank 4, one of
    // rank 5 and none of rank 6. Every step up now has a place.
    setRanks({3, 3, 3, 4, 4, 5});
    EXPECT_TRUE(roster->PromotionAllowed(2));
    EXPECT_TRUE(roster->PromotionAllowed(3));
    EXPECT_TRUE(roster->PromotionAllowed(4));
    EXPECT_TRUE(roster->PromotionAllowed(5));
    EXPECT_FALSE(roster->CommanderNeeded());
    EXPECT_FALSE(roster->LeadersNeeded());

    // The player counts among the leaders but not as his own commander. With {5, 3, 3} there are
    // three pilots of rank 3 to 6, so no leader is needed, yet nobody except the player could
    // command. With {0, 3, 3, 2} only two pilots reach rank 3, so both are needed.
    const struct {
        std::vector<int32_t> ranks;  // row 0 the player
        bool commander;
        bool leaders;
    } cases[] = {
        {{0, 3, 3, 2}, true, true}, {{0, 4, 3, 3}, false, false},
        {{5, 3, 3}, true, false},  // the player is the only one of rank 5 and 6
        {{5, 5, 3}, false, false},  {{5, 6, 3}, false, false},
        {{4, 3, 3}, true, false},                                 // the player is the only one of rank 4 to 6
        {{4, 4, 3}, false, false},  {{3, 6, 2, 2}, false, true},  // fewer than three of rank 3 to 6
    };
    for (const auto& c : cases) {
        setRanks(c.ranks);
        EXPECT_EQ(roster->CommanderNeeded(), c.commander) << c.ranks[0] << " " << c.ranks[1];
        EXPECT_EQ(roster->LeadersNeeded(), c.leaders) << c.ranks[0] << " " << c.ranks[1];
    }

    // The Pacific has other limits. Four pilots of rank 2 close that rank to rank 1, and with
    // nobody above rank 2 a commander is needed while ranks 2 and 3 may still rise. In the next
    // list one pilot of rank 3 and one of rank 5 are enough to refuse both.
    PacificTheatre = true;
    setRanks({2, 2, 2, 2, 1, 0});
    EXPECT_TRUE(roster->PromotionAllowed(0));
    EXPECT_FALSE(roster->PromotionAllowed(1));
    EXPECT_TRUE(roster->PromotionAllowed(2));
    EXPECT_TRUE(roster->PromotionAllowed(3));
    EXPECT_TRUE(roster->CommanderNeeded());
    EXPECT_FALSE(roster->LeadersNeeded());
    setRanks({2, 2, 3, 5, 1});
    EXPECT_TRUE(roster->PromotionAllowed(1));
    EXPECT_FALSE(roster->PromotionAllowed(2));
    EXPECT_FALSE(roster->PromotionAllowed(3));
    EXPECT_FALSE(roster->CommanderNeeded());
    setRanks({1, 1, 2});
    EXPECT_TRUE(roster->LeadersNeeded());

    // The first three rows are present, so the first free one is row 3.
    setRanks({0, 1, 2});
    EXPECT_TRUE(roster->HasVacancy());
    EXPECT_EQ(roster->FirstVacancy(), 3);
    setRanks(std::vector<int32_t>(16, 0));
    EXPECT_FALSE(roster->HasVacancy());
    // A full squadron also gives 0, which is the player's row and not a vacancy. HasVacancy
    // therefore has to be asked before this result is used as a row to fill.
    EXPECT_EQ(roster->FirstVacancy(), 0);
}

// The three searches return an index into the hospital list, or -1, and log the outcome. They only
// look: the patients stay in the list, so the same six can be searched again after one field is
// changed.
TEST_F(RosterTest, HospitalPicksByRank) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    const int32_t ranks[] = {2, 4, 5, 3, 6, 0};
    for (int i = 0; i < 6; ++i) {
        roster->hospital[i].Set(("H" + std::to_string(i)).c_str(), "X", "", "", ranks[i], 0, 0, 0, 0, 1);
    }
    // The count is set by hand because the records were written straight into the array; the
    // searches go by the count and not by what the array holds.
    roster->hospitalCount = 6;
    EXPECT_EQ(roster->HospitalCommander(), 4) << "rank 6 first";
    EXPECT_EQ(Tail(Log(), "Hospital:"), "Hospital: Commander found\n");
    EXPECT_EQ(roster->HospitalLeader(), 1) << "rank 4 before rank 3";
    EXPECT_EQ(Tail(Log(), "Hospital:"), "Hospital: Leader found\n");
    EXPECT_EQ(roster->HospitalPilot(), 0) << "the first of rank 2 or lower";

    // Patient 4 drops from rank 6 to rank 1, which leaves patient 2 with rank 5 as the best
    // choice.
    roster->hospital[4].rank = 1;
    EXPECT_EQ(roster->HospitalCommander(), 2) << "then rank 5";
    // A namesake in the squadron keeps the record in hospital.
    roster->rows[7].Set("H2", "X", "", "", 3, 0, 0, 0, 0, 1);
    // First and last name are both the same as in row 7, so the pick is refused. The search does
    // not go on to the next best patient, although one of rank 4 is in the list: a namesake costs
    // the squadron this commander.
    EXPECT_EQ(roster->HospitalCommander(), -1);
    EXPECT_EQ(Tail(Log(), "Hospital:"), "Hospital: namesake exists\n");
    roster->rows[7].absent = 1;
    EXPECT_EQ(roster->HospitalCommander(), 2) << "an absent namesake does not count";

    // The old records are still in the array, but a count of zero hides them from all three
    // searches.
    roster->hospitalCount = 0;
    EXPECT_EQ(roster->HospitalCommander(), -1);
    EXPECT_EQ(Tail(Log(), "Hospital:"), "Hospital: Commander not found\n");
    EXPECT_EQ(roster->HospitalLeader(), -1);
    EXPECT_EQ(Tail(Log(), "Hospital:"), "Hospital: Leader not found\n");
    EXPECT_EQ(roster->HospitalPilot(), -1);
    EXPECT_EQ(Tail(Log(), "Hospital:"), "Hospital: Pilot not found\n");
}

// One pilot goes through the whole chain of events. Each event method sets the state flags, adds a
// dated line to the history and returns the undated text; most also add a line with rank and name
// to PersonnelReport.
TEST_F(RosterTest, EventsWriteTheHistoryAndTheReport) {
    LoadMessages(kMessages);
    auto roster = NewRoster();
    FillSquadron(*roster);
    PilotRecord& pilot = roster->rows[5];  // rank 3
    // The place is put into the %s of the text as it stands, so the caller supplies the leading
    // blank.
    const std::string killed = pilot.MarkKilled(10715, " Orel");
    EXPECT_EQ(killed, "Killed in action Orel");
    EXPECT_EQ(std::string(pilot.events[pilot.eventCount - 1]), "15 July 1941 Killed in action Orel");
    EXPECT_EQ(pilot.absent, 1);
    EXPECT_EQ(PersonnelReport, "") << "a death has no report line";

    pilot.absent = 0;
    // Sending a pilot to hospital makes him absent and clears the wounded flag, so that flag
    // remains only for those who stay with the squadron.
    pilot.wounded = 1;
    EXPECT_STREQ(pilot.Hospitalize(10716), "Wounded   and hospitalized");
    EXPECT_EQ(pilot.absent, 1);
    EXPECT_EQ(pilot.wounded, 0);
    EXPECT_STREQ(pilot.Reunite(10720), "Returned from hospital");
    EXPECT_EQ(pilot.absent, 0);
    // The second argument is the pilot's row. It changes nothing in this European report, but in
    // the Pacific row 0 decides whether a line is written at all.
    EXPECT_STREQ(pilot.Promote(10721, 5), "Promoted to Maj.");
    EXPECT_EQ(pilot.rank, 4);
    // The medal text is chosen by the number of medals held before the award: with none it is the
    // first key, with one the second. The count goes up afterwards, so two awards in a row give
    // two different names.
    EXPECT_STREQ(pilot.Award(10722, 5), "Awarded the Red Star");
    EXPECT_STREQ(pilot.Award(10723, 5), "Awarded the Red Banner");
    EXPECT_EQ(pilot.medals, 2);
    EXPECT_STREQ(pilot.Transfer(10724), "Transferred");
    EXPECT_EQ(pilot.absent, 1);
    // With false the event enters the history but not the report. The two joins here leave a
    // single joined line in the report below.
    EXPECT_STREQ(pilot.Join(10725, false), "Joined the squadron");
    EXPECT_EQ(pilot.absent, 0);
    EXPECT_STREQ(pilot.Join(10726, true), "Joined the squadron");
    // The line break is the two characters backslash and n, not a real newline, since the report
    // is kept escaped for the briefing. Each line shows the rank held when it was written, so the
    // promotion still says Capt. and the later lines say Maj.
    EXPECT_EQ(PersonnelReport,
              "Capt. Last5 Wounded   and hospitalized\\n"
              "Capt. Last5 Returned from hospital\\n"
              "Capt. Last5 Promoted to Maj.\\n"  // the old rank
              "Maj. Last5 Awarded the Red Star\\n"
              "Maj. Last5 Awarded the Red Banner\\n"
              "Maj. Last5 Transferred\\n"
              "Maj. Last5 Joined the squadron\\n");
    EXPECT_EQ(std::string(pilot.events[pilot.eventCount - 1]), "26 July 1941 Joined the squadron");

    // Side 2 has its own texts.
    PilotRecord german;
    german.side = 2;
    german.rank = 3;
    EXPECT_STREQ(german.Reunite(10715), "Aus dem Lazarett");
    EXPECT_STREQ(german.Transfer(10715), "Versetzt");
    EXPECT_STREQ(german.Award(10715, 3), "Awarded the Iron Cross");

    // A full history takes no more events.
    for (int i = german.eventCount; i < PilotRecord::kMaxEvents; ++i) german.AddEventLine("x");
    german.AddEvent(10715, "one more");
    EXPECT_EQ(german.eventCount, 100);
    EXPECT_STREQ(german.events[99], "x");
}

TEST_F(RosterTest, ReportLinesAreEscapedForTheBriefing) {
    // Capt. in Russian, code page 1251.
    LoadMessages("<k-n.> <\xEA-\xED.>\n<rstJoined> <\xCF\xF0\xE8\xE1\xFB\xEB>\n", LanguageNo::Russian);
    PilotRecord pilot;
    pilot.Set("Ivan", "Ivanov", "", "", 3, 0, 0, 0, 0, 1);
    pilot.Join(10715, true);
    // Only the Cyrillic letters are escaped. The hyphen, the full stop and the Latin name are
    // plain ASCII and pass through unchanged.
    EXPECT_EQ(PersonnelReport, "\\u043A-\\u043D. Ivanov \\u041F\\u0440\\u0438\\u0431\\u044B\\u043B\\n");
}

TEST_F(RosterTest, PacificReportsOnlyThePlayersPromotionsAndAwards) {
    PacificTheatre = true;
    // Two families of texts are in play. The rst entries, with the full rank, make the returned
    // text, and the rec entries, with the short rank and the placeholders, make the report line.
    LoadMessages(
        "<rstPromoted> <Promoted to %s>\n<rstAwarded> <Awarded the %s>\n<rstJoined> <Joined>\n"
        "<FULLRANK1> <Lieutenant>\n<RANK0> <Ens.>\n<RANK1> <Lt.>\n<AWARD0> <Air Medal>\n"
        "<recPromoted> <{oldrank} {lastname} is now {rank}>\n<recAwarded> <{rank} {lastname}: {medal}>\n"
        "<recJoined> <{rank} {lastname} joined>\n");
    PilotRecord player;
    player.Set("John", "Smith", "", "", 0, 0, 0, 0, 0, 1);
    // The copy is taken before the player's promotion, so both start at rank 0 and differ only in
    // the row number passed to the events.
    PilotRecord mate = player;
    EXPECT_STREQ(player.Promote(10715, 0), "Promoted to Lieutenant");
    EXPECT_STREQ(player.Award(10715, 0), "Awarded the Air Medal");
    // Row 4 is not the player, so his promotion leaves no line, and neither does the join,
    // although it asks for one.
    mate.Promote(10715, 4);
    mate.Join(10715, true);
    EXPECT_EQ(PersonnelReport, "Ens. Smith is now Lt.\\nLt. Smith: Air Medal\\n");
    // The placeholders stay registered in the message table after a report line is built, here
    // with the short rank text.
    EXPECT_STREQ(TheMessages.FindRawMacro("{rank}"), "Lt.");
}

TEST_F(RosterTest, PacificReportPlaceholdersInTheirOrder) {
    // "{lastname}", "{rank}", then the event's own placeholder; "{medal}"
    // takes the medal's text, which is no key and draws nothing.
    PacificTheatre = true;
    // A key that is given twice makes the table choose between its texts by a random draw. That
    // makes the order of the lookups visible in the result.
    LoadMessages(
        "<RANK0> <a0>\n<RANK0> <b0>\n<RANK1> <a1>\n<RANK1> <b1>\n<AWARD0> <Air Medal>\n"
        "<recPromoted> <{oldrank}/{rank}>\n<recAwarded> <{medal}>\n");
    PilotRecord player;
    player.Set("John", "Smith", "", "", 0, 0, 0, 0, 0, 1);
    // Draws: "{rank}" 1 to 3, "{oldrank}" 4 to 6, the raw pick the third of
    // each. A seed whose third draw picks b and whose sixth picks a:
    unsigned seed = 1;
    // The seed is chosen so that a wrong order would show. The rank is looked up first and takes
    // b1, the old rank second and takes a0; the other way round the line would read b0/a1.
    for (;; ++seed) {
        CrtSrand(seed);
        int draws[6];
        for (int& d : draws) d = CrtRand();
        if (draws[2] % 2 == 1 && draws[5] % 2 == 0) break;
    }
    CrtSrand(seed);
    player.Promote(10715, 0);
    EXPECT_EQ(PersonnelReport, "a0/b1\\n");
    // The report only grows, so it is emptied before the award is checked on its own.
    PersonnelReport.clear();
    EXPECT_EQ(DrawsMadeBy(seed, [&] { player.Award(10715, 0); }), 2 + 3 + 2)
        << "the medal key, \"{rank}\" and the report text";
    EXPECT_EQ(PersonnelReport, "Air Medal\\n");
}

// The main run through UpdatePersonnel, with one crew entry for each fate. It follows a mission
// from losses and victories through medals and the refill to the files that are written.
TEST_F(RosterTest, ThePersonnelUpdateAfterAMission) {
    LoadMessages(kMessages);
    auto roster = NewRoster();
    FillSquadron(*roster);
    context->fighter = true;
    std::vector<CrewEntry> crew;
    for (int i = 0; i < Roster::kRows; ++i) {
        const std::string n = std::to_string(i);
        char aircraft[16];
        // The aircraft name is the squadron, two digits for the flight and one for the place in
        // it: row 5 gets r01011. Its first three characters are compared with the squadron passed
        // to the update, which is why the r02000 entry below is left out.
        std::snprintf(aircraft, sizeof aircraft, "r01%02d%d", i / 4, i % 4);
        crew.push_back(Crew(("First" + n).c_str(), ("Last" + n).c_str(), aircraft));
    }
    crew[0].airKills = 2;
    crew[0].groundKills = 1;
    // Down without baling out means killed, wherever it happened. The point then only supplies the
    // place name in the history line.
    crew[1].down = 1;  // did not bale out: killed
    crew[1].downPoint = Vec2{100000, 110000};
    crew[2].down = crew[2].bailedOut = 1;  // came down on the enemy's side: missing
    crew[2].downPoint = Vec2{100000, 190000};
    crew[3].wounded = 1;                   // to hospital
    // After baling out on his own side a pilot's health comes from (row + index of the crew entry)
    // % 3, not from a random draw: 1 is wounded and 2 is unhurt. Moving an entry in this vector
    // can therefore change his fate.
    crew[4].down = crew[4].bailedOut = 1;  // came down at home: (4 + 4) % 3 is 2, unhurt
    crew[4].downPoint = Vec2{100000, 110000};
    crew[5].down = crew[5].bailedOut = 1;  // (5 + 5) % 3 is 1: wounded, not to hospital
    crew[6].airKills = 1;
    crew.push_back(Crew("Ace", "Rall", "g0100"));  // killed
    crew.back().down = 1;
    crew.push_back(Crew("Ace", "Barkhorn", "g0101"));  // captured on the player's side
    crew.back().down = crew.back().bailedOut = 1;
    crew.back().downPoint = Vec2{120000, 100000};
    crew.push_back(Crew("Ace", "Nowotny", "g0102"));  // came down on his own side
    crew.back().down = crew.back().bailedOut = 1;
    crew.back().downPoint = Vec2{120000, 210000};
    // This entry carries the player's squadron but no pilot. It has to be passed over before the
    // roster is searched, since an unknown name there ends the program.
    crew.push_back(Crew("None", "None", "r01033"));    // no named pilot
    crew.push_back(Crew("Fritz", "Other", "r02000"));  // another squadron

    CrtSrand(5);
    roster->UpdatePersonnel(crew.data(), static_cast<int>(crew.size()), "r01", *context, "Camp\\", 10715);

    const PilotRecord* rows = roster->rows;
    // Aces who were killed and aces who were captured are both written to the file. The third ace
    // came down among his own and is not.
    EXPECT_EQ(dir.Read("Camp/DeadAces.dat"), "Rall\r\nBarkhorn\r\n");
    EXPECT_EQ(rows[0].sorties, 1);
    EXPECT_EQ(rows[0].kills, 2);
    EXPECT_EQ(rows[0].ground, 1);
    EXPECT_EQ(rows[0].medals, 1) << "two victories earn the first medal";
    EXPECT_EQ(std::string(rows[0].events[rows[0].eventCount - 1]), "15 July 1941 Awarded the Red Star");
    EXPECT_EQ(rows[6].kills, 1);
    EXPECT_EQ(rows[4].wounded, 0);
    EXPECT_EQ(rows[5].wounded, 1);
    EXPECT_EQ(rows[5].absent, 0);
    // Rows 1 to 3 are left out because new pilots sit there by now.
    for (int i = 4; i < Roster::kRows; ++i) EXPECT_EQ(rows[i].sorties, 1) << i;

    // The archive holds the three who left, with their last events.
    const std::string archive = Read("Camp/Archive.dat");
    EXPECT_NE(archive.find("FIRST NAME: First1\n"), std::string::npos);
    EXPECT_NE(archive.find("EVENT: 15 July 1941 Killed in action Orel\n"), std::string::npos);
    EXPECT_NE(archive.find("EVENT: 15 July 1941 Missing in action Bryansk\n"), std::string::npos);
    EXPECT_NE(archive.find("FIRST NAME: First3\n"), std::string::npos);
    EXPECT_NE(archive.find("EVENT: 15 July 1941 Wounded   and hospitalized\n"), std::string::npos);
    EXPECT_EQ(archive.find("First4"), std::string::npos);

    // Three new pilots of rank 0 took the three rows.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(rows[i].absent, 0) << i;
        EXPECT_EQ(rows[i].rank, 0) << i;
        EXPECT_EQ(std::string(rows[i].firstName).rfind("Ivan", 0), 0u) << i;
        EXPECT_STREQ(rows[i].events[rows[i].eventCount - 1], "15 July 1941 Joined the squadron");
    }
    const std::string log = Log();
    // Rows 1 to 3 held ranks 5, 4 and 4. Row 4 still has rank 4 and can command, and the player
    // with rows 4 to 7 makes five pilots of rank 3 or more, so only plain pilots are sought.
    EXPECT_EQ(LinesWith(log, "Pilots needed").size(), 3u);
    EXPECT_EQ(LinesWith(log, "Commander needed").size(), 0u);
    EXPECT_EQ(LinesWith(log, "Leaders needed").size(), 0u);
    ASSERT_EQ(LinesWith(log, "Non-player mission").size(), 1u);
    EXPECT_NE(LinesWith(log, "Non-player mission")[0].find(", sorties:0, kills:0,losses:0"), std::string::npos)
        << "every pilot flew with the player";

    // The report keeps the order of the work: losses first, then decorations, then the newcomers.
    // The killed and the missing pilot have no line in it.
    const std::string report = "Maj. Last3 Wounded   and hospitalized\\nCapt. Last0 Awarded the Red Star\\n";
    EXPECT_EQ(PersonnelReport.substr(0, report.size()), report);
    EXPECT_NE(PersonnelReport.find("Jr.Lt. Ivanov"), std::string::npos) << "the newcomers";
    // The document holds the bare texts without names and without a separator between them. What
    // happened to the old pilots stands on one line, the refill on the next.
    EXPECT_EQ(Read("Camp/Personnel.txt"),
              "Personnel news\nWounded   and hospitalizedAwarded the Red Star\n"
              "Joined the squadronJoined the squadronJoined the squadron");

    // The roster file holds the new squadron.
    auto back = NewRoster();
    // Reading the file into a new roster shows that the rows were saved after the refill and that
    // nothing is lost in writing and reading.
    back->ReadSquadron("Camp\\");
    for (int i = 0; i < Roster::kRows; ++i) EXPECT_TRUE(back->rows[i].SameAs(rows[i])) << i;
}

TEST_F(RosterTest, ThePlayerIsAwayInCaptivityOrInHospital) {
    LoadMessages(kMessages);
    // Captivity and a wound from the flight itself both take the player away, whether the wound is
    // light or heavy. Coming down at home leaves him with the squadron.
    const struct {
        const char* why;
        int32_t down, bailedOut, captured, wounded;
        bool away;
    } cases[] = {
        {"unhurt", 0, 0, 0, 0, false},
        {"baled out at home", 1, 1, 0, 0, false},
        {"captured", 1, 1, 1, 0, true},
        {"wounded", 0, 0, 0, 1, true},
        {"heavily wounded", 0, 0, 0, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The update changes rows and sets the flag, so each case needs a roster of its own.
        auto roster = NewRoster();
        FillSquadron(*roster);
        EXPECT_FALSE(roster->PlayerAway);
        CrewEntry crew[] = {Crew("First0", "Last0"), Crew("First1", "Last1", "r01001")};
        crew[0].down = c.down;
        crew[0].bailedOut = c.bailedOut;
        crew[0].captured = c.captured;
        crew[0].wounded = c.wounded;
        crew[1].wounded = 1;  // a squadron mate in hospital is not the player
        roster->UpdatePersonnel(crew, 2, "r01", *context, "Camp\\", 10715);
        EXPECT_EQ(roster->PlayerAway, c.away);
    }
}

// A crew entry of the player's squadron must name a pilot of the roster. If it does not, the
// update ends the process with code 1 and leaves the name, last name first, in the error log. The
// entry for the player is valid, so the second one is what stops it.
TEST_F(RosterTest, APilotOfTheSquadronMissingFromTheRosterStops) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    const CrewEntry crew[] = {Crew("First0", "Last0"), Crew("Nobody", "Known")};
    UX7_EXPECT_EXIT(roster->UpdatePersonnel(crew, 2, "r01", *context, "Camp\\", 10715), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "Pilot"), "Pilot Known,Nobody not found\n");
}

TEST_F(RosterTest, ADuePilotWithoutAPlaceIsTransferred) {
    LoadMessages(kMessages);
    auto roster = NewRoster();
    FillSquadron(*roster);  // four of rank 3: rows 0, 5, 6, 7
    // The player is due as well, since his 200 sorties are over the 100 that rank 2 needs, and
    // rank 3 is full for him too. He and row 8 differ only in that he cannot be transferred.
    roster->rows[0].rank = 2;
    roster->rows[0].sorties = 200;
    roster->rows[4].rank = 3;  // rows 4 to 7: four of rank 3
    roster->rows[8].sorties = 150;
    std::vector<CrewEntry> crew;
    for (int i = 0; i < Roster::kRows; ++i) {
        crew.push_back(Crew(roster->rows[i].firstName, roster->rows[i].lastName));
    }
    roster->UpdatePersonnel(crew.data(), 16, "r01", *context, "Camp\\", 10715);
    EXPECT_EQ(roster->rows[0].rank, 2) << "the player stays";
    EXPECT_EQ(roster->rows[0].absent, 0);
    // Row 8 was transferred and a new pilot took the row.
    EXPECT_STRNE(roster->rows[8].firstName, "First8");
    const std::string personnel = Read("Camp/Personnel.txt");
    EXPECT_NE(personnel.find("Transferred"), std::string::npos);
    EXPECT_NE(PersonnelReport.find("Sr.Lt. Last8 Transferred\\n"), std::string::npos);
    // He went to the archive, as every pilot who leaves the squadron.
    const std::string archive = Read("Camp/Archive.dat");
    EXPECT_NE(archive.find("FIRST NAME: First8\nLAST NAME: Last8\n"), std::string::npos) << archive;
    // The hyphen is the start of the line that closes a record, so the transfer must be the last
    // event in it.
    EXPECT_NE(archive.find("EVENT: 15 July 1941 Transferred\n-"), std::string::npos) << archive;
}

TEST_F(RosterTest, PromotionWithAPlaceFree) {
    LoadMessages(kMessages);
    auto roster = NewRoster();
    FillSquadron(*roster);
    // The score needs to be above 15 at rank 0, and the mission of this test adds one more sortie
    // to it. Rank 1 has three pilots here, which does not stop a promotion.
    roster->rows[14].sorties = 10;  // rank 0: 10 + 2 * 3 = 16 after the kills
    roster->rows[14].kills = 2;
    std::vector<CrewEntry> crew;
    for (int i = 0; i < Roster::kRows; ++i) crew.push_back(Crew(roster->rows[i].firstName, roster->rows[i].lastName));
    roster->UpdatePersonnel(crew.data(), 16, "r01", *context, "Camp\\", 10715);
    EXPECT_EQ(roster->rows[14].rank, 1);
    EXPECT_STREQ(roster->rows[14].events[roster->rows[14].eventCount - 1], "15 July 1941 Promoted to Lt.");
    EXPECT_NE(PersonnelReport.find("Jr.Lt. Last14 Promoted to Lt.\\n"), std::string::npos);
}

TEST_F(RosterTest, OnlyOnePilotAComesBackFromHospitalInATurn) {
    LoadMessages(kMessages);
    auto roster = NewRoster();
    FillSquadron(*roster);
    // Two wounded pilots of rank 0 in hospital.
    auto wounded = [](const char* name) {
        return std::string("FIRST NAME: ") + name + "\nLAST NAME: W\nRANK: 0\nNMEDALS: 0\n" +
               "EVENT: 1 July 1941 Wounded   and hospitalized\n----------------------------------\n";
    };
    dir.Write("Camp/Archive.dat", wounded("H1") + wounded("H2"));
    roster->ReadArchive("Camp\\");
    ASSERT_EQ(roster->hospitalCount, 2);
    // Rows 14 and 15 are killed in the mission.
    std::vector<CrewEntry> crew;
    for (int i = 0; i < Roster::kRows; ++i) crew.push_back(Crew(roster->rows[i].firstName, roster->rows[i].lastName));
    // Both rows have rank 0, so their loss calls for neither a commander nor a leader and the
    // refill goes straight to pilots.
    crew[14].down = crew[15].down = 1;
    roster->UpdatePersonnel(crew.data(), 16, "r01", *context, "Camp\\", 10715);

    EXPECT_STREQ(roster->rows[14].firstName, "H1") << "the first vacancy takes the first from hospital";
    EXPECT_STREQ(roster->rows[14].events[roster->rows[14].eventCount - 1], "15 July 1941 Returned from hospital");
    EXPECT_EQ(std::string(roster->rows[15].firstName).rfind("Ivan", 0), 0u) << "the other gets a new pilot";
    const std::string archive = Read("Camp/Archive.dat");
    EXPECT_EQ(archive.find("FIRST NAME: H1\n"), std::string::npos) << "released";
    EXPECT_NE(archive.find("FIRST NAME: H2\n"), std::string::npos);
    EXPECT_NE(archive.find("FIRST NAME: First14\n"), std::string::npos);
    // The second vacancy does not look for the other patient once the first has returned, so just
    // one release is logged.
    EXPECT_EQ(LinesWith(Log(), "Release from Hospital").size(), 1u);
}

// The refill after a mission: first, once, a commander when the squadron
// needs one (from hospital without a line in the personnel document, else a
// newcomer of rank 5), then leaders while they are needed (rank 4), then
// pilots (rank 0); only one pilot a turn comes back from hospital.
TEST_F(RosterTest, TheRefillTakesACommanderThenLeadersThenPilots) {
    LoadMessages(kMessages);
    struct Patient {
        const char* name;
        int32_t rank;
    };
    const struct {
        const char* why;
        std::vector<Patient> hospital;
        int32_t playerRank;
        // With seven killed only the player has rank 3 or more. A commander makes two such pilots,
        // one leader makes the three that are required, and the five rows left take pilots, hence
        // the 1, 1 and 5 lines in the log. With four killed, rows 5 to 7 of rank 3 remain and no
        // leader is needed.
        int killedUpTo;                  // rows 1 to this one are killed
        std::vector<std::string> rowsAfter;  // rows 1.. after the update: a returned name, or "new" and the rank
        std::vector<int32_t> ranksAfter;
        size_t commanders, leaders, pilots;  // the log's "... needed" lines
        const char* released;                // the one who returned, or null
        bool returnInDocument;
    } cases[] = {
        {"no one in hospital: newcomers of ranks 5, 4 and 0", {}, 3, 7,
         {"new", "new", "new", "new", "new", "new", "new"}, {5, 4, 0, 0, 0, 0, 0}, 1, 1, 5, nullptr, false},
        {"the commander returns, without a line in the document; nobody else returns",
         {{"Cm", 6}, {"Ld", 4}, {"Pt", 0}}, 3, 7,
         {"Cm", "new", "new", "new", "new", "new", "new"}, {6, 4, 0, 0, 0, 0, 0}, 1, 1, 5, "Cm", false},
        // A pilot of rank 4 in hospital would return as the commander.
        {"no commander in hospital: a newcomer of rank 5, then the leader returns with his line",
         {{"Ld", 3}, {"Pt", 0}}, 3, 7,
         {"new", "Ld", "new", "new", "new", "new", "new"}, {5, 3, 0, 0, 0, 0, 0}, 1, 1, 5, "Ld", true},
        // The player of rank 5 is still the only one of rank 5 and 6 after a
        // commander of rank 4 returned: no second commander is sought.
        {"the commander is sought once", {{"Ha", 4}, {"Hb", 4}}, 5, 4,
         {"Ha", "new", "new", "new"}, {4, 0, 0, 0}, 1, 0, 3, "Ha", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The log runs on through all the cases, so its length is noted and only the text added by
        // this case is counted later.
        const size_t logBefore = Log().size();
        std::filesystem::remove_all(dir / "Camp");
        // The folder was removed to get rid of the archive of the case before. Writing a small
        // file puts it back, so the case without patients has a folder but no archive.
        dir.Write("Camp/.folder", "");
        PersonnelReport.clear();
        auto roster = NewRoster();
        FillSquadron(*roster);  // ranks 3 (the player), 5, 4, 4, 4, 3, 3, 3, 2, ...
        roster->rows[0].rank = c.playerRank;
        std::string archive;
        for (const Patient& h : c.hospital) {
            archive += std::string("FIRST NAME: ") + h.name + "\nLAST NAME: " + h.name + "\nRANK: " +
                       std::to_string(h.rank) + "\nNMEDALS: 0\nEVENT: 1 July 1941 Wounded   and hospitalized\n" +
                       "----------------------------------\n";
        }
        if (!archive.empty()) dir.Write("Camp/Archive.dat", archive);
        // Without an archive file this leaves the hospital empty, which the first case relies on.
        roster->ReadArchive("Camp\\");
        ASSERT_EQ(roster->hospitalCount, static_cast<int32_t>(c.hospital.size()));
        std::vector<CrewEntry> crew;
        for (int i = 0; i < Roster::kRows; ++i) {
            crew.push_back(Crew(roster->rows[i].firstName, roster->rows[i].lastName));
            if (i >= 1 && i <= c.killedUpTo) crew.back().down = 1;
        }
        roster->UpdatePersonnel(crew.data(), Roster::kRows, "r01", *context, "Camp\\", 10715);

        for (size_t k = 0; k < c.rowsAfter.size(); ++k) {
            const PilotRecord& row = roster->rows[k + 1];
            const std::string last = row.events[row.eventCount - 1];
            EXPECT_EQ(row.absent, 0) << "row " << k + 1;
            EXPECT_EQ(row.rank, c.ranksAfter[k]) << "row " << k + 1;
            if (c.rowsAfter[k] == "new") {
                EXPECT_EQ(std::string(row.firstName).rfind("Ivan", 0), 0u) << "row " << k + 1;
                EXPECT_EQ(last, "15 July 1941 Joined the squadron") << "row " << k + 1;
            } else {
                EXPECT_EQ(row.firstName, c.rowsAfter[k]) << "row " << k + 1;
                EXPECT_EQ(last, "15 July 1941 Returned from hospital") << "row " << k + 1;
            }
        }
        const std::string log = Log().substr(logBefore);
        EXPECT_EQ(LinesWith(log, "Commander needed").size(), c.commanders);
        EXPECT_EQ(LinesWith(log, "Leaders needed").size(), c.leaders);
        EXPECT_EQ(LinesWith(log, "Pilots needed").size(), c.pilots);

        // The one who returned left the archive; the others stay in it.
        EXPECT_EQ(LinesWith(log, "Release from Hospital").size(), c.released ? 1u : 0u);
        const std::string after = Read("Camp/Archive.dat");
        for (const Patient& h : c.hospital) {
            const bool gone = c.released && std::string(h.name) == c.released;
            // The newline after the name makes the search match the whole name, and the comparison
            // checks both sides at once: the returned pilot is gone, the others are still there.
            EXPECT_EQ(after.find(std::string("FIRST NAME: ") + h.name + "\n") == std::string::npos, gone) << h.name;
        }
        // Every newcomer joins with a line in the document; a returning
        // leader has his line there too, the returning commander none. The
        // debriefing's report names every return.
        const std::string document = Read("Camp/Personnel.txt");
        size_t joined = 0;
        for (size_t at = document.find("Joined the squadron"); at != std::string::npos;
             at = document.find("Joined the squadron", at + 1)) {
            ++joined;
        }
        // Every refilled row is either a newcomer or the one who returned. In the last case four
        // rows give 4 - 1 = 3 joined lines.
        EXPECT_EQ(joined, c.rowsAfter.size() - (c.released ? 1 : 0));
        EXPECT_EQ(document.find("Returned from hospital") != std::string::npos, c.returnInDocument);
        if (c.released) {
            EXPECT_NE(PersonnelReport.find(std::string(" ") + c.released + " Returned from hospital\\n"),
                      std::string::npos);
        }
    }
}

TEST_F(RosterTest, FastForwardStepsThroughTheMissedDays) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    // The date in the context is the turn to reach, the second argument the day to start from.
    // With one day between them the call logs its heading and returns without a draw.
    context->date = 10715;
    EXPECT_EQ(DrawsMadeBy(3, [&] { roster->FastForward(*context, 10714); }), 0) << "one day: nothing";
    EXPECT_EQ(Tail(Log(), "Fast"), "Fast Forward\n");

    // Forty days with c = 13: steps of three days.
    for (int i = 1; i < Roster::kRows; ++i) roster->rows[i].kills = 20;  // old hands seldom fall
    context->date = 10810;
    // The number c is the draw modulo 30 plus one, so a draw of 12 gives the 13 wanted here. The
    // thirteenth step ends on 9 August, and a further one would pass the turn of 10 August.
    const unsigned seed = SeedFor(12, 30);
    CrtSrand(seed);
    roster->FastForward(*context, 10701);
    const std::vector<std::string> days = LinesWith(Log(), "Skipping mission");
    const std::vector<std::string> expected = {
        "Skipping mission 10704", "Skipping mission 10707", "Skipping mission 10710", "Skipping mission 10713",
        "Skipping mission 10716", "Skipping mission 10719", "Skipping mission 10722", "Skipping mission 10725",
        "Skipping mission 10728", "Skipping mission 10731", "Skipping mission 10803", "Skipping mission 10806",
        "Skipping mission 10809",
    };
    EXPECT_EQ(days, expected);
    EXPECT_EQ(LinesWith(Log(), "fought ").size(), 13u);
    int flights = 0;
    for (int i = 1; i < Roster::kRows; ++i) flights += roster->rows[i].sorties;
    // Fifteen pilots flying half the time make about 13 * 7.5 = 97 sorties. The limits of 52 and
    // 143 are wide enough for chance and for losses, yet exclude that nobody or everybody flies.
    EXPECT_GT(flights, 13 * 4) << "about half of the pilots fly each day";
    EXPECT_LT(flights, 13 * 11);
}

TEST_F(RosterTest, AFastForwardToTheWarsLastDayEndsThere) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    for (int i = 1; i < Roster::kRows; ++i) roster->rows[i].kills = 20;
    // Four days to 14 August 1945 with c = 1: a step of three days, and the
    // next step would pass the calendar's end.
    context->date = 50814;
    CrtSrand(SeedFor(0, 30));
    roster->FastForward(*context, 50810);
    // The step from 10 August reaches 13 August. Another three days would be 16 August, which is
    // after the last day, so the loop ends without a further mission and without a line about the
    // end of the war.
    EXPECT_EQ(LinesWith(Log(), "Skipping mission"), std::vector<std::string>{"Skipping mission 50813"});
    EXPECT_TRUE(LinesWith(Log(), "War is over").empty());
}

// With the player in hospital the update fast-forwards from the mission's date to the turn instead
// of flying one mission without him. The thirteen steps are those of the forty days in the
// fast-forward test.
TEST_F(RosterTest, APlayerInHospitalMissesTheDaysUpToTheTurn) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    for (int i = 1; i < Roster::kRows; ++i) roster->rows[i].kills = 20;
    roster->rows[0].kills = 5;  // the player has a medal to come
    // No message texts: nothing draws before the fast forward but its step.
    context->date = 10810;
    std::vector<CrewEntry> crew = {Crew("First0", "Last0")};
    crew[0].wounded = 1;
    CrtSrand(SeedFor(12, 30));
    roster->UpdatePersonnel(crew.data(), 1, "r01", *context, "Camp\\", 10701);
    const std::string log = Log();
    EXPECT_EQ(LinesWith(log, "Skipping mission").size(), 13u);
    EXPECT_TRUE(LinesWith(log, "Non-player mission").empty());
    const PilotRecord& player = roster->rows[0];
    // A mate would be marked absent with the wounded flag cleared. The player is kept the other
    // way round: wounded and still present, so nobody takes row 0.
    EXPECT_EQ(player.wounded, 1);
    EXPECT_EQ(player.absent, 0) << "the player keeps his row";
    // The rest of the update counts from the turn's date.
    ASSERT_GE(player.eventCount, 2);
    // The wound is dated by the mission and the medal by the turn, as the days were skipped
    // between the two. The keys appear instead of texts because no messages are loaded.
    EXPECT_STREQ(player.events[player.eventCount - 2], "1 July 1941 rstHospitalize");
    EXPECT_STREQ(player.events[player.eventCount - 1], "10 August 1941 rstAwarded");
    // The others flew, scored and were decorated on the way.
    int flights = 0;
    for (int i = 1; i < Roster::kRows; ++i) flights += roster->rows[i].sorties;
    EXPECT_GT(flights, 13 * 4);
    EXPECT_EQ(LinesWith(log, "Ranks:").empty(), false);
}

TEST_F(RosterTest, OffScreenFlightsByExperience) {
    // No message texts: the events draw nothing and name their keys.
    struct Case {
        int32_t kills, ground, sorties;  // experience e = kills * 5 + ground * 2 + sorties
        bool fighters;
        int32_t m;
        int32_t addKills, addGround;
        const char* fate;  // null: flew and came back
    };
    // Experience decides how the number m is read. At e = 2 a pilot is killed below 510, missing
    // from 510 to 524, and gains a victory only above 980. At e = 32 only 500 kills him, 501 makes
    // him missing, and 801 already brings a victory. Fighters gain air victories, others ground
    // victories, and the most experienced may score and still be lost.
    const Case cases[] = {
        {0, 0, 2, true, 509, 0, 0, "rstKilled"},  {0, 0, 2, true, 510, 0, 0, "rstMissed"},
        {0, 0, 2, true, 524, 0, 0, "rstMissed"},  {0, 0, 2, true, 525, 0, 0, nullptr},
        {0, 0, 2, true, 980, 0, 0, nullptr},      {0, 0, 2, true, 981, 1, 0, nullptr},
        {0, 0, 0, false, 800, 0, 0, nullptr},     {0, 0, 0, false, 801, 0, 1, nullptr},
        {0, 1, 1, true, 504, 0, 0, "rstKilled"},  {0, 1, 1, true, 505, 0, 0, "rstMissed"},
        {0, 0, 9, true, 510, 0, 0, nullptr},      {0, 0, 9, true, 951, 1, 0, nullptr},
        {0, 0, 9, false, 751, 0, 1, nullptr},     {0, 0, 9, false, 750, 0, 0, nullptr},
        {2, 0, 0, true, 502, 0, 0, "rstKilled"},  {2, 0, 0, true, 504, 0, 0, "rstMissed"},
        {2, 0, 20, true, 901, 1, 0, nullptr},     {2, 0, 20, false, 505, 0, 1, nullptr},  // a ground victory always
        {6, 1, 0, true, 500, 0, 0, "rstKilled"},  {6, 1, 0, true, 501, 0, 0, "rstMissed"},
        {6, 1, 0, true, 502, 0, 0, nullptr},      {6, 1, 0, true, 801, 1, 0, nullptr},
        {6, 1, 0, false, 500, 0, 1, "rstKilled"},
        {500000000, 0, 0, true, 900, 1, 0, nullptr},  // kills * 5 beyond 32 bits: still the most experienced
    };
    for (const Case& c : cases) {
        auto roster = NewRoster();
        FillSquadron(*roster);
        // Everybody but row 9 flew with the player.
        std::vector<CrewEntry> crew;
        for (int i = 0; i < Roster::kRows; ++i) {
            if (i != 9) crew.push_back(Crew(roster->rows[i].firstName, roster->rows[i].lastName));
        }
        PilotRecord& pilot = roster->rows[9];
        pilot.kills = c.kills;
        pilot.ground = c.ground;
        pilot.sorties = c.sorties;
        context->fighter = c.fighters;
        // The place takes five draws; the sixth decides.
        const unsigned seed = SeedFor(c.m - 500, 500, 5);
        int draws = 0;
        draws = DrawsMadeBy(seed, [&] { roster->NonPlayerMission(*context, 10715, crew.data(), 15); });
        EXPECT_EQ(draws, 6);
        // The kills are widened to 64 bits before they are multiplied, since 500000000 * 5 does
        // not fit in 32.
        const std::string where = "e " + std::to_string(int64_t{c.kills} * 5 + c.ground * 2 + c.sorties) + " m " +
                                  std::to_string(c.m) + (c.fighters ? " fighters" : "");
        EXPECT_EQ(pilot.kills, c.kills + c.addKills) << where;
        EXPECT_EQ(pilot.ground, c.ground + c.addGround) << where;
        EXPECT_EQ(pilot.sorties, c.sorties + 1) << where;
        EXPECT_EQ(pilot.absent, c.fate ? 1 : 0) << where;
        if (c.fate) {
            EXPECT_EQ(std::string(pilot.events[pilot.eventCount - 1]), std::string("15 July 1941 ") + c.fate) << where;
        }
        // The log collects a line for every case, and the last one belongs to this call.
        const std::string line = LinesWith(Log(), "Non-player mission").back();
        const std::string counts =
            ", sorties:1, kills:" + std::to_string(c.addKills) + ",losses:" + std::to_string(c.fate ? 1 : 0);
        EXPECT_NE(line.find(counts), std::string::npos) << line;
    }
}

TEST_F(RosterTest, TheOwnMissionsPlaceIsNearARandomTown) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    std::vector<CrewEntry> crew;
    for (int i = 0; i < Roster::kRows; ++i) crew.push_back(Crew(roster->rows[i].firstName, roster->rows[i].lastName));
    for (unsigned seed = 1; seed <= 30; ++seed) {
        CrtSrand(seed);
        // Repeats the five draws of the tested call in the same order: the town, then two for x
        // and two for y. The difference of two draws below 20000 moves the point by up to 19999
        // either way.
        const int town = CrtRand() % 4;
        const int r1 = CrtRand() % 20000, r2 = CrtRand() % 20000, r3 = CrtRand() % 20000, r4 = CrtRand() % 20000;
        const Vec2 point{places[town].Position.x + r1 - r2, places[town].Position.y + r3 - r4};
        // The text names the town nearest to the moved point, which need not be the town that was
        // drawn.
        const std::string expected = NearestTownText(*context, point);
        // The prediction has used up the sequence, so the same seed is set again before the call.
        CrtSrand(seed);
        roster->NonPlayerMission(*context, 10715, crew.data(), 16);
        EXPECT_EQ(LinesWith(Log(), "Non-player mission").back(),
                  "Non-player mission 10715 over " + expected + ", sorties:0, kills:0,losses:0");
    }
    // With no towns there is nothing to draw from, and the call ends the process with code 1 and a
    // line in the error log. This comes last because it changes the context.
    context->townCount = 0;
    UX7_EXPECT_EXIT(roster->NonPlayerMission(*context, 10715, crew.data(), 16), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(Tail(Read("QarnERROR.log"), "No towns"), "No towns for the squadron's own mission\n");
}

TEST_F(RosterTest, AMissedMissionFliesThePresentPilotsWhoDrawHalfOrMore) {
    auto roster = NewRoster();
    FillSquadron(*roster);
    for (int i = 1; i < Roster::kRows; ++i) roster->rows[i].kills = 20;
    roster->rows[4].absent = 1;
    const unsigned seed = 21;
    CrtSrand(seed);
    // The place takes the first five draws, so the pilots' numbers begin with the sixth.
    for (int i = 0; i < 5; ++i) CrtRand();
    std::vector<int> m;
    for (int i = 1; i < Roster::kRows; ++i) m.push_back(CrtRand() % 1000);
    // Five draws for the place and one for each of the rows 1 to 15 make 20. The absent pilot in
    // row 4 uses up a draw as well; leaving him out would shift the numbers of all rows after him.
    EXPECT_EQ(DrawsMadeBy(seed, [&] { roster->MissedMission(*context, 10720); }), 20);
    for (int i = 1; i < Roster::kRows; ++i) {
        const bool flew = i != 4 && m[i - 1] >= 500;
        EXPECT_EQ(roster->rows[i].sorties, flew ? 1 : 0) << i << " drew " << m[i - 1];
    }
    EXPECT_EQ(LinesWith(Log(), "Skipping mission"), std::vector<std::string>{"Skipping mission 10720"});
    EXPECT_EQ(LinesWith(Log(), "fought ").size(), 1u);
}

TEST_F(RosterTest, PilotPicksForANewMission) {
    auto roster = NewRoster();
    FillSquadron(*roster);  // ranks of rows 1 to 15: 5 4 4 4 3 3 3 2 2 2 1 1 1 0 0
    // One draw modulo 15 plus one gives a starting row from 1 to 15, so the player in row 0 is not
    // picked.
    auto start = [](unsigned seed) { return testdraws::FirstDraw(seed) % 15 + 1; };
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const int expected = start(seed);
        CrtSrand(seed);
        EXPECT_EQ(roster->FindAny(nullptr, 0), expected) << seed;
    }
    // Placed pilots are passed over.
    const unsigned seed = 4;
    const int first = start(seed);
    const CrewEntry placed[] = {Crew(roster->rows[first].firstName, roster->rows[first].lastName)};
    CrtSrand(seed);
    // The walk goes from row to row by row % 15 + 1, which leads from 15 back to 1 and again
    // passes over the player.
    EXPECT_EQ(roster->FindAny(placed, 1), first % 15 + 1);

    // Each pick walks from its start to the first row of its ranks.
    CrtSrand(seed);
    int leader = roster->FindLeader(nullptr, 0);
    EXPECT_TRUE(roster->rows[leader].rank == 2 || roster->rows[leader].rank == 3);
    CrtSrand(seed);
    int junior = roster->FindJunior(nullptr, 0);
    EXPECT_LE(roster->rows[junior].rank, 1);
    CrtSrand(seed);
    int senior = roster->FindSenior(nullptr, 0);
    EXPECT_GE(roster->rows[senior].rank, 4);
    EXPECT_EQ(DrawsMadeBy(seed, [&] { roster->FindSenior(nullptr, 0); }), 1);

    // Without a pilot of rank 2 or 3 free, a leader is any pilot: a second draw.
    std::vector<CrewEntry> leaders;
    // Rows 5 to 10 are all the pilots of rank 2 and 3, so placing them leaves no leader to be
    // found.
    for (int i = 5; i <= 10; ++i) leaders.push_back(Crew(roster->rows[i].firstName, roster->rows[i].lastName));
    CrtSrand(seed);
    CrtRand();
    const int any = CrtRand() % 15 + 1;
    int expectedAny = any;
    while (expectedAny >= 5 && expectedAny <= 10) expectedAny = expectedAny % 15 + 1;
    EXPECT_EQ(DrawsMadeBy(seed, [&] { leader = roster->FindLeader(leaders.data(), 6); }), 2);
    EXPECT_EQ(leader, expectedAny);
    // A senior without seniors is a leader, and then any.
    for (int i = 1; i <= 4; ++i) roster->rows[i].rank = 0;
    EXPECT_EQ(DrawsMadeBy(seed, [&] { senior = roster->FindSenior(leaders.data(), 6); }), 3);

    // Nobody free at all.
    std::vector<CrewEntry> everybody;
    for (int i = 1; i < Roster::kRows; ++i)
        everybody.push_back(Crew(roster->rows[i].firstName, roster->rows[i].lastName));
    // When the search comes round without a free pilot it returns -1 and logs a line, so the
    // result must be checked before it is used as a row.
    EXPECT_EQ(roster->FindAny(everybody.data(), 15), -1);
    EXPECT_EQ(Tail(Log(), "Can't"), "Can't FindAny() pilot\n");

    PacificTheatre = true;
    // In the Pacific the search for a leader asks for rank 1. Rows 11 to 13 have it already and
    // row 7 now joins them.
    roster->rows[7].rank = 1;
    CrtSrand(seed);
    leader = roster->FindLeader(nullptr, 0);
    EXPECT_EQ(roster->rows[leader].rank, 1) << "a Pacific leader is of rank 1";
}

TEST_F(RosterTest, TheEuropeanDebriefingNamesEveryPilotAndAce) {
    // An ace's last name is itself looked up as a key: one of the aces here has a full name in the
    // table, the others keep the last name. The keys with a leading comma follow a victory text,
    // those without stand alone after the name.
    LoadMessages(
        "<DeACE_KILLED> <Ace %s was killed>\n<DeACE_CAPTURED> <Ace %s was captured>\n<DeACE_DOWN> <Ace %s went down>\n"
        "<RuACE_KILLED> <Red ace %s was killed>\n"
        "<VICTORY> <%s %s: %d victory%s>\n<VICTORIES> <%s %s: %d victories%s>\n"
        "<,KIA> <, killed>\n<,MIA> <, missing>\n<,WIA> <, wounded>\n<KIA> <killed>\n<MIA> <missing>\n<WIA> <wounded>\n"
        "<k-n.> <Capt.>\n<m-r.> <Maj.>\n<p/p-k.> <Lt.Col.>\n<Rall> <Guenther Rall>\n");
    auto roster = NewRoster();
    FillSquadron(*roster);
    std::vector<CrewEntry> crew = {Crew("Ace", "Rall", "g0100"),    Crew("Ace", "Barkhorn", "g0101"),
                                   Crew("Ace", "Nowotny", "g0102"), Crew("Ace", "Graf", "g0103"),
                                   Crew("First0", "Last0"),         Crew("First1", "Last1"),
                                   Crew("First2", "Last2"),         Crew("First3", "Last3"),
                                   Crew("First4", "Last4"),         Crew("First5", "Last5")};
    for (int i = 0; i < 4; ++i) crew[i].down = 1;
    crew[1].bailedOut = crew[2].bailedOut = crew[3].bailedOut = 1;
    crew[1].downPoint = Vec2{100000, 100000};  // the player's side: captured
    crew[2].downPoint = Vec2{100000, 200000};  // the enemy's side
    crew[4].airKills = 1;                      // the player
    crew[5].airKills = 2;                      // killed with two victories
    crew[5].down = 1;
    crew[6].down = crew[6].bailedOut = 1;  // lost on the enemy's side
    crew[6].downPoint = Vec2{100000, 200000};
    crew[7].wounded = 1;
    crew[9].down = crew[9].bailedOut = 1;  // row 5, entry 9: (5 + 9) % 3 is 2, unhurt
    // The file is opened in binary mode so that a newline is written as it is on every platform
    // and the comparison holds.
    std::FILE* file = std::fopen((dir / "debrief.txt").c_str(), "wb");
    roster->AceEvents(crew.data(), static_cast<int>(crew.size()), "r01", *context, file);
    std::fclose(file);
    // The aces come first, then the pilots of the squadron. One victory and several use different
    // texts. Rows 4 and 5 came through unhurt and without a victory, so they have no line.
    EXPECT_EQ(Read("debrief.txt"),
              " \nAce Guenther Rall was killed \n"
              " \nAce Barkhorn was captured \n"
              " \nAce Nowotny went down \n"
              " \n \n"  // down at an unknown place
              "Capt. Last0: 1 victory\n"
              "Lt.Col. Last1: 2 victories, killed\n"
              "Maj. Last2 missing\n"
              "Maj. Last3 wounded\n");
    // The call does more than write the text: it also books sorties, victories, losses and wounds
    // in the rows.
    EXPECT_EQ(roster->rows[0].sorties, 1);
    EXPECT_EQ(roster->rows[1].kills, 2);
    EXPECT_EQ(roster->rows[1].absent, 1);
    EXPECT_EQ(roster->rows[3].wounded, 1);
    EXPECT_EQ(roster->rows[5].sorties, 1);

    // A captured player is lost: his absent flag is 2.
    crew = {Crew("First0", "Last0")};
    crew[0].down = crew[0].bailedOut = crew[0].captured = 1;
    crew[0].downPoint = Vec2{100000, 200000};
    context->side = 2;
    file = std::fopen((dir / "debrief2.txt").c_str(), "wb");
    roster->AceEvents(crew.data(), 1, "r01", *context, file);
    std::fclose(file);
    // A squadron mate who is lost gets 1 in this field, as row 1 above; the 2 tells the lost
    // player apart. The line in the debriefing is the same as for a missing mate.
    EXPECT_EQ(roster->rows[0].absent, 2);
    EXPECT_EQ(Read("debrief2.txt"), "Capt. Last0 missing\n");
}

TEST_F(RosterTest, PacificDebriefingReportsVictoriesAndLosses) {
    PacificTheatre = true;
    LoadMessages(
        "<repEnemyLosses> <Enemy losses:\\n>\n<repVictory> <{rank} {lastname}: {=#a} kill\\n>\n"
        "<repVictories> <{rank} {lastname}: {=#a} kills\\n>\n<repOurLosses> <Our losses:\\n>\n"
        "<repKIA> <{rank} {lastname} KIA\\n>\n<repWIA> <{rank} {lastname} WIA\\n>\n<repMIA> <{rank} {lastname} "
        "MIA\\n>\n"
        "<RANK3> <Lt.>\n<RANK5> <Cdr.>\n<RANK4> <Lt.Cdr.>\n");
    auto roster = NewRoster();
    FillSquadron(*roster);
    std::vector<CrewEntry> crew = {Crew("First0", "Last0"), Crew("First1", "Last1"), Crew("First2", "Last2"),
                                   Crew("First3", "Last3"), Crew("First4", "Last4"), Crew("Ace", "Sakai", "j0100")};
    crew[0].airKills = 1;
    crew[1].airKills = 3;
    crew[1].down = 1;                                         // killed
    // The rule (row + entry) % 3 is tested before captivity. Row 3 at entry 3 gives 6 % 3 = 0, so
    // there the captured flag decides and he is reported as MIA.
    crew[2].down = crew[2].bailedOut = crew[2].captured = 1;  // (2 + 2) % 3 is 1: wounded comes first
    crew[3].down = crew[3].bailedOut = crew[3].captured = 1;  // captured
    crew[4].down = crew[4].bailedOut = 1;                     // came back: no line
    // The last entry flies for another squadron, so his four victories are not in the report.
    crew[5].airKills = 4;
    std::FILE* file = std::fopen((dir / "report.txt").c_str(), "wb");
    roster->ReportEnemyLosses(crew.data(), static_cast<int>(crew.size()), "r01", file);
    roster->ReportOwnLosses(crew.data(), static_cast<int>(crew.size()), "r01", file);
    std::fclose(file);
    EXPECT_EQ(Read("report.txt"),
              "Enemy losses:\nLt. Last0: one kill\nCdr. Last1: three kills\n"
              "Our losses:\nCdr. Last1 KIA\nLt.Cdr. Last2 WIA\nLt.Cdr. Last3 MIA\n");

    // Row 8 as the first entry: (8 + 0) % 3 is 2, he came back unhurt.
    CrewEntry back[] = {Crew("First8", "Last8")};
    back[0].down = back[0].bailedOut = 1;
    file = std::fopen((dir / "quiet.txt").c_str(), "wb");
    roster->ReportEnemyLosses(back, 1, "r01", file);
    roster->ReportOwnLosses(back, 1, "r01", file);
    std::fclose(file);
    // Each heading is written only together with its first line, so a flight without victories and
    // losses leaves the file empty.
    EXPECT_EQ(Read("quiet.txt"), "") << "no headings without lines";
}

TEST_F(RosterTest, RankAndNameForTheBriefing) {
    LoadMessages("<k-n.> <\xEA-\xED.>\n", LanguageNo::Russian);
    auto roster = NewRoster();
    FillSquadron(*roster);
    // The name is stored as code page 1251 bytes, as a roster holds it, to show that the name is
    // escaped in the same way as the rank text.
    std::snprintf(roster->rows[0].lastName, sizeof roster->rows[0].lastName, "\xC8\xE2\xE0\xED\xEE\xE2");
    // Rank and name are joined by a blank, and the line ends with an escaped newline, ready to be
    // put into the briefing.
    EXPECT_STREQ(roster->RankAndName(0), "\\u043A-\\u043D. \\u0418\\u0432\\u0430\\u043D\\u043E\\u0432\\n");
}
