#include "device/DeviceLife.h"

#include "base/RenderSwitches.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DsAudioDevice.h"

#include "platform/Win32.h"

namespace snd {

namespace {

uint32_t previousTicks = 0;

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
    if (!device) device = new DsAudioDevice;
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
