// The stream service on its own timer thread while the host plays, moves
// and stops voices and the device's play cursors move on another thread.
// Run under ThreadSanitizer this must stay silent.
#include "base/RenderSwitches.h"
#include "base/SoundHandles.h"
#include "base/SoundLog.h"
#include "control/BoundControl.h"
#include "control/EmitControl.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "mix/Mixer.h"
#include "scene/SoundObject.h"
#include "source/AudioSource.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"
#include "support/DeviceTestSupport.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace snd;

// The host's natives that make, add, play, remove and release streams.
extern "C" {
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Sample_jniCreateStream(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniPlay(JNIEnv*, jclass, jint, jint, jint);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniAdd(JNIEnv*, jclass, jint, jint);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniRemove(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetUsrFlag(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniRelease(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniStop(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniCancel(JNIEnv*, jclass, jint);
JNIEXPORT jboolean JNICALL Java_com_qorvex_sound_AudioStream_jniIsPlaying(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniSetControl(JNIEnv*, jclass, jint, jint, jfloat);
JNIEXPORT void JNICALL Java_com_qorvex_sound_Sample_jniSet(JNIEnv*, jclass, jint, jint, jint, jint, jint, jfloat, jfloat,
                                                          jfloat, jfloat);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Emitter_jniAddSample(JNIEnv*, jclass, jint, jint);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundPreset_jniAddSample(JNIEnv*, jclass, jint, jint);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundControl_jniCreate(JNIEnv*, jclass, jint, jint, jint);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Preset_jniCreateObject(JNIEnv*, jclass, jint, jint);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Preset_jniGetFreeObject(JNIEnv*, jclass, jint, jint);
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundReceiver_jniInit(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundReceiver_jniDone(JNIEnv*, jclass, jint);
}

namespace {

class StreamServiceThreadTest : public soundtest::DeviceFolder {};

// The device's play cursors, moving on a thread of their own as a sound
// card's do, until stopped.
class MovingCursors {
public:
    MovingCursors(dsx::Device* card, std::chrono::milliseconds period)
        : thread_([this, card, period] {
              while (!stop_) {
                  for (dsx::Buffer* b : card->liveSecondaries()) card->Advance(b, 441 * 2);
                  std::this_thread::sleep_for(period);
              }
          }) {}
    ~MovingCursors() { stop(); }
    MovingCursors(const MovingCursors&) = delete;
    MovingCursors& operator=(const MovingCursors&) = delete;

    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

TEST_F(StreamServiceThreadTest, StartPlayAndStopWithTheTimerRunning) {
    soundtest::writePcmWave("hum.wav", 22050, 1, soundtest::sineSamples(22050, 220.0, 22050, 12000.0));
    soundtest::writePcmWave("click.wav", 44100, 2, soundtest::sineSamples(2000, 1000.0, 44100, 8000.0));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DsAudioDevice* device = startDevice(true);
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->streamServiceRunning());
        dsx::Device* card = memory();
        MovingCursors cursors(card, std::chrono::milliseconds(5));

        SoundSource hum("Hum");
        SourceInfo* humSample = new SourceInfo("hum.wav", 0);
        humSample->set(kModeLoop, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
        hum.addSample(humSample);
        SoundSource click("Click");
        SourceInfo* clickSample = new SourceInfo("click.wav", 0);
        clickSample->set(0, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
        click.addSample(clickSample);

        std::vector<std::unique_ptr<SoundObject>> objects;
        for (int i = 0; i < 4; ++i) {
            objects.emplace_back(static_cast<SoundObject*>(hum.newObject(kObjPositional | kObjVelocity)));
            objects.back()->acquire();
            objects.back()->setPosition(10.0 * (i + 1), 5.0, 0.0);
            objects.back()->play();
        }
        objects.emplace_back(static_cast<SoundObject*>(click.newObject(0)));
        objects.back()->acquire();

        const uint32_t ticks = serviceTickCount();
        char text[kFlushTextSize];
        for (int frame = 0; frame < 40; ++frame) {
            W32_SetTickCount(1, 1000 + 20 * static_cast<uint32_t>(frame));
            flushFrame(text, sizeof text);
            SoundObject& moving = *objects[static_cast<size_t>(frame % 4)];
            moving.setPosition(10.0 + frame, 5.0, 1.0);
            moving.setVelocity(static_cast<float>(frame), 0.0f, 0.0f);
            if (frame % 5 == 0) objects[4]->addSample(clickSample, 0, 0.5f, 1.0f);
            if (frame == 20) objects[1]->stop();
            if (frame == 25) objects[2]->cancel();
            if (frame == 30) objects[2]->play();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Enough ticks for the buffers to be filled and started, and the
        // voices heard in them.
        const auto heard = [card] {
            std::lock_guard<std::recursive_mutex> guard(card->lock);
            for (dsx::Buffer* b : card->secondaries())
                if (std::any_of(b->data.begin(), b->data.end(), [](uint8_t v) { return v != 0; })) return true;
            return false;
        };
        EXPECT_TRUE(soundtest::eventually([&] { return serviceTickCount() >= ticks + 6 && heard(); }));

        // Stopped and deleted while everything runs.
        ASSERT_TRUE(initializeDevice(0));
        cursors.stop();
        EXPECT_EQ(W32_LiveTimers(), 0);

        // The voices played into their buffers.
        EXPECT_TRUE(heard());
        const std::string log = drainAll();
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
        for (auto& o : objects) {
            o->cancel();
            o->deactivate();
        }
    }
}

// The host adds streams of a sample to a playing object and takes them out
// again (SoundFX.jniRemove, AudioStream.jniRelease) while the stream service
// renders the object's mixer and the streams' controllers on its thread.
TEST_F(StreamServiceThreadTest, HostStreamsLeaveAPlayingMixerWhileTheTickRuns) {
    soundtest::writePcmWave("hum.wav", 22050, 1, soundtest::sineSamples(2205, 220.0, 22050, 12000.0));
    DsAudioDevice* device = startDevice(true);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->streamServiceRunning());
    MovingCursors cursors(memory(), std::chrono::milliseconds(2));

    std::unique_ptr<SourceInfo> hum(new SourceInfo("hum.wav", 0));
    hum->set(kModeLoop, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
    BoundControlSource* curve = new BoundControlSource(&hum->controls(), 66);
    const float parameters[7] = {-1.0f, 0.0f, 100.0f, 1000.0f, 1.0f, 1.0f, 1.0f};  // flat at distance 0
    curve->set(parameters);
    SoundSource host("Host");
    std::unique_ptr<SoundObject> object(static_cast<SoundObject*>(host.newObject(0)));
    object->acquire();
    const jint objectHandle = static_cast<StreamBase*>(object.get())->hostHandle();  // as the host holds it
    const jint sampleHandle = hum->hostHandle();
    std::vector<jint> added;
    auto add = [&] {
        const jint stream = Java_com_qorvex_sound_Sample_jniCreateStream(nullptr, nullptr, sampleHandle);
        ASSERT_NE(stream, 0);
        Java_com_qorvex_sound_AudioStream_jniPlay(nullptr, nullptr, stream, 0, 0);
        Java_com_qorvex_sound_SoundFX_jniAdd(nullptr, nullptr, objectHandle, stream);
        added.push_back(stream);
    };
    add();
    object->play();
    ASSERT_TRUE(object->isVoice());

    const uint32_t ticks = serviceTickCount();
    char text[kFlushTextSize];
    // (The bound is a minute, not a count of rounds: a round's short sleep
    // may end at once, as it does under Wine, and the ticks come on the
    // system's timer.)
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int round = 0; round < 300 || serviceTickCount() < ticks + 6; ++round) {
        ASSERT_TRUE(std::chrono::steady_clock::now() < giveUp) << "the stream service does not tick";
        if (round % 4 == 0) {
            W32_SetTickCount(1, 1000 + 20 * static_cast<uint32_t>(round));
            flushFrame(text, sizeof text);
        }
        add();
        if (added.size() > 3) {
            const jint oldest = added.front();
            added.erase(added.begin());
            if (round % 2) Java_com_qorvex_sound_SoundFX_jniRemove(nullptr, nullptr, objectHandle, oldest);
            else Java_com_qorvex_sound_AudioStream_jniRelease(nullptr, nullptr, oldest);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_NE(object->outputStream(), nullptr);
    EXPECT_EQ(object->mixer()->children().count, 3);

    ASSERT_TRUE(initializeDevice(0));
    cursors.stop();
    const std::string log = drainAll();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    object->cancel();
    object->deactivate();
}

// What the host does to streams, samples, pools and control lists that a
// playing voice uses while the stream service renders it: emitters pick
// samples from their pools and make streams on the tick's thread, finished
// one-shots go back to their source's stream cache there, looping streams
// cross their segment markers there. Every host call that reaches such
// state runs under the render lock.
TEST_F(StreamServiceThreadTest, HostCallsOnWhatTheTickRendersTakeTheRenderLock) {
    soundtest::writePcmWave("hum.wav", 22050, 1, soundtest::sineSamples(2205, 220.0, 22050, 12000.0));
    soundtest::writePcmWave("pop.wav", 22050, 1, soundtest::sineSamples(300, 900.0, 22050, 8000.0));
    DsAudioDevice* device = startDevice(false);
    ASSERT_NE(device, nullptr);
    dsx::Device* card = memory();

    // A looping hum cut into segments, and an emitter of short pops with a
    // pool of its own; a second emitter picks from the preset's pool.
    std::unique_ptr<SourceInfo> hum(new SourceInfo("hum.wav", 0));
    const jint humHandle = hum->hostHandle();
    Java_com_qorvex_sound_Sample_jniSet(nullptr, nullptr, humHandle, kModeLoop, -1, 0, -1, 1.0f, 1.0f, 0.0f, 0.02f);
    ASSERT_GT(hum->source()->markerCount(), 1u);
    SoundSource preset("Host");
    const jint presetHandle = preset.hostHandle();
    SourceInfo* pop = new SourceInfo("pop.wav", 0);
    const jint popHandle = pop->hostHandle();
    const jint popSourceHandle = pop->source()->hostHandle();
    EmitSource* emitter = new EmitSource(&preset);
    emitter->set(40.0f, 0.5f, 0.2f, 0.1f, 0.0f);
    emitter->addSample(pop);
    const jint emitterHandle = emitter->hostHandle();
    EmitSource* presetEmitter = new EmitSource(&preset);
    presetEmitter->set(20.0f, 0.5f, 0.2f, 0.0f, 0.0f);
    preset.addSample(new SourceInfo("pop.wav", 0));
    // A third emitter always picks the one sample whose control list grows.
    SourceInfo* tick = new SourceInfo("pop.wav", 0);
    const jint tickListHandle = tick->controls().hostHandle();
    EmitSource* picker = new EmitSource(&preset);
    picker->set(40.0f, 0.5f, 0.0f, 0.0f, 0.0f);
    picker->addSample(tick);

    std::unique_ptr<SoundObject> object(static_cast<SoundObject*>(preset.newObject(0)));
    object->acquire();
    const jint objectHandle = static_cast<StreamBase*>(object.get())->hostHandle();
    const jint humStream = Java_com_qorvex_sound_Sample_jniCreateStream(nullptr, nullptr, humHandle);
    ASSERT_NE(humStream, 0);
    Java_com_qorvex_sound_SoundFX_jniAdd(nullptr, nullptr, objectHandle, humStream);
    object->play();
    ASSERT_TRUE(object->isVoice());
    Java_com_qorvex_sound_AudioStream_jniPlay(nullptr, nullptr, humStream, 0, 0);
    Java_com_qorvex_sound_AudioStream_jniSetControl(nullptr, nullptr, objectHandle, kEmitStart, 1.0f);
    jint receiver = Java_com_qorvex_sound_SoundReceiver_jniInit(nullptr, nullptr, 0);
    ASSERT_NE(receiver, 0);

    // The stream service's tick on a thread of its own, the card's cursors
    // moving before each, so that every tick renders. Every host call under
    // test is followed by a pause in which ticks render: what a call touches
    // without the render lock meets a tick that touches it too.
    std::atomic<bool> stopTicking{false};
    std::thread ticker([&] {
        while (!stopTicking) {
            for (dsx::Buffer* b : card->liveSecondaries()) card->Advance(b, 441 * 2);
            device->rtTick();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    auto thenTicks = [] { std::this_thread::sleep_for(std::chrono::microseconds(400)); };
    char text[kFlushTextSize];
    std::vector<jint> toRelease;
    for (int round = 0; round < 60; ++round) {
        W32_SetTickCount(1, 1000 + 20 * static_cast<uint32_t>(round));
        flushFrame(text, sizeof text);
        for (jint stream : toRelease) Java_com_qorvex_sound_AudioStream_jniRelease(nullptr, nullptr, stream);
        toRelease.clear();

        // Streams of the pop's source, whose cache the tick's emitters use
        // and its finished pops go back to.
        toRelease.push_back(Java_com_qorvex_sound_Sample_jniCreateStream(nullptr, nullptr, popHandle));
        EXPECT_NE(toRelease.back(), 0);
        thenTicks();
        Java_com_qorvex_sound_Preset_jniGetFreeObject(nullptr, nullptr, popSourceHandle, 0);
        thenTicks();
        toRelease.push_back(Java_com_qorvex_sound_Preset_jniCreateObject(nullptr, nullptr, popSourceHandle, 0));
        thenTicks();
        // The hum in the playing mixer: played, stopped, cancelled, set, asked.
        if (round % 3 == 0) Java_com_qorvex_sound_AudioStream_jniStop(nullptr, nullptr, humStream, 0);
        if (round % 3 == 1) Java_com_qorvex_sound_AudioStream_jniCancel(nullptr, nullptr, humStream);
        thenTicks();
        Java_com_qorvex_sound_AudioStream_jniPlay(nullptr, nullptr, humStream, 0, 0);
        Java_com_qorvex_sound_AudioStream_jniIsPlaying(nullptr, nullptr, humStream);  // before the tick starts it
        thenTicks();
        Java_com_qorvex_sound_AudioStream_jniSetControl(nullptr, nullptr, humStream, kControlVolume,
                                                        0.5f + 0.001f * static_cast<float>(round));
        thenTicks();
        // The object's emitters, through its mixer and its masks.
        Java_com_qorvex_sound_AudioStream_jniSetControl(nullptr, nullptr, objectHandle, kEmitRate,
                                                        30.0f + static_cast<float>(round % 20));
        thenTicks();
        Java_com_qorvex_sound_SoundFX_jniSetUsrFlag(nullptr, nullptr, objectHandle, round % 32);
        thenTicks();
        // The hum's segments cut again.
        Java_com_qorvex_sound_Sample_jniSet(nullptr, nullptr, humHandle, kModeLoop, -1, 0, -1, 1.0f, 1.0f, 0.0f,
                                            round % 2 ? 0.02f : 0.03f);
        thenTicks();
        // Samples for the emitters' pools, and a controller for the streams
        // of the third emitter's sample.
        Java_com_qorvex_sound_Emitter_jniAddSample(nullptr, nullptr, emitterHandle,
                                                   (new SourceInfo("pop.wav", 0))->hostHandle());
        thenTicks();
        Java_com_qorvex_sound_SoundPreset_jniAddSample(nullptr, nullptr, presetHandle,
                                                       (new SourceInfo("pop.wav", 0))->hostHandle());
        thenTicks();
        Java_com_qorvex_sound_SoundControl_jniCreate(nullptr, nullptr, 67, tickListHandle, 3);
        thenTicks();
        // A new receiver joins the playing net-phone voice.
        const jint next = Java_com_qorvex_sound_SoundReceiver_jniInit(nullptr, nullptr, 0);
        EXPECT_NE(next, 0);
        thenTicks();
        Java_com_qorvex_sound_SoundReceiver_jniDone(nullptr, nullptr, receiver);
        receiver = next;
    }
    stopTicking = true;
    ticker.join();
    Java_com_qorvex_sound_AudioStream_jniPlay(nullptr, nullptr, humStream, 0, 0);
    for (jint stream : toRelease) Java_com_qorvex_sound_AudioStream_jniRelease(nullptr, nullptr, stream);
    EXPECT_NE(object->outputStream(), nullptr);
    EXPECT_EQ(object->mixer()->children().head, handleAs<AudioStream>(humStream)) << "the hum stays in the mixer";

    Java_com_qorvex_sound_SoundReceiver_jniDone(nullptr, nullptr, receiver);
    ASSERT_TRUE(initializeDevice(0));
    const std::string log = drainAll();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    object->cancel();
    object->deactivate();
}
