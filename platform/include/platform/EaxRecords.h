// The EAX 2.0 records, laid out as the interface's makers published them
// (every field 4 bytes, no padding; levels in hundredths of a decibel): what
// a program writes through a sound card's property sets whole (property 1),
// or field by field (property n > 1 is field n - 2).
#pragma once

#include <cstdint>

namespace eax {

// The listener's environment (56 bytes).
struct Eax2Listener {
    int32_t room;
    int32_t roomHF;
    float roomRolloffFactor;
    float decayTime;
    float decayHFRatio;
    int32_t reflections;
    float reflectionsDelay;
    int32_t reverb;
    float reverbDelay;
    uint32_t environment;
    float environmentSize;
    float environmentDiffusion;
    float airAbsorptionHF;
    uint32_t flags;
};
static_assert(sizeof(Eax2Listener) == 56, "EAX 2.0 listener record");

// One sound buffer's levels (52 bytes).
struct Eax2Buffer {
    int32_t direct;
    int32_t directHF;
    int32_t room;
    int32_t roomHF;
    float roomRolloffFactor;
    int32_t obstruction;
    float obstructionLFRatio;
    int32_t occlusion;
    float occlusionLFRatio;
    float occlusionRoomRatio;
    int32_t outsideVolumeHF;
    float airAbsorptionFactor;
    uint32_t flags;
};
static_assert(sizeof(Eax2Buffer) == 52, "EAX 2.0 buffer record");

}  // namespace eax
