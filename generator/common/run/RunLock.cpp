#include "common/run/RunLock.h"

#include "platform/FileLock.h"
#include "platform/PathResolve.h"
#include "platform/Win32.h"

#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct HeldLock {
    std::string key;  // the resolved path without regard to case
    std::unique_ptr<platform::FileLock> lock;
};

// Held until the process ends.
std::vector<HeldLock>& HeldLocks() {
    static std::vector<HeldLock> held;
    return held;
}

std::string LockKey(const std::string& path) {
    std::string key = path;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Poll interval while another run holds a lock: a run takes seconds, a
// wait is rare, and the lock file gives no notice when it is let go.
constexpr unsigned kPollMilliseconds = 50;

long WaitSeconds() {
    const char* value = std::getenv("UX7_TEST_LOCK_WAIT");
    if (!value || !*value) return kLockWaitSeconds;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    return *end == '\0' && seconds >= 0 ? seconds : kLockWaitSeconds;
}

// The test hook: a byte to UX7_TEST_LOCK_WAITING as a wait begins.
void TestBeginWait() {
    const char* waiting = std::getenv("UX7_TEST_LOCK_WAITING");
    if (!waiting) return;
    if (std::FILE* file = std::fopen(waiting, "r+b")) {
        std::fputc('w', file);
        std::fclose(file);
    }
}

// Takes the lock, waiting while another run holds it; the steady clock, not
// the run's (a test may fix that one).
platform::FileLock::Result TakeWaiting(platform::FileLock& lock, const std::string& path) {
    platform::FileLock::Result result = lock.Take(path);
    if (result != platform::FileLock::kInUse) return result;
    TestBeginWait();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::seconds(WaitSeconds());
    while (result == platform::FileLock::kInUse && Clock::now() < until) {
        Sleep(kPollMilliseconds);
        result = lock.Take(path);
    }
    return result;
}

}  // namespace

RunLock LockRunFolder(const std::string& folder, const char* lockName) {
    const std::string path = platform::ResolveName("", folder + lockName);
    // Two names of one folder (the campaign's and the working folder) take
    // one lock: a second lock of the same file would be refused.
    for (const HeldLock& held : HeldLocks()) {
        if (held.key == LockKey(path)) return RunLock::kHeld;
    }
    auto lock = std::make_unique<platform::FileLock>();
    switch (TakeWaiting(*lock, path)) {
    case platform::FileLock::kTaken:
        HeldLocks().push_back(HeldLock{LockKey(path), std::move(lock)});
        return RunLock::kHeld;
    case platform::FileLock::kInUse:
        return RunLock::kInUse;
    case platform::FileLock::kFailed:
        break;
    }
    // Whether the folder the lock file lies in is there: 'folder' may end
    // in the first part of a file name ("land/my" names "land/myVusk.lock").
    // One whether there cannot be told is no missing one.
    const std::string holder = platform::ResolveName("", folder + lockName + "\\..");
    return platform::FolderGone(holder) ? RunLock::kNoFolder : RunLock::kFailed;
}

void UnlockRunFolder(const std::string& folder, const char* lockName) {
    const std::string key = LockKey(platform::ResolveName("", folder + lockName));
    std::vector<HeldLock>& held = HeldLocks();
    for (auto lock = held.begin(); lock != held.end(); ++lock) {
        if (lock->key != key) continue;
        held.erase(lock);
        return;
    }
}

void TestHoldRunLocks() {
    // Opened as they are named (a pipe's name, not a Windows-style file
    // name): "go" first, while the test still holds its other end open.
    const char* goName = std::getenv("UX7_TEST_LOCK_GO");
    std::FILE* go = goName ? std::fopen(goName, "rb") : nullptr;
    if (const char* held = std::getenv("UX7_TEST_LOCK_HELD")) {
        if (std::FILE* file = std::fopen(held, "r+b")) {
            std::fputc('h', file);
            std::fclose(file);
        }
    }
    if (go) {
        std::fgetc(go);
        std::fclose(go);
    }
}
