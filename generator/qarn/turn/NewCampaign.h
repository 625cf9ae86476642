// A new European or Eastern career: the simulator runs Qarn with a nation
// code and a rank. The nation file gives the player, his unit, the campaign
// folder and the first campaign; the folder is emptied, the war database of
// the campaign read, the squadron created, the starting base and first
// target chosen, the first mission built and written, and the campaign's
// state files written ("conf.dat", "Squadron.dat", "campaign.ini",
// "info.properties", "status.dat"; the mission's "logbook.dat").
#pragma once

#include "common/run/CommandLine.h"

#include <cstdint>
#include <string>

struct CampaignStatus;
struct NationFile;

// Runs the new campaign of the command line's two words (a nation code of
// the European theatre and the rank) and ends the process: exit code 0 when
// written, and when the war database is missing or cannot be used ("War DB
// not found or bad", nothing changed); every other failure (a database there
// but unreadable among them) is a fatal stop, nothing changed.
[[noreturn]] void RunEuropeNewCampaign(CommandVector& argv);

// The same steps, returning when the campaign is written (the process goes
// on; the run's other ends stay as they are).
void NewEuropeCampaign(CommandVector& argv);

// The Pacific new campaign ("UN 1", "Ja 0", ...): the nation file, the first
// campaign's war database at its first date, the squadron, the starting base
// (a carrier, none for the Japan raids, an airfield), "campaign.ini" and
// "info.properties", the first mission of the first site, the hall of fame
// and documents pages and "status.dat"; logs "New Campaign OK" and ends
// the run with exit code 0. A missing or unusable war database ends it
// quietly after "War DB not found or bad"; one there but unreadable is a
// fatal stop.
[[noreturn]] void RunPacificNewCampaign(CommandVector& argv);

// A folder below "Missions\campaign\" (the two words in any case, either
// separator; "." and ".." taken as they move), relative, not that folder
// itself, and with no link (a junction on Windows) among its parts below
// "Missions\campaign\", whose files could lie anywhere. A part whether a
// link cannot be told stops the run ("Can't read" and the folder whose
// listing failed, or the part), nothing changed.
bool IsCampaignFolder(const std::string& folder);

// Creates the campaign folder and any of its parents that are missing,
// locks it for the rest of the run (LockCampaignFolder), recovers it as a
// new campaign's start does (RecoverReplacedCareer: the old career's journal
// is not finished, only the notice of its hall of fame settled; or the fatal
// stop), lets the data folder go (ReleaseDataFolder: the Pacific career takes
// it again for its hall of fame, HoldDataFolder), opens the run's commit
// (BeginTurnCommit) and deletes every file directly inside it but the lock
// file and the journal at that commit (CommitTurn), with the new campaign's
// files: nothing changes until all of them are in place (nothing below it; a
// link inside goes at once, never what it points to, and a link to a folder
// stays as a folder does). A listing of the folder that fails stops the run,
// nothing changed; so does a folder of its path that cannot be made ("Can't
// read" and the folder whose listing failed when whether it is there cannot
// be told, else "Can't write" and it). Any folder but one IsCampaignFolder
// takes stops the run with nothing deleted ("Campaign directory must be a
// folder under Missions\campaign\:" and the folder).
void EmptyCampaignFolder(const char* campaignDir);

// The nation file's player, unit, language and instant-success setting
// into the run's globals.
void TakeNationFile(const NationFile& nation);
// The fields of a new campaign's "status.dat" that the nation file and the
// starting base give.
void FillNewCampaignStatus(CampaignStatus& status, const NationFile& nation, int32_t base);

// The new campaign's war database can be opened: its name stays inside the
// working folder and the file is there. One that is there but cannot be
// opened now stops the run (StopUnreadableStateFile of StateFileRead.h).
bool WarDatabaseOpens(const std::string& path);
