// The squadron after a mission: rank places, hospital returns, the personnel
// update, and the missions the other pilots fly off screen.
#include "qarn/roster/Roster.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/messages/Calendar.h"
#include "qarn/messages/MessageTable.h"
#include "qarn/messages/PlaceNames.h"
#include "qarn/records/Documents.h"
#include "qarn/run/RunCodes.h"

#include "common/run/RunLog.h"

#include "platform/CrtRand.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Carries one mission's outcome into the squadron's roster. UpdatePersonnel first books each crew
// entry on its row, then lets the other pilots fly: one mission if the player is unhurt, or a run
// of skipped ones if he is wounded. Medals, promotions and transfers follow, the leavers are
// archived, and the freed rows are refilled from hospital or with newcomers before the squadron is
// written. Row 0 is the player and is never treated as a vacancy; a row's absent flag marks it as
// free for the later steps. The off-screen flights draw from one random sequence, so the order of
// draws decides the result.
const char kPersonnel[] = "Personnel";
// Each of the four offsets of an off-screen mission's place is below this.
const int kPlaceSpread = 20000;
// A fast forward ends once this many pilots are lost.
const int kFastForwardLosses = 3;

// Limits of an off-screen flight by experience: air victory above, ground
// victory above (or always), killed below, missing below.
struct FlightLimits {
    // Bounds are inclusive and ascend through the table, so the first row that is not exceeded
    // applies.
    int64_t experience;  // up to
    int32_t air;
    int32_t ground;  // -1: always
    int32_t killed;
    int32_t missing;
};
// The last row's INT64_MAX ends the search in FlyOffScreen without an index check. With m drawn
// from 500 to 999, a beginner's row gives 10 values for killed (500 to 509) and 15 for missing
// (510 to 524); the veterans' row gives one of each.
const FlightLimits kFlightLimits[] = {
    {2, 980, 800, 510, 525},
    {9, 950, 750, 505, 510},
    {30, 900, -1, 503, 505},
    {INT64_MAX, 800, -1, 501, 502},
};

bool Known(Vec2 point) { return !IsZero(point); }

}  // namespace

bool Roster::IsAce(const CrewEntry& entry) { return std::strcmp(entry.firstName, "Ace") == 0; }

// "None None" marks an entry without a pilot. A name of three characters or fewer leaves an empty
// wing, which equals only an empty or null squadron.
bool Roster::OfSquadron(const CrewEntry& entry, const char* squadron) {
    if (std::strcmp(entry.firstName, "None") == 0 && std::strcmp(entry.lastName, "None") == 0) return false;
    // The wing text without its flight and aircraft number.
    const std::size_t length = std::strlen(entry.aircraftName);
    return std::string(entry.aircraftName, length > 3 ? length - 3 : 0) == (squadron ? squadron : "");
}

// Depends on the row and crew position alone and draws no random number, so the same crew gives
// the same answer again. Row 2 at index 2 gives 4 % 3 == 1, a wound; the player's row 0 never gets
// one.
bool Roster::WoundedByChance(int row, int index) { return row > 0 && (row + index) % 3 == 1; }

// Ranks outside 0 to 6 are left out, since they would index past the array.
void Roster::CountRanks() {
    for (int32_t& n : rankCounts) n = 0;
    for (const PilotRecord& row : rows) {
        if (!row.absent && row.rank >= 0 && row.rank <= 6) ++rankCounts[row.rank];
    }
    LogFormat("Ranks: %d %d %d %d %d %d %d\n", rankCounts[6], rankCounts[5], rankCounts[4], rankCounts[3],
              rankCounts[2], rankCounts[1], rankCounts[0]);
}

// Takes the pilot's present rank and asks whether the next one has room. The ranks are recounted
// on every call, so a promotion made a moment ago already fills its place. In the Pacific a
// present pilot of rank 4 or more counts himself and so cannot rise further.
bool Roster::PromotionAllowed(int32_t rank) {
    CountRanks();
    const int32_t* n = rankCounts;
    if (PacificTheatre) {
        switch (rank) {
        case 0: return true;
        case 1: return n[2] < 4;
        case 2: return n[3] == 0;
        default: return rank >= 3 && n[4] + n[5] + n[6] == 0;
        }
    }
    switch (rank) {
    case 0:
    case 1: return true;
    case 2: return n[3] < 4;
    case 3: return n[4] < 3;
    case 4: return n[5] < 2;
    case 5: return n[6] == 0;
    default: return false;
    }
}

// Outside the Pacific a commander is anyone of rank 4 or more. One is also needed when the player
// himself is the only one: at rank 5 with nobody else of 5 or 6, or at rank 4 with nobody else of
// 4 or above.
bool Roster::CommanderNeeded() {
    CountRanks();
    const int32_t* n = rankCounts;
    if (PacificTheatre) return n[3] + n[4] + n[5] + n[6] == 0;
    if (n[4] + n[5] + n[6] == 0) return true;
    const PilotRecord& player = rows[0];
    if (player.absent) return false;
    if (player.rank == 5 && n[5] + n[6] == 1) return true;
    return player.rank == 4 && n[4] + n[5] + n[6] == 1;
}

// Three present leaders are enough; in the Pacific rank 2 counts as one too.
bool Roster::LeadersNeeded() {
    CountRanks();
    const int32_t* n = rankCounts;
    const int32_t leaders = n[3] + n[4] + n[5] + n[6] + (PacificTheatre ? n[2] : 0);
    return leaders < 3;
}

bool Roster::HasVacancy() const { return FirstVacancy() != 0; }

// The search starts at row 1, which leaves 0 free to mean that no row is vacant.
int Roster::FirstVacancy() const {
    for (int i = 1; i < kRows; ++i) {
        if (rows[i].absent) return i;
    }
    return 0;
}

// The order of the ranks outweighs the order of the slots: for {6, 5, 4}, a rank 6 in slot 3 is
// taken before a rank 5 in slot 0.
int Roster::FindInHospital(std::initializer_list<int32_t> ranks) const {
    for (int32_t rank : ranks) {
        for (int i = 0; i < hospitalCount && i < kHospitalSlots; ++i) {
            if (hospital[i].rank == rank) return i;
        }
    }
    return -1;
}

// Pilots are looked up by first and last name alone, so a patient whose names match a present
// pilot's must not return, or the two would be confused. No second candidate is tried; the caller
// gets -1 and takes a newcomer.
int Roster::HospitalPick(int found, const char* role, bool logFound) const {
    if (found < 0) {
        LogFormat("Hospital: %s not found\n", role);
        return -1;
    }
    for (const PilotRecord& row : rows) {
        if (!row.absent && std::strcmp(row.firstName, hospital[found].firstName) == 0 &&
            std::strcmp(row.lastName, hospital[found].lastName) == 0) {
            LogText("Hospital: namesake exists\n");
            return -1;
        }
    }
    if (logFound) LogFormat("Hospital: %s found\n", role);
    return found;
}

int Roster::HospitalCommander() const { return HospitalPick(FindInHospital({6, 5, 4}), "Commander", true); }

int Roster::HospitalLeader() const { return HospitalPick(FindInHospital({4, 3}), "Leader", true); }

int Roster::HospitalPilot() const {
    // Any rank of 2 or lower, the first in hospital order.
    int found = -1;
    for (int i = 0; i < hospitalCount && i < kHospitalSlots && found < 0; ++i) {
        if (hospital[i].rank <= 2) found = i;
    }
    return HospitalPick(found, "Pilot", false);
}

namespace {

[[noreturn]] void PilotNotFound(const CrewEntry& entry) {
    LogFormat("Pilot %s,%s not found\n", entry.lastName, entry.firstName);
    FatalError();
}

}  // namespace

// Absent rows match as well, so a pilot who has just left is found until his row is given to
// another.
int Roster::FindRow(const CrewEntry& entry) const {
    for (int i = 0; i < kRows; ++i) {
        if (rows[i].HasNames(entry.firstName, entry.lastName)) return i;
    }
    return -1;
}

int Roster::RowOf(const CrewEntry& entry) const {
    const int row = FindRow(entry);
    if (row < 0) PilotNotFound(entry);
    return row;
}

// Sets row to -1 when the pilot is among the mates who left, because he then has no row; callers
// must not index with it unchecked. A pilot found in neither place ends the run through RowOf.
PilotRecord& Roster::PilotOf(const CrewEntry& entry, int& row) {
    row = -1;
    for (PilotRecord& mate : matesWhoLeft) {
        if (mate.HasNames(entry.firstName, entry.lastName)) return mate;
    }
    row = RowOf(entry);
    return rows[row];
}

// The order of the tests ranks the fates: going down without bailing out is death, whatever else
// is set, and a wounded man who lands on the other side is missing, not in hospital. A zero down
// point means an unknown place, which never counts as the other side.
Roster::Departure Roster::DepartureBy(const CrewEntry& entry, const CampaignContext& context) {
    if (entry.down && !entry.bailedOut) return Departure::Killed;
    if (entry.down && Known(entry.downPoint) && SideOfPoint(context, entry.downPoint) != context.side) {
        return Departure::Missing;
    }
    return entry.wounded ? Departure::Hospital : Departure::None;
}

// A pilot without a row has already been replaced. One who still has his row is judged by the rule
// UpdatePersonnel applied to him, and the player in row 0 never counts as gone.
bool Roster::LeftSince(const CrewEntry& entry, const CampaignContext& context) const {
    const int row = FindRow(entry);
    return row < 0 || (row > 0 && DepartureBy(entry, context) != Departure::None);
}

bool Roster::MissesMates(const CrewEntry* crew, int crewCount, const char* squadron,
                         const CampaignContext& context) const {
    for (int i = 0; i < crewCount; ++i) {
        if (!IsAce(crew[i]) && OfSquadron(crew[i], squadron) && LeftSince(crew[i], context)) return true;
    }
    return false;
}

bool Roster::IsSquadronPilot(const char* first, const char* last) const {
    for (const PilotRecord& pilot : rows) {
        if (pilot.HasNames(first, last)) return true;
    }
    for (const PilotRecord& mate : matesWhoLeft) {
        if (mate.HasNames(first, last)) return true;
    }
    return false;
}

// Only the leading towns that have a position are used; the count stops at the first one without.
// With none, the run must end here, as the modulo below would divide by zero.
std::string Roster::MissionPlace(const CampaignContext& context) const {
    int32_t towns = 0;
    while (towns < context.townCount && towns < CampaignContext::kMaxTowns && context.towns[towns].position) ++towns;
    if (towns == 0) {
        LogText("No towns for the squadron's own mission\n");
        FatalError();
    }
    const Vec2& town = *context.towns[CrtRand() % towns].position;
    // Each axis takes the difference of two draws, so the place shifts either way by up to 19999:
    // r1 = 15000 and r2 = 4000 move x by +11000. Separate statements fix the order of the draws,
    // which a single expression would leave to the compiler.
    const int r1 = CrtRand() % kPlaceSpread;
    const int r2 = CrtRand() % kPlaceSpread;
    const int r3 = CrtRand() % kPlaceSpread;
    const int r4 = CrtRand() % kPlaceSpread;
    const Vec2 point{town.x + r1 - r2, town.y + r3 - r4};
    return NearestTownText(context, point);
}

// One draw decides both success and fate: high values win, low ones lose the pilot. For fighters
// the ranges never meet, but an experienced ground pilot scores even on the flight that loses him.
// With 2 kills and 8 sorties the experience is 18, the third row: 910 is a victory, 504 missing,
// 502 killed. Returns true when the pilot is lost.
bool Roster::FlyOffScreen(PilotRecord& pilot, int32_t m, bool fighters, CampaignDate date, const std::string& place,
                          int32_t& airVictories) const {
    // Taken before this flight is credited, so a victory counts only from the next flight on.
    const int64_t experience =
        static_cast<int64_t>(pilot.kills) * 5 + static_cast<int64_t>(pilot.ground) * 2 + pilot.sorties;
    const FlightLimits* limits = &kFlightLimits[0];
    while (experience > limits->experience) ++limits;
    if (fighters) {
        if (m > limits->air) {
            ++pilot.kills;
            ++airVictories;
        }
    } else if (limits->ground < 0 || m > limits->ground) {
        ++pilot.ground;
    }
    ++pilot.sorties;
    // The killed limit is the lower of the two, so it has to be tested first.
    if (m < limits->killed) {
        pilot.MarkKilled(date, place.c_str());
    } else if (m < limits->missing) {
        pilot.MarkMissing(date, place.c_str());
    } else {
        return false;
    }
    return true;
}

// Everyone who did not fly with the player flies once, all over the same place. Absent rows are
// not tested: the mates UpdatePersonnel has just taken off are crew entries and are skipped by
// name.
void Roster::NonPlayerMission(const CampaignContext& context, CampaignDate date, const CrewEntry* crew, int crewCount) {
    const std::string place = MissionPlace(context);
    int32_t flown = 0;
    int32_t airVictories = 0;
    int32_t losses = 0;
    for (int row = 1; row < kRows; ++row) {
        PilotRecord& pilot = rows[row];
        bool flewWithPlayer = false;
        for (int i = 0; i < crewCount && !flewWithPlayer; ++i) {
            flewWithPlayer = std::strcmp(crew[i].firstName, pilot.firstName) == 0 &&
                             std::strcmp(crew[i].lastName, pilot.lastName) == 0;
        }
        if (flewWithPlayer) continue;
        // Gives 500 to 999, the part of the range in which MissedMission lets a pilot fly, so
        // nobody stays on the ground here.
        const int32_t m = CrtRand() % 500 + 500;
        ++flown;
        if (FlyOffScreen(pilot, m, context.fighter, date, place, airVictories)) ++losses;
    }
    LogFormat("Non-player mission %d over %s, sorties:%d, kills:%d,losses:%d\n", date, place.c_str(), flown,
              airVictories, losses);
}

int Roster::MissedMission(const CampaignContext& context, CampaignDate day) {
    LogFormat("Skipping mission %d\n", day);
    const std::string place = MissionPlace(context);
    LogFormat("fought %s\n", place.c_str());
    int lost = 0;
    int32_t airVictories = 0;
    for (int row = 1; row < kRows; ++row) {
        PilotRecord& pilot = rows[row];
        // Drawn before the absent test, so each mission uses the same number of draws however many
        // rows are empty. Below 500 the pilot does not fly, which keeps about half of them at
        // home.
        const int32_t m = CrtRand() % 1000;
        if (pilot.absent || m < 500) continue;
        if (FlyOffScreen(pilot, m, context.fighter, day, place, airVictories)) ++lost;
    }
    return lost;
}

// Spreads up to 30 missions over the days between the last mission and the turn's date. With n =
// 11 and c = 4 the step is 10 / 4 = 2 days, giving missions on days 2, 4, 6, 8 and 10; rounding
// down can thus add missions beyond c.
void Roster::FastForward(const CampaignContext& context, CampaignDate lastMission) {
    LogText("Fast Forward\n");
    const int32_t n = DaysBetween(lastMission, context.date);
    if (n < 2) return;
    int32_t c = CrtRand() % 30 + 1;
    // Keeps the step at one day or more; a step of zero would leave the date standing still in the
    // loop below.
    if (c > n - 1) c = n - 1;
    const int32_t step = (n - 1) / c;
    Calendar calendar;
    calendar.SetDate(lastMission);
    int lost = 0;
    for (;;) {
        // A step ends early on the turn's date, so that the last step never
        // runs past the war's last day.
        CampaignDate day = calendar.current;
        for (int32_t k = 0; k < step && day < context.date; ++k) day = calendar.NextDay();
        // Losses are checked between missions, so one costly mission can carry the total past the
        // limit.
        if (day >= context.date || lost >= kFastForwardLosses) break;
        lost += MissedMission(context, day);
    }
}

// Here date is the day of the mission flown and context.date the day of the turn. The position in
// crew matters, as WoundedByChance uses it. A squadron entry without a row ends the run.
void Roster::UpdatePersonnel(const CrewEntry* crew, int crewCount, const char* squadron, CampaignContext& context,
                             const char* campaignDir, CampaignDate date) {
    PersonnelReport.clear();
    for (int i = 0; i < crewCount; ++i) {
        const CrewEntry& entry = crew[i];
        const bool known = Known(entry.downPoint);
        // Reading: a killed ace is dead wherever he fell (as the debriefing
        // reports him); only a survivor needs a known position to be taken
        // prisoner.
        if (IsAce(entry) && entry.down && (!entry.bailedOut || known)) {
            // Killed, or captured on the player's side: the ace flies no more.
            if (!entry.bailedOut || SideOfPoint(context, entry.downPoint) == context.side) {
                AddDeadAce(campaignDir, entry.lastName);
            }
            continue;
        }
        if (!OfSquadron(entry, squadron)) continue;
        const int row = RowOf(entry);
        PilotRecord& pilot = rows[row];
        ++pilot.sorties;
        // The debriefing after this turn tells by the same rule whom it took off (LeftSince).
        const Departure departure = row > 0 ? DepartureBy(entry, context) : Departure::None;
        // Must come before the loss and hospital events, which clear the flag again; it lasts only
        // for a mate who stays.
        if (entry.down && entry.bailedOut && WoundedByChance(row, i)) pilot.wounded = 1;
        if (departure == Departure::Killed) {
            pilot.MarkKilled(date, NearestTownText(context, entry.downPoint));
        } else if (departure == Departure::Missing) {
            pilot.MarkMissing(date, NearestTownText(context, entry.downPoint));
        }
        // The player keeps his row whatever happens to him. His wound is noted in his history and
        // flagged, and that flag starts the fast forward below.
        if (row == 0 && (entry.captured || entry.wounded)) PlayerAway = true;
        if (entry.wounded) {
            if (departure == Departure::Hospital) {
                const std::string text = pilot.Hospitalize(date);
                AppendDocument(campaignDir, kPersonnel, text.c_str());
            } else if (row == 0) {
                const std::string text = TheMessages.GetRaw("rstHospitalize");
                pilot.AddEvent(date, text.c_str());
                pilot.wounded = 1;
            }
        }
        // Victories are credited to pilots who did not come back too, so the archive holds their
        // final scores.
        pilot.kills += entry.airKills;
        pilot.ground += entry.groundKills;
    }

    // After a fast forward the events below carry the turn's date, otherwise that of the mission.
    CampaignDate today = date;
    if (rows[0].wounded) {
        FastForward(context, date);
        today = context.date;
    } else {
        NonPlayerMission(context, date, crew, crewCount);
    }

    for (int row = 0; row < kRows; ++row) {
        PilotRecord& pilot = rows[row];
        if (pilot.absent) continue;
        // One medal at most per update: a pilot with 1 who is due 3 gets his second now and the
        // third in a later turn.
        if (pilot.MedalsDue(today) > pilot.medals) {
            const std::string text = std::string(pilot.Award(today, row)) + "\n";
            AppendDocument(campaignDir, kPersonnel, text.c_str());
        }
        if (!pilot.PromotionDue()) continue;
        // A mate who has earned a rank without a free place is transferred and frees his row; the
        // player stays and is tested again next turn. With three pilots of rank 3 outside the
        // Pacific, the first rank 2 due becomes the fourth and the next one due must go.
        if (PromotionAllowed(pilot.rank)) {
            const std::string text = pilot.Promote(today, row);
            AppendDocument(campaignDir, kPersonnel, text.c_str());
        } else if (row > 0) {
            const std::string text = pilot.Transfer(today);
            AppendDocument(campaignDir, kPersonnel, text.c_str());
        }
    }
    // Mend: archived after the transfers, as every pilot who leaves; before them a transferred pilot's record was lost.
    AppendArchive(campaignDir);

    // Only one pilot a turn comes back from hospital.
    bool returned = false;
    // The copy has to precede the release, which gives up the slot it reads from. It overwrites
    // the leaver's record in the row, so the archive must already have been written.
    auto fromHospital = [&](int row, int slot, bool document) {
        rows[row].CopyFrom(hospital[slot]);
        ReleaseFromHospital(campaignDir, hospital[slot]);
        const std::string text = rows[row].Reunite(today);
        if (document) AppendDocument(campaignDir, kPersonnel, text.c_str());
        returned = true;
    };
    auto newcomer = [&](int row, int32_t rank) {
        const std::string text = NewPilot(row, rank, today);
        AppendDocument(campaignDir, kPersonnel, text.c_str());
    };
    // The commander comes first, while the hospital's one return is still unused. This step runs
    // once; a newcomer gets rank 5.
    if (HasVacancy() && CommanderNeeded()) {
        LogText("Commander needed\n");
        const int row = FirstVacancy();
        const int slot = HospitalCommander();
        if (slot >= 0) {
            fromHospital(row, slot, false);
        } else {
            newcomer(row, 5);
        }
    }
    // Each pass must leave its row present, or FirstVacancy would give the same row again. Rank 4
    // counts as a leader in both theatres, so every newcomer brings the end closer.
    while (HasVacancy() && LeadersNeeded()) {
        LogText("Leaders needed\n");
        const int row = FirstVacancy();
        const int slot = HospitalLeader();
        if (slot >= 0 && !returned) {
            fromHospital(row, slot, true);
        } else {
            newcomer(row, 4);
        }
    }
    // Fills whatever rows are left; newcomers start at rank 0.
    while (HasVacancy()) {
        LogText("Pilots needed\n");
        const int row = FirstVacancy();
        const int slot = HospitalPilot();
        if (slot >= 0 && !returned) {
            fromHospital(row, slot, true);
        } else {
            newcomer(row, 0);
        }
    }

    // The absent flag is not part of a record's text, so the rows have to be filled before they
    // are written.
    WriteSquadron(campaignDir);
}
