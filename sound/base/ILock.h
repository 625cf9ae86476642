// Locking a region of a ring buffer (a source's sample data or an output
// stream's buffer). A region has two parts because the ring wraps.
#pragma once

#include <cstdint>

namespace snd {

struct LockRegion {
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;

    void clear() {
        first = second = nullptr;
        firstBytes = secondBytes = 0;
    }
    bool isEmpty() const { return firstBytes == 0 && secondBytes == 0; }
};

class ILock {
public:
    // Fills 'region' with up to 'bytes' bytes to work on; false when there
    // is nothing to work on.
    virtual bool lock(LockRegion& region, uint32_t bytes) = 0;
    virtual void unlock(const LockRegion& region) = 0;

protected:
    ~ILock() = default;
};

}  // namespace snd
