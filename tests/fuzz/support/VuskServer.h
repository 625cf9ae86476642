// The sample server folder (sample/server of the source tree) as the working
// folder of a Vusk target, and one run of the program in it: what the
// server does between two missions (generate, or debrief the mission just
// played). The copy is made once; each run is seeded and timed alike, so
// that an input always gives the same run.
#pragma once

#include "VuskRun.h"

#include "vusk/loadout/LoadoutTable.h"
#include "vusk/run/ServerTurn.h"

#include "common/run/CommandLine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz {

// Copies the sample server into the target's folder (first call only) and
// fixes the run's seed and clock.
inline void CopySampleServer() {
    static bool copied = false;
    if (copied) return;
    copied = true;
    // The source tree by the build's own absolute path: __FILE__ may be
    // relative to the build folder (a shared compile cache), and the target
    // leaves that folder for its own.
    const std::filesystem::path sample = std::filesystem::path(UX7_SOURCE_DIR) / "sample" / "server";
    std::filesystem::copy(sample, Folder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    setenv("UX7_GEN_SEED", "1", 1);
    setenv("UX7_GEN_TIME", "2004-06-15T12:00:00", 1);
}

// A file of the folder, whole ("" when it does not open).
inline std::string ReadFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(Folder()) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run of the program on the campaign of 'confPath': generate, or with
// 'debrief' the debriefing of the last mission conf.dat lists.
inline void VuskTurn(const char* confPath, bool debrief) {
    StartVuskRun();
    // A run starts from the built-in plane table, as in a new process (the
    // last run freed the table its catalogue replaced).
    mp::BuildEuropeLoadoutTable();
    static char program[] = "Vusk";
    static char mode[] = "debrief";
    static std::string path;
    path = confPath;
    CommandVector argv = {};
    int32_t argc = 0;
    argv[argc++] = program;
    if (debrief) argv[argc++] = mode;
    argv[argc++] = path.data();
    RunToStop([&] { RunServerTurn(argc, argv); });
}

}  // namespace fuzz
