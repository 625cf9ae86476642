// A list of a record, of fixed capacity, whose storage grows with use.
//
// It stands where a record would hold a fixed array with its count beside
// it, and behaves as that array does: slots 0 .. Capacity-1, each built as
// T's default, keep what was written to them (the entries past the count
// keep their stale data), and a slot's address never changes while the list
// lives. Only the storage differs: slots are built a block at a time when
// the non-const index first reaches the block, and a slot of a block never
// reached reads as T's default without being built. The capacity stays a
// limit; the count, and the stop with the list's message when it is full,
// stay with the record.
//
// Blocks hold Block slots (a power of two), so reading a slot costs one
// look-up more than an array's: the blocks not built yet all point at one
// shared block of defaults, which nothing writes. An index outside the
// capacity is a program error: it stops the process.
#pragma once

#include <cstdint>
#include <cstdlib>

template <class T, int32_t Capacity, int32_t Block = 64>
class SlotList {
    static_assert(Capacity > 0, "a list holds at least one slot");
    static_assert(Block > 0 && (Block & (Block - 1)) == 0, "a block holds a power of two slots");

public:
    static constexpr int32_t kCapacity = Capacity;

    SlotList() {
        for (T*& block : blocks_) block = Unbuilt();
    }
    SlotList(const SlotList& other) : SlotList() { CopyFrom(other); }
    // As a fixed array's copy: every slot becomes the other list's.
    SlotList& operator=(const SlotList& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    ~SlotList() {
        for (T* block : blocks_) {
            if (block != Unbuilt()) delete[] block;
        }
    }

    T& operator[](int32_t i) {
        T*& block = blocks_[BlockOf(i)];
        if (block == Unbuilt()) block = new T[Block]();
        return block[i & (Block - 1)];
    }
    const T& operator[](int32_t i) const { return blocks_[BlockOf(i)][i & (Block - 1)]; }

    static constexpr int32_t capacity() { return Capacity; }

private:
    static constexpr int32_t Log2(int32_t n) { return n > 1 ? 1 + Log2(n / 2) : 0; }
    static constexpr int32_t kShift = Log2(Block);
    static constexpr int32_t kBlocks = (Capacity + Block - 1) / Block;

    static int32_t BlockOf(int32_t i) {
        if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(Capacity)) std::abort();
        return i >> kShift;
    }

    // The slots of every block not built yet: defaults, read only.
    static T* Unbuilt() {
        static T defaults[Block];
        return defaults;
    }

    void CopyFrom(const SlotList& other) {
        for (int32_t k = 0; k < kBlocks; ++k) {
            T*& block = blocks_[k];
            const T* from = other.blocks_[k];
            if (from == Unbuilt()) {
                // Slots built here stay where they are, back at the default.
                if (block != Unbuilt()) {
                    for (int32_t s = 0; s < Block; ++s) block[s] = T();
                }
                continue;
            }
            if (block == Unbuilt()) block = new T[Block];
            for (int32_t s = 0; s < Block; ++s) block[s] = from[s];
        }
    }

    T* blocks_[kBlocks];
};
