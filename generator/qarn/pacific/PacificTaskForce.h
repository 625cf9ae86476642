// The Pacific task force: the flights of one side's element group of a
// Pacific operation.
//
// An element is a plane count and a token of the [Operations] line ("4Y",
// "2nF", "6hB"); PacificOperations.h reads them into element codes. For each
// element in order SetPacificTaskForce chooses where its flights start and
// land (the side's airfields, an entry/exit point in the air, a seaplane
// point or a carrier), then builds it: the player's own group (Y, U, N, H)
// or a group of computer-flown aircraft (the other 22 tokens), appending
// flights to the context's mission. In a naval group (one with a carrier
// element) the airfield tokens take their carrier forms.
//
// The Pacific mission builder calls it once per group it uses; the first
// group gets the objective's task kind, the other kind 8 (flying against the
// mission's first flight).
#pragma once

#include <cstdint>
#include <string>

struct CampaignContext;
struct OpGroup;

// The Pacific task kinds beyond the European ones (TaskForce.h's TaskKind:
// 0 soft target, 1 armour, 2 town, 3 point target, 4 bridge, 5 shipping,
// 6 patrol, 8 against, 9 transport).
namespace PacificTaskKind {
enum : int32_t {
    GroundStrike = 10,  // the Pearl Harbor raid, and the bombing of the other side's ground sites
};
}

// The objective key the mission builder hands to the briefing ("Generic",
// "GenericPatrol", "GenericNavalRecon"); the player's elements replace it by
// "GenericAttack", "GenericEscort" or "GenericIntercept".
extern std::string PacificObjectiveKey;

// Appends the group's flights to context.mission and returns 1. Writes the
// context's start points (inXYPoint, inXYPoint2 at an entry/exit or seaplane
// start; hydroPoint, hydroPoint2 drawn from the side's seaplane points),
// targetPos (task kind 9), the side's airfield indexes (-1 without
// airfields, 0 for a negative home index), targetRef1 to 3, groupCut, the
// remembered loadouts, the mission's player flights, PlayerRoleKey and
// PlayerFlightSizes, {ESCORTED}, and for task kind 0 the target group's
// first road line. Stops the run for a naval group of a side without
// carriers, a side without airfields that has no entry/exit points either,
// an "A6M2N" player without Japanese seaplane points, the player's element
// in the other side's group, the player's plane missing from the loadout
// table, and a target group line that is not six words.
int32_t SetPacificTaskForce(CampaignContext& context, OpGroup group, int32_t taskKind);
