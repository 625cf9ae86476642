// DirectSound as the sound engine uses it: the playback device, primary and
// secondary buffers, the 3-D listener and 3-D buffers, property sets, and
// the wave formats they take.
//
// On Windows this is <dsound.h> (the library itself is loaded by name at run
// time). Elsewhere it declares our own stand-in with the same names, types,
// values and method signatures, for the calls this project makes. Its
// objects are made by the entry points of the simulated "dsound.dll" (see
// LoadLibraryA in platform/Win32.h), which on Linux pick one of two devices:
// a wave-file device that mixes what plays into a WAV file in real time (the
// default), and a scriptable memory device for tests
// (platform/DirectSoundTest.h); the same goes for capture: a WAV file played
// into the capture buffer in real time, or a memory capture device that the
// test feeds.
//
// Axes are DirectSound's: left-handed, x right, y up, z forward.
#pragma once

#include "platform/Win32.h"

#include <stdint.h>

#ifdef _WIN32

#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

#ifndef WAVE_FORMAT_EXTENSIBLE
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE
#endif

#else

#include <stddef.h>
#include <stdint.h>

// Signed on purpose: the severity is the top bit, so a failure is a negative number, which is all
// that SUCCEEDED and FAILED test. The widths here are fixed because long has 8 bytes on 64-bit
// Linux.
typedef int32_t HRESULT;
typedef uint32_t ULONG;
typedef float D3DVALUE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef intptr_t INT_PTR;

typedef struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID* LPGUID;
typedef const GUID* LPCGUID;
typedef const GUID& REFGUID;
typedef const GUID& REFIID;

// Compares field by field, as the Windows headers let C++ code compare GUIDs with ==.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Severity goes to bit 31, the facility to bit 16 and up, the code to the low bits.
// DSERR_ALLOCATED is 0x80000000 | 0x08780000 | 10 = 0x8878000A.
#define MAKE_HRESULT(sev, fac, code) \
    ((HRESULT)(((uint32_t)(sev) << 31) | ((uint32_t)(fac) << 16) | ((uint32_t)(code))))
#define S_OK ((HRESULT)0)
#define E_NOINTERFACE ((HRESULT)0x80004002u)
#define E_FAIL ((HRESULT)0x80004005u)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define E_INVALIDARG ((HRESULT)0x80070057u)

#define _FACDS 0x878
#define MAKE_DSHRESULT(code) MAKE_HRESULT(1, _FACDS, code)
#define DS_OK S_OK
// A success code, 0x0878000A: the buffer was made, but without the 3-D algorithm asked for. FAILED
// does not catch it, so a caller that cares must compare with this value itself.
#define DS_NO_VIRTUALIZATION MAKE_HRESULT(0, _FACDS, 10)
#define DSERR_ALLOCATED MAKE_DSHRESULT(10)
#define DSERR_CONTROLUNAVAIL MAKE_DSHRESULT(30)
// The same value as E_INVALIDARG, so a switch cannot have a case for both; DSERR_GENERIC,
// DSERR_OUTOFMEMORY and DSERR_NOINTERFACE are such aliases too.
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL MAKE_DSHRESULT(50)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED MAKE_DSHRESULT(70)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT MAKE_DSHRESULT(100)
#define DSERR_NODRIVER MAKE_DSHRESULT(120)
#define DSERR_BUFFERLOST MAKE_DSHRESULT(150)
#define DSERR_NOINTERFACE E_NOINTERFACE

// ---- Wave formats ----
#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE

// One bit for each speaker, combined into dwChannelMask. The samples of a frame follow the order
// of the bits, lowest first; all six together, 0x3F, are 5.1 sound.
#define SPEAKER_FRONT_LEFT 0x1u
#define SPEAKER_FRONT_RIGHT 0x2u
#define SPEAKER_FRONT_CENTER 0x4u
#define SPEAKER_LOW_FREQUENCY 0x8u
#define SPEAKER_BACK_LEFT 0x10u
#define SPEAKER_BACK_RIGHT 0x20u

#pragma pack(push, 1)
// Packed to 18 bytes, the size it has in Windows and in file data; with natural alignment it would
// be padded to 20.
typedef struct tWAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    // For PCM this is nSamplesPerSec * nBlockAlign: 22050 * 4 = 88200 for 16-bit stereo.
    DWORD nAvgBytesPerSec;
    // Bytes of one frame over all channels, for PCM nChannels * wBitsPerSample / 8: 2 * 16 / 8 =
    // 4. Cursors and lengths in a buffer should stay multiples of it, or channels get mixed up.
    WORD nBlockAlign;
    WORD wBitsPerSample;
    // Bytes that follow this structure: 0 for plain PCM, 22 for WAVEFORMATEXTENSIBLE.
    WORD cbSize;
} WAVEFORMATEX, *LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

// 18 + 2 + 4 + 16 = 40 bytes. It starts with a WAVEFORMATEX, so a pointer to it passes as
// LPWAVEFORMATEX, and wFormatTag tells the reader that the rest is there.
typedef struct {
    WAVEFORMATEX Format;
    union {
        WORD wValidBitsPerSample;
        WORD wSamplesPerBlock;
        WORD wReserved;
    } Samples;
    DWORD dwChannelMask;
    GUID SubFormat;
} WAVEFORMATEXTENSIBLE, *PWAVEFORMATEXTENSIBLE;
#pragma pack(pop)

// ---- Capabilities and descriptions ----
typedef struct _DSCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    DWORD dwPrimaryBuffers;
    DWORD dwMaxHwMixingAllBuffers;
    DWORD dwMaxHwMixingStaticBuffers;
    DWORD dwMaxHwMixingStreamingBuffers;
    DWORD dwFreeHwMixingAllBuffers;
    DWORD dwFreeHwMixingStaticBuffers;
    DWORD dwFreeHwMixingStreamingBuffers;
    DWORD dwMaxHw3DAllBuffers;
    DWORD dwMaxHw3DStaticBuffers;
    DWORD dwMaxHw3DStreamingBuffers;
    DWORD dwFreeHw3DAllBuffers;
    DWORD dwFreeHw3DStaticBuffers;
    DWORD dwFreeHw3DStreamingBuffers;
    DWORD dwTotalHwMemBytes;
    DWORD dwFreeHwMemBytes;
    DWORD dwMaxContigFreeHwMemBytes;
    DWORD dwUnlockTransferRateHwBuffers;
    DWORD dwPlayCpuOverheadSwBuffers;
    DWORD dwReserved1;
    DWORD dwReserved2;
} DSCAPS, *LPDSCAPS;

typedef struct _DSBCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwUnlockTransferRate;
    DWORD dwPlayCpuOverhead;
} DSBCAPS, *LPDSBCAPS;

// dwSize tells which form the caller used: the whole description, or the
// one before DirectSound 7 without the algorithm (up to guid3DAlgorithm):
// 36 and 20 bytes on the 32-bit target, 40 and 24 here.
typedef struct _DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    // Null for a primary buffer, whose format is set by SetFormat instead. The four DWORDs before
    // it fill 16 bytes, so it needs no padding with 8-byte pointers either.
    LPWAVEFORMATEX lpwfxFormat;
    // Present only if dwSize covers it: with the short form, reading it runs past the caller's
    // structure.
    GUID guid3DAlgorithm;
} DSBUFFERDESC, *LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

#define DSSCL_NORMAL 1
// The level that SetFormat on the primary buffer needs; below it DirectSound answers
// DSERR_PRIOLEVELNEEDED.
#define DSSCL_PRIORITY 2

#define DSBPLAY_LOOPING 0x00000001

// Status bits come combined, such as PLAYING | LOOPING = 5, so test them with & and not with ==.
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004
#define DSBSTATUS_LOCHARDWARE 0x00000008
#define DSBSTATUS_LOCSOFTWARE 0x00000010
#define DSBSTATUS_TERMINATED 0x00000020

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
// The CTRL flags must be asked for when the buffer is made; using a control that was not asked for
// fails with DSERR_CONTROLUNAVAIL. On the primary buffer CTRL3D gives access to the listener.
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_STICKYFOCUS 0x00004000
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000
#define DSBCAPS_LOCDEFER 0x00040000

// Volumes are hundredths of a decibel of attenuation: 0 plays the data as it is, -600 is 6 dB
// down, about half the amplitude. There is no amplification.
#define DSBVOLUME_MAX 0
#define DSBVOLUME_MIN -10000

#define DSSPEAKER_HEADPHONE 1
#define DSSPEAKER_MONO 2
#define DSSPEAKER_QUAD 3
#define DSSPEAKER_STEREO 4
#define DSSPEAKER_SURROUND 5
#define DSSPEAKER_5POINT1 6

#define DS3DMODE_NORMAL 0x00000000
#define DS3DMODE_HEADRELATIVE 0x00000001
#define DS3DMODE_DISABLE 0x00000002

#define DS3D_IMMEDIATE 0x00000000
#define DS3D_DEFERRED 0x00000001

// Bits that QuerySupport combines: 3 means the property can be both read and written.
#define KSPROPERTY_SUPPORT_GET 1
#define KSPROPERTY_SUPPORT_SET 2

extern const GUID GUID_NULL;
#define DS3DALG_DEFAULT GUID_NULL
extern const GUID DS3DALG_NO_VIRTUALIZATION;
extern const GUID DS3DALG_HRTF_FULL;
extern const GUID DS3DALG_HRTF_LIGHT;

// Interfaces are reached through QueryInterface: the listener from the primary buffer, the 3-D
// interface and the property set from a secondary one.
extern const GUID IID_IDirectSound3DListener;
extern const GUID IID_IDirectSound3DBuffer;
extern const GUID IID_IKsPropertySet;

// ---- Interfaces ----
struct IUnknown {
    // On success the object gains a reference, which the caller has to give back with Release.
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and not virtual, so delete through an interface pointer does not compile: callers
    // let go with Release, and the implementing class sees to its own destruction.
    ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

struct IDirectSound;

struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT GetCaps(LPDSBCAPS caps) = 0;
    // Both cursors are byte offsets. The data from the play cursor to the write cursor is already
    // committed to playing, so new data belongs behind the write cursor.
    virtual HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) = 0;
    // Usually called twice: with a null format it reports the needed size in sizeWritten, then it
    // fills a block of that size.
    virtual HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) = 0;
    virtual HRESULT GetVolume(LPLONG volume) = 0;
    virtual HRESULT GetStatus(LPDWORD status) = 0;
    // The region may wrap, hence two parts: 300 bytes from offset 900 of a 1000-byte buffer give
    // 100 bytes in part1 and 200 at the buffer's start in part2. Without a wrap part2 is null.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT Stop() = 0;
    // Takes the pointers that Lock gave and the bytes really written to each part. The region may
    // be a copy, so the data counts as written only after this call.
    virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;
    // Gives a lost buffer its memory back but not its contents; the caller must write the sound
    // again.
    virtual HRESULT Restore() = 0;

protected:
    ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;
typedef LPDIRECTSOUNDBUFFER* LPLPDIRECTSOUNDBUFFER;

struct IDirectSound : IUnknown {
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER buffer, LPUNKNOWN outer) = 0;
    virtual HRESULT GetCaps(LPDSCAPS caps) = 0;
    virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT GetSpeakerConfig(LPDWORD config) = 0;
    virtual HRESULT SetSpeakerConfig(DWORD config) = 0;

protected:
    ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

struct IDirectSound3DListener : IUnknown {
    virtual HRESULT SetDistanceFactor(D3DVALUE factor, DWORD apply) = 0;
    virtual HRESULT SetDopplerFactor(D3DVALUE factor, DWORD apply) = 0;
    // Front and top should be at right angles; the usual pair is (0, 0, 1) and (0, 1, 0).
    virtual HRESULT SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront, D3DVALUE xTop,
                                   D3DVALUE yTop, D3DVALUE zTop, DWORD apply) = 0;
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
    virtual HRESULT SetRolloffFactor(D3DVALUE factor, DWORD apply) = 0;
    // Used for the Doppler effect only; it does not move the listener, so SetPosition is still
    // needed.
    virtual HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
    // Puts into effect what was set with DS3D_DEFERRED on the listener and on the 3-D buffers, so
    // that a frame's many changes are heard together and computed once.
    virtual HRESULT CommitDeferredSettings() = 0;

protected:
    ~IDirectSound3DListener() = default;
};
typedef IDirectSound3DListener* LPDIRECTSOUND3DLISTENER;

struct IDirectSound3DBuffer : IUnknown {
    virtual HRESULT SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
    virtual HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) = 0;
    // Up to this distance the sound is at full volume; beyond it, with a rolloff factor of 1, each
    // doubling halves the amplitude. With a minimum of 2, distance 4 is 6 dB down.
    virtual HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) = 0;
    virtual HRESULT SetMode(DWORD mode, DWORD apply) = 0;
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
    virtual HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;

protected:
    ~IDirectSound3DBuffer() = default;
};
typedef IDirectSound3DBuffer* LPDIRECTSOUND3DBUFFER;

struct IKsPropertySet : IUnknown {
    // A property is named by set and id together. The length of the data is checked against
    // nothing in the signature, so caller and driver must agree on the record's layout.
    virtual HRESULT Get(REFGUID set, ULONG id, LPVOID instance, ULONG instanceLength, LPVOID data,
                        ULONG dataLength, ULONG* returned) = 0;
    virtual HRESULT Set(REFGUID set, ULONG id, LPVOID instance, ULONG instanceLength, LPVOID data,
                        ULONG dataLength) = 0;
    virtual HRESULT QuerySupport(REFGUID set, ULONG id, ULONG* support) = 0;

protected:
    ~IKsPropertySet() = default;
};
typedef IKsPropertySet* LPKSPROPERTYSET;

// ---- Capture ----
typedef struct _DSCBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
} DSCBUFFERDESC, *LPDSCBUFFERDESC;
typedef const DSCBUFFERDESC* LPCDSCBUFFERDESC;

#define DSCBSTART_LOOPING 0x00000001
#define DSCBSTATUS_CAPTURING 0x00000001
// Not the value of DSBSTATUS_LOOPING (4): here 2 means looping, while in a playback status 2 means
// a lost buffer. Keep the two sets of constants apart.
#define DSCBSTATUS_LOOPING 0x00000002

struct IDirectSoundCaptureBuffer : IUnknown {
    // The capture cursor, and the read cursor up to which data is ready.
    virtual HRESULT GetCurrentPosition(LPDWORD capturePosition, LPDWORD readPosition) = 0;
    virtual HRESULT GetStatus(LPDWORD status) = 0;
    // Wraps into two parts like the playback Lock. Only data before the read position is ready, so
    // the caller locks from where it last stopped up to there.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Start(DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;

protected:
    ~IDirectSoundCaptureBuffer() = default;
};
typedef IDirectSoundCaptureBuffer* LPDIRECTSOUNDCAPTUREBUFFER;

struct IDirectSoundCapture : IUnknown {
    virtual HRESULT CreateCaptureBuffer(LPCDSCBUFFERDESC desc, LPDIRECTSOUNDCAPTUREBUFFER* buffer, LPUNKNOWN outer) = 0;

protected:
    ~IDirectSoundCapture() = default;
};
typedef IDirectSoundCapture* LPDIRECTSOUNDCAPTURE;

// Called once for each device found; returning FALSE ends the enumeration. The guid is null for
// the default device, so check it before copying.
typedef BOOL (*LPDSENUMCALLBACKA)(LPGUID guid, LPCSTR description, LPCSTR module, LPVOID context);

#endif

#ifdef __cplusplus
// A host window handle (a 32-bit value from the host) as the window the
// device's cooperative level names.
inline HWND HostWindow(int32_t window) { return reinterpret_cast<HWND>(static_cast<intptr_t>(window)); }
#endif
