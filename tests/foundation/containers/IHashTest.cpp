/*
 * Exercises a hash table from int keys to 32-bit values that probes within one array of slots. Its
 * size comes from a table of primes, chosen so that the keys fill at most a quarter of it, and it
 * rehashes before live and deleted slots together pass the high mark of about 40 percent. Set,
 * Find and FindOrInsert are checked by results, and Probe, the marks and the deleted slots through
 * the public fields. The prime helpers recompute the size table independently.
 */
#include "foundation/containers/IHash.h"

#include "Raised.h"

#include <gtest/gtest.h>

#include <map>

namespace {

bool IsPrime(int n) {
    if (n < 2) return false;
    // The product is widened because near INT_MAX d reaches 46341, whose square, 2147488281, does
    // not fit an int.
    for (int d = 2; static_cast<long long>(d) * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

int NextPrimeFrom(int n) {
    while (!IsPrime(n)) ++n;
    return n;
}

}  // namespace

TEST(IHash, NewTableHasSeventeenSlots) {
    IHash h;
    EXPECT_EQ(h.Size(), 17);
    EXPECT_EQ(h.lowMark, 0);
    // 0.4 * 17 + 0.5 = 7.3, cut to 7: the eighth key is the first that needs a larger table.
    EXPECT_EQ(h.highMark, 7);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(h.deleted, 0);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(h.keys[i], IHash::kEmpty);
}

TEST(IHash, EighthKeyRehashesToThirtySevenSlots) {
    IHash h;
    for (int k = 1; k <= 7; ++k) h.Set(k * 1000, k);
    EXPECT_EQ(h.Size(), 17);  // 7 keys without rehashing
    h.Set(8000, 8);
    EXPECT_EQ(h.Size(), 37);  // 8 / 0.25 = 32, next prime 37
    EXPECT_EQ(h.lowMark, 4);
    EXPECT_EQ(h.highMark, 15);
    EXPECT_EQ(h.count, 8);
    for (int k = 1; k <= 8; ++k) {
        ASSERT_NE(h.Find(k * 1000), nullptr) << k;
        EXPECT_EQ(*h.Find(k * 1000), k);
    }
    EXPECT_EQ(h.Find(9000), nullptr);
}

TEST(IHash, SizingRuleOfCallers) {
    // Sizes that other parts of the engine rely on: 256 and 1024 keys.
    const struct {
        // A size is the first table prime not below keys / 0.25: 4 keys need 16 slots and get 17,
        // 5 need 20 and get 23, 1024 need 4096 and get 4513.
        int keys;
        int size;
    } cases[] = {{3, 17}, {4, 17}, {5, 23}, {256, 1039}, {1024, 4513}};
    for (const auto& c : cases) {
        IHash h;
        h.SetSize(c.keys);
        EXPECT_EQ(h.Size(), c.size) << c.keys;
        EXPECT_EQ(h.highMark, static_cast<int>(0.4 * c.size + 0.5)) << c.keys;
    }
}

TEST(IHash, PrimeSizes) {
    EXPECT_EQ(IHash::PrimeSize(-4), 17);
    EXPECT_EQ(IHash::PrimeSize(17), 17);
    // 19 is prime too, but sizes come only from the table, where 23 follows 17.
    EXPECT_EQ(IHash::PrimeSize(18), 23);
    EXPECT_EQ(IHash::PrimeSize(1321792573), 1321792573);
    EXPECT_EQ(IHash::PrimeSize(1586151131), 1586151131);
    EXPECT_EQ(IHash::PrimeSize(1903381357), 1903381357);
    EXPECT_EQ(RaisedText([] { IHash::PrimeSize(1903381358); }), "ERROR: IHash: too big size (1903381358)\n");
}

TEST(IHash, PrimeTableIsAHundredPrimesEachAboutOnePointTwoTimesTheLast) {
    // Starts at 1 to count 17 itself, as the loop counts only the primes after it.
    int count = 1;
    for (int p = 17; p < 1903381357; ++count) {
        const int next = IHash::PrimeSize(p + 1);
        // Asserted, not just expected, since a size that did not grow would keep this loop running
        // for ever.
        ASSERT_TRUE(IsPrime(next)) << next;
        // For 17: 17 * 1.2 = 20.4, cut to 20, and the next prime is 23.
        ASSERT_EQ(next, NextPrimeFrom(static_cast<int>(p * 1.2))) << "after " << p;
        p = next;
    }
    EXPECT_EQ(count, 100);
    EXPECT_EQ(IHash::PrimeSize(158), 191);
}

TEST(IHash, ProbeKinds) {
    IHash h;
    // A value Probe does not report, so each kind seen below was really written: 0 for an empty
    // slot, 1 for the key found, -1 for a deleted slot to reuse.
    int kind = 9;
    int slot = h.Probe(42, kind);
    EXPECT_EQ(kind, 0);
    // First slot: |(k ^ 0x4000000) % 17|.
    EXPECT_EQ(slot, (42 ^ 0x4000000) % 17);
    h.Set(42, 1);
    EXPECT_EQ(h.Probe(42, kind), slot);
    EXPECT_EQ(kind, 1);

    // A deleted slot on the way is where a new key goes.
    h.keys[slot] = IHash::kDeleted;
    h.count = 0;
    h.deleted = 1;
    EXPECT_EQ(h.Find(42), nullptr);
    EXPECT_EQ(h.Probe(42, kind), slot);
    EXPECT_EQ(kind, -1);
    h.Set(42, 5);
    EXPECT_EQ(h.deleted, 0);
    EXPECT_EQ(h.count, 1);
    EXPECT_EQ(*h.Find(42), 5);
}

TEST(IHash, CollidingKeysAreFoundByTheSecondHash) {
    IHash h;
    // Same first slot in 17 slots, different steps.
    const int a = 5, b = 5 + 17 * 3, c = 5 + 17 * 7;
    h.Set(a, 1);
    h.Set(b, 2);
    h.Set(c, 3);
    EXPECT_EQ(*h.Find(a), 1);
    EXPECT_EQ(*h.Find(b), 2);
    EXPECT_EQ(*h.Find(c), 3);
    h.Set(b, 20);  // replacing keeps the count
    EXPECT_EQ(*h.Find(b), 20);
    EXPECT_EQ(h.count, 3);
}

TEST(IHash, NegativeKeysAndManyInsertionsAgreeWithAMap) {
    IHash h;
    std::map<int, int> reference;
    unsigned state = 12345;
    for (int i = 0; i < 5000; ++i) {
        state = state * 1103515245u + 12345u;
        // The shift keeps the sign, giving keys from -2^28 to 2^28 - 1.
        const int key = static_cast<int>(state) >> 3;  // negative keys too
        h.Set(key, i);
        reference[key] = i;
        // Checked after each insertion, so a late rehash is caught at the key that caused it.
        ASSERT_LE(h.count + h.deleted, h.highMark);
    }
    EXPECT_EQ(h.count, static_cast<int>(reference.size()));
    for (const auto& [key, value] : reference) {
        const int32_t* found = h.Find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, value);
    }
    EXPECT_GE(h.count, h.lowMark);
}

TEST(IHash, FindOrInsert) {
    IHash h;
    int found = 9;
    for (int k = 0; k < 8; ++k) {
        // The eighth key moves the table from 17 to 37 slots inside this call, so the pointer has
        // to be taken from the new slots.
        int32_t* v = h.FindOrInsert(k, found);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(*v, 0);
        *v = k + 100;  // good after the rehash of the 8th key too
    }
    EXPECT_EQ(h.Size(), 37);
    int32_t* v = h.FindOrInsert(7, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(*v, 107);
}

TEST(IHash, SetSizeEmptiesTheTable) {
    IHash h;
    for (int k = 0; k < 20; ++k) h.Set(k, k);
    h.SetSize(3);
    EXPECT_EQ(h.Size(), 17);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(h.Find(1), nullptr);
}

TEST(IHash, RehashOfAnEmptyTableAndTheLowMarkMessage) {
    IHash h;
    h.SetSize(100);
    // Rehash sizes by the count, not by the present size: no keys bring the table back to the
    // smallest, 17.
    h.Rehash();
    EXPECT_EQ(h.Size(), 17);
    // A count that disagrees with the live keys (fields changed by hand):
    // the table sized for 30 keys keeps 1, below its low mark.
    h.SetSize(100);
    h.Set(1, 1);
    // 30 / 0.25 = 120 leads to 131 slots, while only one key is there to be moved.
    h.count = 30;
    EXPECT_EQ(RaisedText([&] { h.Rehash(); }), "ERROR: IHash: rehash lo\n");
}
