// The run lock of a folder: taken in a folder that is there, refused when
// its lock file cannot be opened there, and nothing to lock in a folder
// that is not there. (Locks held by another process: the program tests.)
#include "common/run/RunLock.h"

#include "fixtures/InWorkFolder.h"

#include "platform/Win32Test.h"

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

const char kLockName[] = "RunLockTest.lock";

class RunLockTest : public InWorkFolder {};

TEST_F(RunLockTest, ALockFileThatCannotBeOpenedIsNoLockAndAMissingFolderNothingToLock) {
    dir.Write("camp/x", "");
    dir.Write("blocked/x", "");
    std::filesystem::create_directory(dir / (std::string("blocked/") + kLockName));
    // A folder's name with the first part of its files' names: the lock file
    // "blocked/myRunLockTest.lock" (a folder here) lies in "blocked".
    std::filesystem::create_directory(dir / (std::string("blocked/my") + kLockName));
    std::filesystem::create_directory(dir / (std::string("my") + kLockName));
    dir.Write("file", "");
    const struct {
        const char* folder;
        RunLock result;
    } cases[] = {
        {"camp\\", RunLock::kHeld},
        {"CAMP/", RunLock::kHeld},  // the same folder, held already
        {"", RunLock::kHeld},       // the working folder
        {"blocked\\", RunLock::kFailed},
        {"camp\\my", RunLock::kHeld},
        {"blocked\\my", RunLock::kFailed},
        {"my", RunLock::kFailed},  // in the working folder
        {"none\\my", RunLock::kNoFolder},
        {"none\\", RunLock::kNoFolder},
        {"none\\deeper\\", RunLock::kNoFolder},
        {"file\\", RunLock::kNoFolder},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LockRunFolder(c.folder, kLockName), c.result) << c.folder;
    }
    EXPECT_TRUE(dir.Exists(std::string("camp/") + kLockName));
    EXPECT_TRUE(dir.Exists(std::string("camp/my") + kLockName));
    EXPECT_FALSE(dir.Exists(std::string("none/") + kLockName));
    // Let go: the locks of this process outlive the test's folder.
    UnlockRunFolder("camp\\", kLockName);
    UnlockRunFolder("camp\\my", kLockName);
    UnlockRunFolder("", kLockName);
}

#ifndef _WIN32
// A lock file that cannot be opened in a folder whether there cannot be told
// (the look at it fails: the platform's stand-in, W32_FailFileChecks) is no
// missing folder: the run stops rather than go on unlocked.
TEST_F(RunLockTest, AFolderWhetherThereCannotBeToldIsNoMissingFolder) {
    std::filesystem::create_directory(dir / "blocked");
    std::filesystem::create_directory(dir / (std::string("blocked/") + kLockName));
    for (const char* folder : {"blocked", "none"}) {
        W32_FailFileChecks(folder, EIO);
        EXPECT_EQ(LockRunFolder(std::string(folder) + "\\", kLockName), RunLock::kFailed) << folder;
        W32_FailFileChecks(nullptr, 0);
    }
    EXPECT_EQ(LockRunFolder("none\\", kLockName), RunLock::kNoFolder);
}
#endif

}  // namespace
