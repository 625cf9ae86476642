/*
 * Fills, copies and compares pilot records and turns them into the text of the roster files.
 * AddEvent puts a date before a text and hands it to AddEventLine, which guards the fixed history
 * array; Text then joins the fields, the history and the picture list from MedalPictures, and
 * Write sends that to a file. Texts live in fixed fields and are cut to fit, and eventCount alone
 * says which history lines are valid.
 */
#include "qarn/roster/PilotRecord.h"

#include "qarn/messages/Calendar.h"
#include "qarn/run/RunCodes.h"

#include "common/files/TextIo.h"
#include "common/text/FixedText.h"

#include <cstdio>
#include <cstring>

std::string PersonnelReport;

namespace {

// Picture numbers by medal count. Great Britain's list serves every nation
// that has none of its own on side 1 but the Soviet one, and all of side 2.
const char* const kBritishMedals[10] = {
    "",          "0",           "0 1",           "0 1 2",           "0 1 2 3",
    "0 1 2 3 4", "0 1 2 3 4 5", "0 1 2 3 4 5 6", "0 1 2 3 4 5 6 7", "0 1 2 3 4 5 6 7 8"};
// The index is the medal count, so entry 0 is empty. This list has nine entries and the other two
// ten, which is why the highest index is chosen together with the list.
const char* const kSovietMedals[9] = {
    "", "1", "1 0", "1 0 3 2", "1 0 3 2 2", "1 0 3 2 2 5", "1 0 3 2 2 5 6", "1 0 3 2 2 5 6 0", "1 0 3 2 2 5 6 0 2"};
const char* const kPolishMedals[10] = {
    "",          "7",           "7 8",           "7 8 9",           "7 8 9 9",
    "7 8 9 9 9", "7 8 9 9 9 9", "7 8 9 9 9 9 9", "7 8 9 9 9 9 9 9", "7 8 9 9 9 9 9 9 9"};

}  // namespace

// A limit of 8 holds back the tenth British entry except for the United States and France: with 9
// medals they get the entry ending in 8, Great Britain the one ending in 7. A negative count gives
// an empty text.
const char* MedalPictures(int32_t side, int32_t n) {
    const char* const* list = kSovietMedals;
    int32_t last = 8;
    if (side == 2) {
        list = kBritishMedals;
    } else {
        switch (Nation) {
        case NationNo::GreatBritain:
        case NationNo::Australia:
        case NationNo::Netherlands: list = kBritishMedals; break;
        case NationNo::UnitedStates:
        case NationNo::France:
            list = kBritishMedals;
            last = 9;
            break;
        case NationNo::Poland:
            list = kPolishMedals;
            last = 9;
            break;
        default: break;
        }
    }
    if (n < 0) return "";
    return list[n > last ? last : n];
}

// Works on a calendar of its own, so no other calendar's date is moved.
std::string RawDateText(CampaignDate date) {
    Calendar calendar;
    calendar.SetDate(date);
    return calendar.DateTextRaw();
}

// Resetting the count is enough to empty the history, as old lines beyond it are not read. The
// wounded flag keeps its value.
void PilotRecord::Set(const char* first, const char* last, const char* place, const char* date, int32_t newRank,
                      int32_t newSorties, int32_t newKills, int32_t newGround, int32_t medalCount, int32_t newSide) {
    CopyText(firstName, first);
    CopyText(lastName, last);
    CopyText(birthPlace, place);
    CopyText(birthDate, date);
    rank = newRank;
    sorties = newSorties;
    kills = newKills;
    ground = newGround;
    medals = medalCount;
    side = newSide;
    eventCount = 0;
    absent = 0;
    victoryScoring = 1;
}

// When the history is full the new line is dropped and the oldest ones stay.
void PilotRecord::AddEventLine(const char* line) {
    if (eventCount >= kMaxEvents) return;
    char(&event)[kEventSize] = events[eventCount++];
    CopyText(event, line);
    // Mend: a line break would split the event into lines of the file that read back as other keys or not at all.
    for (char* p = event; *p; ++p) {
        if (*p == '\n' || *p == '\r') *p = ' ';
    }
}

void PilotRecord::AddEvent(CampaignDate date, const char* text) {
    // Tested here as well to save building a date text that would be dropped. A null text leaves
    // just the date and a blank.
    if (eventCount >= kMaxEvents) return;
    const std::string line = RawDateText(date) + " " + (text ? text : "");
    AddEventLine(line.c_str());
}

std::string PilotRecord::Text() const {
    // Five numbers of at most 11 characters and 44 characters of labels and line breaks make 99,
    // well within the buffer.
    char numbers[256];
    std::snprintf(numbers, sizeof numbers, "RANK: %d\nSORTIES: %d\nKILLS: %d\nGROUND: %d\nNMEDALS: %d\n", rank, sorties,
                  kills, ground, medals);
    std::string text;
    text += std::string("FIRST NAME: ") + firstName + "\n";
    text += std::string("LAST NAME: ") + lastName + "\n";
    text += std::string("DATE OF BIRTH: ") + birthDate + "\n";
    text += std::string("PLACE OF BIRTH: ") + birthPlace + "\n";
    text += std::string("PHOTO: ") + photo + "\n";
    text += numbers;
    // Derived from the side and the count each time, so it cannot disagree with NMEDALS.
    text += std::string("MEDALS: ") + MedalPictures(side, medals) + "\n";
    for (int i = 0; i < eventCount && i < kMaxEvents; ++i) text += std::string("EVENT: ") + events[i] + "\n";
    text += "----------------------------------\n";
    return text;
}

bool PilotRecord::Write(std::FILE* file) const { return WriteText(file, Text().c_str()); }

// Copying a record onto itself must stop at once: memcpy may not overlap, and the flags at the end
// would be reset. Clearing absent is what makes a hospital pilot present in his new row.
void PilotRecord::CopyFrom(const PilotRecord& other) {
    if (&other == this) return;
    CopyText(firstName, other.firstName);
    CopyText(lastName, other.lastName);
    CopyText(birthPlace, other.birthPlace);
    CopyText(photo, other.photo);
    CopyText(birthDate, other.birthDate);
    side = other.side;
    medals = other.medals;
    rank = other.rank;
    sorties = other.sorties;
    kills = other.kills;
    ground = other.ground;
    eventCount = other.eventCount;
    std::memcpy(events, other.events, sizeof events);
    absent = 0;
    wounded = 0;
    victoryScoring = 1;
}

bool PilotRecord::HasNames(const char* first, const char* last) const {
    return std::strcmp(firstName, first) == 0 && std::strcmp(lastName, last) == 0;
}

// The history and the absent, wounded and scoring fields are not compared, so two records that
// differ only there count as the same.
bool PilotRecord::SameAs(const PilotRecord& other) const {
    return std::strcmp(birthDate, other.birthDate) == 0 && std::strcmp(firstName, other.firstName) == 0 &&
           std::strcmp(lastName, other.lastName) == 0 && std::strcmp(birthPlace, other.birthPlace) == 0 &&
           std::strcmp(photo, other.photo) == 0 && side == other.side && medals == other.medals && rank == other.rank &&
           sorties == other.sorties && kills == other.kills && ground == other.ground;
}
