// Handles for objects that a host holds as 32-bit ints.
//
// A handle is never an address: it names a slot of this table together with
// the slot's generation, so a forged or stale handle finds nothing instead of
// freed memory. Handles are positive; 0 is no object.
//
// Layout of a handle: bits 0..19 the slot + 1, bits 20..28 the generation,
// bits 29..30 the table's number space. Each table of both libraries has a
// space of its own (HandleSpace), so a handle of one table names nothing in
// any other: given to a native of another class it finds no object.
// Freed slots are reused oldest first, and only once kReuseReserve of them
// wait, so a slot comes back with the same generation only after some two
// million frees, not after 512 quick create-and-destroy rounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {

// The number space of each handle table: one entry per table, here only.
enum class HandleSpace : uint32_t {
    kEngineObjects = 0,  // the engine's JObj
    kEngineLights = 1,   // the engine's TLightPoint
    kSoundObjects = 2,   // the sound library's BaseObject
};
static_assert(static_cast<uint32_t>(HandleSpace::kSoundObjects) < 4, "a space takes two bits of a handle");

template <class T>
class HandleTable {
public:
    static constexpr uint32_t kSlotBits = 20;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr uint32_t kGenerationBits = 9;
    static constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;
    static constexpr uint32_t kSpaceShift = kSlotBits + kGenerationBits;
    static constexpr uint32_t kSpaceMask = 0x3u;
    static constexpr uint32_t kCapacity = kSlotMask;  // slots 0 .. 2^20 - 2
    static constexpr size_t kReuseReserve = 4096;
    static_assert(kSpaceShift + 2 == 31, "handles stay positive");

    explicit HandleTable(HandleSpace space) : space_(static_cast<uint32_t>(space)) {}

    // Registers an object; returns its handle, or 0 when the table is full.
    int32_t Add(T* object) {
        std::lock_guard<std::mutex> guard(lock_);
        uint32_t slot;
        if (free_.size() > kReuseReserve || (slots_.size() >= kCapacity && !free_.empty())) {
            slot = free_.front();
            free_.pop_front();
        } else {
            if (slots_.size() >= kCapacity) return 0;
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        slots_[slot].object = object;
        return Make(slot, slots_[slot].generation);
    }

    // Forgets a handle; later lookups of it find nothing.
    void Remove(int32_t handle) {
        std::lock_guard<std::mutex> guard(lock_);
        Slot* slot = Lookup(handle);
        if (!slot) return;
        slot->object = nullptr;
        slot->generation = (slot->generation + 1) & kGenerationMask;
        free_.push_back(static_cast<uint32_t>(&*slot - &slots_[0]));
    }

    // The live object of a handle, or null for 0, unknown or stale handles.
    T* Find(int32_t handle) const {
        std::lock_guard<std::mutex> guard(lock_);
        const Slot* slot = Lookup(handle);
        return slot ? slot->object : nullptr;
    }

    size_t LiveCount() const {
        std::lock_guard<std::mutex> guard(lock_);
        return slots_.size() - free_.size();
    }

private:
    struct Slot {
        T* object = nullptr;
        uint32_t generation = 1;
    };

    int32_t Make(uint32_t slot, uint32_t generation) const {
        return static_cast<int32_t>((space_ << kSpaceShift) | ((generation & kGenerationMask) << kSlotBits) |
                                    (slot + 1));
    }

    template <class Self>
    static auto LookupIn(Self& self, int32_t handle) -> decltype(&self.slots_[0]) {
        if (handle <= 0) return nullptr;
        uint32_t bits = static_cast<uint32_t>(handle);
        if (((bits >> kSpaceShift) & kSpaceMask) != self.space_) return nullptr;
        uint32_t index = bits & kSlotMask;
        if (index == 0 || index > self.slots_.size()) return nullptr;
        auto* slot = &self.slots_[index - 1];
        if (!slot->object || slot->generation != ((bits >> kSlotBits) & kGenerationMask)) return nullptr;
        return slot;
    }
    Slot* Lookup(int32_t handle) { return LookupIn(*this, handle); }
    const Slot* Lookup(int32_t handle) const { return LookupIn(*this, handle); }

    const uint32_t space_;
    mutable std::mutex lock_;
    std::vector<Slot> slots_;
    std::deque<uint32_t> free_;
};

}  // namespace platform
