#include "base/RenderSwitches.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "device/InputDevice.h"
#include "device/RenderLock.h"
#include "mix/Mixer.h"
#include "scene/SoundObject.h"
#include "scene/VGroup.h"
#include "source/SoundSource.h"
#include "support/DeviceTestSupport.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <vector>

using namespace snd;

namespace {

class AudioDeviceTest : public soundtest::DeviceFolder {};

// A capture device that records what the audio device asks of it.
class FakeCapture : public InputDevice {
public:
    void setInputLevel(float) override {}
    int32_t getState() const override { return state; }
    void setTalk(bool on) override { talk = on; }
    bool isDeviceOpen() const override { return state != 0; }
    bool open() override {
        state = 1;
        ++opens;
        return true;
    }
    void close() override {
        state = 0;
        ++closes;
    }
    bool startCapture() override {
        state = 2;
        return true;
    }
    void poll() override {
        ++polls;
        if (throwOnPoll) throw 7;
    }
    void resetCodec() override { ++resets; }
    void setCodec(int32_t id) override { codec = id; }
    int32_t getData(uint8_t* buffer, int32_t length) override {
        if (length > 0) buffer[0] = 42;
        return length > 0 ? 1 : 0;
    }
    float envelope() const override { return 0.379f; }

    int32_t state = 0;
    bool talk = false;
    int opens = 0, closes = 0, polls = 0, resets = 0;
    int32_t codec = -1;
    bool throwOnPoll = false;
};

// The DirectSound device with the flush's elapsed time recorded and a fake
// capture device.
class RecordingDevice : public DsAudioDevice {
public:
    void flushAll(uint32_t elapsedMs) override {
        elapsed.push_back(elapsedMs);
        DsAudioDevice::flushAll(elapsedMs);
    }
    InputDevice* createCaptureDevice() override {
        capture = new FakeCapture;
        return capture;
    }
    // The scene flush asks for the free hardware buffers: a failing driver
    // throws there.
    int32_t freeHardwareBuffers() override {
        if (throwInFlush) throw 3;
        return DsAudioDevice::freeHardwareBuffers();
    }
    std::vector<uint32_t> elapsed;
    FakeCapture* capture = nullptr;
    bool throwInFlush = false;
};

// Another thread can take the render lock and leave it. A lock left held
// ends the test program rather than hanging it.
void expectRenderLockFree() {
    auto taken = std::async(std::launch::async, [] { CriticalRegion locked(renderLock()); });
    if (taken.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the render lock is still held";
        std::terminate();
    }
}

}  // namespace

TEST_F(AudioDeviceTest, SoundOnBeforeAnyDevice) {
    EXPECT_EQ(setControl(kCtlSoundOn, 1), 0);  // no device: not in that state
    EXPECT_EQ(audioSettings().soundOn, 1);
    W32_SetTimersAvailable(0);
    EXPECT_TRUE(initializeDevice(77));
    EXPECT_FALSE(engineOff());
    EXPECT_EQ(deviceWindow(), 77);
    AudioDevice* device = AudioDevice::current();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isRunning());
    EXPECT_TRUE(device->isPresent());
    EXPECT_EQ(getControl(kCtlSoundOn), 1);
    // Running already: a second call only answers.
    EXPECT_TRUE(initializeDevice(-1));
    EXPECT_EQ(deviceWindow(), 77);  // -1 keeps the window
    EXPECT_EQ(AudioDevice::current(), device);
    // Done: stopped, kept; a window starts it again.
    deviceDone();
    EXPECT_FALSE(device->isRunning());
    EXPECT_EQ(getControl(kCtlSoundOn), 0);
    EXPECT_EQ(AudioDevice::current(), device);
    EXPECT_TRUE(initializeDevice(78));
    EXPECT_TRUE(device->isRunning());
    EXPECT_EQ(memory()->levels.back().first, HostWindow(78));
    // Window 0: stopped, deleted, engine off.
    EXPECT_TRUE(initializeDevice(0));
    EXPECT_EQ(AudioDevice::current(), nullptr);
    EXPECT_TRUE(engineOff());
    // A second device while one exists is refused.
    RecordingDevice first;
    EXPECT_EQ(soundtest::raisedText([] { RecordingDevice second; }), "Multiple instances of audio device");
    EXPECT_EQ(AudioDevice::current(), &first);
}

TEST_F(AudioDeviceTest, SoundOffMakesNoDevice) {
    EXPECT_TRUE(initializeDevice(12));
    EXPECT_FALSE(engineOff());
    EXPECT_EQ(AudioDevice::current(), nullptr);
    // The frame's flush only hands the log back.
    drainAll();
    logMessage("hello\n");
    char text[kFlushTextSize];
    EXPECT_TRUE(flushFrame(text, sizeof text));
    EXPECT_STREQ(text, "hello\n");
    EXPECT_FALSE(flushFrame(text, sizeof text));
    deviceDone();  // nothing to stop
    EXPECT_EQ(deviceAcousticsCaps(), 0);
}

TEST_F(AudioDeviceTest, FlushElapsedTime) {
    RecordingDevice device;
    W32_SetTimersAvailable(0);
    ASSERT_TRUE(device.start());
    char text[kFlushTextSize];
    // Engine off: nothing runs.
    W32_SetTickCount(1, 5000);
    EXPECT_FALSE(flushFrame(text, sizeof text));
    EXPECT_TRUE(device.elapsed.empty());
    setEngineOff(false);
    struct Step {
        uint32_t ticks;
        std::vector<uint32_t> elapsed;
    } steps[] = {
        {5000, {5000}},               // the first call sees the whole count
        {5030, {5000, 30}},
        {0, {5000, 30}},              // a count of 0 flushes nothing
        {0xFFFFFFF0u, {5000, 30, 0xFFFFFFF0u}},
        {0x10, {5000, 30, 0xFFFFFFF0u, 0x20}},  // across the wrap
    };
    for (const Step& s : steps) {
        W32_SetTickCount(1, s.ticks);
        flushFrame(text, sizeof text);
        EXPECT_EQ(device.elapsed, s.elapsed) << s.ticks;
        EXPECT_EQ(previousFlushTicks(), s.ticks);
    }
    device.stop();
}

// An exception in the scene flush or in the stream service's tick is
// logged and swallowed; the render lock is given back and the next flush
// and tick run as before.
TEST_F(AudioDeviceTest, ExceptionsInTheFlushAndTheTickAreLoggedAndSwallowed) {
    RecordingDevice device;
    W32_SetTimersAvailable(0);
    ASSERT_TRUE(device.start());
    setNetPhoneActive(true);
    ASSERT_NE(device.capture, nullptr);
    drainAll();

    device.throwInFlush = true;
    device.flushAll(20);
    EXPECT_EQ(drainAll(), "ERROR !Exception in flushAll!\n");
    expectRenderLockFree();
    device.capture->throwOnPoll = true;
    device.rtTick();
    EXPECT_EQ(drainAll(), "ERROR !Exception in rt tick!\n");
    expectRenderLockFree();

    device.throwInFlush = false;
    device.capture->throwOnPoll = false;
    const uint32_t ticks = serviceTickCount();
    device.flushAll(20);
    device.rtTick();
    EXPECT_EQ(drainAll(), "");
    EXPECT_EQ(serviceTickCount(), ticks + 1);
    EXPECT_EQ(device.capture->polls, 2);
    setNetPhoneActive(false);
    device.stop();
}

TEST_F(AudioDeviceTest, MasterGain) {
    DsAudioDevice* device = startDevice();
    ASSERT_NE(device, nullptr);
    device->flushAll(10);
    EXPECT_EQ(masterGain(), 1.0f);
    VGroup* master = new VGroup(5, 11, 0);
    device->flushAll(10);
    EXPECT_EQ(masterGain(), 0.5f);
    setControl(kCtlMute, 1);
    device->flushAll(10);
    EXPECT_EQ(masterGain(), 0.0f);
    setControl(kCtlMute, 0);
    delete master;
    device->flushAll(10);
    EXPECT_EQ(masterGain(), 1.0f);
    // The stopped device still computes it.
    deviceDone();
    setControl(kCtlMute, 1);
    device->flushAll(10);
    EXPECT_EQ(masterGain(), 0.0f);
    // The gain stays as the last flush left it: back to 1.0 for the tests
    // that run the scene flush by itself.
    setControl(kCtlMute, 0);
    device->flushAll(10);
    EXPECT_EQ(masterGain(), 1.0f);
}

TEST_F(AudioDeviceTest, StreamService) {
    DsAudioDevice* device = startDevice(true);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->streamServiceRunning());
    EXPECT_EQ(W32_LiveTimers(), 1);
    const uint32_t ticks = serviceTickCount();
    EXPECT_TRUE(soundtest::eventually([&] { return serviceTickCount() >= ticks + 2; }));
    deviceDone();
    EXPECT_FALSE(device->streamServiceRunning());
    EXPECT_EQ(W32_LiveTimers(), 0);
    const uint32_t stopped = serviceTickCount();
    Sleep(120);
    EXPECT_EQ(serviceTickCount(), stopped);
    // Without a timer the device runs without the service.
    W32_SetTimersAvailable(0);
    drainAll();
    ASSERT_TRUE(device->start());
    EXPECT_TRUE(device->isRunning());
    EXPECT_FALSE(device->streamServiceRunning());
    EXPECT_NE(drainAll().find("Cannot initialize stream service !\n"), std::string::npos);
}

TEST_F(AudioDeviceTest, NetPhoneDrivesTheCaptureDevice) {
    RecordingDevice device;
    setNetPhoneActive(true);  // stopped: made, not opened
    ASSERT_NE(device.capture, nullptr);
    FakeCapture* capture = device.capture;
    EXPECT_EQ(capture->opens, 0);
    EXPECT_EQ(capture->codec, 0);
    W32_SetTimersAvailable(0);
    ASSERT_TRUE(device.start());  // running: opened and capturing
    EXPECT_EQ(capture->opens, 1);
    EXPECT_EQ(capture->state, 2);
    EXPECT_EQ(setControl(kCtlVoiceCodec, 1), 1);
    EXPECT_EQ(capture->codec, 1);
    EXPECT_EQ(capture->opens, 1);  // already open
    EXPECT_EQ(getControl(kCtlCaptureLevel), 37);
    EXPECT_EQ(getControl(kCtlCaptureState), 2);
    setControl(kCtlTalk, 1);
    EXPECT_TRUE(capture->talk);
    uint8_t packet[4] = {};
    EXPECT_EQ(device.getInputData(packet, 4), 1);
    EXPECT_EQ(packet[0], 42);
    device.resetInput();
    EXPECT_EQ(capture->resets, 1);
    device.rtTick();
    EXPECT_EQ(capture->polls, 1);
    // A stop leaves it open and capturing; the end of the net phone closes
    // it, and the object stays.
    device.stop();
    EXPECT_EQ(capture->closes, 0);
    EXPECT_EQ(capture->state, 2);
    setNetPhoneActive(false);
    EXPECT_EQ(capture->closes, 1);
    EXPECT_EQ(device.captureDevice(), capture);
}

// The start lowers the mixer of every voice that runs faster than the
// mixing rate to it, persistent voices apart; slower mixers keep their rate.
TEST_F(AudioDeviceTest, StartLowersTheVoicesMixerRates) {
    setControl(kCtlOutputRate, 1);  // 22,050 Hz
    SoundSource preset("Early");
    std::unique_ptr<SoundObject> fast(static_cast<SoundObject*>(preset.newObject(0)));
    std::unique_ptr<SoundObject> slow(static_cast<SoundObject*>(preset.newObject(0)));
    std::unique_ptr<SoundObject> kept(static_cast<SoundObject*>(preset.newObject(kObjPersistent)));
    fast->setMixerFormat(44100, 2);
    slow->setMixerFormat(8000, 1);
    kept->setMixerFormat(44100, 1);
    for (SoundObject* o : {fast.get(), slow.get(), kept.get()}) {
        o->acquire();
        o->play();  // a voice before any device
        ASSERT_TRUE(o->isVoice());
    }
    startDevice();
    ASSERT_EQ(AudioDevice::current()->mixFormat().sampleRate(), 22050u);
    EXPECT_EQ(fast->mixer()->format().sampleRate(), 22050u);
    EXPECT_EQ(fast->mixer()->format().channels(), 2u);
    EXPECT_EQ(slow->mixer()->format().sampleRate(), 8000u);
    EXPECT_EQ(kept->mixer()->format().sampleRate(), 44100u);
    for (SoundObject* o : {fast.get(), slow.get(), kept.get()}) {
        o->cancel();
        o->deactivate();
    }
}
