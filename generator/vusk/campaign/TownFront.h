// The land war's front and its daily points.
//
// The towns stand in one line, Blue's end first. Blue holds a leading run of
// them bought with its points: each town costs its value, in order, until a
// town costs more than the points left; every other town is Red's, and the
// first Red town (F, the Blue town count) is the front. Blue's points are the
// schedule's planned points corrected, for every closed day, by the points
// produced at Red-held towns less those produced at Blue-held towns. What a
// town produces in a day comes from the losses recorded near it, weighted by
// where it stands: at the front, next to it by road, or farther off.
//
// All arithmetic is in 32-bit integers with division truncating toward zero,
// except the shoot-down ratios. Points are divided by TheConf.MPD (at least 1).
#pragma once

#include "vusk/campaign/CampaignState.h"

#include <cstdint>

namespace mp {

// 0 below level 0, 100 above 35, else the table: 5 per level up to 12, then
// 63, 66, 69, 72, then 75 to 91 in steps of 2, then 92 to 100.
int32_t PercentForLevel(int32_t level);
// The points a level sum x is worth in a day, divided by the missions per
// day: 10x up to 10, 250x + 2500 up to 30, 10x + 9700 up to 70, 15000 above.
int32_t PointsForLevel(int32_t x);
// PointsForLevel(x + step) - PointsForLevel(x).
int32_t PointsBetween(int32_t step, int32_t x);

// Every town's dailyPoints and levelPoints, and the two day totals.
void UpdateTownPoints(CampaignState& state);
// The shoot-down averages (0 to 100) of the Red towns on town F's roads and
// of the Blue towns on town F - 1's roads.
void NeighbourTownAverages(const CampaignState& state, int32_t& redAverage, int32_t& blueAverage);
// Raises each side's day points towards its scheduled points of the run's
// date, by the part of the shortfall its average does not cover.
void ApplyTownPressure(CampaignState& state);

// Gives towns to Blue in order while 'points' pay for them and no town has
// gone to Red; the number of towns bought.
int32_t TownsBought(const CampaignState& state, int32_t points);

// What the schedule gave the land reader (CampaignDatabase.cpp).
struct SchedulePoints {
    int32_t untilHistory = 0;  // Blue less Red points of the days up to historyDate as read
    int32_t untilToday = 0;    // of the days up to the run's date
    int32_t firstDay = 0;      // the first day's that is not 0
};

// The town sides and the closing of the last day not closed yet: reads
// History.dat and Losses.dat, settles the sides, and when the run's date lies
// after the last closed day, records that day's points in History.dat, starts
// a new Losses.dat and deletes Airfields.dat, then settles the sides again
// with the day recorded. Ends with the final sides and their counts; a side
// without towns stops the run ("No Blue cites left", code -1; "No Red cites
// left", code -2). A History.dat that cannot be written stops the run
// (code -101): the day would be closed again by every later run.
void CloseDayAndSetSides(CampaignState& state, const SchedulePoints& schedule);

}  // namespace mp
