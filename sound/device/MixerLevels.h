// The recording device's audio mixer, as the capture device uses it: finds
// the volume controls of the mixer's CD, wave-output and microphone lines
// and reads and writes them as fractions of their range. Only the
// microphone's recording level (entry 4) is used; the others are found and
// logged.
//
// Used by the capture device only: opened on the host thread, set from the
// stream service's thread and restored on the host thread, without a lock.
#pragma once

#include "platform/Multimedia.h"

#include <cstdint>

namespace snd {

// Entries of the line table.
enum MixerLineEntry : int32_t {
    kMixerCd = 1,
    kMixerMaster = 2,
    kMixerMicOut = 3,
    kMixerMicInput = 4,
    kMixerEntries = 17
};

class MixerLevels {
public:
    MixerLevels() = default;
    MixerLevels(const MixerLevels&) = delete;
    MixerLevels& operator=(const MixerLevels&) = delete;
    ~MixerLevels() { close(); }

    // The mixer of the default wave-input device (opened for 8,000 Hz mono
    // 16-bit and closed again), or -1.
    static int32_t findRecordingMixer();
    // Opens the mixer and finds its lines; false when there is no mixer,
    // and after "Mixer not accessible" when it cannot be read. An earlier
    // mixer is closed first.
    bool openMixerLines(int32_t mixerId);
    // The control's value as a fraction of its maximum; 0.0 for an entry
    // not found or a failed read.
    float getLineLevel(int32_t entry) const;
    // Sets level x maximum (truncated, at most the maximum); false for an
    // entry not found or when the mixer refuses it.
    bool setLineLevel(int32_t entry, float level);
    // Gives the mixer back and forgets the lines.
    void close();

    bool isPresent(int32_t entry) const { return entry >= 0 && entry < kMixerEntries && lines_[entry].present; }

private:
    struct Line {
        uint8_t present = 0;
        uint32_t lineId = 0;
        uint32_t controlId = 0;
        int32_t minimum = 0;
        uint32_t maximum = 0;
        uint32_t steps = 0;
    };
    // Walks the sources of a destination, noting the wanted ones; false
    // when a line cannot be read.
    bool searchSources(uint32_t destinationType);

    HMIXER mixer_ = nullptr;
    Line lines_[kMixerEntries];
};

}  // namespace snd
