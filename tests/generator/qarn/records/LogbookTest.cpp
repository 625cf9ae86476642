#include "fixtures/RandomDraws.h"
#include "fixtures/RosterFixture.h"

#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/records/Documents.h"
#include "qarn/records/HallOfFame.h"
#include "qarn/records/Logbook.h"
#include "qarn/run/TurnCommit.h"
#include "qarn/run/TurnEnd.h"

#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "common/run/RunLog.h"

#include "FailingListings.h"
#include "TestEnv.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

const char kLogbookMessages[] =
    "<logAttackAF> <Attacked the airfield %s>\n<logTank> <Destroyed a tank %s>\n<logShip> <Sank a ship %s>\n"
    "<logArtillery> <Destroyed artillery %s>\n<logColumn> <Attacked a column %s>\n<logTrain> <Attacked a train %s>\n"
    "<logBridge> <Destroyed a bridge %s>\n<logTroops> <Attacked troops %s>\n"
    "<dirN> <north of>\n<dirOver> <over>\n<dirIn> <in>\n<AF_Orel> <Orel-South>\n<IL_2M> <Il-2>\n"
    "<titleWarDiary> <War diary>\n<titlePersonnel> <Personnel>\n<titleHall> <Hall of fame>\n"
    "<recHall> <The best careers>\n<fileWarDiary> <The war diary>\n<filePersonnel> <Personnel news>\n"
    "<fileAirKills> <Victories>\n<fileSummary> <Summary>\n<fileHall> <Hall of fame>\n";

// The fatal stop of a test that expects none: reported, not the process's end.
struct FatalStop {};
void ThrowFatalStop() { throw FatalStop{}; }

int OneAirfield(const WarDB*, Vec2 point) { return PointDistance(point, Vec2{50000, 50000}) < 300000 ? 0 : -1; }
Vec2 AirfieldPoint(const WarDB*, int) { return Vec2{50000, 50000}; }
const char* AirfieldName(const WarDB*, int) { return "AF_Orel"; }

class LogbookTest : public RosterTest {
protected:
    void SetUp() override {
        RosterTest::SetUp();
        LoadMessages(kLogbookMessages);
        SetAirfieldLookup(AirfieldLookup{OneAirfield, AirfieldPoint, AirfieldName});
    }
    void TearDown() override {
        SetAirfieldLookup(AirfieldLookup{nullptr, nullptr, nullptr});
        RosterTest::TearDown();
    }
    std::unique_ptr<Logbook> book = std::make_unique<Logbook>();

    void Attack(const char* className, Vec2 at = Vec2{100000, 110000}) {
        book->LogAttack(14, 5, 30, className, at, *context);
    }
    std::string Text(int i) const { return book->events[i].text; }
    // A turn's commit begun in Camp\ with its logbook lines (the flown
    // mission's event, the next mission's header) and a new status.dat.
    void BeginLoggedTurn() {
        BeginTurnCommit("Camp\\", kTurnRun);
        book->Clear();
        book->AddEvent(14, 5, 0, Vec2{}, "Landed");
        book->WriteEvents("Camp\\");
        Logbook::WriteHeader("Camp\\", 10716, "IL_2M", "Cover the bridge");
        StateFile status;
        ASSERT_TRUE(status.Open("Camp\\status.dat"));
        status.Write("new\n");
        ASSERT_TRUE(status.Commit());
    }
};

}  // namespace

TEST_F(LogbookTest, AttacksOnceOrEveryTimeByKind) {
    Attack("vehicles.artillery.Artillery$Zenit");
    Attack("vehicles.artillery.Artillery$Flak");  // a second artillery: nothing
    Attack("ships.Ship$Destroyer");
    Attack("ships.Ship$Cruiser");  // ships every time
    Attack("vehicles.tank.T34");   // tanks by name, every time
    Attack("vehicles.Armor$X");
    Attack("Train$Loco");
    Attack("Bridge1");
    Attack("Bridge2");  // a second bridge: nothing
    Attack("Vehicle$Truck");
    Attack("Vehicle$Car");
    Attack("stationary.Tent");
    Attack("stationary.Hut");
    const char* const expected[] = {
        "Destroyed artillery north of Orel", "Sank a ship north of Orel",       "Sank a ship north of Orel",
        "Destroyed a tank north of Orel",    "Destroyed a tank north of Orel",  "Attacked a train north of Orel",
        "Destroyed a bridge north of Orel",  "Attacked a column north of Orel", "Attacked troops north of Orel",
    };
    ASSERT_EQ(book->eventCount, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Text(i), expected[i]) << i;
    EXPECT_EQ(book->events[0].hour, 14);
    EXPECT_EQ(book->events[0].minute, 5);
    EXPECT_EQ(book->events[0].second, 30);
    EXPECT_EQ(book->events[0].minuteOfDay, 845);
    EXPECT_EQ(book->events[0].position.y, 110000.0);
    // The logbook's phrase says "in" where the briefing says "over".
    Attack("ships.Ship$Tug", Vec2{100000, 100000});
    EXPECT_EQ(Text(9), "Sank a ship in Orel");
}

TEST_F(LogbookTest, AnAirfieldIsReportedOnceWhateverWasHit) {
    Attack("ships.Ship$Barge", Vec2{51000, 51000});
    Attack("vehicles.tank.T34", Vec2{50000, 51999});  // within 2,000 m again: nothing
    Attack("vehicles.tank.T34", Vec2{50000, 52000});  // 2,000 m: no longer the airfield
    ASSERT_EQ(book->eventCount, 2);
    EXPECT_EQ(Text(0), "Attacked the airfield Orel-South");
    EXPECT_EQ(Text(1), "Destroyed a tank dirSW Orel") << "a compass word without a text shows its key";
    EXPECT_EQ(book->airfieldAttacks, 1);
    book->Clear();
    EXPECT_EQ(book->eventCount, 0);
    EXPECT_EQ(book->airfieldAttacks, 0);
    Attack("Bridge3", Vec2{50000, 50000});
    EXPECT_EQ(Text(0), "Attacked the airfield Orel-South");
}

TEST_F(LogbookTest, FlightTimeAndTheEventLines) {
    book->AddEvent(13, 5, 0, Vec2{}, "Took off");
    book->AddEvent(14, 7, 12, Vec2{}, "Bailed out over Orel");
    book->FlightTime(14, 35, 10, 13 * 60);
    book->FlightTime(15, 0, 0, 13 * 60);
    EXPECT_EQ(book->flightTime, 95);
    EXPECT_EQ(Tail(Log(), "start:"), "start: 780 end: 875 flight: 95\nFlightTime call ignored - not the first\n");
    book->WriteEvents("Camp\\");
    EXPECT_EQ(dir.Read("Camp/logbook.dat"),
              "EVENT: 13:05 Took off\r\nEVENT: 14:07 Bailed out over Orel\r\nFLIGHT TIME: 1:35\r\n");

    // Without a call, or with a time of none or less: half an hour.
    for (int32_t minutes : {0, -20}) {
        auto other = std::make_unique<Logbook>();
        if (minutes) other->FlightTime(12, 40, 0, 13 * 60);
        EXPECT_EQ(other->flightTime, minutes);
        other->WriteEvents("Camp2\\");
    }
    EXPECT_EQ(dir.Read("Camp2/logbook.dat"), "") << "no folder: skipped without a word";
    dir.Write("Camp2/.folder", "");
    auto other = std::make_unique<Logbook>();
    other->WriteEvents("Camp2\\");
    EXPECT_EQ(dir.Read("Camp2/logbook.dat"), "FLIGHT TIME: 0:30\r\n");
}

TEST_F(LogbookTest, FlightTimesOutOfRangeSaturate) {
    book->FlightTime(14, 35, 0, INT32_MIN);
    EXPECT_EQ(book->flightTime, INT32_MAX);
    auto other = std::make_unique<Logbook>();
    other->FlightTime(-40000000, 0, 0, 780);
    EXPECT_EQ(other->flightTime, INT32_MIN);
}

TEST_F(LogbookTest, AFullLogbookDropsTheRest) {
    for (int i = 0; i < Logbook::kMaxEvents + 2; ++i) book->AddEvent(12, i % 60, 0, Vec2{}, "x");
    EXPECT_EQ(book->eventCount, 100);
    EXPECT_EQ(Tail(Log(), "Logbook"), "Logbook: Maximum 100 events allowed\n");
    book->AddEvent(12, 0, 0, Vec2{}, std::string(2000, 'y').c_str());
    EXPECT_EQ(book->eventCount, 100);
    book->Clear();
    book->AddEvent(12, 0, 0, Vec2{}, std::string(2000, 'y').c_str());
    EXPECT_EQ(Text(0), std::string(991, 'y')) << "a text is cut to its field";
}

TEST_F(LogbookTest, TheHeaderOfANewMission) {
    Logbook::WriteHeader("Camp\\", 10715, "IL_2M", "Attack the column near Orel");
    Logbook::WriteHeader("Camp\\", 10716, "LAGG_3", "Cover the bridge");
    EXPECT_EQ(dir.Read("Camp/logbook.dat"),
              "DATE: 15 July 1941\r\nPLANE: Il-2\r\nMISSION: Attack the column near Orel\r\n"
              "DATE: 16 July 1941\r\nPLANE: LAGG_3\r\nMISSION: Cover the bridge\r\n");
}

// A logbook, or the lines waiting for it, there but unreadable now (another
// program holds it) is never taken for an empty one: the lines are left out,
// and the log says it could not be read. The logbook's own lines then wait;
// while the waiting ones cannot be read, those stay as they are. Waiting
// lines whose name cannot be looked up (in another case, their folder
// unlisted) are said by that folder.
TEST_F(LogbookTest, ALogbookThatCannotBeReadNowIsLeftOutAndSaidSo) {
    const std::string old = "DATE: 15 July 1941\r\nPLANE: Il-2\r\nMISSION: Attack\r\n";
    const std::string waiting = "EVENT: 14:05 Landed\r\nFLIGHT TIME: 0:30\r\n";
    const std::string header = "DATE: 16 July 1941\r\nPLANE: Il-2\r\nMISSION: Cover the bridge\r\n";
    const struct {
        const char* hook;     // UX7_TEST_READ_FAIL
        const char* failing;  // the folder whose listings fail (Linux)
        const char* pending;  // the waiting lines' file
        const char* said;
        std::string pendingAfter;
    } cases[] = {
        {"logbook.dat", nullptr, "logbook.pending", "Can't read Camp\\logbook.dat\nLogbook left out\n", waiting + header},
        {"logbook.pending", nullptr, "logbook.pending", "Can't read Camp\\logbook.pending\nLogbook left out\n",
         waiting},
#ifndef _WIN32
        {"", "camp", "LOGBOOK.PENDING", "Can't read Camp\\\nLogbook left out\n", waiting},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + " " + c.pending);
        std::filesystem::remove_all(dir / "Camp");
        dir.Write("Qarn.log", "");
        dir.Write("Camp/logbook.dat", old);
        dir.Write(std::string("Camp/") + c.pending, waiting);
        testhost::SetEnv("UX7_TEST_READ_FAIL", c.hook);
        {
#ifndef _WIN32
            const testhost::FailingListings fault(c.failing, EIO, 0);
#endif
            Logbook::WriteHeader("Camp\\", 10716, "IL_2M", "Cover the bridge");
        }
        testhost::UnsetEnv("UX7_TEST_READ_FAIL");
        EXPECT_EQ(Log(), c.said);
        EXPECT_EQ(dir.Read("Camp/logbook.dat"), old);
        EXPECT_EQ(dir.Read(std::string("Camp/") + c.pending), c.pendingAfter);
    }
    std::filesystem::remove_all(dir / "Camp");
}

// In a turn, the waiting lines are a state file committed with the turn:
// one there but unreadable now (at its open or part way), or whose name
// cannot be looked up (its folder cannot be listed), stops the turn as any
// other state file that cannot be read, nothing changed. (Refused as a
// file that could not be written, the turn said "Can't write".)
TEST_F(LogbookTest, WaitingLinesThatCannotBeReadStopTheTurn) {
    const std::string old = "DATE: 15 July 1941\r\nPLANE: Il-2\r\nMISSION: Attack\r\n";
    const std::string waiting = "EVENT: 14:05 Landed\r\nFLIGHT TIME: 0:30\r\n";
    const struct {
        const char* why;
        const char* hook;     // UX7_TEST_READ_FAIL
        const char* failing;  // the folder whose listings fail at the commit (Linux)
        bool waits;           // the waiting file there
    } cases[] = {
        {"held", "logbook.pending", nullptr, true},
#ifndef _WIN32
        {"a read that fails part way", "logbook.pending@10", nullptr, true},
        {"its name cannot be looked up", "", "camp", false},
#endif
    };
    SetFatalHandler(ThrowFatalStop);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(dir / "Camp");
        dir.Write("Qarn.log", "");
        dir.Write("Camp/status.dat", "old\r\n");
        dir.Write("Camp/logbook.dat", old);
        if (c.waits) dir.Write("Camp/logbook.pending", waiting);
        BeginLoggedTurn();
        testhost::SetEnv("UX7_TEST_READ_FAIL", c.hook);
        {
#ifndef _WIN32
            const testhost::FailingListings fault(c.failing, EIO, 0);
#endif
            EXPECT_THROW(CommitTurn(QarnExit::Done), FatalStop);
        }
        testhost::UnsetEnv("UX7_TEST_READ_FAIL");
        // A name that cannot be looked up: its folder, whose listing failed.
        const std::string said = std::string("Can't read Camp\\") + (c.failing ? "" : "logbook.pending") +
                                 ": nothing changed\n";
        const std::string log = Log();
        EXPECT_TRUE(log.size() >= said.size() && log.compare(log.size() - said.size(), said.size(), said) == 0) << log;
        EXPECT_EQ(dir.Read("Camp/status.dat"), "old\r\n");
        EXPECT_EQ(dir.Read("Camp/logbook.dat"), old);
        EXPECT_EQ(dir.Exists("Camp/logbook.pending"), c.waits);
        if (c.waits) {
            EXPECT_EQ(dir.Read("Camp/logbook.pending"), waiting);
        }
    }
    std::filesystem::remove_all(dir / "Camp");
}

// A turn's logbook lines (the flown mission's events, then the next
// mission's header) go in together or not at all, whichever way the
// logbook cannot be written; one left out is said in the log, and the
// turn's commit goes on.
TEST_F(LogbookTest, ATurnsLogbookLinesGoInTogetherOrNotAtAll) {
    const std::string old = "DATE: 15 July 1941\r\nPLANE: Il-2\r\nMISSION: Attack\r\n";
    const std::string turn = "EVENT: 14:05 Landed\r\nFLIGHT TIME: 0:30\r\n"
                             "DATE: 16 July 1941\r\nPLANE: Il-2\r\nMISSION: Cover the bridge\r\n";
    const struct {
        const char* why;
        const char* folder;  // a folder made where a file goes
        bool written;
    } cases[] = {
        {"nothing in the way", nullptr, true},
        {"a second version of the logbook cannot be made", "Camp/logbook.dat.staged2/x", true},
        {"no version of the logbook can be made", "Camp/logbook.dat.staged/x", false},
        {"a folder where the logbook belongs", "Camp/logbook.dat/x", false},
    };
    SetFatalHandler(ThrowFatalStop);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dir.Write("Qarn.log", "");
        dir.Write("Camp/status.dat", "old\r\n");
        const bool folderThere = c.folder && std::string(c.folder).rfind("Camp/logbook.dat/", 0) == 0;
        if (c.folder) dir.Write(c.folder, "x");
        if (!folderThere) dir.Write("Camp/logbook.dat", old);
        BeginLoggedTurn();
        EXPECT_NO_THROW(CommitTurn(QarnExit::Done)) << Log();
        EXPECT_EQ(dir.Read("Camp/status.dat"), "new\r\n") << "the turn's state files are committed";
        if (!folderThere) {
            EXPECT_EQ(dir.Read("Camp/logbook.dat"), c.written ? old + turn : old) << c.why;
        }
        EXPECT_EQ(Log().find("Can't write Camp\\logbook.dat\nLogbook left out\n") != std::string::npos, !c.written)
            << Log();
        EXPECT_EQ(dir.Exists("Camp/logbook.pending"), !c.written);
        if (!c.written) {
            EXPECT_EQ(dir.Read("Camp/logbook.pending"), turn) << "the lines left out wait";
        }
        std::filesystem::remove_all(dir / "Camp");
    }
}

// Lines left out wait, turn after turn, and go in first, in order, with the
// turn's own at the next turn that can write the logbook: every mission's
// events under its own header. All or none with the turn: a commit that
// refuses keeps them waiting, as they were.
TEST_F(LogbookTest, LinesLeftOutGoInFirstWhenTheLogbookCanBeWrittenAgain) {
    SetFatalHandler(ThrowFatalStop);
    const std::string old = "DATE: 15 July 1941\r\nPLANE: Il-2\r\nMISSION: Attack\r\n";
    dir.Write("Camp/logbook.dat", old);
    std::string expected = old;
    std::string waiting;
    const char* const blocker = "Camp/logbook.dat.staged/x";
    // A turn: the flown mission's event, the next mission's header.
    auto turn = [&](int day, bool blocked, bool refused = false) {
        SCOPED_TRACE(day);
        dir.Write("Qarn.log", "");
        if (blocked) dir.Write(blocker, "x");
        if (refused) dir.Write("Camp/status.dat.staged/x", "x");
        BeginTurnCommit("Camp\\", kTurnRun);
        book->Clear();
        book->AddEvent(day % 24, 5, 0, Vec2{}, ("Landed " + std::to_string(day)).c_str());
        book->WriteEvents("Camp\\");
        Logbook::WriteHeader("Camp\\", 10700 + day + 1, "IL_2M", ("Mission " + std::to_string(day + 1)).c_str());
        StateFile status;
        status.Open("Camp\\status.dat");
        status.Write("new\n");
        status.Commit();
        const std::string lines = "EVENT: " + std::to_string(day % 24) + ":05 Landed " + std::to_string(day) +
                                  "\r\nFLIGHT TIME: 0:30\r\nDATE: " + std::to_string(day + 1) +
                                  " July 1941\r\nPLANE: Il-2\r\nMISSION: Mission " + std::to_string(day + 1) + "\r\n";
        if (refused) {
            EXPECT_THROW(CommitTurn(QarnExit::Done), FatalStop);
        } else {
            EXPECT_NO_THROW(CommitTurn(QarnExit::Done)) << Log();
            (blocked ? waiting : expected) += blocked ? lines : waiting + lines;
            if (!blocked) waiting.clear();
        }
        std::filesystem::remove_all(dir / "Camp/logbook.dat.staged");
        std::filesystem::remove_all(dir / "Camp/status.dat.staged");
        EXPECT_EQ(dir.Read("Camp/logbook.dat"), expected);
        EXPECT_EQ(dir.Exists("Camp/logbook.pending"), !waiting.empty());
        if (!waiting.empty()) {
            EXPECT_EQ(dir.Read("Camp/logbook.pending"), waiting);
        }
        return Log();
    };
    EXPECT_EQ(turn(16, true), "Can't write Camp\\logbook.dat\nLogbook left out\n");
    EXPECT_EQ(turn(17, true), "Can't write Camp\\logbook.dat\nLogbook left out\n");
    // The next turn's commit refuses: the logbook and the waiting lines stay,
    // and the log says nothing of them going in.
    EXPECT_EQ(turn(18, false, true).find("Left-out logbook lines put in"), std::string::npos);
    EXPECT_EQ(turn(18, false), "Left-out logbook lines put in\n");
    EXPECT_EQ(expected, old +
                            "EVENT: 16:05 Landed 16\r\nFLIGHT TIME: 0:30\r\n"
                            "DATE: 17 July 1941\r\nPLANE: Il-2\r\nMISSION: Mission 17\r\n"
                            "EVENT: 17:05 Landed 17\r\nFLIGHT TIME: 0:30\r\n"
                            "DATE: 18 July 1941\r\nPLANE: Il-2\r\nMISSION: Mission 18\r\n"
                            "EVENT: 18:05 Landed 18\r\nFLIGHT TIME: 0:30\r\n"
                            "DATE: 19 July 1941\r\nPLANE: Il-2\r\nMISSION: Mission 19\r\n");
    // Nothing waits: the next turn appends its own lines only, and says nothing.
    EXPECT_EQ(turn(19, false), "");
    // A turn without lines leaves the waiting ones as they are.
    turn(20, true);
    dir.Write("Qarn.log", "");
    BeginTurnCommit("Camp\\", kTurnRun);
    EXPECT_NO_THROW(CommitTurn(QarnExit::Done));
    EXPECT_EQ(dir.Read("Camp/logbook.pending"), waiting);
    EXPECT_EQ(Log(), "");
}

// A folder where a hall of fame belongs leaves it out, as any failure to
// write it does, and the turn's commit goes on.
TEST_F(LogbookTest, AFolderWhereAHallOfFameBelongsLeavesItOut) {
    SetFatalHandler(ThrowFatalStop);
    dir.Write("Qarn/HallOfFame.txt/x", "x");
    dir.Write("Camp/HallOfFame.txt/x", "x");
    dir.Write("Camp/status.dat", "old\r\n");
    BeginTurnCommit("Camp\\", kTurnRun);
    HallOfFame hall;
    hall.Read();
    hall.Insert(100, "Capt. Smith");
    hall.WriteCampaignCopy("Camp\\");
    StateFile status;
    ASSERT_TRUE(status.Open("Camp\\status.dat"));
    status.Write("new\n");
    ASSERT_TRUE(status.Commit());
    EXPECT_NO_THROW(CommitTurn(QarnExit::Done)) << Log();
    EXPECT_EQ(dir.Read("Camp/status.dat"), "new\r\n");
    EXPECT_EQ(dir.Read("Camp/HallOfFame.txt/x"), "x");
    EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt/x"), "x");
    EXPECT_NE(Log().find("Can't write Qarn\\HallOfFame.txt\nHall of fame left out\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("Can't write Camp\\HallOfFame.txt\nHall of fame left out\n"), std::string::npos) << Log();
}

TEST_F(LogbookTest, HallOfFameInserts) {
    struct Case {
        std::string held;
        int32_t score;
        std::string written;
    };
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += std::to_string(1000 - i * 10) + " Pilot " + std::to_string(i) + "\r\n";
    const Case cases[] = {
        {"100 A\r\n50 B\r\n10 C\r\n", 60, "100 A\r\n60 New\r\n50 B\r\n10 C\r\n"},
        {"100 A\r\n50 B\r\n10 C\r\n", 50, "100 A\r\n50 B\r\n50 New\r\n10 C\r\n"},  // after the equal scores
        {"100 A\r\n50 B\r\n10 C\r\n", 5, "100 A\r\n50 B\r\n10 C\r\n5 New\r\n"},
        {"100 A\r\n", 200, "200 New\r\n100 A\r\n"},
        {"", 7, "7 New\r\n"},
        {twenty, 1, twenty},                                                      // below all twenty: unchanged
        {twenty, 2000, "2000 New\r\n" + twenty.substr(0, twenty.rfind("810 "))},  // the last one drops out
    };
    for (const Case& c : cases) {
        dir.Write("Qarn/HallOfFame.txt", c.held);
        HallOfFame hall;
        hall.Read();
        hall.Insert(c.score, "New");
        EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), c.written) << c.held << c.score;
        EXPECT_FALSE(dir.Exists("Qarn/HallOfFame.txt.tmp"));
    }
}

TEST_F(LogbookTest, HallOfFameReadsUpToTwentyGoodLines) {
    HallOfFame hall;
    hall.count = 3;
    hall.Read();
    EXPECT_EQ(hall.count, 3) << "no file: the record stays";
    dir.Write("Qarn/HallOfFame.txt", "300 Maj. Ivanov, 40 victories\n-5 Lt. Petrov\nbroken line\n20 after\n");
    hall.Read();
    ASSERT_EQ(hall.count, 2);
    EXPECT_EQ(hall.entries[0].score, 300);
    EXPECT_STREQ(hall.entries[0].text, "Maj. Ivanov, 40 victories");
    EXPECT_EQ(hall.entries[1].score, -5);
    std::string many;
    for (int i = 0; i < 25; ++i) many += std::to_string(100 - i) + " P\n";
    dir.Write("Qarn/HallOfFame.txt", many);
    hall.Read();
    EXPECT_EQ(hall.count, 20);

    // A line break in a new entry would end the list for the next reader.
    dir.Write("Qarn/HallOfFame.txt", "100 A\n");
    hall.Read();
    hall.Insert(50, "Capt. Smith\nUSS Enterprise");
    hall.Read();
    ASSERT_EQ(hall.count, 2);
    EXPECT_STREQ(hall.entries[1].text, "Capt. Smith USS Enterprise");

    hall.WriteCampaignCopy("Camp\\");
    EXPECT_EQ(Read("Camp/HallOfFame.txt"),
              "Hall of fame\n\n1. A\n2. Capt. Smith USS Enterprise\n\n\n* The best careers\n");
}

TEST_F(LogbookTest, DocumentsAndTheirIndex) {
    AppendDocument("Camp\\", "WarDiary", "15 July: heavy fighting.\n");
    AppendDocument("Camp\\", "WarDiary", "16 July: rain.\n");
    AppendDocument("Camp\\", "Personnel", "Lt. Ivanov joined.\n");
    EXPECT_EQ(Read("Camp/WarDiary.txt"), "War diary\n15 July: heavy fighting.\n16 July: rain.\n");
    EXPECT_EQ(Read("Camp/Personnel.txt"), "Personnel\nLt. Ivanov joined.\n");
    WriteDocumentsList("Camp\\");
    EXPECT_EQ(dir.Read("Camp/Documents.dat"), "WarDiary.txt The war diary\r\nPersonnel.txt Personnel news\r\n");
    dir.Write("Camp/HallOfFame.txt", "x");
    dir.Write("Camp/AirKills.txt", "x");
    dir.Write("Camp/Summary.txt", "x");
    WriteDocumentsList("Camp\\");
    EXPECT_EQ(Read("Camp/Documents.dat"),
              "WarDiary.txt The war diary\nAirKills.txt Victories\nSummary.txt Summary\n"
              "Personnel.txt Personnel news\nHallOfFame.txt Hall of fame\n");
    AppendDocument("NoFolder\\", "WarDiary", "lost");  // skipped without a word
    WriteDocumentsList("NoFolder\\");
    EXPECT_FALSE(dir.Exists("NoFolder"));
}

// Whether an optional file can be written or read changes no draw: each
// call draws as it does undisturbed (a new document's title, the index's
// titles, the hall of fame's texts), its text dropped when the file is left
// out. A skipped draw would change every later one of the run: the next
// mission.
TEST_F(LogbookTest, AnOptionalFileThatCannotBeWrittenDrawsAsUndisturbed) {
    SetFatalHandler(ThrowFatalStop);
    const auto personnel = [] { AppendDocument("Camp\\", "Personnel", "Lt. Ivanov joined.\n"); };
    const auto twice = [] {
        AppendDocument("Camp\\", "Personnel", "Lt. Ivanov joined.\n");
        AppendDocument("Camp\\", "Personnel", "Lt. Petrov promoted.\n");
    };
    const auto index = [] {
        AppendDocument("Camp\\", "Personnel", "Lt. Ivanov joined.\n");
        WriteDocumentsList("Camp\\");
    };
    const auto hall = [] {
        HallOfFame fame;
        fame.Read();
        fame.WriteCampaignCopy("Camp\\");
        WriteDocumentsList("Camp\\", fame.unreadable);
    };
    const struct {
        const char* why;
        std::function<void()> call;
        const char* there;     // a file of the campaign folder there before, or none
        bool turn;             // within a turn's commit
        const char* blocked;   // a folder where this file goes, or none
        const char* hook;      // UX7_TEST_READ_FAIL, or none
    } cases[] = {
        {"a new document where a folder stands", personnel, nullptr, false, "Camp/Personnel.txt", nullptr},
        {"a new document left out in a turn, then appended to again", twice, nullptr, true,
         "Camp/Personnel.txt.staged", nullptr},
        {"a document there that cannot be read", personnel, "Personnel.txt", false, nullptr, "Personnel.txt"},
        {"the index where a folder stands", index, "WarDiary.txt", false, "Camp/Documents.dat", nullptr},
        {"the index after a new document left out in a turn", index, "WarDiary.txt", true,
         "Camp/Personnel.txt.staged", nullptr},
        {"the campaign's hall of fame where a folder stands, in a turn", hall, nullptr, true, "Camp/HallOfFame.txt",
         nullptr},
        {"a hall of fame that cannot be read", hall, nullptr, false, nullptr, "HallOfFame.txt"},
    };
    dir.Write("Qarn/HallOfFame.txt", "100 Maj. Ivanov\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto draws = [&](bool disturbed) {
            std::filesystem::remove_all(dir / "Camp");
            std::filesystem::create_directories(dir / "Camp");
            if (c.there) dir.Write(std::string("Camp/") + c.there, "An older page\r\n");
            if (disturbed && c.blocked) dir.Write(std::string(c.blocked) + "/x", "x");
            if (c.turn) BeginTurnCommit("Camp\\", kTurnRun);
            testhost::SetEnv("UX7_TEST_READ_FAIL", disturbed && c.hook ? c.hook : "");
            const int made = testdraws::DrawsMadeBy(5, c.call);
            testhost::UnsetEnv("UX7_TEST_READ_FAIL");
            if (c.turn) AbandonFiles();
            return made;
        };
        const int undisturbed = draws(false);
        EXPECT_EQ(draws(true), undisturbed);
        const std::string log = Log();
        EXPECT_NE(log.find(" left out\n"), std::string::npos) << log;
        dir.Write("Qarn.log", "");
    }
#ifndef _WIN32
    // A new document whose name cannot be looked up (its folder's listing
    // fails) may be there in another spelling: its title's draw cannot be
    // told, so the run stops, nothing written, naming the folder.
    std::filesystem::remove_all(dir / "Camp");
    std::filesystem::create_directories(dir / "Camp");
    {
        const testhost::FailingListings fault("Camp", EIO, 0);
        EXPECT_THROW(personnel(), FatalStop);
    }
    EXPECT_NE(Log().find("Can't read Camp\\: nothing changed\n"), std::string::npos) << Log();
    EXPECT_TRUE(std::filesystem::is_empty(dir / "Camp"));
#endif
}

// A debriefing text that is there but cannot be read now, or whose name
// cannot be looked up (its folder cannot be listed: the folder is named),
// leaves the diary out and says so; a missing one leaves it as it is
// without a word.
TEST_F(LogbookTest, ADebriefingThatCannotBeReadLeavesTheDiaryOutAndSaysSo) {
    dir.Write("Qarn/debrifing.txt", "Mission report\r\n");
    dir.Write("Camp/WarDiary.txt", "War diary\r\n");
    const struct {
        const char* why;
        const char* source;
        const char* hook;     // UX7_TEST_READ_FAIL
        const char* failing;  // the folder whose listings fail (Linux)
        const char* said;
    } cases[] = {
        {"held", "Qarn\\debrifing.txt", "debrifing.txt", nullptr,
         "Can't read Qarn\\debrifing.txt\nDocument left out\n"},
#ifndef _WIN32
        {"its name in another case, its folder unlisted", "Qarn\\DEBRIFING.TXT", "", "qarn",
         "Can't read Qarn\\\nDocument left out\n"},
#endif
        {"missing", "Qarn\\missing.txt", "", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dir.Write("Qarn.log", "");
        testhost::SetEnv("UX7_TEST_READ_FAIL", c.hook);
#ifndef _WIN32
        const testhost::FailingListings fault(c.failing, EIO, 0);
#endif
        AppendDiaryFile("Camp\\WarDiary.txt", c.source);
        testhost::UnsetEnv("UX7_TEST_READ_FAIL");
        EXPECT_EQ(Log(), c.said);
        EXPECT_EQ(dir.Read("Camp/WarDiary.txt"), "War diary\r\n");
    }
}

TEST_F(LogbookTest, TheDebriefingGoesIntoTheWarDiaryWithoutSounds) {
    dir.Write("Qarn/debrifing.txt",
              "Mission report\r\nSOUND samples/briefing.wav\r\nThe column was hit.\r\n SOUND stays\n");
    dir.Write("Camp/WarDiary.txt", "War diary\r\n");
    AppendDiaryFile("Camp\\WarDiary.txt", "Qarn\\debrifing.txt");
    EXPECT_EQ(Read("Camp/WarDiary.txt"),
              "War diary\n-------------------------------------\nMission report\nThe column was hit.\n SOUND stays\n");
    AppendDiaryFile("Camp\\WarDiary.txt", "Qarn\\missing.txt");
    AppendDiaryFile("NoFolder\\WarDiary.txt", "Qarn\\debrifing.txt");
    EXPECT_EQ(Read("Camp/WarDiary.txt"),
              "War diary\n-------------------------------------\nMission report\nThe column was hit.\n SOUND stays\n");
}
