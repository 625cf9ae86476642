/*
 * Places the land war's front from points and turns recorded losses into the day points that move
 * it. CloseDayAndSetSides drives the rest: it reads history and losses, has SetSides split the
 * town line, then has UpdateTownPoints rate each town by its place relative to that split. When a
 * day is due for closing, ApplyTownPressure adjusts the totals before they are written, and a
 * second pass reads the new files. Results pass through CampaignState, so the sides and
 * blueTownCount must be settled before points are computed.
 */
#include "vusk/campaign/TownFront.h"

#include "vusk/campaign/StateFiles.h"
#include "vusk/conf/ServerConf.h"
#include "vusk/run/RunExit.h"
#include "vusk/world/Front.h"

#include <cmath>

namespace mp {
namespace {

const int32_t kPercentTable[36] = {
    0,  5,  10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60,   // 0..12
    63, 66, 69, 72,                                       // 13..16
    75, 77, 79, 81, 83, 85, 87, 89, 91,                   // 17..25
    92, 93, 94, 95, 96, 97, 98, 99, 100,                  // 26..34
    100,                                                  // 35
};

int32_t MissionsPerDay() { return TheConf.MPD >= 1 ? TheConf.MPD : 1; }

// The value raised by the town's level.
int32_t Raised(int32_t value, int32_t level) { return value + value * PercentForLevel(level) / 100; }

// Road entries also hold the two rear indexes, and F - 1 is -1 when Blue has no town, so an index
// is tested here before it reaches towns.
bool IsTown(const CampaignState& state, int32_t index) { return index >= 0 && index < state.townCount; }

// Town i stands among the road neighbours of town 'of' (its road entries
// after the first).
bool IsNeighbourOf(const CampaignState& state, int32_t of, int32_t i) {
    if (!IsTown(state, of)) return false;
    const TownEntry& town = state.towns[of];
    for (int32_t r = 1; r < town.roadCount && r < TownEntry::kMaxRoads; ++r) {
        if (town.road[r] == i) return true;
    }
    return false;
}

// The average of the shoot-down ratios of the side's towns among town of's
// road entries (itself included).
int32_t SideAverage(const CampaignState& state, int32_t of, int32_t side) {
    if (!IsTown(state, of)) return 0;
    const TownEntry& town = state.towns[of];
    int32_t sum = 0;
    int32_t n = 0;
    for (int32_t r = 0; r < town.roadCount && r < TownEntry::kMaxRoads; ++r) {
        const int32_t i = town.road[r];
        if (!IsTown(state, i) || state.towns[i].side != side) continue;  // the rears are no towns
        // Adding 1 to both counts avoids a division by zero and lets a town without losses count
        // in full. With 2 of the other side and 5 of its own shot down, the ratio is 3 / 6 and
        // adds 50.
        double ratio = static_cast<double>(state.towns[i].otherShotDown + 1) / (state.towns[i].ownShotDown + 1);
        if (ratio > 1.0) ratio = 1.0;
        sum = static_cast<int32_t>(sum + ratio * 100.0);
        ++n;
    }
    // Without a matching town the average is 0, and Raise then makes up the whole shortfall.
    return sum / (n > 0 ? n : 1);
}

// Never lowers dayPoints. With today 80, dayPoints 50 and average 40, the shortfall is 30, kept is
// 1250 / 100 = 12, and dayPoints rises by 18 to 68.
void Raise(int32_t today, int32_t& dayPoints, int32_t average) {
    int32_t shortfall = today - dayPoints;
    if (shortfall < 0) shortfall = 0;
    const int32_t kept = (shortfall * average + 50) / 100;
    if (kept < shortfall) dayPoints += shortfall - kept;
}

// Blue's towns as 'points' buy them; the others Red's.
void SetSides(CampaignState& state, int32_t points) {
    const int32_t bought = TownsBought(state, points);
    for (int32_t i = 0; i < state.townCount; ++i) state.towns[i].side = i < bought ? 2 : 1;
    state.blueTownCount = bought;
    state.redTownCount = state.townCount - bought;
}

}  // namespace

int32_t PercentForLevel(int32_t level) {
    if (level < 0) return 0;
    if (level > 35) return 100;
    return kPercentTable[level];
}

// The bands jump where they meet: before the division, 10 gives 100 but 11 gives 5250, and 70
// gives 10400 but 71 gives 15000.
int32_t PointsForLevel(int32_t x) {
    int32_t points;
    if (x <= 10) {
        points = 10 * x;
    } else if (x <= 30) {
        points = 250 * x + 2500;
    } else if (x <= 70) {
        points = 10 * x + 9700;
    } else {
        points = 15000;
    }
    return points / MissionsPerDay();
}

int32_t PointsBetween(int32_t step, int32_t x) { return PointsForLevel(x + step) - PointsForLevel(x); }

void UpdateTownPoints(CampaignState& state) {
    state.blueDayPoints = 0;
    state.redDayPoints = 0;
    state.blueTownSum = 0;
    state.redTownSum = 0;
    const int32_t f = state.blueTownCount;
    for (int32_t i = 0; i < state.townCount; ++i) {
        TownEntry& town = state.towns[i];
        town.dailyPoints = 0;
        town.levelPoints = 0;
        const int32_t a = town.planeLosses;
        const int32_t b = town.armourLosses;
        const int32_t p = town.railLosses;
        int32_t d = 0;
        int32_t e = 0;
        bool red;
        // The last Blue town and the first Red one. Each quotient truncates by itself, so 19 plane
        // losses add nothing. Losses of 100, 8 and 20 give 5 + 4 + 1 = 10 for d, but 5 + 8 + 1 =
        // 14 for e, where armour counts in full.
        if (i == f || i == f - 1) {
            d = Raised(PointsForLevel(a / 20 + b / 2 + p / 20), town.level);
            e = Raised(PointsBetween(15, a / 20 + b + p / 20), town.level);
            red = i == f;
        } else if ((town.side == 1 && IsNeighbourOf(state, f, i)) || (town.side == 2 && IsNeighbourOf(state, f - 1, i))) {
            d = Raised(PointsForLevel(a / 10 + b / 4 + p / 10), town.level);
            e = Raised(PointsBetween(15, a / 10 + b / 2 + p / 10), town.level);
            red = town.side == 1;
        } else {
            // A town without a point is rated as if it stood on the front line, in the nearest
            // band.
            const double r = town.point ? std::fabs(FrontOffset(town.point->x, town.point->y, state.towns)) : 0.0;
            int32_t dSum, eSum, step;
            if (r < 10000.0) {
                dSum = eSum = a / 20 + b / 4 + p / 20;
                step = 10;
            } else if (r < 15000.0) {
                dSum = eSum = a / 30 + b / 6 + p / 30;
                step = 7;
            } else if (r < 20000.0) {
                dSum = eSum = a / 40 + b / 8 + p / 40;
                step = 5;
            } else {
                dSum = a / 50 + b / 10 + p / 50;
                eSum = a / 40 + b / 10 + p / 40;
                step = 4;
            }
            d = Raised(PointsForLevel(dSum), town.level);
            e = Raised(PointsBetween(step, eSum), town.level);
            red = town.side == 1;
        }
        (red ? state.redTownSum : state.blueTownSum) += d;
        town.dailyPoints = d;
        town.levelPoints = e;
    }
    // Rounds to the nearest thousand: 1499 gives 1, 1500 gives 2.
    state.blueDayPoints = (state.blueTownSum + 500) / 1000;
    state.redDayPoints = (state.redTownSum + 500) / 1000;
}

void NeighbourTownAverages(const CampaignState& state, int32_t& redAverage, int32_t& blueAverage) {
    const int32_t f = state.blueTownCount;
    redAverage = SideAverage(state, f, 1);
    blueAverage = SideAverage(state, f - 1, 2);
}

void ApplyTownPressure(CampaignState& state) {
    int32_t redAverage = 0;
    int32_t blueAverage = 0;
    NeighbourTownAverages(state, redAverage, blueAverage);
    Raise(state.todayRedPoints, state.redDayPoints, redAverage);
    Raise(state.todayBluePoints, state.blueDayPoints, blueAverage);
}

int32_t TownsBought(const CampaignState& state, int32_t points) {
    int32_t bought = 0;
    // Stops at the first town too dear, even if a later one is affordable: values 30, 50, 10 with
    // 70 points buy one town.
    while (bought < state.townCount && points >= state.towns[bought].value) {
        points -= state.towns[bought].value;
        ++bought;
    }
    return bought;
}

void CloseDayAndSetSides(CampaignState& state, const SchedulePoints& schedule) {
    // ReadHistory leaves historyDate alone when there is no file; 0 then makes WriteHistory record
    // no closed day.
    state.historyDate = 0;
    int32_t adjustment = 0;
    // A run closes at most one day: the second pass reads it back.
    for (int pass = 0; pass < 2; ++pass) {
        ReadHistory(state);
        adjustment = state.redHistorySum - state.blueHistorySum;
        ReadLosses(state);
        // The day's losses must be rated against the front as it stood then, so the schedule
        // counts only up to historyDate here.
        SetSides(state, schedule.untilHistory + adjustment);
        UpdateTownPoints(state);
        if (!(state.calendar.current > state.historyDate) || pass == 1) break;

        ApplyTownPressure(state);
        // The day must be on file before its losses are cleared, or a failed write would lose
        // them.
        if (!WriteHistory(state)) StopRun(exitcode::BadStateFile, "History.dat: the day could not be closed\n");
        ResetLosses(state);
        DeleteAirfields();
    }

    state.blueTownsFirstDay = TownsBought(state, schedule.firstDay);
    state.blueTownsBySchedule = TownsBought(state, schedule.untilToday);
    // Moves the front to the run's date; the towns' daily points stay as the loop left them.
    SetSides(state, schedule.untilToday + adjustment);
    if (state.blueTownCount == 0) StopRun(exitcode::NoBlueTown, "No Blue cites left\n");
    if (state.redTownCount == 0) StopRun(exitcode::NoRedTown, "No Red cites left\n");
}

}  // namespace mp
