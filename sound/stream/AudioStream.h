// The stream model: every sound the engine renders is a stream that, asked
// for a number of values, adds its signal into an accumulation buffer.
//
// Accumulation buffers hold signed 32-bit values in 24.8 fixed point (a
// 16-bit sample times 256), channels interleaved. Counts are always numbers
// of such values (frames times channels), never frames or bytes.
//
// Streams take no lock: the host thread (play, stop, evaluate, attach) and the
// stream service (render) reach them only under the render lock.
#pragma once

#include "io/SmallFmt.h"
#include "stream/Cacheable.h"

#include <cstdint>

namespace snd {

class AudioSource;
class AudioStream;
class Controller;

// State bits of an AudioStream.
enum StreamState : uint32_t {
    kStateStarted = 0x1,
    kStateRunning = 0x2,
    kStateLooping = 0x4,
    kStateEnded = 0x8,
    kStateHasOutput = 0x20,
    kStateGainPending = 0x80,
    kStateNotEvaluated = 0x100,
    kStateMasked = 0x200
};

// Mode bits of an AudioStream, chosen by its creator.
enum StreamMode : uint32_t {
    kModeLoop = 0x1,
    kModeReleaseWhenFinished = 0x4
};

// Stream control codes of the host.
enum StreamControl {
    kControlVolume = 1,
    kControlPitch = 2,
    kControlLoop = 3000
};

// A pair of selection masks and a third word; a fresh pair matches anything.
struct SelectionMasks {
    uint32_t mask1 = 0xFFFFFFFFu;
    uint32_t mask2 = 0xFFFFFFFFu;
    uint32_t reserved = 0;
};

// A mixer's child list. It does not own its children.
struct ChildList {
    AudioStream* head = nullptr;
    AudioStream* tail = nullptr;
    int32_t count = 0;
};

// A negative delay is logged as an error and replaced by 0.
int32_t checkDelay(int32_t delay);

// Whether a volume has a reading: every value but +Inf (below 0 and NaN
// store 0).
bool volumeTakes(float volume);

// What the host's stream natives reach through a handle; also the base of
// the 3-D sound objects.
class StreamBase : public Cacheable {
public:
    virtual uint32_t sortKey() const { return 0; }
    virtual void play(int32_t delay) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void cancel() = 0;
    virtual bool isPlaying() const = 0;
    virtual float getControl(int32_t code) { return 0.0f; }
    // False when a non-finite value that no rule reads was left out: the
    // settings it would have changed keep their values.
    virtual bool setControl(int32_t code, float value) { return true; }

    int32_t voiceIndex() const { return voiceIndex_; }
    void setVoiceIndex(int32_t index) { voiceIndex_ = index; }

private:
    int32_t voiceIndex_ = -1;
};

class AudioStream : public StreamBase {
public:
    // A new stream joins the free list of the cache list when one is given.
    explicit AudioStream(CacheList* cacheList = nullptr);
    ~AudioStream() override;

    int kind() const override { return kKindBase; }
    const char* className() const override { return "AudioStream"; }

    // Detaches from the parent, deletes the controllers and goes back to the
    // cache's free list.
    virtual void release();
    // The loudness field as its bit pattern.
    uint32_t sortKey() const override;
    void play(int32_t delay) override;
    void play() override { play(0); }
    void stop() override { stop(0); }
    void cancel() override;
    bool isPlaying() const override { return (state_ & (kStateStarted | kStateRunning)) != 0; }
    bool setControl(int32_t code, float value) override;
    // Release-when-finished and nothing started, running, looping or waiting
    // for its first evaluation.
    virtual bool isFinishedAuto() const;
    // The effective gain when playing, else -1.0 (masked streams too).
    virtual float evaluate(const AudioStream* parent, const SelectionMasks* masks);
    virtual void normalize(float best, float maxGain);
    virtual void setSourceFormat(int32_t selector) {}
    // Moves the stream to a mixer's child list (null only detaches).
    virtual void setParent(ChildList* childList, bool atHead);
    virtual bool usesSource(const AudioSource* source) const { return false; }
    virtual float rms() const { return 1.0f; }
    float getLevel() const { return level_; }
    // 10^(x * 0.05), held at the largest float; exactly 0 dB gives 0.0,
    // meaning no level of its own.
    virtual void setLevelDb(float decibels);
    float getVolume() const { return volume_; }
    // Below 0, and NaN, store 0. +Inf is no volume: it is left out (false)
    // and the volume stays.
    virtual bool setVolume(float volume);
    float getPitch() const { return pitch_; }
    // Stored as given, a NaN or an infinity too: the sampler clamps the
    // step it makes of the pitch.
    virtual void setPitch(float pitch) { pitch_ = pitch; }
    virtual void rewind() {}
    // A delay of 0 lets a looping stream end at the end of its segment; a
    // positive delay ends the stream after that many more values.
    virtual void stop(int32_t delay);
    // Neither masked out nor waiting for its first evaluation.
    virtual bool isReady() const { return (state_ & (kStateMasked | kStateNotEvaluated)) == 0; }
    // Runs the controllers' onRender; adds nothing. Subclasses return the
    // values produced, or -1 when not playing.
    virtual int32_t render(int32_t* buffer, int32_t count, const AudioFormat* outputFormat);
    virtual void applyGain(float factor);

    uint32_t mode() const { return mode_; }
    void setMode(uint32_t mode) { mode_ = mode; }
    uint32_t state() const { return state_; }
    void setStateBits(uint32_t bits) { state_ |= bits; }
    void clearStateBits(uint32_t bits) { state_ &= ~bits; }
    float loudness() const { return loudness_; }
    void setLoudness(float loudness) { loudness_ = loudness; }
    int32_t startDelay() const { return startDelay_; }
    int32_t stopDelay() const { return stopDelay_; }
    float gain() const { return gain_; }
    void setGain(float gain) { gain_ = gain; }
    float effectivePitch() const { return effectivePitch_; }
    void setEffectivePitch(float pitch) { effectivePitch_ = pitch; }
    const SmallFmt& format() const { return format_; }
    SmallFmt& format() { return format_; }
    const SelectionMasks* masks() const { return masks_; }
    void setMasks(const SelectionMasks* masks) { masks_ = masks; }
    ChildList* parent() const { return parent_; }
    AudioStream* nextSibling() const { return nextSibling_; }
    Controller* controllers() const { return controllers_; }

protected:
    void deleteControllers();

    uint32_t mode_ = 0;
    uint32_t state_ = 0;
    float loudness_ = 0.5f;
    int32_t startDelay_ = 0;
    int32_t stopDelay_ = 0;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float level_ = 0.0f;
    float gain_ = 1.0f;
    float effectivePitch_ = 1.0f;
    SmallFmt format_;
    const SelectionMasks* masks_ = nullptr;

private:
    friend class Controller;

    ChildList* parent_ = nullptr;
    AudioStream* prevSibling_ = nullptr;
    AudioStream* nextSibling_ = nullptr;
    Controller* controllers_ = nullptr;
};

// The per-stream instance of a controller definition. A new controller
// becomes the head of its stream's list; the stream owns it.
class Controller : public BaseObject {
public:
    explicit Controller(AudioStream* stream);
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;
    ~Controller() override;

    // The stream's name; null without a stream.
    const char* getName() const override;

    virtual int onPlay() { return 1; }
    virtual void onStop() {}
    // False when it left out a non-finite value that it has no reading for.
    virtual bool setControl(int32_t code, float value) = 0;
    // Scales the stream's gain and effective pitch during evaluation.
    virtual void apply() = 0;
    // Called with the count of every render (values of the output format,
    // or of the stream's own format when there is none).
    virtual void onRender(int32_t count, const AudioFormat* outputFormat) = 0;

    AudioStream* stream() const { return stream_; }
    Controller* next() const { return next_; }

private:
    friend class AudioStream;

    AudioStream* stream_;
    Controller* next_ = nullptr;
};

}  // namespace snd
