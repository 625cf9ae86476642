// The projection direction of a decal: from the surface normal N found
// under it (in the object's space), the host's direction D and the decal
// frame's x axis X, for a decal of half size s: -(N + s^2 D - s^2 X / 2)
// made unit (D - X, then D, when that has no length). 0 when none has.
#pragma once

#include "foundation/math/Vec3f.h"

int DecalDirection(float s, const Vec3f& N, const Vec3f& D, const Vec3f& X, Vec3f& out);
