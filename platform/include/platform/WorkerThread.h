// What a background worker needs from the system: an auto-reset event to
// sleep on, a way to lower its own priority, and a way to end with the
// process. Threads themselves are std::thread, which both the Linux and the
// Windows (posix model) builds have.
#pragma once

#include <condition_variable>
#include <mutex>

#ifdef _WIN32
#include "platform/Win32.h"
#else
#include <cstdlib>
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

// For a library whose threads must not outlive its code and data: 'end'
// (which stops them) runs, at most once for each call, when the process ends
// or the calling library is unloaded, whichever comes first. Call it from the
// library's own code: it is inline so that what it registers belongs to the
// caller's module.
//  - Linux: 'end' runs among the exit handlers (exit, a return from main, and
//    the library's dlclose), while the other threads still run and before
//    the statics made before this call are destroyed.
//  - Windows: 'end' is not run. A library's exit handlers and static
//    destructors run in its DLL_PROCESS_DETACH, under the loader lock, where
//    a join deadlocks and where, at the process's end, the system has ended
//    the other threads already. The caller's module is pinned instead: it
//    stays loaded for the rest of the process, so its threads never outlive
//    its code, and the system ends them with the process.
inline void EndWithProcess(void (*end)()) {
#ifdef _WIN32
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(end), &module);
#else
    std::atexit(end);
#endif
}

}  // namespace platform
