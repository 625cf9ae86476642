#include "scene/SoundObject.h"

#include "base/HeldFloats.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/RenderLock.h"
#include "mix/Mixer.h"
#include "scene/Acoustics.h"
#include "scene/SceneFlush.h"
#include "scene/VGroup.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"
#include "stream/OutputStream.h"
#include "stream/VoiceManager.h"

#include <cmath>
#include <cstring>

namespace snd {

namespace {

StreamBase* makeObject(SoundSource& preset, uint32_t flags) { return new SoundObject(&preset, flags); }

// Presets make their objects through the scene.
const bool factoryInstalled = (SoundSource::setObjectFactory(makeObject), true);

// What the failing operations of an object log.
void logObjectException() { logMessage("Exception in SoundObject!\n"); }

}  // namespace

SoundObject::SoundObject(SoundSource* preset, uint32_t creationFlags)
    : Object3d(creationFlags), preset_(preset), mixer_(new Mixer) {
    (void)factoryInstalled;
    preset_->addUse();
    mixer_->setSequential((preset_->properties() & kPropertySequential) != 0);
    preset_->attachControllers(mixer_, &masks_);
    insert(&preset_->objects());
}

SoundObject::~SoundObject() {
    {
        RenderRegion locked;
        if (OutputStream* stream = outputStream()) stream->attachVoice(nullptr);
        outputStream_ = nullptr;
        if (isVoice()) VoiceManager::voices().remove(this);
    }
    delete mixer_;
    preset_->dropUse();
}

const char* SoundObject::getName() const { return preset_->getName(); }

OutputStream* SoundObject::outputStream() const {
    // A stream taken by another voice is no longer this one's.
    return outputStream_ && outputStream_->voice() == mixer_ ? outputStream_ : nullptr;
}

void SoundObject::setAuto(bool on) {
    if (on) state_ |= kSoundAuto;
    else state_ &= ~kSoundAuto;
}

void SoundObject::registerVoice() {
    if (!isVoice()) VoiceManager::voices().add(this);
}

void SoundObject::update(const Frame3d* frame) {
    Object3d::update(frame);
    SoundSource& preset = *preset_;
    if (!outputStream()) state_ |= kSoundNewStream;

    const uint32_t oldMask = masks_.mask1;
    const bool wasOccluded = occluded_ != 0;
    occluded_ = 0;
    const bool noSpl = preset.splList().count() == 0;

    Acoustics* heard = listenerAcoustics();
    if (audioSettings().objectAcoustics && preset.isMutable() && heard && heard != acoustics_)
        occluded_ = heard->environment() > 2 ? 1 : 0;
    if (wasOccluded && !occluded_) {
        state_ |= kSoundEnvChanged;
        spl_.markDirty();
    }

    int32_t environment = 0;
    uint32_t mask = 1;
    if (acoustics_ && acoustics_ == heard) {
        environment = acoustics_->environment();
        // As the processor shifts: by the number modulo 32.
        mask = 1u << (static_cast<uint32_t>(environment) & 31u);
    }
    if (mask != 1) state_ |= kSoundInListenerEnv;
    else state_ &= ~kSoundInListenerEnv;
    masks_.mask1 = mask;
    if (mask != oldMask) state_ |= kSoundEnvChanged;

    if (state_ & kSoundEnvChanged) {
        if (isVoice() && (preset.controlFlags() & kForceControl))
            mixer_->setControl(kInputCodeEnvironment, static_cast<float>(static_cast<uint32_t>(environment)));
        spl_.choose(preset.splList(), mask);
        state_ &= ~kSoundEnvChanged;
    }
    spl_.update(occluded_ != 0);
    const float splLevel = spl_.level();

    float d = -1.0f;
    float gain;
    if (!(creationFlags() & kObjPositional)) {
        gain = 2.0f;
    } else if (!(setBits() & kSetPosition) || outOfRange()) {
        // Never placed, or placed beyond the float range.
        gain = 0.0f;
    } else {
        d = distance();
        gain = d >= 1.0f ? 1.0f / d : 2.0f - d;
        const uint32_t controls = preset.controlFlags();
        if (controls & 1) mixer_->setControl(kInputCodeSpeed, speed());
        if (controls & 2) mixer_->setControl(kInputCodeAngle, 1.0f - std::fabs(frontCosine()));
        if (controls & 4) mixer_->setControl(kInputCodeDistance, d);
    }

    mixer_->setVolume(volume_);
    float peak = 1.0f;
    const float loudness = mixer_->evaluateChildren(nullptr, &masks_, splLevel, &peak);
    level_ = peak;

    ratio_ = 1.0f;
    if (noSpl) {
        loudness_ = loudness > 0.0f ? gain * 1e10f : 0.0f;
        return;
    }
    if (!(gain > 0.0f) || loudness < 0.0f) {
        loudness_ = 0.0f;
        return;
    }
    loudness_ = heldProduct(gain, (preset.properties() & kPropertySplLoudness) ? splLevel : loudness);
    const float g = splReferenceScale();
    if (d > 0.0f) {
        const float r = loudness / g;
        if (d < r) ratio_ = d / r;
    } else if (loudness > g) {
        ratio_ = g / loudness;
    }
    lowerMinimumRatio(ratio_);
    trackNearest(preset, d);
}

bool SoundObject::postRender() {
    SoundSource& preset = *preset_;
    const bool positional = (creationFlags() & kObjPositional) != 0;
    const bool unplaced = positional && !(setBits() & kSetPosition);
    OutputStream* stream = outputStream();
    // Never placed, it waits for its position, its one-shots kept, released
    // or not: the host may place it after releasing it, and it is heard
    // then. Placed beyond the float range: ranked silent (loudness 0), it
    // keeps the output stream it holds, muted and placed as far as a float
    // goes, so that it plays on in step as a far source does and is heard
    // again the moment a finite position is set, as that one would be.
    // Without one it waits as an object never placed does, its one-shots
    // kept, so that what the host started there is heard once it is placed;
    // but once the host stopped or released it and started nothing since,
    // or when it holds nothing to keep, it goes on as a far object without
    // an output stream does: its one-shots (and its stopped loops) dropped,
    // it ends when its mixer is empty, released then if the host released
    // it.
    const bool away = positional && !unplaced && outOfRange();
    const bool stopped = (state_ & kSoundStopped) != 0;
    const bool kept = mixer_->children().count != 0;
    const bool waiting = unplaced || (away && !stream && !stopped && kept);
    bool emptyWithoutStream = false;

    if (!waiting && !stream) {
        // A one-shot that gets no output stream is never heard.
        mixer_->cancelOneShots();
        emptyWithoutStream = mixer_->children().count == 0;
    } else if (!waiting) {
        float pitch = pitch_;
        float extra = 1.0f;
        if (positional) pitch = heldProduct(pitch, dopplerFactor(*this));
        const uint32_t properties = preset.properties();
        if (!persistent() && !(properties & kPropertyNetPhone) && preset.splList().count() != 0) {
            if (positional) extra = 1.0f / aggregateFactor(preset);
            if (!(properties & kPropertyNoCompression) && ratio_ > 0.00001f) {
                extra = extra * compressionFactor() / ratio_;
                if (extra > 0.0f && extra < 1.0f) {
                    extra = std::sqrt(extra);
                    if (extra < 0.1f) extra = 0.1f;
                }
            }
        }
        const float group = preset.vgroup() ? preset.vgroup()->gain() : 1.0f;
        mixer_->applyGain(heldProduct(heldProduct(masterGain(), group), extra));
        mixer_->setPitch(pitch);

        if (positional) {
            stream->setMuted(away);
            const bool fresh = (state_ & kSoundNewStream) != 0;
            const float m = level_ / splReferenceScale();
            if (fresh || m != sentMinDistance_) {
                stream->setDistances(m, 0.0f);
                sentMinDistance_ = m;
                state_ &= ~kSoundNewStream;
            }
            stream->set3D(this, fresh);
            Acoustics* heard = listenerAcoustics();
            const float* eax = nullptr;
            if (state_ & kSoundInListenerEnv) eax = preset.eax();
            else if (heard && heard != acoustics_ && heard->eaxSet()) eax = heard->eax();
            if (eax) {
                const float occlusion[4] = {eax[0], eax[1], eax[2], eax[3]};
                const float obstruction[2] = {eax[4], eax[5]};
                stream->setOcclusion(occlusion);
                stream->setObstruction(obstruction);
            } else {
                const float occlusion[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
                const float obstruction[2] = {0.0f, 0.0f};
                stream->setOcclusion(occlusion);
                stream->setObstruction(obstruction);
            }
        }
    }

    bool ended;
    if (waiting) ended = false;
    else if (!stream) ended = emptyWithoutStream;
    else ended = !persistent() && mixer_->children().count == 0 && !(stream->flags() & kOutputPlaying);
    preset.trackingStarted = 0;

    if (!ended) {
        if (!isVoice()) logMessage("INVSTATE:POSTRENDER\n");
        return true;
    }
    state_ |= kSoundEnded;
    mixer_->releaseAutoStreams();
    if (stream) stream->attachVoice(nullptr);
    outputStream_ = nullptr;
    VoiceManager::voices().remove(this);
    if (state_ & kSoundReleaseWhenEnded) release();
    return false;
}

int32_t SoundObject::getCaps() const {
    if ((state_ & kSoundAuto) && (state_ & kSoundEnded)) return -1;
    if ((creationFlags() & kObjRelative) && parent()) return 0;
    const bool unplaced = (creationFlags() & kObjPositional) && !(setBits() & kSetPosition);
    if (isVoice() || unplaced) return static_cast<int32_t>(creationFlags());
    return 0;
}

void SoundObject::setUserFlag(int32_t n) { masks_.mask2 = 1u << (static_cast<uint32_t>(n) & 31u); }

void SoundObject::setAcoustics(Acoustics* acoustics) {
    if (acoustics == acoustics_) return;
    acoustics_ = acoustics;
    state_ |= kSoundEnvChanged;
}

bool SoundObject::playPool(SamplePool* pool, int32_t delay, float volume, float pitch) {
    if (!pool) return true;
    // The volume is that of the stream started; a preset of mode 1 starts
    // the pool's samples with their own.
    if (preset_->mode() != 1 && !volumeTakes(volume)) return false;
    delay = checkDelay(delay);
    RenderRegion locked;
    try {
        if (preset_->mode() == 1) {
            if (pool->startAll(mixer_, &masks_)) state_ &= ~kSoundStopped;
        } else if (SourceInfo* sample = pool->next(nullptr, &masks_)) {
            AudioStream* stream = sample->createStream();
            stream->setVolume(volume);
            stream->setPitch(pitch);
            stream->play(delay);
            mixer_->addStream(stream, true);
            state_ &= ~kSoundStopped;
        }
        registerVoice();
    } catch (...) {
        logObjectException();
    }
    return true;
}

bool SoundObject::addSample(SourceInfo* sample, int32_t delay, float volume, float pitch) {
    if (!sample) return true;
    if (!volumeTakes(volume)) return false;
    delay = checkDelay(delay);
    RenderRegion locked;
    try {
        if (sample->matches(&masks_)) {
            AudioStream* stream = sample->createStream();
            stream->setVolume(volume);
            stream->setPitch(pitch);
            stream->play(delay);
            mixer_->addStream(stream, true);
            state_ &= ~kSoundStopped;
        }
        registerVoice();
    } catch (...) {
        logObjectException();
    }
    return true;
}

void SoundObject::addStream(AudioStream* stream) {
    // The mixer's children are rendered on the stream service's thread.
    RenderRegion locked;
    mixer_->addStream(stream, false);
}

void SoundObject::acquire() {
    state_ &= ~(kSoundReleaseWhenEnded | kSoundAuto | kSoundStopped);
    activate();
    clearSetBits();
}

void SoundObject::release() {
    if (isVoice()) {
        stop();
        state_ |= kSoundReleaseWhenEnded;
        return;
    }
    volume_ = 1.0f;
    pitch_ = 1.0f;
    state_ &= ~(kSoundReleaseWhenEnded | kSoundStopped);
    deactivate();
    RenderRegion locked;
    mixer_->cancelAll();
}

uint32_t SoundObject::sortKey() const {
    uint32_t bits;
    std::memcpy(&bits, &loudness_, sizeof bits);
    return bits;
}

void SoundObject::play(int32_t delay) {
    RenderRegion locked;
    try {
        if (!isVoice()) mixer_->cancelOneShots();
        SamplePool& pool = preset_->pool();
        if (pool.count() > 0) playPool(&pool, delay, 1.0f, 1.0f);
        mixer_->play(delay);
        state_ &= ~kSoundStopped;
        registerVoice();
    } catch (...) {
        logObjectException();
    }
}

void SoundObject::stop() {
    RenderRegion locked;
    try {
        state_ |= kSoundStopped;
        mixer_->stop();
    } catch (...) {
        logObjectException();
    }
}

void SoundObject::cancel() {
    RenderRegion locked;
    try {
        mixer_->cancel();
        if (OutputStream* stream = outputStream()) stream->attachVoice(nullptr);
        outputStream_ = nullptr;
        if (isVoice()) VoiceManager::voices().remove(this);
        if ((state_ & kSoundAuto) && !persistent()) release();
    } catch (...) {
        logObjectException();
    }
}

float SoundObject::getControl(int32_t code) {
    if (code == kControlVolume) return volume_;
    if (code == kControlPitch) return pitch_;
    return 0.0f;
}

bool SoundObject::setControl(int32_t code, float value) {
    if (code == kControlVolume) {
        // The mixer takes it at each evaluation: a NaN or a value below 0
        // as 0.
        if (!volumeTakes(value)) return false;
        volume_ = value;
        return true;
    }
    if (code == kControlPitch) {
        pitch_ = value;
        return true;
    }
    return mixer_->setControl(code, value);
}

void SoundObject::setMixerFormat(uint32_t rate, uint32_t channels) { mixer_->format().set(rate, channels, 16); }

}  // namespace snd
