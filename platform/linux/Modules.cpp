// Libraries loaded by name, simulated: a fixed set of modules whose
// procedures are the platform's own.
#include "SimulatedModules.h"

#include "platform/Win32.h"
#include "platform/Win32Test.h"

#include <mutex>
#include <set>
#include <string>
#include <strings.h>

// Plays the Windows library loader over a fixed table of modules. LoadLibraryA hands out a pointer
// to the table entry as the module handle and counts a reference; GetProcAddress then passes the
// name to the entry's lookup function, and FreeLibrary gives the reference back. Availability is
// checked only at loading, so a module made unavailable later still answers while references
// remain.
struct SimulatedModule {
    const char* name;
    platform::ModuleLookup lookup;
    bool availableAtStart;
    bool available;
    int references;
};

namespace {

std::mutex moduleLock;

// The first flag is what W32_ResetModules restores, the second the current state: eax.dll cannot
// be loaded until W32_SetModuleAvailable turns it on.
SimulatedModule modules[] = {
    {"dsound.dll", platform::DirectSoundModuleProc, true, true, 0},
    {"eax.dll", platform::EaxModuleProc, false, false, 0},
};

// "module/procedure", lower case.
std::set<std::string> hidden;

std::string Lower(const char* text) {
    std::string s = text ? text : "";
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

SimulatedModule* Find(const char* name) {
    if (!name) return nullptr;
    for (SimulatedModule& m : modules)
        if (strcasecmp(m.name, name) == 0) return &m;
    return nullptr;
}

}  // namespace

extern "C" {

HMODULE LoadLibraryA(LPCSTR name) {
    std::lock_guard<std::mutex> guard(moduleLock);
    SimulatedModule* module = Find(name);
    if (!module || !module->available) return nullptr;
    ++module->references;
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    std::lock_guard<std::mutex> guard(moduleLock);
    if (!module || !name || module->references <= 0) return nullptr;
    if (hidden.count(Lower(module->name) + "/" + Lower(name))) return nullptr;
    // Runs with moduleLock held, so a lookup function must not call back into the functions here.
    return module->lookup(name);
}

BOOL FreeLibrary(HMODULE module) {
    std::lock_guard<std::mutex> guard(moduleLock);
    if (!module || module->references <= 0) return FALSE;
    --module->references;
    return TRUE;
}

void W32_SetModuleAvailable(const char* module, int available) {
    std::lock_guard<std::mutex> guard(moduleLock);
    if (SimulatedModule* m = Find(module)) m->available = available != 0;
}

// The names are not checked against the table, and pointers already handed out keep working.
void W32_HideProcedure(const char* module, const char* procedure, int hidden_) {
    std::lock_guard<std::mutex> guard(moduleLock);
    std::string key = Lower(module) + "/" + Lower(procedure);
    if (hidden_) hidden.insert(key);
    else hidden.erase(key);
}

int W32_ModuleReferences(const char* module) {
    std::lock_guard<std::mutex> guard(moduleLock);
    SimulatedModule* m = Find(module);
    return m ? m->references : 0;
}

// References are left alone, so modules still loaded stay usable and must still be freed.
void W32_ResetModules(void) {
    std::lock_guard<std::mutex> guard(moduleLock);
    for (SimulatedModule& m : modules) m.available = m.availableAtStart;
    hidden.clear();
}

}  // extern "C"
