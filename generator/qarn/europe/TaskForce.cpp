/*
 * Places one side's operation group in the mission, element by element: each gets four points
 * taken from airfields, or from the air entry points, and goes to the placing function for its
 * code. Transfers and transports also move the context's target point, which later elements and
 * the opposing group then use. After a soft-target group the target column's first road line is
 * rewritten with a delay that depends on the flight distance.
 */
#include "qarn/europe/TaskForce.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/database/Operations.h"
#include "qarn/loadout/LoadoutTable.h"
#include "qarn/europe/TaskForceSteps.h"
#include "qarn/world/WarDB.h"

#include "common/run/RunLog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// In metres from the element's first point to the target; exactly this distance is not yet far.
constexpr double kFarTarget = 70000.0;

// Stops the run on a bad index, so callers can use the reference without a check. It points into
// the world's own array.
const Airfield& SideAirfield(const WarDB& world, int32_t index) {
    if (index < 0 || index >= world.AirfieldCount) {
        LogFormat("SetTaskForce: no airfield %d on the map\n", static_cast<int>(index));
        FatalError();
    }
    return world.Airfields[index];
}

Vec2 FieldPoint(const Airfield& field, int n) { return Vec2{field.Points[n].x, field.Points[n].y}; }

// The element's four points, and the target point of transfers and
// transports.
void ChoosePoints(TaskElement& e) {
    CampaignContext& c = e.context;
    const int32_t side = e.group.side;
    e.airfield = true;
    // Side 1 without a home airfield enters in the air, whatever the task: the four points
    // collapse to the two entry points.
    if (side == 1 && c.redHomeAirfield == -1) {
        e.airfield = false;
        e.a = e.b = c.inXYPoint;
        e.c = e.d = c.inXYPoint2;
        return;
    }
    const int32_t home = side == 1 ? c.redHomeAirfield : c.blueHomeAirfield;
    const int32_t second = side == 1 ? c.redSecondAirfield : c.blueSecondAirfield;
    if (e.taskKind == TaskKind::Transfer) {
        const Airfield& from = SideAirfield(e.world, home);
        const Airfield& to = SideAirfield(e.world, second);
        e.a = FieldPoint(from, 0), e.b = FieldPoint(from, 1), e.c = FieldPoint(to, 2), e.d = FieldPoint(to, 3);
        // Halfway between the two fields: x values of 10,000 and 50,000 give 30,000.
        c.targetPos = Vec2{(FieldPoint(to, 2).x + FieldPoint(from, 1).x) * 0.5,
                           (FieldPoint(to, 2).y + FieldPoint(from, 1).y) * 0.5};
        return;
    }
    if (e.taskKind == TaskKind::Transport) {
        // The transport airfields are kept under the intercepting side.
        const int32_t slot = OppositeSide(side) - 1;
        const Airfield& from = SideAirfield(e.world, c.transportFar[slot]);
        const Airfield& to = SideAirfield(e.world, c.transportNear[slot]);
        e.a = FieldPoint(from, 0), e.b = FieldPoint(from, 1), e.c = FieldPoint(to, 2), e.d = FieldPoint(to, 3);
        // Four fifths of the way to the destination: from x 10,000 to 60,000 the target lies at
        // 50,000.
        c.targetPos = Vec2{(4.0 * FieldPoint(to, 2).x + FieldPoint(from, 1).x) * 0.2,
                           (4.0 * FieldPoint(to, 2).y + FieldPoint(from, 1).y) * 0.2};
        return;
    }
    // In a group of more than two, elements 0 and 1 use the second airfield and the rest the home
    // airfield. Smaller groups start from home together.
    const Airfield& field = SideAirfield(e.world, e.index < 2 && e.group.count > 2 ? second : home);
    e.a = FieldPoint(field, 0), e.b = FieldPoint(field, 1), e.c = FieldPoint(field, 2), e.d = FieldPoint(field, 3);
}

}  // namespace

void FlightZeroReference(const MissionRecord& mission, char (&reference)[80]) {
    std::snprintf(reference, sizeof reference, "%s %d", mission.flights[0].Name,
                  static_cast<int>(mission.flights[0].Route.mark));
}

void DelayTargetColumn(CampaignContext& c, WarDB& world, const MissionRecord& mission) {
    const int32_t g = c.targetIndex[0];
    if (g < 0 || g >= world.MovingGroupCount) {
        LogFormat("SetTaskForce: no target column %d\n", static_cast<int>(g));
        FatalError();
    }
    MovingGroup& group = world.MovingGroups[g];
    RoadPoint& first = group.RoadPoints[0];
    // A column without road points yields an empty line, which fails the six-word check below and
    // so keeps the index RoadPointCount - 1 from becoming -1.
    const char* line = group.RoadPointCount > 0 ? first.Text : "";
    char w[6][sizeof first.Text];
    if (std::sscanf(line, "%79s%79s%79s%79s%79s%79s", w[0], w[1], w[2], w[3], w[4], w[5]) != 6) {
        LogFormat("Unexpected format: %s\n", QuotedLine(line).c_str());
        FatalError();
    }
    const RoadPoint& last = group.RoadPoints[group.RoadPointCount - 1];
    const Waypoint& start = mission.flights[0].Route.points[0];
    const int32_t metres = static_cast<int32_t>(Distance(start.x, start.y, last.X, last.Y));
    // The fraction is dropped: 30,000 m gives 5.1 and so 5. The value replaces the fourth word of
    // the line; the other five are kept.
    const int32_t delay = static_cast<int32_t>(metres * 0.00017);
    char text[sizeof first.Text];
    const int length = std::snprintf(text, sizeof text, "  %s %s %s %d %s %s", w[0], w[1], w[2],
                                     static_cast<int>(delay), w[4], w[5]);
    // A line that would be cut off stops the run instead of being stored damaged.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
        LogFormat("Road line too long: %s\n", QuotedLine(line).c_str());
        FatalError();
    }
    std::memcpy(first.Text, text, sizeof text);
}

bool IsAttackTask(int32_t taskKind) {
    return taskKind == TaskKind::SoftTarget || taskKind == TaskKind::Armour || taskKind == TaskKind::PointTarget ||
           taskKind == TaskKind::Bridge || taskKind == TaskKind::Shipping;
}

bool SetTaskForce(CampaignContext& context, OpGroup group, int32_t taskKind) {
    WarDB& world = *context.world;
    MissionRecord& mission = *context.mission;
    const int32_t elements = group.count < 10 ? group.count : 10;
    for (int32_t i = 0; i < elements; ++i) {
        LogText("SetTaskForce\n");
        // An empty slot is skipped, not taken as the end, so later elements are still placed.
        if (group.number[i] == 0) continue;
        TaskElement e{context, world, mission, group, i, taskKind, group.number[i], {}, {}, {}, {}, true, false};
        ChoosePoints(e);
        // Measured only after ChoosePoints, which sets the start point and may move the target.
        e.far = PointDistance(e.a, context.targetPos) > kFarTarget;
        switch (group.kind[i]) {
        case ElementCode::Y: PlacePlayerY(e); break;
        case ElementCode::U: PlacePlayerU(e); break;
        case ElementCode::Z: PlacePlayerZ(e); break;
        default: PlaceOtherElement(e, group.kind[i]); break;
        }
    }
    // Runs after the loop because the delay is measured from the first route point of flight 0.
    if (taskKind == TaskKind::SoftTarget) DelayTargetColumn(context, world, mission);
    return true;
}
