/*
 * Fills the table of whole degrees while the library loads, each entry through CachedAngle::Set.
 */
#include "foundation/math/CachedAngle.h"

#include "foundation/math/FastMath.h"
#include "foundation/math/MathConstants.h"

#include <cmath>

const CachedAngle ZeroCachedAngle = {0.0f, 0.0f, 1.0f, 0};

CachedAngle DegreeTable[360];

void CachedAngle::Set(float radians) {
    // Sine and cosine come from the stored angle, so the fields agree after wrapping: -1 is kept
    // as about 5.283.
    angle = wrap == 1 ? WrapAngle(radians, kTwoPi) : radians;
    sine = std::sin(angle);
    cosine = std::cos(angle);
}

namespace {

struct DegreeTableBuilder {
    DegreeTableBuilder() {
        // Set reads wrap, so it must hold 0 before the next loop.
        for (CachedAngle& entry : DegreeTable) entry = ZeroCachedAngle;
        for (int i = 0; i < 360; ++i) DegreeTable[i].Set(static_cast<float>(i * (3.14159265358979323846 / 180.0)));
    }
};

// Before the other initialisers of the library, which may look angles up.
__attribute__((init_priority(101))) DegreeTableBuilder degreeTableBuilder;

}  // namespace
