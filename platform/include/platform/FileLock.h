// An exclusive lock that one process holds on a file: the way a run keeps a
// folder to itself (a lock file in it). On Windows the file is opened without
// sharing, so no other process can open it while it is held; on Linux it is
// locked with flock. The file is created when it is missing and stays when
// the lock goes; the lock goes with the process, however it ends.
#pragma once

#include <memory>
#include <string>

namespace platform {

class FileLock {
public:
    enum Result {
        kTaken,   // held by this lock now
        kInUse,   // another process holds it (or another lock of this one)
        kFailed,  // the file cannot be created or opened (no folder, no right)
    };

    FileLock();
    ~FileLock();  // releases it
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of the file at 'path' (a path as the system takes it),
    // without waiting. A lock held already is released first.
    Result Take(const std::string& path);
    void Release();
    bool Held() const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace platform
