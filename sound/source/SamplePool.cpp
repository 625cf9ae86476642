/*
 * Turns samples into streams ready to play. Samples of the same name share one AudioSource and
 * count as its users, while volume, pitch, masks and controllers belong to the sample and are put
 * on each stream it makes. A pool owns its samples and either picks them in turn or starts all
 * that match at once.
 */
#include "source/SamplePool.h"

#include "base/GlobName.h"
#include "mix/Mixer.h"
#include "source/AudioSource.h"

namespace snd {

SourceInfo::SourceInfo(const char* name, int32_t sourceFlag) {
    // The cast also gives null when the name belongs to another kind of source, and a new audio
    // source is then made.
    source_ = dynamic_cast<AudioSource*>(findSourceByName(name));
    if (!source_) source_ = new AudioSource(name, sourceFlag);
    source_->addUse();
}

SourceInfo::~SourceInfo() {
    if (source_) source_->dropUse();
}

const char* SourceInfo::getName() const { return source_ ? source_->getName() : BaseObject::getName(); }

void SourceInfo::set(uint32_t streamFlags, uint32_t mask1, uint32_t mask2, float volume, float pitch,
                     float levelDb, float loadingMode) {
    streamFlags_ = streamFlags;
    masks_.mask1 = mask1;
    masks_.mask2 = mask2;
    volume_ = volume;
    pitch_ = pitch;
    levelDb_ = levelDb;
    loadingMode_ = loadingMode;
    // The segment length lives in the shared source, so the latest call decides it for every
    // sample of that file.
    source_->setSegmentLength(loadingMode);
}

bool SourceInfo::matches(const SelectionMasks* masks) const {
    if (!masks) return true;
    return (masks->mask1 & masks_.mask1) != 0 && (masks->mask2 & masks_.mask2) != 0;
}

AudioStream* SourceInfo::createStream() {
    AudioStream* stream = source_->createStream(streamFlags_);
    stream->setVolume(volume_);
    stream->setPitch(pitch_);
    stream->setMasks(&masks_);
    stream->setLevelDb(levelDb_);
    controls_.attachTo(stream);
    return stream;
}

SamplePool::~SamplePool() {
    for (uint32_t i = 0; i < samples_.count(); ++i) delete samples_[i];
}

void SamplePool::add(SourceInfo* sample) { samples_.append(sample); }

SourceInfo* SamplePool::next(int32_t* cursor, const SelectionMasks* masks) {
    int32_t& at = cursor ? *cursor : cursor_;
    const int32_t n = static_cast<int32_t>(samples_.count());
    if (n == 0) return nullptr;
    // A cursor from elsewhere may lie outside this pool.
    int32_t start = at >= 0 && at < n ? at : 0;
    // Starts one past the cursor and tries the cursor itself last: with 3 samples and the cursor
    // at 2 the order is 0, 1, 2.
    for (int32_t k = 1; k <= n; ++k) {
        int32_t index = (start + k) % n;
        SourceInfo* sample = samples_[static_cast<uint32_t>(index)];
        if (sample && sample->matches(masks)) {
            at = index;
            return sample;
        }
    }
    return nullptr;
}

AudioStream* SamplePool::nextStream(int32_t* cursor, const SelectionMasks* masks) {
    SourceInfo* sample = next(cursor, masks);
    return sample ? sample->createStream() : nullptr;
}

bool SamplePool::startAll(Mixer* mixer, const SelectionMasks* masks) {
    bool started = false;
    const uint32_t n = samples_.count();
    // Bounded by the count at the start and the current one, so samples added meanwhile wait and
    // an index past a shrunken pool is not read.
    for (uint32_t i = 0; i < n && i < samples_.count(); ++i) {
        SourceInfo* sample = samples_[i];
        if (!sample) continue;
        if (!(sample->streamFlags() & 1) && !sample->matches(masks)) continue;
        started = true;
        if (mixer->restartSource(sample->source())) continue;
        AudioStream* stream = sample->createStream();
        stream->play(0);
        mixer->addStream(stream, true);
    }
    return started;
}

}  // namespace snd
