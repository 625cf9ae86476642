// The file lock: one holder at a time, a second one refused at once, the
// file made when missing and left when the lock goes.
#include "platform/FileLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using platform::FileLock;

TEST(FileLock, OneHolderAtATime) {
    testhost::TempDir dir;
    const std::string path = dir / "x.lock";
    FileLock first, second;
    ASSERT_EQ(first.Take(path), FileLock::kTaken);
    EXPECT_TRUE(first.Held());
    EXPECT_TRUE(dir.Exists("x.lock"));
    // Another lock of the file (in another process alike) is refused, without waiting.
    EXPECT_EQ(second.Take(path), FileLock::kInUse);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(second.Take(path), FileLock::kTaken);
    second.Release();
    // The file stays as it was made: empty.
    ASSERT_TRUE(dir.Exists("x.lock"));
    EXPECT_EQ(dir.Read("x.lock"), "");
}

TEST(FileLock, GoesWithItsHolder) {
    testhost::TempDir dir;
    dir.Write("x.lock", "left by an earlier run");
    {
        FileLock first;
        ASSERT_EQ(first.Take(dir / "x.lock"), FileLock::kTaken);
    }
    FileLock second;
    EXPECT_EQ(second.Take(dir / "x.lock"), FileLock::kTaken);
    // Taken again after a release, and a lock of another file beside it.
    EXPECT_EQ(second.Take(dir / "x.lock"), FileLock::kTaken);
    FileLock other;
    EXPECT_EQ(other.Take(dir / "y.lock"), FileLock::kTaken);
    // (On Windows no one else reads a file while it is held.)
    second.Release();
    EXPECT_EQ(dir.Read("x.lock"), "left by an earlier run");
}

TEST(FileLock, NoLockWhereNoFileCanBe) {
    testhost::TempDir dir;
    std::filesystem::create_directories(dir / "folder.lock");
    FileLock lock;
    EXPECT_EQ(lock.Take(dir / "missing/x.lock"), FileLock::kFailed);
    EXPECT_EQ(lock.Take(dir / "folder.lock"), FileLock::kFailed);
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(dir.Exists("missing"));
}
