// The simulated "dsound.dll" and "eax.dll": their entry points, the GUIDs
// of the stand-in, and the choice between the memory device and the
// wave-file device.
#include "../SimulatedModules.h"
#include "CaptureObjects.h"
#include "WaveFileDevice.h"

#include "platform/DirectSoundTest.h"

#include <cstring>
#include <mutex>

#ifndef _WIN32
// Hands out sound and capture devices through entry points that are looked up by name. A create
// call makes a wave-file device unless UseMemoryDevice has chosen memory; then it builds one from
// the pending script and lists it, so that a test can fetch it afterwards. The choice, the scripts
// and the lists are shared by all these calls, so the choice must come before the create call it
// is to affect. ResetMemoryDevice ends the cycle and restores the wave-file default.
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID DS3DALG_NO_VIRTUALIZATION = {0xc241333f, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const GUID DS3DALG_HRTF_FULL = {0xc2413340, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const GUID DS3DALG_HRTF_LIGHT = {0xc2413342, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const GUID IID_IDirectSound3DListener = {0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound3DBuffer = {0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IKsPropertySet = {0x31EFAC30, 0x515C, 0x11D0, {0xA9, 0xAA, 0x00, 0xAA, 0x00, 0x61, 0xBE, 0x93}};
#endif

namespace dsx {

namespace {

std::mutex choiceLock;
bool standInChosen = false;
bool memoryChosen = false;
Script nextScript;
// Owns its devices until ResetMemoryDevice deletes them; wave-file devices never enter it.
std::vector<Device*> memoryDevices;
CaptureScript nextCaptureScript;
std::vector<CaptureDevice*> memoryCaptures;

HRESULT CreateDevice(LPDIRECTSOUND* out, bool throughEax) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    std::lock_guard<std::mutex> guard(choiceLock);
    if (!memoryChosen) {
        *out = NewWaveFileDevice();
        return DS_OK;
    }
    // A scripted failure leaves *out null and the list unchanged, so MemoryDevice still gives the
    // device made before.
    if (FAILED(nextScript.create)) return nextScript.create;
    Device* device = new Device(nextScript, true);
    device->madeThroughEax = throughEax;
    memoryDevices.push_back(device);
    *out = device;
    return DS_OK;
}

HRESULT WINAPI DirectSoundCreate(LPCGUID, LPDIRECTSOUND* out, LPUNKNOWN) { return CreateDevice(out, false); }

HRESULT WINAPI EAXDirectSoundCreate(LPCGUID, LPDIRECTSOUND* out, LPUNKNOWN) { return CreateDevice(out, true); }

HRESULT WINAPI DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context) {
    // The callback's answer is ignored, as there is no second entry to stop before.
    if (callback) callback(nullptr, "Primary Sound Driver", "", context);
    return DS_OK;
}

HRESULT WINAPI DirectSoundCaptureCreate(LPCGUID, LPDIRECTSOUNDCAPTURE* out, LPUNKNOWN) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    std::lock_guard<std::mutex> guard(choiceLock);
    if (!memoryChosen) {
        *out = NewWaveFileCapture();
        // Unlike the playback path, a null capture device is possible here and is reported as a
        // missing driver.
        return *out ? DS_OK : DSERR_NODRIVER;
    }
    if (FAILED(nextCaptureScript.create)) return nextCaptureScript.create;
    CaptureDevice* device = new CaptureDevice(nextCaptureScript);
    memoryCaptures.push_back(device);
    *out = device;
    return DS_OK;
}

HRESULT WINAPI DirectSoundCaptureEnumerateA(LPDSENUMCALLBACKA, LPVOID) { return DS_OK; }

template <class F>
FARPROC Proc(F function) {
    // Goes through a plain function pointer type; the caller must cast the result back to the
    // exact signature before calling it.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(function));
}

}  // namespace

void UseMemoryDevice(bool on, const Script& script) {
    std::lock_guard<std::mutex> guard(choiceLock);
    // Set even when 'on' is false, so asking for the wave-file device also counts as a choice.
    standInChosen = true;
    memoryChosen = on;
    nextScript = script;
}

bool StandInChosen() {
    std::lock_guard<std::mutex> guard(choiceLock);
    return standInChosen;
}

// Gives the pending script itself, so edits reach the next create call; UseMemoryDevice replaces
// it whole, so edit after that call.
Script& NextScript() { return nextScript; }

CaptureScript& NextCaptureScript() { return nextCaptureScript; }

CaptureDevice* MemoryCapture() {
    std::lock_guard<std::mutex> guard(choiceLock);
    return memoryCaptures.empty() ? nullptr : memoryCaptures.back();
}

Device* MemoryDevice() {
    std::lock_guard<std::mutex> guard(choiceLock);
    // The newest device: after two creates, the second; null before the first.
    return memoryDevices.empty() ? nullptr : memoryDevices.back();
}

std::vector<Device*> MemoryDevices() {
    std::lock_guard<std::mutex> guard(choiceLock);
    // A copy of the list, but its pointers still die with ResetMemoryDevice.
    return memoryDevices;
}

void ResetMemoryDevice() {
    std::lock_guard<std::mutex> guard(choiceLock);
    for (Device* d : memoryDevices) delete d;
    memoryDevices.clear();
    for (CaptureDevice* d : memoryCaptures) delete d;
    memoryCaptures.clear();
    standInChosen = false;
    memoryChosen = false;
    nextScript = Script();
    nextCaptureScript = CaptureScript();
}

}  // namespace dsx

namespace platform {

// Names must match exactly, case included; others give null, EAXDirectSoundCreate among them, as
// only EaxModuleProc knows it.
FARPROC DirectSoundModuleProc(const char* name) {
    if (std::strcmp(name, "DirectSoundCreate") == 0) return dsx::Proc(dsx::DirectSoundCreate);
    if (std::strcmp(name, "DirectSoundEnumerateA") == 0) return dsx::Proc(dsx::DirectSoundEnumerateA);
    if (std::strcmp(name, "DirectSoundCaptureCreate") == 0) return dsx::Proc(dsx::DirectSoundCaptureCreate);
    if (std::strcmp(name, "DirectSoundCaptureEnumerateA") == 0) return dsx::Proc(dsx::DirectSoundCaptureEnumerateA);
    return nullptr;
}

FARPROC EaxModuleProc(const char* name) {
    if (std::strcmp(name, "EAXDirectSoundCreate") == 0) return dsx::Proc(dsx::EAXDirectSoundCreate);
    return nullptr;
}

}  // namespace platform
