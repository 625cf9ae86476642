// The flights of the elements of a Pacific operation line: the player's own
// group (sized, cut into up to three flights, and the player's place in it)
// and every other element (cut into flights of at most four). Sizes follow
// the AirIntensity setting.
#pragma once

#include <cstdint>
#include <string>

struct CampaignContext;
struct LoadoutRecord;

// The message key of the player's position in his group ("Leader",
// "Wingman22", ...) and the sizes of its three flights, as the last player
// element of the mission left them. The Pacific writer prints the key's text
// after the briefing and the sizes' groups; "status.dat" keeps the sizes.
extern std::string PlayerRoleKey;
extern int32_t PlayerFlightSizes[3];

// The player's group of 'planes' aircraft (after the builder's own cut):
// adjusted by AirIntensity (Low 4 to 2, 6 to 4, 8 and 9 to 6; High but in an
// "A6M2N" 2 and 3 to 6, 4 to 8, 6 to 8 or 9; else 3 to 4 and 9 to 8 in wide
// formations), the flight-size placeholders set to the adjusted count, and for
// 1, 2, 3, 4, 6, 8, 9 and 12 the flight sizes, the player's flight and place
// by rank (the mission's playerFlightOffset and playerNum), PlayerRoleKey and
// PlayerFlightSizes. The wide formation is the United States', never
// Japan's, else the caller's fighter-role flag. 0 for any other count, with
// nothing but the placeholders set.
int32_t AdjustPacificFlightSize(CampaignContext& context, int32_t& s1, int32_t& s2, int32_t& s3, int32_t planes,
                                bool fighterRole);

// The player's group of a count AdjustPacificFlightSize has no split for
// (5, 7, 10, 11, above 12): the other elements' split (5: 3 + 2, 7: 4 + 3),
// else one flight of up to four; the player's place by rank as in the
// groups of the same shape (3 + 2 as 4 + 2, 4 + 3 as 3 + 3, one flight as
// that many aircraft), PlayerRoleKey and PlayerFlightSizes.
void SplitPlayerGroup(CampaignContext& context, int32_t (&s)[3], int32_t planes, const LoadoutRecord& plane);

// The other elements' flights: three, six or twelve sizes of at most four.
// The European splits (WingSplits.h) but for High intensity with 2 or 3
// aircraft, which give one flight of 4. SplitPacificWings writes nothing for
// 0, 10, 11 and above 12; the larger forms clear their sizes first.
void SplitPacificWings(int32_t (&w)[3], int32_t planes, const LoadoutRecord& plane);
void SplitPacificWings6(int32_t (&w)[6], int32_t planes, const LoadoutRecord& plane);
void SplitPacificWings12(int32_t (&w)[12], int32_t planes, const LoadoutRecord& plane);
