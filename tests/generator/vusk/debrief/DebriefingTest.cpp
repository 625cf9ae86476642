#include "fixtures/VuskCampaign.h"
#include "fixtures/VuskDebrief.h"
#include "fixtures/VuskWorld.h"

#include "vusk/campaign/CampaignState.h"
#include "vusk/debrief/Debriefing.h"
#include "vusk/messages/MessageTable.h"

#include "DeathTests.h"

#include <memory>
#include <string>

namespace {

using vuskdebrief::MissionText;
using vuskdebrief::WingText;

const char* const kReportPages[] = {"Report.dat",    "Report_ru.dat", "Report_fr.dat", "Report_de.dat",
                                    "Report_cs.dat", "Report_pl.dat", "Report_hu.dat"};

// A land war of two towns and two airfields; the played mission has a red
// and a blue fighter of two planes each and a blue column.
class Debriefing : public VuskDebriefTest {
protected:
    void SetUp() override {
        VuskDebriefTest::SetUp();
        WriteMessages("<TOP_LIST> <Best>\n<RANKr0> <Sgt. >\n");
        dir.Write("Vusk/US_MessageRu.dat", "<TOP_LIST> <\xCB\xF3\xF7\xF8\xE8\xE5>\n");
        mp::Messages.SetPrefix("US_");
        mp::Messages.Load(mp::language::English);
        state = std::make_unique<mp::CampaignState>();
        vuskcampaign::AddTown(*state, 2, "West", 0, 0);
        vuskcampaign::AddTown(*state, 1, "East", 100000, 0);
        state->world = vuskworld::NewWorld();
        vuskworld::AddAirfield(*state->world, 1, 99000, 0, 95000, 0, "Home");
        state->world->airfields[0].waypoints[3].x = 98000;
        vuskworld::AddAirfield(*state->world, 2, 1000, 0, 5000, 0, "Away");
        state->world->airfields[1].waypoints[3].x = 2000;
        WingText red{"usa0100", 2, "P_40E", 99};
        red.route = {"TAKEOFF 99000 0 0 0", "NORMFLY 50000 0 500 300", "LANDING 98000 0 0 0"};
        WingText blue{"g0100", 2, "BF_109F4", 98};
        blue.route = {"TAKEOFF 1000 0 0 0", "NORMFLY 50000 0 500 300", "LANDING 2000 0 0 0"};
        dir.Write("camp/VK(464)07.mis",
                  MissionText({red, blue}, "[Chiefs]\n  BCol Chief.Column_Vehicles 2\n[BCol_Road]\n[NStationary]\n") +
                      vuskdebrief::kFrontMarkers);
    }
    int32_t Debrief(const std::string& log, const char* mission = "camp/VK(464)07.mis") {
        dir.Write("events.log", log);
        return mp::DebriefServerLog(*state, "events.log", mission);
    }
    std::unique_ptr<mp::CampaignState> state;
};

const char kLog[] =
    "20:00:00 Mission: VK(464)07.mis is Playing\n"
    "20:00:05 usa01000(0) seat occupied by Alice at 99000 0\n"
    "20:00:06 g01000(0) seat occupied by Bob at 1000 0\n"
    "20:10:00 g01001 shot down by usa01000 at 60000 0\n"
    "20:11:00 BCol0 destroyed by usa01000 at 40000 0\n"
    "20:20:00 usa01000 landed at 98500 0\n"
    "20:21:00 g01000 crashed at 3000 0\n";

TEST_F(Debriefing, LandWar) {
    dir.Write("camp/Losses.dat", "West 1 2 3 4 5 6\nEast 0 0 0 0 0 0\n");
    dir.Write("camp/Warriors.dat", "1 0 0 0 4 40 0 Alice\n");
    ASSERT_EQ(Debrief(kLog), 0);
    EXPECT_EQ(ReadLf("camp/Warriors.dat"), "1 0 1 1 5 97 0 Alice\n2 0 0 0 1 0 0 Bob\n");
    EXPECT_EQ(ReadLf("camp/Losses.dat"), "West 1 2 3 5 5 6\nEast 0 1 0 0 0 0\n")
        << "the kill of a blue column near West, the blue fighter near East";
    EXPECT_EQ(ReadLf("camp/Airfields.dat"), "Home:0\nAway:1\n") << "Bob crashed: his home airfield's counter";
    EXPECT_NE(ReadLf("Parsed.dat").find("POINTS\nRed: 6 Blue: -5\nRED VICTORY\n"), std::string::npos)
        << ReadLf("Parsed.dat");
    for (const char* page : kReportPages) {
        EXPECT_TRUE(AllLinesEndInCrLf(dir.Read(std::string("camp/") + page))) << page;
    }
    EXPECT_EQ(ReadLf("camp/Report.dat"),
              "Best\n\n1. Sgt. Alice nSorties5 nKills1 nKIA0\n2. RANKb0Bob nSorties1 nKills0 nKIA0\n");
    EXPECT_EQ(ReadLf("camp/Report_ru.dat").substr(0, 38), "\\u041B\\u0443\\u0447\\u0448\\u0438\\u0435\n\n");
    EXPECT_EQ(ReadLf("camp/Report_de.dat").substr(0, 6), "Best\n\n") << "a language without its file: English";
    EXPECT_EQ(state->debrief, nullptr);
    EXPECT_EQ(Log(),
              "===== camp/Warriors.dat =====\n1 0 1 1 5 97 0 Alice\n2 0 0 0 1 0 0 Bob\n"
              "============ eof ==============\n");
}

// Without the played mission the run stops unscored (-102); without the
// event log the debriefing stops; nothing but the log line is written (a
// carrier battle keeps its convoy's bonus).
TEST_F(Debriefing, MissingFiles) {
    UX7_EXPECT_EXIT(Debrief(kLog, "camp/VK(464)08.mis"), ExitCode(-102), "");
    EXPECT_EQ(Log(), "Can't open camp/VK(464)08.mis\n");
    for (const char* file : {"Parsed.dat", "camp/Warriors.dat", "camp/Losses.dat", "camp/Airfields.dat",
                             "camp/Report.dat", "camp/Status.dat"}) {
        EXPECT_FALSE(dir.Exists(file)) << file;
    }
    dir.Write("Vusk.log", "");
    ASSERT_EQ(mp::DebriefServerLog(*state, "none.log", "camp/VK(464)07.mis"), -1);
    EXPECT_EQ(Log(), "Can't open none.log\n");
    EXPECT_FALSE(dir.Exists("Parsed.dat"));
    EXPECT_FALSE(dir.Exists("camp/Losses.dat"));

    TheConf.carrierBattle = true;
    TheConf.missionKind = MissionKind::ProtectConvoy;
    TheConf.carrierMode = 2;
    state->carrierStatus = mp::CarrierStatus{50, 70, 60, 80};
    ASSERT_EQ(mp::DebriefServerLog(*state, "none.log", "camp/VK(464)07.mis"), -1);
    EXPECT_EQ(ReadLf("camp/Status.dat"), "Red: 60.000000 50.000000 Blue: 80.000000 90.000000\n");
    EXPECT_FALSE(dir.Exists("Parsed.dat"));
    EXPECT_FALSE(dir.Exists("camp/Fleet.dat"));
}

// A kill by an aircraft of the mission whose victim is none of its aircraft
// ends the run with -100 in the middle of the event log: neither the
// scoring, the pilots' statistics, the report pages nor the state files are
// written, in the land war or in the carrier battle (where the convoy's
// bonus and the stocks already spent are not saved either).
TEST_F(Debriefing, UnattributableKillStopsTheRun) {
    const std::string log = std::string(kLog) + "20:30:00 stranger shot down by usa01000 at 1 1\n";
    for (const bool carrier : {false, true}) {
        SCOPED_TRACE(carrier ? "carrier battle" : "land war");
        TheConf.carrierBattle = carrier;
        TheConf.missionKind = carrier ? MissionKind::ProtectConvoy : 0;
        dir.Write("Vusk.log", "");
        UX7_EXPECT_EXIT(Debrief(log), ExitCode(-100), "");
        EXPECT_EQ(Log(), "Error - can't parse string:\n20:30:00 stranger shot down by usa01000 at 1 1\n");
        for (const char* file : {"Parsed.dat", "camp/Warriors.dat", "camp/Losses.dat", "camp/Airfields.dat",
                                 "camp/Status.dat", "camp/Fleet.dat", "camp/Planes.dat"}) {
            EXPECT_FALSE(dir.Exists(file)) << file;
        }
        for (const char* page : kReportPages) EXPECT_FALSE(dir.Exists(std::string("camp/") + page)) << page;
    }
}

// The convoy of the mission just played brings its cargo: fuel or base
// strength of the side it served, up to 100.
TEST_F(Debriefing, ConvoyBonus) {
    const struct {
        int32_t kind;
        int32_t mode;
        mp::CarrierStatus before;
        const char* status;  // Red: base fuel Blue: base fuel
    } cases[] = {
        {MissionKind::ProtectConvoy, 2, {10, 70, 10, 10}, "Red: 10.000000 10.000000 Blue: 10.000000 90.000000\n"},
        {MissionKind::ProtectConvoy, 2, {10, 85, 10, 10}, "Red: 10.000000 10.000000 Blue: 10.000000 100.000000\n"},
        {MissionKind::ProtectConvoy, 1, {10, 10, 10, 10}, "Red: 10.000000 30.000000 Blue: 10.000000 10.000000\n"},
        {MissionKind::AttackConvoy, 2, {10, 10, 10, 10}, "Red: 30.000000 10.000000 Blue: 10.000000 10.000000\n"},
        {MissionKind::AttackConvoy, 0, {10, 10, 10, 95}, "Red: 10.000000 10.000000 Blue: 100.000000 10.000000\n"},
        {MissionKind::AttackCarrier, 2, {10, 10, 10, 10}, "Red: 10.000000 10.000000 Blue: 10.000000 10.000000\n"},
    };
    TheConf.carrierBattle = true;
    for (const auto& c : cases) {
        TheConf.missionKind = c.kind;
        TheConf.carrierMode = c.mode;
        state->carrierStatus = c.before;
        mp::DebriefServerLog(*state, "none.log", "camp/VK(464)07.mis");
        EXPECT_EQ(ReadLf("camp/Status.dat"), c.status) << c.kind << " " << c.mode;
    }
}

}  // namespace
