/*
 * Loads dsound.dll and eax.dll by name on first use, counts the references to each, and makes
 * playback and capture objects through their entry points. A made object keeps one library
 * reference: releaseDirectSound gives it back for playback, while the owner of a capture object
 * has to call freeDirectSound itself. createEaxDirectSound tries EAX first and falls back to plain
 * DirectSound. The two bindings and the DirectX level are shared by all these functions without a
 * lock.
 */
#include "device/DirectSoundLibrary.h"

#include "base/SoundLog.h"

namespace snd {

namespace {

using CreateFunction = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
using EnumerateFunction = HRESULT(WINAPI*)(LPDSENUMCALLBACKA, LPVOID);
using CaptureCreateFunction = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUNDCAPTURE*, LPUNKNOWN);

// While nothing is loaded the module is null and the count 0. In a loaded binding create and
// enumerate are set, but captureCreate may still be null.
struct DirectSoundBinding {
    HMODULE module = nullptr;
    int32_t references = 0;
    CreateFunction create = nullptr;
    EnumerateFunction enumerate = nullptr;
    CaptureCreateFunction captureCreate = nullptr;
    EnumerateFunction captureEnumerate = nullptr;
};

struct EaxBinding {
    HMODULE module = nullptr;
    int32_t references = 0;
    CreateFunction create = nullptr;
};

DirectSoundBinding dsound;
EaxBinding eax;
// Starts at the lower level and is not reset when a library goes, so bufferDescriptionSize() keeps
// giving the last answer.
uint32_t level = kDirectX3;

// The fresh binding also clears the entry points, which would otherwise point into an unloaded
// module.
void forgetDirectSound() {
    if (dsound.module) FreeLibrary(dsound.module);
    dsound = DirectSoundBinding();
}

}  // namespace

uint32_t directXLevel() { return level; }

uint32_t bufferDescriptionSize() { return level >= kDirectX7 ? kFullDescriptionSize : kDirectX3DescriptionSize; }

bool loadDirectSound() {
    if (dsound.references > 0) {
        ++dsound.references;
        return true;
    }
    dsound.module = LoadLibraryA("dsound.dll");
    if (!dsound.module) {
        logError("Cannot load DirectSound library ( dsound.dll )\n");
        return false;
    }
    dsound.create = ProcAs<CreateFunction>(GetProcAddress(dsound.module, "DirectSoundCreate"));
    dsound.enumerate = ProcAs<EnumerateFunction>(GetProcAddress(dsound.module, "DirectSoundEnumerateA"));
    dsound.captureCreate = ProcAs<CaptureCreateFunction>(GetProcAddress(dsound.module, "DirectSoundCaptureCreate"));
    dsound.captureEnumerate = ProcAs<EnumerateFunction>(GetProcAddress(dsound.module, "DirectSoundCaptureEnumerateA"));
    if (!dsound.create || !dsound.enumerate) {
        logError("Error loading DirectSound interface\n");
        forgetDirectSound();
        return false;
    }
    level = dsound.captureCreate ? kDirectX7 : kDirectX3;
    dsound.references = 1;
    return true;
}

// From a count of 2 only the number drops; from 1 the library goes. A call at 0 also reaches
// forgetDirectSound(), which then finds no module to free.
void freeDirectSound() {
    if (dsound.references > 0 && --dsound.references > 0) return;
    forgetDirectSound();
}

int32_t directSoundReferences() { return dsound.references; }

LPDIRECTSOUND createDirectSound() {
    if (!loadDirectSound()) return nullptr;
    LPDIRECTSOUND object = nullptr;
    if (FAILED(dsound.create(nullptr, &object, nullptr)) || !object) {
        logError("Cannot get DirectSound interface !\n");
        // Without an object nobody would give the reference back.
        freeDirectSound();
        return nullptr;
    }
    return object;
}

LPDIRECTSOUNDCAPTURE createDirectSoundCapture() {
    if (!loadDirectSound()) return nullptr;
    LPDIRECTSOUNDCAPTURE object = nullptr;
    // captureCreate is tested here because loadDirectSound() accepts a library without it.
    if (!dsound.captureCreate || FAILED(dsound.captureCreate(nullptr, &object, nullptr)) || !object) {
        logError("Cannot get DirectSoundCapture interface !\n");
        freeDirectSound();
        return nullptr;
    }
    return object;
}

bool loadEaxLibrary() {
    if (eax.references > 0) {
        ++eax.references;
        return true;
    }
    eax.module = LoadLibraryA("eax.dll");
    if (!eax.module) return false;  // no EAX on this machine: not worth a line
    eax.create = ProcAs<CreateFunction>(GetProcAddress(eax.module, "EAXDirectSoundCreate"));
    if (!eax.create) {
        logError("Cannot link to EAX library (eax.dll).\n");
        FreeLibrary(eax.module);
        eax = EaxBinding();
        return false;
    }
    // The DirectX level, from DirectSound itself.
    if (HMODULE probe = LoadLibraryA("dsound.dll")) {
        // The EAX path can make an object without loadDirectSound(), which otherwise sets the
        // level. The probe is freed at once, so it leaves no extra load behind.
        level = GetProcAddress(probe, "DirectSoundCaptureCreate") ? kDirectX7 : kDirectX3;
        FreeLibrary(probe);
    }
    eax.references = 1;
    return true;
}

void freeEaxLibrary() {
    if (eax.references > 0 && --eax.references > 0) return;
    if (eax.module) FreeLibrary(eax.module);
    eax = EaxBinding();
}

int32_t eaxLibraryReferences() { return eax.references; }

LPDIRECTSOUND createEaxDirectSound() {
    LPDIRECTSOUND object = nullptr;
    if (loadEaxLibrary()) {
        // When this was the only EAX reference, giving it back also clears eax.module, so that
        // releaseDirectSound() later returns the fallback object's reference to the right library.
        if (FAILED(eax.create(nullptr, &object, nullptr)) || !object) {
            object = nullptr;
            freeEaxLibrary();
        }
    }
    if (!object) object = createDirectSound();
    return object;
}

void releaseDirectSound(LPDIRECTSOUND object) {
    if (!object) return;
    // The object goes before its library reference, because Release runs code inside that library.
    object->Release();
    if (eax.module) freeEaxLibrary();
    else freeDirectSound();
}

}  // namespace snd
