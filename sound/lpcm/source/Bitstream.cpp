/*
 * Keeps bits in a ring whose power-of-two size lets a mask wrap every position. One write position
 * is shared through the buffer, while each handle has its own read position; the handles form a
 * circle, which is how a call on one handle reaches the others. Reading only marks the largest
 * unread count as stale, and the next write recomputes it before working out the room left. Failed
 * reads, peeks and prepends set the module's flag, whereas a write that finds too little room just
 * returns a smaller count.
 */
#include "lpcm/source/Bitstream.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace snd {

struct BitBuffer {
    // The handles in the circle; the buffer is freed when the last of them is destroyed.
    int32_t readers = 1;
    uint32_t size = 0;        // bits, a power of two
    uint32_t writePosition = 0;
    uint32_t mostUnread = 0;  // over all readers; limits writing
    // Set when a read position has moved, so that a run of reads costs no walk round the circle.
    bool mostUnreadStale = false;
    uint8_t* bytes = nullptr;
};

namespace {

// One flag for the module. Atomic so that streams used on two threads never
// race on it; its meaning is the module's single sticky flag.
std::atomic<int> errorFlag{kBitsOk};

void complain(const char* what, int line) { std::fprintf(stderr, "%s (%s %d)!\n", what, "Bitstream.cpp", line); }

// The unsigned difference stays right across the wrap: with 64 bits, write position 3 and read
// position 60 give (3 - 60) & 63 = 7. Equal positions mean empty, so a completely full ring could
// not be told from an empty one.
uint32_t unread(const bitstream* reader) {
    const BitBuffer* b = reader->buffer;
    return (b->writePosition - reader->readPosition) & (b->size - 1);
}

uint32_t bitAt(const BitBuffer* b, uint32_t position) {
    position &= b->size - 1;
    return (b->bytes[position >> 3] >> (position & 7)) & 1u;
}

// The checks of a read: false (and the flag) when it cannot be served.
bool readable(const bitstream* stream, int32_t n) {
    if (!stream) {
        errorFlag = kBitsNoStream;
        return false;
    }
    // The sign is tested first, as a negative n would turn into a huge count in the cast. An n of
    // 0 passes.
    if (n < 0 || static_cast<uint32_t>(n) > unread(stream)) {
        errorFlag = kBitsTooFew;
        return false;
    }
    // Enough bits are not sufficient: an earlier error still refuses the read.
    return errorFlag.load(std::memory_order_relaxed) == kBitsOk;
}

}  // namespace

bitstream* bitstreamCreate(int32_t bytes) {
    if (bytes <= 0) {
        complain("Invalid argument", __LINE__);
        return nullptr;
    }
    // This limit gives at most 2^30 bits, which keeps the bit counts within int32_t.
    if (bytes > (1 << 27)) {
        complain("No memory", __LINE__);
        return nullptr;
    }
    // 100 bytes become 128, so 1024 bits.
    uint32_t rounded = 1;
    while (rounded < static_cast<uint32_t>(bytes)) rounded <<= 1;
    BitBuffer* buffer = new (std::nothrow) BitBuffer;
    uint8_t* data = buffer ? new (std::nothrow) uint8_t[rounded] : nullptr;
    bitstream* stream = data ? new (std::nothrow) bitstream : nullptr;
    // Each allocation is tried only if the one before succeeded, so this single test covers all
    // three, and deleting a null pointer does nothing.
    if (!stream) {
        delete[] data;
        delete buffer;
        complain("No memory", __LINE__);
        return nullptr;
    }
    std::memset(data, 0, rounded);
    buffer->size = rounded * 8;
    buffer->bytes = data;
    stream->readPosition = 0;
    stream->buffer = buffer;
    stream->next = stream;
    return stream;
}

void bitstreamDestroy(bitstream* stream) {
    if (!stream) return;
    BitBuffer* buffer = stream->buffer;
    if (buffer->readers < 1) {
        complain("Invalid bit_data lock count", __LINE__);
        return;
    }
    // The circle has no back links, so the predecessor is found by going all the way round. A lone
    // reader is its own predecessor.
    bitstream* before = stream;
    while (before->next != stream) before = before->next;
    before->next = stream->next;
    if (buffer->readers == 1) {
        delete[] buffer->bytes;
        delete buffer;
    } else {
        --buffer->readers;
    }
    delete stream;
}

void bitstreamReset(bitstream* stream) {
    if (!stream) return;
    BitBuffer* b = stream->buffer;
    b->writePosition = 0;
    b->mostUnread = 0;
    b->mostUnreadStale = false;
    bitstream* r = stream;
    do {
        r->readPosition = b->writePosition;
        r = r->next;
    } while (r != stream);
}

int32_t bitstreamCount(const bitstream* stream) { return stream ? static_cast<int32_t>(unread(stream)) : 0; }

int32_t bitstreamSize(const bitstream* stream) { return stream ? static_cast<int32_t>(stream->buffer->size) : 0; }

int32_t bitstreamWrite(bitstream* stream, uint32_t value, int32_t n) {
    if (!stream || n <= 0) return 0;
    BitBuffer* b = stream->buffer;
    // The slowest reader decides the room, since its unread bits must not be overwritten.
    if (b->mostUnreadStale) {
        uint32_t most = 0;
        const bitstream* r = stream;
        do {
            if (unread(r) > most) most = unread(r);
            r = r->next;
        } while (r != stream);
        b->mostUnread = most;
        b->mostUnreadStale = false;
    }
    // With 8 bits and 3 unread, 4 can be written; a request for 6 then stores the low 4 bits of
    // the value.
    const uint32_t room = b->size - b->mostUnread - 1;
    if (static_cast<uint32_t>(n) > room) n = static_cast<int32_t>(room);
    if (n > 32) n = 32;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t p = b->writePosition;
        uint8_t& byte = b->bytes[p >> 3];
        const uint8_t mask = static_cast<uint8_t>(1u << (p & 7));
        if ((value >> i) & 1u) byte = static_cast<uint8_t>(byte | mask);
        else byte = static_cast<uint8_t>(byte & ~mask);
        b->writePosition = (p + 1) & (b->size - 1);
    }
    // Writing gives every reader n more unread bits, so the maximum stays exact without another
    // walk.
    b->mostUnread += static_cast<uint32_t>(n);
    return n;
}

uint32_t bitstreamRead(bitstream* stream, int32_t n) {
    if (!readable(stream, n)) return 0;
    BitBuffer* b = stream->buffer;
    uint32_t value = 0;
    for (int32_t i = 0; i < n && i < 32; ++i) value |= bitAt(b, stream->readPosition + static_cast<uint32_t>(i)) << i;
    // The position moves by the full n even above 32, where only the first 32 bits are returned.
    stream->readPosition = (stream->readPosition + static_cast<uint32_t>(n)) & (b->size - 1);
    b->mostUnreadStale = true;
    return value;
}

uint32_t bitstreamPeek(const bitstream* stream, int32_t n, int32_t offset) {
    if (!readable(stream, n)) return 0;
    const BitBuffer* b = stream->buffer;
    uint32_t value = 0;
    for (int32_t i = 0; i < n && i < 32; ++i)
        value |= bitAt(b, stream->readPosition + static_cast<uint32_t>(offset + i)) << i;
    return value;
}

bool bitstreamPrepend(bitstream* stream, uint32_t value, int32_t n) {
    if (!stream) {
        errorFlag = kBitsNoStream;
        return false;
    }
    BitBuffer* b = stream->buffer;
    if (n <= 0) return true;
    // One bit stricter than a write: with 8 bits and 3 unread, 3 fit here but 4 are refused.
    if (unread(stream) + static_cast<uint32_t>(n) + 1 > b->size - 1) {
        errorFlag = kBitsTooFew;
        return false;
    }
    // Stepping back may wrap: in a 64-bit ring, position 2 less 5 gives 61, and the bits go to 61,
    // 62, 63, 0 and 1.
    stream->readPosition = (stream->readPosition - static_cast<uint32_t>(n)) & (b->size - 1);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t p = (stream->readPosition + static_cast<uint32_t>(i)) & (b->size - 1);
        uint8_t& byte = b->bytes[p >> 3];
        const uint8_t mask = static_cast<uint8_t>(1u << (p & 7));
        if ((value >> i) & 1u) byte = static_cast<uint8_t>(byte | mask);
        else byte = static_cast<uint8_t>(byte & ~mask);
    }
    // This reader now has more unread bits and may have become the one that limits writing.
    b->mostUnreadStale = true;
    return true;
}

// The exchange reads and clears in one step, so an error set by another thread in between is not
// lost.
int bitstreamError() { return errorFlag.exchange(kBitsOk); }

void bitstreamClearError() { errorFlag = kBitsOk; }

}  // namespace snd
