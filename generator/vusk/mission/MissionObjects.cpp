/*
 * Selects ground units from the world model and appends them to the mission record's fixed lists.
 * Groups go through one counter per side, so which distant ones get in depends on their order in
 * the world's list. The two tests for statics only answer yes or no and leave the copying to their
 * caller. Both target points must be set in the state before groups or statics are chosen.
 */
#include "vusk/mission/MissionObjects.h"

#include "vusk/run/RunExit.h"

#include <cstring>

namespace mp {
namespace {

constexpr double kTargetRadius = 1000.0;      // every group this near comes in
constexpr double kTargetAreaRadius = 10000.0;  // up to three groups this near
constexpr int32_t kAreaGroups = 3;

// The side's enemy groups taken so far around one target point.
struct TargetCounter {
    int32_t side;
    Vec2 point;
    int32_t taken = 0;

    // Groups taken inside 1,000 m also use up the three places. With taken at 3, a group at 5,000
    // m is refused while one at 900 m still comes in.
    bool Takes(const MovingGroup& group) const {
        if (group.side != side || !group.HasPosition()) return false;
        const Vec2 at = group.Position();
        const double d = PointDistance(at.x, at.y, point.x, point.y);
        return d < kTargetRadius || (d < kTargetAreaRadius && taken < kAreaGroups);
    }
};

}  // namespace

void CopyChief(MissionRecord& mission, const MovingGroup& group) {
    // Checked before the count moves, so the index used below stays inside the list.
    if (mission.chiefCount >= MissionRecord::kMaxChiefs) {
        StopRun(exitcode::CapacityExceeded, "Maximum %d moving groups allowed\n", MissionRecord::kMaxChiefs);
    }
    MoveGroupBody(mission.chiefs[mission.chiefCount++], group);
}

void CopyStatic(MissionRecord& mission, const StaticObject& object) {
    if (mission.staticCount >= MissionRecord::kMaxStatics) {
        StopRun(exitcode::CapacityExceeded, "Maximum %d stationary units allowed\n", MissionRecord::kMaxStatics);
    }
    mission.statics[mission.staticCount++] = object;
}

void CopyChiefsNearTargets(CampaignState& state, bool takeUsed) {
    const WarDB& world = *state.world;
    MissionRecord& mission = *state.mission;
    TargetCounter blueGroups{2, state.redTargetPoint};  // Blue groups where Red attacks
    TargetCounter redGroups{1, state.blueTargetPoint};
    for (int32_t i = 0; i < world.groupCount; ++i) {
        const MovingGroup& group = world.groups[i];
        // A used group bypasses the counters: it takes none of the three places, and the continue
        // keeps it from being copied twice.
        if (takeUsed && group.used) {
            CopyChief(mission, group);
            continue;
        }
        // The counters want different sides, so at most one of them takes a given group.
        for (TargetCounter* counter : {&blueGroups, &redGroups}) {
            if (!counter->Takes(group)) continue;
            CopyChief(mission, group);
            ++counter->taken;
        }
    }
}

bool NearEnemyTarget(const CampaignState& state, const StaticObject& object) {
    constexpr double kRadius = 15000.0;
    // Blue statics where Red attacks, Red ones where Blue attacks.
    if (object.side != 1 && object.side != 2) return false;
    // Only sides 1 and 2 get this far; without the test above, any other value would be measured
    // against blueTargetPoint.
    const Vec2 target = object.side == 2 ? state.redTargetPoint : state.blueTargetPoint;
    return PointDistance(object.x, object.y, target.x, target.y) < kRadius;
}

bool AirfieldHeavyFlak(const WarDB& world, const StaticObject& object) {
    if (std::strcmp(object.className, "vehicles.artillery.Artillery$Flak18_88mm") != 0 &&
        std::strcmp(object.className, "vehicles.artillery.Artillery$Zenit85mm_1939") != 0) {
        return false;
    }
    for (int32_t a = 0; a < world.airfieldCount; ++a) {
        const Airfield& airfield = world.airfields[a];
        // A gun beside an airfield of the other side does not count, but the search goes on
        // through the remaining airfields.
        if (airfield.side != object.side) continue;
        const Waypoint& start = airfield.waypoints[0];
        if (PointDistance(object.x, object.y, start.x, start.y) < 2500.0) return true;
    }
    return false;
}

}  // namespace mp
