/*
 * Checks the helpers that tie a server run to its campaign: the folder prefix cut from the path of
 * conf.dat, the mission name computed from that prefix, the state files a reset removes, and the
 * event log path read from conf.ini.
 */
#include "fixtures/VuskFixture.h"

#include "vusk/run/ServerTurn.h"

#include "DeathTests.h"

#include <string>

namespace {

using ServerTurnTest = VuskTest;

// A folder whose bytes add up to the given sum: one signed byte per step.
std::string FolderWithByteSum(int sum) {
    // Steps stay between -100 and 100, so each fits a signed byte and none is zero. For 1234 that
    // gives twelve bytes of 100 and one of 34.
    std::string folder;
    while (sum > 0) {
        const int step = sum > 100 ? 100 : sum;
        folder += static_cast<char>(step);
        sum -= step;
    }
    while (sum < 0) {
        const int step = sum < -100 ? -100 : sum;
        folder += static_cast<char>(step);
        sum -= step;
    }
    return folder;
}

TEST(MakeMissionName, Table) {
    // The brackets hold the remainder of the sum by 1000, its sign kept before three digits, so
    // 2345 gives 345 and -42 gives -042. The mission number has at least two digits.
    const struct {
        int sum;
        int mission;
        const char* name;
    } cases[] = {
        {1234, 7, "VK(234)07"}, {2345, 123, "VK(345)123"}, {-42, 5, "VK(-042)05"},
        {0, 1, "VK(000)01"},    {464, 99, "VK(464)99"},    {1000, 100, "VK(000)100"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeMissionName(FolderWithByteSum(c.sum), c.mission), c.name);
    // The separator counts too: 99+97+109+112+47 = 464.
    EXPECT_EQ(MakeMissionName("camp/", 1), "VK(464)01");
    EXPECT_EQ(MakeMissionName("", 12), "VK(000)12") << "a conf.dat in the working folder";
    EXPECT_EQ(MakeMissionName(std::string(3, '\xC8'), 1), "VK(-168)01") << "bytes of 128 and up count below 0";
}

// The cut goes by length alone, eight being the length of "conf.dat". A longer file name leaves
// its start in the prefix, and a shorter path gives an empty one.
TEST(CampaignDirOf, LastEightCharactersCut) {
    EXPECT_EQ(CampaignDirOf("C:\\srv\\camp1\\conf.dat"), "C:\\srv\\camp1\\");
    EXPECT_EQ(CampaignDirOf("camp/myconf.dat"), "camp/my");
    EXPECT_EQ(CampaignDirOf("conf.dat"), "");
    EXPECT_EQ(CampaignDirOf("a.dat"), "");
}

TEST_F(ServerTurnTest, ResetCampaignFiles) {
    const char* const gone[] = {"History.dat", "Losses.dat", "Casualties.dat", "Airfields.dat", "Warriors.dat"};
    const char* const kept[] = {"Fleet.dat", "Status.dat", "Planes.dat", "conf.dat"};
    for (const char* name : gone) dir.Write(std::string("camp/") + name, "x");
    for (const char* name : kept) dir.Write(std::string("camp/") + name, "x");
    dir.Write("camp/warriors.dat", "case-insensitive names");
    ResetCampaignFiles("camp/");
    for (const char* name : gone) EXPECT_FALSE(dir.Exists(std::string("camp/") + name)) << name;
    for (const char* name : kept) EXPECT_TRUE(dir.Exists(std::string("camp/") + name)) << name;
    ResetCampaignFiles("camp/");  // missing files are passed over
}

TEST_F(ServerTurnTest, EventLogPath) {
    // The first "eventlog=" wins, even inside a longer word, and the path runs to the line end
    // with its spaces kept.
    const struct {
        const char* ini;
        const char* path;
    } cases[] = {
        {"[Console]\r\nLOG=1\r\neventlog=events.log\r\neventlog=second.log\r\n", "events.log"},
        {"  xeventlog=C:\\logs\\my events.log\n", "C:\\logs\\my events.log"},
        {"eventlog=", ""},
    };
    for (const auto& c : cases) {
        dir.Write("conf.ini", c.ini);
        EXPECT_EQ(mp::GetEventLogPath(), c.path);
    }
    dir.Write("conf.ini", "eventlog=" + std::string(256, 'p') + "\n");
    UX7_EXPECT_EXIT(mp::GetEventLogPath(), ExitCode(0), "");
    EXPECT_EQ(Log(), "eventlog= path too long in conf.ini\n");
}

}  // namespace
