// The task force: the flights of one side's element group of an operation.
//
// An [Operations] line of the war database holds one group per side, each a
// list of elements: a number of aircraft and an element code (Y, U, Z the
// player's group; F, A, B, dB, aB, fB, T, R, P, Bx, By, Bz, hB the others).
// SetTaskForce turns the elements of one group, in order, into flights
// appended to the context's mission: it picks each element's plane and
// loadout, splits the aircraft into flights of at most four, names them
// after squadron wings, gives them skills and routes from the side's
// airfields to the target point.
//
// A mission builder calls it twice: the first group with the objective's
// task kind, then the other group with task kind 8, whose flights fly
// against the mission's first flight. A Bx, By, Bz or hB element sets
// BomberElementSet.
#pragma once

#include <cstdint>

struct CampaignContext;
struct OpGroup;

// What the group's side does in the mission.
namespace TaskKind {
enum : int32_t {
    SoftTarget = 0,   // a column or train (the target column's start is delayed)
    Armour = 1,
    Town = 2,         // town bombing, paradrops
    PointTarget = 3,  // airfields, clusters, scrambles and the other point targets
    Bridge = 4,
    Shipping = 5,
    Patrol = 6,       // free hunts, patrols, reconnaissance, rescue and verification
    Transfer = 7,     // the player's squadron moves to its second airfield
    Against = 8,      // the second group of every mission
    Transport = 9,    // a transport flight to be intercepted
};
}  // namespace TaskKind

// Appends the group's flights to context.mission and returns true. Reads the
// context's airfields, target point and references and the player's fields;
// writes targetPos (transfers and transports), targetRef1 to 3 (task kind
// 8), groupCut and the mission's player flights. Every failure stops the run:
// a player's element in the other side's group ("Script error: Y element in
// enemy group"), the player's plane missing from the loadout table ("Can't
// find our plane: %s"), a target column's first road line that is not six
// words ("Unexpected format: %s"), a player's group of a size that has no
// flights, a full mission (40 flights), a flight without a wing name, and
// an airfield index the world does not have.
bool SetTaskForce(CampaignContext& context, OpGroup group, int32_t taskKind);
