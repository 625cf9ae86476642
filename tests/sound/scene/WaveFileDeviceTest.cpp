// The engine on the wave-file device of the DirectSound stand-in, as it
// runs on Linux: the stream service's timer fills the buffers, the device
// mixes them in real time into a WAV file, which must hold what played.
#include "device/AudioControls.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "reverb/Reverb.h"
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

// The WAV file's samples after its header, both channels interleaved.
std::vector<int16_t> waveSamples(const std::string& bytes) {
    std::vector<int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// Flushes frames of 20 ms for so many of them.
void flushFor(int frames) {
    char text[kFlushTextSize];
    for (int frame = 0; frame < frames; ++frame) {
        flushFrame(text, sizeof text);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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

// The same short burst played with and without an EAX 2.0 reverb: the
// device reports EAX 2.0 at its start, and after the burst ends the file
// holds the reverb's tail only when one was applied; without one the mix is
// the dry sound alone, silent after it.
TEST_F(WaveFileDeviceTest, AReverbAppliedLeavesATailAfterTheSoundStops) {
    const double kBurstSeconds = 0.15;
    soundtest::writePcmWave("burst.wav", 22050, 1,
                            soundtest::sineSamples(static_cast<size_t>(22050 * kBurstSeconds), 440.0, 22050, 16000.0));
    for (const bool withReverb : {false, true}) {
        SCOPED_TRACE(withReverb ? "with a reverb" : "without a reverb");
        const std::string name = withReverb ? "wet.wav" : "dry.wav";
        const std::string file = dir.Path() + "/" + name;
        setenv("UX7_SOUND_WAVE", file.c_str(), 1);
        dsx::UseMemoryDevice(false);
        setControl(kCtlSoundOn, 1);
        ASSERT_TRUE(initializeDevice(3));
        ASSERT_NE(AudioDevice::current(), nullptr);
        EXPECT_NE(AudioDevice::current()->capabilities() & kCapEax2, 0u);

        std::unique_ptr<Reverb> reverb;
        if (withReverb) {
            // A hall: 1.5 s decay, reflections after 10 ms, the reverb 20 ms later.
            reverb.reset(Reverb::create(Reverb::kEax2));
            const float values[][2] = {{1, 0.0f}, {3, 1.5f}, {5, -10.0f}, {6, 0.01f}, {7, 0.0f}, {8, 0.02f}};
            for (const auto& v : values) reverb->set(static_cast<int32_t>(v[0]), v[1]);
            setRequestedReverb(reverb.get());
        }
        flushFor(25);  // the reverb fades in fully before the sound starts

        SoundSource preset("Burst");
        preset.splList().add(85.0f, 0.0f, ~0u);
        SourceInfo* sample = new SourceInfo("burst.wav", 0);
        sample->set(0, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
        preset.addSample(sample);
        std::unique_ptr<SoundObject> object(static_cast<SoundObject*>(preset.newObject(kObjPositional)));
        object->acquire();
        object->setPosition(2.0, 0.0, 0.0);
        object->addSample(sample, 0, 1.0f, 1.0f);  // once
        flushFor(50);  // the burst and a second after it, with room for a late start
        object->cancel();
        object->deactivate();
        ASSERT_TRUE(initializeDevice(0));
        unsetenv("UX7_SOUND_WAVE");
        reverb.reset();

        const std::vector<int16_t> samples = waveSamples(dir.Read(name));
        size_t first = 0;
        while (first < samples.size() && samples[first] == 0) ++first;
        ASSERT_LT(first, samples.size()) << "the burst was not heard";
        // From 20 ms after the burst's end, 0.25 s of the file.
        const size_t from = first + 2 * static_cast<size_t>(44100 * (kBurstSeconds + 0.02));
        const size_t to = from + 2 * static_cast<size_t>(44100 * 0.25);
        ASSERT_LE(to, samples.size()) << "the file ends too soon after the burst";
        double tail = 0.0, burst = 0.0;
        for (size_t i = from; i < to; ++i) tail += static_cast<double>(samples[i]) * samples[i];
        for (size_t i = first; i < from - 2 * 882; ++i) burst += static_cast<double>(samples[i]) * samples[i];
        const double tailLevel = std::sqrt(tail / static_cast<double>(to - from));
        const double burstLevel = std::sqrt(burst / static_cast<double>(from - 2 * 882 - first));
        if (withReverb) {
            EXPECT_GT(tailLevel, burstLevel / 100.0);  // less than 40 dB under the burst
        } else {
            EXPECT_EQ(tailLevel, 0.0);
        }
    }
}
