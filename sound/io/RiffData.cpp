/*
 * Keeps the data of one RIFF chunk in a heap block it owns and converts between four-character ids
 * and 32-bit values. read() expects the file at the size field, with the id already consumed,
 * whereas write() puts out id, size and data. Both loading and copying size the block through
 * resize().
 */
#include "io/RiffData.h"

#include "base/SoundError.h"
#include "io/BinaryFile.h"

#include <cstdlib>
#include <cstring>

namespace snd {

// Ids are packed first character lowest and padded with spaces: "fmt" gives 0x20746D66.
ChunkId makeChunkId(const char* text) {
    if (!text) return 0;
    uint8_t bytes[4];
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        if (!ended && !text[i]) ended = true;
        bytes[i] = ended ? ' ' : static_cast<uint8_t>(text[i]);
    }
    return static_cast<ChunkId>(bytes[0]) | (static_cast<ChunkId>(bytes[1]) << 8) |
           (static_cast<ChunkId>(bytes[2]) << 16) | (static_cast<ChunkId>(bytes[3]) << 24);
}

const char* chunkIdText(ChunkId id) {
    // One buffer per thread: the next call on the same thread overwrites the text returned before.
    thread_local char text[5];
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    text[4] = '\0';
    return text;
}

RiffData::~RiffData() { std::free(data_); }

bool RiffData::copyFrom(const RiffData* other) {
    if (!other || !other->data_) return false;
    resize(other->size_, false);
    if (other->size_) std::memcpy(data_, other->data_, other->size_);
    return true;
}

bool RiffData::read(BinaryFile& file) {
    uint32_t length;
    if (!file.readU32(length)) return false;
    // A size beyond the file is a lie: refused before anything is allocated.
    if (length > file.remaining()) return false;
    resize(length, false);
    return length == 0 || file.readExact(data_, length);
}

bool RiffData::write(BinaryFile& file) {
    if (size_ != 0 && !data_) return false;
    if (!file.writeU32(id_) || !file.writeU32(size_)) return false;
    return size_ == 0 || file.writeExact(data_, size_);
}

void RiffData::resize(uint32_t length, bool clear) {
    // An equal length keeps the block and its bytes, whatever 'clear' says; any other length
    // discards the old contents.
    if (length == size_) return;
    free();
    if (length == 0) return;
    void* block = clear ? std::calloc(length, 1) : std::malloc(length);
    if (!block) {
        char text[kFormatSize];
        throw EError(formatInto(text, "Cannot allocate %d bytes memory.\n", static_cast<int>(length)));
    }
    data_ = static_cast<uint8_t*>(block);
    size_ = length;
}

void RiffData::free() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace snd
