// The steps of SetPacificTaskForce that its element builders share (internal
// to the Pacific task force).
#pragma once

#include "qarn/campaign/CampaignContext.h"
#include "qarn/campaign/Flight.h"
#include "qarn/campaign/FlightSlots.h"

#include "common/geometry/Geometry.h"

#include <cstdint>

struct CarrierEntry;
struct LoadoutRecord;
struct MissionRecord;
struct WarDB;

// One element being built: its group, place and code (after the naval and
// start conversions), the aircraft asked for, its four start points
// (departure 1 and 2, arrival 1 and 2) and the call's flags.
struct PacificElement {
    CampaignContext& context;
    WarDB& world;
    MissionRecord& mission;
    const OpGroup& group;
    int32_t index;     // in the group, from 0
    int32_t kind;      // ElementCode
    int32_t taskKind;  // TaskKind or PacificTaskKind
    int32_t number;    // aircraft asked for
    Vec2 a, b, c, d;
    bool airStart;     // the group starts in the air at an entry/exit point
    bool far;          // the arrival point lies more than 70 km from the target
    bool& attack;      // a player's flight took a target loadout (for the whole call)
    CarrierEntry* carriers[4];  // the side's first four carriers (the first repeated); null without any
};

// The player's elements Y, U, N and H.
void PlacePacificPlayer(PacificElement& e);
// Every other element; false when the element placed nothing.
bool PlacePacificOther(PacificElement& e);

