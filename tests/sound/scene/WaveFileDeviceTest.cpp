// The engine on the wave-file device of the DirectSound stand-in, as it
// runs on Linux: the stream service's timer fills the buffers, the device
// mixes them in real time into a WAV file, which must hold what played.
#include "device/AudioControls.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "device/RenderLock.h"
#include "reverb/Reverb.h"
#include "scene/SoundObject.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"
#include "stream/OutputStream.h"
#include "support/DeviceTestSupport.h"

#include "platform/Win32Test.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace snd;

namespace {

class WaveFileDeviceTest : public soundtest::DeviceFolder {};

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

// Flushes frames of 20 ms until the stream service has started the object's
// buffer, which it does in its own time.
bool flushUntilPlaying(SoundObject& object) {
    return soundtest::eventually([&object] {
        {
            RenderRegion locked;
            if (object.outputStream() && object.outputStream()->isPlaying()) return true;
        }
        flushFor(1);
        return false;
    });
}

}  // namespace

TEST_F(WaveFileDeviceTest, WhatPlaysIsWrittenAndPannedToItsSide) {
    soundtest::writePcmWave("hum.wav", 22050, 1, soundtest::sineSamples(22050, 300.0, 22050, 16000.0));
    const std::string file = dir.Path() + "/played.wav";
    testhost::SetEnv("UX7_SOUND_WAVE", file.c_str());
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

    // At least 0.6 s, and 0.2 s of it after the buffer started.
    flushFor(20);
    ASSERT_TRUE(flushUntilPlaying(*object)) << "the stream service never started the buffer";
    flushFor(10);
    object->cancel();
    object->deactivate();
    ASSERT_TRUE(initializeDevice(0));  // the last release closes the file
    testhost::UnsetEnv("UX7_SOUND_WAVE");

    const std::string bytes = dir.Read("played.wav");
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(soundtest::le32At(bytes, 24), 44100u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    const uint32_t data = soundtest::le32At(bytes, 40);
    EXPECT_EQ(data, bytes.size() - 44);
    EXPECT_EQ(soundtest::le32At(bytes, 4), 36 + data);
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
        testhost::SetEnv("UX7_SOUND_WAVE", file.c_str());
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
        // The burst and 0.8 s after its start.
        ASSERT_TRUE(flushUntilPlaying(*object)) << "the stream service never started the buffer";
        flushFor(40);
        object->cancel();
        object->deactivate();
        ASSERT_TRUE(initializeDevice(0));
        testhost::UnsetEnv("UX7_SOUND_WAVE");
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

TEST_F(WaveFileDeviceTest, AWriteNeverReachesBackIntoFramesAlreadyDue) {
    // A card plays on in real time whenever its mixer thread runs: what was
    // due before a write is what the buffer held then, however late the
    // machine runs the thread. A write lands at its Unlock; the mixer never
    // reads what the writer is still writing, however slow the writer is.
    const std::string file = dir.Path() + "/played.wav";
    testhost::SetEnv("UX7_SOUND_WAVE", file.c_str());
    dsx::UseMemoryDevice(false);
    HMODULE dll = LoadLibraryA("dsound.dll");
    ASSERT_NE(dll, nullptr);
    using Create = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
    const Create create = ProcAs<Create>(GetProcAddress(dll, "DirectSoundCreate"));
    ASSERT_NE(create, nullptr);
    LPDIRECTSOUND device = nullptr;
    ASSERT_EQ(create(nullptr, &device, nullptr), DS_OK);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    // One second of 44.1 kHz mono at the card's own rate: one frame a frame.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;  // the whole DirectX 7 description
    desc.dwBufferBytes = 88200;
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    using Clock = std::chrono::steady_clock;
    // Fills the whole buffer; a slow writer stops half-way for a while, long
    // enough for the mixer to run meanwhile. Gives the time just before the
    // Unlock.
    const auto fill = [buffer](int16_t value, bool slow, Clock::time_point& unlocking) {
        LPVOID part = nullptr;
        DWORD bytes = 0;
        ASSERT_EQ(buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        int16_t* samples = static_cast<int16_t*>(part);
        for (DWORD i = 0; i < bytes / 2; ++i) {
            samples[i] = value;
            if (slow && i == bytes / 4) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        unlocking = Clock::now();
        ASSERT_EQ(buffer->Unlock(part, bytes, nullptr, 0), DS_OK);
    };
    Clock::time_point unlocking;
    fill(8000, false, unlocking);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const auto playing = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    fill(-8000, true, unlocking);
    EXPECT_EQ(buffer->Stop(), DS_OK);
    buffer->Release();
    device->Release();  // the last release closes the file
    FreeLibrary(dll);
    testhost::UnsetEnv("UX7_SOUND_WAVE");

    const std::string bytes = dir.Read("played.wav");
    ASSERT_GT(bytes.size(), 44u);
    // Silence before the play, the first fill until the second's Unlock, the
    // second after it, silence after the stop: never the first fill again.
    size_t first = 0, second = 0;
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        int16_t l;
        std::memcpy(&l, bytes.data() + at, 2);
        if (l == 8000) {
            EXPECT_EQ(second, 0u) << "the first fill after the second, at frame " << (at - 44) / 4;
            ++first;
        } else if (l == -8000) {
            ++second;
        } else {
            ASSERT_EQ(l, 0) << "at frame " << (at - 44) / 4;
        }
    }
    const double due = std::chrono::duration<double>(unlocking - playing).count() * 44100.0;
    EXPECT_GE(static_cast<double>(first), due - 1.0) << "every frame due before the Unlock played the first fill";
}

TEST_F(WaveFileDeviceTest, TheMicrophoneIsNeverLateWhateverItsFeederThreadIs) {
    // The capture device records in real time: the cursor read covers every
    // sample due since the start, however late the machine runs the feeder.
    soundtest::writePcmWave("voice.wav", 8000, 1, std::vector<int16_t>(8000, 1000));
    const std::string voice = dir.Path() + "/voice.wav";
    testhost::SetEnv("UX7_CAPTURE_WAVE", voice.c_str());
    dsx::UseMemoryDevice(false);
    HMODULE dll = LoadLibraryA("dsound.dll");
    ASSERT_NE(dll, nullptr);
    using Create = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUNDCAPTURE*, LPUNKNOWN);
    const Create create = ProcAs<Create>(GetProcAddress(dll, "DirectSoundCaptureCreate"));
    ASSERT_NE(create, nullptr);
    LPDIRECTSOUNDCAPTURE capture = nullptr;
    ASSERT_EQ(create(nullptr, &capture, nullptr), DS_OK);
    testhost::UnsetEnv("UX7_CAPTURE_WAVE");
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    DSCBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 32768;
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDCAPTUREBUFFER buffer = nullptr;
    ASSERT_EQ(capture->CreateCaptureBuffer(&desc, &buffer, nullptr), DS_OK);
    using Clock = std::chrono::steady_clock;
    ASSERT_EQ(buffer->Start(DSCBSTART_LOOPING), DS_OK);
    const auto started = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const auto asked = Clock::now();
    DWORD position = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&position, nullptr), DS_OK);
    EXPECT_EQ(buffer->Stop(), DS_OK);
    buffer->Release();
    capture->Release();
    FreeLibrary(dll);

    const double due = std::chrono::duration<double>(asked - started).count() * 8000.0;
    EXPECT_GE(position / 2.0, due - 1.0);
}

TEST_F(WaveFileDeviceTest, OnTheTestClockTheDevicesPlayAndRecordExactlyTheTimeItMoved) {
    // However the machine runs their threads meanwhile: the system's time
    // passing does not count.
    W32_SetTestClock(1, 1000);
    soundtest::writePcmWave("voice.wav", 8000, 1, std::vector<int16_t>(8000, 1000));
    const std::string voice = dir.Path() + "/voice.wav";
    const std::string file = dir.Path() + "/played.wav";
    testhost::SetEnv("UX7_CAPTURE_WAVE", voice.c_str());
    testhost::SetEnv("UX7_SOUND_WAVE", file.c_str());
    dsx::UseMemoryDevice(false);
    HMODULE dll = LoadLibraryA("dsound.dll");
    ASSERT_NE(dll, nullptr);
    using CreateCapture = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUNDCAPTURE*, LPUNKNOWN);
    using Create = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
    const CreateCapture createCapture = ProcAs<CreateCapture>(GetProcAddress(dll, "DirectSoundCaptureCreate"));
    const Create create = ProcAs<Create>(GetProcAddress(dll, "DirectSoundCreate"));
    ASSERT_NE(createCapture, nullptr);
    ASSERT_NE(create, nullptr);
    LPDIRECTSOUNDCAPTURE capture = nullptr;
    ASSERT_EQ(createCapture(nullptr, &capture, nullptr), DS_OK);
    LPDIRECTSOUND device = nullptr;
    ASSERT_EQ(create(nullptr, &device, nullptr), DS_OK);
    testhost::UnsetEnv("UX7_CAPTURE_WAVE");
    testhost::UnsetEnv("UX7_SOUND_WAVE");

    WAVEFORMATEX voiceFormat{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    DSCBUFFERDESC captureDesc{};
    captureDesc.dwSize = sizeof captureDesc;
    captureDesc.dwBufferBytes = 32768;
    captureDesc.lpwfxFormat = &voiceFormat;
    LPDIRECTSOUNDCAPTUREBUFFER microphone = nullptr;
    ASSERT_EQ(capture->CreateCaptureBuffer(&captureDesc, &microphone, nullptr), DS_OK);
    ASSERT_EQ(microphone->Start(DSCBSTART_LOOPING), DS_OK);

    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 88200;
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    LPVOID part = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    for (DWORD i = 0; i < bytes / 2; ++i) static_cast<int16_t*>(part)[i] = 8000;
    ASSERT_EQ(buffer->Unlock(part, bytes, nullptr, 0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    DWORD recorded = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_EQ(microphone->GetCurrentPosition(&recorded, nullptr), DS_OK);
    EXPECT_EQ(recorded, 0u);
    W32_AdvanceTestClock(250);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_EQ(microphone->GetCurrentPosition(&recorded, nullptr), DS_OK);
    EXPECT_EQ(recorded, 250u * 16);  // 16 bytes a millisecond
    EXPECT_EQ(buffer->Stop(), DS_OK);
    microphone->Stop();
    microphone->Release();
    capture->Release();
    buffer->Release();
    device->Release();  // the last release closes the file
    FreeLibrary(dll);

    // 250 ms of the card's 44.1 kHz, all of it the buffer's.
    const std::vector<int16_t> samples = waveSamples(dir.Read("played.wav"));
    EXPECT_EQ(samples.size(), 2u * 11025);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 8000), static_cast<std::ptrdiff_t>(samples.size()));
}
