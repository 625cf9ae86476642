// The Linux stand-in's audio mixer, as tests script it: wave-input devices,
// one mixer with a speakers and a recording destination, their source lines
// and the volume controls on them, and calls that fail.
#pragma once

#include "platform/Multimedia.h"

#if !defined(_WIN32) || defined(UX7_TEST_SEAMS)

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace mmx {

// A source line of a destination, with its volume control when it has one.
struct SourceLine {
    DWORD componentType = MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    DWORD lineId = 0;
    bool hasVolume = true;
    DWORD controlId = 0;
    LONG minimum = 0;
    DWORD maximum = 65535;
    DWORD steps = 65536;
    DWORD value = 0;  // the control's current single-channel value
};

struct MixerScript {
    UINT mixers = 0;                      // mixerGetNumDevs
    MMRESULT waveInOpen = MMSYSERR_NOERROR;
    MMRESULT mixerGetId = MMSYSERR_NOERROR;
    UINT mixerId = 0;                     // the wave-input device's mixer
    MMRESULT open = MMSYSERR_NOERROR;
    MMRESULT caps = MMSYSERR_NOERROR;
    bool hasSpeakers = true;              // the destinations
    bool hasRecording = true;
    std::vector<SourceLine> speakers;     // sources of each destination, in order
    std::vector<SourceLine> recording;
    std::set<DWORD> brokenLines;          // line ids whose information cannot be read
    MMRESULT getDetails = MMSYSERR_NOERROR;
    MMRESULT setDetails = MMSYSERR_NOERROR;
};

// The script every later call answers from (its control values change as
// they are set); the mixer is shared by the whole process.
void UseMemoryMixer(const MixerScript& script);
MixerScript& MemoryMixer();
// No mixer, no wave-input device, nothing open.
void ResetMemoryMixer();
// Wave-input devices and mixers opened and not closed.
int OpenWaveInputs();
int OpenMixers();
// The wave format of the last waveInOpen.
WAVEFORMATEX LastWaveInputFormat();

}  // namespace mmx

#endif
