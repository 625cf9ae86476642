/*
 * Writes mission briefings from a hand-filled campaign state and checks the resulting text, piece
 * by piece or against golden files. The fixture fills the global settings, a small message table
 * and one mission record; a test changes some of these and calls Write, which runs the writer and
 * reads its file back. The writer also changes the state it is given: it stores the weather word,
 * may lengthen the mission keys and uses up a flag that permits this. Later calls within one test
 * therefore see what earlier ones left behind.
 */
#include "fixtures/VuskFixture.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/messages/MessageTable.h"
#include "vusk/mission/Briefing.h"
#include "vusk/run/RunExit.h"

#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include "DeathTests.h"
#include "TestEnv.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace {


// Each line pairs a key with its text. The keys ending in a small i hold the imperial wording,
// where "%d,%03d" takes thousands and remainder apart, so 3500 prints as 3,500. Names such as
// Saltpan, SPIT and Sidi_Nasr have no entry on purpose of the lookup: the tests need both found
// and unfound keys.
const char kMessages[] =
    "<June> <June>\n"
    "<nSHR> <Sortie>\n"
    "<hMETEO> <%s %d:%02d %s, base %d m>\n"
    "<hMETEOi> <%s %d:%02d %s, base %d,%03d ft>\n"
    "<hCHOOSE> <Choose.>\n"
    "<Good> <good>\n"
    "<Snow> <snow>\n"
    "<hROUTE> <Route %d km up to %d m>\n"
    "<hROUTEi> <Route %d mi up to %d,%03d ft>\n"
    "<RedStrike4> <Four %s>\n"
    "<Recon> <Recon %d %s>\n"
    "<Escort> <Escort %d %s from %s>\n"
    "<Escort(JA)> <Esc %d %s>\n"
    "<Patrol> <Patrol %d %s from %s>\n"
    "<NoPatrol> <No patrol>\n"
    "<Enemy> <Enemy near %s>\n"
    "<Supply> <Supply %s to %s>\n"
    "<Strike> <Strike %d %s. >\n"
    "<RedColumnEsc> <Columns near %s, escorted>\n"
    "<BlueReconEsc> <Recon near %s, escorted>\n"
    "<AttCarrRed> <Sink carriers. >\n"
    "<AttCarrBlue> <Sink carriers. >\n"
    "<FleetPatrol> <Cover %d %s. >\n"
    "<target area> <the area>\n"
    "<P_40E> <Kittyhawk>\n"
    "<Dunefield> <Dune Field>\n";

struct Point {
    double x, y, altitude;
};

// Refills the route from its first point, so whatever it held is dropped. The mark is a zero-based
// index into the points: mark 2 in a four-point route is the third one.
void SetRoute(mp::Flight& flight, std::initializer_list<Point> points, int32_t mark) {
    mp::Route& r = flight.route;
    r.count = 0;
    for (const Point& p : points) {
        Waypoint& w = r.points[r.count++];
        // Set replaces the whole waypoint, so the position has to be filled in after it.
        w = Waypoint::Set(300.0, p.altitude, NORMFLY);
        w.x = p.x;
        w.y = p.y;
    }
    r.targetMark = mark;
}

// A land mission on a western map: Red flies a four-plane strike on a
// column with three escorts and a supply flight, Blue a reconnaissance with
// six escorts (counts and key from the carrier values) and a patrol whose
// plane no key names.
class VuskBriefing : public VuskTest {
protected:
    void SetUp() override {
        VuskTest::SetUp();
        // The briefing's Name line prints this time, as "GMT  9:05, Fri, 17 Dec". Without a fixed
        // value the golden files would differ on each run.
        testhost::SetEnv("UX7_GEN_TIME", "2004-12-17T09:05:00");
        TheConf.campaignDir = "camp/";
        dir.Write("camp/Report.dat", "Top pilots\r\n");
        Load(kMessages);
        calendar.SetDate(20615);

        state = std::make_unique<mp::CampaignState>();
        state->mission = std::make_unique<mp::MissionRecord>();
        mp::MissionRecord& m = *state->mission;
        CopyText(m.map, "Normandy/load1.ini");
        // The hour is a decimal fraction: 10.75 prints as 10:45.
        m.TIME = 10.75;
        m.CloudType = 1;
        m.CloudHeight = 1200.0;
        m.redFlightCount = m.blueFlightCount = 1;
        // 25,999.9 m to the mark: 25 km, 15 miles; highest 1,500.4 m.
        SetRoute(m.redFlights[0], {{0, 0, 0}, {10000, 0, 1500.4}, {25999.9, 0, 100}, {0, 0, 0}}, 2);
        // The legs of 30 km and 40 km put the mark 50 km from the start, a round figure for the
        // route line.
        SetRoute(m.blueFlights[0], {{0, 0, 0}, {30000, 40000, 2500.9}, {0, 0, 0}}, 1);

        ServerConf& c = TheConf;
        c.nAttRed = 4;
        c.pAttRed = "P_40E";
        c.nEscRed = 3;
        c.pEscRed = "SPIT";
        c.redHomeAirfield = "Dunefield";
        c.redSecondAirfield = "Saltpan";
        c.redTransportCount = 1;
        c.redTransportPlane = "C_47";
        c.blueRecon = 1;
        c.nAttBlue = 2;
        c.pAttBlue = "FW_189A2";
        // Blue's escort is given in the carrier fields alone, with nEscBlue left unset, so that
        // the briefing has to take it over from there.
        c.nEscBlueC = 6;
        c.pEscBlueC = "BF_109F4";
        c.nPatBlue = 4;
        c.blueHomeAirfield = "Saltpan";
        c.blueSecondAirfield = "Wadi_Kel";
        state->redMissionKey = "RedColumn";
        state->blueMissionKey = "BlueRecon";
        state->redAreaName = "Sidi_Nasr";
        state->blueAreaName = "target area";
    }
    // The variable belongs to the whole process and would otherwise reach the tests that run after
    // this one.
    void TearDown() override {
        testhost::UnsetEnv("UX7_GEN_TIME");
        VuskTest::TearDown();
    }
    // Replaces the message table. The file has to be written before Load reads it, so a test with
    // special texts calls this again with its own list.
    void Load(const std::string& messages) {
        WriteMessages(messages);
        mp::Messages.SetPrefix("US_");
        mp::Messages.Load(mp::language::English);
    }
    // Returns the text with plain line feeds. A test that checks the carriage returns must read
    // the file itself. The state is shared between calls, even when the path differs.
    std::string Write(const char* path = "camp/VK(464)01.properties") {
        mp::WriteBriefing(*state, path, situation, "Report.dat", calendar, "VK(464)01");
        return ReadLf(path);
    }
    // The part of the Description from the marker to the next "</ARMY>".
    static std::string Part(const std::string& text, const std::string& from) {
        // A missing marker gives an empty string, which makes the searches in it fail. If the
        // closing tag is missing, the length becomes huge and substr takes everything up to the
        // end.
        const std::size_t at = text.find(from);
        if (at == std::string::npos) return "";
        return text.substr(at, text.find("</ARMY>", at) - at);
    }

    std::string situation = "Line one\nLine two\n";  // the pass's situation text
    mp::Calendar calendar;
    std::unique_ptr<mp::CampaignState> state;
};

TEST_F(VuskBriefing, LandBriefingAgainstGoldenFile) {
    // The comma runs the writer first and then reads the raw bytes; the text that Write returns
    // has already lost its carriage returns.
    const std::string bytes = (Write(), dir.Read("camp/VK(464)01.properties"));
    EXPECT_TRUE(AllLinesEndInCrLf(bytes));
    EXPECT_EQ(Lf(bytes), MissionGolden("Briefing.properties"));
    EXPECT_STREQ(state->mission->weatherWord, "Good");
    EXPECT_EQ(TheConf.nEscBlue, 6) << "the carrier value stays";
    EXPECT_EQ(TheConf.pEscBlue, std::string("BF_109F4"));
}

// "Esc" lengthens the keys of the armies with escorts once per run: the
// first pass appends it, the later passes use the lengthened keys.
TEST_F(VuskBriefing, EscortSuffixOncePerRun) {
    // In the first pass Red has no escort and Blue has six, so Blue's key alone grows. Giving Red
    // an escort afterwards changes nothing, because that pass has used up the flag for both
    // armies.
    TheConf.nEscRed = 0;
    Write();
    EXPECT_EQ(state->redMissionKey, "RedColumn") << "no escort, no suffix";
    EXPECT_EQ(state->blueMissionKey, "BlueReconEsc");
    TheConf.nEscRed = 3;
    const std::string second = Write("camp/VK(464)01_ru.properties");
    EXPECT_EQ(state->redMissionKey, "RedColumn") << "the suffix is spent for the run";
    EXPECT_EQ(state->blueMissionKey, "BlueReconEsc");
    // The table has no plain BlueRecon entry, so this line can appear only if the second pass
    // looks up the lengthened key.
    EXPECT_NE(second.find("Recon near the area, escorted"), std::string::npos);
}

// Follows the choice of the task text. A count with its own entry wins, as RedStrike4 for 4
// planes; 3 has none and falls back to the general RedStrike, which prints the number. A
// reconnaissance uses the Recon text even with 0 planes, and "No escort" appears only where there
// are planes to escort.
TEST_F(VuskBriefing, TaskAndEscortLines) {
    const struct {
        int32_t recon, nAtt, nAttC, nEsc;
        const char* task;
    } cases[] = {
        {0, 0, 0, 0, "\\n\\n\\n"},                             // no task line and no "NoEscort", their breaks stay
        {0, 0, 6, 0, "Six Kittyhawk\\nNo escort\\n\\n"},       // the carrier count is taken
        {0, 3, 0, 0, "Strike 3 Kittyhawk\\nNo escort\\n\\n"},
        {0, 4, 0, 0, "Four Kittyhawk\\nNo escort\\n\\n"},
        {1, 3, 0, 0, "Recon 3 Kittyhawk\\nNo escort\\n\\n"},
        {1, 0, 0, 0, "Recon 0 Kittyhawk\\n\\n\\n"},
    };
    Load(std::string(kMessages) +
         "<RedStrike6> <Six %s>\n<RedStrike> <Strike %d %s>\n<NoEscort> <No escort>\n<RedColumn> <Columns near %s>\n");
    for (const auto& c : cases) {
        // Every case sets the four counts again, since the settings live on from one pass to the
        // next.
        TheConf.redRecon = c.recon;
        TheConf.nAttRed = c.nAtt;
        TheConf.nAttRedC = c.nAttC;
        TheConf.nEscRed = c.nEsc;
        const std::string red = Part(Write(), "<ARMY RED>");
        // The weather line ends in "ft" and a written-out line break, a backslash and an n, which
        // makes four characters to step over. What follows, up to "Columns", is the task and
        // escort lines.
        const std::string afterWeather = red.substr(red.find("ft\\n") + 4);
        EXPECT_EQ(afterWeather.substr(0, afterWeather.find("Columns")), c.task) << c.nAtt << " " << c.nAttC;
    }
}

// The bases come out as multiples of 500 ft, rounded down: 1,200 m is 3,937 ft and gives 3,500;
// 500 m is 1,640 ft and gives 1,500. 100 m would be 328 ft and is raised to the minimum.
TEST_F(VuskBriefing, ImperialUnitsOnTheWesternMaps) {
    const struct {
        const char* map;
        double cloudBase;
        const char* redWeather;
    } cases[] = {
        {"Normandy/load1.ini", 1200.0, "base 3,500 ft"},
        {"Ardennes/wload.ini", 500.0, "base 1,500 ft"},
        {"Net8Islands/load.ini", 100.0, "base 1,000 ft"},  // never below 1,000 ft
        {"Moscow/load.ini", 1200.0, "base 1200 m"},
    };
    for (const auto& c : cases) {
        CopyText(state->mission->map, c.map);
        state->mission->CloudHeight = c.cloudBase;
        const std::string text = Write();
        EXPECT_NE(Part(text, "<ARMY RED>").find(c.redWeather), std::string::npos) << c.map;
        EXPECT_NE(Part(text, "<ARMY BLUE>").find(std::to_string(static_cast<int>(c.cloudBase)) + " m"),
                  std::string::npos)
            << "Blue reads metres everywhere";
        const bool western = std::string(c.map) != "Moscow/load.ini";
        // Comparing the search result with the flag checks both directions: the imperial line must
        // be there on a western map and absent on the other. The height follows the same steps,
        // 1,500.4 m or 4,922 ft giving 4,500.
        EXPECT_EQ(Part(text, "<ARMY RED>").find("Route 15 mi up to 4,500 ft") != std::string::npos, western);
        EXPECT_EQ(Part(text, "<ARMY RED>").find("Route 25 km up to 1500 m") != std::string::npos, !western);
    }
}

// Types 5 and 6 have a winter word of their own. The test reads the stored word and not the
// briefing, because the table has texts for just two of the weather words.
TEST_F(VuskBriefing, WeatherWords) {
    const struct {
        int32_t cloudType, winter;
        const char* word;
    } cases[] = {{0, 0, "Clear"}, {4, 1, "Blind"}, {5, 0, "Rain"}, {5, 1, "Snow"}, {6, 0, "Thunderstorm"},
                 {6, 1, "Snowstorm"}};
    for (const auto& c : cases) {
        state->mission->CloudType = c.cloudType;
        state->mission->winter = c.winter;
        Write();
        EXPECT_STREQ(state->mission->weatherWord, c.word);
    }
}

TEST_F(VuskBriefing, MissingSituationAndReportAddNothing) {
    situation.clear();
    std::remove((dir / "camp/Report.dat").c_str());
    const std::string text = Write();
    // With both sources gone, one empty line remains between the weather and the closing request.
    // The double backslashes match breaks that stand in the file as two characters.
    EXPECT_NE(text.find("base 1200 m\\n\\nChoose."), std::string::npos) << text;
}

// Pieces of 1,023 characters of a report page's line, of 19,999 of the
// situation text's, as a read of that many gives them: a line of 19,999
// leaves its line end to a piece of its own; the last line without one.
TEST_F(VuskBriefing, LongLinesInPieces) {
    dir.Write("camp/Report.dat", std::string(1500, 'r') + "\n");
    situation = "s\n" + std::string(20000, 'a') + "\n" + std::string(19999, 'b') + "\nc";
    const std::string text = Write();
    // Each piece gets a break of its own. 20,000 characters split into 19,999 and 1, and 1,500
    // into 1,023 and 477; the 19,999 letters b are followed by an empty piece, hence the two
    // breaks before the c.
    EXPECT_NE(text.find("\\ns\\n" + std::string(19999, 'a') + "\\na\\n" + std::string(19999, 'b') + "\\n\\nc\\n" +
                        std::string(1023, 'r') + "\\n" + std::string(477, 'r') + "\\n\\nChoose."),
              std::string::npos);
}

TEST_F(VuskBriefing, BriefingThatCannotBeWritten) {
    UX7_EXPECT_EXIT(Write("nofolder/x.properties"), ExitCode(exitcode::NotGenerated), "");
    // The log is read after the exit, so the message must be written before the run ends.
    EXPECT_EQ(Log(), "Can't write nofolder/x.properties\n");
}

// The lookups that find their key draw: on the escort line the arguments
// from the last (the airfield) to the first, the format last; on the
// mission line the format first, then its argument.
TEST_F(VuskBriefing, LookupOrder) {
    // Two texts for one key make the lookup draw between them, and the digit in the text shows
    // which was drawn. The short table replaces the full one, so keys missing here cannot use up a
    // draw.
    Load("<Escort> <E0 %d %s %s>\n<Escort> <E1 %d %s %s>\n<SPIT> <S0>\n<SPIT> <S1>\n<Dunefield> <D0>\n"
         "<Dunefield> <D1>\n<RedColumnEsc> <C0 %s>\n<RedColumnEsc> <C1 %s>\n<Sidi_Nasr> <N0>\n<Sidi_Nasr> <N1>\n");
    // Five two-way draws can agree by chance even in a wrong order; nine seeds make that unlikely.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        CrtSrand(seed);
        // Declarators are evaluated from left to right, so these names take the draws in the order
        // the briefing is expected to make them.
        const int airfield = CrtRand() % 2, plane = CrtRand() % 2, escort = CrtRand() % 2;
        const int format = CrtRand() % 2, area = CrtRand() % 2;
        const std::string expected = "E" + std::to_string(escort) + " 3 S" + std::to_string(plane) + " D" +
                                     std::to_string(airfield) + "\\n\\nC" + std::to_string(format) + " N" +
                                     std::to_string(area) + "\\n";
        // Starts the same sequence again for the writer. The key and the flag must be restored
        // together: the flag alone would append a second "Esc", the key alone would leave
        // RedColumn, which this table lacks.
        CrtSrand(seed);
        state->redMissionKey = "RedColumn";
        state->escortSuffixPending = true;
        EXPECT_NE(Write().find(expected), std::string::npos) << seed << " " << expected;
    }
}

// ---- Carrier battle ----

class VuskCarrierBriefing : public VuskBriefing {
protected:
    // Turns the land fixture into a carrier battle. Resetting the settings clears the land values,
    // so the campaign folder must be set again, while the mission record, the date and the message
    // table stay as they were.
    void SetUp() override {
        VuskBriefing::SetUp();
        mp::Messages.SetPacific(true);
        TheConf = ServerConf();
        TheConf.campaignDir = "camp/";
        TheConf.carrierBattle = true;
        ServerConf& c = TheConf;
        c.nAttRedC = 6;
        c.pAttRedC = "SBD_3";
        c.nPatRedC = 4;
        c.pPatRedC = "F4F_3";
        c.nAttBlue = 3;
        c.pAttBlue = "D3A1";
        c.nEscBlueC = 2;
        c.pEscBlueC = "A6M2";
        state->redMissionKey = "AttCarrRed";
        state->redCoverKey = "FleetPatrol";
        state->blueMissionKey = "AttCarrBlue";
        state->blueCoverKey = "FleetPatrol";
        CopyText(state->mission->map, "CoralSea/load.ini");
        state->mission->CloudType = 5;
        state->mission->winter = 1;
    }
};

TEST_F(VuskCarrierBriefing, AgainstGoldenFile) {
    const std::string bytes = (Write(), dir.Read("camp/VK(464)01.properties"));
    EXPECT_TRUE(AllLinesEndInCrLf(bytes));
    EXPECT_EQ(Lf(bytes), MissionGolden("CarrierBriefing.properties"));
    // Blue does have two escorts here, so in a land mission its key would have grown.
    EXPECT_EQ(state->blueMissionKey, "AttCarrBlue") << "no suffix in the carrier battle";
}

TEST_F(VuskCarrierBriefing, BattleOverEndsAfterTheReport) {
    TheConf.carrierBattleOver = true;
    Write();
    // Compares raw bytes, since the real line ends matter here: two of them divide the three
    // lines, and the other breaks are written-out characters within the description. Neither the
    // army sections nor the closing request follow.
    const std::string bytes = dir.Read("camp/VK(464)01.properties");
    EXPECT_EQ(bytes,
              "Name VK(464)01 GMT  9:05, Fri, 17 Dec\r\nShort Sortie\r\nDescription <ARMY NONE>\\nJune 15,1942 "
              "10:45 snow, base 1200 m\\nLine one\\nLine two\\nTop pilots\\n\\n")
        << "three physical lines, the last without a line break";
}

}  // namespace
