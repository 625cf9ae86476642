// A growable array of pointers whose elements know their own index in it
// (-1 while they are in no FastList).
#pragma once

#include "base/ArrayStorage.h"
#include "base/BaseObject.h"
#include "base/SoundError.h"

#include <cstdint>

namespace snd {

// The base of what a FastList holds.
struct FastListEntry {
    int32_t fastListIndex = -1;
};

template <class T>
class FastList : public BaseObject {
public:
    explicit FastList(uint32_t growth = 16) : growth_(growth) {}
    FastList(const FastList&) = delete;
    FastList& operator=(const FastList&) = delete;
    ~FastList() override { unlinkAll(); }

    // A null element raises "Null pointer not allowed.\n".
    void append(T* element) {
        if (!element) raiseStdError(this, kErrNullPointer);
        if (count_ >= capacity_ && !growArrayStorage(block_, capacity_, count_, growth_, sizeof(T*))) {
            unlinkAll();
            raiseStdError(this, kErrOutOfMemory);
        }
        entry(element).fastListIndex = static_cast<int32_t>(count_);
        items()[count_++] = element;
    }

    T* operator[](uint32_t index) const {
        if (index >= count_) raiseStdError(this, kErrIndexOutOfRange);
        return items()[index];
    }

    uint32_t count() const { return count_; }
    uint32_t capacity() const { return capacity_; }

protected:
    // Every element held gets index -1; the storage is freed.
    void unlinkAll() {
        for (uint32_t i = 0; i < count_; ++i) entry(items()[i]).fastListIndex = -1;
        count_ = 0;
        freeArrayStorage(block_, capacity_);
    }

private:
    static FastListEntry& entry(T* element) { return *element; }
    T** items() const { return static_cast<T**>(block_); }

    void* block_ = nullptr;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    uint32_t growth_;
};

}  // namespace snd
