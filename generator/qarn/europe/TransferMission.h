// The transfer mission: when the campaign moves the player's squadron to
// another airfield, the next mission is the flight there. A reduced target
// mission: one of the four transfer objectives, the target on the new
// airfield, texts that name both airfields, the two task forces, the
// airfields' ground and the save; no encounters, no corridor FLAK, no
// buildings, no objective aircraft.
#pragma once

#include <cstdint>

struct CampaignContext;

// Builds and writes the transfer from 'oldAirfield' (-1 for none) to
// 'newAirfield'; returns 1. Stops the run when a side has no airfield ("No
// Axis airfields left", "No Allied airfields left") or the other side none
// near the new airfield ("Can't find Axis airfield", "Can't find Allies
// airfield"), and when the war database has no operation of the transfer.
int32_t TransferMission(CampaignContext& context, int32_t oldAirfield, int32_t newAirfield);
