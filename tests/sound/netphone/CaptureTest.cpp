// Capture: loudness, voice gate and lead-in of the input device, the
// DirectSound capture device over the memory capture device and mixer, and
// the audio device's net-phone switch.
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "lpcm/source/Bitstream.h"
#include "netphone/DsCaptureDevice.h"
#include "netphone/LpcmInputCodec.h"
#include "support/DeviceTestSupport.h"

#include "platform/MultimediaTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace snd;

namespace {

// An input device without a sound system behind it.
class BareInput : public InputDevice {
public:
    void setInputLevel(float level) override { levels.push_back(level); }
    bool isDeviceOpen() const override { return false; }
    bool open() override { return false; }
    void close() override {}
    void capturing() { state_ = kCapturing; }
    std::vector<float> levels;
};

std::vector<int16_t> constant(int count, int16_t value) { return std::vector<int16_t>(static_cast<size_t>(count), value); }

// Feeds blocks of samples of an amplitude until the predicate holds; false
// after 'limit' blocks.
template <class Done>
bool feedUntil(InputDevice& d, int16_t amplitude, Done done, int limit = 400, size_t size = 400) {
    std::vector<int16_t> block(size);
    for (int b = 0; b < limit; ++b) {
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>(i & 1 ? amplitude : -amplitude);
        d.process(block.data(), static_cast<int32_t>(block.size()));
        if (done()) return true;
    }
    return false;
}

class CaptureTest : public soundtest::DeviceFolder {};

TEST_F(CaptureTest, EnvelopeAndLevelFollowTheInputWithoutACodec) {
    BareInput d;
    std::vector<int16_t> loud = constant(1, 16384);
    d.process(loud.data(), 1);
    EXPECT_FLOAT_EQ(d.envelope(), 0.05f);  // rising: 0.1 of the step
    // The level takes the single-precision complement of 0.999, not 0.001.
    const float envelope1 = d.envelope();
    const float level1 = (1.0f - 0.999f) * envelope1;
    EXPECT_EQ(d.level(), level1);
    std::vector<int16_t> quiet = constant(1, 0);
    d.process(quiet.data(), 1);
    EXPECT_EQ(d.envelope(), 0.9997f * envelope1);  // falling slowly
    EXPECT_EQ(d.level(), 0.999f * level1 + (1.0f - 0.999f) * d.envelope());
    // Falling towards a smaller value: the complement of 0.9997 for it.
    std::vector<int16_t> soft = constant(1, 328);
    const float before = d.envelope();
    d.process(soft.data(), 1);
    EXPECT_EQ(d.envelope(), 0.9997f * before + (1.0f - 0.9997f) * (328.0f / 32768.0f));
    EXPECT_EQ(d.writePosition(), 0);                  // no codec, no ring
    // Every block sets the microphone's level from control 504.
    ASSERT_EQ(d.levels.size(), 3u);
    EXPECT_FLOAT_EQ(d.levels[0], 51.0f / 15.0f);
    setControl(kCtlMicrophoneLevel, 4);
    d.process(quiet.data(), 1);
    EXPECT_FLOAT_EQ(d.levels.back(), 5.0f / 15.0f);
}

TEST_F(CaptureTest, TheGateOpensAboveThreeThresholdsAndClosesBelowOne) {
    // Gate setting 10: threshold (14 - 10) x 0.2 / 14 + 0.02 = 0.0771.
    BareInput d;
    const int16_t justBelow = static_cast<int16_t>(0.2300f * 32768);
    EXPECT_FALSE(feedUntil(d, justBelow, [&] { return d.talking(); }));
    EXPECT_GT(d.level(), 0.229f);
    // One sample at a time, the gate opens as the level passes 0.2314.
    const int16_t above = static_cast<int16_t>(0.24f * 32768);
    float before = 0.0f;
    ASSERT_TRUE(feedUntil(d, above, [&] {
        if (d.talking()) return true;
        before = d.level();
        return false;
    }, 100000, 1));
    EXPECT_LE(before, 0.23143f);
    EXPECT_GT(d.level(), 0.23142f);
    // Between the two thresholds it stays open.
    const int16_t middle = static_cast<int16_t>(0.08f * 32768);
    EXPECT_FALSE(feedUntil(d, middle, [&] { return !d.talking(); }));
    ASSERT_TRUE(feedUntil(d, 0, [&] {
        if (!d.talking()) return true;
        before = d.level();
        return false;
    }, 100000, 1));
    EXPECT_GE(before, 0.07714f);
    EXPECT_LT(d.level(), 0.07715f);
    // A quieter setting opens sooner: setting 14 gives 0.02.
    setControl(kCtlVoiceGate, 14);
    ASSERT_TRUE(feedUntil(d, static_cast<int16_t>(0.07f * 32768), [&] { return d.talking(); }));
}

TEST_F(CaptureTest, ManualTalkModeLeavesTheGateToTheTalkSwitch) {
    BareInput d;
    d.setTalk(true);  // not in manual mode: ignored
    EXPECT_FALSE(d.talking());
    setControl(kCtlManualTalk, 1);
    EXPECT_FALSE(feedUntil(d, 30000, [&] { return d.talking(); }, 50));
    d.setTalk(true);
    EXPECT_TRUE(d.talking());
    d.capturing();
    EXPECT_EQ(d.getState(), 2 + 16);
    d.setCodec(1);
    EXPECT_EQ(d.getState(), 3 + 16);
    d.setTalk(false);
    EXPECT_EQ(d.getState(), 3);
}

TEST_F(CaptureTest, CodecsComeAndGoWithTheirRing) {
    BareInput d;
    d.setCodec(1);
    InputCodec* first = d.codec();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(d.frameSize(), 180);
    EXPECT_EQ(d.ringSize(), 3600);
    d.setCodec(1);
    EXPECT_EQ(d.codec(), first);  // the same codec stays
    d.setCodec(7);  // no such codec: none
    EXPECT_EQ(d.codec(), nullptr);
    EXPECT_EQ(d.ringSize(), 0);
    uint8_t packet[64];
    EXPECT_EQ(d.getData(packet, 64), 0);
}

// While the gate is closed the ring keeps the last 19 frames; when speech
// opens it they are sent before it, and each frame dropped meanwhile went
// out as a silent frame.
TEST_F(CaptureTest, SpeechIsSentWithItsLeadIn) {
    BareInput d;
    d.setCodec(1);
    auto* codec = static_cast<LpcmInputCodec*>(d.codec());
    std::vector<int16_t> silence = constant(180 * 25, 0);
    d.process(silence.data(), static_cast<int32_t>(silence.size()));
    // 25 frames into a ring of 20: from the 20th on, the ring is full at the
    // end of every frame and drops its oldest; 6 silent frames are pending.
    EXPECT_EQ(bitstreamCount(codec->pending()), 6);
    EXPECT_EQ(bitstreamPeek(codec->pending(), 6, 0), 0u);
    EXPECT_EQ(d.overruns(), 0);
    ASSERT_TRUE(feedUntil(d, 20000, [&] { return d.talking(); }));
    // The silent frames, then the 19 frames the ring held and the speech.
    bitstream* pending = codec->pending();
    int32_t silent = 0;
    while (bitstreamCount(pending) > 0 && bitstreamPeek(pending, 1, 0) == 0) {
        bitstreamRead(pending, 1);
        ++silent;
    }
    EXPECT_GE(silent, 6);
    int32_t frames = 0;
    while (bitstreamCount(pending) > 0) {
        ASSERT_EQ(bitstreamRead(pending, 1), 1u);
        int32_t v, p, e, rc[10];
        ASSERT_EQ(readFrame(pending, v, p, e, rc), 0);
        ++frames;
    }
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 19 + 400 * 400 / 180);
    EXPECT_EQ((d.writePosition() - d.readPosition() + d.ringSize()) % d.ringSize() < 180, true);
}

// The capture device on the memory capture device and mixer.
class DsCaptureTest : public soundtest::DeviceFolder {
protected:
    void SetUp() override {
        soundtest::DeviceFolder::SetUp();
        mmx::MixerScript m;
        m.mixers = 1;
        mmx::SourceLine mic;
        mic.lineId = 21;
        mic.controlId = 201;
        mic.value = 13107;  // 0.2 of 65,535
        m.recording = {mic};
        mmx::UseMemoryMixer(m);
    }
    DWORD micValue() { return mmx::MemoryMixer().recording[0].value; }
};

TEST_F(DsCaptureTest, OpensStartsPollsAndPutsTheLevelBack) {
    DsCaptureDevice d;
    ASSERT_TRUE(d.open());
    EXPECT_TRUE(d.isDeviceOpen());
    EXPECT_EQ(d.getState(), 1);
    EXPECT_FLOAT_EQ(d.savedInputLevel(), 0.2f);
    ASSERT_TRUE(d.startCapture());
    EXPECT_TRUE(d.startCapture());  // already running
    EXPECT_EQ(d.getState(), 2);
    dsx::CaptureDevice* capture = dsx::MemoryCapture();
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(capture->buffers.size(), 1u);
    dsx::CaptureBuffer* buffer = capture->buffers[0];
    EXPECT_EQ(buffer->desc.dwBufferBytes, 32768u);
    EXPECT_EQ(buffer->format.nSamplesPerSec, 8000u);
    EXPECT_TRUE(buffer->capturing);
    EXPECT_TRUE(buffer->looping);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Initializing DirectSound capture device...",
                                                    "Mic input control found", "...Ok.",
                                                    "Creating capture (size = 32768)...", "Capture started !"}));

    // Fewer than 256 bytes wait; then whole 4-byte steps are processed.
    std::vector<int16_t> loud = constant(100, 8000);
    buffer->Feed(loud.data(), loud.size());
    d.poll();
    EXPECT_EQ(d.readOffset(), 0u);
    buffer->Feed(loud.data(), 31);
    d.poll();
    EXPECT_EQ(d.readOffset(), 260u);
    EXPECT_GT(d.envelope(), 0.2f);
    // Control 504 at 50 asks 3.4 of the range: capped at full.
    EXPECT_EQ(micValue(), 65535u);
    EXPECT_FLOAT_EQ(d.lastLevelSet(), 51.0f / 15.0f);
    // Reading across the buffer's end takes both parts of the lock.
    std::vector<int16_t> lots = constant(16300, 100);
    buffer->Feed(lots.data(), lots.size());
    d.poll();
    EXPECT_EQ(d.readOffset(), (260u + 32600u) % 32768u);

    d.close();
    EXPECT_EQ(d.getState(), 0);
    EXPECT_FALSE(d.isDeviceOpen());
    EXPECT_TRUE(buffer->isReleased());
    EXPECT_EQ(micValue(), 13107u);  // 0.2 again
    EXPECT_EQ(mmx::OpenMixers(), 0);
    const std::vector<std::string> lines = logLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"Capture stopped", "DSound capture finished."}));
}

TEST_F(DsCaptureTest, FailuresAreLoggedAndLeaveTheLastGoodState) {
    {
        dsx::NextCaptureScript().create = DSERR_NODRIVER;
        DsCaptureDevice d;
        EXPECT_FALSE(d.open());
        EXPECT_EQ(d.getState(), 0);
        const std::vector<std::string> lines = logLines();
        EXPECT_EQ(lines.back(), "ERROR !Cannot get DSound capture interface !");
    }
    {
        dsx::NextCaptureScript() = dsx::CaptureScript();
        dsx::NextCaptureScript().start = DSERR_GENERIC;
        DsCaptureDevice d;
        ASSERT_TRUE(d.open());
        EXPECT_FALSE(d.startCapture());
        EXPECT_EQ(d.getState(), 1);
        EXPECT_EQ(d.buffer(), nullptr);
        EXPECT_TRUE(dsx::MemoryCapture()->buffers[0]->isReleased());
        EXPECT_EQ(logLines().back(), "ERROR !Cannot create capture buffer !");
    }
    {
        dsx::NextCaptureScript() = dsx::CaptureScript();
        DsCaptureDevice d;
        ASSERT_TRUE(d.open());
        ASSERT_TRUE(d.startCapture());
        dsx::CaptureDevice* capture = dsx::MemoryCapture();
        std::vector<int16_t> some = constant(200, 1);
        capture->buffers[0]->Feed(some.data(), some.size());
        capture->script.lock = DSERR_BUFFERLOST;
        logLines();
        d.poll();
        EXPECT_EQ(d.getState(), 1);  // capture stopped
        EXPECT_EQ(d.buffer(), nullptr);
        EXPECT_EQ(logLines(), (std::vector<std::string>{"Capture stopped", "ERROR !Capture lock error. 0 400"}));
    }
}

TEST_F(DsCaptureTest, TheNetPhoneSwitchDrivesCaptureThroughTheDevice) {
    startDevice();
    AudioDevice* device = AudioDevice::current();
    EXPECT_EQ(device->captureDevice(), nullptr);
    EXPECT_EQ(getControl(kCtlCaptureState), 0);
    setNetPhoneActive(true);
    ASSERT_NE(device->captureDevice(), nullptr);
    EXPECT_EQ(getControl(kCtlCaptureState), 2);  // capturing, no codec
    setControl(kCtlVoiceCodec, 1);
    EXPECT_EQ(getControl(kCtlCaptureState), 3);
    // The stream service's tick polls it.
    dsx::CaptureBuffer* buffer = dsx::MemoryCapture()->buffers[0];
    std::vector<int16_t> loud = constant(8000, 20000);
    buffer->Feed(loud.data(), loud.size());
    device->rtTick();
    EXPECT_EQ(getControl(kCtlCaptureLevel), static_cast<int32_t>(device->captureDevice()->envelope() * 100.0f));
    EXPECT_GT(getControl(kCtlCaptureLevel), 50);
    EXPECT_EQ(getControl(kCtlCaptureState), 3 + 16);  // the gate opened
    uint8_t packet[64];
    const int32_t n = device->getInputData(packet, 64);
    EXPECT_GT(n, 0);
    EXPECT_LE(n, 64);
    device->resetInput();
    setNetPhoneActive(false);
    EXPECT_EQ(getControl(kCtlCaptureState) & 15, 0);  // closed
    EXPECT_TRUE(buffer->isReleased());
}

}  // namespace
