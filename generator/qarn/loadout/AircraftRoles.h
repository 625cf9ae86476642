// Role tests on a plane key by which the Pacific turn adapts its texts and
// choices.
#pragma once

#include <cstdint>

// Whether the plane flies from a carrier in the campaign. A carrier line of
// the career's data file ("<plane> <campaign> <kind>", plane key case ignored,
// campaign exact) decides: true for the kind "CARRIER" (case ignored), false
// for any other. Otherwise the built-in rule by key, campaign name and the
// player's service (0 army air force, 1 navy, 2 marines).
bool IsCarrierPlane(const char* plane, const char* campaign, const char* careerId,
                    int32_t service);
// False for bombers and dive bombers ("G4M1_11", "D3A1", "B_25", "A_20",
// "SBD", "BEAU" in the key), true for every other key.
bool IsFighterPlane(const char* plane);
// True when the key contains "A6M2N".
bool IsFloatPlane(const char* plane);
