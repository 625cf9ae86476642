// A host in a process of its own: the JDK's java launcher with the host
// classes on its class path, as a user starts the simulator. For what only a
// whole process shows: how it ends, and what it leaves behind.
#pragma once

#include <string>
#include <vector>

namespace testhost {

struct HostRun {
    int exitCode = -1;   // as a shell shows it: 128 + the signal when one ended it
    std::string output;  // its standard output and error, interleaved
};

// Runs 'mainClass' with 'arguments' in 'folder', with the test's environment
// and the settings of 'environment' ("NAME=value") over it; returns when the
// process has ended.
HostRun RunHostProcess(const std::string& folder, const std::vector<std::string>& environment,
                       const std::string& mainClass, const std::vector<std::string>& arguments);

}  // namespace testhost
