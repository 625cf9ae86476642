/*
 * Checks the sorts of key and value pairs, by int and by float key, and the binary search over int
 * keys. Each input record gets a value of its own, mostly its index, so a lost, doubled or altered
 * record can be told from one that only moved among equal keys. The int tests accept any order of
 * ties, while the tests with non-finite floats compare with the order the sort gives the finite
 * records alone. The search needs its records sorted first.
 */
#include "foundation/containers/KeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Keys run from -range / 2 upwards, so a range of 7 gives -3 to 3. The same seed gives the same
// records, which makes a failure repeatable.
std::vector<IntKeyPair> RandomInts(int n, unsigned seed, int range) {
    std::vector<IntKeyPair> pairs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The low 8 bits are dropped because they repeat with short periods in a generator of this
        // kind.
        pairs[static_cast<size_t>(i)] = IntKeyPair{static_cast<int32_t>((seed >> 8) % static_cast<unsigned>(range)) - range / 2, i};
    }
    return pairs;
}

// Sorted ascending, and the same records as before (as key/value multisets).
template <class Pair>
void ExpectSortedPermutation(std::vector<Pair> before, const std::vector<Pair>& after) {
    // Equal neighbours pass, since ties are allowed.
    for (size_t i = 1; i < after.size(); ++i) ASSERT_LE(after[i - 1].key, after[i].key) << i;
    auto byValue = [](const Pair& a, const Pair& b) { return a.value < b.value; };
    std::vector<Pair> a = after;
    // Values are unique within an input, so ordering both sides by value lines up the same records
    // wherever the sort put ties. 'before' is a copy and may be reordered.
    std::sort(before.begin(), before.end(), byValue);
    std::sort(a.begin(), a.end(), byValue);
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].value, before[i].value);
        ASSERT_EQ(a[i].key, before[i].key);
    }
}

// n depths with many ties (steps of a quarter, a few apart), values 0..n-1.
std::vector<FloatKeyPair> RandomDepths(int n, unsigned seed, int range) {
    std::vector<FloatKeyPair> pairs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps on overflow, which the generator relies on. Signed overflow
        // would be undefined.
        seed = seed * 1103515245u + 12345u;
        pairs[static_cast<size_t>(i)] =
            FloatKeyPair{-0.25f * static_cast<float>((seed >> 8) % static_cast<unsigned>(range)), i};
    }
    return pairs;
}

// 'input' sorted: first the records whose key is not finite (any order),
// then exactly the finite records in the order the sort gives them alone.
void ExpectNonFiniteFirst(const std::vector<FloatKeyPair>& input, const std::string& what) {
    std::vector<FloatKeyPair> finite, others;
    // Keeps the finite records in their input order. That matters because the order of ties may
    // depend on the order in which they come in.
    for (const FloatKeyPair& p : input) (std::isfinite(p.key) ? finite : others).push_back(p);
    // The reference comes from the sort under test and not from std::sort, whose order of ties
    // could differ.
    SortFloatKeyPairs(finite.data(), static_cast<int>(finite.size()));
    std::vector<FloatKeyPair> sorted = input;
    SortFloatKeyPairs(sorted.data(), static_cast<int>(sorted.size()));
    std::vector<int> firstValues, otherValues;
    for (size_t i = 0; i < others.size(); ++i) {
        ASSERT_FALSE(std::isfinite(sorted[i].key)) << what << ", record " << i;
        firstValues.push_back(sorted[i].value);
        otherValues.push_back(others[i].value);
    }
    // The non-finite records may come in any order, so only the set of their values is compared.
    std::sort(firstValues.begin(), firstValues.end());
    std::sort(otherValues.begin(), otherValues.end());
    EXPECT_EQ(firstValues, otherValues) << what;
    for (size_t i = 0; i < finite.size(); ++i) {
        const FloatKeyPair& got = sorted[others.size() + i];
        // The key alone would not show two tied records changing places, so the value is compared
        // as well.
        ASSERT_TRUE(got.key == finite[i].key && got.value == finite[i].value)
            << what << ", finite record " << i << ": " << got.key << "/" << got.value << " where "
            << finite[i].key << "/" << finite[i].value;
    }
}

}  // namespace

TEST(KeySort, IntPairsOfEverySmallSize) {
    // Size 0 hands over the data pointer of an empty vector, which may be null. From 8 records on,
    // the seven possible keys guarantee a tie.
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
    // A range of 3 leaves the keys -1, 0 and 1 for 20000 records.
    inputs.push_back(RandomInts(n, 4, 3));  // mostly equal keys
    // Sorted, reversed and constant inputs are the classic bad cases for a quicksort with a poorly
    // chosen pivot.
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
    // INT_MAX - INT_MIN is 2^32 - 1, and a comparison by a wrapped difference would see -1 and put
    // these two the wrong way round.
    EXPECT_EQ(sorted.front().key, INT_MIN);
    EXPECT_EQ(sorted.back().key, INT_MAX);
}

TEST(KeySort, FloatPairsBackToFront) {
    // Eye-space depths, negative in front of the camera: ascending is back to front.
    std::vector<FloatKeyPair> pairs;
    // 7919 shares no factor with 1000, so the products give each of 0 to 999 once, in scattered
    // order: i = 1 gives 919 and the key -229.75.
    for (int i = 0; i < 1000; ++i) pairs.push_back(FloatKeyPair{-static_cast<float>((i * 7919) % 1000) * 0.25f, i});
    // Ties with the record for 40 steps of a quarter. The next key differs from it by only 0.0001,
    // which a float near 10 can still hold apart.
    pairs.push_back(FloatKeyPair{-10.0f, 1000});
    pairs.push_back(FloatKeyPair{-10.0f + 0.0001f, 1001});
    std::vector<FloatKeyPair> sorted = pairs;
    SortFloatKeyPairs(sorted.data(), static_cast<int>(sorted.size()));
    ExpectSortedPermutation(pairs, sorted);
    EXPECT_EQ(sorted.front().key, -249.75f);
}

// A depth that is not a finite number (a host's vertex) goes first, as the
// farthest, and leaves the order of the finite depths, ties included, as it
// is without it.
TEST(KeySort, FloatKeysThatAreNotFinite) {
    // NaN of both signs and both infinities. Plus infinity also has to come first, although an
    // ascending order would put it last.
    const float kNotFinite[] = {std::nanf(""), -std::nanf(""), HUGE_VALF, -HUGE_VALF};
    // Each comparison with a NaN is false, so the NaN in front must not keep 3, 1 and 2 from being
    // sorted.
    std::vector<FloatKeyPair> four = {{std::nanf(""), 0}, {3.0f, 1}, {1.0f, 2}, {2.0f, 3}};
    SortFloatKeyPairs(four.data(), 4);
    EXPECT_TRUE(std::isnan(four[0].key));
    EXPECT_EQ(four[1].key, 1.0f);
    EXPECT_EQ(four[2].key, 2.0f);
    EXPECT_EQ(four[3].key, 3.0f);

    // One such key at each place among 0 to 15 finite ones.
    for (int n = 1; n <= 16; ++n) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            // Every third seed uses only the keys 0 and -0.25, which makes nearly everything a
            // tie. The range is at least 1, so the remainder is defined even when n - 1 is 0.
            const std::vector<FloatKeyPair> finite = RandomDepths(n - 1, seed, seed % 3 == 0 ? 2 : n);
            for (float bad : kNotFinite) {
                // There are n - 1 finite records, so the last place is behind all of them.
                for (int at = 0; at < n; ++at) {
                    std::vector<FloatKeyPair> input = finite;
                    // 1000 is beyond the finite values, which stop at 14 here.
                    input.insert(input.begin() + at, FloatKeyPair{bad, 1000});
                    ExpectNonFiniteFirst(input, "n " + std::to_string(n) + ", seed " + std::to_string(seed) +
                                                    ", key " + std::to_string(bad) + " at " + std::to_string(at));
                }
            }
        }
    }

    // Several of them at random places, in arrays of 1 to 16 and larger.
    unsigned state = 7;
    // Holds the state by reference, so the sequence runs on through all rounds instead of starting
    // again.
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        // The last 200 rounds use sizes from 100 to 1000 in steps of 150.
        const int n = round < 2800 ? 1 + round % 16 : 100 + round % 7 * 150;
        std::vector<FloatKeyPair> input = RandomDepths(n, static_cast<unsigned>(round) + 100u, round % 5 == 0 ? 3 : n);
        const unsigned share = 1 + next() % 4;  // about 1 in 2 to 1 in 5
        for (FloatKeyPair& p : input) {
            if (next() % (share + 1) == 0) p.key = kNotFinite[next() % 4];
        }
        ExpectNonFiniteFirst(input, "round " + std::to_string(round));
    }
}

TEST(KeySort, BinarySearch) {
    std::vector<IntKeyPair> records = RandomInts(500, 9, 100000);
    SortIntKeyPairs(records.data(), 500);
    std::map<int, bool> present;
    for (const IntKeyPair& r : records) present[r.key] = true;
    // Steps of 37 over the whole range of keys try about 2700 keys, far more than the 500 records,
    // so both outcomes occur.
    for (int key = -50000; key < 50000; key += 37) {
        IntKeyPair* found = BSearchIntKey(key, records.data(), 500);
        if (present.count(key)) {
            ASSERT_NE(found, nullptr) << key;
            // With repeated keys any matching record will do, so only the key is compared.
            EXPECT_EQ(found->key, key);
        } else {
            EXPECT_EQ(found, nullptr) << key;
        }
    }
    // The steps above may pass over keys that are present, so each record's own key is looked up
    // too.
    for (const IntKeyPair& r : records) ASSERT_EQ(BSearchIntKey(r.key, records.data(), 500)->key, r.key);
    EXPECT_EQ(BSearchIntKey(1, records.data(), 0), nullptr);
}
