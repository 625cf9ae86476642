// The Linux DirectSound stand-in's objects, and the controls tests use.
//
// Both devices of the stand-in are made of the objects below: a device
// (IDirectSound), buffers (IDirectSoundBuffer, with their 3-D interface and
// property set), and the listener of the primary buffer.
// - The memory device answers as its script says (capabilities, free
//   hardware buffers, refused calls, supported property sets, lost buffers,
//   replaced 3-D algorithms) and never moves a play cursor by itself: the
//   test advances it. It keeps every object it made, released or not, until
//   ResetMemoryDevice, so a test can look at what the engine did.
// - The wave-file device is what "dsound.dll" gives when no test asked for
//   the memory device: a thread advances the cursors of the playing buffers
//   in real time (a test clock's, W32_SetTestClock, while a test runs one)
//   and mixes them (volume, distance from the minimum distance, left-right
//   pan) into a 16-bit stereo WAV file: the file named by the
//   environment variable UX7_SOUND_WAVE, else "hv_snd.wav" in the working
//   folder. It has no hardware buffers. It answers the EAX 2.0 listener and
//   buffer property sets and the EAX 1.0 buffer reverb mix, as a card with
//   EAX 2.0 does, and adds a reverb of its own to the mix, driven by the
//   listener record (WaveFileDevice.cpp).
//
// Every object of one device shares the device's lock: the stream service's
// thread, the host thread, the test and the wave device's mixer may call at
// once.
#pragma once

#include "platform/DirectSound.h"

#if !defined(_WIN32) || defined(UX7_TEST_SEAMS)

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dsx {

// A property of a property set.
using PropertyKey = std::pair<std::string, ULONG>;  // set as text, id
std::string GuidText(const GUID& guid);

// The answers of the memory device.
struct Script {
    HRESULT create = DS_OK;          // DirectSoundCreate, EAXDirectSoundCreate
    HRESULT priorityLevel = DS_OK;   // SetCooperativeLevel(DSSCL_PRIORITY)
    HRESULT normalLevel = DS_OK;     // SetCooperativeLevel(DSSCL_NORMAL)
    HRESULT caps = DS_OK;            // IDirectSound::GetCaps
    bool capsFault = false;          // GetCaps makes an access fault, as a broken driver may
    DSCAPS capsRecord{};             // its answer (dwSize is set when answered)
    HRESULT primary = DS_OK;         // making the primary buffer
    HRESULT setFormat = DS_OK;       // the primary buffer's SetFormat
    HRESULT formatSize = DS_OK;      // GetFormat asking the size
    DWORD formatSizeAnswer = 18;
    HRESULT getFormat = DS_OK;       // GetFormat reading the format
    WAVEFORMATEX cardFormat{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};  // the primary format before SetFormat
    HRESULT listener = DS_OK;        // the primary buffer's 3-D listener
    HRESULT speakerConfig = DS_OK;   // GetSpeakerConfig
    DWORD speakers = DSSPEAKER_STEREO;
    int failSecondary = 0;           // so many next secondary buffers are refused
    std::set<std::string> replacedAlgorithms;  // answered with DS_NO_VIRTUALIZATION (GuidText; "" the default)
    HRESULT bufferCaps = DS_OK;      // a buffer's GetCaps
    DWORD unlockTransferRate = 0;
    DWORD playCpuOverhead = 0;
    HRESULT buffer3d = DS_OK;        // a secondary buffer's 3-D interface
    HRESULT propertySet = DS_OK;     // a buffer's property set
    std::set<PropertyKey> supported;  // properties that report get and set support
    std::set<PropertyKey> refused;    // properties whose Set fails
    HRESULT restore = DS_OK;         // Restore of a lost buffer
    HRESULT duplicate = DS_OK;       // DuplicateSoundBuffer
    // A secondary buffer's Lock hands out the buffer's own bytes, as
    // DirectSound does, instead of a copy (LockedCopy): for a card that no
    // other thread looks at while the engine writes, such as a benchmark's,
    // whose figures should not hold the copies.
    bool lockInPlace = false;
};

class Device;

// A region handed out by a buffer's Lock: a copy of the buffer's bytes from
// 'offset' on (wrapping at the end), as a software buffer may give. The
// threads that play or record the buffer never touch it: a playing buffer
// takes the bytes written into it back at Unlock, a capture buffer drops it.
struct LockedCopy {
    DWORD offset = 0;
    DWORD first = 0;  // bytes up to the buffer's end; the rest from its start
    std::vector<uint8_t> bytes;

    // A copy of 'count' bytes of 'data' from 'offset' (offset < size,
    // count <= size).
    static LockedCopy Take(const std::vector<uint8_t>& data, DWORD offset, DWORD count);
    // Whether Unlock's parts and counts are this copy's.
    bool Matches(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) const;
    // Writes the counts' bytes of both parts back into 'data'.
    void PutBack(std::vector<uint8_t>& data, DWORD bytes1, DWORD bytes2) const;
};

// A buffer's 3-D values, as set; 'deferred' ones wait for the listener's
// CommitDeferredSettings.
struct Buffer3dValues {
    float minDistance = 1.0f;
    float maxDistance = 1e9f;
    DWORD mode = DS3DMODE_NORMAL;
    std::array<float, 3> position{};
    std::array<float, 3> velocity{};
    std::array<float, 3> cone{0.0f, 0.0f, 1.0f};
};

class Buffer : public IDirectSoundBuffer {
public:
    Buffer(Device* device, const DSBUFFERDESC& desc, const WAVEFORMATEX* format);
    virtual ~Buffer() = default;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCaps(LPDSBCAPS caps) override;
    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override;
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) override;
    HRESULT GetVolume(LPLONG volume) override;
    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;
    HRESULT Restore() override;
#ifdef _WIN32
    // The rest of the system's interface, which this project does not call.
    HRESULT GetPan(LPLONG) override { return E_NOTIMPL; }
    HRESULT GetFrequency(LPDWORD) override { return E_NOTIMPL; }
    HRESULT Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return E_NOTIMPL; }
    HRESULT SetPan(LONG) override { return E_NOTIMPL; }
    HRESULT SetFrequency(DWORD) override { return E_NOTIMPL; }
#endif

    // The 3-D interface of the buffer (QueryInterface IID_IDirectSound3DBuffer).
    class ThreeD : public IDirectSound3DBuffer {
    public:
        explicit ThreeD(Buffer* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID riid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
        HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) override;
        HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) override;
        HRESULT SetMode(DWORD mode, DWORD apply) override;
        HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
        HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
#ifdef _WIN32
        HRESULT GetAllParameters(LPDS3DBUFFER) override { return E_NOTIMPL; }
        HRESULT GetConeAngles(LPDWORD, LPDWORD) override { return E_NOTIMPL; }
        HRESULT GetConeOrientation(LPD3DVECTOR) override { return E_NOTIMPL; }
        HRESULT GetConeOutsideVolume(LPLONG) override { return E_NOTIMPL; }
        HRESULT GetMaxDistance(LPD3DVALUE) override { return E_NOTIMPL; }
        HRESULT GetMinDistance(LPD3DVALUE) override { return E_NOTIMPL; }
        HRESULT GetMode(LPDWORD) override { return E_NOTIMPL; }
        HRESULT GetPosition(LPD3DVECTOR) override { return E_NOTIMPL; }
        HRESULT GetVelocity(LPD3DVECTOR) override { return E_NOTIMPL; }
        HRESULT SetAllParameters(LPCDS3DBUFFER, DWORD) override { return E_NOTIMPL; }
        HRESULT SetConeAngles(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
        HRESULT SetConeOutsideVolume(LONG, DWORD) override { return E_NOTIMPL; }
#endif

    private:
        Buffer* owner_;
    };

    // Its property set (QueryInterface IID_IKsPropertySet).
    class Properties : public IKsPropertySet {
    public:
        explicit Properties(Buffer* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID riid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT Get(REFGUID set, ULONG id, LPVOID instance, ULONG instanceLength, LPVOID data, ULONG dataLength,
                    ULONG* returned) override;
        HRESULT Set(REFGUID set, ULONG id, LPVOID instance, ULONG instanceLength, LPVOID data,
                    ULONG dataLength) override;
        HRESULT QuerySupport(REFGUID set, ULONG id, ULONG* support) override;

    private:
        Buffer* owner_;
    };

    // What the test reads (under the device's lock while others may call).
    DSBUFFERDESC desc{};               // as asked (lpwfxFormat cleared)
    std::vector<uint8_t> formatBytes;  // the format as given (18 or 40 bytes)
    WAVEFORMATEX format{};             // its first 18 bytes
    std::vector<uint8_t> data;         // the buffer's bytes
    DWORD playCursor = 0;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    bool primary = false;
    bool duplicateOf = false;
    LONG volume = 0;
    Buffer3dValues now;                // in effect
    Buffer3dValues pending;            // set with DS3D_DEFERRED, in effect after a commit
    bool hasPending = false;
    int references = 1;                // of the buffer and its interfaces together
    int threeDReferences = 0;
    int propertyReferences = 0;
    int locks = 0;                     // Lock calls not yet unlocked
    std::vector<LockedCopy> lockedCopies;  // their regions, in order
    std::map<PropertyKey, std::vector<uint8_t>> properties;  // the last value of each property set
    double mixPosition = 0.0;          // the wave device's fractional frame

    bool isReleased() const { return references <= 0; }
    bool is3d() const { return (desc.dwFlags & DSBCAPS_CTRL3D) != 0; }
    Device* device() const { return device_; }

private:
    friend class Device;
    Device* device_;
    ThreeD threeD_{this};
    Properties properties_{this};
};

class Listener : public IDirectSound3DListener {
public:
    explicit Listener(Device* device) : device_(device) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetDistanceFactor(D3DVALUE factor, DWORD apply) override;
    HRESULT SetDopplerFactor(D3DVALUE factor, DWORD apply) override;
    HRESULT SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront, D3DVALUE xTop, D3DVALUE yTop,
                           D3DVALUE zTop, DWORD apply) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT SetRolloffFactor(D3DVALUE factor, DWORD apply) override;
    HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;
#ifdef _WIN32
    HRESULT GetAllParameters(LPDS3DLISTENER) override { return E_NOTIMPL; }
    HRESULT GetDistanceFactor(LPD3DVALUE) override { return E_NOTIMPL; }
    HRESULT GetDopplerFactor(LPD3DVALUE) override { return E_NOTIMPL; }
    HRESULT GetOrientation(LPD3DVECTOR, LPD3DVECTOR) override { return E_NOTIMPL; }
    HRESULT GetPosition(LPD3DVECTOR) override { return E_NOTIMPL; }
    HRESULT GetRolloffFactor(LPD3DVALUE) override { return E_NOTIMPL; }
    HRESULT GetVelocity(LPD3DVECTOR) override { return E_NOTIMPL; }
    HRESULT SetAllParameters(LPCDS3DLISTENER, DWORD) override { return E_NOTIMPL; }
#endif

    struct Values {
        float distanceFactor = 1.0f;
        float dopplerFactor = 1.0f;
        float rolloffFactor = 1.0f;
        std::array<float, 3> position{};
        std::array<float, 3> velocity{};
        std::array<float, 6> orientation{0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    };
    Values now;
    Values pending;
    int references = 0;
    int commits = 0;
    // Calls that took effect at once (the factors), in order: "distance", ...
    std::vector<std::string> immediate;

private:
    Device* device_;
};

class Device : public IDirectSound {
public:
    Device(const Script& script, bool keepRecords);
    virtual ~Device();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER buffer, LPUNKNOWN outer) override;
    HRESULT GetCaps(LPDSCAPS caps) override;
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER duplicate) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT GetSpeakerConfig(LPDWORD config) override;
    HRESULT SetSpeakerConfig(DWORD config) override;
#ifdef _WIN32
    HRESULT Compact() override { return E_NOTIMPL; }
    HRESULT Initialize(LPCGUID) override { return E_NOTIMPL; }
#endif

    // Moves a playing buffer's play cursor on (wrapping when it loops; a
    // buffer that does not loop stops at its end).
    void Advance(Buffer* buffer, DWORD bytes);

    // Every member below is guarded by lock.
    std::recursive_mutex lock;
    Script script;
    int references = 1;
    bool madeThroughEax = false;
    std::vector<std::pair<HWND, DWORD>> levels;  // SetCooperativeLevel calls
    std::vector<DWORD> speakerConfigsSet;
    std::vector<Buffer*> buffers;                // made, in order (released ones only while records are kept)
    Listener listener{this};
    Buffer* primaryBuffer = nullptr;

    // The secondary buffers made and not released.
    std::vector<Buffer*> liveSecondaries();
    // Buffers made with these flags (primary excluded), in order.
    std::vector<Buffer*> secondaries();

    // A buffer's property-set Get and Set, once the property is known to be
    // supported: the memory device keeps each value per buffer as written
    // (Get pads with zeros); the wave-file device keeps the EAX records.
    virtual HRESULT getProperty(Buffer& buffer, const PropertyKey& key, void* out, ULONG length, ULONG* returned);
    virtual HRESULT setProperty(Buffer& buffer, const PropertyKey& key, const void* in, ULONG length);

protected:
    // The wave-file device's mixer runs while the device lives.
    virtual void onRelease() {}
    // A device that plays in real time first plays up to now (under lock),
    // as a card that never falls behind would have: called before a
    // buffer's cursor is read, its data or play state changes, or a setting
    // takes effect (volume, 3-D values, the listener's, a commit, a
    // property), so that what a late mixer thread plays is what the buffer
    // held, as it was set, at the time.
    virtual void catchUp() {}

private:
    friend class Buffer;
    friend class Listener;
    void forget(Buffer* buffer);
    bool keepRecords_;
};

// Which device DirectSoundCreate makes: the memory device while on (the
// script given then), else the wave-file device. In the 64-bit Windows
// build this also puts the stand-in in the place of the system's
// "dsound.dll" and "eax.dll" (StandInChosen) until ResetMemoryDevice.
void UseMemoryDevice(bool on, const Script& script = Script());
// Whether a test has chosen the stand-in since the last reset.
bool StandInChosen();
// The script the next memory device takes, and the live memory device's
// own copy (changes apply to its next calls).
Script& NextScript();
// The last memory device made (null before any, and after a reset).
Device* MemoryDevice();
// All memory devices made since the last reset.
std::vector<Device*> MemoryDevices();
// Deletes every memory device and its objects; back to the system's device
// (on Linux the wave-file device) with a fresh script.
void ResetMemoryDevice();

// The wave-file device's mix, for any device: 'frames' frames of its
// playing secondary buffers at 'rate' (volume, EAX direct levels, distance,
// left-right pan) summed into 16-bit stereo 'out' and clipped, their play
// cursors moved on as they are played. Without the reverb, which answers
// the wave-file device's own listener record. So a benchmark on the memory
// device can put the work a card or the system's mixer does for the engine
// on the engine's side.
void MixBuffers(Device& device, uint32_t rate, size_t frames, int16_t* out);

// ---- Capture ----
//
// DirectSoundCaptureCreate makes the memory capture device while the memory
// device is chosen; otherwise the wave-file capture device when the
// environment variable UX7_CAPTURE_WAVE names a readable 16-bit PCM WAV
// file (played once into the capture buffer in real time as 8,000 Hz mono,
// silence after its end; a test clock's time while a test runs one);
// otherwise nothing (DSERR_NODRIVER).

struct CaptureScript {
    HRESULT create = DS_OK;        // DirectSoundCaptureCreate
    HRESULT createBuffer = DS_OK;  // CreateCaptureBuffer
    HRESULT position = DS_OK;      // GetCurrentPosition
    HRESULT start = DS_OK;         // Start
    HRESULT lock = DS_OK;          // Lock
};

class CaptureDevice;

class CaptureBuffer : public IDirectSoundCaptureBuffer {
public:
    CaptureBuffer(CaptureDevice* device, const DSCBUFFERDESC& desc);
    virtual ~CaptureBuffer() = default;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCurrentPosition(LPDWORD capturePosition, LPDWORD readPosition) override;
    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                 DWORD flags) override;
    HRESULT Start(DWORD flags) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;
#ifdef _WIN32
    HRESULT GetCaps(LPDSCBCAPS) override { return E_NOTIMPL; }
    HRESULT GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
    HRESULT Initialize(LPDIRECTSOUNDCAPTURE, LPCDSCBUFFERDESC) override { return E_NOTIMPL; }
#endif

    // Writes samples at the read cursor and moves it on (wrapping), as the
    // microphone would; nothing while the buffer is not capturing.
    void Feed(const int16_t* samples, size_t count);

    // What the test reads (under the device's lock while others may call).
    DSCBUFFERDESC desc{};
    WAVEFORMATEX format{};
    std::vector<uint8_t> data;
    DWORD readCursor = 0;
    bool capturing = false;
    bool looping = false;
    int references = 1;
    int locks = 0;
    std::vector<LockedCopy> lockedCopies;
    bool isReleased() const { return references <= 0; }

private:
    CaptureDevice* device_;
};

class CaptureDevice : public IDirectSoundCapture {
public:
    explicit CaptureDevice(const CaptureScript& script);
    virtual ~CaptureDevice();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateCaptureBuffer(LPCDSCBUFFERDESC desc, LPDIRECTSOUNDCAPTUREBUFFER* buffer, LPUNKNOWN outer) override;
#ifdef _WIN32
    HRESULT GetCaps(LPDSCCAPS) override { return E_NOTIMPL; }
    HRESULT Initialize(LPCGUID) override { return E_NOTIMPL; }
#endif

    std::recursive_mutex lock;
    CaptureScript script;
    int references = 1;
    std::vector<CaptureBuffer*> buffers;  // made, in order; kept until the device goes

protected:
    // The wave-file capture device stops its feeder at the last release.
    virtual void onRelease() {}
    // A device that records in real time first records up to now (under
    // lock), as a microphone would have: called before a buffer's cursor is
    // read or its data or capture state is used.
    virtual void catchUp() {}

private:
    friend class CaptureBuffer;
};

// The script the next memory capture device takes.
CaptureScript& NextCaptureScript();
// The last memory capture device made (null before any, and after a reset);
// ResetMemoryDevice deletes them all.
CaptureDevice* MemoryCapture();

}  // namespace dsx

#endif
