#include "fixtures/VuskFixture.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/run/RunExit.h"

#include "DeathTests.h"


#include <filesystem>
#include <string>

namespace {

std::string Golden(const std::string& name) { return SourceFile("tests/generator/vusk/conf/golden/" + name); }

class RewriteServerConfTest : public VuskTest {
protected:
    // Reads camp/conf.dat as a generate run does and numbers the new mission.
    void Prepare(const std::string& conf) {
        WriteMessages();
        dir.Write("camp/conf.dat", conf);
        ReadConf(conf, ConfForm::Generate, "camp/conf.dat");
        TheConf.missionCount += 1;
        DeriveDates(TheConf.missionCount);
    }
};

TEST_F(RewriteServerConfTest, AgainstGoldenFile) {
    Prepare(Golden("ConfBefore.dat"));
    ASSERT_TRUE(CompletesCampaign()) << "mission 5 with 2 a day is the last slot of the last day";
    RewriteServerConf("camp/conf.dat", "VK(464)05");
    const std::string written = dir.Read("camp/conf.dat");
    EXPECT_EQ(Lf(written), Golden("ConfAfter.dat"));
    EXPECT_TRUE(AllLinesEndInCrLf(written));
    EXPECT_EQ(dir.Read("NewConf.dat"), written) << "NewConf.dat stays in the working folder";
    EXPECT_FALSE(dir.Exists("camp/conf.dat.tmp"));
    EXPECT_EQ(Log(), "");
}

TEST_F(RewriteServerConfTest, NotTheLastMission) {
    Prepare("[$select]\n[$missions]\n[$locale]\n[$data]\n  db.txt\nlang English\n3\n10622\n10623\n[end]\n");
    RewriteServerConf("camp/conf.dat", "VK(464)01");
    EXPECT_EQ(ReadLf("camp/conf.dat"),
              "[$select]\n[$missions]\nVK(464)01.mis\n[$locale]\n[$data]\n  db.txt\nlang English\n  3\n10622\n"
              "10623\n[end]\n");
}

// conf.dat keeps its old content whenever the rewrite fails. The rewrite is
// a generate run's last step: its failures end with the run's own failure
// code, never the 0 of a generated mission.
TEST_F(RewriteServerConfTest, FailuresLeaveConfDatAsItWas) {
    const std::string before = Golden("ConfBefore.dat");
    Prepare(before);
    SetOwnFailureCode(exitcode::NotGenerated);

    // NewConf.dat cannot be created.
    // (Made whether or not it is there: on Windows the death test's process
    // runs the test again from its start, in this folder.)
    std::filesystem::create_directory(dir / "NewConf.dat");
    ASSERT_TRUE(std::filesystem::is_directory(dir / "NewConf.dat"));
    UX7_EXPECT_EXIT(RewriteServerConf("camp/conf.dat", "VK(464)05"), ExitCode(exitcode::NotGenerated), "");
    EXPECT_EQ(Log(), "Can't open NewConf.dat");
    ASSERT_EQ(rmdir((dir / "NewConf.dat").c_str()), 0);

    // conf.dat cannot be opened.
    dir.Write("Vusk.log", "");
    UX7_EXPECT_EXIT(RewriteServerConf("camp/missing.dat", "VK(464)05"), ExitCode(exitcode::NotGenerated), "");
    EXPECT_EQ(Log(), "Can't open camp/missing.dat\n");

    // conf.dat ends before a header.
    dir.Write("Vusk.log", "");
    dir.Write("camp/short.dat", "[$select]\n[$missions]\n[$locale]\n");
    UX7_EXPECT_EXIT(RewriteServerConf("camp/short.dat", "VK(464)05"), ExitCode(exitcode::NotGenerated), "");
    EXPECT_EQ(Log(), "conf.dat: [$data] header was expected\n");
    EXPECT_EQ(ReadLf("camp/short.dat"), "[$select]\n[$missions]\n[$locale]\n");

    // The new file cannot be put in place: logged, and the run goes on.
    dir.Write("Vusk.log", "");
    ASSERT_TRUE(std::filesystem::create_directory(dir / "camp/conf.dat.tmp"));
    RewriteServerConf("camp/conf.dat", "VK(464)05");
    EXPECT_EQ(Log(), "Can't copy NewConf.dat over camp/conf.dat\n");
    EXPECT_EQ(dir.Read("camp/conf.dat"), before);
    EXPECT_EQ(Lf(dir.Read("NewConf.dat")), Golden("ConfAfter.dat"));
}

}  // namespace
