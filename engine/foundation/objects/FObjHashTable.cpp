// The table of named objects. Engine thread only.
#include "foundation/objects/FObj.h"

#include "foundation/host/ErrorReport.h"

#include <new>

namespace {

constexpr int kFirstBucketCount = 101;
constexpr int kFirstThreshold = 75;

FObj** buckets = nullptr;
int32_t bucketCount = 0;
int32_t threshold = 0;
int32_t count = 0;
int failAllocations = 0;

int BucketOf(int64_t hash, int n) {
    // Clearing the top bit leaves 31 bits of the hash, so a negative hash also gives a valid
    // index: -1 becomes 0x7fffffff, which is bucket 33 of 101.
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(hash) & 0x7fffffffu);
    return static_cast<int>(low % static_cast<uint32_t>(n));
}

FObj** NewBuckets(int n) {
    if (failAllocations > 0) {
        --failAllocations;
        return nullptr;
    }
    FObj** block = new (std::nothrow) FObj*[static_cast<size_t>(n)];
    if (block) {
        for (int i = 0; i < n; ++i) block[i] = nullptr;
    }
    return block;
}

void Grow() {
    const int n = 2 * bucketCount + 1;
    FObj** grown = NewBuckets(n);
    // The old table is still whole here, so Add goes on with longer chains and tries to grow again
    // on its next call, because count is still at or above threshold.
    if (!grown) {
        ErrWarning("hash table realocate: out of memory");
        return;
    }
    for (int b = bucketCount - 1; b >= 0; --b) {
        FObj* object = buckets[b];
        while (object) {
            // Read first, because the push onto the new chain overwrites nextInBucket.
            FObj* next = object->nextInBucket;
            const int to = BucketOf(object->nameHash, n);
            object->nextInBucket = grown[to];
            grown[to] = object;
            object = next;
        }
    }
    delete[] buckets;
    buckets = grown;
    bucketCount = n;
    // The fraction is cut off: 203 buckets give 152.25, so 152.
    threshold = static_cast<int32_t>(n * 0.75);
}

}  // namespace

namespace FObjHashTable {

// The caller sets nameHash first, and not to 0, which Remove and Next take as unlisted.
int Add(FObj* object) {
    if (!buckets) {
        buckets = NewBuckets(kFirstBucketCount);
        if (!buckets) {
            ThrowJavaRuntimeException("FObj hash table out of memory !!!");
            return 0;
        }
        bucketCount = kFirstBucketCount;
        threshold = kFirstThreshold;
        count = 0;
    }
    // Tested before the insertion: with 75 objects in 101 buckets, the 76th grows the table to
    // 203. The bucket is worked out afterwards, since growth changes bucketCount.
    if (count >= threshold) Grow();
    const int b = BucketOf(object->nameHash, bucketCount);
    object->nextInBucket = buckets[b];
    buckets[b] = object;
    ++count;
    return 1;
}

void Remove(FObj* object) {
    if (buckets && object->nameHash != 0) {
        // link points at the pointer that leads to the object, so the head and the middle of a
        // chain are unlinked alike. The search compares addresses, which leaves another object
        // with the same hash listed.
        FObj** link = &buckets[BucketOf(object->nameHash, bucketCount)];
        while (*link && *link != object) link = &(*link)->nextInBucket;
        if (*link) {
            *link = object->nextInBucket;
            --count;
        }
    }
    object->nextInBucket = nullptr;
    object->nameHash = 0;
}

FObj* Find(int64_t hash) {
    if (!buckets) return nullptr;
    for (FObj* object = buckets[BucketOf(hash, bucketCount)]; object; object = object->nextInBucket) {
        if (object->nameHash == hash) return object;
    }
    return nullptr;
}

// A loop that removes objects must fetch the next one first: Remove clears both fields that Next
// reads, and the walk would end there.
FObj* Next(FObj* object) {
    if (!buckets) return nullptr;
    int b = bucketCount;
    if (object) {
        if (object->nextInBucket) return object->nextInBucket;
        // An unlisted object has no chain: nothing follows it.
        if (object->nameHash == 0) return nullptr;
        b = BucketOf(object->nameHash, bucketCount);
    }
    while (--b >= 0) {
        if (buckets[b]) return buckets[b];
    }
    return nullptr;
}

int Count() { return count; }
int BucketCount() { return bucketCount; }
int Threshold() { return threshold; }

}  // namespace FObjHashTable

void FObjHashTable_FailAllocations(int n) { failAllocations = n; }

int FObjHashTable_ResetEmpty() {
    if (count != 0) return 0;
    delete[] buckets;
    buckets = nullptr;
    bucketCount = 0;
    threshold = 0;
    return 1;
}
