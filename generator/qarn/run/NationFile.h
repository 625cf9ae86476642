// The nation file of a new campaign ("Qarn\confDe.ini" and its kin, chosen by
// the command line's nation code): the player, his unit, the campaign folder,
// the language, the instant-success switch and the career's campaigns.
//
//   line 1   "last,first,place of birth,date of birth"
//   line 2   the unit (up to 39 characters)
//   line 3   "dir=<campaign folder>" (the four letters in any case)
//   line 4   "lang..." (any case): the language (LanguageOfLine)
//   line 5   "inst..." (any case): instant success when it holds "true"
//   line 6   "<campaign> <plane key>": the first campaign
//   line 7 on: the campaigns that follow (read through "conf.dat")
#pragma once

#include "qarn/run/Nations.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct NationFile {
    std::string path;  // as the nation code names it
    std::string lastName;
    std::string firstName;
    std::string birthplace;
    std::string birthDate;
    std::string unitName;
    std::string campaignDir;  // ends in a backslash
    int32_t language = 0;
    bool instantSuccess = false;
    std::string campaign;
    std::string planeKey;
};

// Opens the nation file of the code for reading; a missing file stops the
// run ("Can't open " and its name without the folder, such as "Can't open
// confDe.ini"), and so does one there that cannot be opened
// (OpenStateFileOrStop: "Can't read").
std::FILE* OpenNationFile(const NationCode& code);

// Reads lines 1 to 6 of the opened nation file of the code and closes it. The player's fields are
// read as "%[^,],%[^,],%[^,],%[^\n]" reads them (a field after an empty one
// stays empty), then the first three are trimmed, an empty one becoming
// "Qwerty", "Ab" or "Nsk". The folder gets its career id (GetCareerId).
// Stops the run: a file that does not open ("Can't open confDe.ini"), a line
// 3, 4 or 5 without its word ("Campaign directory not found in
// confXX.ini", "Language settings...", "Instant success settings..."), a
// line 6 without two fields ("Can't parse campaign description:" and the
// line), a unit or plane key too long for its field, and a folder that
// holds a blank ("Blank in campaign directory:" and the folder: the turns'
// command lines split it), leaves the working folder or is too long for
// the campaign context (the new campaign, which empties the folder, takes
// only one under "Missions\campaign\": EmptyCampaignFolder).
NationFile ReadNationFile(const NationCode& code, std::FILE* file);

// "%s %[^\n]": a campaign name and a plane key (the rest of the line).
bool ParseCampaignLine(const std::string& line, std::string& campaign, std::string& plane);
