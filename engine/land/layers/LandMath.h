// Small numeric rules shared by the landscape code.
#pragma once

#include "foundation/math/TruncToInt.h"

// How far a cell index reaches: a coordinate farther out (or one that is not
// a number, taken as far west or north) is held 2^30 cells out, beyond every
// map, where the cells a grid or a neighbourhood spans around it still count
// in ints.
constexpr int kFarthestCell = 1 << 30;

inline int HeldCell(int i) { return i < -kFarthestCell ? -kFarthestCell : i > kFarthestCell ? kFarthestCell : i; }

// The cell index of a coordinate f in pixels: f + 0.0001 truncated for
// f >= 0, f - 0.9999 truncated below. A point a little short of a pixel
// boundary (by rounding) still lies in the cell that starts there, and
// everything west of or above column or row 0 by more than 0.0001 pixel is
// -1 or less.
inline int CellIndex(float f) {
    return HeldCell(f >= 0.0f ? TruncToIntClamped(f + 0.0001f) : TruncToIntClamped(f - 0.9999f));
}

// floor(log2 n) for n of 3 or more, 1 for smaller n.
inline int IntLog2(int n) {
    if (n < 3) return 1;
    int k = 0;
    while (n > 1) {
        n >>= 1;
        ++k;
    }
    return k;
}
