// The game server's event log, as the debriefing reads it.
//
// The server appends a section for every mission it plays, opened by a line
// "<time> Mission: <name>.mis is Playing"; each event line begins with the
// time of day "h:m:s". Aircraft are named by their wing and their index in
// the wing ("usa01000"); "(0)" after a name is the pilot's seat. The lines
// the debriefing reads:
//
//   12:00:10 usa01000(0) seat occupied by Alice at 60010 60010
//   12:30:00 ja01000 shot down by usa01000 at 100000 100000
//   12:31:00 ja01000(0) was killed at 100000 100000
//   12:32:00 ja01010(0) was captured at 100000 100000
//   12:33:00 ja01020 bailed out at 101000 100000
//   12:40:00 usa01000 landed at 60100 60100
//   12:41:00 ja01030 crashed at 99000 99000
//   12:42:00 1_Ship0 destroyed by usa01000 at 139000 139000
//
// A line names the sortie whose name is its aircraft word (the word after
// the time); a word that is no sortie's name names every sortie whose name
// occurs in the line. Every other line is passed over. A kill by an aircraft of the mission whose
// victim is none of the mission's aircraft stops the run: "Error - can't
// parse string:" and the line in the run log, code -100. The log comes from players' machines:
// names may hold any bytes, so they are only ever compared and written out
// as values. A line of more than kMaxEventLine characters, or one that holds
// an event's words but not its form, is passed over with a note in the run
// log (the first kMaxEventNotes of them; then a count). A pilot's name that
// does not fit its record, or holds a carriage return, is not used.
#pragma once

#include "vusk/campaign/Towns.h"
#include "vusk/world/WorldRecords.h"

#include "common/files/Fnv1a.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mp {

constexpr std::size_t kMaxEventLine = 1023;
constexpr int kMaxEventNotes = 100;

// A session of the log: what the server wrote from one of its lines that
// hold "Mission: " and "is Playing" on. Such a line clears what the lines
// before it gave, so a debriefing scores the last session of the log it
// reads (DebriefRecord::session); the lines the server adds to it later
// (its last events, "Mission END") leave it that session, and another such
// line begins another.
struct EventLogSession {
    int64_t at = -1;   // where its line begins, in bytes from the log's start; -1: no such line
    std::string line;  // that line's text
    // What was read of it: the count and FNV-1a hash of the log's bytes from
    // its line's start (with no such line, the log's first line's) to the end
    // of what was read.
    int64_t bytes = 0;
    uint64_t hash = Fnv1a::kBasis;

    bool operator==(const EventLogSession& other) const {
        return at == other.at && line == other.line && bytes == other.bytes && hash == other.hash;
    }
};

// The session begun by the last line of the log at 'logPath' that holds
// those words and begins at byte 'from' or after it (none: at -1); false
// when there is no log. The debriefing reads such a line within the played
// mission's section as an event when it holds an event's words too (a
// player's chat may): its session is then an earlier one. A log that is
// there but cannot be read now stops the run, nothing changed
// (StateFileRead.h).
bool ReadLastSession(const char* logPath, EventLogSession& session, int64_t from = 0);

// True when the session is the played mission's (its path): its line holds
// the mission's name, the file's name without folder and extension, as the
// debriefing tells the mission's section.
bool IsSessionOf(const EventLogSession& session, const char* missionPath);

// An airfield of the side whose reference point (its landing end) lies
// closer than 3,000 m.
bool IsNearOwnAirfield(double x, double y, const Airfield* airfields, int32_t count, int32_t side);

// 1 when a pilot of the side who came down at (x, y) is taken prisoner:
// never on his own side of the front, else by escape draws that grow rarer
// with the depth behind the enemy's lines (up to four draws); 0 otherwise.
int32_t IsCapturedAt(double x, double y, const TownEntry* towns, int32_t side);

// An aircraft of the side lost at (x, y), counted at the nearest town of any
// side: as its own loss when the town is the side's, else as the other's.
void CountAtNearestTown(double x, double y, int32_t side, TownEntry* towns);

// A destroyed object of the side and class, counted at the side's nearest
// town: planes and vehicles (ships 10 each), armour and artillery, rail.
void CountKillAtNearestTown(const char* className, double x, double y, int32_t side, TownEntry* towns);

}  // namespace mp
