// The whole path of the engine: 64 positioned, pitched, moving sources
// through the scene flush, their mixers and the build buffer into 16-bit
// stereo output buffers of the device (the memory device of the DirectSound
// stand-in, whose play cursors the benchmark moves as a card would). One
// iteration is one 40 ms block: a host frame (flush) and one stream-service
// tick. "realtime" is seconds of audio per second of one core.
//
// The peer, in OpenAlLoopbackBench.cpp, renders the same 64 sources,
// positioned and moving the same way, through OpenAL Soft's loopback device.
#include "MixBenchSetup.h"

#include "base/RenderSwitches.h"
#include "device/AudioControls.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "scene/Object3d.h"
#include "scene/SoundObject.h"
#include "source/AudioSource.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"

#include "platform/DirectSoundTest.h"
#include "platform/Win32Test.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace mixbench;

// 40 ms of 16-bit stereo at 44.1 kHz.
constexpr uint32_t kBlockBytes = static_cast<uint32_t>(kBlockFrames) * 4;

class Scene {
public:
    Scene() {
        const Material& m = material();
        snd::setSimdRender(true);  // as the library loads on a processor with SSE
        W32_SetTimersAvailable(0);  // the benchmark runs the ticks
        dsx::Script card;
        card.capsRecord.dwFreeHw3DAllBuffers = 256;
        dsx::UseMemoryDevice(true, card);
        snd::setControl(snd::kCtlSoundOn, 1);
        snd::setControl(snd::kCtlVoiceCount, 4);  // 64 voices
        ok = snd::initializeDevice(1);
        for (int i = 0; i < kSources; ++i) {
            presets.emplace_back(new snd::SoundSource(nullptr));
            snd::SoundSource* preset = presets.back().get();
            preset->splList().add(85.0f, 0.0f, ~0u);
            snd::SourceInfo* sample = new snd::SourceInfo(m.names[i].c_str(), 0);
            sample->set(snd::kModeLoop, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
            preset->addSample(sample);
            snd::SoundObject* object =
                static_cast<snd::SoundObject*>(preset->newObject(snd::kObjPositional | snd::kObjVelocity));
            objects.emplace_back(object);
            object->acquire();
            object->setMixerFormat(kRate, 2);
            // The host pitches and turns down a sound object through its
            // controls; Doppler moves the pitch from frame to frame.
            object->setControl(snd::kControlVolume, 0.25f);
            object->setControl(snd::kControlPitch, m.pitches[i]);
            place(i, 0);
            object->play();
        }
    }

    ~Scene() {
        snd::initializeDevice(0);
        for (auto& o : objects) {
            o->cancel();
            o->deactivate();
        }
        objects.clear();
        snd::AudioSource::deleteAll();
        dsx::ResetMemoryDevice();
        W32_SetTimersAvailable(1);
    }

    void place(int i, int64_t block) {
        double p[3];
        float v[3];
        ringPlace(i, block, p, v);
        objects[static_cast<size_t>(i)]->setPosition(p[0], p[1], p[2]);
        objects[static_cast<size_t>(i)]->setVelocity(v[0], v[1], v[2]);
    }

    // One 40 ms block: the host's frame and one stream-service tick, the
    // card having played 40 ms of every buffer.
    void block(int64_t n) {
        for (int i = 0; i < kSources; ++i) place(i, n);
        snd::AudioDevice* device = snd::AudioDevice::current();
        device->flushAll(40);
        dsx::Device* card = dsx::MemoryDevice();
        for (dsx::Buffer* b : card->liveSecondaries()) card->Advance(b, kBlockBytes);
        device->rtTick();
    }

    bool ok = false;
    std::vector<std::unique_ptr<snd::SoundSource>> presets;
    std::vector<std::unique_ptr<snd::SoundObject>> objects;
};

void BM_ScenePath64IntoStereo(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("the device did not start");
        return;
    }
    int64_t n = 0;
    // Past the pre-roll: every buffer plays.
    for (; n < 8; ++n) scene.block(n);
    int playing = 0;
    for (dsx::Buffer* b : dsx::MemoryDevice()->liveSecondaries()) playing += b->playing;
    for (auto _ : state) scene.block(n++);
    state.counters["voices"] = playing;
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(kBlockFrames) / kRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScenePath64IntoStereo);

}  // namespace
