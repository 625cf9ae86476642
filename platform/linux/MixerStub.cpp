// The Windows audio mixer and wave input on Linux: a memory mixer answering
// as its script says (platform/MultimediaTest.h).
#include "platform/DirectSound.h"
#include "platform/Multimedia.h"
#include "platform/MultimediaTest.h"

#include <cstring>
#include <mutex>

namespace mmx {

namespace {

// Answers the Windows wave-input and mixer calls out of one MixerScript kept in memory, so the
// script decides which devices, lines, controls and errors a caller sees. The usual path is to
// open a wave input or a mixer, ask for a destination, step through its source lines, fetch a
// line's volume control, then read or set its value. A value that is set goes back into the
// script, where the next read finds it. The two counters hold the opens not yet closed and decide
// whether a handle is accepted.
std::mutex lock;
MixerScript script;
int openWaveInputs = 0;
int openMixers = 0;
// Changed by a successful waveInOpen and by the reset; a refused open leaves the earlier format
// here.
WAVEFORMATEX lastFormat{};

// Handles are small tags, never addresses. (Windows gives each kind of
// handle a type of its own.)
template <class Handle = HANDLE>
Handle tag(uintptr_t kind) {
    return reinterpret_cast<Handle>(kind);
}
template <class Handle>
bool isTag(Handle handle, uintptr_t kind) {
    return reinterpret_cast<uintptr_t>(handle) == kind;
}
// The values differ so that a wave input's handle is not taken for a mixer's. Opens of one kind
// share one tag, so closes are counted, not matched to a particular open.
constexpr uintptr_t kWaveInTag = 0x5A1;
constexpr uintptr_t kMixerTag = 0x3A1;

// Null when the script lacks that destination or the type is neither of the two. Like the other
// helpers here it reads the script without locking: the caller holds 'lock', which is not
// recursive.
std::vector<SourceLine>* destination(DWORD componentType) {
    if (componentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS && script.hasSpeakers) return &script.speakers;
    if (componentType == MIXERLINE_COMPONENTTYPE_DST_WAVEIN && script.hasRecording) return &script.recording;
    return nullptr;
}

// Speakers are searched before recording, so a control id used in both finds the speakers' line. A
// line without a volume control is passed over even if its id matches.
SourceLine* controlLine(DWORD controlId) {
    for (std::vector<SourceLine>* lines : {&script.speakers, &script.recording})
        for (SourceLine& l : *lines)
            if (l.hasVolume && l.controlId == controlId) return &l;
    return nullptr;
}

// Knows source lines only; the ids that mixerGetLineInfoA makes up for destinations are not looked
// up here.
SourceLine* lineById(DWORD lineId) {
    for (std::vector<SourceLine>* lines : {&script.speakers, &script.recording})
        for (SourceLine& l : *lines)
            if (l.lineId == lineId) return &l;
    return nullptr;
}

// A template because callers hold the same tag as HMIXER or as HMIXEROBJ. With no mixer open, even
// the right tag is refused.
template <class Handle>
bool isMixer(Handle object) {
    return isTag(object, kMixerTag) && openMixers > 0;
}

}  // namespace

// Swaps the script only: the open counts and the last format carry over, unlike in
// ResetMemoryMixer.
void UseMemoryMixer(const MixerScript& s) {
    std::lock_guard<std::mutex> guard(lock);
    script = s;
}

// The live script, not a copy: a change made through it shows in the next call, and volumes set by
// callers can be read from it.
MixerScript& MemoryMixer() { return script; }

void ResetMemoryMixer() {
    std::lock_guard<std::mutex> guard(lock);
    script = MixerScript();
    openWaveInputs = 0;
    openMixers = 0;
    lastFormat = WAVEFORMATEX{};
}

int OpenWaveInputs() { return openWaveInputs; }
int OpenMixers() { return openMixers; }
WAVEFORMATEX LastWaveInputFormat() { return lastFormat; }

}  // namespace mmx

using namespace mmx;

MMRESULT waveInOpen(LPHWAVEIN waveIn, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR, DWORD_PTR, DWORD) {
    std::lock_guard<std::mutex> guard(lock);
    if (!waveIn || !format) return MMSYSERR_ERROR;
    *waveIn = nullptr;
    // Only the mapper is accepted as a device, and a script with no mixers has no wave input
    // either. The handle was cleared above, so it stays null on this and the scripted failure.
    if (deviceId != WAVE_MAPPER || script.mixers == 0) return MMSYSERR_BADDEVICEID;
    if (script.waveInOpen != MMSYSERR_NOERROR) return script.waveInOpen;
    lastFormat = *format;
    ++openWaveInputs;
    *waveIn = tag<HWAVEIN>(kWaveInTag);
    return MMSYSERR_NOERROR;
}

MMRESULT waveInClose(HWAVEIN waveIn) {
    std::lock_guard<std::mutex> guard(lock);
    // The zero check keeps a second close from taking the count below zero.
    if (!isTag(waveIn, kWaveInTag) || openWaveInputs == 0) return MMSYSERR_INVALHANDLE;
    --openWaveInputs;
    return MMSYSERR_NOERROR;
}

UINT mixerGetNumDevs(void) {
    std::lock_guard<std::mutex> guard(lock);
    return script.mixers;
}

MMRESULT mixerGetID(HMIXEROBJ object, UINT* mixerId, DWORD flags) {
    std::lock_guard<std::mutex> guard(lock);
    if (!mixerId) return MMSYSERR_ERROR;
    // The mixer can be asked for only by way of an open wave input; other object kinds are refused
    // before the scripted error is considered.
    if (flags != MIXER_OBJECTF_HWAVEIN || !isTag(object, kWaveInTag) || openWaveInputs == 0) return MMSYSERR_INVALHANDLE;
    if (script.mixerGetId != MMSYSERR_NOERROR) return script.mixerGetId;
    *mixerId = script.mixerId;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerOpen(LPHMIXER mixer, UINT mixerId, DWORD_PTR, DWORD_PTR, DWORD) {
    std::lock_guard<std::mutex> guard(lock);
    if (!mixer) return MMSYSERR_ERROR;
    *mixer = nullptr;
    // Ids run from 0 to mixers - 1: with two mixers, 0 and 1 open and 2 is a bad device.
    if (mixerId >= script.mixers) return MMSYSERR_BADDEVICEID;
    if (script.open != MMSYSERR_NOERROR) return script.open;
    ++openMixers;
    *mixer = tag<HMIXER>(kMixerTag);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer) {
    std::lock_guard<std::mutex> guard(lock);
    if (!isMixer(mixer)) return MMSYSERR_INVALHANDLE;
    --openMixers;
    return MMSYSERR_NOERROR;
}

// Works by id and needs no open mixer. Apart from the name and the destination count, the fields
// come back zero.
MMRESULT mixerGetDevCapsA(UINT_PTR mixerId, LPMIXERCAPSA caps, UINT size) {
    std::lock_guard<std::mutex> guard(lock);
    if (!caps || size < sizeof(MIXERCAPSA)) return MMSYSERR_ERROR;
    if (mixerId >= script.mixers) return MMSYSERR_BADDEVICEID;
    if (script.caps != MMSYSERR_NOERROR) return script.caps;
    std::memset(caps, 0, sizeof *caps);
    std::strcpy(caps->szPname, "Memory mixer");
    caps->cDestinations = (script.hasSpeakers ? 1u : 0u) + (script.hasRecording ? 1u : 0u);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, LPMIXERLINEA line, DWORD flags) {
    std::lock_guard<std::mutex> guard(lock);
    if (!line || line->cbStruct < sizeof(MIXERLINEA)) return MMSYSERR_ERROR;
    if (!isMixer(mixer)) return MMSYSERR_INVALHANDLE;
    if (flags == MIXER_GETLINEINFOF_COMPONENTTYPE) {
        std::vector<SourceLine>* sources = destination(line->dwComponentType);
        if (!sources) return MIXERR_INVALLINE;
        // The numbers are fixed whatever the script holds: speakers are 0 with line id 0xFFFF0000,
        // recording is 1 with 0xFFFF0001. The source query below turns the number back into a
        // list.
        line->dwDestination = line->dwComponentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS ? 0 : 1;
        line->dwLineID = 0xFFFF0000u + line->dwDestination;
        line->cConnections = static_cast<DWORD>(sources->size());
        line->cChannels = 2;
        return MMSYSERR_NOERROR;
    }
    if (flags == MIXER_GETLINEINFOF_SOURCE) {
        std::vector<SourceLine>* sources =
            destination(line->dwDestination == 0 ? MIXERLINE_COMPONENTTYPE_DST_SPEAKERS : MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
        if (!sources || line->dwSource >= sources->size()) return MIXERR_INVALLINE;
        const SourceLine& s = (*sources)[line->dwSource];
        // A broken line fails alone and still counts in cConnections, so a caller can go on to the
        // next source.
        if (script.brokenLines.count(s.lineId)) return MMSYSERR_ERROR;
        line->dwLineID = s.lineId;
        line->dwComponentType = s.componentType;
        line->cChannels = 1;
        line->cControls = s.hasVolume ? 1 : 0;
        return MMSYSERR_NOERROR;
    }
    return MMSYSERR_ERROR;
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, LPMIXERLINECONTROLSA controls, DWORD flags) {
    std::lock_guard<std::mutex> guard(lock);
    if (!controls || !controls->pamxctrl || controls->cbmxctrl < sizeof(MIXERCONTROLA)) return MMSYSERR_ERROR;
    if (!isMixer(mixer)) return MMSYSERR_INVALHANDLE;
    if (flags != MIXER_GETLINECONTROLSF_ONEBYTYPE || controls->dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME)
        return MIXERR_INVALCONTROL;
    const SourceLine* l = lineById(controls->dwLineID);
    if (!l) return MIXERR_INVALLINE;
    if (!l->hasVolume) return MIXERR_INVALCONTROL;
    // One control is asked for, so only the first array element is written.
    MIXERCONTROLA& c = *controls->pamxctrl;
    std::memset(&c, 0, sizeof c);
    c.cbStruct = sizeof c;
    c.dwControlID = l->controlId;
    c.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    c.Bounds.lMinimum = l->minimum;
    c.Bounds.dwMaximum = l->maximum;
    c.Metrics.cSteps = l->steps;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags) {
    std::lock_guard<std::mutex> guard(lock);
    if (!details || !details->paDetails || details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED)) return MMSYSERR_ERROR;
    if (!isMixer(mixer)) return MMSYSERR_INVALHANDLE;
    // The scripted error comes before the control lookup, so it is returned for unknown controls
    // too.
    if (script.getDetails != MMSYSERR_NOERROR) return script.getDetails;
    const SourceLine* l = controlLine(details->dwControlID);
    if (!l || flags != MIXER_GETCONTROLDETAILSF_VALUE) return MIXERR_INVALCONTROL;
    static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue = l->value;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags) {
    std::lock_guard<std::mutex> guard(lock);
    if (!details || !details->paDetails || details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED)) return MMSYSERR_ERROR;
    if (!isMixer(mixer)) return MMSYSERR_INVALHANDLE;
    if (script.setDetails != MMSYSERR_NOERROR) return script.setDetails;
    SourceLine* l = controlLine(details->dwControlID);
    if (!l || flags != MIXER_SETCONTROLDETAILSF_VALUE) return MIXERR_INVALCONTROL;
    // Stored as given, without clamping to the line's minimum and maximum.
    l->value = static_cast<const MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue;
    return MMSYSERR_NOERROR;
}
