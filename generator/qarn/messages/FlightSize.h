// The size of the player's group and the player's place in it.
#pragma once

#include <cstdint>

struct CampaignContext;

// Adjusts the planned size of the player's group by AirIntensity, sets the
// flight-size placeholders, splits the group into up to three flights (their
// sizes in s1, s2, s3; 0 for a flight not used) and stores the player's flight
// and number by his rank in the context's mission record. 'fighterLoad' comes
// from the player's loadout; a United States player always has it. Sizes the
// split does not know (5, 7, 10 and more after the adjustment) give false and
// leave the sizes and the mission record as they were.
bool AdjustFlightSize(CampaignContext& context, int32_t& s1, int32_t& s2, int32_t& s3, int32_t planned,
                      bool fighterLoad);
