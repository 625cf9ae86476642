// The stand-ins' clock and the multimedia timers that run on it.
#include "StandInClock.h"

#include "platform/Win32Test.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

namespace {

using Steady = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Above the identifiers the system gives (small numbers), so that the
// Windows test build tells its own timers from the system's.
constexpr UINT kFirstTimerId = 0x70000001u;

struct Timer {
    UINT id = 0;
    UINT delay = 0;
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;
    bool periodic = false;
    bool onTestClock = false;
    uint64_t due = 0;             // on the test clock: its milliseconds
    Steady::time_point systemDue;  // else
    bool stop = false;
    bool running = false;  // in its callback
    bool spent = false;    // a one-shot timer that has called
    std::thread thread;
};

// One lock and one condition for the clock and every timer: a timer waits
// for its time or its end, the test clock for the timers due to have run.
std::mutex lock;
std::condition_variable changed;
std::map<UINT, std::shared_ptr<Timer>> timers;
UINT nextId = kFirstTimerId;

bool testClock = false;
uint64_t testNow = 0;         // milliseconds the test clock has moved, never reset
uint32_t tickBase = 0;        // GetTickCount is tickBase + testNow
Steady::time_point testBase;  // StandInNow is testBase + testNow
Steady::duration offset{0};   // added to the system's clock once a test clock ran ahead of it

Steady::time_point NowLocked() { return testClock ? testBase + Ms(testNow) : Steady::now() + offset; }

// Every timer on the test clock has called for each time the clock passed.
bool SettledLocked() {
    for (const auto& entry : timers) {
        const Timer& t = *entry.second;
        if (!t.onTestClock || t.stop || t.spent) continue;
        if (t.running || t.due <= testNow) return false;
    }
    return true;
}

void Run(std::shared_ptr<Timer> timer) {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        if (timer->onTestClock) {
            changed.wait(guard, [&timer] { return timer->stop || !testClock || testNow >= timer->due; });
            if (!timer->stop && !testClock) {
                // The test clock ended: the system's from here on.
                timer->onTestClock = false;
                timer->systemDue = Steady::now() + Ms(timer->delay);
                continue;
            }
        } else {
            changed.wait_until(guard, timer->systemDue, [&timer] { return timer->stop; });
            if (!timer->stop && Steady::now() < timer->systemDue) continue;
        }
        if (timer->stop) return;
        timer->running = true;
        guard.unlock();
        timer->callback(timer->id, 0, timer->user, 0, 0);
        guard.lock();
        timer->running = false;
        if (!timer->periodic) timer->spent = true;
        else if (timer->onTestClock) timer->due += timer->delay;
        else timer->systemDue = std::max(timer->systemDue + Ms(timer->delay), Steady::now());
        changed.notify_all();
        if (timer->spent) return;
    }
}

}  // namespace

Steady::time_point StandInNow() {
    std::lock_guard<std::mutex> guard(lock);
    return NowLocked();
}

bool TestClockTicks(uint32_t& ticks) {
    std::lock_guard<std::mutex> guard(lock);
    if (!testClock) return false;
    ticks = static_cast<uint32_t>(tickBase + testNow);
    return true;
}

bool TestClockRunning() {
    std::lock_guard<std::mutex> guard(lock);
    return testClock;
}

UINT StandInTimerSet(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic) {
    if (!callback || delay == 0) return 0;
    std::lock_guard<std::mutex> guard(lock);
    auto timer = std::make_shared<Timer>();
    timer->id = nextId++;
    if (nextId < kFirstTimerId) nextId = kFirstTimerId;
    timer->delay = delay;
    timer->callback = callback;
    timer->user = user;
    timer->periodic = periodic;
    // Due before its thread runs, so that the test clock waits for it.
    timer->onTestClock = testClock;
    timer->due = testNow + delay;
    timer->systemDue = Steady::now() + Ms(delay);
    timer->thread = std::thread(Run, timer);
    timers[timer->id] = timer;
    return timer->id;
}

bool StandInTimerKill(UINT timerId) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = timers.find(timerId);
        if (found == timers.end()) return false;
        timer = found->second;
        timers.erase(found);
        timer->stop = true;
    }
    changed.notify_all();
    // A callback that kills its own timer cannot wait for itself.
    if (timer->thread.get_id() == std::this_thread::get_id()) timer->thread.detach();
    else timer->thread.join();
    return true;
}

int StandInTimerCount() {
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(timers.size());
}

}  // namespace platform

extern "C" {

void W32_SetTestClock(int enable, uint32_t ticks) {
    using namespace platform;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (enable) {
            testBase = NowLocked() - Ms(testNow);
            tickBase = ticks - static_cast<uint32_t>(testNow);
            testClock = true;
        } else if (testClock) {
            const Steady::time_point reached = testBase + Ms(testNow);
            const Steady::time_point system = Steady::now() + offset;
            if (reached > system) offset += reached - system;
            testClock = false;
        }
    }
    changed.notify_all();
}

void W32_AdvanceTestClock(uint32_t ms) {
    using namespace platform;
    std::unique_lock<std::mutex> guard(lock);
    if (!testClock) return;
    const uint64_t target = testNow + ms;
    for (;;) {
        changed.wait(guard, SettledLocked);
        if (!testClock || testNow >= target) return;
        uint64_t next = target;
        for (const auto& entry : timers) {
            const Timer& t = *entry.second;
            if (t.onTestClock && !t.stop && !t.spent) next = std::min(next, t.due);
        }
        testNow = next;
        changed.notify_all();
    }
}

}  // extern "C"
