/*
 * Maps a sample file's open flags to a BinaryFile mode and uses the kept flag word as its sign of
 * being open.
 */
#include "io/PlainFile.h"

#include "io/AudioFile.h"

namespace snd {

bool PlainFile::open(const char* name, uint32_t flags) {
    if (flags) flags_ = flags;
    int mode = kFileRead;
    // The order decides mixed flags: create wins over read, and read over modify.
    if (flags_ & kOpenCreate) {
        mode = kFileOpenAlways;
        flags_ |= kOpenModify;
    } else if (flags_ & kOpenRead) {
        mode = kFileRead;
    } else if (flags_ & kOpenModify) {
        mode = kFileReadWrite;
    }
    if (!file_.open(name, mode)) {
        flags_ = 0;
        return false;
    }
    return true;
}

void PlainFile::close() {
    if (!flags_) return;
    flags_ = 0;
    file_.close();
}

uint32_t PlainFile::read(void* buffer, uint32_t count, bool loop) {
    if (!flags_) return 0;
    uint32_t n = file_.read(buffer, count);
    // With 20 bytes left of a 100-byte file, a looped read of 50 returns 20 + 30, but one of 200
    // returns only 20 + 100.
    if (loop && n < count) {
        // The file wraps at most once per call.
        file_.seekSet(0);
        n += file_.read(static_cast<uint8_t*>(buffer) + n, count - n);
    }
    return n;
}

uint32_t PlainFile::write(const void* buffer, uint32_t count) { return flags_ ? file_.write(buffer, count) : 0; }

}  // namespace snd
