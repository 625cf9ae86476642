// What Vusk's logs say, the program run as the server runs it: the folder
// whose listing failed, the lines a message quotes, the line end before a
// run's first line, a setting's error once a run, a stop's reason on a line
// of its own.
#include "fixtures/ChildProcess.h"
#include "fixtures/RunProgram.h"
#include "fixtures/SampleServer.h"
#include "fixtures/ServerSession.h"
#include "fixtures/TextEnds.h"
#include "fixtures/VuskFixture.h"

#include "vusk/run/RunExit.h"
#include "vusk/run/ServerTurn.h"
#include "vusk/run/VuskLog.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <string>
#include <vector>

using namespace mp;

namespace {

std::string Tail(const std::string& log) { return log.substr(log.size() > 300 ? log.size() - 300 : 0); }

class VuskMessagesProgramTest : public VuskTest {};

// A folder's listing that fails, every one or one alone, wherever a run
// lists it (looking a name up there in any case, or listing what is in it):
// the run that stops names the folder, never the file looked up there (a
// message file of another language, a journal of a campaign never seen),
// and changes nothing. (The campaigns have logged before: a "Vusk.log" of
// that name opens without a listing.)
TEST_F(VuskMessagesProgramTest, AFolderWhoseListingFailsIsTheFolderNamed) {
#ifdef _WIN32
    GTEST_SKIP() << "the listings' test seam and fork: the Linux build";
#else
    ServerCopy played;
    ASSERT_EQ(played.Generate("land/conf.dat"), 0);
    played.Write("events.log", serversession::PlaySection(
                                   serversession::ReadPlayed("VK(462)01", played.Read("land/VK(462)01.mis")), 10));
    played.Write("land/Vusk.log", "Logged before\r\n");
    const std::vector<std::string> generateLand = {"land/conf.dat"};
    const std::vector<std::string> debriefLand = {"debrief", "land/conf.dat"};
    const struct {
        const std::vector<std::string>& args;
        const char* folder;  // whose listings fail: its last part
        const char* named;   // as the run names it
    } cases[] = {
        {generateLand, ".", "."},
        {generateLand, "Vusk", "Vusk\\"},
        {generateLand, "land", "land/"},
        {debriefLand, "land", "land/"},
    };
    const std::string run = dir / "run";
    for (const auto& c : cases) {
        const bool debrief = c.args.size() == 2;
        SCOPED_TRACE(c.args.back() + (debrief ? ", debrief" : ", generate") + ", the listings of " + c.folder);
        const std::string campaign = c.args.back().substr(0, c.args.back().size() - 8);
        CopyFolder(played.dir.Path(), run);
        const auto before = FolderFiles(run);
        const int finished = debrief ? exitcode::Debriefed : exitcode::Generated;
        const int failed = (debrief ? exitcode::NotDebriefed : exitcode::NotGenerated) & 0xFF;
        int stops = 0;
        const int listings = ForEachFailingListing(
            c.folder, [&] { CopyFolder(played.dir.Path(), run); },
            [&] {
                if (chdir(run.c_str()) != 0) return 2;
                setenv("UX7_GEN_SEED", "5", 1);
                setenv("UX7_GEN_TIME", "2004-12-17T09:05:00", 1);
                InstallRunLog();
                static char program[] = "Vusk.exe", mode[] = "debrief";
                static std::string conf;
                conf = c.args.back();
                CommandVector argv = {program};
                if (debrief) argv[1] = mode;
                argv[debrief ? 2 : 1] = &conf[0];
                RunServerTurn(debrief ? 3 : 2, argv);
                return 3;
            },
            [&](int k, int code) {
                SCOPED_TRACE("listing " + std::to_string(k) + " (0: every one)");
                if (code == finished) return;  // the listing was not needed
                ++stops;
                EXPECT_EQ(code, failed);
                EXPECT_EQ(FolderDifference(before, FolderFiles(run)), "");
                const std::string log = Lf(dir.Read("run/" + campaign + "Vusk.log"));
                EXPECT_TRUE(EndsWith(log, std::string("Can't read ") + c.named + ": nothing changed\n")) << Tail(log);
            });
        EXPECT_GT(listings, 0) << "the run lists the folder";
        EXPECT_GT(stops, 0) << "a listing that fails stops the run";
    }
#endif
}

}  // namespace
