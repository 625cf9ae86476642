/*
 * Treats a list of child streams as one stream, passing playback commands on to them and rendering
 * them together or one after another. addStream fits the format to each new child,
 * evaluateChildren balances gains and drops finished children, and render produces the signal.
 * Children may be released during a walk, because the next one is fetched before the current one
 * is visited.
 */
#include "mix/Mixer.h"

#include "base/HeldFloats.h"

#include <algorithm>

namespace snd {

Mixer::Mixer() { format_.set(8000, 1, 16); }

Mixer::~Mixer() {
    eachChild([](AudioStream* child) { child->release(); });
}

void Mixer::play(int32_t) {
    eachChild([](AudioStream* child) { child->play(); });
}

void Mixer::cancel() {
    eachChild([](AudioStream* child) { child->cancel(); });
}

bool Mixer::setControl(int32_t code, float value) {
    bool taken = AudioStream::setControl(code, value);
    // The child is called before taken is tested, so one refusal does not keep the control from
    // later children. The result is true only when the mixer and every child took it.
    eachChild([&](AudioStream* child) { taken = child->setControl(code, value) && taken; });
    return taken;
}

void Mixer::stop(int32_t) {
    eachChild([](AudioStream* child) { child->stop(); });
}

void Mixer::applyGain(float factor) {
    if (!(state_ & kStateGainPending)) return;
    eachChild([&](AudioStream* child) { child->setGain(heldProduct(child->gain(), factor)); });
    state_ &= ~kStateGainPending;
}

void Mixer::releaseOneShots() {
    eachChild([](AudioStream* child) {
        // This tests the loop mode, whereas cancelOneShots tests the current looping state, so the
        // two can pick different children.
        if ((child->mode() & kModeReleaseWhenFinished) && !(child->mode() & kModeLoop)) child->release();
    });
}

float Mixer::evaluateChildren(const AudioStream* parent, const SelectionMasks* masks, float defaultLevel,
                              float* peakLevel) {
    float best = -1.0f;
    float loudness = -1.0f;
    float maxGain = 0.0f;
    bool anyLoopMode = false;
    bool anyLooping = false;
    // The mixer is evaluated first because each child is then evaluated with it as parent.
    evaluate(parent, masks);
    eachChild([&](AudioStream* child) {
        float g = child->evaluate(this, masks);
        if (child->isFinishedAuto()) {
            child->release();
            return;
        }
        float level = child->getLevel();
        // A level of 0 stands for "not set" and takes the default.
        if (level == 0.0f) level = defaultLevel;
        float product = heldProduct(g, level);
        if (g > maxGain) maxGain = g;
        // Gain raises the peak but does not lower it: at level 0.8, gain 2 gives 1.6, while gain
        // 0.5 leaves 0.8.
        float peak = g > 1.0f ? heldProduct(level, g) : level;
        if (peakLevel && peak > *peakLevel) *peakLevel = peak;
        if (product > best) best = product;
        float v = heldProduct(child->rms(), product);
        if (v > loudness) loudness = v;
        if (child->mode() & kModeLoop) anyLoopMode = true;
        if (child->state() & kStateLooping) anyLooping = true;
    });
    if (best > 0.0f) {
        // A second pass is needed because best and maxGain are known only after all children have
        // been evaluated.
        eachChild([&](AudioStream* child) { child->normalize(best, maxGain); });
    }
    // The loop bits mirror the remaining children and are cleared as soon as none of them loops.
    if (anyLoopMode) mode_ |= kModeLoop;
    else mode_ &= ~kModeLoop;
    if (anyLooping) state_ |= kStateLooping;
    else state_ &= ~kStateLooping;
    return loudness;
}

void Mixer::addEffect(MixerEffect* effect) {
    if (!effect) return;
    effect->next = effects_;
    effects_ = effect;
}

void Mixer::addStream(AudioStream* child, bool releaseWhenFinished) {
    if (!child) return;
    const SmallFmt& theirs = child->format();
    // The format only grows: an 8,000 Hz mono mixer given a 22,050 Hz stereo child becomes 22,050
    // Hz stereo, and a later mono child does not narrow it.
    if (theirs.sampleRate() > format_.sampleRate()) format_.setSampleRate(theirs.sampleRate());
    if (theirs.channels() > format_.channels()) format_.setChannels(theirs.channels());
    if (releaseWhenFinished) child->setMode(child->mode() | kModeReleaseWhenFinished);
    else child->setMode(child->mode() & ~kModeReleaseWhenFinished);
    child->setParent(&children_, false);
}

void Mixer::releaseAutoStreams() {
    eachChild([](AudioStream* child) {
        if (child->mode() & kModeReleaseWhenFinished) child->release();
    });
}

void Mixer::cancelAll() {
    eachChild([](AudioStream* child) {
        child->cancel();
        child->release();
    });
}

void Mixer::cancelOneShots() {
    eachChild([](AudioStream* child) {
        if ((child->mode() & kModeReleaseWhenFinished) && !(child->state() & kStateLooping)) {
            child->cancel();
            child->release();
        }
    });
}

bool Mixer::restartSource(const AudioSource* source) {
    for (AudioStream* child = children_.head; child; child = child->nextSibling()) {
        if (child->usesSource(source)) {
            child->rewind();
            child->play();
            return true;
        }
    }
    return false;
}

int32_t Mixer::render(int32_t* buffer, int32_t count, const AudioFormat* outputFormat) {
    AudioStream::render(buffer, count, outputFormat);
    if (sequential_) {
        // A child that ends is followed at once by the next in the same
        // buffer; children that do not play (-1) are dropped.
        int32_t produced = 0;
        int32_t remaining = count;
        AudioStream* child = children_.head;
        while (child && remaining > 0) {
            int32_t r = child->render(buffer + produced, remaining, outputFormat);
            // A short result means the child has ended: with 100 wanted and 30 produced, the next
            // child fills the other 70. The sibling is fetched before the release, since the
            // finished child may not be used afterwards.
            if (r < remaining) {
                AudioStream* finished = child;
                child = child->nextSibling();
                finished->release();
            }
            // Nothing was added, but the child was already passed over above, so the loop still
            // advances.
            if (r <= 0) continue;
            produced += r;
            remaining -= r;
        }
        return produced;
    }
    int32_t result = 0;
    eachChild([&](AudioStream* child) {
        if (!child->isReady()) return;
        int32_t r = child->render(buffer, count, outputFormat);
        // Unlike in sequential mode, a child that falls short stays in the list unless it also
        // reports itself finished.
        if (r < count && child->isFinishedAuto()) child->release();
        // The children share the same stretch of buffer, so the longest counts, not the sum: 60
        // and 100 give 100. A child's -1 leaves the result at 0 or above.
        result = std::max(result, r);
    });
    return result;
}

}  // namespace snd
