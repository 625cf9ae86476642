// RIFF WAVE sample files: the chunk reader (format, data, sample count, cue
// points, sampler loops) and the writer with cue points, labels, regions and
// loops.
//
// Files are untrusted: a declared count is checked against the bytes the
// file holds before room is made for it, arithmetic on sizes is done in 64
// bits, and every read goes through the file, so a chunk that lies about its
// size makes reads come up short, never leave a buffer. Sample data cut short
// by the end of the file opens; reads of it come up short.
//
// Chunks follow each other without pad bytes, also after a chunk of odd size.
// The writer writes none. A pad byte that another tool wrote, of any value, is
// taken where a chunk the WAVE format names starts after it and no such chunk
// starts at the odd chunk's end; between chunks the format does not name,
// where no chunk starts at the odd chunk's end and one starts after it.
#pragma once

#include "base/FastArray.h"
#include "base/ListObject.h"
#include "io/AudioFile.h"
#include "io/BinaryFile.h"
#include "io/RiffFormat.h"

#include <cstdint>

namespace snd {

// The header of a "smpl" chunk (36 bytes).
struct SamplerHeader {
    uint32_t manufacturer = 0;
    uint32_t product = 0;
    uint32_t samplePeriod = 440;
    uint32_t midiUnityNote = 12;
    uint32_t midiPitchFraction = 0;
    uint32_t smpteFormat = 0;
    uint32_t smpteOffset = 0;
    uint32_t loopCount = 0;
    uint32_t samplerDataSize = 0;
};

class WaveFile : public AudioFile {
public:
    WaveFile();
    ~WaveFile() override;

    AudioFormat* format() override { return &format_; }
    // Takes rate, channels and bits of a PCM format, unchecked.
    bool setFormat(const AudioFormat* format) override;
    bool open(const char* name, uint32_t flags) override;
    // After writing (flags 4 or 16) appends the trailer and rewrites the
    // header first; "cannot write to file" when that fails.
    void close() override;
    uint32_t dataSize() override { return dataSize_; }
    // The data size, less what lies past the end of a file cut short.
    uint32_t dataInFile() override;
    uint32_t sampleCount() override { return sampleCount_; }
    uint32_t position() override { return position_; }
    // Only a position below the data size is taken.
    void seek(uint32_t position) override;
    uint32_t read(void* buffer, uint32_t count, bool loop) override;
    uint32_t write(const void* buffer, uint32_t count) override;

    bool addCue(uint32_t position) override;
    void removeCue(uint32_t index) override;
    void clearCues() override { cues_.clear(); }
    uint32_t cueCount() override { return cues_.count(); }
    uint32_t cuePosition(uint32_t index) override { return cues_[index].samplePosition; }
    bool addLoop(uint32_t start, uint32_t end) override;
    void removeLoop(uint32_t index) override;
    void clearLoops() override;
    uint32_t loopCount() override { return loops_.count(); }
    const LoopParams* loop(uint32_t index) override { return &loops_[index]; }

    // A new empty file (mode create-or-truncate) to be written and closed.
    virtual bool create(const char* name);
    virtual void rewind() { seek(0); }

    uint32_t dataOffset() const { return dataOffset_; }
    uint32_t flags() const { return flags_; }
    const SamplerHeader& samplerHeader() const { return sampler_; }
    const CueParams& cue(uint32_t index) const { return cues_[index]; }
    // Chunks kept under kOpenRetain, newest first.
    const ListObject& retainedChunks() const { return retained_; }

private:
    void reset();
    void readChunks(uint32_t flags);
    void readCueChunk();
    // chunkEnd: where the chunk's declared size ends.
    void readSamplerChunk(uint64_t chunkEnd);
    // True when the LIST was an "adtl" list; false when it must be read
    // again as a chunk the reader does not interpret.
    bool readListChunk();
    void readOtherChunk(ChunkId id, uint32_t flags);
    void computeSampleCount();
    // Moves 'bytes' forward, or to 'position'. When that passes the end of
    // the file it stops at the end, where the next identifier cannot be read,
    // and returns false.
    bool skip(uint64_t bytes);
    bool skipTo(uint64_t position);
    enum ChunkStart { kNoChunk, kOtherChunk, kFormatChunk };
    // What starts at 'at': a chunk the WAVE format names, another chunk (four
    // identifier characters and a size ending within the file, given in
    // 'size') or none. The position is kept.
    ChunkStart chunkStartAt(uint64_t at, uint32_t* size = nullptr);
    // Whether the byte at the end of an odd chunk is a pad another tool wrote.
    bool padByteAt(uint64_t at);
    // Whether the chunks from 'at' on, each following the one before (after
    // an odd one at once or after a pad byte), lead to a chunk the format
    // names or to the end of the file. 'headers' bounds the chunks looked at.
    bool chunksLeadOn(uint64_t at, int& headers);
    void writeTrailer();
    void writeHeader(uint64_t total);

    BinaryFile file_;
    uint32_t sampleCount_ = 0;
    uint32_t dataSize_ = 0;
    uint32_t position_ = 0;
    uint32_t dataOffset_ = 0;
    FastArray<CueParams> cues_{1};
    FastArray<LoopParams> loops_{1};
    SamplerHeader sampler_;
    ListObject retained_;
    uint32_t flags_ = 0;
    StdRiffFormat format_;
};

}  // namespace snd
