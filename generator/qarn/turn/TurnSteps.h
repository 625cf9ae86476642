// The steps that both turn drivers take in the same order, each in the
// form of the run's theatre (PacificTheatre): the run's start, its mode, the
// rejections of a campaign turn's command line, and the reading of the
// campaign's state into one TurnState.
//
// Rejected command lines, event logs, nation folders and dates end the
// European run quietly (exit code 0) and the Pacific run through the fatal
// stop (RejectTurn); damaged files are fatal in both.
#pragma once

#include "qarn/campaign/CampaignContext.h"
#include "qarn/records/DamageDB.h"
#include "qarn/records/KillSummary.h"
#include "qarn/roster/Roster.h"
#include "qarn/run/CampaignConf.h"
#include "qarn/run/StatusFile.h"

#include "common/run/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

enum class RunMode { NewCampaign, Debrief, Turn };

// Two words with a new-campaign code of the theatre; six words whose first
// begins with "debrief" (any case); every other line is a campaign turn.
RunMode ModeOf(int32_t argc, CommandVector& argv);

// The start of every run: log rotation, the seed ("seed: %ld") and, in the
// Pacific, the Pacific loadout table. Returns the run's mode.
RunMode StartRun(int32_t argc, CommandVector& argv);

// What a campaign turn has read so far. Owns the records it created; they
// are released with it (the roster leaves TheRoster then).
struct TurnState {
    std::string word1;        // logged only
    std::string campaignDir;  // with its trailing backslash
    int32_t missionNumber = 0;  // word 3, 1..1000
    int32_t word4 = 0;          // logged only
    int32_t points = 0;         // word 5 (Pacific: the player's points)
    CampaignStatus status;
    CampaignConf conf;
    int32_t side = 0;
    bool fighter = false;
    bool carrierBorne = false;   // Pacific
    std::FILE* eventLog = nullptr;
    std::unique_ptr<Roster> roster;
    std::unique_ptr<DamageDB> damage;
    std::unique_ptr<KillSummary> kills;
    ContextPtr context;

    TurnState() = default;
    TurnState(const TurnState&) = delete;
    TurnState& operator=(const TurnState&) = delete;
    ~TurnState();

    // The mission date when the status date is 0 ("the previous campaign
    // ended"), else the status date.
    CampaignDate ReadDate() const;
};

// Steps 1 to 10 of a campaign turn, in the order below; from step 6 on the
// turn's files wait for its commit (TurnCommit.h). In the Pacific the status
// is checked after step 6: a sortie outside 0..8 is fatal, and the status of
// the war's end ("last.mis") drops the last line of "campaign.ini" (while it
// is "end.mis") and ends the run with code 2 ("Campaign Finalized OK"),
// whatever the event log reports: the war's end run again is the turn after
// it. In Europe a campaign whose list no longer ends with "end.mis" has had its last
// turn: the run logs "It was the last mission" and that nothing changed, and
// ends with code 0.
void ReadTurnState(TurnState& turn, int32_t argc, CommandVector& argv);

// Step 1: the settings and the event log ("eventlog=" of "conf.ini"), copied
// into the log and opened for reading; "Daemon: Can't open" (a debrief run:
// "Debrief:Can't open") and the path reject the run when there is none, and
// one there but unreadable stops it (StopUnreadableStateFile). The path is
// the player's setting: it may be absolute. A turn consumes it
// (ConsumeEventLog of TurnCommit.h).
void OpenEventLog(TurnState& turn, bool debrief);
// Step 2: six words, else "Qarn: Not enough arguments: %d" and every entry.
void CheckArgumentCount(int32_t argc, CommandVector& argv);
// Steps 3 to 5: the campaign folder with its career id and nation ("Wrong
// nation"), the mission number ("Wrong parameter: %s"), the other numbers
// and the player's rank.
void TakeCommandWords(TurnState& turn, CommandVector& argv);
// The campaign folder of a turn or debrief run: refused when it leaves the
// working folder or is too long, its career id, and the nation and service
// of its prefix ("Wrong nation").
void TakeCampaignFolder(TurnState& turn, const char* word);
// Step 6: "status.dat" copied into the log, read, and its values in the
// run's globals (UnitName, SquadronNumber, MissionBalance, WarPoints, the
// player's names, SortieOfDay).
void ReadTurnStatus(TurnState& turn, const char* missionWord, StatusRun run);
// Step 7: the side and fighter flag of the plane (and in the Pacific the
// carrier flag).
void ClassifyPlayerPlane(TurnState& turn);
// Step 8: "conf.dat".
void ReadTurnConf(TurnState& turn, ConfRun run);
// Step 9: the roster of the language and side with "Squadron.dat" and the
// archive; PlayerRank from the player's row.
void ReadTurnRoster(TurnState& turn);
// Step 10: an empty damage database and kill summary.
void CreateTurnRecords(TurnState& turn);

// Step 11, Europe: the campaign's war database at the status date (the
// mission date when the status date is 0) with the mission balance, the
// base of status line 6 checked against the airfields of the world read
// ("Wrong base airfield"; a read that gave none ends the campaign instead),
// then the damage database, at the mission date in a turn and at the
// database's date in a debrief run, and the kill summary.
void ReadEuropeCampaign(TurnState& turn, StatusRun run);
// The same in the Pacific: the database the last mission was flown in (the
// second database of status line 2 when it names one), with the player's
// flags; SortiesPerDay from it.
void ReadPacificCampaign(TurnState& turn, StatusRun run);
// A US Army campaign over Japan flies from no base of its own and goes on
// whatever sites it holds.
bool JapanRaid(const TurnState& turn);
// "Qarn\<name>.DB" of the database the last mission was flown in.
std::string PacificDatabase(const TurnState& turn);
