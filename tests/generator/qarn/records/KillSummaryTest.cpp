/*
 * Checks how a kill record sorts kills by class name, keeps per-category mission counts beside
 * campaign totals, and saves and prints them. A counted kill raises a category's mission figure
 * and the overall mission count. Reading the summary file fills the campaign totals and their sum,
 * while writing stores each total with the mission's kills added. The printing tests load a small
 * message table first, since the debriefing lines are built from its texts.
 */
#include "qarn/messages/MessageTable.h"
#include "qarn/records/KillSummary.h"
#include "qarn/run/RunCodes.h"

#include "fixtures/QarnFixture.h"

#include <cstdio>
#include <string>

namespace {

using KillSummaryTest = QarnTest;

TEST_F(KillSummaryTest, CountKillByClassName) {
    // Several names match more than one category, so the rows pin which match wins:
    // "vehicles.planes.Plane$" is a ground kill though it contains "Plane", and "Wagon$Tank" is
    // rail though it contains "Tank". A name that matches nothing, such as "buildings.House",
    // falls back to vehicles.
    const struct {
        const char* className;
        KillCount KillSummary::*category;
    } cases[] = {
        {"vehicles.planes.Plane$BF_109G2", &KillSummary::ground},
        {"Plane", &KillSummary::air},
        {"air.IL_2M Plane", &KillSummary::air},
        {"vehicles.stationary.Wagon$Tank", &KillSummary::rail},
        {"vehicles.armor.Armor$X", &KillSummary::armour},
        {"vehicles.tank.Tank$T34_85", &KillSummary::armour},
        {"ships.Ship$Tirpitz", &KillSummary::ships},
        {"vehicles.artillery.Artillery$Flak18", &KillSummary::artillery},
        {"vehicles.Vehicle$GAZ", &KillSummary::vehicles},
        {"Train$Loco", &KillSummary::rail},
        {"Bridge", &KillSummary::bridges},
        {"buildings.House", &KillSummary::vehicles},
    };
    for (const auto& c : cases) {
        // A fresh record for each row, so that both counts must be exactly 1.
        KillSummary k;
        k.CountKill(c.className);
        EXPECT_EQ((k.*c.category).mission, 1) << c.className;
        EXPECT_EQ(k.missionCount, 1);
    }
}

TEST_F(KillSummaryTest, OneBridgeAMission) {
    KillSummary k;
    k.CountKill("Bridge");
    k.CountKill("Bridge");
    EXPECT_EQ(k.bridges.mission, 1);
    EXPECT_EQ(k.vehicles.mission, 1) << "the second bridge counts as a vehicle";
    EXPECT_EQ(k.missionCount, 2);
    k.ResetMission();
    EXPECT_EQ(k.bridges.mission, 0);
    EXPECT_EQ(k.missionCount, 0);
}

TEST_F(KillSummaryTest, ReadAddWrite) {
    // The file holds one total per category, air first and bridges last; their sum, 1 + 2 + ... +
    // 8 = 36, becomes the grand total.
    dir.Write("Camp/Summary.dat", "1 2 3 4 5 6 7 8\r\n");
    KillSummary k;
    k.Read("Camp\\");
    EXPECT_EQ(k.air.total, 1);
    EXPECT_EQ(k.bridges.total, 8);
    EXPECT_EQ(k.grandTotal, 36);
    k.CountKill("Plane");
    k.Write("Camp\\");
    EXPECT_EQ(dir.Read("Camp/Summary.dat"), "2 2 3 4 5 6 7 8\r\n");
    EXPECT_NE(Log().find("===== Camp\\Summary.dat =====\n1 2 3 4 5 6 7 8\n============ eof ==============\n"
                         "===== Camp\\Summary.dat =====\n1 2 3 4 5 6 7 8\n"),
              std::string::npos)
        << "the old file is dumped before reading and before writing";
}

TEST_F(KillSummaryTest, TotalsAtTheEndOfTheIntRangeStayThere) {
    dir.Write("Camp/Summary.dat", "2147483647 21 2 3 4 5 6 7\n");
    KillSummary k;
    k.Read("Camp\\");
    EXPECT_EQ(k.air.total, 2147483647);
    EXPECT_EQ(k.grandTotal, 2147483647) << "the sum stops at the top instead of wrapping";
    // One more kill would take the air total past the int range; the written value stays at
    // 2147483647.
    k.CountKill("Plane");
    k.Write("Camp\\");
    EXPECT_EQ(dir.Read("Camp/Summary.dat"), "2147483647 21 2 3 4 5 6 7\r\n");
}

TEST_F(KillSummaryTest, BadOrMissingFiles) {
    KillSummary k;
    k.missionCount = 3;
    k.Read("Camp\\");  // missing: nothing changes
    EXPECT_EQ(k.missionCount, 3);
    dir.Write("Camp/Summary.dat", "1 2 3 4 5 6 7\n");
    // The 9 tells the outcomes apart: 9 would mean the short file was ignored, 1 that it was
    // partly taken, 0 that the record was reset.
    k.air.total = 9;
    k.Read("Camp\\");
    EXPECT_EQ(k.air.total, 0) << "seven numbers zero the whole record";
    EXPECT_EQ(k.missionCount, 0);
    k.Write("NoFolder\\");  // cannot be written: nothing happens
    EXPECT_FALSE(dir.Exists("NoFolder"));
}

class PrintKillsTest : public KillSummaryTest {
protected:
    void SetUp() override {
        KillSummaryTest::SetUp();
        // The table must be on disk before it is loaded. The width in the gun text is honoured: a
        // count of 2 prints as 00002.
        dir.Write("Qarn/MessageEn.dat",
                  "<CUR_KILLS>\t<This mission:>\n<TOT_KILLS>\t<Campaign:>\n"
                  "<dbrNplanes>\t<Aircraft: %d>\n<dbrNplanesG>\t<On the ground: %d>\n"
                  "<dbrNships>\t<Ships: %d>\n<dbrNtanks>\t<Tanks %s %n: %d>\n<dbrNguns>\t<Guns: %05d>\n"
                  "<dbrNwagons>\t<Wagons: %d>\n<dbrNcars>\t<Cars: %d %d>\n<dbrNbridges>\t<Bridges: %d>\n");
        TheMessages.Load(LanguageNo::English, 0);
    }
    std::string Print(const KillSummary& k) {
        // The caller owns the stream: it must be closed before the read, or buffered text could be
        // missing.
        std::FILE* f = std::fopen("debrief.txt", "wb");
        k.PrintKills(f);
        std::fclose(f);
        return ReadLf("debrief.txt");
    }
};

TEST_F(PrintKillsTest, MissionAndCampaign) {
    KillSummary k;
    k.air.total = 4;
    k.artillery.total = 2;
    k.CountKill("Plane");
    k.CountKill("vehicles.tank.Tank$T34");
    k.CountKill("Bridge");
    // Set by hand, 4 + 2, because assigning category totals directly does not update the sum. The
    // log shows this 6 without the mission's 3 kills, whereas the campaign lines include them:
    // aircraft 4 + 1 = 5.
    k.grandTotal = 6;
    EXPECT_EQ(Print(k),
              " \nThis mission: \nAircraft: 1 \nTanks %s %n: 1 \nBridges: 1 \n"
              "Campaign: \nAircraft: 5 \nTanks %s %n: 1 \nGuns: 00002 \nBridges: 1 \n\n\n");
    EXPECT_NE(Log().find("totKills:6 curKills:3\n"), std::string::npos);
}

TEST_F(PrintKillsTest, TextsAreDataNotFormats) {
    KillSummary k;
    k.CountKill("vehicles.Vehicle$GAZ");
    // "%s" and "%n" of a message text come out as they stand; a second "%d"
    // has no argument.
    EXPECT_EQ(Print(k), " \nThis mission: \nCars: 1 %d \nCampaign: \nCars: 1 %d \n\n\n");
}

// With no mission kills and no campaign total, neither headings nor the log line appear.
TEST_F(PrintKillsTest, NothingToPrint) {
    KillSummary k;
    EXPECT_EQ(Print(k), "");
    EXPECT_EQ(Log(), "");
}

// Air kills are still counted here, but their line is dropped from both sections; planes destroyed
// on the ground keep theirs.
TEST_F(PrintKillsTest, PacificLeavesOutAirVictories) {
    PacificTheatre = true;
    KillSummary k;
    k.air.total = 10;
    k.grandTotal = 10;
    k.CountKill("Plane");
    k.CountKill("vehicles.planes.Plane$A6M2");
    EXPECT_EQ(Print(k), " \nThis mission: \nOn the ground: 1 \nCampaign: \nOn the ground: 1 \n\n\n");
}

// A mission without kills loses its whole section, heading and leading blank line included.
TEST_F(PrintKillsTest, OnlyTheCampaign) {
    KillSummary k;
    k.ships.total = 3;
    k.grandTotal = 3;
    EXPECT_EQ(Print(k), "Campaign: \nShips: 3 \n\n\n");
}

}  // namespace
