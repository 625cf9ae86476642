/*
 * Brings the numbers of reverb records into fixed ranges. Each heldForCard() works on a copy and
 * returns it, so the caller's record keeps its own values. The templates hold the fields that
 * several record types share, and each overload adds the fields its type has alone.
 */
#include "reverb/EaxRanges.h"

#include "base/HeldFloats.h"

namespace snd {

namespace {

// The environments of the EAX interfaces, 0 to 25.
constexpr uint32_t kLastEnvironment = 25;

// Takes 64 bits so that a value too large for int32_t is compared before it is narrowed:
// 3,000,000,000 gives hi instead of wrapping to a negative number. lo must not exceed hi.
int32_t held(int64_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : static_cast<int32_t>(v));
}

uint32_t heldEnvironment(uint32_t environment) {
    // The type is unsigned, so one comparison is enough: a -1 stored here is 4294967295 and
    // becomes 25.
    return environment > kLastEnvironment ? kLastEnvironment : environment;
}

// The values every listener record but EAX 1.0's has, with one range.
template <class Record>
void holdLevelsAndTimes(Record& r) {
    r.room = heldRoom(r.room);
    r.roomHF = held(r.roomHF, -10000, 0);
    r.decayTime = heldTo(r.decayTime, 0.1f, 20.0f);
    r.decayHFRatio = heldTo(r.decayHFRatio, 0.1f, 2.0f);
    r.reflections = held(r.reflections, -10000, 1000);
    r.reflectionsDelay = heldTo(r.reflectionsDelay, 0.0f, 0.3f);
    r.reverb = held(r.reverb, -10000, 2000);
    r.reverbDelay = heldTo(r.reverbDelay, 0.0f, 0.1f);
}

// The values the EAX 2.0 and 3.0 listener records share.
template <class Record>
void holdShared(Record& r) {
    holdLevelsAndTimes(r);
    r.environmentSize = heldTo(r.environmentSize, 1.0f, 100.0f);
    r.environmentDiffusion = heldTo(r.environmentDiffusion, 0.0f, 1.0f);
    r.airAbsorptionHF = heldTo(r.airAbsorptionHF, -100.0f, 0.0f);
    // The I3DL2 record does not pass through here, so it needs no environment field.
    r.environment = heldEnvironment(r.environment);
}

}  // namespace

int32_t heldRoom(int64_t millibels) { return held(millibels, kRoomFloor, 0); }

Eax1Record heldForCard(const Eax1Record& record) {
    Eax1Record r = record;
    r.environment = heldEnvironment(r.environment);
    r.volume = heldTo(r.volume, 0.0f, 1.0f);
    r.decayTime = heldTo(r.decayTime, 0.1f, 20.0f);
    r.damping = heldTo(r.damping, 0.0f, 2.0f);
    return r;
}

Eax2Record heldForCard(const Eax2Record& record) {
    Eax2Record r = record;
    holdShared(r);
    return r;
}

Eax3Record heldForCard(const Eax3Record& record) {
    Eax3Record r = record;
    holdShared(r);
    // Those of EAX 3.0 alone, which no host number sets: a fresh record's
    // zeros are below most of them.
    r.roomLF = held(r.roomLF, -10000, 0);
    // Ratios and times have lower limits above zero: an echoTime of 0 is out of range and is held
    // to 0.075.
    r.decayLFRatio = heldTo(r.decayLFRatio, 0.1f, 2.0f);
    r.echoTime = heldTo(r.echoTime, 0.075f, 0.25f);
    r.echoDepth = heldTo(r.echoDepth, 0.0f, 1.0f);
    r.modulationTime = heldTo(r.modulationTime, 0.04f, 4.0f);
    r.modulationDepth = heldTo(r.modulationDepth, 0.0f, 1.0f);
    r.hfReference = heldTo(r.hfReference, 1000.0f, 20000.0f);
    r.lfReference = heldTo(r.lfReference, 20.0f, 1000.0f);
    r.roomRolloffFactor = heldTo(r.roomRolloffFactor, 0.0f, 10.0f);
    return r;
}

I3dl2Record heldForCard(const I3dl2Record& record) {
    I3dl2Record r = record;
    holdLevelsAndTimes(r);
    // Diffusion runs to 100 here, while environmentDiffusion in the EAX records stops at 1. The
    // hfReference floor also differs, 20 against 1000 for EAX 3.0, so these two lines cannot move
    // into the shared templates.
    r.diffusion = heldTo(r.diffusion, 0.0f, 100.0f);
    r.hfReference = heldTo(r.hfReference, 20.0f, 20000.0f);
    return r;
}

}  // namespace snd
