#include "common/run/RunLock.h"

#include "platform/FileLock.h"
#include "platform/PathResolve.h"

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

}  // namespace

RunLock LockRunFolder(const std::string& folder, const char* lockName) {
    const std::string path = platform::ResolveName("", folder + lockName);
    // Two names of one folder (the campaign's and the working folder) take
    // one lock: a second lock of the same file would be refused.
    for (const HeldLock& held : HeldLocks()) {
        if (held.key == LockKey(path)) return RunLock::kHeld;
    }
    auto lock = std::make_unique<platform::FileLock>();
    switch (lock->Take(path)) {
    case platform::FileLock::kTaken:
        HeldLocks().push_back(HeldLock{LockKey(path), std::move(lock)});
        return RunLock::kHeld;
    case platform::FileLock::kInUse:
        return RunLock::kInUse;
    case platform::FileLock::kFailed:
        break;
    }
    return RunLock::kNotLocked;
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
