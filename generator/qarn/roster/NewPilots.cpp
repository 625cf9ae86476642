// New pilots: their names, portraits and past, and the squadron of a new
// campaign.
#include "qarn/roster/Roster.h"

#include "qarn/run/RunCodes.h"

#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"
#include "common/text/FixedText.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <cstring>

namespace {

// Ranks of rows 1 to 15 of a new squadron.
const int32_t kEuropeanRanks[15] = {5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0};
// Row n takes element n - 1. By the limits in the Find methods, rows 1 to 6 here are senior, 7 to
// 10 leaders and 11 to 15 juniors; in the European table the bands are 1 to 4, 5 to 10 and 11 to
// 15.
const int32_t kPacificRanks[15] = {4, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0};

bool SameNames(const PilotRecord& pilot, const NameEntry& entry) {
    return std::strcmp(pilot.firstName, entry.firstName) == 0 && std::strcmp(pilot.lastName, entry.lastName) == 0;
}

}  // namespace

Roster* TheRoster = nullptr;

// Every row starts absent, a free place, until the squadron is read or filled.
// Deliberately absent, not present: a present row of no one would count in the ranks and
// take the place of a new pilot.
Roster::Roster(int32_t language, int32_t squadronSide) : names(std::make_unique<NameStore>()), side(squadronSide) {
    // Loading happens on construction, so the run's nation, theatre and service must be set before
    // a Roster is made.
    names->Load(language);
}

// Returns an index into the name store. Only present rows hold a name, so the name of a pilot who
// is absent can be given out again.
int Roster::PickName() const {
    // Checked before the first draw: the draws then go on until a free name
    // comes up, however many that takes.
    bool anyFree = false;
    for (int i = 0; i < names->count && !anyFree; ++i) {
        bool taken = false;
        for (const PilotRecord& row : rows) taken = taken || (!row.absent && SameNames(row, names->entries[i]));
        anyFree = !taken;
    }
    if (!anyFree) {
        LogText(names->count == 0 ? "Can't pick a name: the name store is empty\n"
                                  : "Can't pick a name: every name is in the squadron\n");
        FatalError();
    }
    for (;;) {
        // The check above has ruled out an empty store, so the divisor is not zero.
        const int i = CrtRand() % names->count;
        bool taken = false;
        for (const PilotRecord& row : rows) taken = taken || (!row.absent && SameNames(row, names->entries[i]));
        if (!taken) return i;
    }
}

std::string Roster::PickPhoto(const NameEntry& entry) const {
    const char* folder = nullptr;
    for (const char* candidate : kPhotoFolders) {
        if (ascii::EqualNoCase(candidate, entry.photoFolder)) folder = candidate;
    }
    if (!folder) {
        LogText("Photo dir not found: ");
        LogLine(entry.photoFolder);
        FatalError();
    }
    // Starts at a random portrait and steps through the folder: b = 47 gives 17, so 17 to 29 are
    // tried, then 00 to 16.
    const int b = CrtRand();
    char portrait[PilotRecord::kPhotoSize] = {};
    for (int k = 0; k < kPortraitsPerFolder; ++k) {
        // "%s\\%02.2d": the precision already gives two digits.
        const int number = (b % kPortraitsPerFolder + k) % kPortraitsPerFolder;
        std::snprintf(portrait, sizeof portrait, "%s\\%2.2d", entry.photoFolder, number);
        bool held = false;
        // Absent rows count here, unlike in PickName. With at most 16 rows for 30 portraits, a
        // free one is always found.
        for (const PilotRecord& row : rows) held = held || std::strcmp(row.photo, portrait) == 0;
        if (!held) break;
    }
    return portrait;
}

// Fills a row with a new pilot and an invented past. The row's side must be set beforehand, as the
// ranges below depend on it. The order of the random draws is part of the result: moving one
// changes every value after it.
void PilotRecord::MakeNew(CampaignDate date, int32_t newRank, const char* first, const char* last, const char* place,
                          const char* portrait, uint8_t scoresVictories) {
    const int32_t r = newRank;
    const int32_t y = DateYearDigit(date);
    victoryScoring = scoresVictories;
    rank = r;
    CopyText(firstName, first);
    CopyText(lastName, last);
    CopyText(birthPlace, place);

    // Higher ranks are born earlier. For date 10622 and rank 3 this is 1916 + 2 - 3 less 0 to 4,
    // so 1911 to 1915.
    const int32_t born = 1916 + (2 * date) / 10000 - r - CrtRand() % 5;
    std::snprintf(birthDate, sizeof birthDate, "%d", born);

    const bool poland = Nation == NationNo::Poland;
    const bool unitedStates = Nation == NationNo::UnitedStates;
    if (poland) {
        sorties = CrtRand() % 10 + r;
    } else if (unitedStates) {
        // Drawn into a variable first because C++ does not fix the order in which the two operands
        // of a sum are evaluated.
        const int32_t a = CrtRand() % 10;
        sorties = a * r + CrtRand() % 10;
    } else if (side != 2 && date < 10701) {
        sorties = CrtRand() % 10 + r;
    } else if (side != 2) {
        const int32_t a = CrtRand() % 10 + y + 5;
        sorties = a * r + CrtRand() % 10;
    } else {
        // With y = 1 this gives 9 to 22, so a pilot of rank 4 gets 36 to 97 sorties.
        const int32_t a = CrtRand() % (15 - y) - y + 10;
        sorties = a * r + CrtRand() % 10;
    }

    if (side != 2 && date < 10801) {
        if (r < 4) {
            kills = 0;
            ground = 0;
        } else if (victoryScoring) {
            // The multiplication comes before the division: rank 4 on date 10701 gives 53505 /
            // 10000 = 5, so 0 to 4 kills.
            kills = CrtRand() % ((r + 1) * date / 10000);
            ground = 5 * (CrtRand() % (r + 1));
        } else {
            kills = CrtRand() % (r + 1);
            ground = CrtRand() % (r + 1);
        }
    } else if (side != 2) {
        if (victoryScoring) {
            // Rank 0 can reach this line, but the date is at least 10801 here, so the divisor is
            // at least 1.
            kills = CrtRand() % ((r + 1) * date / 10000);
            ground = (CrtRand() * 5) % (r + 1);
        } else {
            kills = CrtRand() % (r + 1);
            ground = 5 * (CrtRand() % (r + 1) + r);
        }
    } else {
        if (victoryScoring) {
            const int32_t a = CrtRand() % (r + 1);
            // With y = 1, a = 0 gives 0 to 4 kills and a = 3 gives 0 to 34. For a = 0 the divisor
            // is 6 - y, so y must stay below 6.
            kills = CrtRand() % (a * 10 - y + 6);
            ground = (CrtRand() * 5) % (r + 1);
        } else {
            kills = CrtRand() % (r + 1);
            ground = 5 * (CrtRand() % (r + 3) + r);
        }
    }
    // The draws above are independent, so the totals are fitted together here: 7 sorties allow 7
    // kills and 14 ground targets, but 3 kills for Poland and the United States.
    if (kills > sorties) kills = sorties;
    if (ground > 2 * sorties) ground = 2 * sorties;
    if ((poland || unitedStates) && kills > sorties / 2) kills = sorties / 2;

    SetMedalsDue(date);
    // From here on PickName treats this pilot's name as taken.
    absent = 0;
    wounded = 0;
    CopyText(photo, portrait);
    eventCount = 0;
}

// Name and portrait are picked while the row still holds its old pilot: if he is present his name
// is refused, and his portrait is refused even when he is absent. Join comes after MakeNew, which
// resets eventCount.
const char* Roster::NewPilot(int row, int32_t rank, CampaignDate date) {
    const NameEntry& entry = names->entries[PickName()];
    const std::string portrait = PickPhoto(entry);
    rows[row].MakeNew(date, rank, entry.firstName, entry.lastName, entry.birthPlace, portrait.c_str(), victoryScoring);
    return rows[row].Join(date, true);
}

void Roster::CreateSquadron(const char* first, const char* last, const char* place, const char* birthYear,
                            CampaignDate date, uint8_t scoresVictories) {
    victoryScoring = scoresVictories;
    // Comes before any MakeNew call, which reads the side to choose its ranges.
    for (PilotRecord& row : rows) row.side = side;
    PilotRecord& player = rows[0];
    CopyText(player.firstName, first);
    CopyText(player.lastName, last);
    CopyText(player.birthPlace, place);
    CopyText(player.birthDate, birthYear);
    player.eventCount = 0;
    player.kills = 0;
    player.ground = 0;
    player.medals = 0;
    player.Join(date, false);
    // Marks the player as present before the loop, so no new pilot is given his name.
    player.absent = 0;
    CopyText(player.photo, kPlayerPhoto);

    const int32_t* ranks = PacificTheatre ? kPacificRanks : kEuropeanRanks;
    // Rows are filled one at a time because each pick looks at the rows already filled; picking
    // all names first could give two pilots the same one.
    for (int row = 1; row < kRows; ++row) {
        const NameEntry& entry = names->entries[PickName()];
        const std::string portrait = PickPhoto(entry);
        rows[row].MakeNew(date, ranks[row - 1], entry.firstName, entry.lastName, entry.birthPlace, portrait.c_str(),
                          victoryScoring);
    }
}
