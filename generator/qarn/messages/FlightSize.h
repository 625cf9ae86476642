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

// The planned size of a player's group under AirIntensity: Low turns 4 into
// 2, 6 into 4, 8 and 9 into 6; High (unless 'keepsHighSize') 2 and 3 into 6,
// 4 into 8, 6 into 8 for a wide formation and 9 for another; otherwise a wide
// formation turns 3 into 4 and 9 into 8. Other sizes stay.
int32_t AdjustedGroupSize(int32_t planned, bool keepsHighSize, bool wide);
