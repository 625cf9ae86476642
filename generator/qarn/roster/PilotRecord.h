// One pilot of the player's squadron, of the hospital or of the archive: his
// names, past, scores and dated history, the events that change them, and
// his text form in the roster files.
//
// Text form, one line each, in this order (readers ignore "MEDALS: "):
//   FIRST NAME: %s / LAST NAME: %s / DATE OF BIRTH: %s / PLACE OF BIRTH: %s /
//   PHOTO: %s / RANK: %d / SORTIES: %d / KILLS: %d / GROUND: %d /
//   NMEDALS: %d / MEDALS: %s / EVENT: %s (one per history line, oldest
//   first) / "----------------------------------"
#pragma once

#include "common/campaign/CampaignDate.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct PilotRecord {
    static constexpr int kMaxEvents = 100;
    // Texts hold one character less than their size.
    static constexpr int kFirstNameSize = 40;
    static constexpr int kLastNameSize = 40;
    static constexpr int kPlaceSize = 200;
    static constexpr int kPhotoSize = 132;
    static constexpr int kBirthDateSize = 20;
    static constexpr int kEventSize = 132;

    char firstName[kFirstNameSize] = {};
    char lastName[kLastNameSize] = {};
    char birthPlace[kPlaceSize] = {};
    char photo[kPhotoSize] = {};               // a portrait path
    char birthDate[kBirthDateSize] = {};       // a year as text
    char events[kMaxEvents][kEventSize] = {};  // each a date and a text
    int32_t eventCount = 0;
    // The scale of the medal rule: 1 for every record read from a file or
    // returned from hospital, the roster's setting for a new pilot.
    uint8_t victoryScoring = 1;
    int32_t medals = 0;
    int32_t rank = 0;  // 0 to 6
    int32_t sorties = 0;
    int32_t kills = 0;   // air victories
    int32_t ground = 0;  // ground victories
    // Left the squadron (killed, missing, in hospital, transferred); the row
    // is free for a replacement. Kept in no file. AceEvents stores the
    // player's fate here: 1 killed, 2 captured.
    int32_t absent = 1;
    int32_t wounded = 0;  // in the last mission; kept in no file
    int32_t side = 0;     // the roster's

    // Copies the texts (cut to their fields), stores the numbers and the
    // side, empties the history, clears the absent flag and sets victory
    // scoring. The photo is not touched.
    void Set(const char* first, const char* last, const char* place, const char* date, int32_t newRank,
             int32_t newSorties, int32_t newKills, int32_t newGround, int32_t medalCount, int32_t newSide);
    // Appends a history line as it is (cut to 131 characters; a line break in
    // it becomes a blank, so one line stays one line of the file).
    void AddEventLine(const char* line);
    // Appends "<date> <text>" with the long raw date; nothing when 100 are held.
    void AddEvent(CampaignDate date, const char* text);
    // The record in its text form, as a text or into an open file (false when
    // a write failed).
    std::string Text() const;
    bool Write(std::FILE* file) const;
    // Texts, side, medals, rank, sorties, kills, ground and the history; the
    // copy is present, unhurt and scores victories.
    void CopyFrom(const PilotRecord& other);
    // The same texts (case counts) and the same side and numbers.
    bool SameAs(const PilotRecord& other) const;
    // The pilot of these first and last names (case counts).
    bool HasNames(const char* first, const char* last) const;

    // Events. Each writes the pilot's history and returns its text (valid
    // until the next call of the same event); the report lines go to
    // PersonnelReport. 'row' is the pilot's squadron row (0 the player).
    const char* MarkKilled(CampaignDate date, const char* place);
    const char* MarkMissing(CampaignDate date, const char* place);
    const char* Hospitalize(CampaignDate date);
    const char* Join(CampaignDate date, bool report);
    const char* Reunite(CampaignDate date);
    const char* Transfer(CampaignDate date);
    const char* Promote(CampaignDate date, int row);
    const char* Award(CampaignDate date, int row);

    // The number of medals the pilot has earned on the date.
    int32_t MedalsDue(CampaignDate date) const;
    // Whether the scores reach the next rank's threshold (never from rank 6).
    bool PromotionDue() const;
    void SetMedalsDue(CampaignDate date);

    // A new pilot of the rank with a past that suits the rank and the date;
    // draws from the run's random sequence. The side stays the row's.
    void MakeNew(CampaignDate date, int32_t newRank, const char* first, const char* last, const char* place,
                 const char* portrait, uint8_t scoresVictories);
};

// The personnel paragraph of the debriefing, emptied at the start of each
// personnel update; its lines are escaped for the briefing file and end in
// backslash and "n".
extern std::string PersonnelReport;

// Message keys of ranks and medals for a pilot of the side: the rank's short
// name ("RANK%d" in the Pacific), its full name in the Pacific ("FULLRANK%d";
// elsewhere the short key), and medal n counted from 0. Outside the Pacific
// a rank below 0 has the key of rank 0 and one above 6 that of rank 6; the
// Pacific keys carry the rank's number as it is.
std::string RankKey(int32_t side, int32_t rank);
std::string FullRankKey(int32_t side, int32_t rank);
std::string MedalKey(int32_t side, int32_t n);

// The picture numbers of the MEDALS line for n medals of a pilot of the side
// (the player's nation decides on side 1). A count past the nation's list
// gives its last entry.
const char* MedalPictures(int32_t side, int32_t n);

// The long raw date text of a day (Calendar::DateTextRaw).
std::string RawDateText(CampaignDate date);
