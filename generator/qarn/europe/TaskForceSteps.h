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

// The player's plane for an element of his group: the element's number cut
// to the squadron's pilots (4 or 5 pilots fly 4, 6 or 7 fly 6, 8 fly 8,
// groupCut set whenever more are asked for), the group's side checked
// against the player's ("Script error: <code> element in enemy group") and
// the first record of the active loadout table with his plane key ("Can't
// find our plane: %s"); both failures stop the run.
const LoadoutRecord& PlayerElementPlane(CampaignContext& context, int32_t groupSide, int32_t& number,
                                        const char* code);
// The target column starts late by the time the mission's first flight
// needs to reach it: the fourth word of its first road line becomes that
// delay ("Unexpected format: %s" when the line is not six words).
void DelayTargetColumn(CampaignContext& context, WarDB& world, const MissionRecord& mission);

// The player's elements Y, U and Z, and the others.
void PlacePlayerY(TaskElement& e);
void PlacePlayerU(TaskElement& e);
void PlacePlayerZ(TaskElement& e);
// False when the element code places nothing.
bool PlaceOtherElement(TaskElement& e, int32_t code);
