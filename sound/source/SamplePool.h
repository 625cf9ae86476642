// Samples (the host's Sample: a sound file's shared data plus the play
// parameters of one use of it) and sample pools (an ordered set of samples
// picked round robin, filtered by selection masks).
//
// Picking samples and starting their streams happen under the render lock,
// which the callers take.
#pragma once

#include "base/BaseObject.h"
#include "base/FastArray.h"
#include "control/ControlList.h"
#include "stream/AudioStream.h"

#include <cstdint>

namespace snd {

class AudioSource;
class Mixer;

class SourceInfo : public BaseObject {
public:
    // Over the audio source registered under the name, or a new one made
    // with the flag (which raises "Cannot open audio file %s\n" when the file
    // does not open). The source's use count goes up.
    SourceInfo(const char* name, int32_t sourceFlag);
    SourceInfo(const SourceInfo&) = delete;
    SourceInfo& operator=(const SourceInfo&) = delete;
    // The source's use count goes down; the source stays.
    ~SourceInfo() override;

    int kind() const override { return kKindController; }
    const char* getName() const override;

    // Stores the play parameters; the last goes to the source as its
    // segment length in seconds.
    void set(uint32_t streamFlags, uint32_t mask1, uint32_t mask2, float volume, float pitch, float levelDb,
             float loadingMode);
    // No masks match; otherwise both pairs must share a bit.
    bool matches(const SelectionMasks* masks) const;
    // A stream of the source with this sample's volume, pitch, masks, level
    // and controllers; not yet playing.
    AudioStream* createStream();

    AudioSource* source() const { return source_; }
    ControlList& controls() { return controls_; }
    const SelectionMasks& masks() const { return masks_; }
    uint32_t streamFlags() const { return streamFlags_; }
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }
    float levelDb() const { return levelDb_; }
    float loadingMode() const { return loadingMode_; }

private:
    uint32_t streamFlags_ = 0;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float levelDb_ = 0.0f;
    SelectionMasks masks_;
    float loadingMode_ = 0.0f;
    AudioSource* source_ = nullptr;
    ControlList controls_;
};

class SamplePool : public BaseObject {
public:
    SamplePool() = default;
    SamplePool(const SamplePool&) = delete;
    SamplePool& operator=(const SamplePool&) = delete;
    // Deletes every sample it holds.
    ~SamplePool() override;

    int kind() const override { return kKindGroupController; }

    void add(SourceInfo* sample);
    // The next sample after the cursor (the pool's own when null) that
    // matches the masks, wrapping round to the cursor itself; it becomes the
    // cursor. Null, cursor unchanged, when none matches.
    SourceInfo* next(int32_t* cursor, const SelectionMasks* masks);
    // next(), then that sample's stream; null when none is eligible.
    AudioStream* nextStream(int32_t* cursor, const SelectionMasks* masks);
    // Starts every eligible sample in the mixer: a child already playing its
    // source is restarted, otherwise a new stream is played and added.
    // Samples with stream flag bit 0 are taken whatever the masks. True when
    // it started or restarted any.
    bool startAll(Mixer* mixer, const SelectionMasks* masks);

    uint32_t count() const { return samples_.count(); }
    SourceInfo* at(uint32_t index) const { return samples_[index]; }
    int32_t cursor() const { return cursor_; }

private:
    int32_t cursor_ = 0;
    FastArray<SourceInfo*> samples_{1};
};

}  // namespace snd
