// A notice counts only while its campaign field names a folder below the
// campaigns' folder (Qarn's "Missions\campaign\") as the campaign's runs
// name it: with a NUL or control byte, a "." or ".." part, a drive, a whole
// path, or anywhere else, it is void (removed and said), whatever journal
// its name reaches; and a run of a campaign that no notice can name leaves
// the noticed file out.
#include "common/files/CommitJournal.h"
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/FileTree.h"
#include "fixtures/InWorkFolder.h"

#include <string>
#include <vector>

#ifndef _WIN32
namespace {
namespace notices {

CommitPlace Career(const char* folder) {
    CommitPlace place{folder, "Qarn\\", {"HallOfFame.txt"}, {"HallOfFame.txt"}};
    place.campaignFiles = {"a.dat"};
    place.noticeCampaigns = "Missions\\campaign\\";
    return place;
}

const FileTree kStart = {{"Missions/campaign/de/x/a.dat", "a\r\n"},
                         {"Missions/campaign/de/y/a.dat", "a\r\n"},
                         {"Qarn/HallOfFame.txt", "old\r\n"}};

// A line appended; the hall of fame a file the run can do without, as
// Qarn's is.
bool AppendLine(const char* name, const char* text) {
    StateFile file;
    if (std::string(name) == "Qarn\\HallOfFame.txt") file.SetOptional();
    const bool opened = file.OpenAppending(name);
    file.Write(text);
    return file.Commit() && opened;
}

class NoticeCampaignTest : public InWorkFolder {
protected:
    void TearDown() override {
        AbandonFiles();
        InWorkFolder::TearDown();
    }
    void Reset(const FileTree& files) const { ResetFileTree(dir.Path(), files); }
    FileTree Tree() const { return ReadFileTree(dir.Path()); }
};

TEST_F(NoticeCampaignTest, ANoticeCountsOnlyNamingACampaignFolderAsRunsNameIt) {
    // Career x's war's end, stopped past its commit point: its journal holds
    // the hall of fame's line, its notice in "Qarn\".
    FileTree committed;
    for (int k = 1; k < 40 && committed.empty(); ++k) {
        Reset(kStart);
        const int code = CommitInChild("UX7_TEST_COMMIT_STOP", k, Career("Missions\\campaign\\de\\x\\"), [] {
            AppendLine("Missions\\campaign\\de\\x\\a.dat", "more\n");
            AppendLine("Qarn\\HallOfFame.txt", "x\n");
        });
        if (code == filecommit::kStoppedAfterCommitExit) committed = Tree();
    }
    ASSERT_FALSE(committed.empty());
    std::string notice;
    for (const auto& file : committed) {
        if (file.first.rfind("Qarn/commit.", 0) == 0) notice = file.first;
    }
    ASSERT_FALSE(notice.empty());
    Notice written;
    ASSERT_TRUE(DecodeNotice(committed.at(notice), written));
    ASSERT_EQ(written.campaign, "Missions\\campaign\\de\\x\\");
    const std::string whole = dir.Path() + "/Missions/campaign/de/x/";

    const struct {
        const char* what;
        std::string campaign;
        bool counts;
    } cases[] = {
        {"as its runs name it", "Missions\\campaign\\de\\x\\", true},
        {"in other case and separators", "missions/CAMPAIGN/de/x/", true},
        {"a NUL after the folder", std::string("Missions\\campaign\\de\\x\\") + '\0' + "y\\", false},
        {"a control byte", "Missions\\campaign\\de\\x\x01\\", false},
        {"a \"..\" part", "Missions\\campaign\\de\\..\\de\\x\\", false},
        {"a \".\" part", "Missions\\campaign\\.\\de\\x\\", false},
        {"a whole path", whole, false},
        {"a drive", "C:\\Missions\\campaign\\de\\x\\", false},
        {"no separator at its end", "Missions\\campaign\\de\\x", false},
        {"the campaigns' folder itself", "Missions\\campaign\\", false},
        {"a folder elsewhere", "camp\\", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileTree files = committed;
        files[notice] = EncodeNotice(Notice{c.campaign, written.runId});
        // The journal there too, whole and of the notice's run.
        files["camp/commit.journal"] = committed.at("Missions/campaign/de/x/commit.journal");
        Reset(files);
        RecoveryReport report;
        EXPECT_EQ(SettleNotices(Career("Missions\\campaign\\de\\y\\"), report), Recovery::kNothing) << report.file;
        EXPECT_FALSE(dir.Exists(notice)) << "settled or void, it goes";
        EXPECT_EQ(report.voidNotices.size(), c.counts ? 0u : 1u);
        EXPECT_EQ(dir.Read("Qarn/HallOfFame.txt"), c.counts ? "old\r\nx\r\n" : "old\r\n");
        EXPECT_EQ(HeldBackBy("Qarn\\HallOfFame.txt"), "") << "never held back";
    }
}

// A career in a folder elsewhere: no notice of it would count, so its run
// leaves the hall of fame out (a file it can do without), the rest of its
// commit goes in, and no notice is written. (With a notice written, a start
// of another career voided it, and the line was lost had the run stopped
// before putting it in place.)
TEST_F(NoticeCampaignTest, ARunOfACampaignNoNoticeCanNameLeavesTheNoticedFileOut) {
    Reset({{"camp/a.dat", "a\r\n"}, {"Qarn/HallOfFame.txt", "old\r\n"}});
    BeginFileCommit(Career("camp\\"));
    ASSERT_TRUE(AppendLine("camp\\a.dat", "more\n"));
    ASSERT_TRUE(AppendLine("Qarn\\HallOfFame.txt", "camp\n"));
    std::string failed;
    ASSERT_EQ(CommitFiles(failed), CommitResult::kDone) << failed;
    EXPECT_EQ(LeftOutFiles(), std::vector<std::string>{"Qarn\\HallOfFame.txt"});
    EXPECT_EQ(EndRunJournal(failed), JournalEnd::kGone);
    const FileTree after = Tree();
    EXPECT_EQ(after.at("camp/a.dat"), "a\r\nmore\r\n");
    EXPECT_EQ(after.at("Qarn/HallOfFame.txt"), "old\r\n");
    for (const auto& file : after) EXPECT_NE(file.first.rfind("Qarn/commit.", 0), 0u) << file.first;
}

}  // namespace notices
}  // namespace
#endif
