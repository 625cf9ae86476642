// The player's squadron of 16 pilots (row 0 the player), the hospital of
// wounded pilots read from the archive, and the rules by which the squadron
// changes after every mission.
//
// Files in the campaign folder (pilot records in the text form of
// PilotRecord.h):
//   "Squadron.dat"  exactly 16 records, rows 0 to 15, rewritten whole
//   "Archive.dat"   records of the pilots who left, appended to; a hospital
//                   release rewrites it through "Archive2.dat"
//   "DeadAces.dat"  one enemy ace's name per line, appended to
// An append writes a new version of the whole file (StateFile), so that a
// run's commit takes it with the run's other files; the files are read as the
// run sees them (OpenForReading).
#pragma once

#include "qarn/campaign/MissionRecord.h"
#include "qarn/roster/NameStore.h"
#include "qarn/roster/PilotRecord.h"

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct CampaignContext;

struct Roster {
    static constexpr int kRows = 16;
    static constexpr int kHospitalSlots = 16;

    std::unique_ptr<NameStore> names;
    int32_t side = 0;
    int32_t rankCounts[7] = {};  // present pilots of each rank, by CountRanks
    int32_t hospitalCount = 0;
    uint8_t victoryScoring = 0;  // of new pilots: the squadron flies fighters
    // The player is away from the squadron, in captivity or in hospital: set
    // by the personnel update when his crew entry was captured or wounded;
    // the turn then ends the campaign.
    bool PlayerAway = false;
    PilotRecord hospital[kHospitalSlots];
    PilotRecord rows[kRows];
    // A debriefing run after its mission's turn: the mission's squadron
    // pilots whom that turn took off the roster (killed, missing, in
    // hospital, transferred), as the archive holds them (ReadMatesWhoLeft);
    // a row of the same names is a namesake's the turn put in.
    std::vector<PilotRecord> matesWhoLeft;

    // Creates the name store and loads it for the language (fatal when the
    // files are missing or malformed).
    Roster(int32_t language, int32_t squadronSide);

    // Files. Each stops the run with its message when a file that must be
    // there cannot be opened or written; a file being replaced stays whole.
    void WriteSquadron(const char* campaignDir) const;
    // Rows 1 to 15 that are absent (never the player).
    void AppendArchive(const char* campaignDir) const;
    // "Squadron.dat" (16 records, else fatal; empty or cut short, fatal as
    // CutShort.h says), then ReadArchive.
    void ReadSquadron(const char* campaignDir);
    // The wounded among the archived pilots: a record stays in the hospital
    // when its last history line holds three blanks in a row (16 at most).
    void ReadArchive(const char* campaignDir);
    // Removes every copy of the record from "Archive.dat".
    void ReleaseFromHospital(const char* campaignDir, const PilotRecord& record) const;
    // Whether a squadron pilot of the crew may have left since the mission
    // (LeftSince).
    bool MissesMates(const CrewEntry* crew, int crewCount, const char* squadron,
                     const CampaignContext& context) const;
    // Of each such pilot, the last record of his names in "Archive.dat"
    // into matesWhoLeft (none there: nothing, and a row of his names stays
    // his; one there but unreadable now stops the run). They hold only
    // after the mission's turn: before it, the rows are the crew's.
    void ReadMatesWhoLeft(const char* campaignDir, const CrewEntry* crew, int crewCount, const char* squadron,
                          const CampaignContext& context);
    // A pilot of the squadron by his names: a row's, or a mate who left.
    bool IsSquadronPilot(const char* first, const char* last) const;

    // Ranks and places.
    void CountRanks();
    bool PromotionAllowed(int32_t rank);
    bool CommanderNeeded();
    bool LeadersNeeded();
    bool HasVacancy() const;
    int FirstVacancy() const;  // 0 when none
    int HospitalCommander() const;
    int HospitalLeader() const;
    int HospitalPilot() const;

    // The personnel update after a mission: fates, scores, the squadron's
    // own missions, medals, promotions, transfers and refills; writes the
    // roster files, the dead aces and the personnel document.
    void UpdatePersonnel(const CrewEntry* crew, int crewCount, const char* squadron, CampaignContext& context,
                         const char* campaignDir, CampaignDate date);
    // The other pilots' mission of the day, off screen.
    void NonPlayerMission(const CampaignContext& context, CampaignDate date, const CrewEntry* crew, int crewCount);
    // The missions missed while the player was in hospital, from the last
    // mission's date to the context's date.
    void FastForward(const CampaignContext& context, CampaignDate lastMission);
    // One missed mission; returns the pilots killed or missing.
    int MissedMission(const CampaignContext& context, CampaignDate day);

    // Debriefing texts. European: one line per squadron pilot and per enemy
    // ace met; the pilots' sorties, victories and fates are counted. A mate
    // who left (matesWhoLeft) gets his line from his record and his entry.
    void AceEvents(const CrewEntry* crew, int crewCount, const char* squadron, const CampaignContext& context,
                   std::FILE* debriefing);
    // Pacific: the squadron's victories and its losses.
    void ReportEnemyLosses(const CrewEntry* crew, int crewCount, const char* squadron, std::FILE* report);
    void ReportOwnLosses(const CrewEntry* crew, int crewCount, const char* squadron, std::FILE* report);
    // "<rank> <last name>\n" (backslash and "n"), escaped.
    const char* RankAndName(int row) const;

    // Pilots for the flights of a new mission: a row 1 to 15 whose pilot is
    // not yet placed, from a random row on; -1 when none.
    int FindAny(const CrewEntry* placed, int placedCount) const;
    int FindLeader(const CrewEntry* placed, int placedCount) const;
    int FindJunior(const CrewEntry* placed, int placedCount) const;
    int FindSenior(const CrewEntry* placed, int placedCount) const;

    // New pilots: a store entry whose name no present pilot has, and a
    // portrait of its folder that no row holds (when all are held, the last
    // one tried).
    int PickName() const;
    std::string PickPhoto(const NameEntry& entry) const;
    // The squadron of a new campaign: the player in row 0, fifteen new pilots
    // of the ranks of the theatre.
    void CreateSquadron(const char* first, const char* last, const char* place, const char* birthYear,
                        CampaignDate date, uint8_t scoresVictories);

private:
    // Crew entries: the enemy ace; a named pilot whose wing text without its
    // last three characters (flight and aircraft number) is the squadron's.
    static bool IsAce(const CrewEntry& entry);
    static bool OfSquadron(const CrewEntry& entry, const char* squadron);
    // A squadron pilot who baled out is wounded when (row + entry index) is
    // 1 modulo 3 (never the player).
    static bool WoundedByChance(int row, int index);
    // Rows 1 to 15 from a random one on (one draw): the first whose rank fits
    // (any when no test is given) and whose pilot is not placed; -1 when none.
    int Walk(const CrewEntry* placed, int placedCount, bool (*fits)(int32_t rank)) const;
    // The squadron row whose pilot has the entry's names; a pilot of the
    // squadron missing from the roster stops the run.
    int RowOf(const CrewEntry& entry) const;
    int FindRow(const CrewEntry& entry) const;  // -1 when none
    // The entry's pilot: a mate who left ('row' -1), else his row's record
    // ('row' set); one in neither stops the run as RowOf does.
    PilotRecord& PilotOf(const CrewEntry& entry, int& row);
    // What the mission's turn does to a pilot of rows 1 to 15 by his entry:
    // shot down and not baled out, killed; baled out at a known place on the
    // enemy's side, missing; else wounded, to hospital. Each takes him off
    // the roster; the player (row 0) never leaves by his entry.
    enum class Departure { None, Killed, Missing, Hospital };
    static Departure DepartureBy(const CrewEntry& entry, const CampaignContext& context);
    // Whether the entry's pilot (of the squadron) may have left since the
    // mission: he has no row, or he is not the player and his entry took him
    // off. After the turn a row of his names is then a namesake's (a new
    // pilot may take the name of one who left, and a wounded one comes back
    // once no present pilot has his name).
    bool LeftSince(const CrewEntry& entry, const CampaignContext& context) const;
    // The first hospital record of one of the ranks, in their order.
    int FindInHospital(std::initializer_list<int32_t> ranks) const;
    // A hospital record found (-1: none) for the role, unless a present
    // pilot has its names; logged.
    int HospitalPick(int found, const char* role, bool logFound) const;
    // A new pilot of the rank joins in the row.
    const char* NewPilot(int row, int32_t rank, CampaignDate date);
    // The flight of a pilot off screen (a draw m of 500 to 999); true when
    // he was killed or went missing.
    bool FlyOffScreen(PilotRecord& pilot, int32_t m, bool fighters, CampaignDate date, const std::string& place,
                      int32_t& airVictories) const;
    // A place near a random town of the context, as text.
    std::string MissionPlace(const CampaignContext& context) const;
};

// The run's roster: created and read by the turn driver, seated from by the
// mission writer. Null until the driver has one.
extern Roster* TheRoster;

// The names of enemy aces shot down for good (killed or captured).
bool AceNotDead(const char* campaignDir, const char* name);
void AddDeadAce(const char* campaignDir, const char* name);
