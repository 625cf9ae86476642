#include "device/DeviceLife.h"

#include "base/RenderSwitches.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DsAudioDevice.h"
#include "io/SampleLoader.h"

#include "platform/Win32.h"
#include "platform/WorkerThread.h"

namespace snd {

namespace {

uint32_t previousTicks = 0;

// Mend: a host may end (System.exit, main returning, an uncaught exception)
// while the device runs. The device then goes as AudioDevice.initialize(0, 0)
// takes it, before the library's statics do: the stream service's timer and
// the loader thread stopped and joined, DirectSound released (a device that
// writes a file finishes it), so that the process ends with the host's code.
void endWithProcess() {
    try {
        initializeDevice(0);
        stopLoaderThread();
    } catch (...) {
        // Nothing may leave an exit handler.
    }
}

}  // namespace

bool initializeDevice(int32_t window) {
    setEngineOff(window == 0);
    if (window != 0 && window != -1) setDeviceWindow(window);
    if (window == 0) {
        if (AudioDevice* device = AudioDevice::current()) {
            device->stop();
            delete device;
        }
        return true;
    }
    if (audioSettings().soundOn <= 0) return true;
    AudioDevice* device = AudioDevice::current();
    if (!device) {
        static const bool ending = (platform::EndWithProcess(endWithProcess), true);
        (void)ending;
        device = new DsAudioDevice;
    }
    if (device->isRunning()) return true;
    return device->start();
}

void deviceDone() {
    if (AudioDevice* device = AudioDevice::current()) device->stop();
}

int32_t deviceAcousticsCaps() {
    AudioDevice* device = AudioDevice::current();
    return device ? device->getAcousticsCaps() : 0;
}

void setNetPhoneActive(bool on) {
    setNetPhone(on);
    if (AudioDevice* device = AudioDevice::current()) device->syncNetPhone();
}

bool flushFrame(char* text, int size) {
    if (engineOff()) return false;
    const uint32_t now = GetTickCount();
    const uint32_t elapsed = now - previousTicks;  // unsigned: a wrapped count still gives the step
    previousTicks = now;
    if (now != 0) {
        if (AudioDevice* device = AudioDevice::current()) device->flushAll(elapsed);
    }
    return drainLogRing(text, size);
}

uint32_t previousFlushTicks() { return previousTicks; }

void resetFlushTicks() { previousTicks = 0; }

}  // namespace snd
