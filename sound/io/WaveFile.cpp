#include "io/WaveFile.h"

#include "base/SoundError.h"
#include "platform/ByteOrder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace snd {

namespace {

constexpr ChunkId kRiff = fourCC("RIFF");
constexpr ChunkId kWave = fourCC("WAVE");
constexpr ChunkId kFmt = fourCC("fmt ");
constexpr ChunkId kData = fourCC("data");
constexpr ChunkId kFact = fourCC("fact");
constexpr ChunkId kCue = fourCC("cue ");
constexpr ChunkId kSmpl = fourCC("smpl");
constexpr ChunkId kList = fourCC("LIST");
constexpr ChunkId kAdtl = fourCC("adtl");
constexpr ChunkId kLabl = fourCC("labl");
constexpr ChunkId kNote = fourCC("note");
constexpr ChunkId kLtxt = fourCC("ltxt");
constexpr ChunkId kRgn = fourCC("rgn ");

constexpr uint32_t kRecordSize = 24;   // CueParams and LoopParams on disk
constexpr uint32_t kSamplerHeaderSize = 36;
constexpr uint32_t kLtxtSize = 20;
constexpr uint32_t kLablSize = 24;
constexpr uint32_t kMp3FrameSamples = 1152;
constexpr uint32_t kMp3BlockSizeOffset = 24;
// Chunk headers read to choose between a pad byte and a chunk at an odd end.
constexpr int kChunksLookedAt = 64;

const char kCannotRead[] = "cannot read from file";
const char kCannotWrite[] = "cannot write to file";
const char kCorrupted[] = "chunk data corrupted";
const char kNeedFact[] = "fact chunk must be defined for non-PCM data";

CueParams decodeCue(const uint8_t* p) {
    CueParams cue;
    cue.cueId = LoadLe32(p);
    cue.samplePosition = LoadLe32(p + 4);
    cue.chunkId = LoadLe32(p + 8);
    cue.chunkStart = LoadLe32(p + 12);
    cue.blockStart = LoadLe32(p + 16);
    cue.sampleOffset = LoadLe32(p + 20);
    return cue;
}

LoopParams decodeLoop(const uint8_t* p) {
    LoopParams loop;
    loop.cueId = LoadLe32(p);
    loop.type = LoadLe32(p + 4);
    loop.start = LoadLe32(p + 8);
    loop.end = LoadLe32(p + 12);
    loop.fraction = LoadLe32(p + 16);
    loop.playCount = LoadLe32(p + 20);
    return loop;
}

// Bytes of the trailer, built in memory and written at once.
class ByteWriter {
public:
    void u16(uint16_t v) {
        uint8_t b[2];
        StoreLe16(b, v);
        bytes_.insert(bytes_.end(), b, b + 2);
    }
    void u32(uint32_t v) {
        uint8_t b[4];
        StoreLe32(b, v);
        bytes_.insert(bytes_.end(), b, b + 4);
    }
    void raw(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

WaveFile::WaveFile() = default;

WaveFile::~WaveFile() { reset(); }

void WaveFile::reset() {
    flags_ = 0;
    sampleCount_ = 0;
    dataSize_ = 0;
    position_ = 0;
    dataOffset_ = file_.tell();
    retained_.deleteAll();
}

bool WaveFile::setFormat(const AudioFormat* format) {
    if (!format || format->formatTag() != kWaveFormatPcm) return false;
    format_.set(format->sampleRate(), format->channels(), format->bitsPerSample());
    return true;
}

bool WaveFile::open(const char* name, uint32_t flags) {
    reset();
    // Nothing to open: the engine always passes the read flag.
    if (flags == 0) return true;
    try {
        flags_ = flags;
        if (flags_ & kOpenCreate) flags_ |= kOpenModify;
        if (!(flags_ & (kOpenRead | kOpenModify))) raiseError(this, "invalid open mode");
        int mode = kFileRead;
        if (flags_ & kOpenCreate) mode = kFileOpenAlways;
        else if (flags_ & (kOpenModify | kOpenKeepData)) mode = kFileReadWrite;
        if (!file_.open(name, mode)) raiseError(this, "cannot open file for reading");
        if (flags_ & kOpenCreate) {
            writeHeader(0);
            return true;
        }
        readChunks(flags_);
        position_ = 0;
        if (flags_ & kOpenModify) {
            file_.endHook(dataOffset_);
            file_.seekEnd();
            dataSize_ = 0;
        } else if (flags_ & kOpenKeepData) {
            file_.endHook(dataOffset_ + dataSize_);
            file_.seekSet(dataOffset_);
        } else {
            file_.seekSet(dataOffset_);
        }
        return true;
    } catch (...) {
        // Whoever raised has logged the reason.
        file_.close();
        reset();
        return false;
    }
}

void WaveFile::readChunks(uint32_t flags) {
    ChunkId id;
    uint32_t riffSize;
    if (!file_.readU32(id)) raiseError(this, kCannotRead);
    if (id != kRiff) raiseError(this, "not RIFF file");
    if (!file_.readU32(riffSize) || !file_.readU32(id)) raiseError(this, kCannotRead);
    if (id != kWave) raiseError(this, "WAVE chunk not found");

    // The RIFF size does not bound the chunks; the end of the file does.
    bool haveFact = false;
    while (file_.readU32(id)) {
        uint32_t sizeAt = file_.tell();
        uint32_t declared = 0;
        if (!file_.readU32(declared)) declared = 0;  // the chunk's own read reports it
        file_.seekSet(sizeAt);
        uint64_t chunkEnd = uint64_t{sizeAt} + 4 + declared;
        uint32_t size;
        switch (id) {
        case kFmt:
            if (!format_.read(file_)) raiseError(this, "cannot read wave format");
            break;
        case kData:
            if (!file_.readU32(size)) raiseError(this, kCannotRead);
            dataOffset_ = file_.tell();
            // Deliberately refused: data reaching past 2 GB, which no file of
            // the file system holds and no allocation of a 32-bit process serves.
            if (uint64_t{dataOffset_} + size > INT32_MAX) raiseError(this, kCannotRead);
            dataSize_ = size;
            // Data cut short by the end of the file is kept: reads of it come up short.
            skip(size);
            break;
        case kFact: {
            uint32_t count;
            if (!file_.readU32(size) || !file_.readU32(count)) raiseError(this, kCannotRead);
            haveFact = true;
            sampleCount_ = count;
            // Skips the size minus 4; under 4 the count took bytes after the
            // chunk, and the reading goes back to its end.
            skipTo(chunkEnd);
            break;
        }
        case kCue:
            readCueChunk();
            break;
        case kSmpl:
            readSamplerChunk(chunkEnd);
            break;
        case kList: {
            uint32_t start = file_.tell();
            if (!readListChunk()) {
                file_.seekSet(start);
                readOtherChunk(id, flags);
            }
            break;
        }
        default:
            readOtherChunk(id, flags);
            break;
        }
        // No pad byte follows a chunk of odd size; the one other tools write
        // is taken where the chunks read on right after it.
        if ((declared & 1) && file_.tell() == chunkEnd && padByteAt(chunkEnd)) skip(1);
    }
    if (!haveFact) computeSampleCount();
}

bool WaveFile::padByteAt(uint64_t at) {
    // A chunk of the format at the odd end: chunks follow at once. One after
    // the byte: the byte is a pad, whatever its value, also where the bytes
    // at the odd end pass for a chunk ("Xfac" and a size that fits).
    ChunkStart here = chunkStartAt(at);
    if (here == kFormatChunk) return false;
    ChunkStart after = chunkStartAt(at + 1);
    if (after == kFormatChunk) return true;
    if (after == kNoChunk) return false;
    if (here == kNoChunk) return true;
    // Both pass for chunks the format does not name (" id3" and "id3 "): a
    // pad where only the chunks after it lead on to one it names or to the
    // end of the file.
    int headers = kChunksLookedAt;
    if (chunksLeadOn(at, headers)) return false;
    headers = kChunksLookedAt;
    return chunksLeadOn(at + 1, headers);
}

bool WaveFile::chunksLeadOn(uint64_t at, int& headers) {
    const uint64_t length = file_.size();
    for (;;) {
        if (at == length) return true;
        if (--headers < 0) return false;
        uint32_t size = 0;
        ChunkStart start = chunkStartAt(at, &size);
        if (start != kOtherChunk) return start == kFormatChunk;
        at += uint64_t{8} + size;
        if ((size & 1) && chunksLeadOn(at, headers)) return true;
        at += size & 1;
    }
}

WaveFile::ChunkStart WaveFile::chunkStartAt(uint64_t at, uint32_t* size) {
    uint32_t here = file_.tell();
    uint64_t length = file_.size();
    uint8_t head[8];
    bool read = at + 8 <= length && file_.seekSet(static_cast<uint32_t>(at)) && file_.readExact(head, 8);
    file_.seekSet(here);
    if (!read) return kNoChunk;
    ChunkId id = LoadLe32(head);
    // The chunks a WAVE file holds at its top level: those the reader
    // interprets, then play list, instrument, display and filler (wave lists
    // and silences come inside a LIST). They count even when they run past
    // the end.
    static const ChunkId kFormatChunks[] = {kFmt, kData, kFact, kCue, kSmpl, kList, fourCC("plst"),
                                            fourCC("inst"), fourCC("DISP"), fourCC("JUNK"), fourCC("PAD ")};
    for (ChunkId known : kFormatChunks)
        if (id == known) return kFormatChunk;
    for (int i = 0; i < 4; ++i)
        if (head[i] < 0x20 || head[i] > 0x7E) return kNoChunk;
    if (size) *size = LoadLe32(head + 4);
    return at + 8 + LoadLe32(head + 4) <= length ? kOtherChunk : kNoChunk;
}

bool WaveFile::skip(uint64_t bytes) { return skipTo(uint64_t{file_.tell()} + bytes); }

bool WaveFile::skipTo(uint64_t position) {
    if (position > file_.size()) {
        file_.seekEnd();
        return false;
    }
    return file_.seekSet(static_cast<uint32_t>(position));
}

void WaveFile::readCueChunk() {
    uint32_t size, count;
    if (!file_.readU32(size) || !file_.readU32(count)) raiseError(this, kCannotRead);
    if (uint64_t{size} != 4 + uint64_t{kRecordSize} * count) raiseError(this, kCorrupted);
    // Records the file does not hold, whose reading would fail, are refused
    // before room is made for them.
    if (size - 4 > file_.remaining()) raiseError(this, kCannotRead);
    cues_.reserveEmpty(count);
    cues_.setGrowth(count > 8 ? count : 8);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[kRecordSize];
        if (!file_.readExact(record, kRecordSize)) raiseError(this, kCannotRead);
        cues_.append(decodeCue(record));
    }
}

void WaveFile::readSamplerChunk(uint64_t chunkEnd) {
    uint32_t size;
    uint8_t bytes[kSamplerHeaderSize];
    if (!file_.readU32(size) || !file_.readExact(bytes, kSamplerHeaderSize)) raiseError(this, kCannotRead);
    SamplerHeader header;
    uint32_t* fields[] = {&header.manufacturer, &header.product, &header.samplePeriod,
                          &header.midiUnityNote, &header.midiPitchFraction, &header.smpteFormat,
                          &header.smpteOffset, &header.loopCount, &header.samplerDataSize};
    for (int i = 0; i < 9; ++i) *fields[i] = LoadLe32(bytes + 4 * i);
    uint32_t count = header.loopCount;
    // Loops the file does not hold, whose reading would fail, are refused
    // before room is made for them.
    if (uint64_t{kRecordSize} * count > file_.remaining()) raiseError(this, kCannotRead);
    loops_.reserveEmpty(count);
    loops_.setGrowth(count > 8 ? count : 8);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t record[kRecordSize];
        if (!file_.readExact(record, kRecordSize)) raiseError(this, kCannotRead);
        loops_.append(decodeLoop(record));
    }
    sampler_ = header;
    // Skips the sampler-specific data; a chunk shorter than its header and
    // loops was read on past its end, and the reading goes back to its end.
    skipTo(chunkEnd);
}

bool WaveFile::readListChunk() {
    uint32_t size, type;
    if (!file_.readU32(size) || !file_.readU32(type)) raiseError(this, kCannotRead);
    if (type != kAdtl) return false;
    // Labels, notes and regions are read and dropped.
    int64_t remaining = int64_t{size} - 4;
    while (remaining > 0) {
        uint32_t subId, subSize;
        if (!file_.readU32(subId) || !file_.readU32(subSize)) raiseError(this, kCannotRead);
        uint64_t padded = uint64_t{subSize} + (subSize & 1);
        uint64_t subEnd = uint64_t{file_.tell()} + padded;
        remaining -= static_cast<int64_t>(8 + padded);
        if (subId == kLabl || subId == kNote) {
            uint32_t cueId;
            if (!file_.readU32(cueId)) raiseError(this, kCannotRead);
            // Skips the sub-size minus 4; under 4 the identifier took bytes
            // after the sub-chunk, and the reading goes back to its end.
            skipTo(subEnd);
        } else if (subId == kLtxt) {
            uint8_t record[kLtxtSize];
            if (padded != kLtxtSize || !file_.readExact(record, kLtxtSize)) raiseError(this, kCannotRead);
        } else {
            skipTo(subEnd);
            reportMessage(this, "unknown adtl chunk %s skipped\n", chunkIdText(subId));
        }
    }
    if (remaining < 0) raiseError(this, kCannotRead);
    return true;
}

void WaveFile::readOtherChunk(ChunkId id, uint32_t flags) {
    if (flags & kOpenRetain) {
        std::unique_ptr<RiffData> chunk(new RiffData(id));
        if (!chunk->read(file_)) raiseError(this, kCannotRead);
        retained_.insertFirst(chunk.release());
        reportMessage(this, "Unknown layer %s skipped\n", chunkIdText(id));
        return;
    }
    uint32_t size;
    if (!file_.readU32(size)) raiseError(this, kCannotRead);
    // Mend: skipped by its size alone, not by its size rounded up to even as
    // a chunk read without kOpenRetain would be. The writers put no pad after
    // the chunks they keep, so the rounding stepped over the first byte of
    // the chunk after an odd kept one in a rewritten file and lost its cue.
    // A pad byte another tool wrote is still skipped, by the chunk loop.
    skip(size);
}

void WaveFile::computeSampleCount() {
    int tag = format_.formatTag();
    if (tag == kWaveFormatPcm) {
        uint32_t blockAlign = format_.blockAlign();
        if (blockAlign == 0) raiseError(this, "cannot read wave format");
        sampleCount_ = dataSize_ / blockAlign;
        return;
    }
    if (tag == kWaveFormatMpegLayer3) {
        // The MPEG block size sits in the extra bytes of the format.
        uint32_t blockSize = 0;
        if (format_.size() >= kMp3BlockSizeOffset + 2) blockSize = LoadLe16(format_.data() + kMp3BlockSizeOffset);
        uint64_t count = blockSize ? uint64_t{dataSize_} * kMp3FrameSamples / blockSize : UINT64_MAX;
        if (count > UINT32_MAX) raiseError(this, kNeedFact);
        sampleCount_ = static_cast<uint32_t>(count);
        return;
    }
    raiseError(this, kNeedFact);
}

uint32_t WaveFile::dataInFile() {
    uint32_t length = file_.size();
    uint32_t present = length > dataOffset_ ? length - dataOffset_ : 0;
    return dataSize_ < present ? dataSize_ : present;
}

void WaveFile::seek(uint32_t position) {
    if (position >= dataSize_) return;
    position_ = position;
    file_.seekSet(static_cast<uint32_t>(uint64_t{dataOffset_} + position));
}

uint32_t WaveFile::read(void* buffer, uint32_t count, bool loop) {
    if (!(flags_ & kOpenRead)) return 0;
    if (position_ > dataSize_) {
        position_ = 0;
        file_.seekSet(dataOffset_);
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        if (position_ >= dataSize_) {
            // Empty data cannot wrap: a looping read of it returns 0.
            if (!loop || dataSize_ == 0) return done;
            seek(0);
            continue;
        }
        uint32_t rest = dataSize_ - position_;
        uint32_t n = count - done < rest ? count - done : rest;
        if (!file_.readExact(out + done, n)) return 0;
        position_ += n;
        done += n;
    }
    return done;
}

uint32_t WaveFile::write(const void* buffer, uint32_t count) {
    if (!(flags_ & kOpenModify)) return 0;
    uint32_t n = file_.write(buffer, count);
    dataSize_ += n;
    position_ += n;
    return n;
}

bool WaveFile::addCue(uint32_t position) {
    CueParams cue;
    cue.samplePosition = position;
    cue.sampleOffset = position;
    cues_.append(cue);
    return true;
}

void WaveFile::removeCue(uint32_t index) { cues_.removeSwapLast(index); }

bool WaveFile::addLoop(uint32_t start, uint32_t end) {
    LoopParams loop;
    loop.start = start;
    loop.end = end;
    loops_.append(loop);
    sampler_.loopCount = loops_.count();
    return true;
}

void WaveFile::removeLoop(uint32_t index) {
    loops_.removeSwapLast(index);
    sampler_.loopCount = loops_.count();
}

void WaveFile::clearLoops() {
    loops_.clear();
    sampler_.loopCount = 0;
}

bool WaveFile::create(const char* name) {
    reset();
    if (!file_.open(name, kFileCreate)) return false;
    writeHeader(0);
    dataOffset_ = file_.tell();
    flags_ = kOpenModify;
    return true;
}

void WaveFile::close() {
    if (flags_ & (kOpenModify | kOpenKeepData)) {
        file_.seekEnd();
        writeTrailer();
    }
    file_.close();
    reset();
}

void WaveFile::writeTrailer() {
    // No pad byte follows sample data of odd size.
    ByteWriter out;
    uint32_t cues = cues_.count();
    if (cues) {
        uint64_t cueSize = 4 + uint64_t{kRecordSize} * cues;
        uint64_t listSize = 4 + uint64_t{8 + kLtxtSize + 8 + kLablSize} * cues;
        if (listSize > UINT32_MAX) raiseError(this, kCannotWrite);
        out.u32(kCue);
        out.u32(static_cast<uint32_t>(cueSize));
        out.u32(cues);
        for (uint32_t i = 0; i < cues; ++i) {
            const CueParams& cue = cues_[i];
            for (uint32_t v : {cue.cueId, cue.samplePosition, cue.chunkId, cue.chunkStart, cue.blockStart,
                               cue.sampleOffset})
                out.u32(v);
        }
        // One region and one label per cue point, identified by its index.
        out.u32(kList);
        out.u32(static_cast<uint32_t>(listSize));
        out.u32(kAdtl);
        for (uint32_t i = 0; i < cues; ++i) {
            out.u32(kLtxt);
            out.u32(kLtxtSize);
            out.u32(i);
            out.u32(0);
            out.u32(kRgn);
            for (int k = 0; k < 4; ++k) out.u16(0);
        }
        for (uint32_t i = 0; i < cues; ++i) {
            char label[20] = {};
            std::snprintf(label, sizeof label, "Cue %d", static_cast<int>(i));
            out.u32(kLabl);
            out.u32(kLablSize);
            out.u32(i);
            out.raw(label, sizeof label);
        }
    }
    uint32_t loops = loops_.count();
    if (loops) {
        uint64_t smplSize = kSamplerHeaderSize + uint64_t{kRecordSize} * loops;
        if (smplSize > UINT32_MAX) raiseError(this, kCannotWrite);
        out.u32(kSmpl);
        out.u32(static_cast<uint32_t>(smplSize));
        for (uint32_t v : {0u, 0u, sampler_.samplePeriod, sampler_.midiUnityNote, sampler_.midiPitchFraction,
                           sampler_.smpteFormat, sampler_.smpteOffset, loops, 0u})
            out.u32(v);
        for (uint32_t i = 0; i < loops; ++i) {
            const LoopParams& loop = loops_[i];
            for (uint32_t v : {loop.cueId, loop.type, loop.start, loop.end, loop.fraction, loop.playCount})
                out.u32(v);
        }
    }
    const std::vector<uint8_t>& bytes = out.bytes();
    if (bytes.size() > UINT32_MAX ||
        (!bytes.empty() && !file_.writeExact(bytes.data(), static_cast<uint32_t>(bytes.size()))))
        raiseError(this, kCannotWrite);
    uint64_t total = uint64_t{dataSize_} + bytes.size();
    for (ListObject* item = retained_.first(); item; item = item->next()) {
        RiffData* chunk = static_cast<RiffData*>(item);
        // The file is closed without a new header.
        if (!chunk->write(file_)) return;
        total += chunk->totalSize();
    }
    writeHeader(total);
}

void WaveFile::writeHeader(uint64_t total) {
    uint64_t riffSize = 4 + uint64_t{format_.totalSize()} + total;
    if (riffSize > UINT32_MAX || !file_.seekSet(0) || !file_.writeU32(kRiff) ||
        !file_.writeU32(static_cast<uint32_t>(riffSize)) || !file_.writeU32(kWave) || !format_.write(file_) ||
        !file_.writeU32(kData) || !file_.writeU32(dataSize_))
        raiseError(this, kCannotWrite);
}

}  // namespace snd
