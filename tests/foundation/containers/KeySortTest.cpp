#include "foundation/containers/KeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

std::vector<IntKeyPair> RandomInts(int n, unsigned seed, int range) {
    std::vector<IntKeyPair> pairs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        pairs[static_cast<size_t>(i)] = IntKeyPair{static_cast<int32_t>((seed >> 8) % static_cast<unsigned>(range)) - range / 2, i};
    }
    return pairs;
}

// Sorted ascending, and the same records as before (as key/value multisets).
template <class Pair>
void ExpectSortedPermutation(std::vector<Pair> before, const std::vector<Pair>& after) {
    for (size_t i = 1; i < after.size(); ++i) ASSERT_LE(after[i - 1].key, after[i].key) << i;
    auto byValue = [](const Pair& a, const Pair& b) { return a.value < b.value; };
    std::vector<Pair> a = after;
    std::sort(before.begin(), before.end(), byValue);
    std::sort(a.begin(), a.end(), byValue);
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].value, before[i].value);
        ASSERT_EQ(a[i].key, before[i].key);
    }
}

}  // namespace

TEST(KeySort, IntPairsOfEverySmallSize) {
    for (int n = 0; n <= 12; ++n) {
        for (unsigned seed = 1; seed < 40; ++seed) {
            std::vector<IntKeyPair> pairs = RandomInts(n, seed, 7);
            std::vector<IntKeyPair> sorted = pairs;
            SortIntKeyPairs(sorted.data(), n);
            ExpectSortedPermutation(pairs, sorted);
        }
    }
}

TEST(KeySort, LargeAndAwkwardInputs) {
    const int n = 20000;
    std::vector<std::vector<IntKeyPair>> inputs;
    inputs.push_back(RandomInts(n, 3, 1000000));
    inputs.push_back(RandomInts(n, 4, 3));  // mostly equal keys
    std::vector<IntKeyPair> ascending(n), descending(n), equal(n);
    for (int i = 0; i < n; ++i) {
        ascending[static_cast<size_t>(i)] = IntKeyPair{i, i};
        descending[static_cast<size_t>(i)] = IntKeyPair{n - i, i};
        equal[static_cast<size_t>(i)] = IntKeyPair{5, i};
    }
    inputs.push_back(ascending);
    inputs.push_back(descending);
    inputs.push_back(equal);
    for (const auto& input : inputs) {
        std::vector<IntKeyPair> sorted = input;
        SortIntKeyPairs(sorted.data(), n);
        ExpectSortedPermutation(input, sorted);
    }
}

TEST(KeySort, KeysFarApartSortByValue) {
    // The keys' 32-bit difference would overflow here; the order must not.
    std::vector<IntKeyPair> pairs = {{INT_MAX, 0}, {INT_MIN, 1}, {1, 2}, {-1, 3}, {INT_MIN + 1, 4}, {0, 5}};
    std::vector<IntKeyPair> sorted = pairs;
    SortIntKeyPairs(sorted.data(), static_cast<int>(sorted.size()));
    ExpectSortedPermutation(pairs, sorted);
    EXPECT_EQ(sorted.front().key, INT_MIN);
    EXPECT_EQ(sorted.back().key, INT_MAX);
}

TEST(KeySort, FloatPairsBackToFront) {
    // Eye-space depths, negative in front of the camera: ascending is back to front.
    std::vector<FloatKeyPair> pairs;
    for (int i = 0; i < 1000; ++i) pairs.push_back(FloatKeyPair{-static_cast<float>((i * 7919) % 1000) * 0.25f, i});
    pairs.push_back(FloatKeyPair{-10.0f, 1000});
    pairs.push_back(FloatKeyPair{-10.0f + 0.0001f, 1001});
    std::vector<FloatKeyPair> sorted = pairs;
    SortFloatKeyPairs(sorted.data(), static_cast<int>(sorted.size()));
    ExpectSortedPermutation(pairs, sorted);
    EXPECT_EQ(sorted.front().key, -249.75f);
}

TEST(KeySort, BinarySearch) {
    std::vector<IntKeyPair> records = RandomInts(500, 9, 100000);
    SortIntKeyPairs(records.data(), 500);
    std::map<int, bool> present;
    for (const IntKeyPair& r : records) present[r.key] = true;
    for (int key = -50000; key < 50000; key += 37) {
        IntKeyPair* found = BSearchIntKey(key, records.data(), 500);
        if (present.count(key)) {
            ASSERT_NE(found, nullptr) << key;
            EXPECT_EQ(found->key, key);
        } else {
            EXPECT_EQ(found, nullptr) << key;
        }
    }
    for (const IntKeyPair& r : records) ASSERT_EQ(BSearchIntKey(r.key, records.data(), 500)->key, r.key);
    EXPECT_EQ(BSearchIntKey(1, records.data(), 0), nullptr);
}
