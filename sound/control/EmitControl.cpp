#include "control/EmitControl.h"

#include "mix/Mixer.h"
#include "source/SoundSource.h"
#include "variant/BuildVariant.h"

#include "platform/CrtRand.h"

#include <cmath>

namespace snd {

namespace {

constexpr int32_t kMaxFrames = 882000;

// One draw of the run time's generator, between 0 and 1.
double draw() { return static_cast<double>(CrtRand()) / 32767.0; }

}  // namespace

EmitSource::EmitSource(SoundSource* preset) : ControlSource(preset ? &preset->controls() : nullptr), preset_(preset) {}

void EmitSource::set(float rate, float intervalSpread, float volumeSpread, float pitchSpread, float levelDb) {
    rate_ = rate;
    intervalSpread_ = intervalSpread;
    volumeSpread_ = volumeSpread;
    pitchSpread_ = pitchSpread;
    levelDb_ = levelDb;
}

Controller* EmitSource::newController(AudioStream* stream) {
    if (!stream || stream->kind() != kKindMixer) return nullptr;
    return new EmitControl(stream, this);
}

EmitControl::EmitControl(AudioStream* mixer, EmitSource* source)
    : Controller(mixer),
      pool_(&source->pool()),
      rate_(source->rate()),
      intervalSpread_(source->intervalSpread()),
      volumeSpread_(source->volumeSpread()),
      pitchSpread_(source->pitchSpread()),
      levelDb_(source->levelDb()) {}

void EmitControl::attach(const SelectionMasks* masks, SamplePool* presetPool) {
    masks_ = masks;
    if (pool_->count() == 0 && presetPool) pool_ = presetPool;
}

int EmitControl::onPlay() {
    active_ = 1;
    nextEvent_ = 0;
    return 1;
}

void EmitControl::onStop() { active_ = 0; }

bool EmitControl::setControl(int32_t code, float value) {
    switch (code) {
    case kEmitStart:
        if (value != 0.0f) onPlay();
        else onStop();
        return true;
    case kEmitRate:
        if (!std::isfinite(value)) return false;
        rate_ = value;
        return true;
    case kEmitIntervalSpread:
        if (std::isnan(value)) return false;
        intervalSpread_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        return true;
    case kEmitVolumeScale:
        if (!std::isfinite(value)) return false;
        volumeScale_ = value;
        return true;
    default:
        return true;
    }
}

void EmitControl::onRender(int32_t count, const AudioFormat* outputFormat) {
    Mixer* mixer = static_cast<Mixer*>(stream());
    if (!active_ || !(rate_ > 0.2f) || count < 0 || !mixer) return;
    // The mixer renders values (frames times channels) of the output
    // stream's format, which keeps its channels when a wider sample widens
    // the mixer; events are counted in frames, so that the mean interval is
    // 1/rate seconds whatever the channels, and a start delay goes back to
    // the stream in values.
    const uint32_t outChannels = outputFormat ? outputFormat->channels() : mixer->format().channels();
    const int32_t channels = outChannels ? static_cast<int32_t>(outChannels) : 1;
    const int32_t frames = count / channels;
    if (frames >= kMaxFrames) return;
    // A fix, not a choice: events are spaced at the output stream's rate,
    // not the mixer's. A mixer widened to a faster sample after its stream
    // was given still renders at the stream's rate, and spacing by its own
    // would stretch the mean interval past 1/rate seconds.
    const uint32_t rate = outputFormat ? outputFormat->sampleRate() : mixer->format().sampleRate();
    if (rate < 1024 || rate > static_cast<uint32_t>(kMaxFrames)) return;
    const int32_t horizon = frames + lookAhead_;
    int32_t t = nextEvent_;
    while (t < horizon) {
        if (AudioStream* emitted = pool_->nextStream(&poolCursor_, masks_)) {
            double r1 = draw();
            float pitch = 1.0f;
            if (pitchSpread_ != 0.0f) {
                double r2 = draw();
                pitch = buildVariant().emitPitch(r2, pitchSpread_);
            }
            emitted->setVolume(buildVariant().emitVolume(r1, volumeSpread_, volumeScale_));
            emitted->setPitch(pitch);
            emitted->setLevelDb(levelDb_);
            emitted->play(t * channels);
            mixer->addStream(emitted, true);
        }
        double r3 = draw();
        int32_t interval = buildVariant().emitInterval(rate, r3, intervalSpread_, rate_);
        if (interval <= 0 || interval > kMaxFrames) {
            nextEvent_ = 0;
            return;
        }
        t += interval;
    }
    nextEvent_ = t - frames > 0 ? t - frames : 0;
}

}  // namespace snd
