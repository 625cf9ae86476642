/*
 * Gives byte-exact file access on top of the KPX calls of the virtual file system. open() turns a
 * mode into open flags and keeps the handle, with -1 standing for closed; the file operations test
 * it and turn KPX failures into false or 0. The exact and 32-bit helpers go through read() and
 * write() and so move the same file position.
 */
#include "io/BinaryFile.h"

#include "platform/ByteOrder.h"

#include "platform/Qmx.h"

#include <cerrno>
#include <climits>

namespace snd {

namespace {

// Indexed by BinaryFileMode, so the order must follow that enum. Only entry 2 truncates; entry 3
// creates a missing file but keeps existing contents.
const int kModeFlags[4] = {
    KPX_O_BINARY,
    KPX_O_BINARY | KPX_O_RDWR,
    KPX_O_BINARY | KPX_O_RDWR | KPX_O_CREAT | KPX_O_TRUNC,
    KPX_O_BINARY | KPX_O_RDWR | KPX_O_CREAT,
};

// KPX moves at most INT_MAX bytes per call.
constexpr uint32_t kMaxTransfer = INT_MAX;

}  // namespace

BinaryFile::~BinaryFile() { close(); }

bool BinaryFile::open(const char* name, int mode) {
    if (mode < 0 || mode > 3) return false;
    close();
    handle_ = KPX_open(name, kModeFlags[mode]);
    // Folds any negative result into -1, the one value the other methods compare with.
    if (handle_ < 0) handle_ = -1;
    return handle_ != -1;
}

void BinaryFile::close() {
    if (handle_ != -1) KPX_close(handle_);
    handle_ = -1;
}

const char* BinaryFile::errorText() { return errno != 0 ? "file error" : ""; }

int BinaryFile::errorCode() { return errno; }

uint32_t BinaryFile::size() {
    if (handle_ == -1) return 0;
    int32_t here = KPX_lseek(handle_, 0, 1);
    int32_t length = KPX_lseek(handle_, 0, 2);
    // The length is found by seeking to the end, so the position has to be put back here.
    if (here >= 0) KPX_lseek(handle_, here, 0);
    return length < 0 ? 0 : static_cast<uint32_t>(length);
}

uint32_t BinaryFile::tell() {
    if (handle_ == -1) return 0;
    int32_t position = KPX_lseek(handle_, 0, 1);
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

uint32_t BinaryFile::remaining() {
    uint32_t here = tell();
    uint32_t length = size();
    // A position past the end gives 0 instead of wrapping: at 120 in a 100-byte file, 100 - 120
    // would be a huge unsigned number.
    return length > here ? length - here : 0;
}

bool BinaryFile::seekSet(uint32_t position) {
    // The seek offset is a signed 32-bit value, so a larger position would turn negative in the
    // cast.
    if (handle_ == -1 || position > static_cast<uint32_t>(INT32_MAX)) return false;
    return KPX_lseek(handle_, static_cast<int32_t>(position), 0) != -1;
}

bool BinaryFile::seekCur(int32_t offset) { return handle_ != -1 && KPX_lseek(handle_, offset, 1) != -1; }

bool BinaryFile::seekEnd() { return handle_ != -1 && KPX_lseek(handle_, 0, 2) != -1; }

uint32_t BinaryFile::read(void* buffer, uint32_t count) {
    if (handle_ == -1) return 0;
    int n = KPX_read(handle_, buffer, count > kMaxTransfer ? kMaxTransfer : count);
    return n < 0 ? 0 : static_cast<uint32_t>(n);
}

uint32_t BinaryFile::write(const void* buffer, uint32_t count) {
    if (handle_ == -1) return 0;
    int n = KPX_write(handle_, buffer, count > kMaxTransfer ? kMaxTransfer : count);
    return n < 0 ? 0 : static_cast<uint32_t>(n);
}

// A count above INT_MAX fails here, because read() moves at most that much in one call.
bool BinaryFile::readExact(void* buffer, uint32_t count) { return isOpen() && read(buffer, count) == count; }

bool BinaryFile::writeExact(const void* buffer, uint32_t count) { return isOpen() && write(buffer, count) == count; }

// The value is assigned only after all four bytes arrive.
bool BinaryFile::readU32(uint32_t& value) {
    uint8_t bytes[4];
    if (!readExact(bytes, 4)) return false;
    value = LoadLe32(bytes);
    return true;
}

bool BinaryFile::writeU32(uint32_t value) {
    uint8_t bytes[4];
    StoreLe32(bytes, value);
    return writeExact(bytes, 4);
}

}  // namespace snd
