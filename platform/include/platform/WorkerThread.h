// What a background worker needs from the system: an auto-reset event to
// sleep on and a way to lower its own priority. Threads themselves are
// std::thread, which both the Linux and the Windows (posix model) builds have.
#pragma once

#include <condition_variable>
#include <mutex>

#ifdef _WIN32
#include "platform/Win32.h"
#endif

namespace platform {

// An event that, once set, releases one wait and clears itself (a Windows
// auto-reset event). A set with no waiter releases the next wait.
class AutoEvent {
public:
    void Set() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            signalled_ = true;
        }
        changed_.notify_one();
    }

    void Wait() {
        std::unique_lock<std::mutex> guard(mutex_);
        changed_.wait(guard, [this] { return signalled_; });
        signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

// Gives the calling thread the lowest normal priority. On Linux the
// scheduler's default is kept: the stand-ins have no priority classes.
inline void LowerCurrentThreadPriority() {
#ifdef _WIN32
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
#endif
}

}  // namespace platform
