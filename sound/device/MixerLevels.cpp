/*
 * Finds the volume controls of the CD, wave-out and microphone lines in the Windows mixer and
 * reads or sets them as fractions of their maximum. openMixerLines must succeed in opening a mixer
 * first; it fills lines_ through searchSources, and the level calls then work from the control ids
 * and ranges stored there. close empties the table again.
 */
#include "device/MixerLevels.h"

#include "base/SoundLog.h"

#include "platform/DirectSound.h"

#include <cstring>

namespace snd {

namespace {

const char* const kNotAccessible = "Mixer not accessible";

HMIXEROBJ object(HMIXER mixer) { return reinterpret_cast<HMIXEROBJ>(mixer); }

}  // namespace

// Opens the default recording device briefly, just to ask which mixer belongs to it. The result is
// -1 on failure, which openMixerLines rejects.
int32_t MixerLevels::findRecordingMixer() {
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 8000;
    format.wBitsPerSample = 16;
    // One 16-bit channel is 2 bytes per frame, so 8000 frames make 16000 bytes per second.
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 16000;
    HWAVEIN waveIn = nullptr;
    if (waveInOpen(&waveIn, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return -1;
    UINT id = 0;
    const MMRESULT found = mixerGetID(reinterpret_cast<HMIXEROBJ>(waveIn), &id, MIXER_OBJECTF_HWAVEIN);
    // Closed before the result is looked at, so the device is given back on both outcomes.
    waveInClose(waveIn);
    return found == MMSYSERR_NOERROR ? static_cast<int32_t>(id) : -1;
}

bool MixerLevels::openMixerLines(int32_t mixerId) {
    close();
    if (mixerGetNumDevs() == 0) return false;
    MIXERCAPSA caps;
    // The negative id is tested first, because the cast to unsigned would turn -1 into a huge
    // device number.
    if (mixerId < 0 || mixerOpen(&mixer_, static_cast<UINT>(mixerId), 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR ||
        mixerGetDevCapsA(static_cast<UINT_PTR>(mixerId), &caps, sizeof caps) != MMSYSERR_NOERROR) {
        // The handle is set here when opening worked but reading the capabilities did not.
        if (mixer_) mixerClose(mixer_);
        mixer_ = nullptr;
        logVerbose("%s", kNotAccessible);
        return false;
    }
    // The recording side is searched only if the playback side went through. True means that both
    // were enumerated, not that a control was found.
    return searchSources(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) && searchSources(MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
}

// Looks up the destination line by type, then walks the sources connected to it. A failed line
// query ends the search with false, but entries already filled stay filled.
bool MixerLevels::searchSources(uint32_t destinationType) {
    MIXERLINEA destination;
    std::memset(&destination, 0, sizeof destination);
    // The mixer calls check the structure size, so it has to be set after the clearing.
    destination.cbStruct = sizeof destination;
    destination.dwComponentType = destinationType;
    if (mixerGetLineInfoA(object(mixer_), &destination, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) {
        logVerbose("%s", kNotAccessible);
        return false;
    }
    for (DWORD i = 0; i < destination.cConnections; ++i) {
        MIXERLINEA source;
        std::memset(&source, 0, sizeof source);
        source.cbStruct = sizeof source;
        source.dwDestination = destination.dwDestination;
        source.dwSource = i;
        if (mixerGetLineInfoA(object(mixer_), &source, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR) {
            logVerbose("%s", kNotAccessible);
            return false;
        }
        // Stays 0 for a source that has no place in the table, which is then skipped.
        int32_t entry = 0;
        const char* found = nullptr;
        if (destinationType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) {
            switch (source.dwComponentType) {
            case MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC:
                entry = kMixerCd;
                found = "CD volume control found\n";
                break;
            case MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT:
                entry = kMixerMaster;
                found = "Master volume control found\n";
                break;
            case MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE:
                entry = kMixerMicOut;
                found = "Mic_out volume control found\n";
                break;
            default:
                break;
            }
        } else if (source.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE) {
            entry = kMixerMicInput;
            found = "Mic input control found\n";
        }
        if (!entry) continue;
        // A second source of the same type writes over the first, so the last one with a volume
        // control supplies the control id and range.
        Line& line = lines_[entry];
        line.lineId = source.dwLineID;
        MIXERCONTROLA control;
        std::memset(&control, 0, sizeof control);
        MIXERLINECONTROLSA controls;
        std::memset(&controls, 0, sizeof controls);
        controls.cbStruct = sizeof controls;
        controls.dwLineID = source.dwLineID;
        controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof control;
        controls.pamxctrl = &control;
        // A line without a volume control is no error: the search goes on, and present is not set
        // for it here.
        if (mixerGetLineControlsA(object(mixer_), &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR)
            continue;
        line.controlId = control.dwControlID;
        line.minimum = control.Bounds.lMinimum;
        line.maximum = control.Bounds.dwMaximum;
        line.steps = control.Metrics.cSteps;
        line.present = 1;
        logVerbose("%s", found);
    }
    return true;
}

float MixerLevels::getLineLevel(int32_t entry) const {
    if (!isPresent(entry)) return 0.0f;
    const Line& line = lines_[entry];
    MIXERCONTROLDETAILS_UNSIGNED value{0};
    MIXERCONTROLDETAILS details;
    std::memset(&details, 0, sizeof details);
    details.cbStruct = sizeof details;
    details.dwControlID = line.controlId;
    // One value stands for all the channels of the line, so a single unsigned number is enough for
    // the details.
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    if (mixerGetControlDetailsA(object(mixer_), &details, MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return 0.0f;
    // Guards the division. The level is taken from 0, not from line.minimum: 16384 of 65535 reads
    // as about 0.25.
    if (line.maximum == 0) return 0.0f;
    return static_cast<float>(value.dwValue) / static_cast<float>(line.maximum);
}

bool MixerLevels::setLineLevel(int32_t entry, float level) {
    if (!isPresent(entry)) return false;
    const Line& line = lines_[entry];
    // Truncated toward 0 and capped, as unsigned numbers; a negative level
    // is no level.
    const double wanted = static_cast<double>(level) * static_cast<double>(line.maximum);
    // Converting a double beyond the range of uint32_t is undefined, so the bounds are tested
    // before the cast. With a maximum of 65535, level 0.5 gives 32767.5 and so 32767, while 2.0
    // gives 131070 and is capped to 65535. NaN fails the first comparison and gives 0.
    uint32_t v = wanted > 0.0 ? (wanted >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(wanted)) : 0u;
    if (v > line.maximum) v = line.maximum;
    MIXERCONTROLDETAILS_UNSIGNED value{v};
    MIXERCONTROLDETAILS details;
    std::memset(&details, 0, sizeof details);
    details.cbStruct = sizeof details;
    details.dwControlID = line.controlId;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    return mixerSetControlDetails(object(mixer_), &details, MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
}

// May be called with no mixer open, as openMixerLines does at its start. Resetting the lines
// matters because their control ids belong to the mixer just closed.
void MixerLevels::close() {
    if (mixer_) mixerClose(mixer_);
    mixer_ = nullptr;
    for (Line& line : lines_) line = Line();
}

}  // namespace snd
