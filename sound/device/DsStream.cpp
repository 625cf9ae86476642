/*
 * Turns a stream's format and flags into a DirectSound secondary buffer and forwards playback, 3-D
 * placement and sample writes to it. createBuffer makes the buffer first, then takes the 3-D
 * interface and the property set from it, and releaseBuffer lets go of them in the reverse order.
 * streamFlags_ ties the steps together: the device's capabilities set the extension bits, and a
 * refused EAX 2.0 or ZoomFX property clears its bit, so later calls skip it. Writing goes through
 * lock and unlock at writePos_.
 */
#include "device/DsStream.h"

#include "base/HeldFloats.h"
#include "base/SoundError.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DirectSoundLibrary.h"
#include "device/DsAudioDevice.h"
#include "scene/Object3d.h"
#include "variant/BuildVariant.h"

#include <cstring>

namespace snd {

namespace {

// EAX 2.0 buffer properties.
constexpr uint32_t kEax2Obstruction = 7;
constexpr uint32_t kEax2ObstructionLf = 8;
constexpr uint32_t kEax2Occlusion = 9;
constexpr uint32_t kEax2OcclusionLf = 10;
constexpr uint32_t kEax2OcclusionRoom = 11;
// ZoomFX buffer properties.
constexpr uint32_t kZoomFxOrientation = 2;

// A level in decibels as the millibels of an EAX 2.0 buffer property,
// held to the -10000..0 the interface takes.
int32_t eaxMillibels(float decibels) {
    // With 100 millibels to the decibel, -25 dB gives -2500, while -120 dB ends at -10000 and +3
    // dB at 0.
    const int32_t millibels = buildVariant().hundredths(decibels);
    return millibels < -10000 ? -10000 : (millibels > 0 ? 0 : millibels);
}

// A setting outside the three cases falls to DirectSound's default instead of failing.
const GUID& algorithmOf(int32_t setting) {
    switch (setting) {
    case kAlgorithmNone:
        return DS3DALG_NO_VIRTUALIZATION;
    case kAlgorithmHrtfLight:
        return DS3DALG_HRTF_LIGHT;
    case kAlgorithmHrtfFull:
        return DS3DALG_HRTF_FULL;
    default:
        return DS3DALG_DEFAULT;
    }
}

}  // namespace

DsStream::DsStream(DsAudioDevice* device, StreamCache* cache, uint32_t streamFlags, int32_t mode3d)
    : OutputStream(streamFlags, mode3d), device_(device) {
    // An exception thrown from a constructor body skips this class's destructor, so whatever setup
    // left behind has to be released by hand before the throw.
    if (!setup(cache)) {
        releaseBuffer();
        throw SoundError("init error");
    }
}

DsStream::~DsStream() {
    // The lock is held to the end of the body, so the stream leaves its cache and loses its buffer
    // in one step for any thread that takes the same lock.
    CriticalRegion region(outputStreamLock());
    remove();
    releaseBuffer();
}

// Asks for the wanted algorithm and steps down while the device answers that it cannot virtualize.
// A software 3-D buffer set to full HRTF tries FULL, then DEFAULT, then NONE, so the loop ends
// after three tries at the latest. The lowered setting is written to the shared settings, so later
// buffers start from it.
bool DsStream::createWithAlgorithm(DSBUFFERDESC& description) {
    AudioSettings& s = audioSettings();
    const bool software = (description.dwFlags & DSBCAPS_LOCHARDWARE) == 0;
    // Only software 3-D buffers take the algorithm of control 202.
    auto wanted = [&]() -> GUID {
        return mode3d_ != 0 && software ? algorithmOf(s.algorithm) : DS3DALG_DEFAULT;
    };
    GUID asked = wanted();
    for (;;) {
        description.guid3DAlgorithm = asked;
        HRESULT result = device_->directSound()->CreateSoundBuffer(&description, &buffer_, nullptr);
        if (FAILED(result) || !buffer_) {
            buffer_ = nullptr;
            return false;
        }
        // DS_NO_VIRTUALIZATION is a success code: FAILED does not catch it, and a usable buffer
        // comes with it.
        if (result != DS_NO_VIRTUALIZATION) return true;
        logMessage("Cannot setup 3d algorithm.");
        if (asked == DS3DALG_NO_VIRTUALIZATION) {
            logMessage("Reason is unknown.\n");
            return true;
        }
        logMessage("Settings will be reset to ");
        if (asked == DS3DALG_DEFAULT) {
            logMessage("NONE.\n");
            s.algorithm = kAlgorithmNone;
        } else {
            logMessage("DEFAULT.\n");
            s.algorithm = kAlgorithmDefault;
        }
        // A buffer whose algorithm the setting does not choose would be
        // asked for the same again: it stays as the device made it.
        const GUID next = wanted();
        if (next == asked) return true;
        // The next round overwrites buffer_, so this reference must be given back first or it
        // would leak.
        buffer_->Release();
        buffer_ = nullptr;
        asked = next;
    }
}

bool DsStream::createBuffer() {
    // Starting from nothing lets a repeated call replace the old buffer instead of leaking it.
    releaseBuffer();
    if (!device_) {
        logError("%s", errorText(kErrNullPointer));
        return false;
    }
    if (!device_->directSound()) {
        logError("device not initialized.\n");
        return false;
    }
    AudioSettings& s = audioSettings();

    const uint32_t channels = format_.channels();
    const uint32_t bits = format_.bitsPerSample();
    // The extensible structure begins with the plain one, so &wave.Format serves both cases; the
    // zeroed cbSize stays right for plain PCM.
    WAVEFORMATEXTENSIBLE wave;
    std::memset(&wave, 0, sizeof wave);
    wave.Format.wFormatTag = WAVE_FORMAT_PCM;
    wave.Format.nChannels = static_cast<WORD>(channels);
    wave.Format.nSamplesPerSec = format_.sampleRate();
    wave.Format.wBitsPerSample = static_cast<WORD>(bits);
    // Bytes per sample frame: 16-bit stereo gives 2 * 16 / 8 = 4, and at 44100 Hz that makes
    // 176400 bytes per second.
    wave.Format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    wave.Format.nAvgBytesPerSec = format_.sampleRate() * wave.Format.nBlockAlign;
    const bool pair = (streamFlags_ & (kStreamFrontPair | kStreamBackPair)) != 0;
    // Plain PCM cannot say which speakers a channel belongs to. More than two channels need that,
    // and so does a stereo stream that carries the front or back pair of a wider output.
    if (channels > 2 || (channels == 2 && s.channels > 2 && pair)) {
        wave.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        // The bytes that follow the plain header: 2 for the valid bits, 4 for the channel mask and
        // 16 for the subformat.
        wave.Format.cbSize = 22;
        wave.Samples.wValidBitsPerSample = static_cast<WORD>(bits);
        wave.SubFormat = kSubtypePcm;
        // Mask bits 0x3 are front left and right, 0x30 back left and right, 0x4 the centre and 0x8
        // the low-frequency channel. Five channels thus give 0x33 + 0x4 = 0x37, and six give 0x3F.
        if (streamFlags_ & kStreamFrontPair) wave.dwChannelMask = 0x3;
        else if (streamFlags_ & kStreamBackPair) wave.dwChannelMask = 0x30;
        else wave.dwChannelMask = channels <= 4 ? 0x33 : (channels == 5 ? 0x37 : 0x3F);
    }

    const uint32_t caps = device_->capabilities();
    // Sets or clears the bit afresh on each creation, so a bit that an earlier buffer lost to a
    // refused property comes back if the device still reports the capability.
    auto take = [&](uint32_t flag, uint32_t capability) {
        if (caps & capability) streamFlags_ |= flag;
        else streamFlags_ &= ~flag;
    };
    take(kStreamEax1, kCapEax1);
    take(kStreamEax2, kCapEax2);
    take(kStreamI3dl2, kCapI3dl2);
    take(kStreamZoomFx, kCapZoomFx);
    take(kStreamMacroFx, kCapMacroFx);

    DSBUFFERDESC description;
    std::memset(&description, 0, sizeof description);
    // DirectSound grants a control only if it was asked for at creation: without CTRLVOLUME the
    // SetVolume calls here and in mute would fail.
    description.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME;
    if (streamFlags_ & kStreamMuteAtMax) description.dwFlags |= DSBCAPS_MUTE3DATMAXDISTANCE;
    if (streamFlags_ & kStreamStickyFocus) description.dwFlags |= DSBCAPS_STICKYFOCUS;
    if (streamFlags_ & kStreamFrequency) description.dwFlags |= DSBCAPS_CTRLFREQUENCY;
    description.dwFlags |= s.hardware ? DSBCAPS_LOCHARDWARE : DSBCAPS_LOCSOFTWARE;
    description.dwBufferBytes = bufferSize();
    description.lpwfxFormat = &wave.Format;
    if (mode3d_ != 0) description.dwFlags |= DSBCAPS_CTRL3D;
    // dwSize tells DirectSound which form of the description it gets. Only the full one has the
    // guid3DAlgorithm field, so the older path asks for no algorithm and drops the
    // mute-at-distance flag.
    if (directXLevel() >= kDirectX7) {
        description.dwSize = kFullDescriptionSize;
        if (!createWithAlgorithm(description)) return false;
    } else {
        description.dwSize = kDirectX3DescriptionSize;
        description.dwFlags &= ~(DSBCAPS_MUTE3DATMAXDISTANCE | DSBCAPS_LOCDEFER);
        if (FAILED(device_->directSound()->CreateSoundBuffer(&description, &buffer_, nullptr)) || !buffer_) {
            buffer_ = nullptr;
            return false;
        }
    }

    if (mode3d_ != 0) {
        void* found = nullptr;
        if (FAILED(buffer_->QueryInterface(IID_IDirectSound3DBuffer, &found)) || !found) {
            logError("Cannot get 3D sound interface");
            return false;
        }
        buffer3d_ = static_cast<LPDIRECTSOUND3DBUFFER>(found);
        // Mode 2 places the sound relative to the listener's head; the other nonzero modes use
        // world coordinates.
        buffer3d_->SetMode(mode3d_ == 2 ? DS3DMODE_HEADRELATIVE : DS3DMODE_NORMAL, DS3D_IMMEDIATE);
    } else if (buffer3d_) {
        buffer3d_->Release();
        buffer3d_ = nullptr;
    }
    setupExtensions();
    // DirectSound volume only attenuates, so the maximum plays the samples at their own level.
    buffer_->SetVolume(DSBVOLUME_MAX);
    return true;
}

// Needs buffer_ and the final streamFlags_, and narrows the flags to what this buffer accepts. A
// failure here costs the effects but not the buffer, which still plays.
void DsStream::setupExtensions() {
    if (!(streamFlags_ & kStreamExtensions)) {
        properties_.release();
        return;
    }
    if (!properties_.open(buffer_)) {
        streamFlags_ &= ~kStreamExtensions;
        logMessage("Cannot create ext src !\n");
        return;
    }
    // The bit so far reflects only the device's capabilities; this asks the buffer itself.
    if ((streamFlags_ & kStreamEax2) && !properties_.querySupport(kEax2BufferSet, 1)) streamFlags_ &= ~kStreamEax2;
    if ((streamFlags_ & kStreamZoomFx) && !properties_.querySupport(kZoomFxBufferSet, 0))
        streamFlags_ &= ~kStreamZoomFx;
    // The card scales the reverb by distance.
    setBufferReverbMix(properties_, -1.0f);
}

// This stream must not hold a buffer yet, and the other must be a DsStream with one; a null
// pointer also ends in the error path, because dynamic_cast passes null through. DirectSound
// duplicates share the original's sample memory.
bool DsStream::duplicateFrom(OutputStream* other) {
    DsStream* from = dynamic_cast<DsStream*>(other);
    if (!from || !from->buffer_ || buffer_ || !device_ || !device_->directSound()) {
        logError("%s", errorText(kErrInternal));
        return false;
    }
    if (FAILED(device_->directSound()->DuplicateSoundBuffer(from->buffer_, &buffer_)) || !buffer_) {
        buffer_ = nullptr;
        return false;
    }
    // Copied before setupExtensions, which reads the flags. The 3-D interface and property set
    // belong to one buffer, so the duplicate gets its own.
    mode3d_ = from->mode3d_;
    streamFlags_ = from->streamFlags_;
    if (mode3d_ != 0) {
        void* found = nullptr;
        if (SUCCEEDED(buffer_->QueryInterface(IID_IDirectSound3DBuffer, &found)) && found) {
            buffer3d_ = static_cast<LPDIRECTSOUND3DBUFFER>(found);
            buffer3d_->SetMode(mode3d_ == 2 ? DS3DMODE_HEADRELATIVE : DS3DMODE_NORMAL, DS3D_IMMEDIATE);
        }
    }
    setupExtensions();
    return true;
}

// Works on a partly built stream and may be called repeatedly, since each pointer is checked and
// then nulled. The interfaces taken from the buffer go before the buffer itself.
void DsStream::releaseBuffer() {
    if (buffer_) buffer_->Stop();
    properties_.release();
    if (buffer3d_) buffer3d_->Release();
    buffer3d_ = nullptr;
    if (buffer_) buffer_->Release();
    buffer_ = nullptr;
}

bool DsStream::isPlaying() {
    if (!buffer_) return false;
    DWORD status = 0;
    if (FAILED(buffer_->GetStatus(&status))) {
        buffer_->Stop();
        return false;
    }
    // A buffer ended by voice management carries the terminated bit and counts as not playing.
    return (status & DSBSTATUS_PLAYING) && !(status & DSBSTATUS_TERMINATED);
}

bool DsStream::isPlayingRestoring() {
    if (!buffer_) return false;
    DWORD status = 0;
    if (FAILED(buffer_->GetStatus(&status))) {
        buffer_->Stop();
        return false;
    }
    // Restore brings back the memory but not the samples, so the answer is false even when it
    // succeeds.
    if (status & DSBSTATUS_BUFFERLOST) {
        buffer_->Restore();
        return false;
    }
    return (status & DSBSTATUS_PLAYING) && !(status & DSBSTATUS_TERMINATED);
}

void DsStream::play() {
    if (!buffer_) return;
    // The buffer is played as a ring. After a loss, the write position and the play cursor both
    // return to 0, so refilling and playing restart from the same place; play is retried once.
    if (buffer_->Play(0, 0, DSBPLAY_LOOPING) == DSERR_BUFFERLOST) {
        buffer_->Restore();
        writePos_ = 0;
        buffer_->SetCurrentPosition(0);
        buffer_->Play(0, 0, DSBPLAY_LOOPING);
    }
}

void DsStream::stop() {
    if (buffer_) buffer_->Stop();
}

uint32_t DsStream::getPlayPosition() {
    DWORD play = 0, write = 0;
    // A missing buffer and a failed query also give 0, which the caller cannot tell from a cursor
    // at the start.
    if (!buffer_ || FAILED(buffer_->GetCurrentPosition(&play, &write))) return 0;
    return play;
}

void DsStream::setPlayPosition(uint32_t bytes) {
    if (buffer_) buffer_->SetCurrentPosition(bytes);
}

void DsStream::setDistances(float minimum, float maximum) {
    if (!buffer3d_) return;
    // Deferred values take effect when the listener commits them. A minimum of 0 or less becomes
    // 1, while such a maximum leaves the previous one in force.
    buffer3d_->SetMinDistance(minimum > 0.0f ? minimum : 1.0f, DS3D_DEFERRED);
    if (maximum > 0.0f) buffer3d_->SetMaxDistance(maximum, DS3D_DEFERRED);
}

void DsStream::set3D(const Object3d* object, bool immediate) {
    if (!buffer3d_ || !object) return;
    const DWORD apply = immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED;
    // Host (x, y, z) is DirectSound's (x, z, y).
    const float* p = object->relativePosition();
    // Host (1, 2, 3) is therefore sent as (1, 3, 2).
    if (p) buffer3d_->SetPosition(p[0], p[2], p[1], apply);
    else buffer3d_->SetPosition(0.0f, 0.0f, 0.0f, apply);
    // The engine applies Doppler itself, as a pitch factor.
    buffer3d_->SetVelocity(0.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    const float* o = object->orientation();
    if (o) buffer3d_->SetConeOrientation(o[0], o[2], o[1], apply);
    if ((streamFlags_ & kStreamZoomFx) && properties_.isOpen()) {
        const bool hasTop = o && (object->creationFlags() & kObjTop);
        // Three values for the front, then three for the top, already in DirectSound's axes. A
        // host top of (0, 0, 1) becomes (0, 1, 0), the same as the default. Elements 3 to 5 of the
        // orientation are read only when the object has kObjTop.
        float values[6] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
        if (o) {
            values[0] = o[0];
            values[1] = o[2];
            values[2] = o[1];
        }
        if (hasTop) {
            values[3] = o[3];
            values[4] = o[5];
            values[5] = o[4];
        }
        if (!properties_.set(kZoomFxBufferSet, kZoomFxOrientation, values, sizeof values)) {
            logMessage("Cannot set ZoomFX orientation !\n");
            streamFlags_ &= ~kStreamZoomFx;
        }
        // Objects have no extent: no bounding box is sent.
    }
}

// values[0] is the EAX 1 reverb mix; values[1] to [3] are the EAX 2.0 occlusion, its low-frequency
// ratio and its room ratio. If EAX 2.0 refuses, this call returns false, and the next one goes to
// the EAX 1 branch when that bit is set.
bool DsStream::setOcclusion(const float (&values)[4]) {
    if (!properties_.isOpen()) return false;
    if (streamFlags_ & kStreamEax2) {
        // Held to the ranges of the EAX 2.0 buffer properties.
        const int32_t occlusion = eaxMillibels(values[1]);
        const float lowFrequency = heldTo(values[2], 0.0f, 1.0f);
        const float room = heldTo(values[3], 0.0f, 10.0f);
        const bool ok = properties_.set(kEax2BufferSet, kEax2Occlusion, &occlusion, sizeof occlusion) &&
                        properties_.set(kEax2BufferSet, kEax2OcclusionLf, &lowFrequency, sizeof lowFrequency) &&
                        properties_.set(kEax2BufferSet, kEax2OcclusionRoom, &room, sizeof room);
        if (!ok) {
            logMessage("Cannot set EAX occlusion properties !\n");
            streamFlags_ &= ~kStreamEax2;
            return false;
        }
        return true;
    }
    if (streamFlags_ & kStreamEax1) {
        setBufferReverbMix(properties_, values[0]);
        return true;
    }
    return false;
}

bool DsStream::setObstruction(const float (&values)[2]) {
    if (!properties_.isOpen() || !(streamFlags_ & kStreamEax2)) return false;
    const int32_t obstruction = eaxMillibels(values[0]);
    const float lowFrequency = heldTo(values[1], 0.0f, 1.0f);
    // The chain stops at the first refusal. Clearing the bit then turns EAX 2.0 off for
    // setOcclusion too; obstruction has no EAX 1 substitute.
    const bool ok = properties_.set(kEax2BufferSet, kEax2Obstruction, &obstruction, sizeof obstruction) &&
                    properties_.set(kEax2BufferSet, kEax2ObstructionLf, &lowFrequency, sizeof lowFrequency);
    if (!ok) {
        logMessage("Cannot set EAX obstruction properties !\n");
        streamFlags_ &= ~kStreamEax2;
        return false;
    }
    return true;
}

void DsStream::mute(bool on) {
    // Only the volume changes: the buffer keeps running and its play cursor moves on.
    if (buffer_) buffer_->SetVolume(on ? DSBVOLUME_MIN : DSBVOLUME_MAX);
}

bool DsStream::lock(LockRegion& region, uint32_t bytes) {
    region.clear();
    if (!buffer_) return false;
    DWORD flags = 0;
    if (bytes == 0) {
        // With the entire-buffer flag DirectSound ignores the byte count, so it may stay 0; the
        // older path passes the real size.
        if (directXLevel() >= kDirectX7) flags = DSBLOCK_ENTIREBUFFER;
        else bytes = bufferSize();
    }
    LPVOID first = nullptr, second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    // A range that passes the end comes back in two parts: 400 bytes from position 800 of a
    // 1000-byte buffer give 200 at the end and 200 at the start. writePos_ is not moved here.
    HRESULT result = buffer_->Lock(writePos_, bytes, &first, &firstBytes, &second, &secondBytes, flags);
    if (result == DSERR_BUFFERLOST) {
        // Nothing is written this time.
        return SUCCEEDED(buffer_->Restore());
    }
    if (FAILED(result)) return false;
    region.first = first;
    region.second = second;
    region.firstBytes = firstBytes;
    region.secondBytes = secondBytes;
    return true;
}

void DsStream::unlock(const LockRegion& region) {
    // The empty region of a restored buffer was never locked, so there is nothing to hand back.
    if (!buffer_ || region.isEmpty()) return;
    buffer_->Unlock(region.first, region.firstBytes, region.second, region.secondBytes);
}

}  // namespace snd
