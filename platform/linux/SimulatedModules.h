// The modules that LoadLibraryA finds on Linux, each a table of procedures
// of the platform itself.
#pragma once

#include "platform/Win32.h"

namespace platform {

// Null for a name the module does not export.
using ModuleLookup = FARPROC (*)(const char* procedure);

// "dsound.dll" (DirectSoundCreate, DirectSoundEnumerateA,
// DirectSoundCaptureCreate, DirectSoundCaptureEnumerateA) and "eax.dll"
// (EAXDirectSoundCreate), in linux/dsound.
FARPROC DirectSoundModuleProc(const char* procedure);
FARPROC EaxModuleProc(const char* procedure);

}  // namespace platform
