// A stream whose signal is the sum, or the sequence, of its child streams.
// Every sound object owns one; its samples play as children of it.
#pragma once

#include "stream/AudioStream.h"

namespace snd {

// An effect in a mixer's effect list. Nothing in the engine makes one, so
// the list stays empty and a mixer renders straight into its caller's
// buffer.
struct MixerEffect {
    MixerEffect* next = nullptr;
};

class Mixer : public AudioStream {
public:
    // 8,000 Hz mono 16-bit until children widen it; in no cache.
    Mixer();
    // Releases every child.
    ~Mixer() override;

    int kind() const override { return kKindMixer; }
    const char* className() const override { return "Mixer"; }

    // Every child starts at once (delay 0); the mixer's own state is kept.
    void play(int32_t delay) override;
    void cancel() override;
    // Applied to the mixer itself, then to every child.
    bool setControl(int32_t code, float value) override;
    // Every child stops softly (delay 0), whatever the delay.
    void stop(int32_t delay) override;
    using AudioStream::play;
    using AudioStream::stop;
    int32_t render(int32_t* buffer, int32_t count, const AudioFormat* outputFormat) override;
    // Scales the children's gains, not its own.
    void applyGain(float factor) override;

    // Releases the children that release when finished and do not loop.
    void releaseOneShots();
    // Evaluates and balances the children; returns the loudness (-1.0 when
    // nothing plays). peakLevel is raised to the highest peak found.
    float evaluateChildren(const AudioStream* parent, const SelectionMasks* masks, float defaultLevel,
                           float* peakLevel);
    // Links the effect at the head of the effect list; the mixer does not
    // own it.
    void addEffect(MixerEffect* effect);
    // Appends the child, widening the mixer's rate and channels to it.
    void addStream(AudioStream* child, bool releaseWhenFinished);
    void releaseAutoStreams();
    void cancelAll();
    void cancelOneShots();
    // Rewinds and plays the first child that plays the source; false when none.
    bool restartSource(const AudioSource* source);

    const ChildList& children() const { return children_; }
    const MixerEffect* effects() const { return effects_; }
    bool sequential() const { return sequential_ != 0; }
    void setSequential(bool on) { sequential_ = on ? 1 : 0; }

private:
    // Fetches the next child before calling on the current one, so the call
    // may release it.
    template <class Visit>
    void eachChild(Visit&& visit) {
        for (AudioStream* child = children_.head; child;) {
            AudioStream* next = child->nextSibling();
            visit(child);
            child = next;
        }
    }

    ChildList children_;
    MixerEffect* effects_ = nullptr;
    uint8_t sequential_ = 0;
};

}  // namespace snd
