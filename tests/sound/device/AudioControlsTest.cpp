#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace snd;

namespace {

class AudioControlsTest : public soundtest::DeviceFolder {
protected:
    // The times "Unknown control code" was logged since the last call.
    int unknownLines() {
        const std::string log = drainAll();
        int n = 0;
        for (size_t at = log.find("Unknown control code"); at != std::string::npos;
             at = log.find("Unknown control code", at + 1))
            ++n;
        return n;
    }
};

}  // namespace

// Every code without a device: defaults, what a setting returns and what
// reads back.
TEST_F(AudioControlsTest, TableWithoutDevice) {
    struct Case {
        int32_t code;
        int32_t before;  // getControl at load
        int32_t value;
        int32_t set;     // setControl's answer
        int32_t after;   // getControl afterwards
    } cases[] = {
        {kCtlSoundOn, 0, 1, 0, 0},          // no device: (value = 0)
        {kCtlOutputRate, 2, 3, 1, 3},       // 48,000 Hz
        {kCtlOutputRate, 3, 0, 1, 0},       // the card's own format
        {kCtlOutputRate, 0, 4, 0, 0},       // outside the rate table: refused
        {kCtlVoiceCount, 2, 0, 1, 0},       // 0: the flush uses 16
        {kCtlVoiceCount, 0, 3, 1, 3},       // 32
        {kCtlVoiceCount, 3, 10, 1, 10},     // 4,096, the doubling rule
        {kCtlVoiceCount, 10, 11, 0, 10},    // beyond the voice table: refused
        {kCtlVoiceCount, 10, -1, 0, 10},
        {kCtl3dAlgorithm, 0, 3, 1, 3},
        {kCtlUnused203, 0, 5, 1, 0},        // no effect
        {kCtlMirrorListener, 0, 7, 1, 1},   // flags store 1
        {kCtlHardware, 1, 0, 1, 0},
        {kCtlEax, 0, 1, 1, 1},              // 301 cleared it above
        {kCtlZoomFx, 0, 1, 1, 1},
        {kCtlFlag304, 1, 0, 1, 0},
        {kCtlNetPhoneOnly, 0, 1, 1, 1},
        {kCtlMute, 0, 1, 1, 1},
        {kCtlEax1Only, 0, 1, 1, 1},
        {kCtlMicrophoneLevel, 50, 7, 1, 7},
        {kCtlVoiceGate, 10, 3, 1, 3},
        {kCtlVoiceCodec, 0, 2, 1, 1},
        {kCtlCaptureLevel, 0, 0, 1, 0},     // read only; equal value taken
        {kCtlCaptureState, 0, 0, 1, 0},
        {kCtlUnused512, 0, 0, 1, 0},
        {kCtlManualTalk, 0, 1, 1, 1},
        {kCtlTalk, 0, 1, 1, 0},
        {kCtlFlag522, 0, 1, 1, 1},
        {kCtlFlag523, 1, 0, 1, 0},
        {kCtlDeviceOption, -1, 5, 0, -1},   // needs a device
        {kCtlObjectAcoustics, 0, 1, 1, 1},
        {kCtlUnused2000, 0, 9, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getControl(c.code), c.before) << c.code;
        EXPECT_EQ(setControl(c.code, c.value), c.set) << c.code << " = " << c.value;
        EXPECT_EQ(getControl(c.code), c.after) << c.code;
    }
    EXPECT_EQ(unknownLines(), 0);
    EXPECT_EQ(audioSettings().soundOn, 1);  // stored although the answer was 0
    EXPECT_EQ(audioSettings().voiceCount, 4096);
    EXPECT_EQ(voiceLimit(), 4096);
    setControl(kCtlVoiceCount, 0);
    EXPECT_EQ(voiceLimit(), 16);
}

TEST_F(AudioControlsTest, HardwareSetsTheExtensionFlags) {
    setControl(kCtlFlag304, 0);
    EXPECT_EQ(setControl(kCtlHardware, 0), 1);
    EXPECT_EQ(getControl(kCtlHardware), 0);
    EXPECT_EQ(getControl(kCtlEax), 0);
    EXPECT_EQ(getControl(kCtlFlag304), 1);
    EXPECT_EQ(setControl(kCtlHardware, 5), 1);
    EXPECT_EQ(getControl(kCtlEax), 1);
}

// An unrecognised code is logged by the read that compares and by the store.
TEST_F(AudioControlsTest, UnknownCodes) {
    drainAll();
    EXPECT_EQ(setControl(9999, 0), 1);
    EXPECT_EQ(unknownLines(), 1);
    EXPECT_EQ(setControl(9999, 5), 1);
    EXPECT_EQ(drainAll(), "ERROR !Unknown control code 9999\nERROR !Unknown control code 9999\n");
    EXPECT_EQ(getControl(9999), 0);
    EXPECT_EQ(unknownLines(), 1);
    // 501 is taken, but reads as unknown; 510 and 512 take only their value.
    EXPECT_EQ(setControl(kCtlUnused501, 3), 1);
    EXPECT_EQ(unknownLines(), 0);
    EXPECT_EQ(getControl(kCtlUnused501), 0);
    EXPECT_EQ(unknownLines(), 1);
    EXPECT_EQ(setControl(kCtlCaptureLevel, 4), 1);
    EXPECT_EQ(unknownLines(), 1);
    EXPECT_EQ(setControl(kCtlUnused512, 1), 1);
    EXPECT_EQ(unknownLines(), 1);
}

TEST_F(AudioControlsTest, RunningLocksFourCodes) {
    DsAudioDevice* device = startDevice();
    ASSERT_TRUE(device && device->isRunning());
    EXPECT_EQ(getControl(kCtlSoundOn), 1);
    EXPECT_EQ(setControl(kCtlSoundOn, 1), 1);  // matches the running device
    EXPECT_EQ(setControl(kCtlSoundOn, 0), 0);  // never stops it
    EXPECT_TRUE(device->isRunning());
    struct Case {
        int32_t code, value;
        int32_t set;
    } cases[] = {
        {kCtlOutputRate, 3, 0}, {kCtlOutputRate, 2, 1},  // the same value is taken
        {kCtl3dAlgorithm, 2, 0}, {kCtlUnused203, 1, 0},  {kCtlHardware, 0, 0},
        {kCtlEax, 0, 1},         {kCtlVoiceCount, 1, 1}, {kCtlDeviceOption, 4, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(setControl(c.code, c.value), c.set) << c.code;
    EXPECT_EQ(getControl(kCtlOutputRate), 2);
    EXPECT_EQ(getControl(kCtlHardware), 1);
    // Stopped, the same codes are taken; the next start mixes at 44.1 kHz
    // however high the output rate.
    deviceDone();
    EXPECT_EQ(setControl(kCtlOutputRate, 3), 1);
    EXPECT_EQ(getControl(kCtlOutputRate), 3);
    ASSERT_TRUE(device->start());
    EXPECT_EQ(device->mixFormat().sampleRate(), 44100u);
    EXPECT_EQ(memory()->primaryBuffer->format.nSamplesPerSec, 48000u);
}
