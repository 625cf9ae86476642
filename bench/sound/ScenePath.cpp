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

namespace mixbench {

namespace {

// The bytes of 'b' that play in one block: 40 ms of its own frames (the
// voices' buffers are mono, so not the block's stereo bytes).
uint32_t blockBytes(const dsx::Buffer& b) {
    const uint64_t frames = uint64_t{kBlockFrames} * b.format.nSamplesPerSec / kRate;
    return static_cast<uint32_t>(frames * b.format.nBlockAlign);
}

}  // namespace

EngineScene::EngineScene() {
    const Material& m = material();
    snd::setSimdRender(true);  // as the library loads on a processor with SSE
    W32_SetTimersAvailable(0);  // the benchmark runs the ticks
    dsx::Script card;
    card.capsRecord.dwFreeHw3DAllBuffers = 256;
    card.lockInPlace = true;
    dsx::UseMemoryDevice(true, card);
    snd::setControl(snd::kCtlSoundOn, 1);
    snd::setControl(snd::kCtlVoiceCount, 4);  // 64 voices
    ok_ = snd::initializeDevice(1);
    for (int i = 0; i < kSources; ++i) {
        presets_.emplace_back(new snd::SoundSource(nullptr));
        snd::SoundSource* preset = presets_.back().get();
        preset->splList().add(85.0f, 0.0f, ~0u);
        snd::SourceInfo* sample = new snd::SourceInfo(m.names[static_cast<size_t>(i)].c_str(), 0);
        sample->set(snd::kModeLoop, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
        preset->addSample(sample);
        snd::SoundObject* object =
            static_cast<snd::SoundObject*>(preset->newObject(snd::kObjPositional | snd::kObjVelocity));
        objects_.emplace_back(object);
        object->acquire();
        // The host pitches and turns down a sound object through its
        // controls; Doppler moves the pitch from frame to frame.
        object->setControl(snd::kControlVolume, 0.25f);
        object->setControl(snd::kControlPitch, m.pitches[static_cast<size_t>(i)]);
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

void EngineScene::block(int64_t n) {
    frame(n);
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

void EngineScene::mix(int16_t* out) { dsx::MixBuffers(*dsx::MemoryDevice(), kRate, kBlockFrames, out); }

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

}  // namespace mixbench
