// A voice codec of the capture device: takes the captured frames and gives
// the host its packets.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

class InputCodec : public BaseObject {
public:
    virtual int32_t codecId() const = 0;
    // Samples per frame.
    virtual int32_t frameSize() const = 0;
    // Forgets the frames not yet fetched.
    virtual void resetStream() = 0;
    // One frame of samples (-1 to 1), or null for a silent frame.
    virtual void putFrame(const float* frame) = 0;
    // The next packet into the buffer, at most 'length' bytes; the bytes
    // written, 0 when nothing is pending.
    virtual int32_t getData(uint8_t* buffer, int32_t length) = 0;
    // The next 8 pending bits as a byte; false when fewer are pending.
    virtual bool readByte(uint8_t& byte) = 0;
};

}  // namespace snd
