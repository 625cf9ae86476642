// What the campaign's last run consumed, kept with its committed state:
// "LastRun.dat" in the campaign folder, a text file of CR LF lines:
//   "debriefed", the mission (conf.dat's last mission line), and the session
//     of the event log that the debriefing scored (EventLogText), or
//   "generated", the mission line the run appended to conf.dat.
// Each debrief and generate run writes it in its commit, in place of the one
// before; a run checks it first, so that the same input again changes
// nothing, whether or not the run before left a journal.
#pragma once

#include "vusk/debrief/EventLog.h"

#include <string>

struct LastRun {
    static constexpr const char* kDebriefed = "debriefed";
    static constexpr const char* kGenerated = "generated";
    static constexpr const char* kNoEventLog = "-";

    std::string kind;  // kDebriefed, kGenerated, or empty: none known
    std::string mission;
    std::string eventLog;  // a debriefing's: EventLogText

    // Reads the campaign's record as the run sees it; a missing file, or one
    // that does not read as a record, is none. One that is there but cannot
    // be read now stops the run (StateFileRead.h): taken for none, the same
    // debriefing would score its mission again.
    static LastRun Read(const std::string& campaignDir);
    // Writes it (a state file of the run's commit); false, logged, when it
    // cannot be.
    bool Write(const std::string& campaignDir) const;

    // A debriefing's record of the event log: "session ", where the session's
    // line begins in the log (in bytes) and, after a blank, that line;
    // "session none" for a log without such a line; kNoEventLog when no log
    // was read (null).
    static std::string EventLogText(const mp::EventLogSession* session);

    // Whether the record is of the mission debriefed from the session
    // 'session' of the event log at 'logPath' (null when there is no log):
    // grown since within that session, the log is the one debriefed. A
    // record that an earlier version wrote names the whole log it read,
    // "<bytes>:<16 hex digits>" (its size and FNV-1a hash): the log that
    // begins with those bytes, the session's line whole within them, is the
    // one debriefed. Reading the log to tell may stop the run, as any read of
    // it that fails does.
    bool Debriefed(const std::string& mission, const std::string& logPath,
                   const mp::EventLogSession* session) const;
    bool Generated(const std::string& mission) const;
};
