// The world model's ground units that go into a mission: moving groups
// ("chiefs") near the armies' targets and stationary units near the
// targets, the armies' home points and the heavy flak of the airfields. The
// land builder and the carrier battle's assembly choose them by the same
// rules around different home points. "Within r" is a distance strictly
// below r; a group's position is its last road point.
#pragma once

#include "vusk/campaign/CampaignState.h"

namespace mp {

// Appends a copy of the group (name, class, side, road points) or of the
// static to the mission; a full list stops the run (code -8).
void CopyChief(MissionRecord& mission, const MovingGroup& group);
void CopyStatic(MissionRecord& mission, const StaticObject& object);

// The enemy groups around each army's target point: every Blue group within
// 1,000 m of redTargetPoint and, while fewer than three have come in, those
// within 10,000 m; the same for Red groups around blueTargetPoint. With
// 'takeUsed' every group marked used comes in first, whatever its place.
void CopyChiefsNearTargets(CampaignState& state, bool takeUsed);

// The statics of a side within 15,000 m of the other army's target point
// (Blue ones around redTargetPoint, Red ones around blueTargetPoint).
bool NearEnemyTarget(const CampaignState& state, const StaticObject& object);
// A heavy flak gun ("vehicles.artillery.Artillery$Flak18_88mm" or
// "...$Zenit85mm_1939" exactly) within 2,500 m of the take-off point of an
// airfield of its own side.
bool AirfieldHeavyFlak(const WarDB& world, const StaticObject& object);

}  // namespace mp
