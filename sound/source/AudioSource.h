// The sample data of one sound file, shared by every sample that names the
// file, and the cache of the streams made from it.
//
// Uncompressed (PCM) data is held in memory at min(file rate, mixing rate)
// once the device has announced its mixing format, lowered by an integer
// ratio on loading. Compressed data (MP3) is kept in memory (mode 1) or read
// from the open file by its streams. Data in memory is what the file holds:
// a file that ends before the data it declares is held up to its end. The
// file is opened by its name's extension (SampleLoader.h).
//
// Created and reloaded on the host thread; read by its streams on the
// stream service's thread under the render lock.
#pragma once

#include "base/ILock.h"
#include "io/SmallFmt.h"
#include "source/CommonSource.h"
#include "stream/AudioStream.h"

#include <cstdint>
#include <vector>

namespace snd {

class AudioFile;
class PCMLoader;

class AudioSource : public CommonSource, public ILock {
public:
    // Opens the file; "Cannot open audio file %s\n" is raised when it does
    // not open. Mode 1 keeps compressed data in memory.
    AudioSource(const char* name, int32_t mode);
    // Deletes its streams, data and file.
    ~AudioSource() override;

    const char* getName() const override { return CommonSource::getName(); }

    StreamBase* getFreeObject(uint32_t flags) override { return getFreeStream(flags); }
    StreamBase* newObject(uint32_t flags) override { return newStream(flags); }

    // The first free stream, its mode set to the flags; null when none.
    virtual AudioStream* getFreeStream(uint32_t flags);
    // A new Sampler (PCM) or MP3Stream over this source.
    virtual AudioStream* newStream(uint32_t flags);
    virtual void buildRmsTable();
    virtual void freeRmsTable();
    // Re-checks the held rate against the mixing rate (PCM, while a mixing
    // format is known) and loads the data.
    virtual void onMixFormatChanged();
    virtual bool isInUse() const;
    // A free stream or a new one, rewound and detached (and so active).
    virtual AudioStream* createStream(uint32_t flags);
    virtual bool hasLoop() const;
    // The streams' cache list; null for a flag other than 0.
    virtual CacheList* streamList(int32_t flag);
    // 16-bit PCM data as held, or null when the bytes held are compressed.
    virtual const void* data() const;
    virtual uint32_t dataLength() const;
    virtual const SmallFmt& format() const { return format_; }
    // The file's first loop in held frames; false (both 0) without one.
    virtual bool loopRange(uint32_t& start, uint32_t& end) const;
    // Segments when there are any, else the file's cue points, else 0.
    virtual uint32_t markerCount() const;
    virtual uint32_t marker(uint32_t index) const;
    // The marker at the cursor (reduced modulo the count); the cursor moves
    // on with wrap-around.
    virtual uint32_t nextMarker(int32_t& cursor) const;
    // Cuts the data into segments ending at the first sign change after each
    // whole multiple of the length; below 0.001 s there are none.
    virtual void setSegmentLength(float seconds);
    virtual void freeSegments();
    // Start markers handed out in turn.
    virtual int32_t nextMarkerIndex();
    virtual uint32_t getPosition() const;
    virtual void setPosition(uint32_t position);
    // Compressed bytes for the MP3 streams: from the file, or copied from
    // memory (wrapping with 'loop').
    virtual uint32_t read(void* buffer, uint32_t count, bool loop);
    // Signal strength at a frame; 1.0 outside the table.
    virtual float rmsAt(int32_t frame) const;

    // ILock: the region's first part is the data and its length; whether
    // there is data.
    bool lock(LockRegion& region, uint32_t bytes) override;
    void unlock(const LockRegion& region) override;

    bool isPcm() const { return pcm_ != 0; }
    bool compressedInMemory() const { return compressedInMemory_ != 0; }
    uint32_t fileRate() const { return fileRate_; }
    uint32_t rateRatio() const { return rateRatio_; }
    int32_t fileType() const { return fileType_; }
    bool fileOpen() const { return file_ != nullptr; }
    AudioFile* file() const { return file_; }
    uint32_t segmentCount() const { return segmentCount_; }
    float segmentLength() const { return segmentLength_; }
    int32_t rmsCount() const { return static_cast<int32_t>(rms_.size()); }
    AudioSource* nextSource() const { return next_; }

    // The newest audio source; the list runs through nextSource().
    static AudioSource* first();
    // Deletes every audio source (library unload, tests).
    static void deleteAll();

private:
    void loadPcm();
    void dropData();
    bool openFile();
    void closeFile();
    // Frames of PCM data as held.
    uint32_t heldFrames() const;

    SmallFmt format_;
    AudioSource* previous_ = nullptr;
    AudioSource* next_ = nullptr;
    AudioFile* file_ = nullptr;
    uint8_t* data_ = nullptr;
    uint32_t length_ = 0;
    uint32_t readPosition_ = 0;
    CacheList streams_;
    PCMLoader* loader_ = nullptr;
    uint8_t pcm_ = 0;
    uint8_t compressedInMemory_ = 0;
    uint32_t fileRate_ = 0;
    uint32_t rateRatio_ = 1;
    std::vector<int32_t> segments_;
    uint32_t segmentCount_ = 0;
    float segmentLength_ = 0.0f;
    uint32_t markerCursor_ = 0;
    int32_t fileType_ = 0;
    std::vector<float> rms_;
};

// Stores the device's mixing format (null when the device stops) and tells
// every audio source.
void announceMixFormat(const AudioFormat* format);
// The announced mixing format, or null.
const SmallFmt* mixFormat();

}  // namespace snd
