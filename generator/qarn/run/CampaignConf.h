// "conf.dat" of a campaign folder: the copy of the nation file the career
// started from (Qarn\confXx.ini). A turn reads from it the language of the
// player's texts, the instant-success switch and the campaign that follows
// the current one in the career.
//
//   lines 1-3  the player, the unit, "dir=" (not read here)
//   line 4     "lang..." (any case): the language (LanguageOfLine)
//   line 5     "inst..." (any case): instant success when it holds "true"
//   line 6 on  "<campaign> <plane key>": the career's campaigns in order
#pragma once

#include <string>

struct CampaignConf {
    bool found = false;        // the current campaign is in the list
    std::string nextCampaign;  // the one after it; empty for the last
    std::string nextPlane;
};

enum class ConfRun { Turn, Debrief };

// Copies "<campaignDir>conf.dat" into the log and reads it: sets UiLanguage
// and (in a turn) InstantSuccess, and finds the campaign (letter case
// ignored) and its successor. Blank lines of the list are passed over. A
// missing file, a missing "lang" or (in a turn) "inst" line and a list line
// without two fields stop the run with their messages; an empty file, which
// no career starts from, says so (CutShort.h). Its last line may lack its
// line end, as the nation file's may.
CampaignConf ReadCampaignConf(const char* campaignDir, const char* campaign, ConfRun run);
