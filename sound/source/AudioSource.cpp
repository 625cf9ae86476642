/*
 * Loads one sound file, keeps its samples or compressed bytes, and hands out the streams that play
 * them. PCM data is loaded only once a mixing format is known: announceMixFormat stores the format
 * and walks the list of sources, and each source drops, reloads or keeps its data. Loading also
 * derives the segment markers and the strength table, so both go whenever the data goes.
 * Compressed data skips these steps and reaches its streams through read(), from memory or from
 * the open file.
 */
#include "source/AudioSource.h"

#include "base/SoundError.h"
#include "io/SampleLoader.h"
#include "mix/MP3Stream.h"
#include "mix/Sampler.h"
#include "variant/BuildVariant.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace snd {

namespace {

AudioSource* sourcesHead = nullptr;
SmallFmt announcedFormat;
bool formatKnown = false;

// Bytes kept behind the data: the first bytes of the data again, so that the
// resampler may read up to two frames past the end without a test.
constexpr uint32_t kSpareBytes = 8;

// Sizes the table with zeroed entries. When memory runs out the table is emptied before the error
// is raised, so no half-made table is left behind.
template <class T>
void assignOrRaise(std::vector<T>& table, size_t count, const BaseObject* reporter) {
    try {
        table.assign(count, T());
    } catch (const std::bad_alloc&) {
        table.clear();
        raiseStdError(reporter, kErrOutOfMemory);
    }
}

}  // namespace

AudioSource* AudioSource::first() { return sourcesHead; }

// Ends because each destructor moves the head on to the next source.
void AudioSource::deleteAll() {
    while (sourcesHead) delete sourcesHead;
}

const SmallFmt* mixFormat() { return formatKnown ? &announcedFormat : nullptr; }

// The format is stored before the sources are told, since they read it from here. With null they
// return at once and keep the data they hold.
void announceMixFormat(const AudioFormat* format) {
    formatKnown = format != nullptr;
    if (format) announcedFormat.copyFrom(format);
    for (AudioSource* source = sourcesHead; source; source = source->nextSource()) source->onMixFormatChanged();
}

// Raises when the file does not open. PCM waits for a mixing format if none is known yet, with the
// file left open; compressed data is read now in mode 1, and otherwise stays in the file for
// read() to fetch.
AudioSource::AudioSource(const char* name, int32_t mode) : CommonSource(name) {
    fileType_ = sampleFileType(name);
    std::unique_ptr<AudioFile> file(newSampleFile(fileType_));
    if (!file->open(name, kOpenRead)) raiseError(this, "Cannot open audio file %s\n", name ? name : "");
    AudioFormat* own = file->format();
    pcm_ = own->formatTag() == kWaveFormatPcm;
    fileRate_ = own->sampleRate();
    compressedInMemory_ = mode == 1 && !pcm_;
    format_.set(own->sampleRate(), own->channels(), own->bitsPerSample());
    file_ = file.release();
    try {
        if (pcm_) {
            if (formatKnown) onMixFormatChanged();
        } else if (compressedInMemory_) {
            // Mend: the bytes the file holds, not the data size it declares;
            // a file cut short made room for, and read, data that is not
            // there. The decoder plays up to the cut.
            length_ = file_->dataInFile();
            // Zeroed, so the spare bytes behind compressed data read as 0. The spare bytes also
            // keep the size above zero for an empty file, so null can only mean a failed
            // allocation.
            data_ = static_cast<uint8_t*>(std::calloc(uint64_t{length_} + kSpareBytes, 1));
            if (!data_) raiseStdError(this, kErrOutOfMemory);
            file_->read(data_, length_, false);
            closeFile();
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the file and the
        // data are released here by hand.
        closeFile();
        std::free(data_);
        throw;
    }
    // Linked in last, after everything that can throw, so that a source that failed never enters
    // the list.
    next_ = sourcesHead;
    if (sourcesHead) sourcesHead->previous_ = this;
    sourcesHead = this;
}

AudioSource::~AudioSource() {
    // The loop always takes the head of a list, so it depends on a deleted stream leaving its
    // list. The streams go first because they read the data and the file released below.
    for (CacheList* list = &streams_; list->active || list->free;) {
        Cacheable* stream = list->active ? list->active : list->free;
        delete stream;
    }
    if (previous_) previous_->next_ = next_;
    else if (sourcesHead == this) sourcesHead = next_;
    if (next_) next_->previous_ = previous_;
    std::free(data_);
    closeFile();
}

// Opens the file again after closeFile(), with the type found in the constructor. Unlike the
// constructor it turns any exception into a logged message and false, so a reload that finds no
// file leaves the source without data.
bool AudioSource::openFile() {
    if (file_) return true;
    std::unique_ptr<AudioFile> file(newSampleFile(fileType_));
    const char* name = getName();
    bool opened = false;
    try {
        opened = file->open(name, kOpenRead);
    } catch (...) {
        opened = false;
    }
    if (!opened) {
        logError("Cannot open audio file %s\n", name);
        return false;
    }
    file_ = file.release();
    return true;
}

void AudioSource::closeFile() {
    delete file_;
    file_ = nullptr;
}

// The held rate is the lower of the file's and the mixing rate. With a 44100 Hz file, a mix at
// 22050 sets the format to 22050 and reloads; a later mix at 44100 finds 22050 below 44100, so it
// counts as raised and reloads at the full rate. If neither applies, held data is kept and
// loadPcm() returns at once.
void AudioSource::onMixFormatChanged() {
    if (!pcm_ || !formatKnown) return;
    uint32_t mixRate = announcedFormat.sampleRate();
    bool lowered = mixRate < fileRate_;
    // Raised back to the file's rate, the data is longer than the streams
    // made over the lower rate know: they are told too, or they would end
    // where the shorter data ended.
    bool raised = false;
    if (lowered) {
        format_.setSampleRate(mixRate);
        dropData();
    } else {
        raised = format_.sampleRate() < fileRate_;
        if (raised) dropData();
        format_.setSampleRate(fileRate_);
    }
    loadPcm();
    if (lowered || raised) {
        for (Cacheable* s = streams_.active; s; s = s->cacheNext()) static_cast<AudioStream*>(s)->setSourceFormat(0);
        for (Cacheable* s = streams_.free; s; s = s->cacheNext()) static_cast<AudioStream*>(s)->setSourceFormat(0);
    }
}

// Does nothing while data is held, so a caller that wants a reload must call dropData() first. The
// format must already carry the wanted rate, as the loader works out its ratio from it.
void AudioSource::loadPcm() {
    if (!pcm_ || data_) return;
    if (!openFile()) return;
    std::unique_ptr<PCMLoader> loader(new PCMLoader(file_, &format_, this));
    rateRatio_ = loader->rateRatio();
    // Mend: the bytes the file holds, not the data size it declares, as for
    // compressed data: a file cut short plays up to the cut and holds no
    // memory for the rest.
    uint32_t length = file_->dataInFile() / rateRatio_;
    // The length is already divided by the ratio: 1,000,000 bytes in the file at ratio 2 need
    // 500,000 here, plus the spare bytes.
    uint8_t* block = static_cast<uint8_t*>(std::calloc(uint64_t{length} + kSpareBytes, 1));
    if (!block) {
        closeFile();
        raiseStdError(this, kErrOutOfMemory);
    }
    data_ = block;
    length_ = length;
    // While this is set read() returns 0, because the block is already in place but not yet
    // filled.
    loader_ = loader.get();
    loader->submit(false);
    loader_ = nullptr;
    loader.reset();
    // Data shorter than the spare area is copied once, and the rest of the area stays zero.
    std::memcpy(data_ + length_, data_, length_ < kSpareBytes ? length_ : kSpareBytes);
    // Cuts again with the length last asked for, which survives dropData(). This must come before
    // closeFile(), as the loop that bounds the segments is read from the open file.
    setSegmentLength(segmentLength_);
    buildRmsTable();
    closeFile();
}

// Segments and strengths index the old data, so they are freed with it.
void AudioSource::dropData() {
    std::free(data_);
    data_ = nullptr;
    length_ = 0;
    readPosition_ = 0;
    freeSegments();
    freeRmsTable();
    rateRatio_ = 1;
}

AudioStream* AudioSource::getFreeStream(uint32_t flags) {
    AudioStream* stream = static_cast<AudioStream*>(streams_.free);
    if (stream) stream->setMode(flags);
    return stream;
}

AudioStream* AudioSource::newStream(uint32_t flags) {
    if (pcm_) return new Sampler(this, flags);
    return new MP3Stream(this, flags);
}

AudioStream* AudioSource::createStream(uint32_t flags) {
    AudioStream* stream = getFreeStream(flags);
    if (!stream) stream = newStream(flags);
    // A reused stream may stand anywhere in the data, so it is rewound like a new one.
    stream->rewind();
    stream->setParent(nullptr, false);
    return stream;
}

bool AudioSource::isInUse() const { return streams_.active || streams_.free || useCount() > 0; }

bool AudioSource::hasLoop() const { return file_ && file_->loopCount() > 0; }

CacheList* AudioSource::streamList(int32_t flag) { return flag == 0 ? &streams_ : nullptr; }

const void* AudioSource::data() const { return pcm_ ? data_ : nullptr; }

uint32_t AudioSource::dataLength() const { return pcm_ ? length_ : 0; }

bool AudioSource::loopRange(uint32_t& start, uint32_t& end) const {
    const LoopParams* loop = hasLoop() ? file_->loop(0) : nullptr;
    if (!loop) {
        start = end = 0;
        return false;
    }
    // The file counts in its own frames, the held data in reduced ones: a start of 44100 at ratio
    // 2 becomes 22050.
    start = loop->start / rateRatio_;
    end = loop->end / rateRatio_;
    return true;
}

uint32_t AudioSource::markerCount() const {
    if (segmentCount_) return segmentCount_;
    if (file_) return file_->cueCount();
    return 0;
}

uint32_t AudioSource::marker(uint32_t index) const {
    if (index < segmentCount_) return static_cast<uint32_t>(segments_[index]);
    if (file_ && index < file_->cueCount()) return file_->cuePosition(index);
    logError("%s", errorText(kErrInvalidState));
    return 0;
}

uint32_t AudioSource::nextMarker(int32_t& cursor) const {
    uint32_t count = segmentCount_ ? segmentCount_ : (file_ ? file_->cueCount() : 0);
    if (count == 0) {
        logError("%s", errorText(kErrInvalidState));
        return 0;
    }
    // With 4 markers a cursor of 9 gives marker 1 and leaves the cursor at 2; a negative cursor
    // starts at 0.
    uint32_t at = cursor < 0 ? 0 : static_cast<uint32_t>(cursor) % count;
    cursor = static_cast<int32_t>((at + 1) % count);
    return segmentCount_ ? static_cast<uint32_t>(segments_[at]) : file_->cuePosition(at);
}

// Steps before it returns, so with 4 markers a new source gives 1, 2, 3, then 0. Without markers
// it stays at 0.
int32_t AudioSource::nextMarkerIndex() {
    uint32_t count = markerCount();
    ++markerCursor_;
    if (markerCursor_ >= count) markerCursor_ = 0;
    return static_cast<int32_t>(markerCursor_);
}

uint32_t AudioSource::heldFrames() const {
    uint32_t align = format_.blockAlign();
    return align ? length_ / align : 0;
}

void AudioSource::freeSegments() {
    segments_.clear();
    segments_.shrink_to_fit();
    segmentCount_ = 0;
}

void AudioSource::setSegmentLength(float seconds) {
    // Stored even when there is no data yet, so that loadPcm() can apply it later.
    segmentLength_ = seconds;
    freeSegments();
    // Written as a negated comparison so that NaN is refused too.
    if (!data() || !(seconds >= 0.001f)) return;

    const uint32_t frames = heldFrames();
    uint32_t regionStart = 0;
    uint32_t regionLength = frames;
    bool closing = true;
    uint32_t loopStart, loopEnd;
    if (file_ && loopRange(loopStart, loopEnd) && loopEnd > loopStart) {
        // The region stays inside the data, whatever the file says.
        regionStart = loopStart < frames ? loopStart : frames;
        // Clamping both ends to the same limit keeps their order, so the subtraction cannot wrap;
        // a loop wholly past the data gives length 0.
        uint32_t end = loopEnd < frames ? loopEnd : frames;
        regionLength = end - regionStart;
        closing = false;
    }
    const double rate = format_.sampleRate();
    // 44100 frames at 44100 Hz cut at 0.25 s give 4 segments: cuts sought from frames 11025, 22050
    // and 33075, and, without a loop, a closing marker at 44099.
    const int32_t n = buildVariant().toInt(static_cast<double>(regionLength) / (rate * seconds));
    // One segment cuts nothing: no table, no markers.
    if (n < 2 || regionLength == 0) return;

    assignOrRaise(segments_, static_cast<size_t>(n - 1) + (closing ? 1 : 0), this);
    const uint32_t regionEnd = regionStart + regionLength;
    const uint32_t stride = format_.channels() ? format_.channels() : 1;
    const bool bytes = format_.bitsPerSample() == 8;
    // Looks at the first channel only. 8-bit samples are unsigned around 128, so that value is
    // taken off to give them a sign.
    auto sampleAt = [&](uint32_t frame) -> int32_t {
        if (bytes) return static_cast<int32_t>(data_[uint64_t{frame} * stride]) - 128;
        int16_t v;
        std::memcpy(&v, data_ + 2 * (uint64_t{frame} * stride), 2);
        return v;
    };
    for (int32_t i = 1; i < n; ++i) {
        int32_t offset = buildVariant().toInt(static_cast<double>(i) * seconds * rate);
        uint32_t p = regionStart + static_cast<uint32_t>(offset < 0 ? 0 : offset);
        // The region is not empty here, so its last frame exists.
        if (p >= regionEnd) p = regionEnd - 1;
        bool nonNegative = sampleAt(p) >= 0;
        while (p + 1 < regionEnd && (sampleAt(p + 1) >= 0) == nonNegative) ++p;
        segments_[static_cast<size_t>(i - 1)] = static_cast<int32_t>(p);
    }
    if (closing) segments_.back() = static_cast<int32_t>(regionLength - 1);
    // Set last: had the allocation raised, the count would still be 0 and match the empty table.
    segmentCount_ = static_cast<uint32_t>(segments_.size());
}

uint32_t AudioSource::getPosition() const {
    if (!data_) return file_ ? file_->position() : 0;
    return readPosition_;
}

void AudioSource::setPosition(uint32_t position) {
    if (file_) file_->seek(position);
    readPosition_ = position;
}

// With 100 bytes held, the position at 90 and 30 wanted, looping copies 10, wraps, copies 20 and
// leaves the position at 20; without looping it returns 10. The position belongs to the source, so
// streams reading from memory in turn move it for each other.
uint32_t AudioSource::read(void* buffer, uint32_t count, bool loop) {
    if (!data_) return file_ ? file_->read(buffer, count, loop) : 0;
    if (loader_) return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        if (readPosition_ >= length_) {
            // Without the length test, looping over empty data would never end.
            if (!loop || length_ == 0) break;
            readPosition_ = 0;
        }
        uint32_t n = length_ - readPosition_;
        if (n > count - done) n = count - done;
        std::memcpy(out + done, data_ + readPosition_, n);
        readPosition_ += n;
        done += n;
    }
    return done;
}

void AudioSource::freeRmsTable() {
    rms_.clear();
    rms_.shrink_to_fit();
}

void AudioSource::buildRmsTable() {
    freeRmsTable();
    if (!pcm_ || !data_) return;
    const uint32_t align = format_.blockAlign();
    const uint32_t bits = format_.bitsPerSample();
    if (bits != 8 && bits != 16) {
        logError("%s: rms table not supported for this data format\n", getName());
        return;
    }
    if (align == 0) return;
    // 10000 bytes of 16-bit stereo, 4 bytes a frame, give 10000 / 4096 + 1 = 3 blocks, the last
    // one partial. When the length divides evenly the last block is empty and its own strength is
    // 0.
    const uint32_t count = length_ / (align * 1024) + 1;
    assignOrRaise(rms_, count, this);
    const uint32_t bytesPerSample = bits / 8;
    const uint64_t totalSamples = length_ / bytesPerSample;
    const uint64_t blockSamples = uint64_t{1024} * format_.channels();
    auto sampleAt = [&](uint64_t index) -> float {
        if (bits == 8) return (static_cast<float>(data_[index]) - 128.0f) / 128.0f;
        int16_t v;
        std::memcpy(&v, data_ + 2 * index, 2);
        return static_cast<float>(v) * (1.0f / 32768.0f);
    };
    float env = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t begin = i * blockSamples;
        uint64_t end = begin + blockSamples;
        if (end > totalSamples) end = totalSamples;
        uint64_t held = end > begin ? end - begin : 0;
        // Products of neighbouring samples, taken in pairs.
        double s = 0.0;
        for (uint64_t k = begin; k + 1 < end; k += 2) s += static_cast<double>(sampleAt(k)) * sampleAt(k + 1);
        // Neighbours of opposite sign make the sum negative; the threshold keeps that, and near
        // silence, away from the root.
        float r = (s > 0.001 && held > 0) ? static_cast<float>(std::sqrt(s / static_cast<double>(held))) : 0.0f;
        // Each entry adds the decaying envelope of the blocks before it. Strengths 0.5, 0, 0 give
        // 0.5, 0.5, 0.4 and leave the envelope at 0.32.
        rms_[i] = r + env;
        env = r > env ? r : 0.8f * env + 0.2f * r;
    }
    // The first block takes the envelope left by the last, as if the data wrapped round; in that
    // example it becomes 0.82.
    rms_[0] += env;
}

float AudioSource::rmsAt(int32_t frame) const {
    int32_t index = frame / 1024;
    // The sign is tested on the frame, because division rounds towards zero and frame -5 would
    // give index 0.
    if (rms_.empty() || frame < 0 || index >= static_cast<int32_t>(rms_.size())) return 1.0f;
    return rms_[static_cast<size_t>(index)];
}

// Hands out the held block itself, not a copy, so the pointer is good only until the data is
// dropped.
bool AudioSource::lock(LockRegion& region, uint32_t) {
    region.first = pcm_ ? data_ : nullptr;
    region.firstBytes = pcm_ ? length_ : 0;
    return region.first != nullptr;
}

void AudioSource::unlock(const LockRegion&) {}

}  // namespace snd
