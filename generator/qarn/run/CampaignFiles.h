// Small file operations of the turn drivers: the career id of a campaign
// path, the start time of a mission file, text copies and the edits of the
// campaign's mission list "campaign.ini".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The career id: the nation folder's first letter upper-cased, its second
// letter, and the upper-cased letter after the campaign folder's "qarn_"
// ("DeB" for ...\de\qarn_b_...). The aircraft classes file is named after it.
extern char CareerId[4];

// Lower-cases the campaign path in place and turns its backslashes into
// slashes (the caller's text changes), then takes the career id from
// "missions/campaign/<nation>/qarn_<letter>_". Logs "Career ID: " and the id,
// or "can't get campaign ID from " and the path (the id stays as it was).
void GetCareerId(char* campaignDir);

// The start of the mission in minutes of the day: the number after "TIME " in
// the first line that holds "TIME ", times 60; 0 without such a line. A
// missing file is fatal ("Can't open mission file"); one there that cannot
// be opened stops the run as unreadable (OpenStateFileOrStop).
int ReadMissionTime(const char* missionPath);

// Copies a text file line by line (CR LF line ends), each line passed
// through 'edit' when one is given, into a StateFile; false, with nothing
// logged, when either file cannot be opened or the copy cannot be written.
bool CopyTextFile(const char* source, const char* target, const char* (*edit)(const char* line) = nullptr);

// Copies a text file line by line; after every line that begins with
// "Stalingrad" it writes the line again with "Stalingrad2" in place of the
// word. The target is replaced whole. Either file failing is fatal ("Can't
// open source file to copy:" for a missing source / "Can't open target file
// to copy:" and the path; a source there that cannot be opened as
// OpenStateFileOrStop stops).
void CopyFileOrDie(const char* source, const char* target);

// "campaign.ini": which program the simulator starts between missions and
// the campaign's mission files, oldest first, ending with "end.mis":
//   [Main] / ExecGenerator Qarn.exe / Class ux7.game.campaign.CampaignRed
//   (Blue for side 2) / awardsClass ux7.game.campaign.AwardsRUfighter
//   (AwardsRUbomber; side 2 AwardsDEfighter) / [list] / missions / end.mis
// Every rewrite goes through StateFile; a file that cannot be written stops
// the run ("Can't write " and the path). A missing list is fatal ("Can't
// open " and the path), and so is an empty one (CutShort.h: "<path> is
// empty: nothing changed") and a damaged one: without "[list]", without
// an entry after it, or with a last entry (blank lines aside) that is no
// "<name>.mis" (any case): "campaign.ini: can't parse " and its last line
// that is not blank. A rewrite drops the last line only while it is
// "end.mis" (any case, blanks and tabs around it aside): once a campaign has
// ended, its list keeps its missions however often the last turn is run.
// A rewrite that appends lines first ends a last kept line that has no line
// end (a list edited by hand) with CR LF.

// The new campaign's list with its first mission.
void WriteCampaignList(const char* campaignDir, int32_t side, bool fighter, const char* firstMission);
// After a turn: the list without its last line ("end.mis"), then the new
// mission and "end.mis".
void AddCampaignMission(const char* campaignDir, const char* missionName);
// Rewrites "<campaignDir>campaign.ini" without its last line when that is
// "end.mis"; the other lines stay byte for byte.
void DropLastCampaignLine(const char* campaignDir);
// The same, then appends the lines "last.mis" and "end.mis".
void EndCampaignList(const char* campaignDir);
// The list no longer ends with "end.mis": the campaign's last turn has been
// run.
bool CampaignListEnded(const char* campaignDir);

// True when 'mission' is listed before the last entry 'awaited' (the
// mission status.dat names) and differs from it: a mission the campaign has
// gone past. Names compare in any case, blanks and tabs around them aside.
bool CampaignListHasBefore(const char* campaignDir, const std::string& awaited, const std::string& mission);

// The most lines "campaign.ini" may hold.
constexpr std::size_t kMaxCampaignLines = 3000;
