// What the campaign's last run consumed, kept with its committed state:
// "LastRun.dat" in the campaign folder, a text file of CR LF lines:
//   "debriefed", the mission (conf.dat's last mission line), the event log's
//     signature (its size and a hash of its bytes, FileSignature), or
//   "generated", the mission line the run appended to conf.dat.
// Each debrief and generate run writes it in its commit, in place of the one
// before; a run checks it first, so that the same input again changes
// nothing, whether or not the run before left a journal.
#pragma once

#include <string>

struct LastRun {
    static constexpr const char* kDebriefed = "debriefed";
    static constexpr const char* kGenerated = "generated";

    std::string kind;  // kDebriefed, kGenerated, or empty: none known
    std::string mission;
    std::string eventLog;  // a debriefing's

    // Reads the campaign's record as the run sees it; a missing file, or one
    // that does not read as a record, is none. One that is there but cannot
    // be read now stops the run (StateFileRead.h): taken for none, the same
    // debriefing would score its mission again.
    static LastRun Read(const std::string& campaignDir);
    // Writes it (a state file of the run's commit); false, logged, when it
    // cannot be.
    bool Write(const std::string& campaignDir) const;

    bool Debriefed(const std::string& mission, const std::string& eventLog) const;
    bool Generated(const std::string& mission) const;
};
