// Escort and strike routes: flights that start from a carrier or airfield
// point a, meet a target and come back to a recovery point b. With the
// take-off flag the flight starts on the deck or runway at a and the profile
// begins with a take-off; without it, it starts in the air off a. Speeds,
// altitudes and kinds come from the fighter profile.
#pragma once

#include "qarn/loadout/LoadoutTable.h"

#include "common/geometry/Route.h"

// Taking off for a target over 15 km away, the flight first climbs round a
// triangle of 5 km sides over a. With the attack flag a far target gets a
// point 10 km short of it and becomes the ground-attack point. Then the
// target, the midpoint of the target and b, and b.
void EscortRoute(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack, bool takeoff);

// The carrier strike of a ground-strike raid: TorpedoStrikeRoute with the
// target as the attack point (side 2's torpedo loads swing wide, every
// other load flies EscortRoute), from the deck with the take-off flag.
void CoverRoute(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool takeoff);

// Torpedo aircraft of side 2 (loadout code 3) swing wide and attack from
// beyond the target, always marking it; every other loadout flies
// EscortRoute.
void TorpedoStrikeRoute(Route& route, Vec2 a, Vec2 b, Vec2 target, const LoadoutRecord& loadout, bool attack,
                        bool takeoff);

// A flight timed against a leader (the mission's first flight): when it would
// reach the target before the leader, it doubles back towards the leader's
// start once and comes to the target again. Air starts are staggered 500 m
// further off a on both axes with every such flight of the run.
void OffsetStartRoute(Route& route, const Route& leader, double leaderSpeed, Vec2 a, Vec2 b, Vec2 target,
                      const LoadoutRecord& loadout, bool takeoff);
