// The player's victories by category: the totals kept in "Summary.dat" and the
// counts of the mission just flown, printed in every debriefing.
//
// "Summary.dat": one line "%d %d %d %d %d %d %d %d", the totals of aircraft
// shot down, aircraft destroyed on the ground, rail, vehicles, armour,
// artillery, ships and bridges.
#pragma once

#include <cstdint>
#include <cstdio>

struct KillCount {
    int32_t total;    // before this mission
    int32_t mission;  // this mission (for bridges a flag, 0 or 1)
};

struct KillSummary {
    KillCount air;
    KillCount ground;  // aircraft destroyed on the ground
    KillCount rail;
    KillCount vehicles;
    KillCount armour;
    KillCount artillery;
    KillCount ships;
    KillCount bridges;
    int32_t grandTotal;
    int32_t missionCount;

    KillSummary();
    // Zeroes the nine counts of this mission.
    void ResetMission();
    // Reads the totals of "<campaignDir>Summary.dat" (dumped to the log
    // first); a missing file leaves them, a first line without eight numbers
    // (an empty file, one cut short) zeroes the whole record, with or
    // without its line end. Only a read that fails stops the run.
    void Read(const char* campaignDir);
    // Writes the totals plus this mission's counts (after dumping the old
    // file); nothing happens when the file cannot be written.
    void Write(const char* campaignDir) const;
    // One destroyed object of this mission, counted by its class name.
    void CountKill(const char* className);
    // This mission's and the campaign's victories, in the texts of the
    // message table, into an open debriefing file.
    void PrintKills(std::FILE* debriefing) const;
};
