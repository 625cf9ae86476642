// Emitters: controllers of a sound object's mixer that start samples of a
// pool at random intervals, with random volume and pitch. The draws come from
// the C run time's generator (platform/CrtRand.h), in a fixed order per
// event: volume, pitch (only with a pitch spread), interval.
#pragma once

#include "control/ControlList.h"
#include "source/SamplePool.h"
#include "stream/AudioStream.h"

namespace snd {

class SoundSource;

// Emitter control codes.
enum EmitControlCode {
    kEmitStart = 500,          // 0.0 stops, anything else starts
    kEmitRate = 501,
    kEmitIntervalSpread = 502, // clamped to 0..1
    kEmitVolumeScale = 503
};

class EmitSource : public ControlSource {
public:
    // On the preset's control list.
    explicit EmitSource(SoundSource* preset);

    int kind() const override { return kKindEmitSource; }

    void set(float rate, float intervalSpread, float volumeSpread, float pitchSpread, float levelDb);
    void addSample(SourceInfo* sample) { pool_.add(sample); }
    // Only for a mixer; null for any other stream.
    Controller* newController(AudioStream* stream) override;

    SoundSource* preset() const { return preset_; }
    SamplePool& pool() { return pool_; }
    float rate() const { return rate_; }
    float intervalSpread() const { return intervalSpread_; }
    float volumeSpread() const { return volumeSpread_; }
    float pitchSpread() const { return pitchSpread_; }
    float levelDb() const { return levelDb_; }

private:
    SoundSource* preset_;
    float rate_ = 1.0f;
    float intervalSpread_ = 0.0f;
    float volumeSpread_ = 0.0f;
    float pitchSpread_ = 0.0f;
    // No level of its own until the host sets one.
    float levelDb_ = 0.0f;
    SamplePool pool_;
};

class EmitControl : public Controller {
public:
    // Copies the source's settings; later changes of the source do not
    // reach it.
    EmitControl(AudioStream* mixer, EmitSource* source);

    int kind() const override { return kKindController; }
    int onPlay() override;
    void onStop() override;
    // 500 starts for any value but 0.0 (a NaN too); 502 is clamped to 0..1.
    // A NaN interval spread, and a non-finite rate or volume scale, are
    // left out.
    bool setControl(int32_t code, float value) override;
    void apply() override {}
    // Schedules the events that fall within the block (count values of the
    // output format, so count / its channels frames at its rate) plus the
    // look-ahead, each a stream started in the mixer with its delay.
    void onRender(int32_t count, const AudioFormat* outputFormat) override;

    // Given when the controller is attached to a sound object: the object's
    // masks, and the preset's pool for an emitter without samples of its own.
    void attach(const SelectionMasks* masks, SamplePool* presetPool);

    bool active() const { return active_ != 0; }
    int32_t nextEvent() const { return nextEvent_; }
    SamplePool* pool() const { return pool_; }
    float rate() const { return rate_; }
    float intervalSpread() const { return intervalSpread_; }
    float volumeScale() const { return volumeScale_; }

private:
    SamplePool* pool_;
    float rate_;
    float intervalSpread_;
    float volumeSpread_;
    float pitchSpread_;
    float levelDb_;
    int32_t nextEvent_ = 0;
    int32_t lookAhead_ = 22050;
    float volumeScale_ = 1.0f;
    int32_t poolCursor_ = 0;
    const SelectionMasks* masks_ = nullptr;
    uint8_t active_ = 0;
};

}  // namespace snd
