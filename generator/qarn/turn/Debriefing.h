// The texts made from a read event log: the European debriefing and the
// Pacific after-action report that a debrief run writes for the player, and
// the turn's air-victory record and tally lines.
//
// Texts come from the message table of the player's language: European keys
// raw (a missing key prints itself), Pacific keys expanded (a missing key
// prints nothing). A text printed with a number takes it as its one
// argument, through the safe formatter.
#pragma once

#include "qarn/campaign/MissionRecord.h"
#include "qarn/turn/EventLog.h"

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct AfterActionRecord;
struct CampaignContext;
struct DamageDB;
struct KillSummary;
struct Roster;

// The crew table summed up after a pass. Indexed by side (1 and 2).
struct CrewTallies {
    int32_t groundKills[3] = {};
    int32_t planesDown[3] = {};
    int32_t crewsLost[3] = {};  // down and not baled out
    // The squadron's pilots (the names of one of the 16 roster rows).
    int32_t ownDown = 0;
    int32_t ownKilled = 0;    // of those, not baled out
    int32_t ownCaptured = 0;  // of those, captured
};

CrewTallies CountCrewTallies(const CrewEntry* crew, int32_t count, const Roster& roster);

// The European debriefing's verdict on the mission, the suffix of its rating
// key: "(L)" more than two of the squadron killed or captured, "(V)" the
// player's side lost more than three planes more than the enemy, "(Q)" none
// of the squadron down, "(A)" some down but all safe, else "".
const char* VerdictSuffix(const CrewTallies& tallies, int32_t playerSide);

// What a debrief run writes its text from.
struct DebriefInput {
    CrewEntry* crew = nullptr;
    int32_t crewCount = 0;
    Roster* roster = nullptr;
    CampaignContext* context = nullptr;  // the campaign at the status date
    DamageDB* damage = nullptr;
    KillSummary* kills = nullptr;
    int32_t side = 0;           // the player's
    int32_t score = 0;          // the mission score of the command line
    std::string campaign;       // status.dat line 2
    std::string database;       // "Qarn\<name>.DB" of the end-of-campaign test
    // Pacific.
    AfterActionRecord* report = nullptr;
    ShipTally ships;
    int32_t flightSizes[3] = {};
    bool carrierPlane = false;
    bool fighter = false;
    bool floatPlane = false;
    std::string campaignDir;  // "Summary.txt"
};

// The European debriefing into the open file, in the Part's order: the
// squadron's and the aces' lines, the player's fate or rating, the losses of
// both sides, the squadron's supply, then the kill lines, or when the
// campaign ends with this mission the squadron's rating, the campaign's
// losses and its closing text. Moves MissionBalance. Returns whether the
// campaign ends.
bool WriteEuropeDebriefing(std::FILE* file, DebriefInput& in);

// The Pacific after-action report into the open file: sound, header, times,
// objective, forces, the squadron's pilots, the types met, results, ships,
// and the closing text when the campaign ends; then "<campaignDir>
// Summary.txt" with the kill lines. Moves MissionBalance and WarPoints.
// Returns whether the campaign ends.
bool WritePacificReport(std::FILE* file, DebriefInput& in);

// The turn's record of the player's air victories: Europe appends the kill
// text to "<campaignDir>kills.dat" (rewritten whole, so an interrupted run
// leaves the old file; a last line without its line end ended first), the
// Pacific to the "AirKills" document. Nothing without a victory.
void WriteKillRecord(const char* campaignDir, const EventLogPass& pass);

// The turn's three tally lines of the log (planes down, crews lost, ground
// kills of side 2 and side 1).
void LogTallies(const CrewTallies& tallies);
