// Each army's task in a land-war mission: the area of one of the other
// army's towns (SelectTarget), then one kind of target in it that the
// campaign allows and the area holds, with one object of that kind and its
// position (the choosers).
//
// The Red army attacks the area of a Blue-held town (redTarget), the Blue
// army that of a Red-held town (blueTarget). "Near" is strictly within
// 20,000 m of the town. A failure is logged and ends the run.
#pragma once

#include "vusk/campaign/CampaignState.h"

#include <cstdint>

namespace mp {

// The chosen target's kind; Red codes are even, Blue codes the next odd one.
namespace TargetKind {
enum : int32_t {
    RedGroup = 0, BlueGroup = 1,        // a column or a train
    RedTown = 2, BlueTown = 3,          // the town itself
    RedArmor = 4, BlueArmor = 5,
    RedAirfield = 6, BlueAirfield = 7,
    RedBridge = 10, BlueBridge = 11,
    RedCluster = 14, BlueCluster = 15,
    RedRecon = 16, BlueRecon = 17,
    RedShips = 18, BlueShips = 19,
};
}

// The radius of a target area.
constexpr double kTargetAreaRadius = 20000.0;

// Finds the town (exact name among the first townCount towns) and fills the
// area the other army attacks: blueTarget for side 1, redTarget for side 2,
// with the town's side and position and the counts of that side's objects
// near it. "Target %s not found" (code -6) when no town has the name,
// "Target %s - wrong faction" (code -5) when the town's side is not 'side'
// (the area's side already set).
void SelectTarget(CampaignState& state, const char* townName, int32_t side);
inline void SelectRedTarget(CampaignState& state, const char* townName) { SelectTarget(state, townName, 1); }
inline void SelectBlueTarget(CampaignState& state, const char* townName) { SelectTarget(state, townName, 2); }

// Draws choices r = rand() % 14 until one is eligible (the campaign's
// operation flag, the army's attack type and the area's counts), then the
// object k = rand() % count among that kind's objects near the town: its
// world index goes to 'index' (left alone for the town) and its position to
// 'point' (a group's last road point, an airfield's take-off point). Writes
// the army's mission key. At most 10,000 draws, then "Suicide is
// painless...\n" and code -103.
int32_t ChooseRedTargetKind(CampaignState& state, int32_t& index, Vec2& point);
int32_t ChooseBlueTargetKind(CampaignState& state, int32_t& index, Vec2& point);

// The same for a reconnaissance among six choices (the town, a bridge, or a
// cluster of the rail yard, depot, headquarters or artillery kind); only
// the point is written. The same limit of 10,000 draws.
int32_t ChooseRedRecon(CampaignState& state, Vec2& point);
int32_t ChooseBlueRecon(CampaignState& state, Vec2& point);

}  // namespace mp
