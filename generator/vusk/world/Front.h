// The front between the sides, defined by the campaign's town list alone
// (Towns.h): a point belongs to the side whose nearest town is nearer.
// Towns of sides other than 1 and 2 play no part.
#pragma once

#include "vusk/campaign/Towns.h"

#include <cstdint>

namespace mp {

// 1 when the nearest town of side 1 is strictly nearer than the nearest of
// side 2 (squared distances, both minima from 4e11, so farther towns never
// count); else 2, also on a tie and for an empty list.
int32_t FrontSide(double x, double y, const TownEntry* towns);

// (distance to the nearest side-2 town) - (distance to the nearest side-1
// town), both minima from 1,000,000: positive on side 1's side of the front;
// 0 for an empty list.
double FrontOffset(double x, double y, const TownEntry* towns);

}  // namespace mp
