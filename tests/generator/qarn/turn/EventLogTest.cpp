// The event log's four passes over logs of our own: the framing of log
// sessions, each line of the grammar in each pass, the edge cases of the
// Part, and logs that are damaged or hostile.
#include "fixtures/EuropeFixture.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/records/DamageDB.h"
#include "qarn/records/KillSummary.h"
#include "qarn/records/Logbook.h"
#include "qarn/run/RunCodes.h"
#include "qarn/turn/AfterAction.h"
#include "qarn/turn/EventLog.h"

#include "platform/CrtRand.h"
#include "platform/PathResolve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kSession = "12:00:00 Mission: Missions/campaign/de/qarn_b_Sample/30705.mis is Playing\n";
constexpr const char* kOther = "12:00:00 Mission: Missions/campaign/de/qarn_b_Sample/30704.mis is Playing\n";

// Crew rows of the tests.
enum Row { Player, Wingman, OtherUnit, Enemy, Enemy2, Unnamed, kRows };

class EventLogTest : public EuropeTest {
protected:
    CrewEntry crew[kRows];
    std::unique_ptr<DamageDB> damage = std::make_unique<DamageDB>();
    std::unique_ptr<KillSummary> kills = std::make_unique<KillSummary>();
    std::unique_ptr<Logbook> logbook = std::make_unique<Logbook>();
    AfterActionRecord report;
    EventLogPass pass;

    void SetUp() override {
        EuropeTest::SetUp();
        Nation = NationNo::Germany;
        PlayerFirstName = "Hans";
        PlayerLastName = "Schmidt";
        MissionSuccess = false;
        context->side = 2;
        context->date = 30705;
        std::snprintf(context->campaignDir, sizeof context->campaignDir, "Camp\\");
        dir.Write("Camp/.folder", "");
        Set(Player, 2, "III_JG5_2000", "Hans", "Schmidt", "BF_109G6");
        Set(Wingman, 2, "III_JG5_2001", "Erich", "Klein", "BF_109G6");
        Set(OtherUnit, 2, "I_JG5_2000", "None", "None", "FW_190A5");
        Set(Enemy, 1, "5GvIAP000", "None", "None", "LA_5");
        Set(Enemy2, 1, "5GvIAP001", "None", "None", "LA_5");
        Set(Unnamed, 2, "I_KG1000", "None", "None", "JU_87D3");
        // Ground targets: a Soviet column "0_Chief", a German one "1_Chief",
        // Soviet units "0_RedStatic" and "1_RedStatic".
        AddGroup("Vehicles.ColumnSupply", 1, {{80000, 69000}});
        AddGroup("Vehicles.ColumnFuel", 2, {{20000, 25000}});
        AddStatic("vehicles.artillery.Artillery$ML20", 71000, 46500, 1);
        AddStatic("vehicles.stationary.Stationary$ZIS5", 81000, 71500, 1);
        Pass(EventPass::EuropeTurn);
    }

    void TearDown() override {
        MissionSuccess = false;
        EuropeTest::TearDown();
    }

    void Set(Row row, int32_t side, const char* aircraft, const char* first, const char* last, const char* plane) {
        CrewEntry& e = crew[row];
        e = CrewEntry();
        e.side = side;
        std::snprintf(e.aircraftName, sizeof e.aircraftName, "%s", aircraft);
        std::snprintf(e.firstName, sizeof e.firstName, "%s", first);
        std::snprintf(e.lastName, sizeof e.lastName, "%s", last);
        std::snprintf(e.planeKey, sizeof e.planeKey, "%s", plane);
    }

    void Pass(EventPass kind) {
        pass = EventLogPass();
        pass.pass = kind;
        pass.lastMission = "30705.mis";
        pass.crew = crew;
        pass.crewCount = kRows;
        pass.context = context.get();
        pass.damage = damage.get();
        pass.kills = kills.get();
        pass.logbook = logbook.get();
        pass.report = &report;
        pass.planeDate = 30706;
        pass.missionDate = 30705;
        pass.missionStart = 11 * 60 + 30;
    }

    // Reads the text as the event log file.
    void Read(const std::string& text) {
        dir.Write("eventlog.lst", text);
        std::FILE* file = platform::OpenFile("eventlog.lst", "rb");
        ASSERT_NE(file, nullptr);
        EventLogReader reader(pass);
        reader.Read(file);
        std::fclose(file);
    }
    void ReadOurs(const std::string& lines) { Read(std::string(kSession) + lines); }
};

TEST_F(EventLogTest, AnAircraftNameCountsOnlyAsANameOfItsOwn) {
    const struct {
        const char* text;
        int32_t found;
    } cases[] = {
        {"12:00:01 III_JG5_2000(0) was killed", Player},
        {"12:00:01 I_JG5_2000(0) was killed", OtherUnit},  // not inside III_JG5_2000
        {"12:00:01 III_JG5_20001 crashed", -1},           // a longer name
        {"III_JG5_2001", Wingman},
        {"x5GvIAP000", -1},
        {"5GvIAP000 and I_JG5_2000", OtherUnit},  // the first entry in table order
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindCrewEntry(crew, kRows, c.text), c.found);
    }
}

TEST_F(EventLogTest, FramingOfLogSessions) {
    const struct {
        const char* why;
        std::string log;
        int32_t playerDown;
        int32_t wingmanDown;
    } cases[] = {
        {"no session of ours", "12:00:01 III_JG5_2000 crashed at 1 2\n", 0, 0},
        {"a session of ours", std::string(kSession) + "12:00:01 III_JG5_2000 crashed at 1 2\n", 1, 0},
        {"two sessions: only the second counts",
         std::string(kSession) + "12:00:01 III_JG5_2000 crashed at 1 2\n" + kSession +
             "12:00:02 III_JG5_2001 crashed at 1 2\n",
         0, 1},
        {"a foreign session after ours clears it",
         std::string(kSession) + "12:00:01 III_JG5_2000 crashed at 1 2\nEND log session\n" + kOther +
             "12:00:02 III_JG5_2001 crashed at 1 2\n",
         0, 0},
        {"a foreign session start inside ours clears it",
         std::string(kSession) + "12:00:01 III_JG5_2000 crashed at 1 2\n" + kOther +
             "12:00:02 III_JG5_2001 crashed at 1 2\n",
         0, 0},
        {"after END log session lines are not read",
         std::string(kSession) + "END log session\n12:00:01 III_JG5_2000 crashed at 1 2\n", 0, 0},
        {"a line naming our mission enters it again",
         std::string(kSession) + "END log session\n30705.mis\n12:00:01 III_JG5_2000 crashed at 1 2\n", 1, 0},
        {"Mission END leaves the mission (turn)",
         std::string(kSession) + "12:30:00 Mission END\n12:31:00 III_JG5_2000 crashed at 1 2\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Pass(EventPass::EuropeTurn);
        for (CrewEntry& e : crew) e.ClearTallies();
        Read(c.log);
        EXPECT_EQ(crew[Player].down, c.playerDown);
        EXPECT_EQ(crew[Wingman].down, c.wingmanDown);
    }
    const std::string log = Log();
    EXPECT_NE(log.find(std::string(kSession) + "Mission found, reset\nit is our Mission\n"), std::string::npos);
}

// One line in each pass: what it does to the entries (pass order: European
// debrief, European turn, Pacific debrief, Pacific turn).
TEST_F(EventLogTest, TheGrammarInEachPass) {
    struct Expect {
        int32_t down, wounded, captured, bailedOut, airKills, groundKills;
        double x, y;
    };
    const Expect none{0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* line;
        Row row;
        Expect expect[4];
    } cases[] = {
        {"12:01:00 III_JG5_2001(0) was killed at 100 200",
         Wingman,
         {{1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 100, 200}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 100, 200}}},
        {"12:01:00 III_JG5_2001(0) was captured at 100 200",
         Wingman,
         {{1, 0, 1, 1, 0, 0, 0, 0}, {1, 0, 1, 1, 0, 0, 100, 200}, {1, 0, 1, 1, 0, 0, 0, 0}, {1, 0, 1, 1, 0, 0, 100, 200}}},
        {"12:01:00 III_JG5_2001(0) was wounded at 100 200",
         Wingman,
         {{0, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 100, 200}, {0, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 100, 200}}},
        {"12:01:00 III_JG5_2001(0) was heavily wounded at 100 200",
         Wingman,
         {{0, 2, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 100, 200}, {0, 2, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 100, 200}}},
        {"12:01:00 III_JG5_2001 crashed at 100 200",
         Wingman,
         {{1, 0, 0, 0, 0, 0, 100, 200}, {1, 0, 0, 0, 0, 0, 100, 200}, {1, 0, 0, 0, 0, 0, 100, 200},
          {1, 0, 0, 0, 0, 0, 100, 200}}},
        {"12:01:00 III_JG5_2001 bailed out at 100 200",
         Wingman,
         {{1, 0, 0, 1, 0, 0, 100, 200}, {1, 0, 0, 1, 0, 0, 100, 200}, {1, 0, 0, 1, 0, 0, 100, 200},
          {1, 0, 0, 1, 0, 0, 100, 200}}},
        // A bale-out line of a crew member (255) is none.
        {"12:01:00 III_JG5_2001(255) bailed out at 100 200", Wingman, {none, none, none, none}},
        // Landings move the point only in the turn passes.
        {"12:01:00 III_JG5_2001 landed at 100 200",
         Wingman,
         {none, {0, 0, 0, 0, 0, 0, 100, 200}, none, {0, 0, 0, 0, 0, 0, 100, 200}}},
        {"12:01:00 5GvIAP000 shot down by III_JG5_2001",
         Wingman,
         {{0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}}},
        {"12:01:00 5GvIAP000 shot down by III_JG5_2001", Enemy,
         {{1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}}},
        // A friendly aircraft shot down: down, but no victory.
        {"12:01:00 I_JG5_2000 shot down by III_JG5_2001", Wingman, {none, none, none, none}},
        // A Soviet column and a Soviet unit: one victory in the debriefing
        // passes, one per object found in the turn passes.
        {"12:01:00 0_Chief0 destroyed by III_JG5_2001 at 80000 69000",
         Wingman,
         {{0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}}},
        {"12:01:00 unknown destroyed by III_JG5_2001 at 80000 69000",
         Wingman,
         {{0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}}},
        // A parachute destroyed is none.
        {"12:01:00 III_JG5_2001_chute destroyed by 5GvIAP000 at 1 2", Enemy, {none, none, none, none}},
        {"12:01:00 something unheard of III_JG5_2001", Wingman, {none, none, none, none}},
    };
    const EventPass passes[4] = {EventPass::EuropeDebrief, EventPass::EuropeTurn, EventPass::PacificDebrief,
                                 EventPass::PacificTurn};
    for (const auto& c : cases) {
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(std::string(c.line) + " in pass " + std::to_string(p));
            Pass(passes[p]);
            damage->ClearCandidates();
            ReadOurs(std::string(c.line) + "\n");
            const CrewEntry& e = crew[c.row];
            const Expect& x = c.expect[p];
            EXPECT_EQ(e.down, x.down);
            EXPECT_EQ(e.wounded, x.wounded);
            EXPECT_EQ(e.captured, x.captured);
            EXPECT_EQ(e.bailedOut, x.bailedOut);
            EXPECT_EQ(e.airKills, x.airKills);
            EXPECT_EQ(e.groundKills, x.groundKills);
            EXPECT_DOUBLE_EQ(e.downPoint.x, x.x);
            EXPECT_DOUBLE_EQ(e.downPoint.y, x.y);
        }
    }
}

TEST_F(EventLogTest, KilledAfterABaleOutIsLostWithoutIt) {
    ReadOurs("12:01:00 III_JG5_2001 bailed out at 1 2\n12:02:00 III_JG5_2001(0) was killed at 3 4\n");
    EXPECT_EQ(crew[Wingman].down, 1);
    EXPECT_EQ(crew[Wingman].bailedOut, 0);
    EXPECT_DOUBLE_EQ(crew[Wingman].downPoint.x, 3);
}

TEST_F(EventLogTest, TargetCompleteDecidesTheMissionOnlyInTurnPasses) {
    ReadOurs("12:10:00 Target 0 Complete\n");
    EXPECT_TRUE(MissionSuccess);
    MissionSuccess = false;
    Pass(EventPass::EuropeDebrief);
    ReadOurs("12:10:00 Target 0 Complete\n");
    EXPECT_FALSE(MissionSuccess);
    // A new session clears it.
    Pass(EventPass::EuropeTurn);
    Read(std::string(kSession) + "12:10:00 Target 0 Complete\n" + kSession);
    EXPECT_FALSE(MissionSuccess);
}

TEST_F(EventLogTest, ThePlayersVictoriesInTheTurn) {
    ReadOurs(
        "12:01:00 5GvIAP000 shot down by III_JG5_2000\n"
        "12:02:00 I_JG5_2000 shot down by III_JG5_2000\n"  // a friend: no victory
        "12:03:00 X_JG99 shot down by III_JG5_2000\n");    // not in the table: a victory without plane
    EXPECT_EQ(pass.playerKills, 2);
    EXPECT_EQ(pass.killText, "30705 LA_5\n30705 \n");
    EXPECT_EQ(kills->air.mission, 2);
    EXPECT_EQ(crew[Player].airKills, 1);
    ASSERT_EQ(logbook->eventCount, 2);
    EXPECT_EQ(logbook->events[0].hour, 12);
    EXPECT_EQ(logbook->events[0].minute, 1);
    EXPECT_FALSE(logbook->flightTimed) << "a victory records no flight time";
    // The two aircraft down are candidates of the damage database.
    ASSERT_EQ(damage->candidateCount, 2);
    EXPECT_STREQ(damage->candidates[0].name, "LA_5");
    EXPECT_EQ(damage->candidates[0].date, 30706);
    EXPECT_EQ(damage->candidates[0].side, 1);
}

TEST_F(EventLogTest, AFriendShotDownCountsInTheDebriefingOnly) {
    Pass(EventPass::EuropeDebrief);
    ReadOurs("12:02:00 I_JG5_2000 shot down by III_JG5_2000\n");
    EXPECT_EQ(kills->air.mission, 1);
    EXPECT_EQ(crew[Player].airKills, 0);
    Pass(EventPass::EuropeTurn);
    ReadOurs("12:02:00 I_JG5_2000 shot down by III_JG5_2000\n");
    EXPECT_EQ(kills->air.mission, 0);
}

// The Pacific turn pass records the player's victory as the expanded text
// of "recAirKill" with "{plane}" naming the victim's plane (a macro value
// looked up as a key), and the logbook's "logKill" names it with the
// nation's suffix.
TEST_F(EventLogTest, ThePacificTurnsKillRecord) {
    dir.Write("Qarn/MessageEn.dat",
              "<recAirKill> <{plane} down;>\n<logKill> <Shot down a %s %s>\n<LA_5> <La-5>\n<LA_5de> <Lawotschkin>\n");
    TheMessages.Load(LanguageNo::English, 0);
    Pass(EventPass::PacificTurn);
    ReadOurs(
        "12:01:00 5GvIAP000 shot down by III_JG5_2000\n"
        "12:02:00 5GvIAP001 shot down by III_JG5_2000\n"
        "12:03:00 I_JG5_2000 shot down by III_JG5_2000\n");  // a friend: no record
    EXPECT_EQ(pass.killText, "La-5 down;La-5 down;");
    EXPECT_EQ(pass.playerKills, 2);
    EXPECT_EQ(kills->air.mission, 2);
    ASSERT_EQ(logbook->eventCount, 2);
    EXPECT_EQ(std::string(logbook->events[0].text).rfind("Shot down a Lawotschkin ", 0), 0u) << logbook->events[0].text;
    TheMessages.Free();
}

TEST_F(EventLogTest, GroundVictoriesOfTheTurnAndTheDebriefing) {
    // The Soviet unit 0 renamed "0_Chief": "0_Chief0" begins the names of
    // the Soviet column and of that unit, twice a victory in the turn, once
    // in the debriefing.
    std::snprintf(world->Statics[0].Name, sizeof world->Statics[0].Name, "0_Chief");
    ReadOurs("12:05:00 0_Chief0 destroyed by III_JG5_2000 at 80000 69000\n");
    EXPECT_EQ(crew[Player].groundKills, 2);
    ASSERT_EQ(damage->candidateCount, 2);
    EXPECT_STREQ(damage->candidates[0].name, "0_Chief");
    EXPECT_STREQ(damage->candidates[1].name, "0_Chief");
    EXPECT_EQ(kills->vehicles.mission + kills->artillery.mission, 2);
    EXPECT_GE(logbook->eventCount, 1);

    Pass(EventPass::EuropeDebrief);
    ReadOurs("12:05:00 0_Chief0 destroyed by III_JG5_2000 at 80000 69000\n");
    EXPECT_EQ(crew[Player].groundKills, 1);
    EXPECT_EQ(kills->vehicles.mission + kills->artillery.mission, 2);
}

TEST_F(EventLogTest, OwnObjectsAreNoVictoryButCountAsGroundKills) {
    // The German column "1_Chief" destroyed by a German: no candidate.
    ReadOurs("12:05:00 1_Chief0 destroyed by III_JG5_2000 at 20000 25000\n");
    EXPECT_EQ(crew[Player].groundKills, 1);
    EXPECT_EQ(damage->candidateCount, 0);
}

TEST_F(EventLogTest, BridgesInTheTurn) {
    ReadOurs(
        "12:05:00 Bridge12 destroyed by III_JG5_2000 at 5000 35000\n"
        "12:06:00 Bridge13 destroyed by III_JG5_2000 at 7000 35000\n"
        "12:07:00 Bridge14 destroyed by III_JG5_2001 at 9000 35000\n");
    EXPECT_EQ(crew[Player].groundKills, 1) << "only the first bridge of the player counts";
    EXPECT_EQ(crew[Wingman].groundKills, 1);
    EXPECT_EQ(kills->bridges.mission, 1);
    ASSERT_EQ(damage->candidateCount, 3);
    EXPECT_STREQ(damage->candidates[0].name, "Bridge12");
    EXPECT_EQ(damage->candidates[0].side, 1) << "the side other than the destroyer's";
    EXPECT_EQ(damage->candidates[0].date, 30705);
}

TEST_F(EventLogTest, ThePlayersLogbookAndFlightTime) {
    ReadOurs(
        "12:20:00 III_JG5_2000 bailed out at 81000 69000\n"
        "12:21:00 III_JG5_2000 bailed out at 81000 69000\n"  // no second event
        "12:25:00 III_JG5_2000 crashed at 81000 69000\n"
        "12:40:00 Mission END\n");
    ASSERT_EQ(logbook->eventCount, 2);
    EXPECT_STREQ(logbook->events[0].text, "logBailed");
    EXPECT_STREQ(logbook->events[1].text, "logCrashed");
    EXPECT_TRUE(logbook->flightTimed);
    EXPECT_EQ(logbook->flightTime, 12 * 60 + 20 - (11 * 60 + 30));
    EXPECT_NE(Log().find("FlightTime call ignored - not the first\n"), std::string::npos);
}

// A debriefing reads the crew's fates as the turn reads them alongside its
// own pass, in one read of the log: the fates-only turn pass gives each
// entry what the turn pass gives it (a point from the capture, a line after
// the mission's end left out), while the debriefing's own pass, the draws,
// the run's log and MissionSuccess stay as the debriefing alone leaves them.
TEST_F(EventLogTest, AFatesOnlyTurnPassReadAlongsideGivesTheTurnsFatesAndChangesNothingElse) {
    dir.Write("Qarn/MessageEn.dat",
              "<logKill> <Shot down a %s %s>\n<logBailed> <Baled out %s>\n<logCrashed> <Crashed %s>\n"
              "<logLanded> <Landed>\n<logLandedAF> <Landed at %s>\n<LA_5> <La-5>\n");
    TheMessages.Load(LanguageNo::English, 0);
    const std::string log = std::string(kSession) +
                            "12:01:00 5GvIAP000 shot down by III_JG5_2000\n"
                            "12:02:00 Target 0 Complete\n"
                            "12:03:00 0_Chief0 destroyed by III_JG5_2000 at 80000 69000\n"
                            "12:04:00 III_JG5_2001 bailed out at 100 200\n"
                            "12:05:00 III_JG5_2001(0) was captured at 300 400\n"
                            "12:06:00 III_JG5_2000 bailed out at 81000 69000\n"
                            "12:07:00 III_JG5_2000 crashed at 81000 69000\n"
                            "12:08:00 III_JG5_2000 landed at 81000 69000\n"
                            "12:40:00 Mission END\n"
                            "12:41:00 5GvIAP001(0) was killed at 500 600\n"
                            "12:42:00 END log session\n";
    dir.Write("eventlog.lst", log);
    auto read = [&](EventLogPass& first, EventLogPass* second) {
        std::FILE* file = platform::OpenFile("eventlog.lst", "rb");
        ASSERT_NE(file, nullptr);
        EventLogReader reader(first);
        if (second) {
            EventLogReader alongside(*second);
            reader.Read(file, &alongside);
        } else {
            reader.Read(file);
        }
        std::fclose(file);
    };
    const CrewEntry table[kRows] = {crew[0], crew[1], crew[2], crew[3], crew[4], crew[5]};

    // The turn pass alone, then the debriefing's alone: what each gives.
    ReadOurs(log.substr(std::strlen(kSession)));
    const std::vector<CrewEntry> turn(crew, crew + kRows);
    ASSERT_EQ(crew[Wingman].downPoint.x, 300) << "the turn takes the capture's point";
    ASSERT_EQ(crew[Enemy2].down, 0) << "the turn stops at the mission's end";
    std::copy(table, table + kRows, crew);
    *kills = KillSummary();
    Pass(EventPass::EuropeDebrief);
    MissionSuccess = false;
    std::size_t logged = Log().size();
    CrtSrand(11);
    ASSERT_NO_FATAL_FAILURE(read(pass, nullptr));
    const int drawn = CrtRand();
    const std::string debriefLog = Log().substr(logged);
    const std::vector<CrewEntry> debrief(crew, crew + kRows);
    const int32_t debriefKills = kills->air.mission;

    // The debriefing's with a fates-only turn pass alongside.
    std::copy(table, table + kRows, crew);
    *kills = KillSummary();
    Pass(EventPass::EuropeDebrief);
    CrewEntry fates[kRows] = {table[0], table[1], table[2], table[3], table[4], table[5]};
    auto others = std::make_unique<DamageDB>();
    auto otherKills = std::make_unique<KillSummary>();
    auto otherLogbook = std::make_unique<Logbook>();
    EventLogPass asTurned;
    asTurned.pass = EventPass::EuropeTurn;
    asTurned.fatesOnly = true;
    asTurned.lastMission = pass.lastMission;
    asTurned.crew = fates;
    asTurned.crewCount = kRows;
    asTurned.context = context.get();
    asTurned.damage = others.get();
    asTurned.kills = otherKills.get();
    asTurned.logbook = otherLogbook.get();
    logged = Log().size();
    CrtSrand(11);
    ASSERT_NO_FATAL_FAILURE(read(pass, &asTurned));
    EXPECT_EQ(CrtRand(), drawn) << "no draw";
    EXPECT_EQ(Log().substr(logged), debriefLog);
    EXPECT_FALSE(MissionSuccess);
    EXPECT_EQ(kills->air.mission, debriefKills);
    EXPECT_EQ(others->candidateCount, 0);
    EXPECT_EQ(otherKills->air.mission, 0);
    EXPECT_EQ(otherLogbook->eventCount, 0);
    EXPECT_EQ(asTurned.killText, "");
    for (int row = 0; row < kRows; ++row) {
        SCOPED_TRACE(row);
        for (const auto& [e, x] : {std::make_pair(fates[row], turn[row]), std::make_pair(crew[row], debrief[row])}) {
            EXPECT_EQ(e.down, x.down);
            EXPECT_EQ(e.wounded, x.wounded);
            EXPECT_EQ(e.captured, x.captured);
            EXPECT_EQ(e.bailedOut, x.bailedOut);
            EXPECT_EQ(e.airKills, x.airKills);
            EXPECT_EQ(e.groundKills, x.groundKills);
            EXPECT_DOUBLE_EQ(e.downPoint.x, x.downPoint.x);
            EXPECT_DOUBLE_EQ(e.downPoint.y, x.downPoint.y);
        }
    }
    TheMessages.Free();
}

TEST_F(EventLogTest, PacificDebriefingTimesAndShips) {
    Pass(EventPass::PacificDebrief);
    Nation = NationNo::Japan;
    context->side = 2;
    AddGroup("Ships.IJNShokakuCV", 2, {{1000, 1000}});      // 2_Chief, an own carrier
    AddGroup("Ships.USSFletcherDD445", 1, {{2000, 2000}});  // 3_Chief, an enemy destroyer
    ReadOurs(
        "12:01:00 Mission BEGIN\n"
        "12:05:07 5GvIAP000 shot down by III_JG5_2000\n"
        "12:06:00 5GvIAP001 shot down by III_JG5_2001\n"
        "12:10:05 2_Chief0 destroyed by 5GvIAP000 at 1 1\n"
        "12:11:09 3_Chief0 destroyed by III_JG5_2001 at 2 2\n"
        "12:40:03 III_JG5_2001 landed at 5 5\n"
        "12:45:00 I_KG1000 landed at 5 5\n");
    EXPECT_EQ(report.times[AfterActionRecord::Contact].hour, 12);
    EXPECT_EQ(report.times[AfterActionRecord::Contact].minute, 5);
    EXPECT_EQ(report.times[AfterActionRecord::Target].minute, 11) << "the first ground kill of a named pilot";
    EXPECT_EQ(report.times[AfterActionRecord::Return].minute, 40);
    EXPECT_EQ(pass.ships.ownCarriersLost, 1);
    EXPECT_EQ(pass.ships.enemyWarshipsSunk, 1);
    EXPECT_EQ(pass.ships.enemyCarriersSunk + pass.ships.ownWarshipsLost, 0);
    EXPECT_EQ(kills->air.mission, 0) << "the Pacific report's victories come from the roster";
}

TEST_F(EventLogTest, ValuesALineLacksAreThoseOfTheLineBefore) {
    ReadOurs(
        "12:01:00 III_JG5_2001 crashed at 100 200\n"
        "12:02:00 III_JG5_2000 crashed at\n");
    EXPECT_DOUBLE_EQ(crew[Player].downPoint.x, 100);
    EXPECT_DOUBLE_EQ(crew[Player].downPoint.y, 200);
}

TEST_F(EventLogTest, DamagedAndHostileLines) {
    std::string log = kSession;
    log += std::string(5000, 'x') + " III_JG5_2001 crashed at 1 2\n";          // over-long: in pieces
    log += std::string(2047, 'y') + "\n";                                      // the longest line read
    log += "12:01:00 III_JG5_2000 shot down by 5GvIAP000\r\n";                 // CR LF
    log += std::string("12:02:00 I_JG5_2000", 19) + '\0' + " crashed at 1 2\n";  // a zero byte ends the line
    log += "2147483647:99999999999:-5 5GvIAP001 crashed at 1e308 -1e308\n";    // numbers at their ends
    log += "12:03:00 %s%n%x destroyed by III_JG5_2001 at nan inf\n";
    log += "12:04:00 [World]Bridge destroyed by III_JG5_2001 at 1 2\n";  // would read back as a header
    log += "12:05:00 vehicles.planes.Plane$" + std::string(200, 'z') + "Bridge destroyed by III_JG5_2001 at 1 2\n";
    log += "\n\n\n(0) was killed \nshot down by\n destroyed by \n";
    Read(log);
    EXPECT_EQ(crew[Wingman].down, 1) << "the over-long line's last piece";
    EXPECT_EQ(crew[Player].down, 1);
    EXPECT_EQ(crew[OtherUnit].down, 0);
    EXPECT_EQ(crew[Enemy2].down, 1);
    EXPECT_EQ(crew[Wingman].groundKills, 3);
    const std::string text = Log();
    EXPECT_NE(text.find("Event log: object [World]Bridge not recorded\n"), std::string::npos);
    for (int i = 0; i < damage->candidateCount; ++i) {
        EXPECT_LE(std::strlen(damage->candidates[i].name), static_cast<std::size_t>(DamageDB::kMaxName));
        EXPECT_NE(damage->candidates[i].name[0], '[');
    }
}

// A line longer than the 2,048-byte buffer arrives in pieces of 2,047
// characters, each examined as a line: a rule in a later piece applies, and
// a pattern or name cut by the piece's end is not seen.
TEST_F(EventLogTest, ALongLineIsExaminedInPieces) {
    const struct {
        const char* why;
        std::string line;
        int32_t playerDown, wingmanDown;
    } cases[] = {
        {"the second piece holds the whole event", std::string(2047, 'x') + "III_JG5_2001 crashed at 1 2\n", 0, 1},
        {"the event in the third piece", std::string(4094, 'x') + " III_JG5_2000 crashed at 1 2\n", 1, 0},
        {"the name cut by the piece's end", std::string(2040, 'x') + "III_JG5_2000 crashed at 1 2\n", 0, 0},
        {"the pattern cut by the piece's end", std::string(2030, 'x') + " III_JG5_2000 crashed at 1 2\n", 0, 0},
        {"a line of 2,047 characters and its line end", "III_JG5_2000 crashed at 1 2" + std::string(2020, ' ') + "\n",
         1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (CrewEntry& e : crew) e.ClearTallies();
        ReadOurs(c.line);
        EXPECT_EQ(crew[Player].down, c.playerDown);
        EXPECT_EQ(crew[Wingman].down, c.wingmanDown);
    }
}

TEST_F(EventLogTest, AMillionLinesFillTheRecordsUpToTheirCapacities) {
    std::string log = kSession;
    const std::string block =
        "12:01:00 5GvIAP000 shot down by III_JG5_2000\n"
        "12:01:01 0_Chief0 destroyed by III_JG5_2000 at 80000 69000\n"
        "12:01:02 III_JG5_2000 crashed at 1 2\n"
        "12:01:03 Mission END\n"
        "30705.mis\n"
        "12:01:04 something the simulator never writes\n"
        "12:01:05 END log session\n"
        "30705.mis\n";
    log.reserve(block.size() * 125000 + 100);
    for (int i = 0; i < 125000; ++i) log += block;
    Read(log);
    EXPECT_EQ(crew[Player].airKills, 125000);
    EXPECT_EQ(crew[Player].groundKills, 125000);
    EXPECT_EQ(damage->candidateCount, DamageDB::kMaxCandidates);
    EXPECT_LE(pass.killText.size(), EventLogPass::kMaxKillText);
    EXPECT_EQ(logbook->eventCount, Logbook::kMaxEvents);
    const std::string text = Log();
    EXPECT_NE(text.find("DamageDB: Maximum 200 candidates allowed"), std::string::npos);
    EXPECT_NE(text.find("Kill text: Maximum 1000 characters allowed"), std::string::npos);
    EXPECT_NE(text.find("Event log: the rest of its lines are read without being copied here\n"), std::string::npos);
    EXPECT_LT(text.size(), 1000000u) << "the run's log stays small";
}

}  // namespace
