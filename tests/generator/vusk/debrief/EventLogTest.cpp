#include "fixtures/RandomDraws.h"
#include "fixtures/VuskDebrief.h"
#include "fixtures/VuskWorld.h"

#include "vusk/campaign/CampaignState.h"
#include "vusk/debrief/DebriefRecord.h"
#include "vusk/debrief/EventLog.h"
#include "vusk/loadout/LoadoutTable.h"

#include "common/files/Fnv1a.h"
#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kMission[] = "camp/VK(462)01.mis";
const char kStart[] = "12:00:00 Mission: VK(462)01.mis is Playing\n";

// A front along x = 50,000: Blue holds the west, Red the east. Red lands
// at (98,000, 0); Blue's airfield lies on the Red side at (60,000, 0).
class EventLog : public VuskDebriefTest {
protected:
    void SetUp() override {
        VuskDebriefTest::SetUp();
        airfields[0].side = 1;
        airfields[0].waypoints[3].x = 98000.0;
        airfields[1].side = 2;
        airfields[1].waypoints[3].x = 60000.0;
    }
    mp::SortieRecord& Add(const char* name, const char* plane) { return AddSortie(name, plane); }
    mp::SortieRecord& S(int i) { return record->sorties[i]; }
    int32_t Parse(const std::string& log) {
        dir.Write("events.log", log);
        return record->ParseEventLog("events.log", kMission, towns.Entries(), airfields, 2);
    }
    vuskworld::TownList towns{{2, 0, 0, "West"}, {1, 100000, 0, "East"}};
    mp::Airfield airfields[2];
};

// Each line moves one sortie through its states; the red fighter r and the
// blue fighter b land on their own side of the front (no capture draws).
TEST_F(EventLog, StatesOfASortie) {
    const struct {
        const char* why;
        std::string lines;
        int32_t state;
        int32_t eventTime;
    } cases[] = {
        {"nothing more said", "", mp::PilotState::Disconnected, mp::kNoEventTime},
        {"landed at an own airfield", "12:10:00 r0 landed at 97000 0\n", mp::PilotState::Landed, 43800},
        {"2,999 from it", "12:10:00 r0 landed at 95001 0\n", mp::PilotState::Landed, 43800},
        {"3,000 from it", "12:10:00 r0 landed at 95000 0\n", mp::PilotState::EmergencyLanding, 43800},
        {"an enemy airfield does not count", "12:10:00 r0 landed at 60500 0\n", mp::PilotState::EmergencyLanding,
         43800},
        {"bailed out", "12:10:00 r0 bailed out at 90000 0\n", mp::PilotState::Bailed, mp::kNoEventTime},
        {"crashed", "12:10:00 r0 crashed at 90000 0\n", mp::PilotState::Crashed, mp::kNoEventTime},
        {"crashed 9 s after landing", "12:10:00 r0 landed at 97000 0\n12:10:09 r0 crashed at 97000 0\n",
         mp::PilotState::Crashed, 43800},
        {"crashed 10 s after landing", "12:10:00 r0 landed at 97000 0\n12:10:10 r0 crashed at 97000 0\n",
         mp::PilotState::Landed, 43800},
        {"crashed 9 s after an emergency landing", "12:10:00 r0 landed at 80000 0\n12:10:09 r0 crashed at 80000 0\n",
         mp::PilotState::Crashed, 43800},
        {"bailed out 9 s after landing", "12:10:00 r0 landed at 97000 0\n12:10:09 r0 bailed out at 97000 0\n",
         mp::PilotState::Bailed, 43800},
        {"bailed out 10 s after landing", "12:10:00 r0 landed at 97000 0\n12:10:10 r0 bailed out at 97000 0\n",
         mp::PilotState::Landed, 43800},
        {"a second landing changes nothing", "12:10:00 r0 landed at 97000 0\n12:20:00 r0 landed at 80000 0\n",
         mp::PilotState::Landed, 43800},
        {"killed in the pilot's seat", "12:10:00 r0 crashed at 1 1\n12:11:00 r0(0) was killed at 90000 0\n",
         mp::PilotState::KIA, 43860},
        {"a crash after death changes nothing", "12:11:00 r0(0) was killed at 1 1\n12:11:01 r0 crashed at 1 1\n",
         mp::PilotState::KIA, 43860},
        {"killed in another seat", "12:11:00 r0(1) was killed at 90000 0\n", mp::PilotState::Disconnected,
         mp::kNoEventTime},
        {"captured", "12:10:00 r0 landed at 97000 0\n12:12:00 r0(0) was captured at 90000 0\n", mp::PilotState::MIA,
         43920},
        {"captured in another seat", "12:12:00 r0(2) was captured at 90000 0\n", mp::PilotState::Disconnected,
         mp::kNoEventTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        record = std::make_unique<mp::DebriefRecord>();
        Add("r0", "P_40E");
        Add("b0", "BF_109F4");
        ASSERT_EQ(Parse(kStart + c.lines), 0);
        EXPECT_EQ(S(0).state, c.state);
        EXPECT_EQ(S(0).eventTime, c.eventTime);
        EXPECT_EQ(S(1).state, mp::PilotState::Disconnected) << "the other sortie";
    }
    EXPECT_EQ(Log(), "");
}

// A line names the sortie whose name is its aircraft word: "r1" (as the
// names of squads nest, "I_JG1" in "III_JG1") takes none of the events of
// "r10". Only a line whose word names no sortie goes to the first sortie
// whose name occurs in it, in a state the event can move on.
TEST_F(EventLog, SortiesALineNames) {
    const struct {
        const char* why;
        std::string lines;
        int32_t r1, r10;
    } cases[] = {
        {"landed", "12:10:00 r10 landed at 97000 0\n", mp::PilotState::Disconnected, mp::PilotState::Landed},
        {"landed twice", "12:10:00 r10 landed at 97000 0\n12:11:00 r10 landed at 97000 0\n",
         mp::PilotState::Disconnected, mp::PilotState::Landed},
        {"bailed out", "12:10:00 r10(0) bailed out at 90000 0\n", mp::PilotState::Disconnected,
         mp::PilotState::Bailed},
        {"crashed", "12:10:00 r10 crashed at 90000 0\n", mp::PilotState::Disconnected, mp::PilotState::Crashed},
        {"killed", "12:10:00 r10(0) was killed at 90000 0\n", mp::PilotState::Disconnected, mp::PilotState::KIA},
        {"captured", "12:10:00 r10(0) was captured at 90000 0\n", mp::PilotState::Disconnected,
         mp::PilotState::MIA},
        {"the shorter name's own line", "12:10:00 r1 landed at 97000 0\n", mp::PilotState::Landed,
         mp::PilotState::Disconnected},
        {"a word that names no sortie", "12:10:00 xr10 landed at 97000 0\n12:11:00 xr10 landed at 97000 0\n",
         mp::PilotState::Landed, mp::PilotState::Landed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        record = std::make_unique<mp::DebriefRecord>();
        Add("r1", "P_40E");
        Add("r10", "P_40E");
        ASSERT_EQ(Parse(kStart + c.lines), 0);
        EXPECT_EQ(S(0).state, c.r1);
        EXPECT_EQ(S(1).state, c.r10);
    }
}

TEST_F(EventLog, SeatsAndPilots) {
    Add("r0", "P_40E");
    Add("r1", "P_40E");
    Add("b0", "BF_109F4");
    const std::string log = std::string(kStart) +
                            "12:00:01 r0(0) seat occupied by Alice at 97000 0\n"
                            "12:00:02 b0(1) seat occupied by Gunner at 1 1\n"
                            "12:00:03 b0(0) seat occupied by NoPlace\n"
                            "12:00:04 r1(0) is trying to occupy seat 0\n"
                            "12:00:05 r1(0) seat occupied by Alice at 97000 0\n"
                            "12:00:06 b0(0) seat occupied by Mr at Home at 1 1\n";
    ASSERT_EQ(Parse(log), 0);
    EXPECT_STREQ(S(0).pilotName, "") << "Alice moved to r1";
    EXPECT_STREQ(S(1).pilotName, "Alice");
    EXPECT_STREQ(S(2).pilotName, "Mr") << "the name ends at the first \" at \"";
}

// Names from players' machines are only compared and copied: bytes that
// look like formats or paths stay what they are, and a name too long for
// the record is not used (a cut name could merge two players).
TEST_F(EventLog, NamesWithAnyBytes) {
    const std::string names[] = {"%s%n%x%p", "..\\..\\Windows\\x", "\x01\x7f\xff\xfe tab\there", std::string(49, 'n')};
    for (const std::string& name : names) {
        record = std::make_unique<mp::DebriefRecord>();
        Add("r0", "P_40E");
        ASSERT_EQ(Parse(std::string(kStart) + "12:00:01 r0(0) seat occupied by " + name + " at 1 1\n"), 0);
        EXPECT_EQ(std::string(S(0).pilotName), name);
    }
    EXPECT_EQ(Log(), "");
    record = std::make_unique<mp::DebriefRecord>();
    Add("r0", "P_40E");
    ASSERT_EQ(Parse(std::string(kStart) + "12:00:01 r0(0) seat occupied by " + std::string(50, 'n') + " at 1 1\n"), 0);
    EXPECT_STREQ(S(0).pilotName, "");
    EXPECT_EQ(Log(), "Event log line 2 names a pilot longer than 49 characters, passed over\n");
    // A carriage return would end a line of the briefings the name reaches.
    dir.Write("Vusk.log", "");
    ASSERT_EQ(Parse(std::string(kStart) + "12:00:01 r0(0) seat occupied by Bo\rShort x at 1 1\n"), 0);
    EXPECT_STREQ(S(0).pilotName, "");
    EXPECT_EQ(Log(), "Event log line 2 names a pilot with a carriage return, passed over\n");
}

// Every "Mission: ... is Playing" line clears the results: the last section
// counts, and only when it is the played mission's.
TEST_F(EventLog, SectionsOfTheLog) {
    const std::string landed = "12:10:00 r0 landed at 97000 0\n";
    const std::string other = "13:00:00 Mission: VK(462)02.mis is Playing\n";
    const struct {
        const char* why;
        std::string log;
        int32_t state;
        int32_t eastShotDown;
    } cases[] = {
        {"the played mission", kStart + landed + "12:20:00 b0 shot down by r0 at 60000 0\n", mp::PilotState::Landed, 1},
        {"another mission played after it", kStart + landed + "12:20:00 b0 shot down by r0 at 90000 0\n" + other,
         mp::PilotState::Disconnected, 0},
        {"another mission's events are not read", other + landed, mp::PilotState::Disconnected, 0},
        {"played twice: the second play counts",
         std::string(kStart) + "12:10:00 r0 crashed at 1 1\n12:20:00 b0 shot down by r0 at 90000 0\n" + other + kStart +
             landed,
         mp::PilotState::Landed, 0},
        {"lines before the first section", landed + kStart, mp::PilotState::Disconnected, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        record = std::make_unique<mp::DebriefRecord>();
        Add("r0", "P_40E");
        Add("b0", "BF_109F4");
        towns[1].otherShotDownNew = 9;  // a previous section's count
        ASSERT_EQ(Parse(c.log), 0);
        EXPECT_EQ(S(0).state, c.state);
        EXPECT_EQ(towns[1].otherShotDownNew + towns[1].ownShotDownNew, c.eastShotDown) << "cleared";
    }
    EXPECT_EQ(record->ParseEventLog("none.log", kMission, towns.Entries(), airfields, 2), -1);
}

// The session a debriefing scores, as the parse reads it and as the run's
// check of what was debriefed reads it (ReadLastSession): the last line that
// holds "Mission: " and "is Playing", where it begins in the file and its
// text, and what was read of it, from that line (with none, from the first
// line) to the log's end. An over-long line is no session line for either.
TEST_F(EventLog, TheLastSessionOfTheLog) {
    const std::string landed = "12:10:00 r0 landed at 97000 0\n";
    const std::string other = "13:00:00 Mission: VK(462)02.mis is Playing";
    const std::string start = std::string(kStart).substr(0, 42);
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        const char* why;
        std::string log;
        int64_t at;
        std::string line;
        std::string read;
    } cases[] = {
        {"no session line", landed, -1, "", landed},
        {"no session line after a byte-order mark", mark + landed + landed, -1, "", landed + landed},
        {"one", kStart + landed, 0, start, kStart + landed},
        {"the last of two", kStart + landed + other + "\n" + landed, 73, other, other + "\n" + landed},
        {"its line not ended yet", kStart + landed + other, 73, other, other},
        {"an over-long line", kStart + std::string(1100, 'x') + other + "\n", 0, start,
         kStart + std::string(1100, 'x') + other + "\n"},
        {"CR LF after a byte-order mark", mark + start + "\r\n" + landed + other + "\r\n", 77, other, other + "\r\n"},
        {"a NUL ends its text", kStart + other + std::string("\0 more", 6) + "\n", 43, other,
         other + std::string("\0 more", 6) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        record = std::make_unique<mp::DebriefRecord>();
        Add("r0", "P_40E");
        ASSERT_EQ(Parse(c.log), 0);
        EXPECT_EQ(record->session.at, c.at);
        EXPECT_EQ(record->session.line, c.line);
        Fnv1a read;
        read.Add(c.read.data(), c.read.size());
        EXPECT_EQ(record->session.bytes, static_cast<int64_t>(c.read.size()));
        EXPECT_EQ(record->session.hash, read.value);
        mp::EventLogSession checked;
        ASSERT_TRUE(mp::ReadLastSession("events.log", checked));
        EXPECT_TRUE(checked == record->session);
    }
    mp::EventLogSession none;
    EXPECT_FALSE(mp::ReadLastSession("none.log", none));

    // The last session whose line begins at a byte or after it.
    dir.Write("events.log", kStart + landed + other + "\n" + landed);
    for (const auto& [from, at] : {std::pair<int64_t, int64_t>{0, 73}, {73, 73}, {74, -1}}) {
        mp::EventLogSession session;
        ASSERT_TRUE(mp::ReadLastSession("events.log", session, from));
        EXPECT_EQ(session.at, at) << from;
    }
}

TEST_F(EventLog, AirKills) {
    const struct {
        const char* why;
        std::string line;
        int32_t fgtPiloted, fgtAi, bmbPiloted, bmbAi;
        int32_t westOwn, westOther, eastOwn, eastOther;
    } cases[] = {
        {"a computer's fighter", "b0 shot down by r0 at 10000 0", 0, 1, 0, 0, 1, 0, 0, 0},
        {"a player's fighter", "bp shot down by r0 at 90000 0", 1, 0, 0, 0, 0, 0, 0, 1},
        {"a bomber", "bb shot down by r0 at 10000 0", 0, 0, 0, 1, 1, 0, 0, 0},
        {"no place: counted at (0, 0)", "b0 shot down by r0", 0, 1, 0, 0, 1, 0, 0, 0},
        {"by the landscape: nothing", "b0 shot down by landscape at 10000 0", 0, 0, 0, 0, 0, 0, 0, 0},
        {"a friend: counted, not credited", "r1 shot down by r0 at 10000 0", 0, 0, 0, 0, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        record = std::make_unique<mp::DebriefRecord>();
        for (int i = 0; i < 2; ++i) {
            towns[i].ownShotDownNew = 0;
            towns[i].otherShotDownNew = 0;
        }
        Add("r0", "P_40E");
        Add("r1", "P_40E");
        Add("b0", "BF_109F4");
        Add("bp", "BF_109F4");
        Add("bb", "JU_87B2");
        ASSERT_EQ(Parse(kStart + ("12:00:01 bp(0) seat occupied by Bob at 1 1\n12:20:00 " + c.line + "\n")), 0);
        EXPECT_EQ(S(0).fgtPiloted, c.fgtPiloted);
        EXPECT_EQ(S(0).fgtAi, c.fgtAi);
        EXPECT_EQ(S(0).bmbPiloted, c.bmbPiloted);
        EXPECT_EQ(S(0).bmbAi, c.bmbAi);
        EXPECT_EQ(towns[0].ownShotDownNew, c.westOwn);
        EXPECT_EQ(towns[0].otherShotDownNew, c.westOther);
        EXPECT_EQ(towns[1].ownShotDownNew, c.eastOwn);
        EXPECT_EQ(towns[1].otherShotDownNew, c.eastOther);
    }
}

// The fighter keys of each war: "A6M2_21" is a fighter only in the carrier
// battle's list, "A6M5A" and "KI_84_IA" in both.
TEST_F(EventLog, FighterKeys) {
    const struct {
        const char* key;
        bool land;
        bool carrier;
    } cases[] = {{"BF_109F4", true, true}, {"HurricaneMkIIb", true, true}, {"P_40E", true, true},
                 {"MS406", true, true},    {"JU_87B2", false, false},      {"A6M2_21", false, true},
                 {"A6M5A", true, true},    {"KI_84_IA", true, true},       {"KI_43_IA", false, true},
                 {"G4M1_11", false, false}};
    const mp::LoadoutRecord killerPlane(1, mp::Fighter, "P_40E", 300, 3000, "default", 4001, 4512, 1);
    for (const auto& c : cases) {
        const mp::LoadoutRecord victimPlane(2, mp::Fighter, c.key, 300, 3000, "default", 4001, 4512, 1);
        for (bool carrier : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (carrier ? " carrier" : " land"));
            record = std::make_unique<mp::DebriefRecord>();
            Add("r", "P_40E").plane = &killerPlane;
            Add("b", "BF_109F4").plane = &victimPlane;
            dir.Write("events.log", std::string(kStart) + "12:20:00 b shot down by r at 1 1\n");
            double fuel = 0, base = 0;
            if (carrier) {
                mp::ShipEntry ships[1];
                record->ParseEventLogCarrier("events.log", kMission, towns.Entries(), ships, nullptr, 0, fuel, fuel,
                                             base, base);
            } else {
                record->ParseEventLog("events.log", kMission, towns.Entries(), airfields, 2);
            }
            const bool fighter = carrier ? c.carrier : c.land;
            EXPECT_EQ(S(0).fgtAi, fighter ? 1 : 0);
            EXPECT_EQ(S(0).bmbAi, fighter ? 0 : 1);
        }
    }
}

// A kill by an aircraft of the mission whose victim is none of its aircraft
// stops the debriefing with the log line and code -100; so does one whose
// victim is the killer itself, which is no victim either. A kill whose
// killer is none ("landscape") is passed over without a word.
TEST_F(EventLog, UnknownVictimStopsTheRun) {
    Add("r0", "P_40E");
    Add("b0", "BF_109F4");
    for (const char* line : {"12:20:00 stranger shot down by r0 at 1 1", "12:20:00 r0 shot down by r0 at 1 1"}) {
        SCOPED_TRACE(line);
        dir.Write("Vusk.log", "");
        UX7_EXPECT_EXIT(Parse(std::string(kStart) + "12:19:00 b0 shot down by landscape at 1 1\n" + line +
                          "\n12:21:00 b0 shot down by r0\n"),
                    ExitCode(-100), "");
        EXPECT_EQ(Log(), std::string("Error - can't parse string:\n") + line + "\n");
    }
}

TEST_F(EventLog, GroundKills) {
    auto group = [&](const char* name, const char* className, int32_t side) {
        mp::MovingGroup& g = record->groups[record->groupCount++];
        CopyText(g.name, name);
        CopyText(g.className, className);
        g.side = side;
    };
    auto object = [&](const char* name, const char* className, int32_t side) {
        mp::StaticObject& o = record->statics[record->staticCount++];
        CopyText(o.name, name);
        CopyText(o.className, className);
        o.side = side;
    };
    const struct {
        const char* why;
        std::string line;
        std::vector<int32_t> counters;  // gnd art arm shpMoving shpStatic car trn oth
        int32_t westPlane, westArmour, westRail;
    } cases[] = {
        {"a wagon of a train", "BTrain0 destroyed by r0 at 10000 0", {0, 0, 0, 0, 0, 0, 1, 0}, 0, 0, 1},
        {"a tank", "BTanks3 destroyed by r0 at 10000 0", {0, 0, 1, 0, 0, 0, 0, 0}, 0, 1, 0},
        {"a ship", "BShips1 destroyed by r0 at 10000 0", {0, 0, 0, 1, 0, 0, 0, 0}, 10, 0, 0},
        {"a truck", "BTrucks1 destroyed by r0 at 10000 0", {0, 0, 0, 0, 0, 1, 0, 0}, 1, 0, 0},
        {"no place: no town count", "BTrucks1 destroyed by r0", {0, 0, 0, 0, 0, 1, 0, 0}, 0, 0, 0},
        {"a parked plane", "BPlane destroyed by r0 at 10000 0", {1, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 0},
        // Every class of "vehicles..." counts at the town as a vehicle.
        {"a gun", "BGun destroyed by r0 at 10000 0", {0, 1, 0, 0, 0, 0, 0, 0}, 1, 0, 0},
        {"a static ship", "BHulk destroyed by r0 at 10000 0", {0, 0, 0, 0, 1, 0, 0, 0}, 10, 0, 0},
        {"a tent: any other vehicle", "BTent destroyed by r0 at 10000 0", {0, 0, 0, 0, 0, 1, 0, 0}, 1, 0, 0},
        {"a house", "BHouse destroyed by r0 at 10000 0", {0, 0, 0, 0, 0, 0, 0, 1}, 0, 0, 0},
        {"a name of a group and a static: both",
         "BTrucks1Hut destroyed by r0 at 10000 0",
         {0, 0, 0, 0, 0, 2, 0, 0},
         2,
         0,
         0},
        {"a gun's town count", "BArt destroyed by r0 at 10000 0", {0, 1, 0, 0, 0, 0, 0, 0}, 0, 1, 0},
        {"an own unit: nothing", "RTrucks0 destroyed by r0 at 90000 0", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0},
        {"by a unit that is not an aircraft",
         "BTrucks1 destroyed by Flak1 at 10000 0",
         {0, 0, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        record = std::make_unique<mp::DebriefRecord>();
        towns[0].planeLossesNew = towns[0].armourLossesNew = towns[0].railLossesNew = 0;
        Add("r0", "P_40E");
        group("RTrucks", "Chief.Column_Vehicle", 1);
        group("BTrain", "Chief.Train_Wagon", 2);
        group("BTanks", "Chief.Armor_PzIVF", 2);
        group("BShips", "Ships.Destroyer", 2);
        group("BTrucks1", "Chief.Column_vehicles", 2);
        object("BPlane", "vehicles.planes.Plane$JU_52", 2);
        object("BGun", "vehicles.artillery.Artillery$Flak18_88mm", 2);
        object("BHulk", "ships.Ship$Hulk", 2);
        object("BTent", "vehicles.stationary.Stationary$Tent_Camp", 2);
        object("BTrucks1Hut", "vehicles.stationary.Stationary$Hut", 2);
        object("BArt", "Artillery$Gun", 2);
        object("BHouse", "buildings.House$Hut", 2);
        ASSERT_EQ(Parse(kStart + ("12:20:00 " + c.line + "\n")), 0);
        const mp::SortieRecord& s = S(0);
        EXPECT_EQ((std::vector<int32_t>{s.gnd, s.art, s.arm, s.shpMoving, s.shpStatic, s.car, s.trn, s.oth}),
                  c.counters);
        EXPECT_EQ(towns[0].planeLossesNew, c.westPlane);
        EXPECT_EQ(towns[0].armourLossesNew, c.westArmour);
        EXPECT_EQ(towns[0].railLossesNew, c.westRail);
    }
}

TEST_F(EventLog, CountsAtTheNearestTown) {
    // Ties keep the earlier town; the kill count looks at the side's towns only.
    vuskworld::TownList list{{2, 0, 0, "A"}, {1, 100, 0, "C"}, {2, 200, 0, "B"}};
    mp::CountAtNearestTown(150, 0, 2, list.Entries());
    EXPECT_EQ(list[1].otherShotDownNew, 1) << "C and B equally near: C comes first";
    EXPECT_EQ(list[2].ownShotDownNew, 0);
    mp::CountKillAtNearestTown("ehicle", 100, 0, 2, list.Entries());
    EXPECT_EQ(list[0].planeLossesNew, 1) << "A and B equally near among Blue's";
    const struct {
        const char* className;
        int32_t plane, armour, rail;
    } cases[] = {
        {"vehicles.planes.Plane$X", 1, 0, 0}, {"Train_Armor", 0, 0, 1},    {"Artillery", 0, 1, 0}, {"T34", 0, 1, 0},
        {"Ships.USSKiddDD661", 10, 0, 0},     {"Stationary$Tent", 0, 0, 0}};
    for (const auto& c : cases) {
        vuskworld::TownList one{{1, 0, 0, "A"}};
        mp::CountKillAtNearestTown(c.className, 5, 5, 1, one.Entries());
        EXPECT_EQ(one[0].planeLossesNew, c.plane) << c.className;
        EXPECT_EQ(one[0].armourLossesNew, c.armour) << c.className;
        EXPECT_EQ(one[0].railLossesNew, c.rail) << c.className;
        mp::CountKillAtNearestTown(c.className, 5, 5, 2, one.Entries());  // no Blue town: nothing
        mp::CountAtNearestTown(5, 5, 1, nullptr);
    }
    EXPECT_TRUE(mp::IsNearOwnAirfield(98000, 2999, airfields, 2, 1));
    EXPECT_FALSE(mp::IsNearOwnAirfield(98000, 3000, airfields, 2, 1));
    EXPECT_FALSE(mp::IsNearOwnAirfield(98000, 0, airfields, 2, 2));
}

// Captures: never on the own side of the front; behind it by up to four
// escape draws that thin out with depth; always from 100 km.
TEST_F(EventLog, Captures) {
    const mp::TownEntry* t = towns.Entries();
    // A seed whose first four draws all fail their escapes; about three
    // seeds in ten do, so a hundred seeds without one is a fault, not bad
    // luck.
    constexpr unsigned kSeeds = 100;
    unsigned noEscape = 1;
    for (; noEscape <= kSeeds; ++noEscape) {
        CrtSrand(noEscape);
        if (CrtRand() % 10 >= 4 && CrtRand() % 10 >= 3 && CrtRand() % 10 >= 2 && CrtRand() % 10 >= 1) break;
    }
    ASSERT_LE(noEscape, kSeeds) << "no seed fails all four escapes";
    const unsigned escapeAtOnce = testdraws::SeedForFirstDraw(0, 10);
    const struct {
        const char* why;
        double x;
        int32_t side;
        unsigned seed;
        int32_t captured;
        int draws;
    } cases[] = {
        {"red pilot on the red side", 90000, 1, noEscape, 0, 0},
        {"blue pilot on the blue side", 10000, 2, noEscape, 0, 0},
        {"on the front line: the enemy's side", 50000, 1, noEscape, 1, 4},
        {"4 km behind", 48000, 1, escapeAtOnce, 0, 1},
        {"4 km behind, no escape", 48000, 1, noEscape, 1, 4},
        {"10 km behind", 45000, 1, noEscape, 1, 3},
        {"30 km behind", 35000, 1, noEscape, 1, 2},
        {"60 km behind", 20000, 1, noEscape, 1, 1},
        {"100 km behind", 0, 1, escapeAtOnce, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int32_t captured = -1;
        EXPECT_EQ(testdraws::DrawsMadeBy(c.seed, [&] { captured = mp::IsCapturedAt(c.x, 0, t, c.side); }), c.draws);
        EXPECT_EQ(captured, c.captured);
    }
    // No town on either side: equal distances, depth 0, four draws.
    EXPECT_EQ(testdraws::DrawsMadeBy(noEscape, [] { EXPECT_EQ(mp::IsCapturedAt(1, 2, nullptr, 1), 1); }), 4);
}

// The log's draws come from a sequence seeded by the played mission's
// path, so the same log and path give the same captures.
TEST_F(EventLog, CapturesAreSeededByThePath) {
    int32_t sum = 0;
    for (const char* p = kMission; *p; ++p) sum += static_cast<int8_t>(*p);
    CrtSrand(static_cast<unsigned>(sum));
    const int32_t expected = mp::IsCapturedAt(46000, 0, towns.Entries(), 1);
    const int next = CrtRand();
    Add("r0", "P_40E");
    CrtSrand(777);
    ASSERT_EQ(Parse(std::string(kStart) + "12:10:00 r0 bailed out at 46000 0\n"), 0);
    EXPECT_EQ(S(0).state, expected ? mp::PilotState::MIA : mp::PilotState::Bailed);
    EXPECT_EQ(S(0).eventTime, mp::kNoEventTime);
    EXPECT_EQ(CrtRand(), next) << "the sequence stands where the path's seed and the capture test leave it";
}

// The carrier battle: landings need no airfield; planes shot down leave the
// stock; destroyed units cost fuel or base strength; sunk ships leave the
// fleet; credited statics cost base strength.
TEST_F(EventLog, CarrierBattle) {
    Add("r0", "P_40E");
    Add("b0", "BF_109F4");
    Add("b1", "BF_109F4");
    auto group = [&](const char* name, const char* className, int32_t side) {
        mp::MovingGroup& g = record->groups[record->groupCount++];
        CopyText(g.name, name);
        CopyText(g.className, className);
        g.side = side;
    };
    group("0_Ship", "Ships.USSEssexCV9", 1);
    group("4_Ship", "Ships.IJNAkagiCV", 2);
    group("RConvoy", "Ships.Liberty", 1);
    mp::StaticObject& o = record->statics[record->staticCount++];
    CopyText(o.name, "RGun");
    CopyText(o.className, "Artillery$Flak");
    o.side = 1;
    mp::ShipEntry ships[4];
    ships[0].side = 1;
    ships[0].className = "USSEssexCV9";
    ships[0].present = 1;
    ships[1].side = 2;
    ships[1].className = "IJNAkagiCV";
    ships[1].present = 1;
    ships[2].side = 2;
    ships[2].className = "IJNAkagiCV";
    ships[2].present = 1;
    mp::CampaignPlane planes[2];
    planes[0].loadout = mp::FindPlaneKeyNoCase("P_40E");
    planes[0].count = 3;
    planes[1].loadout = mp::FindPlaneKeyNoCase("BF_109F4");
    planes[1].count = 1;
    double redFuel = 50, blueFuel = 50, redBase = 3, blueBase = 2;
    const std::string log = std::string(kStart) +
                            "12:10:00 b0 shot down by r0 at 1 1\n"
                            "12:11:00 b1 shot down by landscape at 1 1\n"
                            "12:12:00 4_Ship0 destroyed by r0 at 1 1\n"
                            "12:13:00 4_Ship1 destroyed by someone at 1 1\n"
                            "12:14:00 RConvoy2 destroyed by b1 at 1 1\n"
                            "12:15:00 RGun destroyed by b0 at 1 1\n"
                            "12:16:00 r0 landed at 99000 0\n";
    dir.Write("events.log", log);
    ASSERT_EQ(record->ParseEventLogCarrier("events.log", kMission, towns.Entries(), ships, planes, 2, redFuel, blueFuel,
                                           redBase, blueBase),
              0);
    EXPECT_EQ(planes[1].count, 0) << "two shot down, one in stock: not below 0";
    EXPECT_EQ(planes[0].count, 3);
    EXPECT_EQ(blueBase, 0.0) << "two Akagi units, base 2";
    EXPECT_EQ(redFuel, 45.0) << "a convoy unit, whoever destroyed it";
    EXPECT_EQ(redBase, 2.0) << "the credited static";
    EXPECT_EQ(ships[1].present, 0);
    EXPECT_EQ(ships[2].present, 0) << "the second unit sinks the second ship of the class";
    EXPECT_EQ(ships[0].present, 1);
    EXPECT_EQ(S(0).shpMoving, 1);
    EXPECT_EQ(S(1).art, 1);
    EXPECT_EQ(S(0).state, mp::PilotState::Landed) << "no airfield needed";
    EXPECT_EQ(Log(), "3.000000 Stat RGun 2.000000\n");

    // Fuel does not fall below 0.
    redFuel = 3;
    record->ResetMission(towns.Entries());
    dir.Write("events.log", std::string(kStart) + "12:14:00 RConvoy2 destroyed by b1 at 1 1\n");
    record->ParseEventLogCarrier("events.log", kMission, towns.Entries(), ships, planes, 2, redFuel, blueFuel, redBase,
                                 blueBase);
    EXPECT_EQ(redFuel, 0.0);
}

// A sunk ship takes the fleet entry of its own whole class before one whose
// class only stands inside its name ("AKA" inside "AKAGI"), whatever their
// order; a class that no entry holds whole still takes the first inside it.
TEST_F(EventLog, ASunkShipTakesItsOwnClassFirst) {
    Add("r0", "P_40E");
    auto group = [&](const char* name, const char* className) {
        mp::MovingGroup& g = record->groups[record->groupCount++];
        CopyText(g.name, name);
        CopyText(g.className, className);
        g.side = 2;
    };
    group("4_Ship", "Ships.AKAGI");
    group("5_Ship", "Ships.AKAGI2");
    mp::ShipEntry ships[3];
    for (int i = 0; i < 2; ++i) {
        ships[i].side = 2;
        ships[i].present = 1;
    }
    ships[0].className = "AKA";
    ships[1].className = "AKAGI";
    mp::CampaignPlane planes[1];
    planes[0].loadout = mp::FindPlaneKeyNoCase("P_40E");
    planes[0].count = 3;
    double redFuel = 50, blueFuel = 50, redBase = 3, blueBase = 3;
    dir.Write("events.log", std::string(kStart) + "12:12:00 4_Ship0 destroyed by r0 at 1 1\n");
    ASSERT_EQ(record->ParseEventLogCarrier("events.log", kMission, towns.Entries(), ships, planes, 1, redFuel, blueFuel,
                                           redBase, blueBase),
              0);
    EXPECT_EQ(ships[1].present, 0) << "the AKAGI sinks";
    EXPECT_EQ(ships[0].present, 1) << "the AKA listed before it sails on";

    record->ResetMission(towns.Entries());
    dir.Write("events.log", std::string(kStart) + "12:13:00 5_Ship0 destroyed by r0 at 1 1\n");
    ASSERT_EQ(record->ParseEventLogCarrier("events.log", kMission, towns.Entries(), ships, planes, 1, redFuel, blueFuel,
                                           redBase, blueBase),
              0);
    EXPECT_EQ(ships[0].present, 0) << "no entry is AKAGI2 whole: the first class inside it";
}

// A damaged or hostile log: over-long lines and lines that hold an event's
// words without its form are passed over with a note; unknown lines are
// passed over silently; the events that could be read still count.
TEST_F(EventLog, DamagedLog) {
    Add("r0", "P_40E");
    Add("b0", "BF_109F4");
    const std::string huge(5000, 'x');
    const std::string log = std::string(kStart) + huge + " b0 shot down by r0\n" +       // line 2
                            std::string(1023, 'y') + "\n" +                              // fits
                            "12:01:00 r0 seat occupied by nobody\n" +                    // no seat
                            "r0 landed at 97000 0\n" +                                   // no time
                            "12:02:00 r0 crashed at somewhere\n" +                       // no place
                            "12:03:00 shot down by r0\n" +                               // no victim word
                            "12:04:00 r0(x) was killed\n" +                              // no seat number
                            "Chat: hello %s%n\n" +                                       // unknown: silent
                            std::string("12:05:00 b0 shot down by r0\0 at 1 1\n", 36) +  // NUL ends it
                            "12:06:00 r0 landed at 97000 0";                             // last line without its end
    ASSERT_EQ(Parse(log), 0);
    EXPECT_EQ(S(0).fgtAi, 1);
    EXPECT_EQ(S(0).state, mp::PilotState::Landed);
    EXPECT_EQ(Log(),
              "Event log line 2 longer than 1023 characters, passed over\n"
              "Event log line 4 is no seat line, passed over: 12:01:00 r0 seat occupied by nobody\n"
              "Event log line 5 has no time or place, passed over: r0 landed at 97000 0\n"
              "Event log line 6 has no time or place, passed over: 12:02:00 r0 crashed at somewhere\n"
              "Event log line 7 has no time, victim or killer, passed over: 12:03:00 shot down by r0\n"
              "Event log line 8 has no time, aircraft or seat, passed over: 12:04:00 r0(x) was killed\n");
}

// A log full of unreadable lines notes the first ones and counts the rest.
TEST_F(EventLog, NotesAreLimited) {
    Add("r0", "P_40E");
    std::string log = kStart;
    for (int i = 0; i < mp::kMaxEventNotes + 250; ++i) log += "r0 crashed at 1 1\n";
    ASSERT_EQ(Parse(log), 0);
    const std::string text = Log();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), mp::kMaxEventNotes + 1);
    EXPECT_NE(text.find("\nEvent log: 250 more lines passed over\n"), std::string::npos);
}

}  // namespace
