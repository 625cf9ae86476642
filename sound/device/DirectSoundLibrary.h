// DirectSound and the optional EAX library, loaded by name at run time
// ("dsound.dll", "eax.dll") and counted, so that every device start and
// capture device takes and gives back its own reference.
//
// Host thread only.
#pragma once

#include "platform/DirectSound.h"

#include <cstdint>

namespace snd {

// 0x0700 (DirectX 7) when DirectSound exports DirectSoundCaptureCreate,
// else 0x0300. It decides the size of buffer descriptions.
constexpr uint32_t kDirectX7 = 0x0700;
constexpr uint32_t kDirectX3 = 0x0300;
uint32_t directXLevel();
// 36 bytes (with the 3-D algorithm) from DirectX 7 on, else 20.
uint32_t bufferDescriptionSize();

// Raises the count when loaded; otherwise loads the library and its entry
// points ("Cannot load DirectSound library ( dsound.dll )\n" or "Error
// loading DirectSound interface\n" as errors when it fails).
bool loadDirectSound();
// Lowers the count; the library goes at 0.
void freeDirectSound();
int32_t directSoundReferences();

// A DirectSound object for the default device, or null ("Cannot get
// DirectSound interface !\n"). The object holds a library reference.
LPDIRECTSOUND createDirectSound();
// The same for capture; a failure gives the reference back.
LPDIRECTSOUNDCAPTURE createDirectSoundCapture();

bool loadEaxLibrary();
void freeEaxLibrary();
int32_t eaxLibraryReferences();
// Through EAXDirectSoundCreate when the EAX library loads, else through
// createDirectSound.
LPDIRECTSOUND createEaxDirectSound();
// Releases the object and gives back the library reference it took.
void releaseDirectSound(LPDIRECTSOUND object);

}  // namespace snd
