/*
 * Checks how the sorties of a finished mission become side points, role points, campaign credits
 * and lasting pilot statistics. The scoring tests fill a debrief record with sorties, where a
 * pilot name marks a player, run Score() over them, and read back Parsed.dat, the airfields and
 * towns, or the record's pilot list. The statistics tests leave out the sorties, feed
 * AddPilotResult directly and follow the pilot list into Warriors.dat and the report page.
 * SortPilots comes before those writes where the output has to be in points order. Results add up
 * in a record, so loops over scored cases begin each one with a new record or a fresh read.
 */
#include "fixtures/VuskDebrief.h"
#include "fixtures/VuskWorld.h"

#include "vusk/debrief/DebriefRecord.h"
#include "vusk/debrief/Scoring.h"
#include "vusk/messages/MessageTable.h"

#include "common/text/FixedText.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Red holds the east of the front at x = 50,000, Blue the west; one
// airfield of each side.
class Scoring : public VuskDebriefTest {
protected:
    void SetUp() override {
        VuskDebriefTest::SetUp();
        // Labels such as "sorties " and "Sgt. " end in a blank on purpose: it is the gap before
        // the number or name that follows them on a report page. Rank keys join a side letter and
        // a rank number, and just the ranks that the expected pages show are given.
        WriteMessages(
            "<P_40E> <P-40E Kittyhawk>\n<BF_109F4> <Bf 109 F-4>\n<TOP_LIST> <Best pilots>\n<nSorties> <sorties >\n"
            "<nKills> <kills >\n<nKIA> <lost >\n<RANKr0> <Sgt. >\n<RANKr1> <P/O >\n<RANKr6> <Gp Capt >\n"
            "<RANKb0> <Uffz. >\n<RANKb2> <Lt. >\n");
        mp::Messages.SetPrefix("US_");
        mp::Messages.Load(mp::language::English);
        airfields[0].side = 1;
        airfields[0].waypoints[3].x = 98000.0;
        airfields[1].side = 2;
        airfields[1].waypoints[3].x = 2000.0;
    }
    // Adds a player's sortie. The pilot name is what makes it one: a sortie made with AddSortie
    // alone counts as the computer's, so it gets no pilot line and does not enter the ratio of
    // players.
    mp::SortieRecord& Pilot(const char* aircraft, const char* plane, const char* pilot, int32_t state,
                            int32_t role = mp::SortieRole::Attack) {
        mp::SortieRecord& s = AddSortie(aircraft, plane, role);
        CopyText(s.pilotName, pilot);
        s.state = state;
        return s;
    }
    // Besides writing Parsed.dat, this changes the airfields' points, the towns' levels and the
    // record's pilot statistics, so a second call on the same record would start from changed
    // values.
    void Score() { record->WriteParsedResults(towns.Entries(), airfields, 2); }
    std::string Parsed() { return ReadLf("Parsed.dat"); }
    // The line of Parsed.dat that follows 'heading'.
    std::string After(const std::string& heading) {
        const std::string text = Parsed();
        // The line break is part of the search, so the heading must be the full end of its line:
        // "POINTS" does not match "ROLE POINTS:", which has to be asked for with its colon. A
        // missing heading gives an empty string, which fails the comparison in the caller.
        const std::size_t at = text.find(heading + "\n");
        if (at == std::string::npos) return "";
        const std::size_t from = at + heading.size() + 1;
        return text.substr(from, text.find('\n', from) - from);
    }
    vuskworld::TownList towns{{2, 0, 0, "West"}, {1, 100000, 0, "East"}};
    mp::Airfield airfields[2];
};

// Red's 17 is 5 for the computer's fighter plus 12 cars; Blue's -15 is three sorties not landed at
// -5 each. Alice's 79 is 20 for the fighter, 12 cars at 2, 20 for landing and 15 for the win. The
// crashed plane counts as a plane lost but not as crew, hence 3 planes and 2 crews. Name and colon
// share a field of 30 characters, so the long name is cut and loses its colon.
TEST_F(Scoring, ParsedFile) {
    mp::SortieRecord& alice = Pilot("r0", "P_40E", "Alice", mp::PilotState::Landed, mp::SortieRole::Escort);
    alice.fgtAi = 1;
    alice.car = 12;
    Pilot("b0", "BF_109F4", "A name longer than thirty characters", mp::PilotState::KIA, mp::SortieRole::Patrol);
    AddSortie("b1", "BF_109F4").state = mp::PilotState::MIA;
    AddSortie("b2", "BF_109F4").state = mp::PilotState::Crashed;
    Score();
    EXPECT_EQ(Parsed(),
              "RED PILOTS\n"
              "Alice:                        Landed          Fgt: 0+ 1 Bmb: 0+ 0 Gnd: 0 Art: 0 Arm: 0 Shp: 0+ 0 "
              "Car:12 Trn: 0 Oth: 0 P-40E Kittyhawk\n"
              "BLUE PILOTS\n"
              "A name longer than thirty charKIA             Fgt: 0+ 0 Bmb: 0+ 0 Gnd: 0 Art: 0 Arm: 0 Shp: 0+ 0 "
              "Car: 0 Trn: 0 Oth: 0 Bf 109 F-4     \n"
              "SUMMARY\n"
              "  Blue losses\n"
              "    Planes: 3 Crews: 2 (1 MIA)\n"
              "  Red losses\n"
              "    Planes: 0 Crews: 0 (0 MIA)\n"
              "POINTS\n"
              "Red: 17 Blue: -15\n"
              "RED VICTORY\n"
              "ROLE POINTS:\n"
              "Alice:                        (Escort)       79\n"
              "A name longer than thirty char(Intercept)    -20\n");
    // The comparison above works on text with plain line feeds, so the carriage returns need this
    // check of the raw file.
    EXPECT_TRUE(AllLinesEndInCrLf(dir.Read("Parsed.dat")));
}

// Balance: the side with more players has its points scaled by the ratio;
// its losses grow by it.
TEST_F(Scoring, BalanceFactors) {
    // The sign of a side's total decides how it is scaled, not each gain or loss by itself. With
    // two Red players lost and one car, the total is 1 - 10 = -9, and the ratio 2:1 doubles it to
    // -18; a positive 41 is halved to 20.5 and written as 20.
    const struct {
        const char* why;
        int red;  // players of each side, all landed
        int blue;
        int32_t redCars;  // side points of Red's first sortie
        int32_t redLost;  // Red players not landed (-5 each)
        const char* points;
    } cases[] = {
        {"two red, one blue: red 41 becomes 20", 2, 1, 41, 0, "Red: 20 Blue: 0"},
        {"two red, one blue: red -9 becomes -18", 2, 1, 1, 2, "Red: -18 Blue: 0"},
        {"as many on both sides", 2, 2, 41, 0, "Red: 41 Blue: 0"},
        {"no players: both factors 1", 0, 0, 41, 0, "Red: 41 Blue: 0"},
        {"no player on the other side: points count nothing", 1, 0, 41, 0, "Red: 0 Blue: 0"},
        {"no player on the other side: losses stay as they are", 2, 0, 1, 2, "Red: -9 Blue: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        record = std::make_unique<mp::DebriefRecord>();
        for (int i = 0; i < c.red; ++i) {
            Pilot(("r" + std::to_string(i)).c_str(), "P_40E", ("R" + std::to_string(i)).c_str(),
                  i < c.redLost ? mp::PilotState::Disconnected : mp::PilotState::Landed);
        }
        for (int i = 0; i < c.blue; ++i) {
            Pilot(("b" + std::to_string(i)).c_str(), "BF_109F4", ("B" + std::to_string(i)).c_str(),
                  mp::PilotState::Landed);
        }
        // The points come from a computer's sortie so that they can be set without changing the
        // number of players, on which the factors depend.
        mp::SortieRecord& computer = AddSortie("rc", "P_40E");
        computer.state = mp::PilotState::Landed;
        computer.car = c.redCars;
        Score();
        EXPECT_EQ(After("POINTS"), c.points);
    }
}

// The worked example: a player of the winning side (factor 1) shoots down a
// computer's fighter on escort and lands: side points 5, role points 55.
TEST_F(Scoring, RolePoints) {
    // Red's 5 side points beat Blue's 0, so Alice gets 20 for the fighter, 20 for landing and 15
    // for the win. Bob's side lost, which leaves him the 20 for landing.
    Pilot("r0", "P_40E", "Alice", mp::PilotState::Landed, mp::SortieRole::Escort).fgtAi = 1;
    Pilot("b0", "BF_109F4", "Bob", mp::PilotState::Landed, mp::SortieRole::Recon);
    Score();
    EXPECT_EQ(After("POINTS"), "Red: 5 Blue: 0");
    EXPECT_EQ(After("ROLE POINTS:"), "Alice:                        (Escort)       55");
    EXPECT_NE(Parsed().find("Bob:                          ?              20\n"), std::string::npos)
        << "a recon role scores nothing but its landing";

    // Each role's weights, on one kill of each kind.
    const struct {
        int32_t role;
        int32_t points;  // the kills, +20 landed, +15 won
    } roles[] = {{mp::SortieRole::Escort, 40 + 20 + 15 + 7 + 6 + 4 + 10 + 60 + 30 + 2 + 2 + 2 + 35},
                 {mp::SortieRole::Patrol, 20 + 10 + 60 + 28 + 3 + 2 + 5 + 30 + 15 + 1 + 1 + 1 + 35},
                 {mp::SortieRole::Attack, 20 + 10 + 15 + 7 + 12 + 8 + 20 + 120 + 60 + 4 + 4 + 4 + 35}};
    for (const auto& r : roles) {
        record = std::make_unique<mp::DebriefRecord>();
        mp::SortieRecord& s = Pilot("r0", "P_40E", "Alice", mp::PilotState::Landed, r.role);
        s.fgtPiloted = s.fgtAi = s.bmbPiloted = s.bmbAi = s.gnd = s.art = s.arm = 1;
        s.shpMoving = s.shpStatic = s.car = s.trn = s.oth = 1;
        Pilot("b0", "BF_109F4", "Bob", mp::PilotState::Landed);  // one player a side: factors 1
        Score();
        EXPECT_EQ(record->warriors[0].points, r.points) << r.role;
    }
    // By state: lost or disconnected -20, landed +20, others nothing; the
    // losing side gets no bonus.
    const struct {
        int32_t state;
        int32_t points;
    } states[] = {{mp::PilotState::Disconnected, -20}, {mp::PilotState::KIA, -20},
                  {mp::PilotState::MIA, -20},          {mp::PilotState::Bailed, 0},
                  {mp::PilotState::Crashed, 0},        {mp::PilotState::EmergencyLanding, 0},
                  {mp::PilotState::Landed, 20}};
    for (const auto& st : states) {
        record = std::make_unique<mp::DebriefRecord>();
        // Bob goes in first so that his statistics are warriors[0], the record checked below. Ann
        // gives Red one player against his one, which keeps both factors at 1 and lets the 100
        // cars decide the victory.
        Pilot("b0", "BF_109F4", "Bob", st.state);
        Pilot("r1", "P_40E", "Ann", mp::PilotState::Landed);
        AddSortie("r0", "P_40E").car = 100;  // Red wins
        Score();
        EXPECT_EQ(record->warriors[0].points, st.points) << mp::PilotStateWord(st.state);
    }
}

// Lost players raise their home airfield's counter; computer transports
// that land lower it (not below 0); computer reconnaissance raises an enemy
// town's level and its side's points.
TEST_F(Scoring, CampaignCredits) {
    mp::SortieRecord& lost = Pilot("r0", "P_40E", "Alice", mp::PilotState::Crashed);
    // 1,000 from the Red airfield at 98,000, whose counter therefore goes up by one.
    lost.home = {97000, 0};
    mp::SortieRecord& noHome = Pilot("r1", "P_40E", "Ann", mp::PilotState::Disconnected);
    // A home of -1, -1 stands for no airfield. Were it taken as a position, Ann's loss would also
    // count for the Red airfield and its counter would be 2 instead of 1.
    noHome.home = {-1, -1};
    mp::SortieRecord& transport = AddSortie("b0", "BF_109F4");
    transport.aiTask = mp::AiTask::Transport;
    transport.state = mp::PilotState::Landed;
    transport.home = {2500, 0};
    mp::SortieRecord& recon = AddSortie("b1", "BF_109F4");
    recon.aiTask = mp::AiTask::Recon;
    recon.state = mp::PilotState::Landed;
    // The Red town at 100,000 is 40,000 away, and it is the one credited because the search passes
    // over towns of the recon's own side.
    recon.farPoint = {60000, 0};
    // Its state is left as AddSortie sets it. It still brings a smaller credit: it is the one Red
    // sortie that can supply the +10 in the sum below, and the Blue town's level shows 1 where the
    // landed recon's town shows 2.
    mp::SortieRecord& lostRecon = AddSortie("r2", "P_40E");
    lostRecon.aiTask = mp::AiTask::Recon;
    lostRecon.farPoint = {40000, 0};
    airfields[1].points = 10;
    Score();
    EXPECT_EQ(airfields[0].points, 1);
    EXPECT_EQ(airfields[1].points, 0) << "10 - 25, held at 0";
    EXPECT_EQ(towns[1].level, 2) << "Blue's recon over the Red town";
    EXPECT_EQ(towns[0].level, 1) << "Red's recon still out";
    // Red: -5 -5 + 10 = 0 with two players and Blue none (factor 0); Blue 25.
    EXPECT_EQ(After("POINTS"), "Red: 0 Blue: 25");

    // Ties keep the first town or airfield.
    vuskworld::TownList list{{1, 0, 0, "A"}, {2, 10, 0, "B"}, {2, 30, 0, "C"}};
    // B and C are both 10 away from x = 20, so the earlier one in the list takes the credit.
    mp::CreditNearestEnemyTown(20, 0, 1, list.Entries(), 3);
    EXPECT_EQ(list[1].level, 3);
    // No expectation follows these two calls: they pass by returning, here with a null town list.
    mp::CreditNearestEnemyTown(20, 0, 1, nullptr, 3);
    mp::CreditNearestAirfield(1, 1, airfields, 0, 5);
}

// The upper limit still belongs to the lower rank: 100 points are rank 0 and 101 are rank 1.
// Negative points give rank 0, and there is nothing above rank 6.
TEST_F(Scoring, Ranks) {
    const struct {
        int32_t points, rank;
    } cases[] = {{-5, 0},   {100, 0},  {101, 1},  {250, 1},  {251, 2}, {501, 3},
                 {1001, 4}, {2000, 4}, {2001, 5}, {4000, 5}, {4001, 6}};
    for (const auto& c : cases) EXPECT_EQ(mp::RankOfPoints(c.points), c.rank) << c.points;
}

// A pilot is known by side and trimmed name together. Red's Alice adds up two sorties: 2 + 1 air
// kills, 3 + 0 ground kills and 90 + 20 = 110 points, which is rank 1. A name of blanks alone is
// recorded as "Unknown".
TEST_F(Scoring, PilotStatistics) {
    record->AddPilotResult(1, "Alice", mp::PilotState::Landed, 2, 3, 90);
    record->AddPilotResult(2, "Alice", mp::PilotState::KIA, 0, 0, -20);
    record->AddPilotResult(1, " Alice\t", mp::PilotState::MIA, 1, 0, 20);
    record->AddPilotResult(1, "  ", mp::PilotState::Landed, 0, 0, 1);
    ASSERT_EQ(record->warriorCount, 3) << "the other side's Alice has her own record";
    const mp::WarriorRecord& a = record->warriors[0];
    EXPECT_STREQ(a.name, "Alice");
    EXPECT_EQ(a.sorties, 2) << "blanks around a name name the same pilot";
    EXPECT_EQ(a.airKills, 3);
    EXPECT_EQ(a.groundKills, 3);
    EXPECT_EQ(a.points, 110);
    EXPECT_EQ(a.rank, 1);
    EXPECT_EQ(a.kiaMia, 1);
    EXPECT_EQ(a.lastState, mp::PilotState::MIA);
    EXPECT_EQ(record->warriors[1].kiaMia, 1);
    EXPECT_STREQ(record->warriors[2].name, "Unknown");

    // The statistics hold 1,000 pilots; the next new one is logged, not kept.
    for (int i = record->warriorCount; i < mp::DebriefRecord::kMaxWarriors; ++i) {
        record->AddPilotResult(1, ("P" + std::to_string(i)).c_str(), mp::PilotState::Landed, 0, 0, 0);
    }
    // The "%s" in the name shows that the name reaches the log as plain text and is not read as a
    // format.
    record->AddPilotResult(1, "Late%s", mp::PilotState::Landed, 0, 0, 0);
    EXPECT_EQ(record->warriorCount, 1000);
    EXPECT_EQ(Log(), "Maximum 1000 pilots allowed, Late%s is not recorded\n");
    record->AddPilotResult(1, "Alice", mp::PilotState::Landed, 0, 0, 0);
    EXPECT_EQ(record->warriors[0].sorties, 3) << "known pilots still count";
}

// A line holds side, rank, air kills, ground kills, sorties, points, losses and name. Four of the
// ten lines are kept: those with missing fields, no numbers, a blank name or a name above 51
// characters are passed over rather than cut short.
TEST_F(Scoring, WarriorsFile) {
    dir.Write("camp/Warriors.dat",
              "1 2 5 6 7 300 1 Alice Smith \r\n"
              "0 0 0 0 1 10 0 Zero side\n"
              "2 9 1 1 1 5000 0 Bob\n"
              "1 0 0 0 1 10\n"
              "garbage\n"
              "\n"
              "1 0 0 0 1 10 0 " +
                  std::string(52, 'L') + "\n" + "1 0 0 0 1 10 0 " + std::string(51, 'S') + "\n" + "1 0 0 0 1 10 0 " +
                  std::string(300, 'X') + "\n" + "1 0 0 0 1 20 0 \t\n");
    record->ReadWarriors();
    ASSERT_EQ(record->warriorCount, 4);
    EXPECT_STREQ(record->warriors[0].name, "Alice Smith");
    EXPECT_EQ(record->warriors[0].points, 300);
    EXPECT_EQ(record->warriors[0].sorties, 7);
    EXPECT_EQ(record->warriors[1].side, 2) << "a side of 0 is read as Blue";
    EXPECT_EQ(record->warriors[2].rank, 9) << "a rank from the file stands";
    EXPECT_EQ(std::string(record->warriors[3].name), std::string(51, 'S'));

    record->AddPilotResult(2, "Bob", mp::PilotState::Landed, 1, 0, 10);
    EXPECT_EQ(record->warriors[2].rank, 6) << "recomputed by the next sortie";
    // Sorts by falling points; the two pilots with 10 points stay in the order in which they were
    // read.
    record->SortPilots();
    record->WriteWarriors();
    EXPECT_EQ(ReadLf("camp/Warriors.dat"),
              "2 6 2 1 2 5010 0 Bob\n"
              "1 2 5 6 7 300 1 Alice Smith\n"
              "2 0 0 0 1 10 0 Zero side\n"
              "1 0 0 0 1 10 0 " +
                  std::string(51, 'S') + "\n");
    EXPECT_EQ(Log(),
              "===== camp/Warriors.dat =====\n" + ReadLf("camp/Warriors.dat") + "============ eof ==============\n");
    // Without the file the statistics start empty.
    std::remove((dir / "camp/Warriors.dat").c_str());
    // The record still holds four pilots here, so a count of 0 shows that reading clears the old
    // list even when there is no file.
    record->ReadWarriors();
    EXPECT_EQ(record->warriorCount, 0);
}

// The statistics hold 1,000 pilots: the lines of Warriors.dat beyond them
// are not read, and its rewrite keeps them after the records as they were
// (their line ends, a line the reader would pass over, a last line without
// its end), in DiD mode too.
TEST_F(Scoring, WarriorsBeyondTheRecordsAreKept) {
    std::string file = "\xEF\xBB\xBF";
    std::string before, after;  // the records written before and after P1's
    for (int i = 0; i < mp::DebriefRecord::kMaxWarriors; ++i) {
        const std::string line = "1 0 0 0 1 0 0 P" + std::to_string(i);
        // Line ends alternate so that both kinds are read. The records are written back with CRLF,
        // which is why the expected lines use it throughout, while the unread rest must return
        // byte for byte.
        file += line + (i % 2 ? "\n" : "\r\n");
        if (i != 1) (i < 1 ? before : after) += line + "\r\n";
    }
    const std::string unread = "2 0 0 0 1 5 0 Late\r\ngarbage\n2 0 0 0 3 7 0 Later\n1 0 0 0 1 9 0 Last\n";
    file += unread;
    for (bool did : {false, true}) {
        SCOPED_TRACE(did ? "DiD mode" : "normal");
        dir.Write("camp/Warriors.dat", file);
        TheConf.DiDmode = did;
        record->ReadWarriors();
        ASSERT_EQ(record->warriorCount, mp::DebriefRecord::kMaxWarriors);
        EXPECT_STREQ(record->warriors[0].name, "P0") << "the byte-order mark read as nothing";
        // P1 is lost with 0 points, so all the records stay tied and sorting leaves their order
        // alone. The normal file then shows him with 2 sorties and 1 loss; in DiD mode his line is
        // gone, and no unread line moves up into the free place.
        record->AddPilotResult(1, "P1", mp::PilotState::KIA, 0, 0, 0);
        record->SortPilots();
        record->WriteWarriors();
        const std::string expected = before + (did ? "" : "1 0 0 0 2 0 1 P1\r\n") + after + unread;
        const std::string written = dir.Read("camp/Warriors.dat");
        EXPECT_TRUE(written == expected) << "its end: " << written.substr(written.size() > 200 ? written.size() - 200 : 0);
    }
}

// In DiD mode a pilot lost in this mission leaves the file and the pages;
// otherwise the pages show his losses.
TEST_F(Scoring, ReportPages) {
    // Points fall from 100 to 76 as the number rises, so the sorted order is Ace, P0, P1 and so
    // on. Every third pilot, beginning with P0, is Blue, which gives both sides' rank names on the
    // page.
    for (int i = 0; i < 25; ++i) {
        const int32_t state = i == 1 ? mp::PilotState::KIA : mp::PilotState::Landed;
        record->AddPilotResult(i % 3 == 0 ? 2 : 1, ("P" + std::to_string(i)).c_str(), state, i, 0, 100 - i);
    }
    record->AddPilotResult(1, "Ace", mp::PilotState::Landed, 50, 0, 5000);
    record->SortPilots();
    record->WriteReportPage("Report.dat");
    const std::string page = ReadLf("camp/Report.dat");
    EXPECT_EQ(page.substr(0, page.find("4.")),
              "Best pilots\n\n1. Gp Capt Ace sorties 1 kills 50 lost 0\n2. Uffz. P0 sorties 1 kills 0 lost 0\n"
              "3. Sgt. P1 sorties 1 kills 1 lost 1\n");
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 22) << "the title, a blank line and twenty pilots";
    // Ace takes the first place, so the twentieth is P18.
    EXPECT_NE(page.find("\n20. Uffz. P18 "), std::string::npos);

    TheConf.DiDmode = true;
    record->WriteReportPage("Report.dat");
    const std::string did = ReadLf("camp/Report.dat");
    // The blank after the name keeps P10 to P19 from matching; the line break does the same in the
    // Warriors.dat checks below.
    EXPECT_EQ(did.find(" P1 "), std::string::npos);
    // The places are numbered as they are written, so leaving out P1 makes no gap: P2 moves up to
    // third and P19 to twentieth.
    EXPECT_NE(did.find("\n3. Sgt. P2 sorties 1 kills 2\n"), std::string::npos) << "no KIA pair";
    EXPECT_NE(did.find("\n20. Sgt. P19 sorties 1 kills 19\n"), std::string::npos)
        << "the 21st record takes the free place";
    record->WriteWarriors();
    const std::string warriors = ReadLf("camp/Warriors.dat");
    EXPECT_EQ(warriors.find(" P1\n"), std::string::npos);
    EXPECT_NE(warriors.find(" P2\n"), std::string::npos);
}

}  // namespace
