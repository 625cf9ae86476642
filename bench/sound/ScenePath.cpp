/*
 * Runs looping sound objects through the engine on an in-memory DirectSound device and measures
 * how far the device's buffers get. The constructor installs that device, starts the engine on it
 * and sets every object playing; from then on nothing moves unless block() is called, which places
 * and flushes the objects, plays the buffers and ticks the stream service. Device, timers and SIMD
 * switch belong to the process and not to the scene, so scenes must follow one another and not
 * overlap. reportScene() plays one more block between two looks at the play cursors to check what
 * a block really played.
 */
#include "ScenePath.h"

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

#include <ctime>

namespace mixbench {

namespace {

constexpr int kRepetitions = 10;

// The bytes of 'b' that play in one block: 40 ms of its own frames (the
// voices' buffers are mono, so not the block's stereo bytes).
uint32_t blockBytes(const dsx::Buffer& b) {
    // Multiplying before dividing keeps the fraction, and 64 bits hold the product. A 16-bit mono
    // buffer at 22050 Hz gets 882 frames, so 1764 bytes.
    const uint64_t frames = uint64_t{kBlockFrames} * b.format.nSamplesPerSec / kRate;
    return static_cast<uint32_t>(frames * b.format.nBlockAlign);
}

}  // namespace

EngineScene::EngineScene() : mixed_(2 * static_cast<size_t>(kBlockFrames)) {
    const Material& m = material();
    snd::setSimdRender(true);  // as the library loads on a processor with SSE
    W32_SetTimersAvailable(0);  // the benchmark runs the ticks
    dsx::Script card;
    card.capsRecord.dwFreeHw3DAllBuffers = 256;
    card.lockInPlace = true;
    dsx::UseMemoryDevice(true, card);
    snd::setControl(snd::kCtlSoundOn, 1);
    snd::setControl(snd::kCtlVoiceCount, 4);  // 64 voices
    // A failed start is only recorded: the objects are still built, and the caller has to ask ok()
    // before it plays a block.
    ok_ = snd::initializeDevice(1);
    for (int i = 0; i < kSources; ++i) {
        presets_.emplace_back(new snd::SoundSource(nullptr));
        snd::SoundSource* preset = presets_.back().get();
        preset->splList().add(85.0f, 0.0f, ~0u);
        snd::SourceInfo* sample = new snd::SourceInfo(m.names[static_cast<size_t>(i)].c_str(), 0);
        // The sample loops, so a voice does not run out however many blocks the benchmark asks
        // for.
        sample->set(snd::kModeLoop, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
        preset->addSample(sample);
        snd::SoundObject* object =
            static_cast<snd::SoundObject*>(preset->newObject(snd::kObjPositional | snd::kObjVelocity));
        // place() finds the object by its index, so it has to be in the list before place(i, 0)
        // below.
        objects_.emplace_back(object);
        object->acquire();
        // The host pitches and turns down a sound object through its
        // controls; Doppler moves the pitch from frame to frame.
        object->setControl(snd::kControlVolume, 0.25f);
        object->setControl(snd::kControlPitch, m.pitches[static_cast<size_t>(i)]);
        // Position and velocity are set before play(), so the object starts from its place on the
        // ring for block 0.
        place(i, 0);
        object->play();
    }
}

EngineScene::~EngineScene() {
    snd::initializeDevice(0);
    for (auto& o : objects_) {
        o->cancel();
        o->deactivate();
    }
    // Cleared by hand so that the objects go before deleteAll() and the device reset; the presets
    // they were made from live until the members are destroyed.
    objects_.clear();
    snd::AudioSource::deleteAll();
    dsx::ResetMemoryDevice();
    W32_SetTimersAvailable(1);
}

void EngineScene::place(int i, int64_t block) {
    double p[3];
    float v[3];
    ringPlace(i, block, p, v);
    objects_[static_cast<size_t>(i)]->setPosition(p[0], p[1], p[2]);
    objects_[static_cast<size_t>(i)]->setVelocity(v[0], v[1], v[2]);
}

// The order matters: the flush hands over the places of block n before the buffers play, and the
// tick runs once the cursors have moved, so it finds a block's worth of audio used up.
void EngineScene::block(int64_t n, Card card) {
    frame(n);
    if (card == Card::kMixed)
        mix();
    else
        play();
    tick();
}

void EngineScene::frame(int64_t n) {
    for (int i = 0; i < kSources; ++i) place(i, n);
    snd::AudioDevice::current()->flushAll(40);
}

void EngineScene::play() {
    dsx::Device* card = dsx::MemoryDevice();
    for (dsx::Buffer* b : card->liveSecondaries()) card->Advance(b, blockBytes(*b));
}

void EngineScene::mix() { dsx::MixBuffers(*dsx::MemoryDevice(), kRate, kBlockFrames, mixed_.data()); }

void EngineScene::tick() { snd::AudioDevice::current()->rtTick(); }

int EngineScene::voiceChannels() const {
    int channels = 0;
    for (dsx::Buffer* b : dsx::MemoryDevice()->liveSecondaries())
        if (b->format.nChannels > channels) channels = b->format.nChannels;
    return channels;
}

int EngineScene::playingBuffers() const {
    int playing = 0;
    for (dsx::Buffer* b : dsx::MemoryDevice()->liveSecondaries()) playing += b->playing;
    return playing;
}

// The cursors carry no buffer identity, only the order of the live list; playedSince() pairs them
// by index, so no buffer may come or go in between.
std::vector<uint32_t> EngineScene::cursors() const {
    std::vector<uint32_t> at;
    for (dsx::Buffer* b : dsx::MemoryDevice()->liveSecondaries()) at.push_back(b->playCursor);
    return at;
}

void EngineScene::playedSince(const std::vector<uint32_t>& before, double& least, double& most) const {
    // Both results stay 0 when there is no buffer to measure.
    least = most = 0.0;
    bool first = true;
    const std::vector<dsx::Buffer*> live = dsx::MemoryDevice()->liveSecondaries();
    for (size_t i = 0; i < live.size() && i < before.size(); ++i) {
        const dsx::Buffer& b = *live[i];
        // An empty buffer or a blank format would make the divisions below divide by zero.
        if (b.data.empty() || b.format.nBlockAlign == 0 || b.format.nSamplesPerSec == 0) continue;
        const uint64_t size = b.data.size();
        // The cursor runs round a ring. In 44100 bytes, going from 43500 to 1164 gives (1164 +
        // 44100 - 43500) % 44100 = 1764 bytes. A whole round would read as 0, so the time between
        // must be shorter than the buffer.
        const uint64_t bytes = (b.playCursor + size - before[i] % size) % size;
        const double ms = 1000.0 * static_cast<double>(bytes / b.format.nBlockAlign) / b.format.nSamplesPerSec;
        if (first || ms < least) least = ms;
        if (first || ms > most) most = ms;
        first = false;
    }
}

void compared(benchmark::internal::Benchmark* b) { b->MeasureProcessCPUTime()->Repetitions(kRepetitions); }

// The clock Google Benchmark reads for MeasureProcessCPUTime.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void reportScene(benchmark::State& state, EngineScene& scene, int64_t n, EngineScene::Card card) {
    const std::vector<uint32_t> before = scene.cursors();
    scene.block(n, card);
    double least = 0.0, most = 0.0;
    scene.playedSince(before, least, most);
    state.counters["voices"] = scene.playingBuffers();
    state.counters["voice_channels"] = scene.voiceChannels();
    state.counters["played_ms"] = least;
    // The comparison is exact; buffers of different rates agree when 40 ms is a whole number of
    // frames in each, as 882 at 22050 Hz.
    if (most != least) state.SkipWithError("the buffers played unequal lengths in one block");
}

}  // namespace mixbench
