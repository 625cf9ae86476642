// Vusk's run log: "Vusk.log" in the campaign folder, or in the working folder
// while the campaign folder is not known yet.
//
// The shared LogText and LogLine write here once InstallRunLog has run: each
// call opens the file for appending, writes the text as it stands and closes
// it again. The log is never rotated or truncated and has no banner; a run's
// lines follow the previous run's. A log that cannot be opened loses the
// line, and the run goes on.
#pragma once

#include <string>

namespace mp {

// Points the shared log at Vusk's file, and the shared fatal stop at an end
// with the code of a failure of the run's mode (OwnFailureCode of RunExit.h).
void InstallRunLog();

// The folder of "Vusk.log" (with its final separator; "" is the working
// folder).
void SetLogFolder(const std::string& folder);
// The log's file name: "%sVusk.log" with the folder.
std::string LogPath();

}  // namespace mp
