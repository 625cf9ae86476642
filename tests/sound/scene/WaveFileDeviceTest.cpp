// The engine on the wave-file device of the DirectSound stand-in, as it
// runs on Linux: the stream service's timer fills the buffers, the device
// mixes them in real time into a WAV file, which must hold what played.
#include "device/AudioControls.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "scene/SoundObject.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"
#include "support/DeviceTestSupport.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace snd;

namespace {

class WaveFileDeviceTest : public soundtest::DeviceFolder {};

uint32_t le32At(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

}  // namespace

TEST_F(WaveFileDeviceTest, WhatPlaysIsWrittenAndPannedToItsSide) {
    soundtest::writePcmWave("hum.wav", 22050, 1, soundtest::sineSamples(22050, 300.0, 22050, 16000.0));
    const std::string file = dir.Path() + "/played.wav";
    setenv("UX7_SOUND_WAVE", file.c_str(), 1);
    dsx::UseMemoryDevice(false);
    setControl(kCtlSoundOn, 1);
    ASSERT_TRUE(initializeDevice(3));
    ASSERT_NE(AudioDevice::current(), nullptr);
    ASSERT_TRUE(AudioDevice::current()->streamServiceRunning());

    SoundSource preset("Hum");
    preset.splList().add(85.0f, 0.0f, ~0u);
    SourceInfo* sample = new SourceInfo("hum.wav", 0);
    sample->set(kModeLoop, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
    preset.addSample(sample);
    std::unique_ptr<SoundObject> object(static_cast<SoundObject*>(preset.newObject(kObjPositional)));
    object->acquire();
    object->setPosition(0.0, -3.0, 0.0);  // to the listener's right (y is left)
    object->play();

    char text[kFlushTextSize];
    for (int frame = 0; frame < 30; ++frame) {
        flushFrame(text, sizeof text);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    object->cancel();
    object->deactivate();
    ASSERT_TRUE(initializeDevice(0));  // the last release closes the file
    unsetenv("UX7_SOUND_WAVE");

    const std::string bytes = dir.Read("played.wav");
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32At(bytes, 24), 44100u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    const uint32_t data = le32At(bytes, 40);
    EXPECT_EQ(data, bytes.size() - 44);
    EXPECT_EQ(le32At(bytes, 4), 36 + data);
    // Some 0.6 s ran; the sound was heard, louder on the right.
    EXPECT_GT(data, 44100u * 4 / 4);
    double left = 0.0, right = 0.0;
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        int16_t l, r;
        std::memcpy(&l, bytes.data() + at, 2);
        std::memcpy(&r, bytes.data() + at + 2, 2);
        left += std::abs(l);
        right += std::abs(r);
    }
    EXPECT_GT(right, 0.0);
    EXPECT_GT(right, 3.0 * left);
}
