/*
 * Keeps the bookkeeping of a circular device buffer and feeds it from one voice. setup makes the
 * buffer and puts the stream on the free list, attachVoice hands it to a mixer and makes it
 * active, and repeated calls of fill then render, copy and advance writePos_. fill also decides
 * when the buffer starts and stops, using counter_ for both.
 */
#include "stream/OutputStream.h"

#include "base/SoundError.h"
#include "base/SoundLog.h"
#include "mix/Mixer.h"
#include "stream/BuildBuffer.h"
#include "stream/StreamCache.h"

#include <algorithm>
#include <atomic>

namespace snd {

namespace {

std::atomic<int32_t> liveStreams{0};

// Pops the scratch buffer whatever happens while it is in use.
class ScratchGuard {
public:
    explicit ScratchGuard(BuildBuffer& buffer) : buffer_(buffer) {}
    ~ScratchGuard() { buffer_.pop(); }
    ScratchGuard(const ScratchGuard&) = delete;
    ScratchGuard& operator=(const ScratchGuard&) = delete;

private:
    BuildBuffer& buffer_;
};

}  // namespace

CriticalSection& outputStreamLock() {
    // Allocated once and not deleted, so the lock still exists while static objects are destroyed
    // at exit.
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}

OutputStream::OutputStream(uint32_t streamFlags, int32_t mode3d) : streamFlags_(streamFlags), mode3d_(mode3d) {
    liveStreams.fetch_add(1, std::memory_order_relaxed);
}

OutputStream::~OutputStream() {
    if (cache()) reportMessage(this, "%s", errorText(kErrInvalidState));
    liveStreams.fetch_sub(1, std::memory_order_relaxed);
}

int32_t OutputStream::liveCount() { return liveStreams.load(std::memory_order_relaxed); }

bool OutputStream::setup(StreamCache* cache) {
    CriticalRegion region(outputStreamLock());
    format_.copyWord(&cache->format());
    bufferBytes_ = cache->bufferBytes();
    writePos_ = bufferBytes_ ? writePos_ % bufferBytes_ : 0;
    preRollBytes_ = bufferBytes_ / 2;
    // The stream joins the cache only once its buffer exists, so a failed setup leaves nothing on
    // the free list.
    if (!createBuffer()) return false;
    insert(&cache->streams());
    return true;
}

void OutputStream::attachVoice(Mixer* mixer) {
    if (mixer == voice_) return;
    if (voice_) voice_->clearStateBits(kStateHasOutput);
    if (!mixer) deactivate();
    stop();
    flags_ &= ~kOutputPlaying;
    voice_ = mixer;
    writePos_ = 0;
    setPlayPosition(0);
    counter_ = 0;
    if (mixer) {
        // Marks the attachment only. The buffer was just stopped and is started later by fill,
        // after the pre-roll.
        flags_ |= kOutputPlaying;
        mixer->setStateBits(kStateHasOutput);
        activate();
    }
}

void OutputStream::setMuted(bool on) {
    if (on == muted_) return;
    mute(on);
    muted_ = on;
}

uint32_t OutputStream::freeSpace() {
    const uint32_t p = getPlayPosition();
    const uint32_t w = writePos_;
    uint32_t space;
    // With 1000 bytes, play at 600 and write at 200, 400 are free; with play at 200 and write at
    // 600, 1000 - 400 = 600 are. A write position less than 8 bytes ahead counts as an empty
    // buffer, and 8 bytes are held back so that a full write does not land on the play position
    // again.
    if (p > w) space = p - w;
    else if (w - p < 8) space = bufferBytes_ - 8;
    else space = bufferBytes_ - (w - p);
    return space & ~3u;
}

void OutputStream::fill(uint32_t ms) {
    const uint32_t freeBytes = freeSpace();
    // At 176,400 bytes per second and 10 ms this asks for 3528 bytes, which is 1764 values of 16
    // bits. The 64-bit product cannot wrap before the division.
    const uint64_t want = (uint64_t{2} * ms * format_.bytesPerSecond() / 1000) & ~uint64_t{3};
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(freeBytes, want));
    const bool playing = isPlayingRestoring();
    const uint32_t bits = format_.bitsPerSample();
    const int32_t values = static_cast<int32_t>(uint64_t{n} * 8 / bits);

    BuildBuffer& build = BuildBuffer::output();
    int32_t* scratch = build.alloc(values, kBuildInt | kBuildZero);
    int32_t rendered = 0;
    {
        ScratchGuard popped(build);
        // Without a voice, or with a negative result, nothing counts as rendered, so a playing
        // buffer goes into the drain below.
        if (voice_ && scratch) rendered = std::max(voice_->render(scratch, values, &format_), 0);
        LockRegion region;
        if (n > 0 && lock(region, n)) {
            void* parts[2] = {region.first, region.second};
            const uint32_t lengths[2] = {region.firstBytes, region.secondBytes};
            // A locked range that crosses the end of the circular buffer comes in two parts. The
            // write position advances part by part and wraps to the start.
            for (int i = 0; i < 2; ++i) {
                if (!parts[i] || !lengths[i]) continue;
                build.read16(static_cast<int16_t*>(parts[i]), static_cast<int32_t>(lengths[i] / 2));
                writePos_ += lengths[i];
                if (writePos_ >= bufferBytes_) writePos_ -= bufferBytes_;
            }
            unlock(region);
        }
    }
    const uint32_t wantedBytes = static_cast<uint32_t>(uint64_t{bits} * static_cast<uint32_t>(values) / 8);
    const uint32_t renderedBytes = static_cast<uint32_t>(uint64_t{bits} * static_cast<uint32_t>(rendered) / 8);

    if (!playing) {
        bool start;
        // While stopped, counter_ adds up the pre-roll. With a pre-roll of 8000 and full fills of
        // 3000 bytes it goes 3000, 6000, 9000, and the fourth fill starts the buffer.
        if (counter_ < preRollBytes_) {
            counter_ += renderedBytes;
            // A sound shorter than one fill starts at once.
            start = renderedBytes > 0 && renderedBytes < wantedBytes;
        } else {
            start = true;
        }
        if (start) {
            play();
            // Once playing, counter_ is the drain countdown, where 0 means that no drain has
            // begun.
            counter_ = 0;
            flags_ |= kOutputPlaying;
        }
    } else if (renderedBytes < wantedBytes) {
        // The voice ran dry: one more buffer length of what was written and
        // of silence, then stop and rewind.
        if (counter_ == 0) {
            // With a 16000-byte buffer and fills of 3000, the first dry fill sets 16000, the next
            // five bring it down to 1000, and the seventh stops the buffer.
            counter_ = bufferBytes_;
        } else if (counter_ > wantedBytes) {
            counter_ -= wantedBytes;
        } else {
            counter_ = 0;
            stop();
            writePos_ = 0;
            setPlayPosition(0);
            flags_ &= ~kOutputPlaying;
        }
    }
}

void OutputStream::debugDump() { logMessage("OUT-DBG %d\n", voice_ ? voice_->hostHandle() : 0); }

}  // namespace snd
