// The switches of the 64-bit Windows build (platform/WindowsTestSeams.h):
// the system answers, unless a test has put a stand-in in its place.
#define UX7_SEAMS_CALL_THE_SYSTEM
#include "platform/WindowsTestSeams.h"

#include "platform/DirectSoundTest.h"
#include "platform/Win32Test.h"

#include "../linux/SimulatedModules.h"
#include "../linux/StandInClock.h"

#include <cctype>
#include <mutex>
#include <set>
#include <string>

namespace {

// A null text becomes "". The cast to unsigned char matters because tolower is undefined for
// negative values other than EOF.
std::string lower(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---- Modules ----

// The two names the DirectSound stand-in answers for: its simulated module
// while a test has chosen it, else the system's.
struct Module {
    // Must be lower case, since byName lowers only the name it is asked for.
    const char* name;
    platform::ModuleLookup lookup;
    // What W32_ResetModules puts back into available.
    bool availableAtStart;
    bool available;
    int references;      // of the simulated module
    HMODULE system;      // the system's, while referenced
    int systemReferences;
};

// Recursive, so that code run while it is held, such as a library's entry point under
// LoadLibraryA, can call these functions again on the same thread.
std::recursive_mutex moduleLock;
// An element's address doubles as its simulated module handle, so the elements must stay where
// they are.
Module modules[] = {
    {"dsound.dll", platform::DirectSoundModuleProc, true, true, 0, nullptr, 0},
    {"eax.dll", platform::EaxModuleProc, false, false, 0, nullptr, 0},
};
std::set<std::string> hidden;  // "module/procedure", lower case

// The whole name has to match: "DSOUND.DLL" is found, but "dsound" or a name with a folder is not
// and goes to the system.
Module* byName(const char* name) {
    const std::string wanted = lower(name);
    for (Module& m : modules)
        if (wanted == m.name) return &m;
    return nullptr;
}

Module* simulated(HMODULE handle) {
    for (Module& m : modules)
        if (handle == reinterpret_cast<HMODULE>(&m)) return &m;
    return nullptr;
}

Module* systemOf(HMODULE handle) {
    // Entries without a loaded system module are skipped, or a null handle would match them.
    for (Module& m : modules)
        if (m.system && handle == m.system) return &m;
    return nullptr;
}

bool isHidden(const Module& m, const char* procedure) {
    return hidden.count(std::string(m.name) + "/" + lower(procedure)) != 0;
}

// ---- Clock, beeps, timers ----

std::mutex stateLock;
// While set, ticks overrides both the test clock and the system's count.
bool fixedTicks = false;
DWORD ticks = 0;
DWORD lastBeepFrequency = 0;
DWORD lastBeepDuration = 0;
int beeps = 0;
bool timersAvailable = true;
// Ids that were set and not yet killed. A one-shot timer that has fired still counts until it is
// killed.
std::set<UINT> liveTimers;

}  // namespace

extern "C" {

HMODULE ux7seam_LoadLibraryA(LPCSTR name) {
    std::lock_guard<std::recursive_mutex> guard(moduleLock);
    Module* m = byName(name);
    if (!m) return LoadLibraryA(name);
    // Tested before the choice of module, so an unavailable name fails even if the system has the
    // library.
    if (!m->available) return nullptr;
    // Decided anew at each load, so one name can have simulated and system references at the same
    // time.
    if (dsx::StandInChosen()) {
        ++m->references;
        return reinterpret_cast<HMODULE>(m);
    }
    HMODULE system = LoadLibraryA(name);
    if (!system) return nullptr;
    m->system = system;
    ++m->systemReferences;
    return system;
}

FARPROC ux7seam_GetProcAddress(HMODULE module, LPCSTR name) {
    std::lock_guard<std::recursive_mutex> guard(moduleLock);
    if (Module* m = simulated(module)) {
        // A simulated handle is good only while referenced; after the last FreeLibrary its lookups
        // give null.
        if (m->references <= 0 || !name || isHidden(*m, name)) return nullptr;
        return m->lookup(name);
    }
    if (Module* m = systemOf(module))
        if (!name || isHidden(*m, name)) return nullptr;
    return GetProcAddress(module, name);
}

BOOL ux7seam_FreeLibrary(HMODULE module) {
    std::lock_guard<std::recursive_mutex> guard(moduleLock);
    if (Module* m = simulated(module)) {
        if (m->references <= 0) return FALSE;
        --m->references;
        return TRUE;
    }
    if (Module* m = systemOf(module)) {
        // Forgotten with the last reference, so that another module later loaded at the same
        // address is not taken for this one.
        if (--m->systemReferences == 0) m->system = nullptr;
    }
    return FreeLibrary(module);
}

DWORD ux7seam_GetTickCount(void) {
    {
        // The lock covers only the fixed value and is released before the test clock or the system
        // is asked.
        std::lock_guard<std::mutex> guard(stateLock);
        if (fixedTicks) return ticks;
    }
    uint32_t testTicks;
    return platform::TestClockTicks(testTicks) ? testTicks : GetTickCount();
}

BOOL ux7seam_Beep(DWORD frequency, DWORD durationMs) {
    {
        // Recorded first and with the lock released before the call, because Beep returns only
        // when the tone has ended.
        std::lock_guard<std::mutex> guard(stateLock);
        ++beeps;
        lastBeepFrequency = frequency;
        lastBeepDuration = durationMs;
    }
    return Beep(frequency, durationMs);
}

// While the test clock runs, a timer is the stand-ins' (StandInClock.h),
// which falls due by it.
MMRESULT ux7seam_timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    std::lock_guard<std::mutex> guard(stateLock);
    // 0 is also what timeSetEvent returns on failure, so callers take their usual error path.
    if (!timersAvailable) return 0;
    const MMRESULT id = platform::TestClockRunning()
                            ? platform::StandInTimerSet(delay, callback, user, (flags & TIME_PERIODIC) != 0)
                            : timeSetEvent(delay, resolution, callback, user, flags);
    if (id != 0) liveTimers.insert(id);
    return id;
}

// The lock is not held while the timer stops: that waits for a callback that
// is running, which may itself ask for the tick count.
MMRESULT ux7seam_timeKillEvent(UINT timerId) {
    {
        std::lock_guard<std::mutex> guard(stateLock);
        liveTimers.erase(timerId);
    }
    if (platform::StandInTimerKill(timerId)) return TIMERR_NOERROR;
    return timeKillEvent(timerId);
}

void W32_SetTickCount(int enable, uint32_t value) {
    std::lock_guard<std::mutex> guard(stateLock);
    fixedTicks = enable != 0;
    ticks = value;
}

int W32_BeepCount(void) {
    std::lock_guard<std::mutex> guard(stateLock);
    return beeps;
}

uint32_t W32_LastBeepFrequency(void) {
    std::lock_guard<std::mutex> guard(stateLock);
    return lastBeepFrequency;
}

uint32_t W32_LastBeepDuration(void) {
    std::lock_guard<std::mutex> guard(stateLock);
    return lastBeepDuration;
}

void W32_SetTimersAvailable(int available) {
    std::lock_guard<std::mutex> guard(stateLock);
    timersAvailable = available != 0;
}

int W32_LiveTimers(void) {
    std::lock_guard<std::mutex> guard(stateLock);
    return static_cast<int>(liveTimers.size());
}

// Affects later loads only: references already held stay valid. Names outside the table are
// ignored.
void W32_SetModuleAvailable(const char* module, int available) {
    std::lock_guard<std::recursive_mutex> guard(moduleLock);
    if (Module* m = byName(module)) m->available = available != 0;
}

void W32_HideProcedure(const char* module, const char* procedure, int hide) {
    std::lock_guard<std::recursive_mutex> guard(moduleLock);
    const std::string key = lower(module) + "/" + lower(procedure);
    if (hide) hidden.insert(key);
    else hidden.erase(key);
}

int W32_ModuleReferences(const char* module) {
    std::lock_guard<std::recursive_mutex> guard(moduleLock);
    Module* m = byName(module);
    return m ? m->references + m->systemReferences : 0;
}

// Restores availability and hidden procedures but leaves the reference counts, so modules still
// loaded can be freed as usual.
void W32_ResetModules(void) {
    std::lock_guard<std::recursive_mutex> guard(moduleLock);
    for (Module& m : modules) m.available = m.availableAtStart;
    hidden.clear();
}

}  // extern "C"
