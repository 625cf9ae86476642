// The player's logbook "logbook.dat" in the campaign folder, appended to and
// never rewritten. Per mission: when it is generated "DATE: %s", "PLANE: %s"
// and "MISSION: %s"; after it was flown one "EVENT: %d:%02d %s" line per event
// and "FLIGHT TIME: %d:%02d". A logbook that cannot be written, or is there
// but cannot be read now, is left out ("Can't write " or "Can't read " and
// the path, "Logbook left out"): its lines wait in the campaign's
// "logbook.pending" and go in first when a logbook can be written again
// ("Left-out logbook lines put in"). While a run's commit is open
// (FileCommit.h), the run's lines wait until StageTurnLines puts them (and
// the waiting file's change) into the commit as one change; a waiting file
// that cannot be read then stops the run ("Can't read <file>: nothing
// changed"), and so does one empty or cut short (CutShort.h). At a
// career's last turn the logbook is left out only when it cannot be
// written at all (StageTurnLines).
#pragma once

#include "common/campaign/CampaignDate.h"
#include "common/geometry/Geometry.h"

#include <cstdint>

struct CampaignContext;

struct LogbookEvent {
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t minuteOfDay;  // hour * 60 + minute
    Vec2 position;
    char text[992];
};

// The events of one mission.
struct Logbook {
    static constexpr int kMaxEvents = 100;

    int32_t eventCount = 0;
    int32_t flightTime = 0;  // minutes; 0 until FlightTime sets it
    // Attacks reported once per mission.
    int32_t airfieldAttacks = 0;
    int32_t bridgeAttacks = 0;
    int32_t trainAttacks = 0;
    int32_t columnAttacks = 0;
    int32_t artilleryAttacks = 0;
    int32_t troopAttacks = 0;
    LogbookEvent events[kMaxEvents];
    bool flightTimed = false;  // FlightTime was called in this mission

    // Empties the events, the flight time and the counters.
    void Clear();

    // The three header lines of a new mission.
    static void WriteHeader(const char* campaignDir, CampaignDate day, const char* planeKey, const char* description);
    // An event of the player's flight; past 100 events it is logged and dropped.
    void AddEvent(int32_t hour, int32_t minute, int32_t second, Vec2 position, const char* text);
    // An object the player destroyed: an airfield attack when it stood within
    // 2,000 m of an airfield (once a mission), else by its class name (tanks
    // and ships every time, the others once a mission).
    void LogAttack(int32_t hour, int32_t minute, int32_t second, const char* className, Vec2 position,
                   const CampaignContext& context);
    // The end of the flight; only the first call of a mission counts.
    void FlightTime(int32_t hour, int32_t minute, int32_t second, int32_t startMinutes);
    // The events and the flight time (none or less counts as 30 minutes).
    void WriteEvents(const char* campaignDir) const;

    // The lines a turn has written since its commit opened, as one new
    // version of the logbook waiting for the commit (or, when it cannot be
    // written, of "logbook.pending"). Right before the commit. At a
    // career's last turn ('careerEnds'), whose waiting lines no later turn
    // would put in, only a logbook that cannot be written at all
    // (StateFile::SetOptionalWhenDenied) is left out; any other failure
    // fails the turn, nothing changed.
    static void StageTurnLines(bool careerEnds);
    // Forgets lines a turn left waiting (a new commit starts).
    static void DropTurnLines();
    // Once the turn's commit went through: "Left-out logbook lines put in"
    // when its logbook took lines that waited, and went in.
    static void SayPendingPutIn();
};
