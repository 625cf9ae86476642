// The names that players see for the towns of the theatres' maps.
//
// Town keys of the campaign files (at most 30 characters) are shown under a
// display name (at most 31): mostly the key itself, for some keys another
// spelling ("Frankfurt_an_der_Oder" shows as "Frankfurt an der Oder"). The
// table is data kept with the maps; a key it does not hold shows as itself.
#pragma once

namespace mp {

// The display name of the first pair whose key equals 'key' exactly, or the
// key itself. No random draw, no escape.
const char* TownDisplayName(const char* key);

}  // namespace mp
