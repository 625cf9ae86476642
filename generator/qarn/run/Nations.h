// The nations a career can fly for: the codes of a new campaign's command
// line with their nation files, the campaign folders a turn's command line
// names, and the European rule that tells a plane's side from its key.
#pragma once

#include <cstdint>

// A new campaign's nation code ("Ru", "UN", ...) with what it sets.
struct NationCode {
    const char* code;
    const char* file;  // the nation file, "Qarn\confRu.ini"
    int32_t nation;    // Nation
    int32_t side;      // Europe: 1 or 2; Pacific: 0
    int32_t service;   // Pacific: ServiceNo; Europe: 0
};

// The theatre's new-campaign code of a command word: its first two letters
// without regard to case. In the Pacific "UN" and "UM" count only as whole
// words; a longer word beginning with them takes the entry of "Ja". Null
// when the word names no code of the theatre.
const NationCode* FindNationCode(const char* word, bool pacific);

// The nation of a campaign folder: the folder must begin, without regard to
// case and with either slash, with "missions\campaign\<code>\" of one of the
// theatre's codes. False for any other folder.
bool NationOfFolder(const char* campaignDir, bool pacific, int32_t& nation, int32_t& service);

// The European side of a plane key and whether it is a fighter: the first
// matching row of the nation table's plane check (anything else side 1,
// fighter).
void ClassifyEuropePlane(const char* planeKey, int32_t& side, bool& fighter);

// The language a nation file's "lang" line names: the first of "Russian",
// "German", "French", "Czech", "Polish", "Hungarian", "Japanese" that the
// line holds; English without one.
int32_t LanguageOfLine(const char* line);
