// One RIFF chunk: a four-character identifier, a 32-bit little-endian byte
// count and that many bytes of data. Chunks neither read nor write the pad
// byte that RIFF puts after data of odd length.
#pragma once

#include "base/ListObject.h"
#include "base/SoundError.h"

#include <cstdint>

namespace snd {

class BinaryFile;

// The exception of the chunk code: the library's error type, carrying a
// text of at most 256 characters formatted (and logged) with formatInto.
using EError = SoundError;

// A chunk identifier: the four bytes in file order read as one
// little-endian 32-bit value.
using ChunkId = uint32_t;

// The identifier of a four-character literal.
constexpr ChunkId fourCC(const char (&text)[5]) {
    return static_cast<ChunkId>(static_cast<uint8_t>(text[0])) |
           (static_cast<ChunkId>(static_cast<uint8_t>(text[1])) << 8) |
           (static_cast<ChunkId>(static_cast<uint8_t>(text[2])) << 16) |
           (static_cast<ChunkId>(static_cast<uint8_t>(text[3])) << 24);
}

// The first four characters of the text, blanks after its end ("fmt" gives
// "fmt "); 0 for no text.
ChunkId makeChunkId(const char* text);
// Four characters and a NUL in one buffer (per thread) that the next call
// overwrites.
const char* chunkIdText(ChunkId id);

class RiffData : public ListObject {
public:
    explicit RiffData(ChunkId id = 0) : id_(id) {}
    ~RiffData() override;

    ChunkId id() const { return id_; }
    const uint8_t* data() const { return data_; }
    uint8_t* data() { return data_; }

    // False when the other chunk has no data.
    virtual bool copyFrom(const RiffData* other);
    // Reads the size and the data (the identifier was read by the caller);
    // false, with nothing allocated, when the size runs past the file's end.
    virtual bool read(BinaryFile& file);
    // Writes identifier, size and data.
    virtual bool write(BinaryFile& file);
    virtual uint32_t size() const { return size_; }
    // The data size plus the 8 header bytes.
    virtual uint32_t totalSize() const { return size_ + 8; }
    // A new buffer of 'length' bytes (zero-filled with 'clear'); nothing
    // when the length is the current size. EError "Cannot allocate %d bytes
    // memory.\n" when it cannot be had, leaving the chunk without data.
    virtual void resize(uint32_t length, bool clear);
    virtual void free();

private:
    ChunkId id_;
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
};

}  // namespace snd
