// The engine on the system's DirectSound, which no test scripts: on Windows
// "dsound.dll" itself (under Wine, Wine's own, playing into ALSA's null
// device), on Linux the stand-in's wave-file device. The cases hold for any
// DirectSound that plays, and leave alone what the device's own clock
// decides (where a playing cursor stands).
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DeviceLife.h"
#include "device/DirectSoundLibrary.h"
#include "device/DsAudioDevice.h"
#include "device/DsStream.h"
#include "stream/StreamCache.h"
#include "support/DeviceTestSupport.h"

#include "platform/Win32Test.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace snd;

namespace {

using Lines = std::vector<std::string>;

class SystemDeviceTest : public soundtest::DeviceFolder {
protected:
    void SetUp() override {
        DeviceFolder::SetUp();
        dsx::ResetMemoryDevice();  // the system's device
        // Where the Linux stand-in writes what plays.
        testhost::SetEnv("UX7_SOUND_WAVE", (dir.Path() + "/played.wav").c_str());
    }
    void TearDown() override {
        DeviceFolder::TearDown();
        testhost::UnsetEnv("UX7_SOUND_WAVE");
    }

    // The lines that hold the text.
    static Lines with(const Lines& lines, const std::string& text) {
        Lines found;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
    std::unique_ptr<DsStream> make(uint32_t rate, uint32_t channels, int32_t mode3d, uint32_t flags) {
        SmallFmt format;
        format.set(rate, channels, 16);
        StreamCache* cache = getStreamCache(format, 6620, mode3d);
        return std::unique_ptr<DsStream>(
            static_cast<DsStream*>(AudioDevice::current()->createStream(cache, flags, mode3d)));
    }
};

// The start's report, in the device's order, with the system's answers.
TEST_F(SystemDeviceTest, StartsWithItsPrimaryBufferAndListener) {
    logLines();
    DsAudioDevice* device = startDevice();
    ASSERT_NE(device, nullptr);
    const Lines lines = logLines();
    EXPECT_TRUE(device->isRunning());
    // Each step in turn; the values between are the device's.
    const char* steps[] = {"Initializing DirectSound playback device...",
                           "Primary buffer created.",
                           "Playback format is set : sampling rate = 44100, num channels = 2.",
                           "Direct sound audio device initialized successfully :",
                           "DX Version : 7",
                           "Hardware ",
                           "Extensions ",
                           "SIMD render ",
                           "num channels 16"};
    auto at = lines.begin();
    for (const char* step : steps) {
        at = std::find_if(at, lines.end(), [&](const std::string& line) { return line.rfind(step, 0) == 0; });
        ASSERT_NE(at, lines.end()) << "no \"" << step << "\" after the steps before it in:\n"
                                   << ::testing::PrintToString(lines);
    }
    for (const char* refused : {"Cannot set high priority level !", "Cannot get device capabilities !",
                                "Cannot create primary buffer !", "Cannot set playback format !",
                                "Cannot create dsound listener !", "Cannot create test buffer !"})
        EXPECT_EQ(with(lines, refused), Lines{}) << refused;
    ASSERT_NE(device->primaryBuffer(), nullptr);
    ASSERT_NE(device->listener(), nullptr);
    EXPECT_EQ(device->mixFormat().sampleRate(), 44100u);
    EXPECT_EQ(device->mixFormat().channels(), 2u);

    // The primary buffer plays, in the format that was set.
    DWORD status = 0;
    ASSERT_TRUE(SUCCEEDED(device->primaryBuffer()->GetStatus(&status)));
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    WAVEFORMATEX format{};
    DWORD written = 0;
    ASSERT_TRUE(SUCCEEDED(device->primaryBuffer()->GetFormat(&format, sizeof format, &written)));
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.wBitsPerSample, 16);
}

// Stopping gives back every interface before the device, and the device's
// reference on the library; deleting it gives back the last.
TEST_F(SystemDeviceTest, StopsGivingEverythingBack) {
    DsAudioDevice* device = startDevice();
    ASSERT_NE(device, nullptr);
    auto stream = make(22050, 1, 1, kStreamAlways);
    ASSERT_TRUE(stream->hasBuffer());
    stream.reset();
    deviceDone();
    EXPECT_FALSE(device->isRunning());
    EXPECT_EQ(device->directSound(), nullptr);
    EXPECT_EQ(device->primaryBuffer(), nullptr);
    EXPECT_EQ(device->listener(), nullptr);
    EXPECT_EQ(device->testBuffer(), nullptr);
    EXPECT_EQ(directSoundReferences(), 1);  // the device's own
    ASSERT_TRUE(initializeDevice(0));
    EXPECT_EQ(directSoundReferences(), 0);
    EXPECT_EQ(W32_ModuleReferences("dsound.dll"), 0);

    // And it starts again.
    EXPECT_NE(startDevice(), nullptr);
    EXPECT_TRUE(AudioDevice::current()->isRunning());
}

// With the output rate at 0 the device keeps the card's primary format and
// mixes at its rate (at most 44,100 Hz).
TEST_F(SystemDeviceTest, KeepsTheCardsFormat) {
    setControl(kCtlOutputRate, 0);
    logLines();
    DsAudioDevice* device = startDevice();
    ASSERT_NE(device, nullptr);
    const Lines lines = with(logLines(), "Playback format is");
    ASSERT_EQ(lines.size(), 1u);
    int rate = 0, channels = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "Playback format is : sampling rate = %d, num channels = %d.", &rate,
                          &channels),
              2)
        << lines[0];
    EXPECT_GT(rate, 0);
    EXPECT_GT(channels, 0);
    EXPECT_EQ(device->mixFormat().sampleRate(), static_cast<uint32_t>(std::min(rate, 44100)));
}

// Output streams of every kind the flush asks for: the buffer as asked, its
// 3-D interface, the stream service's first fill (nothing plays: no voice)
// and the cursors of a stopped buffer.
TEST_F(SystemDeviceTest, OutputStreams) {
    ASSERT_NE(startDevice(), nullptr);
    const struct {
        const char* why;
        uint32_t rate, channels;
        int32_t mode3d;
        uint32_t flags;
    } cases[] = {
        {"2-D mono", 22050, 1, 0, kStreamAlways},
        {"2-D stereo", 44100, 2, 0, kStreamAlways | kStreamFrequency},
        {"3-D", 44100, 1, 1, kStreamAlways | kStreamMuteAtMax},
        {"3-D head-relative", 22050, 1, 2, kStreamAlways | kStreamStickyFocus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto stream = make(c.rate, c.channels, c.mode3d, c.flags);
        ASSERT_TRUE(stream->hasBuffer());
        EXPECT_EQ(stream->buffer3d() != nullptr, c.mode3d != 0);
        WAVEFORMATEX format{};
        DWORD written = 0;
        ASSERT_TRUE(SUCCEEDED(stream->buffer()->GetFormat(&format, sizeof format, &written)));
        EXPECT_EQ(format.nSamplesPerSec, c.rate);
        EXPECT_EQ(format.nChannels, c.channels);
        DSBCAPS caps{};
        caps.dwSize = sizeof caps;
        ASSERT_TRUE(SUCCEEDED(stream->buffer()->GetCaps(&caps)));
        EXPECT_EQ(caps.dwBufferBytes, stream->bufferSize());

        // Not started: the cursor at 0, the first fill writes silence up to
        // 80 ms ahead and starts nothing.
        EXPECT_FALSE(stream->isPlaying());
        EXPECT_EQ(stream->getPlayPosition(), 0u);
        const uint32_t ahead = 2 * 40 * c.rate * c.channels * 2 / 1000 / 4 * 4;
        stream->fill(40);
        EXPECT_EQ(stream->writePos(), std::min(ahead, stream->bufferSize() - 8));
        EXPECT_FALSE(stream->isPlaying());

        // The whole buffer, locked from the write position, comes in two
        // parts that meet there.
        LockRegion region;
        ASSERT_TRUE(stream->lock(region, 0));
        EXPECT_EQ(region.firstBytes, stream->bufferSize() - stream->writePos());
        EXPECT_EQ(region.secondBytes, stream->writePos());
        stream->unlock(region);

        // Started and stopped again; rewound, the cursor is at 0.
        stream->play();
        EXPECT_TRUE(stream->isPlaying());
        EXPECT_LT(stream->getPlayPosition(), stream->bufferSize());
        stream->stop();
        EXPECT_FALSE(stream->isPlaying());
        stream->setPlayPosition(0);
        EXPECT_EQ(stream->getPlayPosition(), 0u);
    }
}

// The stream service's timer runs on the system's clock; stopping the
// device stops it.
TEST_F(SystemDeviceTest, TheStreamServiceTimerStopsWithTheDevice) {
    ASSERT_NE(startDevice(true), nullptr);
    EXPECT_TRUE(AudioDevice::current()->streamServiceRunning());
    EXPECT_EQ(W32_LiveTimers(), 1);
    deviceDone();
    EXPECT_FALSE(AudioDevice::current()->streamServiceRunning());
    EXPECT_EQ(W32_LiveTimers(), 0);
}

}  // namespace
