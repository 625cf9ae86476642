// The one interface of sample files (WAVE, raw PCM, MP3): opening by name
// through the virtual file system, reading, writing, seeking, and the cue
// points and loops of the file.
#pragma once

#include "base/BaseObject.h"
#include "io/AudioFormat.h"

#include <cstdint>

namespace snd {

// The flag word of AudioFile::open.
enum AudioOpenFlags : uint32_t {
    kOpenCreate = 1,      // open for writing, creating the file; implies kOpenModify
    kOpenRead = 2,
    kOpenModify = 4,      // an existing file for reading and writing
    kOpenKeepData = 16,   // modify keeping the sample data in place (WAVE)
    kOpenRetain = 32,     // keep the chunks the reader does not interpret (WAVE)
    kOpenSideFile = 64    // read the ".fmt" side file (raw)
};

// One cue point, as in a "cue " chunk (24 bytes).
struct CueParams {
    uint32_t cueId = 0;
    uint32_t samplePosition = 0;
    uint32_t chunkId = 0x61746164;  // "data"
    uint32_t chunkStart = 0;
    uint32_t blockStart = 0;
    uint32_t sampleOffset = 0;
};

// One loop, as in a "smpl" chunk (24 bytes); type 0 is forward.
struct LoopParams {
    uint32_t cueId = 0;
    uint32_t type = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t fraction = 0;
    uint32_t playCount = 0;
};

class AudioFile : public BaseObject {
public:
    virtual AudioFormat* format() = 0;
    // Adopts the rate, channels and bits of a PCM format.
    virtual bool setFormat(const AudioFormat* format) = 0;
    virtual bool open(const char* name, uint32_t flags) = 0;
    virtual void close() = 0;
    // Bytes of sample data.
    virtual uint32_t dataSize() = 0;
    // Bytes of sample data the file holds: the data size, or less when the
    // file ends before the data it declares.
    virtual uint32_t dataInFile() { return dataSize(); }
    // Frames of sample data; 0 when the file does not give them.
    virtual uint32_t sampleCount() = 0;
    // Bytes from the start of the sample data.
    virtual uint32_t position() = 0;
    virtual void seek(uint32_t position) = 0;
    // Bytes read; with 'loop' the read wraps to the start of the data.
    virtual uint32_t read(void* buffer, uint32_t count, bool loop) = 0;
    virtual uint32_t write(const void* buffer, uint32_t count) = 0;

    virtual bool addCue(uint32_t) { return false; }
    virtual void removeCue(uint32_t) {}
    virtual void clearCues() {}
    virtual uint32_t cueCount() { return 0; }
    // Sample position of a cue point.
    virtual uint32_t cuePosition(uint32_t) { return 0; }
    virtual bool addLoop(uint32_t, uint32_t) { return false; }
    virtual void removeLoop(uint32_t) {}
    virtual void clearLoops() {}
    virtual uint32_t loopCount() { return 0; }
    virtual const LoopParams* loop(uint32_t) { return nullptr; }
};

}  // namespace snd
