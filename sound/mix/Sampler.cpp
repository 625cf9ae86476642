#include "mix/Sampler.h"

#include "base/RenderSwitches.h"
#include "base/SoundLog.h"
#include "source/AudioSource.h"
#include "variant/BuildVariant.h"

namespace snd {

namespace {

// A segment end that cannot be left after this many calls ends the stream.
constexpr int kEndRetries = 64;

// A frame index as a 22.10 position, kept inside what the sampler addresses.
uint32_t toPosition(uint64_t frame) {
    uint64_t position = frame << 10;
    return position > kPositionLimit ? kPositionLimit : static_cast<uint32_t>(position);
}

// Rises are spread over the block, falls are immediate.
int32_t rampTowards(int32_t target, int32_t& current, int32_t values) {
    int64_t difference = int64_t{target} - current;
    if (difference > values) return saturateToInt(static_cast<double>(difference / values));
    current = target;
    return 0;
}

}  // namespace

Sampler::Sampler(AudioSource* source, uint32_t mode)
    : AudioStream(source ? source->streamList(0) : nullptr), source_(source) {
    if (source_ && source_->markerCount() != 0) startMarker_ = source_->nextMarkerIndex();
    markerCursor_ = startMarker_;
    mode_ = mode;
    if (source_) format_.copyWord(&source_->format());
}

const char* Sampler::getName() const { return source_ ? source_->getName() : nullptr; }

uint32_t Sampler::valueCount() const { return source_ ? source_->dataLength() / 2 : 0; }

const int16_t* Sampler::sampleData() const {
    return source_ ? static_cast<const int16_t*>(source_->data()) : nullptr;
}

bool Sampler::simdEnabled() const { return simdRenderEnabled(); }

uint32_t Sampler::frameLimit() const {
    uint32_t channels = format_.channels() ? format_.channels() : 1;
    uint64_t limit = (uint64_t{valueCount()} << 10) / channels;
    return limit > kPositionLimit ? kPositionLimit : static_cast<uint32_t>(limit);
}

void Sampler::setSourceFormat(int32_t) {
    if (!source_) return;
    format_.copyWord(&source_->format());
    cursor_.endPos = frameLimit();
    cursor_.position = 0;
    cursor_.step = kUnityStep;
    cursor_.stepRamp = 0;
}

float Sampler::rms() const { return source_ ? source_->rmsAt(cursor_.position >> 10) : 1.0f; }

void Sampler::rewind() {
    cursor_.position = 0;
    markerCursor_ = 0;
    if (!source_) return;
    uint32_t markers = source_->markerCount();
    if (markers != 0) {
        // A segment runs from the start marker over as many markers as it
        // takes to last half a second, without wrapping past the last one.
        uint64_t minLength = uint64_t{source_->format().sampleRate() >> 1} << 10;
        markerCursor_ = startMarker_;
        cursor_.position = static_cast<int32_t>(toPosition(source_->nextMarker(markerCursor_)));
        cursor_.endPos = toPosition(source_->nextMarker(markerCursor_));
        for (uint32_t i = 0; i < markers && cursor_.endPos < uint64_t(cursor_.position) + minLength; ++i) {
            int32_t saved = markerCursor_;
            uint32_t m = toPosition(source_->nextMarker(markerCursor_));
            if (m <= static_cast<uint32_t>(cursor_.position)) {
                markerCursor_ = saved;
                break;
            }
            cursor_.endPos = m;
        }
        return;
    }
    uint32_t start, end;
    if (source_->loopRange(start, end)) cursor_.endPos = toPosition(end);
}

bool Sampler::atEnd() {
    if (!source_) return false;
    const uint32_t size = frameLimit();
    const bool looping = (state_ & kStateLooping) != 0;
    if (source_->markerCount() != 0) {
        if (!looping) return false;
        cursor_.endPos = toPosition(source_->nextMarker(markerCursor_));
        if (cursor_.endPos > size) {
            logMessage("Invalid marker (%s): end=%d, size=%d\n", getName(), static_cast<int>(cursor_.endPos >> 10),
                       static_cast<int>(size >> 10));
            cursor_.endPos = size;
        }
        if (cursor_.endPos <= static_cast<uint32_t>(cursor_.position)) cursor_.position = 0;
        return true;
    }
    if (!looping) return false;
    uint32_t start, end;
    if (source_->loopRange(start, end)) {
        cursor_.position = static_cast<int32_t>(toPosition(start));
        cursor_.endPos = toPosition(end);
        if (cursor_.endPos > size) {
            logMessage("Invalid sample loop (%s): end=%d, size=%d\n", getName(), static_cast<int>(cursor_.endPos >> 10),
                       static_cast<int>(size >> 10));
            cursor_.endPos = size;
        }
        return true;
    }
    // The whole data loops; the overshoot carries over.
    cursor_.position = static_cast<int32_t>(static_cast<uint32_t>(cursor_.position) - cursor_.endPos);
    return true;
}

bool Sampler::reachedEnd() {
    // A loop or marker that leaves the position past its end (a loop that
    // starts after it ends, an overshoot longer than the data) is tried
    // again; one that cannot be left ends the stream rather than read
    // outside the data.
    for (int i = 0; i < kEndRetries; ++i) {
        if (!atEnd()) return false;
        if (cursor_.position >= 0 && static_cast<uint32_t>(cursor_.position) <= cursor_.endPos) return true;
    }
    return false;
}

int32_t Sampler::render(int32_t* buffer, int32_t count, const AudioFormat* outputFormat) {
    if ((state_ & kStateStarted) && !(state_ & kStateRunning)) {
        state_ |= kStateRunning;
        rewind();
    } else if (!(state_ & (kStateStarted | kStateRunning))) {
        return -1;
    }

    int32_t offset = 0;
    int32_t m = count;
    if (startDelay_ >= 1) {
        if (count <= startDelay_) {
            startDelay_ -= count;
            return count;
        }
        offset = startDelay_;
        m = count - startDelay_;
    } else if (stopDelay_ > 0) {
        if (stopDelay_ <= count) {
            stopDelay_ = 0;
            state_ &= ~(kStateStarted | kStateRunning | kStateLooping);
        } else {
            stopDelay_ -= count;
        }
    }

    if (source_) format_.copyWord(&source_->format());
    const uint32_t limit = frameLimit();
    if (cursor_.endPos == 0) cursor_.endPos = limit;
    while (cursor_.endPos > limit) cursor_.endPos /= 2;
    // Decoded data comes in frames of varying length: halving adapts to a
    // shorter one. A negative position halves to 0.
    while (static_cast<uint32_t>(cursor_.position) > cursor_.endPos) cursor_.position /= 2;

    if (m < 1) return count;
    AudioStream::render(buffer, count, outputFormat);

    const int16_t* data = sampleData();
    if (!data) {
        // A source without data (not loaded, or its reload failed) plays
        // nothing and ends.
        state_ &= ~(kStateStarted | kStateRunning);
        state_ |= kStateEnded;
        return 0;
    }

    const uint32_t sourceChannels = format_.channels();
    uint32_t outChannels = outputFormat ? outputFormat->channels() : sourceChannels;
    const uint32_t outputRate = outputFormat ? outputFormat->sampleRate() : 0;
    int32_t targetStep = cursor_.step;
    if (sourceChannels <= 2) {
        targetStep = buildVariant().targetStep(format_.sampleRate(), outputRate, effectivePitch_);
    }
    const int32_t targetGain = buildVariant().targetGain(gain_);
    cursor_.gainRamp = rampTowards(targetGain, cursor_.gainNow, m);
    cursor_.stepRamp = rampTowards(targetStep, cursor_.step, m);

    if (cursor_.gainNow == 0 && cursor_.gainRamp == 0) return count;

    if (cursor_.position < 0 || cursor_.step < 0 || cursor_.stepRamp < 0) {
        logMessage("Invalid pitch state in %s : %d, %d, %d, %d, %f\n", getName(), cursor_.position, cursor_.step,
                   cursor_.stepRamp, targetStep, static_cast<double>(effectivePitch_));
        // Going on from there would read before the data.
        if (cursor_.position < 0) cursor_.position = 0;
        if (cursor_.step < 0) cursor_.step = targetStep;
        if (cursor_.stepRamp < 0) cursor_.stepRamp = 0;
    }

    int32_t* out = buffer + offset;
    if (outChannels > 2) outChannels = 2;
    if (outChannels == 0) outChannels = 1;
    LoopResult result;
    if (simdEnabled() && outChannels == 1 && sourceChannels == 1) {
        result = renderPairs(cursor_, data, out, m, *this);
    } else if (targetStep == kUnityStep && cursor_.step == kUnityStep) {
        result = renderUnity(cursor_, data, sourceChannels, out, outChannels, m, *this);
    } else {
        result = renderInterpolating(cursor_, data, sourceChannels, out, outChannels, m, *this);
    }
    if (result.ended) {
        state_ &= ~(kStateStarted | kStateRunning);
        state_ |= kStateEnded;
        return result.written;
    }
    startDelay_ = 0;
    return count;
}

}  // namespace snd
