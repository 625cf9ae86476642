// The capture device of the net phone, as the audio device drives it: made
// on the first net-phone start by the device's backend, opened and started
// while the device runs, polled by the stream service's tick, read by the
// host through the device.
//
// The capture device itself, its codec and the net phone are built on this
// interface by the net-phone code.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

class InputDevice : public BaseObject {
public:
    // 0 closed, 1 open, 2 capturing without codec, 3 with codec, plus 16
    // while the voice gate is open (control 511).
    virtual int32_t getState() const = 0;
    // The voice gate, only in manual talk mode (control 521).
    virtual void setTalk(bool on) = 0;
    virtual bool isDeviceOpen() const = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool startCapture() = 0;
    // Reads what was captured since the last poll (stream service tick).
    virtual void poll() = 0;
    virtual void resetCodec() = 0;
    // 0 none, 1 the lpcm codec (control 508).
    virtual void setCodec(int32_t codecId) = 0;
    // A packet for the host; the number of bytes written.
    virtual int32_t getData(uint8_t* buffer, int32_t length) = 0;
    // The fast loudness follower (control 510 reads it x 100).
    virtual float envelope() const = 0;
};

}  // namespace snd
