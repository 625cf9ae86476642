// What the campaign's last run consumed, kept with its committed state:
// "LastRun.dat" in the campaign folder, a text file of CR LF lines:
//   "debriefed", the mission (conf.dat's last mission line), the session of
//     the event log that the debriefing scored, "session <byte where its
//     line began> <that line>" ("session none" for a log without one), and
//     what it read of that session, "<bytes>:<16 hex digits>" (their count
//     and FNV-1a hash, from the session's line to the end of what it read);
//     for a debriefing that read no log, "-" in place of the last two; or
//   "generated", the mission line the run appended to conf.dat.
// Each debrief and generate run writes it in its commit, in place of the one
// before; a run checks it first, so that the same input again changes
// nothing, whether or not the run before left a journal. The records that
// earlier versions wrote still count (Debriefed).
#pragma once

#include "vusk/debrief/EventLog.h"

#include <string>

struct LastRun {
    static constexpr const char* kDebriefed = "debriefed";
    static constexpr const char* kGenerated = "generated";
    static constexpr const char* kNoEventLog = "-";

    std::string kind;  // kDebriefed, kGenerated, or empty: none known
    std::string mission;
    std::string eventLog;     // a debriefing's: its session, or kNoEventLog
    std::string sessionRead = std::string();  // what it read of its session; empty in an earlier version's record

    // Reads the campaign's record as the run sees it; a missing file is
    // none. One that is there but cannot be read now stops the run
    // (StateFileRead.h), and so does one that is no record of a form above
    // or of an earlier version ("debriefed", the mission and "-", "?",
    // "<bytes>:<16 hex digits>" or a session alone), judged by its fields,
    // every line ended (CR LF or LF): exit code -101, "LastRun.dat: can't
    // parse " and the first line out of form (the last of a record cut
    // short; none for an empty file). Taken for none, the same debriefing
    // would score its mission again. (Damage that keeps the form, a changed
    // digit of the hash, is not seen.)
    static LastRun Read(const std::string& campaignDir);
    // Writes it (a state file of the run's commit); false, logged, when it
    // cannot be.
    bool Write(const std::string& campaignDir) const;

    // The record of a debriefing of 'mission' that scored 'session' of the
    // event log. One that read no log (null) cannot tell one session from
    // another: the record 'before', when it is of that mission, stands (else
    // kNoEventLog), so that a session debriefed before is not taken for a
    // new one when the log can be read again.
    static LastRun OfDebriefing(const LastRun& before, const std::string& mission,
                                const mp::EventLogSession* session);

    // Whether the mission was debriefed from the event log at 'logPath' as
    // it stands: the log still holds the bytes that the debriefing read of
    // its session, from a line that begins with its line, where they were
    // or, the log's front cut off or grown since, wherever they now begin
    // (the first place that holds them), and no session begins after them
    // other than in the lines it read whole (a session appended since, or
    // one whose line it read only in part, is another session). (Two
    // sessions byte for byte the same as far as it read, their lines' times
    // included, are told apart only while the log's front is as it was:
    // once it changed, the later one debriefed is taken for a session after
    // the earlier one, and a later one whose earlier twin was cut off is
    // taken for it.) 'scored' is the session that a debriefing of the log
    // as it stands now scored (the last as the debriefing reads the lines);
    // without it, every line that holds the words begins a session. With no
    // log to read, the mission recorded stands. An earlier version's record:
    // "session <byte> <line>" alone counts while that is still the log's
    // last session, at that byte; "<bytes>:<16 hex digits>", the whole log
    // it read, for a log that begins with those bytes, its last session's
    // line whole within them. Reading the log to tell may stop the run, as
    // any read of it that fails does.
    bool Debriefed(const std::string& mission, const std::string& logPath,
                   const mp::EventLogSession* scored = nullptr) const;
    bool Generated(const std::string& mission) const;
};
