/*
 * Keeps one pool of output streams for each combination of format, buffer length and 3-D mode, in
 * a process-wide list. getStreamCache finds or makes a pool, whose streams then move between its
 * free and active lists as voices come and go. clearStreamCaches detaches active streams before it
 * deletes the pools.
 */
#include "stream/StreamCache.h"

#include "base/SoundLog.h"
#include "io/AudioFormat.h"
#include "stream/OutputStream.h"

#include <vector>

namespace snd {

namespace {

class StreamCacheList : public FastList<StreamCache> {
public:
    StreamCacheList() : FastList<StreamCache>(1) {}
    void clear() { unlinkAll(); }
};

// Destroyed with the library: the caches themselves are the device's.
StreamCacheList& caches() {
    static StreamCacheList* list = new StreamCacheList;
    return *list;
}

void deleteList(Cacheable* head) {
    while (head) {
        // Read before the delete, because the destructor unlinks the object and its next pointer
        // is gone with it.
        Cacheable* next = head->cacheNext();
        delete head;  // leaves the list
        head = next;
    }
}

}  // namespace

StreamCache::StreamCache(const SmallFmt& format, uint32_t bufferBytes, int32_t mode3d)
    : bufferBytes_(bufferBytes), mode3d_(mode3d) {
    format_.copyWord(&format);
}

StreamCache::~StreamCache() {
    deleteList(streams_.free);
    deleteList(streams_.active);
}

OutputStream* StreamCache::firstFree() const { return static_cast<OutputStream*>(streams_.free); }

OutputStream* StreamCache::firstActiveRankedFrom(int32_t rank) const {
    for (Cacheable* c = streams_.active; c; c = c->cacheNext()) {
        OutputStream* s = static_cast<OutputStream*>(c);
        // The list is not ordered by rank, so this is the first match from the head and not
        // necessarily the lowest or highest rank.
        if (s->voiceRank() >= rank) return s;
    }
    return nullptr;
}

StreamCache* getStreamCache(const AudioFormat& format, uint32_t frames44, int32_t mode3d) {
    if (!format.isPcm()) return nullptr;
    // 4410 frames at 44,100 Hz become 2205 at 22,050 Hz, then 2200 as a multiple of 8, or 8800
    // bytes at 4 bytes a frame. Rounding comes before the search, so lengths that round alike
    // share a cache.
    uint32_t frames = static_cast<uint32_t>(uint64_t{frames44} * format.sampleRate() / 44100);
    frames &= ~7u;
    const uint32_t bufferBytes = frames * format.blockAlign();
    SmallFmt small;
    small.set(format.sampleRate(), format.channels(), format.bitsPerSample());
    StreamCacheList& list = caches();
    for (uint32_t i = 0; i < list.count(); ++i) {
        StreamCache* cache = list[i];
        if (cache->format().word() == small.word() && cache->bufferBytes() == bufferBytes &&
            cache->mode3d() == mode3d)
            return cache;
    }
    StreamCache* made = new StreamCache(small, bufferBytes, mode3d);
    try {
        // Until append succeeds nothing else refers to the new cache, so it is deleted here if
        // append throws.
        list.append(made);
    } catch (...) {
        delete made;
        throw;
    }
    return made;
}

void clearStreamCaches() {
    StreamCacheList& list = caches();
    for (uint32_t i = 0; i < list.count(); ++i) {
        StreamCache* cache = list[i];
        deleteList(cache->streams().free);
        if (cache->streams().active) {
            // Takes the head afresh on each pass. attachVoice(nullptr) returns early for a stream
            // without a voice, and without the deactivate after it such a stream would stay at the
            // head and the loop would not end. The freed streams are deleted later by the cache's
            // destructor.
            while (Cacheable* active = cache->streams().active) {
                static_cast<OutputStream*>(active)->attachVoice(nullptr);
                active->deactivate();  // one that had no voice
            }
            logError("Invalid cache state: clear\n");
        }
    }
    // The list forgets the caches before they go: emptying it writes into
    // each of them.
    std::vector<StreamCache*> held;
    for (uint32_t i = 0; i < list.count(); ++i) held.push_back(list[i]);
    list.clear();
    for (StreamCache* cache : held) delete cache;
}

uint32_t streamCacheCount() { return caches().count(); }

StreamCache* streamCacheAt(uint32_t index) { return caches()[index]; }

}  // namespace snd
