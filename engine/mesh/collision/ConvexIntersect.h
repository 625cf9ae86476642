// The separating-direction search of two convex parts and the visit tables
// it shares with the support search. The tables are global to the library
// and used by one call at a time (engine thread only). They are stamped,
// not cleared, per call: a table is cleared only when its 16-bit stamp
// wraps to 0, and both stamps start at 65535.
#pragma once

#include "foundation/math/Vec3f.h"

#include <cstdint>

// Room of the constraint list: one entry per vertex pair of two parts.
constexpr int kCollisMaxConstraints = 160 * 160;

// The next search direction of ConvexIntersect from its constraints w[0 ..
// n-1]: the candidate stays when the newest constraint does not point
// against it; otherwise it becomes the bisector of the sector that the older
// constraints span, projected onto the plane across the newest one. 0 when
// no such sector is left (the bodies intersect).
int FindCandidateDirection(const Vec3f* constraints, int n, Vec3f& candidate);

namespace collisstate {

// The current stamps of the support search and of the pair table.
uint16_t SupportStamp();
uint16_t PairStamp();

}  // namespace collisstate
