#include "qarn/run/CampaignFiles.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using CampaignFilesTest = QarnTest;

TEST_F(CampaignFilesTest, CareerIdFromTheCampaignPath) {
    const struct {
        const char* path;
        const char* lowered;
        const char* id;
        const char* log;
    } cases[] = {
        {"Missions\\Campaign\\RU\\QARN_A_unit\\", "missions/campaign/ru/qarn_a_unit/", "RuA",
         "Career ID: RuA\n"},
        {"missions\\campaign\\de\\qarn_b_\\", "missions/campaign/de/qarn_b_/", "DeB", "Career ID: DeB\n"},
        {"missions/campaign/US/Qarn_z_x/", "missions/campaign/us/qarn_z_x/", "UsZ", "Career ID: UsZ\n"},
        {"Missions\\Campaign\\de\\single\\", "missions/campaign/de/single/", "UsZ",
         "can't get campaign ID from missions/campaign/de/single/\n"},
        {"missions\\campaign\\de\\qarn_b\\", "missions/campaign/de/qarn_b/", "UsZ",
         "can't get campaign ID from missions/campaign/de/qarn_b/\n"},
    };
    for (const auto& c : cases) {
        dir.Write("Qarn.log", "");
        char path[128];
        std::strcpy(path, c.path);
        GetCareerId(path);
        EXPECT_STREQ(path, c.lowered);
        EXPECT_STREQ(CareerId, c.id) << c.path << " (a path without a match keeps the last id)";
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(CampaignFilesTest, MissionTime) {
    const struct {
        const char* text;
        int minutes;
    } cases[] = {
        {"[MAIN]\r\n  MAP Moscow/load.ini\r\n  TIME 12.5\r\n  TIME 8.0\r\n", 750},
        {"[MAIN]\n  TIME 9.25\n", 555},
        {"[MAIN]\n  CloudType 1\n", 0},
        {"  XTIME 7\n", 420},  // "TIME " anywhere in the line
        {"  TIME x\n  TIME 8\n", 0},  // the first line with "TIME " decides
        {"  TIME 1e300\n", 2147483647},  // no time of day: saturates
        {"  TIME -1e300\n", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        dir.Write("Camp/Qarn1.mis", c.text);
        EXPECT_EQ(ReadMissionTime("camp\\qarn1.MIS"), c.minutes) << c.text;
    }
}

TEST_F(CampaignFilesTest, MissionFileMissingStops) {
    UX7_EXPECT_EXIT(ReadMissionTime("Camp\\none.mis"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't open mission file\n");
    UX7_EXPECT_EXIT(ReadMissionTime("..\\none.mis"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Refused file name ..\\none.mis: name leaves its folder\n");
}

TEST_F(CampaignFilesTest, CopyFileOrDieOffersStalingradTwice) {
    dir.Write("Qarn/confRu.ini", "[Maps]\nMoscow 1 2\nStalingrad 3 4\nStalingradX\nKursk\nStalingrad 9");
    dir.Write("camp/conf.dat", "the old one");
    CopyFileOrDie("Qarn\\confru.ini", "camp\\conf.dat");
    EXPECT_EQ(dir.Read("camp/conf.dat"),
              "[Maps]\r\nMoscow 1 2\r\nStalingrad 3 4\r\nStalingrad2 3 4\r\nStalingradX\r\nStalingrad2X\r\n"
              "Kursk\r\nStalingrad 9\r\nStalingrad2 9");
    EXPECT_FALSE(dir.Exists("camp/conf.dat.tmp"));
}

TEST_F(CampaignFilesTest, CopyFileOrDieStops) {
    dir.Write("Qarn/confRu.ini", "x\n");
    UX7_EXPECT_EXIT(CopyFileOrDie("Qarn\\confDe.ini", "camp\\conf.dat"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't open source file to copy:\nQarn\\confDe.ini\n");
    UX7_EXPECT_EXIT(CopyFileOrDie("Qarn\\confRu.ini", "nofolder\\conf.dat"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't open target file to copy:\nnofolder\\conf.dat\n");
}

TEST_F(CampaignFilesTest, CopyTextFile) {
    dir.Write("a.txt", "one\ntwo\r\nthree");
    EXPECT_TRUE(CopyTextFile("A.TXT", "b.txt"));
    EXPECT_EQ(dir.Read("b.txt"), "one\r\ntwo\r\nthree");
    EXPECT_FALSE(CopyTextFile("missing.txt", "c.txt"));
    EXPECT_FALSE(dir.Exists("c.txt"));
    EXPECT_FALSE(CopyTextFile("a.txt", "nofolder\\c.txt"));
    EXPECT_EQ(Log(), "");
}

// Only "end.mis" is dropped: once the campaign has ended, its list keeps its
// missions however often its last turn runs. Empty lines after the list are
// not its last line.
TEST_F(CampaignFilesTest, DropLastCampaignLine) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"qarn1.mis\r\nqarn2.mis\r\nend.mis\r\n", "qarn1.mis\r\nqarn2.mis\r\n"},
        {"qarn1.mis\nqarn2.mis\r\nend.mis", "qarn1.mis\nqarn2.mis\r\n"},  // byte for byte; no end on the last
        {"qarn1.mis\nEND.MIS\n", "qarn1.mis\n"},
        {"qarn1.mis\r\nend.mis\r\n\r\n\n", "qarn1.mis\r\n"},  // blank lines after the list are no mission
        {"qarn1.mis\r\nqarn2.mis\r\n", "qarn1.mis\r\nqarn2.mis\r\n"},  // ended already
        {"qarn1.mis\r\nlast.mis\r\n", "qarn1.mis\r\nlast.mis\r\n"},
        // Blanks and tabs around "end.mis" (an editor's) do not hide it.
        {"qarn1.mis\r\nend.mis \r\n", "qarn1.mis\r\n"},
        {"qarn1.mis\r\n\t End.mis\t\r\n", "qarn1.mis\r\n"},
    };
    for (const auto& c : cases) {
        dir.Write("Camp/campaign.ini", std::string("[list]\r\n") + c.before);
        EXPECT_EQ(CampaignListEnded("camp\\"), std::string(c.before) == std::string(c.after)) << c.before;
        DropLastCampaignLine("camp\\");
        EXPECT_EQ(dir.Read("Camp/campaign.ini"), std::string("[list]\r\n") + c.after) << c.before;
        DropLastCampaignLine("camp\\");
        EXPECT_EQ(dir.Read("Camp/campaign.ini"), std::string("[list]\r\n") + c.after) << "again: " << c.before;
        EXPECT_TRUE(CampaignListEnded("camp\\"));
    }
}

// A line of blanks after the list (a space or a tab an editor left) is no
// mission either: the campaign goes on.
TEST_F(CampaignFilesTest, ALineOfBlanksAfterTheListIsNoMission) {
    for (const char* list : {"[list]\r\nqarn1.mis\r\nend.mis\r\n \r\n", "[list]\r\nqarn1.mis\r\nend.mis\r\n\t\r\n"}) {
        dir.Write("Camp/campaign.ini", list);
        EXPECT_FALSE(CampaignListEnded("camp\\")) << list;
    }
}

// A turn after one whose list ends in "end.mis" with a blank or a tab
// around it: the new mission goes before one "end.mis".
TEST_F(CampaignFilesTest, TheNewMissionGoesBeforeAnEndWithBlanks) {
    for (const char* end : {"end.mis ", "\tend.mis", " END.MIS\t "}) {
        dir.Write("Camp/campaign.ini", std::string("[list]\r\nqarn1.mis\r\n") + end + "\r\n");
        AddCampaignMission("Camp\\", "qarn2.mis");
        EXPECT_EQ(dir.Read("Camp/campaign.ini"), "[list]\r\nqarn1.mis\r\nqarn2.mis\r\nend.mis\r\n") << end;
    }
}

// The missions a campaign has gone past: those listed before the one it
// awaits.
TEST_F(CampaignFilesTest, MissionsListedBeforeTheAwaitedOne) {
    const char kList[] = "[Main]\r\nExecGenerator Qarn.exe\r\n[list]\r\n30705.mis\r\n 30706.mis\t\r\n30707.mis\r\nend.mis\r\n";
    const struct {
        const char* awaited;
        const char* mission;
        bool before;
    } cases[] = {
        {"30707.mis", "30706.mis", true},  {"30707.mis", "30705.MIS", true}, {"30706.mis", "30705.mis", true},
        {"30707.mis", "30707.mis", false},  // the awaited one itself
        {"30706.mis", "30707.mis", false},  // a later one
        {"30705.mis", "30704.mis", false},  // the first turn: nothing before
        {"30707.mis", "[list]", false},     {"30707.mis", "ExecGenerator Qarn.exe", false},
        {"30709.mis", "30705.mis", false},  // the awaited one is not listed
        {"30707.mis", "", false},
    };
    dir.Write("Camp/campaign.ini", kList);
    for (const auto& c : cases) {
        EXPECT_EQ(CampaignListHasBefore("Camp\\", c.awaited, c.mission), c.before) << c.awaited << " " << c.mission;
    }
    // A mission name twice (a campaign switch to an earlier date): the last
    // entry of the awaited name counts.
    dir.Write("Camp/campaign.ini", "[list]\r\n30705.mis\r\n30706.mis\r\n30705.mis\r\nend.mis\r\n");
    EXPECT_TRUE(CampaignListHasBefore("Camp\\", "30705.mis", "30706.mis"));
}

TEST_F(CampaignFilesTest, EndCampaignList) {
    dir.Write("Camp/campaign.ini", "[list]\r\nqarn1.mis\r\nqarn2.mis\r\nend.mis\r\n");
    EndCampaignList("Camp\\");
    EXPECT_EQ(dir.Read("Camp/campaign.ini"), "[list]\r\nqarn1.mis\r\nqarn2.mis\r\nlast.mis\r\nend.mis\r\n");
}

// A list edited by hand may end without a line end, with or without
// "end.mis": the new names start on lines of their own, the kept lines
// stay byte for byte, and a list that gets no new name is left as it is.
TEST_F(CampaignFilesTest, ANewNameNeverRunsOnFromTheLastLine) {
    const struct {
        const char* before;
        const char* added;  // after AddCampaignMission("20604-2.mis")
        const char* ended;  // after EndCampaignList
        const char* dropped;  // after DropLastCampaignLine
    } cases[] = {
        {"[list]\r\n20604-0.mis\r\n20604-1.mis",
         "[list]\r\n20604-0.mis\r\n20604-1.mis\r\n20604-2.mis\r\nend.mis\r\n",
         "[list]\r\n20604-0.mis\r\n20604-1.mis\r\nlast.mis\r\nend.mis\r\n",
         "[list]\r\n20604-0.mis\r\n20604-1.mis"},
        {"[list]\r\n20604-0.mis\r\n20604-1.mis\r\n",
         "[list]\r\n20604-0.mis\r\n20604-1.mis\r\n20604-2.mis\r\nend.mis\r\n",
         "[list]\r\n20604-0.mis\r\n20604-1.mis\r\nlast.mis\r\nend.mis\r\n",
         "[list]\r\n20604-0.mis\r\n20604-1.mis\r\n"},
        {"[list]\r\n20604-1.mis\r\nend.mis", "[list]\r\n20604-1.mis\r\n20604-2.mis\r\nend.mis\r\n",
         "[list]\r\n20604-1.mis\r\nlast.mis\r\nend.mis\r\n", "[list]\r\n20604-1.mis\r\n"},
        {"[list]\r\n20604-1.mis\r\nend.mis\r\n", "[list]\r\n20604-1.mis\r\n20604-2.mis\r\nend.mis\r\n",
         "[list]\r\n20604-1.mis\r\nlast.mis\r\nend.mis\r\n", "[list]\r\n20604-1.mis\r\n"},
        // LF only: the kept lines keep theirs.
        {"[list]\n20604-0.mis\n20604-1.mis", "[list]\n20604-0.mis\n20604-1.mis\r\n20604-2.mis\r\nend.mis\r\n",
         "[list]\n20604-0.mis\n20604-1.mis\r\nlast.mis\r\nend.mis\r\n", "[list]\n20604-0.mis\n20604-1.mis"},
        {"[list]\n20604-1.mis\nend.mis\n", "[list]\n20604-1.mis\n20604-2.mis\r\nend.mis\r\n",
         "[list]\n20604-1.mis\nlast.mis\r\nend.mis\r\n", "[list]\n20604-1.mis\n"},
        // A CR left at the end gets its LF.
        {"[list]\r\n20604-1.mis\r", "[list]\r\n20604-1.mis\r\n20604-2.mis\r\nend.mis\r\n",
         "[list]\r\n20604-1.mis\r\nlast.mis\r\nend.mis\r\n", "[list]\r\n20604-1.mis\r"},
        // Blank lines after the last mission, the last one without its end.
        {"[list]\r\n20604-1.mis\r\n \t", "[list]\r\n20604-1.mis\r\n20604-2.mis\r\nend.mis\r\n",
         "[list]\r\n20604-1.mis\r\nlast.mis\r\nend.mis\r\n", "[list]\r\n20604-1.mis\r\n"},
    };
    for (const auto& c : cases) {
        dir.Write("Camp/campaign.ini", c.before);
        AddCampaignMission("Camp\\", "20604-2.mis");
        EXPECT_EQ(dir.Read("Camp/campaign.ini"), c.added) << c.before;
        dir.Write("Camp/campaign.ini", c.before);
        EndCampaignList("Camp\\");
        EXPECT_EQ(dir.Read("Camp/campaign.ini"), c.ended) << c.before;
        dir.Write("Camp/campaign.ini", c.before);
        DropLastCampaignLine("Camp\\");
        EXPECT_EQ(dir.Read("Camp/campaign.ini"), c.dropped) << c.before;
    }
}

TEST_F(CampaignFilesTest, CampaignListProblemsStop) {
    UX7_EXPECT_EXIT(DropLastCampaignLine("Camp\\"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't open Camp\\campaign.ini\n");

    std::string lines = "[list]\r\n";
    for (size_t i = 2; i < kMaxCampaignLines; ++i) lines += "m.mis\r\n";
    lines += "end.mis\r\n";
    dir.Write("Camp/campaign.ini", lines);
    DropLastCampaignLine("Camp\\");  // 3,000 lines fit
    EXPECT_EQ(dir.Read("Camp/campaign.ini").size(), lines.size() - 9);

    dir.Write("Camp/campaign.ini", lines + "m.mis\r\n");
    UX7_EXPECT_EXIT(EndCampaignList("Camp\\"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Maximum 3000 lines allowed in Camp\\campaign.ini\n");
    EXPECT_EQ(dir.Read("Camp/campaign.ini"), lines + "m.mis\r\n") << "left as it was";
}

// A list of no form the programs write (cut short or emptied) is damaged:
// read as it stands it would end the campaign, or name no mission. Every
// reader of the list stops on it, the list left as it was; a last line
// without its line end is read as it stands. An empty file says so.
TEST_F(CampaignFilesTest, ADamagedListStopsEveryReader) {
    const struct {
        std::string list;
        const char* quoted;  // the line the stop names; null: the file is empty
    } cases[] = {
        {"", nullptr},
        {"\xEF\xBB\xBF", nullptr},  // a byte-order mark alone
        {"\r\n \r\n", "(empty line)"},
        {"[Main]\r\nExecGenerator Qa", "ExecGenerator Qa"},   // cut before "[list]"
        {"[Main]\r\n[li", "[li"},
        {"[Main]\r\n[list]\r\n", "[list]"},                 // no entry after it
        {"[Main]\r\n[list]\r\n\r\n", "[list]"},
        {"[list]\r\n30705.mis\r\n30706.m", "30706.m"},      // cut within its last entry
        {"[list]\r\n30705.mis\r\nend", "end"},
        {"[list]\r\n30705.mis\r\nend.mis x\r\n", "end.mis x"},
        {"[list]\r\n.mis\r\n", ".mis"},
    };
    const std::vector<std::function<void()>> readers = {
        [] { DropLastCampaignLine("Camp\\"); },
        [] { EndCampaignList("Camp\\"); },
        [] { AddCampaignMission("Camp\\", "30707.mis"); },
        [] { CampaignListEnded("Camp\\"); },
        [] { CampaignListHasBefore("Camp\\", "30706.mis", "30705.mis"); },
    };
    for (const auto& c : cases) {
        for (const auto& reader : readers) {
            dir.Write("Camp/campaign.ini", c.list);
            UX7_EXPECT_EXIT(reader(), ::testing::ExitedWithCode(1), "") << c.list;
            EXPECT_EQ(ReadLf("QarnERROR.log"), c.quoted ? std::string("campaign.ini: can't parse ") + c.quoted + "\n"
                                                        : std::string("Camp\\campaign.ini is empty: nothing changed\n"))
                << c.list;
            EXPECT_EQ(dir.Read("Camp/campaign.ini"), c.list);
        }
    }
    // Whole: any case, blanks around, the last line without its end.
    for (const char* list : {"[LIST]\r\n30705.MIS\r\n", "[list]\n 30705.mis \n\n", "[list]\r\n30705.mis",
                             "[list]\r\nlast.mis\r\n"}) {
        dir.Write("Camp/campaign.ini", list);
        EXPECT_TRUE(CampaignListEnded("Camp\\")) << list;
    }
}

TEST_F(CampaignFilesTest, NewCampaignList) {
    const struct {
        int32_t side;
        bool fighter;
        const char* first;
        const char* text;
    } cases[] = {
        {1, true, "10622.mis",
         "[Main]\nExecGenerator Qarn.exe\nClass ux7.game.campaign.CampaignRed\n"
         "awardsClass ux7.game.campaign.AwardsRUfighter\n[list]\n10622.mis\nend.mis\n"},
        {1, false, "10622.mis",
         "[Main]\nExecGenerator Qarn.exe\nClass ux7.game.campaign.CampaignRed\n"
         "awardsClass ux7.game.campaign.AwardsRUbomber\n[list]\n10622.mis\nend.mis\n"},
        {2, false, "11207-0.mis",
         "[Main]\nExecGenerator Qarn.exe\nClass ux7.game.campaign.CampaignBlue\n"
         "awardsClass ux7.game.campaign.AwardsDEfighter\n[list]\n11207-0.mis\nend.mis\n"},
    };
    for (const auto& c : cases) {
        dir.Write("Camp/.keep", "");
        WriteCampaignList("Camp\\", c.side, c.fighter, c.first);
        EXPECT_EQ(ReadLf("Camp/campaign.ini"), c.text);
        EXPECT_NE(dir.Read("Camp/campaign.ini").find("[Main]\r\n"), std::string::npos) << "CR LF";
    }
    // After two turns.
    AddCampaignMission("Camp\\", "11208-0.mis");
    AddCampaignMission("Camp\\", "11208-1.mis");
    EXPECT_EQ(ReadLf("Camp/campaign.ini"),
              "[Main]\nExecGenerator Qarn.exe\nClass ux7.game.campaign.CampaignBlue\n"
              "awardsClass ux7.game.campaign.AwardsDEfighter\n[list]\n11207-0.mis\n11208-0.mis\n11208-1.mis\nend.mis\n");
    EXPECT_FALSE(dir.Exists("Camp/campaign.ini.tmp"));
}

TEST_F(CampaignFilesTest, CampaignListUnwritable) {
    UX7_EXPECT_EXIT(WriteCampaignList("Nowhere\\", 1, true, "10622.mis"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadLf("QarnERROR.log"), "Can't write Nowhere\\campaign.ini\n");
    UX7_EXPECT_EXIT(AddCampaignMission("..\\x\\", "10622.mis"), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLf("QarnERROR.log").find("Refused file name ..\\x\\"), std::string::npos);
}

}  // namespace
