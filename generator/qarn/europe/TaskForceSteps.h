// The steps of SetTaskForce that its element builders share (internal to the
// task force).
#pragma once

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/Flight.h"
#include "qarn/campaign/FlightSlots.h"

#include "common/geometry/Geometry.h"

#include <cstdint>

struct LoadoutRecord;
struct MissionRecord;
struct WarDB;

// One element being placed: its group, its position in the group, its
// aircraft and its four route points (take-off, climb-out, approach,
// landing).
struct TaskElement {
    CampaignContext& context;
    WarDB& world;
    MissionRecord& mission;
    const OpGroup& group;
    int32_t index;     // in the group, from 0
    int32_t taskKind;  // TaskKind
    int32_t number;    // aircraft asked for
    Vec2 a, b, c, d;
    bool airfield;     // false: the side has no airfield and enters in the air
    bool far;          // the target lies more than 70 km from a
};

// "<wing> <objective waypoint>" of the mission's first flight into the
// reference.
void FlightZeroReference(const MissionRecord& mission, char (&reference)[80]);
// The task kinds whose player's first element attacks the target itself.
bool IsAttackTask(int32_t taskKind);

// The player's elements Y, U and Z, and the others.
void PlacePlayerY(TaskElement& e);
void PlacePlayerU(TaskElement& e);
void PlacePlayerZ(TaskElement& e);
// False when the element code places nothing.
bool PlaceOtherElement(TaskElement& e, int32_t code);
