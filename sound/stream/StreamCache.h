// Pools of output streams: the streams of one format, buffer length and 3-D
// mode, reused from voice to voice; and the list of all pools, which the
// device empties when it stops.
#pragma once

#include "base/BaseObject.h"
#include "base/FastList.h"
#include "io/SmallFmt.h"
#include "stream/Cacheable.h"

#include <cstdint>

namespace snd {

class AudioFormat;
class OutputStream;

class StreamCache : public BaseObject, public FastListEntry {
public:
    StreamCache(const SmallFmt& format, uint32_t bufferBytes, int32_t mode3d);
    // Deletes every output stream it holds.
    ~StreamCache() override;

    uint32_t bufferBytes() const { return bufferBytes_; }
    int32_t mode3d() const { return mode3d_; }
    const SmallFmt& format() const { return format_; }
    CacheList& streams() { return streams_; }
    // Its place in the list of caches; -1 when not listed.
    int32_t index() const { return fastListIndex; }

    // A free output stream, or null.
    OutputStream* firstFree() const;
    // The first active stream whose voice rank is at least 'rank', or null.
    OutputStream* firstActiveRankedFrom(int32_t rank) const;

private:
    uint32_t bufferBytes_;
    int32_t mode3d_;
    SmallFmt format_;
    CacheList streams_;
};

// The cache for a format, a length in frames at 44,100 Hz (scaled to the
// format's rate) and a 3-D mode: found in the list or made and appended.
// Null unless the format is PCM.
StreamCache* getStreamCache(const AudioFormat& format, uint32_t frames44, int32_t mode3d);
// Deletes every cache with its streams (the device stops). Streams still
// attached to a voice are detached first and "Invalid cache state: clear\n"
// is logged as an error once per such cache.
void clearStreamCaches();
// The caches, in the order they were made.
uint32_t streamCacheCount();
StreamCache* streamCacheAt(uint32_t index);

}  // namespace snd
