#include "foundation/containers/KeySort.h"

#include <cmath>
#include <utility>

namespace {

// Keys are compared with <: for int keys the sign of their 32-bit difference
// while they lie within 2^31 of each other, and a total order beyond that.
template <class Pair>
inline void OrderTwo(Pair& a, Pair& b) {
    if (b.key < a.key) std::swap(a, b);
}

template <class Pair>
void QuickSortPairs(Pair* a, int n) {
    while (n > 3) {
        // Median of the first, middle and last key to the front.
        Pair& first = a[0];
        Pair& middle = a[n / 2];
        Pair& last = a[n - 1];
        OrderTwo(middle, last);
        OrderTwo(first, last);
        OrderTwo(middle, first);  // now middle <= first <= last
        const auto pivot = a[0].key;

        // [0, lt) below the pivot, [lt, i) equal, (gt, n) above.
        int lt = 0, i = 1, gt = n - 1;
        while (i <= gt) {
            if (a[i].key < pivot)
                std::swap(a[lt++], a[i++]);
            else if (pivot < a[i].key)
                std::swap(a[i], a[gt--]);
            else
                ++i;
        }
        const int below = lt;
        const int above = n - 1 - gt;
        // The smaller side by recursion, the larger by going round again.
        if (below < above) {
            QuickSortPairs(a, below);
            a += gt + 1;
            n = above;
        } else {
            QuickSortPairs(a + gt + 1, above);
            n = below;
        }
    }
    if (n == 3) {
        OrderTwo(a[0], a[1]);
        OrderTwo(a[1], a[2]);
        OrderTwo(a[0], a[1]);
    } else if (n == 2) {
        OrderTwo(a[0], a[1]);
    }
}

}  // namespace

void SortIntKeyPairs(IntKeyPair* pairs, int n) { QuickSortPairs(pairs, n); }

void SortFloatKeyPairs(FloatKeyPair* pairs, int n) {
    // A key that is not a finite number compares with no other, and as a
    // pivot it would leave the rest unsorted. Such records go first (the
    // farthest); the others move behind them in their own order and are
    // sorted as they would be without them.
    int finiteFrom = n;
    for (int i = n - 1; i >= 0; --i) {
        if (!std::isfinite(pairs[i].key)) continue;
        if (--finiteFrom != i) std::swap(pairs[i], pairs[finiteFrom]);
    }
    QuickSortPairs(pairs + finiteFrom, n - finiteFrom);
}

const IntKeyPair* BSearchIntKey(int32_t key, const IntKeyPair* records, int n) {
    int lo = 0, hi = n - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (records[mid].key < key)
            lo = mid + 1;
        else if (key < records[mid].key)
            hi = mid - 1;
        else
            return records + mid;
    }
    return nullptr;
}

IntKeyPair* BSearchIntKey(int32_t key, IntKeyPair* records, int n) {
    return const_cast<IntKeyPair*>(BSearchIntKey(key, static_cast<const IntKeyPair*>(records), n));
}
