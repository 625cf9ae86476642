// DirectSound and the optional EAX library, loaded by name at run time
// ("dsound.dll", "eax.dll") and counted, so that every device start and
// capture device takes and gives back its own reference.
//
// Host thread only.
#pragma once

#include "platform/DirectSound.h"

#include <cstddef>
#include <cstdint>

namespace snd {

// 0x0700 (DirectX 7) when DirectSound exports DirectSoundCaptureCreate,
// else 0x0300. It decides the size of buffer descriptions.
constexpr uint32_t kDirectX7 = 0x0700;
constexpr uint32_t kDirectX3 = 0x0300;
uint32_t directXLevel();
// A buffer description's size, which tells DirectSound which form the
// caller filled in: the whole description, with the 3-D algorithm (36 bytes
// on the 32-bit target), or the DirectX 3 one without it (20 bytes there).
// DirectSound takes only these sizes of its own layout, so on a 64-bit
// Windows, where the format pointer is 8 bytes, they are 40 and 24.
constexpr uint32_t kFullDescriptionSize = sizeof(DSBUFFERDESC);
constexpr uint32_t kDirectX3DescriptionSize = offsetof(DSBUFFERDESC, guid3DAlgorithm);
static_assert(sizeof(void*) != 4 || (kFullDescriptionSize == 36 && kDirectX3DescriptionSize == 20),
              "the 32-bit description sizes");
// The full size from DirectX 7 on, else the DirectX 3 size.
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
