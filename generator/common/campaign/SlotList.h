// A list of a record, of fixed capacity, whose storage grows with use.
//
// It stands where a record would hold a fixed array with its count beside
// it, and behaves as that array does: slots 0 .. Capacity-1, each built as
// T's default, keep what was written to them (the entries past the count
// keep their stale data), and a slot's address never changes while the list
// lives. Only the storage differs: a slot is built when the non-const index
// first reaches it, and a slot never reached reads as T's default without
// being built. The capacity stays a limit; the count, and the stop with the
// list's message when it is full, stay with the record.
//
// Storage comes in blocks that double in size (block k holds First << k
// slots, the last one cut at the capacity), so a list whose slots up to n
// were reached holds fewer than 2n + First slots. An index outside the
// capacity is a program error: it stops the process.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

template <class T, int32_t Capacity, int32_t First = 8>
class SlotList {
    static_assert(Capacity > 0, "a list holds at least one slot");
    static_assert(First > 0 && (First & (First - 1)) == 0, "the first block holds a power of two slots");

public:
    static constexpr int32_t kCapacity = Capacity;

    SlotList() = default;
    SlotList(const SlotList& other) { CopyFrom(other); }
    // As a fixed array's copy: every slot becomes the other list's.
    SlotList& operator=(const SlotList& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    T& operator[](int32_t i) {
        const Place p = PlaceOf(i);
        std::unique_ptr<T[]>& block = blocks_[p.block];
        if (!block) block.reset(new T[BlockSize(p.block)]());
        return block[p.offset];
    }
    const T& operator[](int32_t i) const {
        const Place p = PlaceOf(i);
        const std::unique_ptr<T[]>& block = blocks_[p.block];
        return block ? block[p.offset] : Default();
    }

    static constexpr int32_t capacity() { return Capacity; }

private:
    struct Place {
        int32_t block;
        int32_t offset;
    };

    static constexpr int32_t Log2(int32_t n) { return n > 1 ? 1 + Log2(n / 2) : 0; }
    static constexpr int32_t kFirstShift = Log2(First);
    static constexpr int64_t BlockStart(int32_t k) { return (int64_t{First} << k) - First; }
    static constexpr int32_t CountBlocks() {
        int32_t k = 0;
        while (BlockStart(k) < Capacity) ++k;
        return k;
    }
    static constexpr int32_t kBlocks = CountBlocks();

    static constexpr int32_t BlockSize(int32_t k) {
        const int64_t start = BlockStart(k), end = BlockStart(k + 1);
        return static_cast<int32_t>((end < Capacity ? end : Capacity) - start);
    }

    // Slot i lies in block k where First << k <= i + First < First << (k + 1).
    static Place PlaceOf(int32_t i) {
        if (i < 0 || i >= Capacity) std::abort();
        const uint32_t n = static_cast<uint32_t>(i) + First;
        const int32_t top = 31 - __builtin_clz(n);
        return {top - kFirstShift, static_cast<int32_t>(n - (uint32_t{1} << top))};
    }

    static const T& Default() {
        static const T value{};
        return value;
    }

    void CopyFrom(const SlotList& other) {
        for (int32_t k = 0; k < kBlocks; ++k) {
            const int32_t size = BlockSize(k);
            if (!other.blocks_[k]) {
                // Slots built here stay where they are, back at the default.
                if (blocks_[k]) {
                    for (int32_t s = 0; s < size; ++s) blocks_[k][s] = T();
                }
                continue;
            }
            if (!blocks_[k]) blocks_[k].reset(new T[size]);
            for (int32_t s = 0; s < size; ++s) blocks_[k][s] = other.blocks_[k][s];
        }
    }

    std::unique_ptr<T[]> blocks_[kBlocks];
};
