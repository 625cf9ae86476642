// The file and flag word of a sample file that is data from its first byte
// to its last (raw PCM and MP3): what RawFile and MP3File share.
#pragma once

#include "io/BinaryFile.h"

#include <cstdint>

namespace snd {

class PlainFile {
public:
    // A flag word of 0 reuses the flags of the previous open. Create opens
    // with mode 3 and adds the modify flag; read opens read-only; modify
    // opens read-write. False, with the flags cleared, when the file does
    // not open.
    bool open(const char* name, uint32_t flags);
    // Clears the flags and closes the file when they are set.
    void close();
    // Up to 'count' bytes; with 'loop', a short read goes on once from the
    // start of the file. 0 while closed.
    uint32_t read(void* buffer, uint32_t count, bool loop);
    uint32_t write(const void* buffer, uint32_t count);

    BinaryFile& file() { return file_; }
    uint32_t flags() const { return flags_; }

private:
    BinaryFile file_;
    uint32_t flags_ = 0;
};

}  // namespace snd
