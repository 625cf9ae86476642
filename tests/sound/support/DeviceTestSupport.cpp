/*
 * Puts the engine's global state into a known condition before each device test and back again
 * afterwards. SetUp installs the memory device with a plain card, a test may then edit the script
 * and call startDevice, and TearDown dismantles whatever was started. The state is shared by the
 * whole process, so anything not reset here would carry over into the next test.
 */
#include "support/DeviceTestSupport.h"

#include "base/RenderSwitches.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "reverb/Reverb.h"
#include "scene/Acoustics.h"
#include "scene/Object3d.h"
#include "scene/SceneFlush.h"
#include "scene/SoundObject.h"
#include "stream/StreamCache.h"
#include "stream/VoiceManager.h"

#include "platform/MultimediaTest.h"
#include "platform/Win32Test.h"

#include <cstring>
#include <sstream>

namespace soundtest {

void DeviceFolder::SetUp() {
    StreamFolder::SetUp();
    dsx::ResetMemoryDevice();
    dsx::UseMemoryDevice(true, plainCard());
    W32_ResetModules();
    W32_SetTimersAvailable(1);
    snd::resetAudioSettings();
    snd::resetSceneFlush();
    snd::resetFlushTicks();
    snd::resetReverbState();
    snd::setEngineOff(true);
    snd::setNetPhone(false);
    snd::setListenerAcoustics(nullptr);
    snd::listenerWorldPosition()[0] = snd::listenerWorldPosition()[1] = snd::listenerWorldPosition()[2] = 0.0;
    // The listener ends at the origin, at rest, facing along +x with +z up, so that positions in
    // tests can be worked out by hand.
    snd::listener().setVelocity(0.0f, 0.0f, 0.0f);
    snd::listener().setFront(1.0f, 0.0f, 0.0f);
    snd::listener().setTop(0.0f, 0.0f, 1.0f);
}

void DeviceFolder::TearDown() {
    if (snd::AudioDevice* device = snd::AudioDevice::current()) {
        // The device is stopped and deleted first, before the voices and caches it may be using
        // are emptied.
        device->stop();
        delete device;
    }
    // Voices left by a test leave the table before their objects go.
    snd::VoiceManager& voices = snd::VoiceManager::voices();
    while (voices.count() > 0) voices.remove(voices.at(voices.count() - 1));
    // Runs once the voice table is empty, so that no slot still refers to a cached stream.
    snd::clearStreamCaches();
    snd::setEngineOff(true);
    W32_SetTickCount(0, 0);
    W32_SetTestClock(0, 0);
    W32_SetTimersAvailable(1);
    W32_ResetModules();
    dsx::ResetMemoryDevice();
    mmx::ResetMemoryMixer();
    snd::resetAudioSettings();
    snd::resetSceneFlush();
    StreamFolder::TearDown();
}

dsx::Script DeviceFolder::plainCard() {
    dsx::Script s;
    s.capsRecord.dwFreeHw3DAllBuffers = 32;
    s.capsRecord.dwMaxHw3DAllBuffers = 32;
    return s;
}

snd::DsAudioDevice* DeviceFolder::startDevice(bool timer) {
    // The timer is made unavailable only while the engine initializes, and is available again
    // afterwards. The cast gives null if no device exists or it is of another type.
    W32_SetTimersAvailable(timer ? 1 : 0);
    snd::setControl(snd::kCtlSoundOn, 1);
    EXPECT_TRUE(snd::initializeDevice(0x1234));
    W32_SetTimersAvailable(1);
    return dynamic_cast<snd::DsAudioDevice*>(snd::AudioDevice::current());
}

std::vector<std::string> DeviceFolder::logLines() {
    std::vector<std::string> lines;
    // Draining empties the log, so lines are returned once. getline adds no empty entry after the
    // final newline.
    std::istringstream in(drainAll());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<int16_t> bufferSamples(const dsx::Buffer& buffer) {
    // Halving rounds down, so an odd last byte is left out of the copy.
    std::vector<int16_t> out(buffer.data.size() / 2);
    std::memcpy(out.data(), buffer.data.data(), out.size() * 2);
    return out;
}

}  // namespace soundtest
