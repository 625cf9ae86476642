/*
 * Holds a stream's play state, gain and pitch, its place among a parent's children and its chain
 * of controllers. play, stop and cancel notify the controllers and change state bits; evaluate
 * rebuilds gain and pitch from the stream's own settings, the controllers and the parent, after
 * which normalize and applyGain can scale the gain further. A controller links itself into its
 * stream when built and unlinks itself when destroyed, which is what lets deleteControllers loop
 * until the chain is empty.
 */
#include "stream/AudioStream.h"

#include "base/HeldFloats.h"
#include "base/SoundLog.h"

#include <cmath>
#include <cstring>

namespace snd {

int32_t checkDelay(int32_t delay) {
    if (delay < 0) {
        logError("delay less than zero (%d)\n", delay);
        return 0;
    }
    return delay;
}

AudioStream::AudioStream(CacheList* cacheList) {
    if (cacheList) insert(cacheList);
}

AudioStream::~AudioStream() {
    setParent(nullptr, false);
    deleteControllers();
    deactivate();
}

void AudioStream::deleteControllers() {
    while (controllers_) delete controllers_;  // each unlinks itself
}

void AudioStream::release() {
    setParent(nullptr, false);
    deleteControllers();
    // Has to come last, since setParent calls activate even when it only detaches.
    deactivate();
}

uint32_t AudioStream::sortKey() const {
    uint32_t bits;
    // The bits are copied unchanged. For values of 0 and above a larger float gives a larger
    // integer: 0.5 becomes 0x3F000000 and 1.0 becomes 0x3F800000.
    std::memcpy(&bits, &loudness_, sizeof bits);
    return bits;
}

void AudioStream::play(int32_t delay) {
    delay = checkDelay(delay);
    for (Controller* c = controllers_; c; c = c->next()) c->onPlay();
    startDelay_ = delay;
    stopDelay_ = 0;
    if (mode_ & kModeLoop) state_ |= kStateLooping;
    else state_ &= ~kStateLooping;
    state_ |= kStateStarted;
    state_ &= ~kStateEnded;
}

void AudioStream::cancel() {
    for (Controller* c = controllers_; c; c = c->next()) c->onStop();
    startDelay_ = stopDelay_ = 0;
    state_ &= ~(kStateStarted | kStateRunning | kStateLooping);
    state_ |= kStateEnded;
}

bool AudioStream::setControl(int32_t code, float value) {
    switch (code) {
    case kControlVolume:
        return setVolume(value);
    case kControlPitch:
        setPitch(value);
        return true;
    case kControlLoop:
        // A NaN is not 0.0 either.
        if (value != 0.0f) mode_ |= kModeLoop;
        else mode_ &= ~kModeLoop;
        return true;
    default: {
        bool taken = true;
        // The call stands before the && so that each controller gets the value even after another
        // has refused it.
        for (Controller* c = controllers_; c; c = c->next()) taken = c->setControl(code, value) && taken;
        return taken;
    }
    }
}

bool AudioStream::isFinishedAuto() const {
    return (mode_ & kModeReleaseWhenFinished) &&
           !(state_ & (kStateStarted | kStateRunning | kStateLooping | kStateNotEvaluated));
}

float AudioStream::evaluate(const AudioStream* parent, const SelectionMasks* masks) {
    float result;
    // Masks count only when both sides have them, and then both words must share a bit: a mask1 of
    // 1 against 2 shares none, so the stream is masked.
    bool masked = masks_ && masks && ((masks->mask1 & masks_->mask1) == 0 || (masks->mask2 & masks_->mask2) == 0);
    if (masked) {
        state_ |= kStateMasked;
        // A looping stream keeps its play bits and can be heard again once the masks match; a
        // stream that is not looping loses them here.
        if (!(state_ & kStateLooping)) state_ &= ~(kStateStarted | kStateRunning);
        result = -1.0f;
    } else {
        state_ &= ~kStateMasked;
        // Starting from the set volume each time keeps the controllers' scaling from piling up
        // over evaluations. The parent must be evaluated first, as its gain is multiplied in:
        // volume 0.5 under a parent gain of 0.5 gives 0.25 without controllers.
        gain_ = volume_;
        effectivePitch_ = pitch_;
        for (Controller* c = controllers_; c; c = c->next()) c->apply();
        if (parent) {
            gain_ = heldProduct(gain_, parent->gain_);
            effectivePitch_ = heldProduct(effectivePitch_, parent->effectivePitch_);
        }
        result = isPlaying() ? gain_ : -1.0f;
    }
    state_ |= kStateGainPending;
    state_ &= ~kStateNotEvaluated;
    return result;
}

void AudioStream::normalize(float best, float maxGain) {
    // Scales by level over best: gain 1.0 with level 2 and best 4 becomes 0.5. A stream at the
    // best level, or with level 0, skips this step.
    if (level_ > 0.0f && best > level_) gain_ = heldQuotient(heldProduct(gain_, level_), best);
    if (maxGain > 1.0f) gain_ = gain_ / maxGain;
}

void AudioStream::setParent(ChildList* childList, bool atHead) {
    activate();
    // With the same list the stream keeps its place, whatever atHead says.
    if (childList == parent_) return;
    if (parent_) {
        if (prevSibling_) prevSibling_->nextSibling_ = nextSibling_;
        else parent_->head = nextSibling_;
        if (nextSibling_) nextSibling_->prevSibling_ = prevSibling_;
        else parent_->tail = prevSibling_;
        --parent_->count;
        prevSibling_ = nextSibling_ = nullptr;
        parent_ = nullptr;
    }
    if (!childList) return;
    if (atHead) {
        nextSibling_ = childList->head;
        if (childList->head) childList->head->prevSibling_ = this;
        else childList->tail = this;
        childList->head = this;
    } else {
        prevSibling_ = childList->tail;
        if (childList->tail) childList->tail->nextSibling_ = this;
        else childList->head = this;
        childList->tail = this;
    }
    ++childList->count;
    parent_ = childList;
    state_ |= kStateNotEvaluated;
}

void AudioStream::setLevelDb(float decibels) {
    if (decibels == 0.0f) {
        level_ = 0.0f;
        return;
    }
    level_ = heldFloat(std::pow(10.0, static_cast<double>(decibels) * static_cast<double>(0.05f)));
}

bool volumeTakes(float volume) { return !(volume > FLT_MAX); }

bool AudioStream::setVolume(float volume) {
    if (!volumeTakes(volume)) return false;
    volume_ = volume >= 0.0f ? volume : 0.0f;
    return true;
}

void AudioStream::stop(int32_t delay) {
    delay = checkDelay(delay);
    for (Controller* c = controllers_; c; c = c->next()) c->onStop();
    stopDelay_ = delay;
    if (delay == 0) state_ &= ~kStateLooping;
}

int32_t AudioStream::render(int32_t*, int32_t count, const AudioFormat* outputFormat) {
    for (Controller* c = controllers_; c; c = c->next()) c->onRender(count, outputFormat);
    return 0;
}

void AudioStream::applyGain(float factor) {
    // The pending bit, set by evaluate, allows one factor per evaluation; a second call changes
    // nothing.
    if (!(state_ & kStateGainPending)) return;
    gain_ = heldProduct(gain_, factor);
    state_ &= ~kStateGainPending;
}

Controller::Controller(AudioStream* stream) : stream_(stream) {
    if (!stream_) return;
    // The newest goes first, so controllers are applied in the reverse of the order they were
    // made.
    next_ = stream_->controllers_;
    stream_->controllers_ = this;
}

Controller::~Controller() {
    if (!stream_) return;
    for (Controller** link = &stream_->controllers_; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

const char* Controller::getName() const { return stream_ ? stream_->getName() : nullptr; }

}  // namespace snd
