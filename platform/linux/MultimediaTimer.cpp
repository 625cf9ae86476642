// Windows multimedia timers on Linux: one thread per timer.
#include "platform/Multimedia.h"
#include "platform/Win32Test.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Timer {
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

std::mutex timersLock;
std::map<UINT, std::shared_ptr<Timer>> timers;
UINT nextId = 1;
bool timersAvailable = true;

void Run(std::shared_ptr<Timer> timer, UINT id, UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(delay);
    auto due = Clock::now() + period;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(timer->lock);
            if (timer->wake.wait_until(guard, due, [&timer] { return timer->stop; })) return;
        }
        callback(id, 0, user, 0, 0);
        if (!periodic) return;
        due += period;
        // A late callback is not repeated to catch up.
        const auto now = Clock::now();
        if (due < now) due = now;
    }
}

}  // namespace

extern "C" {

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    std::lock_guard<std::mutex> guard(timersLock);
    if (!timersAvailable || !callback || delay == 0) return 0;
    UINT id = nextId++;
    if (nextId == 0) nextId = 1;
    auto timer = std::make_shared<Timer>();
    timer->thread = std::thread(Run, timer, id, delay, callback, user, (flags & TIME_PERIODIC) != 0);
    timers[id] = timer;
    return id;
}

MMRESULT timeKillEvent(UINT timerId) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard<std::mutex> guard(timersLock);
        auto found = timers.find(timerId);
        if (found == timers.end()) return MMSYSERR_INVALPARAM;
        timer = found->second;
        timers.erase(found);
    }
    {
        std::lock_guard<std::mutex> guard(timer->lock);
        timer->stop = true;
    }
    timer->wake.notify_all();
    // A callback that kills its own timer cannot wait for itself.
    if (timer->thread.get_id() == std::this_thread::get_id()) timer->thread.detach();
    else timer->thread.join();
    return TIMERR_NOERROR;
}

void W32_SetTimersAvailable(int available) {
    std::lock_guard<std::mutex> guard(timersLock);
    timersAvailable = available != 0;
}

int W32_LiveTimers(void) {
    std::lock_guard<std::mutex> guard(timersLock);
    return static_cast<int>(timers.size());
}

}  // extern "C"
