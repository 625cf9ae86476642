// A process that exits while the sound device runs, in the test's own
// program (the JVM hosts: DeviceAtProcessEndJniTest.cpp): it ends with its
// own exit code, and the wave-file device's file is whole. Under
// ThreadSanitizer a race on the way out ends the process with the
// sanitizer's code instead.
#include "base/ILock.h"
#include "device/AudioControls.h"
#include "device/DeviceLife.h"
#include "io/SampleLoader.h"
#include "io/WaveFile.h"
#include "support/DeviceTestSupport.h"

#include "platform/Win32Test.h"

#include "DeathTests.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace snd;

namespace {

class DeviceAtProcessEnd : public soundtest::DeviceFolder {};

TEST_F(DeviceAtProcessEnd, AProcessThatExitsWhileTheDeviceRunsEndsWithItsCode) {
    testhost::SetEnv("UX7_SOUND_WAVE", (dir / "played.wav").c_str());
    dsx::UseMemoryDevice(false);
    UX7_EXPECT_EXIT(
        {
            // The device plays 50 ms of the test clock before the exit,
            // however long the machine takes over it.
            W32_SetTestClock(1, 1000);
            setControl(kCtlSoundOn, 1);
            if (!initializeDevice(3)) std::_Exit(9);
            W32_AdvanceTestClock(50);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
    testhost::UnsetEnv("UX7_SOUND_WAVE");
    EXPECT_TRUE(soundtest::wholeDeviceWave(dir.Read("played.wav")));
}

// What the exit's last steps use, in the statement's process.
constexpr size_t kSampleCount = 4000;
WaveFile* sampleFile = nullptr;
std::string* childFolder = nullptr;

int16_t sampleAt(size_t i) { return static_cast<int16_t>(7 * i - 9000); }

// Memory that the loader fills.
class Samples : public ILock {
public:
    bool lock(LockRegion& region, uint32_t) override {
        region.first = data.data();
        region.firstBytes = static_cast<uint32_t>(data.size() * 2);
        return true;
    }
    void unlock(const LockRegion&) override {}

    std::vector<int16_t> data = std::vector<int16_t>(kSampleCount, 0);
};

// The loader thread reads a sample while the process ends: after the
// statics made since the device started are destroyed (exit handlers and
// destructors run in the reverse order of their making), before the
// device's own handler stops the thread. A wrong read ends the process
// with 8.
void loadWhileTheProcessEnds() {
    Samples memory;
    {
        AudioLoader loader(sampleFile, &memory);
        loader.submit(true);
        while (loader.queued()) std::this_thread::yield();
    }
    for (size_t i = 0; i < kSampleCount; ++i) {
        if (memory.data[i] != sampleAt(i)) std::_Exit(8);
    }
}

// The statement's process makes a folder of its own; it goes last.
void removeChildFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(*childFolder, ignored);
}

// What the library first reaches once the device runs (here the table of
// open files, made at the first file) still serves its threads when the
// process ends, until the device is stopped.
TEST_F(DeviceAtProcessEnd, WhatTheLibraryMakesWhileTheDeviceRunsServesItsThreadsToTheEnd) {
    // A process of its own, in which nothing was made before the device.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UX7_EXPECT_EXIT(
        {
            childFolder = new std::string(dir.Path());
            std::atexit(removeChildFolder);
            testhost::SetEnv("UX7_SOUND_WAVE", (dir / "played.wav").c_str());
            dsx::UseMemoryDevice(false);
            setControl(kCtlSoundOn, 1);
            if (!initializeDevice(3)) std::_Exit(9);
            std::atexit(loadWhileTheProcessEnds);
            std::vector<int16_t> samples(kSampleCount);
            for (size_t i = 0; i < kSampleCount; ++i) samples[i] = sampleAt(i);
            soundtest::writePcmWave("voice.wav", 22050, 1, samples);
            sampleFile = new WaveFile;
            if (!sampleFile->open("voice.wav", kOpenRead)) std::_Exit(10);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

}  // namespace
