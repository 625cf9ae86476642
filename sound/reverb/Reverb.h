// Reverbs: the host's description of the listener's acoustic environment
// for one of four hardware reverb interfaces (EAX 1.0, EAX 2.0, EAX 3.0,
// I3DL2). Each keeps its interface's listener record, reads and changes it
// by the host's parameter numbers, and writes it to the card through the
// listener's property set. One reverb is active at a time; the device's
// flush cross-fades to the one the host asks for (Crossfade.h).
//
// Levels in decibels are held in millibels. Host thread only.
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

class Reverb : public BaseObject {
public:
    // Kinds by the host's type numbers.
    enum Type : int32_t { kEax1 = 0, kEax2 = 1, kI3dl2 = 2, kEax3 = 3 };
    // What the next apply must write.
    enum Pending : int32_t { kNothing = 0, kRoomOnly = 1, kWholeRecord = 2 };

    // The first reverb made while none is requested or active becomes the
    // requested one.
    Reverb();
    // Clears the requested and the active reverb when they are this one.
    ~Reverb() override;

    // The environment number.
    virtual int32_t getType() const = 0;
    virtual void setType(int32_t environment) = 0;
    // A parameter by the host's number; 0.0 for one this kind lacks. A
    // value is stored as given (levels as millibels, held to the 32-bit
    // range), and held to the interface's range only as it is written
    // (EaxRanges.h). A non-finite value is refused (false): nothing
    // changes, not even what is pending.
    virtual float get(int32_t id) const = 0;
    virtual bool set(int32_t id, float value) = 0;
    // Writes the room level (EAX 1: the volume) of the record scaled by the
    // cross-fade level x; the record keeps its own.
    virtual void setLevel(float x) = 0;
    // Writes the record, its room level at the floor when silent; the whole
    // record when full or when more than the room changed, else the room.
    virtual void apply(bool silent, bool full) = 0;

    int32_t pending() const { return pending_; }

    // A reverb of a type, or null for another number.
    static Reverb* create(int32_t type);

protected:
    // After a write: nothing pending, unless there was nowhere to write.
    void written();

    int32_t pending_ = kNothing;
};

// The reverb the host asked for last (Reverb.jniApply), the one the card
// plays, and the cross-fade level between them; process-wide.
Reverb* requestedReverb();
void setRequestedReverb(Reverb* reverb);
Reverb* activeReverb();
float reverbFadeLevel();
// Forgets both reverbs and sets the fade level back to 0.0 (tests).
void resetReverbState();

}  // namespace snd
