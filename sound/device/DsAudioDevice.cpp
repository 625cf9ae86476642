/*
 * Runs playback through DirectSound: opens the device, settles the mixing format, looks for EAX
 * and ZoomFX and drives the 3-D listener. init() runs initBody() under the fault guard; initBody()
 * first undoes an earlier start with release(), then makes the object, the primary buffer and its
 * listener, and probes the extensions with a small test buffer. That buffer is kept when an
 * extension is found, because listenerProperties_ works through it. What the hardware refuses is
 * written back into audioSettings(). release() restores the saved reverb and speaker setup before
 * it frees the interfaces.
 */
#include "device/DsAudioDevice.h"

#include "base/SoundError.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/DirectSoundLibrary.h"
#include "device/DsStream.h"
#include "netphone/DsCaptureDevice.h"
#include "scene/Object3d.h"

#include "platform/FaultGuard.h"

#include <cstring>

namespace snd {

namespace {

// What the test buffer found, in the bits of its support word.
enum TestBits : uint32_t {
    // The values equal those of DeviceCapability (0x100 is 256), but a found bit becomes a
    // capability only when the settings allow it, so the two words can differ.
    kFoundEax1 = 1,
    kFoundEax2 = 2,
    kFoundI3dl2 = 8,
    kFoundEax3 = 16,
    kFoundMacroFx = 0x100,
    kFoundZoomFx = 0x200
};

const char* found(uint32_t bits, uint32_t bit) { return (bits & bit) ? "[X]" : "[ ]"; }
const char* enabled(bool on) { return on ? " - enabled" : " - disabled"; }

// 16-bit PCM of the playback format; the extensible format above two
// channels.
WAVEFORMATEXTENSIBLE playbackFormat(uint32_t rate, uint32_t channels) {
    WAVEFORMATEXTENSIBLE f;
    std::memset(&f, 0, sizeof f);
    f.Format.nChannels = static_cast<WORD>(channels);
    f.Format.nSamplesPerSec = rate;
    f.Format.wBitsPerSample = 16;
    // Two bytes a sample: 44100 Hz with 2 channels gives a block of 4 bytes and 176400 bytes a
    // second.
    f.Format.nBlockAlign = static_cast<WORD>(channels * 2);
    f.Format.nAvgBytesPerSec = f.Format.nBlockAlign * rate;
    if (channels <= 2) {
        f.Format.wFormatTag = WAVE_FORMAT_PCM;
        f.Format.cbSize = 0;
        return f;
    }
    f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    // The extensible form adds 22 bytes to the 18 of WAVEFORMATEX, and cbSize has to count them.
    f.Format.cbSize = 22;
    f.Samples.wValidBitsPerSample = 16;
    // The mask has one bit for each speaker: 0x33 has four set, 0x37 five and 0x3F six, for 4, 5
    // and 6 channels.
    f.dwChannelMask = channels <= 4 ? 0x33 : (channels == 5 ? 0x37 : 0x3F);
    f.SubFormat = kSubtypePcm;
    return f;
}

}  // namespace

// The device holds a library reference of its own for its whole life, so a stop and a new start do
// not unload dsound.dll. When loading fails no reference was taken, which matters because C++ runs
// no destructor after a constructor that throws.
DsAudioDevice::DsAudioDevice() {
    if (!loadDirectSound()) raiseError(this, "Cannot load interface.\n");
}

// stop() has to run here, since virtual calls made from the base destructor no longer reach this
// class. The library reference goes after it, once the interfaces are released.
DsAudioDevice::~DsAudioDevice() {
    stop();
    freeDirectSound();
}

// A stopped device accepts every code; a running one refuses the four named here.
bool DsAudioDevice::canChangeControl(int32_t code) const {
    if (!isRunning()) return true;
    return code != kCtlOutputRate && code != kCtl3dAlgorithm && code != kCtlUnused203 && code != kCtlHardware;
}

OutputStream* DsAudioDevice::createStream(StreamCache* cache, uint32_t streamFlags, int32_t mode3d) {
    return new DsStream(this, cache, streamFlags, mode3d);
}

InputDevice* DsAudioDevice::createCaptureDevice() { return new DsCaptureDevice; }

// Asks the driver anew at each call and holds two buffers back: 10 free give 8, and 2 or fewer
// give 0. The comparison comes before the subtraction because the count is unsigned and would
// wrap. A failed query answers like hardware switched off.
int32_t DsAudioDevice::freeHardwareBuffers() {
    if (!directSound_ || !audioSettings().hardware) return -1;
    DSCAPS caps;
    std::memset(&caps, 0, sizeof caps);
    caps.dwSize = sizeof caps;
    if (FAILED(directSound_->GetCaps(&caps))) return -1;
    return caps.dwFreeHw3DAllBuffers > 2 ? static_cast<int32_t>(caps.dwFreeHw3DAllBuffers - 2) : 0;
}

bool DsAudioDevice::resumePrimary() {
    if (primary_) primary_->Play(0, 0, DSBPLAY_LOOPING);
    return true;
}

void DsAudioDevice::stopPrimary() {
    if (primary_) primary_->Stop();
}

// Does nothing without a listener. The factor lasts until the next start, where initBody() sets
// the new listener back to 1.0.
void DsAudioDevice::setGlobalScale(float factor) {
    if (!listener_) return;
    listener_->SetRolloffFactor(factor, DS3D_IMMEDIATE);
    reportMessage(this, "GlobalScale is set to %f\n", static_cast<double>(factor));
}

bool DsAudioDevice::init() {
    // The whole start runs under the guard for the driver's faults (access
    // faults and the like); what the engine throws on the way ends it alike.
    int outcome = 0;
    const bool returned = FaultGuard_Run(
        [](void* self) -> int {
            // Caught inside the callback, so that no exception unwinds through the guard. The -1
            // keeps a throw apart from the 0 of an ordinary failure, which initBody() has already
            // reported or cleaned up after.
            try {
                return static_cast<DsAudioDevice*>(self)->initBody() ? 1 : 0;
            } catch (...) {
                return -1;
            }
        },
        this, &outcome);
    // A fault (returned is false) and a throw (-1) end alike. With directSound_ null, a later
    // release() makes no more calls into the driver.
    if (!returned || outcome < 0) {
        directSound_ = nullptr;
        reportMessage(this, "Serious hardware error during initialization.\n");
        return false;
    }
    return outcome != 0;
}

bool DsAudioDevice::initBody() {
    // Has to come before capabilities_ is cleared: restoring the reverb reads the bits of the
    // previous start to choose the property set.
    release();
    reportMessage(this, "Initializing DirectSound playback device...\n");
    // After a start that faulted, release() does nothing, so primary_ and listener_ can still hold
    // old pointers here.
    directSound_ = nullptr;
    primary_ = nullptr;
    listener_ = nullptr;
    capabilities_ = 0;
    AudioSettings& s = audioSettings();

    directSound_ = createEaxDirectSound();
    if (!directSound_) return false;
    // A rate other than 0 asks for a format of our own, which DirectSound lets a program set only
    // from the priority level up. If that level is refused, the rate becomes 0, so the next test
    // tries the normal level and the existing format is read further down.
    if (s.rate != 0 && FAILED(directSound_->SetCooperativeLevel(HostWindow(deviceWindow()), DSSCL_PRIORITY))) {
        reportMessage(this, "Cannot set high priority level !\n");
        s.rate = 0;
    }
    if (s.rate == 0 && FAILED(directSound_->SetCooperativeLevel(HostWindow(deviceWindow()), DSSCL_NORMAL))) {
        reportMessage(this, "Cannot set normal priority level !\n");
        releaseDirectSound(directSound_);
        directSound_ = nullptr;
        return false;
    }
    std::memset(&caps_, 0, sizeof caps_);
    caps_.dwSize = sizeof caps_;
    if (FAILED(directSound_->GetCaps(&caps_))) {
        reportMessage(this, "Cannot get device capabilities !\n");
        releaseDirectSound(directSound_);
        directSound_ = nullptr;
        return false;
    }

    DSBUFFERDESC description;
    std::memset(&description, 0, sizeof description);
    description.dwSize = bufferDescriptionSize();
    description.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | (use3d_ ? DSBCAPS_CTRL3D : 0);
    // A missing primary buffer does not end the start: the device goes on without a listener, and
    // EAX is switched off below.
    if (FAILED(directSound_->CreateSoundBuffer(&description, &primary_, nullptr)) || !primary_) {
        primary_ = nullptr;
        reportMessage(this, "Cannot create primary buffer !\n");
    } else {
        reportMessage(this, "Primary buffer created.\n");
        bool formatSet = false;
        if (s.rate != 0) {
            WAVEFORMATEXTENSIBLE wanted = playbackFormat(static_cast<uint32_t>(s.rate.load()),
                                                         static_cast<uint32_t>(s.channels.load()));
            if (SUCCEEDED(primary_->SetFormat(&wanted.Format))) {
                reportMessage(this, "Playback format is set : sampling rate = %d, num channels = %d.\n",
                              s.rate.load(), s.channels.load());
                formatSet = true;
            } else {
                reportMessage(this, "Cannot set playback format !\n");
            }
        }
        if (!formatSet) {
            DWORD size = 0;
            WAVEFORMATEX existing;
            std::memset(&existing, 0, sizeof existing);
            // The first call asks only for the size. Up to 40 bytes, the extensible form, is
            // accepted, and the second call reads just the 18 bytes of WAVEFORMATEX. The rate and
            // channels found replace the settings, which then describe the real output.
            if (SUCCEEDED(primary_->GetFormat(nullptr, 0, &size)) && size <= 40 &&
                SUCCEEDED(primary_->GetFormat(&existing, 18, nullptr))) {
                s.rate = static_cast<int32_t>(existing.nSamplesPerSec);
                s.channels = existing.nChannels;
                reportMessage(this, "Playback format is : sampling rate = %d, num channels = %d.\n", s.rate.load(),
                              s.channels.load());
            } else {
                reportMessage(this, "Cannot get existing playback format !\n");
            }
        }
        if (use3d_) {
            void* found3d = nullptr;
            // The listener is an interface of the primary buffer. When it is refused the buffer is
            // given up too, and with use3d_ at 0 a following init asks for a primary buffer
            // without 3-D control.
            if (FAILED(primary_->QueryInterface(IID_IDirectSound3DListener, &found3d)) || !found3d) {
                primary_->Release();
                primary_ = nullptr;
                listener_ = nullptr;
                use3d_ = 0;
                reportMessage(this, "Cannot create dsound listener !\n");
            } else {
                listener_ = static_cast<LPDIRECTSOUND3DLISTENER>(found3d);
                listener_->SetDistanceFactor(1.0f, DS3D_IMMEDIATE);
                listener_->SetDopplerFactor(1.0f, DS3D_IMMEDIATE);
                listener_->SetRolloffFactor(1.0f, DS3D_IMMEDIATE);
            }
        }
    }

    // caps_ was read before any buffer was made, so this is the number free at the start. With 7
    // hardware is switched off, with 8 it stays. This has to be settled before probeExtensions(),
    // which places its buffer by s.hardware.
    const int32_t hardwareCount = static_cast<int32_t>(caps_.dwFreeHw3DAllBuffers);
    freeHardware_ = hardwareCount;
    if (hardwareCount < 8 && s.hardware) {
        s.hardware = 0;
        freeHardware_ = 0;
        reportMessage(this, "Not enought hardware buffers (%d), hardware disabled\n", hardwareCount);
    }
    // Cleared before the probe, which asks for the EAX sets only while this setting is on.
    if (!primary_) s.eax = 0;
    const uint32_t t = probeExtensions();
    // A result other than 0 means that the test buffer was kept, so it is taken off the count: 32
    // become 31.
    if (t != 0 && freeHardware_ > 0) --freeHardware_;
    if (s.eax) {
        if (t & kFoundEax1) capabilities_ |= kCapEax1;
        if (t & kFoundEax2) capabilities_ |= kCapEax2;
        if (t & kFoundEax3) capabilities_ |= kCapEax3;
        if (t & kFoundI3dl2) capabilities_ |= kCapI3dl2;
    }
    if (s.zoomFx) {
        if (t & kFoundZoomFx) capabilities_ |= kCapZoomFx;
        if (t & kFoundMacroFx) capabilities_ |= kCapMacroFx;
    }
    DWORD speakers = 0;
    // Remembered so that release() can put it back; -1 means that nothing is remembered.
    if (SUCCEEDED(directSound_->GetSpeakerConfig(&speakers))) {
        speakerConfig_ = static_cast<int32_t>(speakers);
        reportMessage(this, "Default speaker config is : %d.\n", speakerConfig_);
    }
    // The looping primary buffer keeps the mixer running while no other buffer plays.
    if (primary_) primary_->Play(0, 0, DSBPLAY_LOOPING);
    // Has to come before saveListenerReverb(), which chooses by these bits: with EAX 2 masked out
    // it saves the EAX 1 reverb instead.
    if (s.eax1Only) capabilities_ &= ~(kCapEax2 | kCapEax3 | kCapI3dl2);

    const uint32_t caps = capabilities_;
    reportMessage(this, "Direct sound audio device initialized successfully :\n");
    // The level's high byte is the version: 0x0700 / 256 logs 7.
    reportMessage(this, "DX Version : %d\n", static_cast<int>(directXLevel() / 256));
    reportMessage(this, "Hardware   %s [buffers : %d]\n", enabled(s.hardware != 0), hardwareCount);
    reportMessage(this, "Extensions %s :\n", enabled(s.eax || s.zoomFx));
    reportMessage(this, "  EAX ver. 1 %s %s\n", found(t, kFoundEax1), enabled(caps & kCapEax1));
    reportMessage(this, "  EAX ver. 2 %s %s\n", found(t, kFoundEax2), enabled(caps & kCapEax2));
    reportMessage(this, "  EAX ver. 3 %s %s\n", found(t, kFoundEax3), enabled(caps & kCapEax3));
    reportMessage(this, "  I3D ver. 2 %s %s\n", found(t, kFoundI3dl2), enabled(caps & kCapI3dl2));
    reportMessage(this, "  ZoomFX     %s %s\n", found(t, kFoundZoomFx), enabled(caps & kCapZoomFx));
    reportMessage(this, "  MacroFX    %s %s\n", found(t, kFoundMacroFx), enabled(caps & kCapMacroFx));
    saveListenerReverb();
    return true;
}

// Makes a 256-byte 3-D buffer, because the extensions' property sets are reached through a 3-D
// buffer's interface, and returns the TestBits found. A result other than 0 leaves the buffer and
// listenerProperties_ open for the reverb calls. Extensions that are switched off in the settings
// are not asked for and so count as not found.
uint32_t DsAudioDevice::probeExtensions() {
    AudioSettings& s = audioSettings();
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 11025;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 22050;
    DSBUFFERDESC description;
    std::memset(&description, 0, sizeof description);
    description.dwSize = kFullDescriptionSize;
    description.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_STATIC | DSBCAPS_GETCURRENTPOSITION2 |
                          (s.hardware ? DSBCAPS_LOCHARDWARE : DSBCAPS_LOCSOFTWARE);
    description.dwBufferBytes = 256;
    description.lpwfxFormat = &format;
    if (FAILED(directSound_->CreateSoundBuffer(&description, &testBuffer_, nullptr)) || !testBuffer_) {
        testBuffer_ = nullptr;
        logError("Cannot create test buffer !\n");
        return 0;
    }
    DSBCAPS caps;
    std::memset(&caps, 0, sizeof caps);
    caps.dwSize = sizeof caps;
    if (SUCCEEDED(testBuffer_->GetCaps(&caps)))
        reportMessage(this, "Buffer caps : Transfer rate = %d, CPU overhead = %d.\n",
                      static_cast<int>(caps.dwUnlockTransferRate), static_cast<int>(caps.dwPlayCpuOverhead));
    void* found3d = nullptr;
    if (FAILED(testBuffer_->QueryInterface(IID_IDirectSound3DBuffer, &found3d)) || !found3d) return 0;
    testBuffer3d_ = static_cast<LPDIRECTSOUND3DBUFFER>(found3d);
    uint32_t word = 0;
    if ((s.eax || s.zoomFx) && listenerProperties_.open(testBuffer3d_)) {
        if (s.eax) {
            if (eax1Supported(listenerProperties_)) word |= kFoundEax1;
            if (eax2Supported(listenerProperties_)) word |= kFoundEax2;
            if (i3dl2Supported(listenerProperties_)) word |= kFoundI3dl2;
            if (eax3Supported(listenerProperties_)) word |= kFoundEax3;
        }
        // One query stands for both effects, so their bits are set together.
        if (s.zoomFx && listenerProperties_.querySupport(kZoomFxBufferSet, 0)) word |= kFoundZoomFx | kFoundMacroFx;
    }
    if (word) return word;
    // Without an extension nothing needs the buffer any more, and it would only take up a place.
    releaseTestBuffer();
    return 0;
}

// Goes from the outside in: the property set, the 3-D interface, then the buffer beneath them. The
// pointers are nulled so that a second call releases neither interface twice.
void DsAudioDevice::releaseTestBuffer() {
    listenerProperties_.release();
    if (testBuffer3d_) testBuffer3d_->Release();
    testBuffer3d_ = nullptr;
    if (testBuffer_) testBuffer_->Release();
    testBuffer_ = nullptr;
}

// Reads the reverb found at the start from the highest set in use, EAX 2 before EAX 1. The flag
// protects a copy already held from being overwritten, and it stays false when the read fails, so
// that nothing unread is ever written back.
void DsAudioDevice::saveListenerReverb() {
    if (capabilities_ & kCapEax2) {
        if (!eax2IsSaved_) eax2IsSaved_ = listenerProperties_.get(kEax2ListenerSet, 1, eax2Saved_, sizeof eax2Saved_);
    } else if (capabilities_ & kCapEax1) {
        if (!eax1IsSaved_) eax1IsSaved_ = listenerProperties_.get(kEax1ReverbSet, 0, eax1Saved_, sizeof eax1Saved_);
    }
}

// Tests the bits in the same order as saveListenerReverb(), so a copy returns to the set it came
// from. Clearing the flag lets the next start save afresh.
void DsAudioDevice::restoreListenerReverb() {
    if (capabilities_ & kCapEax2) {
        if (eax2IsSaved_) listenerProperties_.set(kEax2ListenerSet, 1, eax2Saved_, sizeof eax2Saved_);
        eax2IsSaved_ = false;
    } else if (capabilities_ & kCapEax1) {
        if (eax1IsSaved_) listenerProperties_.set(kEax1ReverbSet, 0, eax1Saved_, sizeof eax1Saved_);
        eax1IsSaved_ = false;
    }
}

// Everything hangs on directSound_, so a second call, or one after a failed start, only resets
// freeHardware_.
void DsAudioDevice::release() {
    if (directSound_) {
        // The reverb is written through listenerProperties_, which releaseTestBuffer() closes, so
        // it has to go first.
        restoreListenerReverb();
        releaseTestBuffer();
        if (speakerConfig_ != -1) {
            directSound_->SetSpeakerConfig(static_cast<DWORD>(speakerConfig_));
            reportMessage(this, "Speaker config restored.\n");
            speakerConfig_ = -1;
        }
        if (primary_) primary_->Stop();
        if (listener_) listener_->Release();
        listener_ = nullptr;
        if (primary_) {
            primary_->Stop();
            primary_->Release();
        }
        primary_ = nullptr;
        // Comes last because it may unload the library that the other interfaces run in.
        releaseDirectSound(directSound_);
        directSound_ = nullptr;
    }
    freeHardware_ = 0;
}

void DsAudioDevice::updateListener(float, float sign) {
    // A lost test buffer is restored, since the listener's properties are reached through it.
    if (testBuffer_) {
        DWORD status = 0;
        if (SUCCEEDED(testBuffer_->GetStatus(&status)) && (status & DSBSTATUS_BUFFERLOST)) testBuffer_->Restore();
    }
    if (!listener_) return;
    // The listener stays at the origin, so sources have to be placed relative to it. Deferred
    // settings take effect together at CommitDeferredSettings().
    listener_->SetPosition(0.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    // The engine applies Doppler itself, as a pitch factor.
    listener_->SetVelocity(0.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    // The sign turns only the front vector: a host front of (0, 1, 0) goes in as (0, 0, 1) with
    // sign 1 and as (0, 0, -1) with sign -1, while the top vector stays. A null orientation leaves
    // the last one in force.
    const float* o = snd::listener().orientation();
    if (o) {
        // Host (x, y, z) is DirectSound's (x, z, y).
        listener_->SetOrientation(o[0] * sign, o[2] * sign, o[1] * sign, o[3], o[5], o[4], DS3D_DEFERRED);
    }
    listener_->CommitDeferredSettings();
}

}  // namespace snd
