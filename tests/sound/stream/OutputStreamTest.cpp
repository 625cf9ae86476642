#include "mix/Mixer.h"
#include "stream/BuildBuffer.h"
#include "stream/OutputStream.h"
#include "stream/StreamCache.h"
#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace snd;

namespace {

class OutputStreamTest : public soundtest::StreamFolder {
protected:
    void TearDown() override {
        clearStreamCaches();
        soundtest::StreamFolder::TearDown();
    }
};

// An output stream over plain memory whose play cursor the test moves.
class RingStream : public OutputStream {
public:
    RingStream() : OutputStream(kStreamAlways, 0) {}
    ~RingStream() override { remove(); }

    bool isPlaying() override { return playing; }
    void play() override {
        playing = true;
        ++starts;
    }
    void stop() override { playing = false; }
    bool isPlayingRestoring() override { return playing; }
    bool createBuffer() override {
        bytes.assign(bufferSize(), 0);
        return true;
    }
    bool duplicateFrom(OutputStream*) override { return false; }
    void releaseBuffer() override { bytes.clear(); }
    uint32_t getPlayPosition() override { return cursor; }
    void setPlayPosition(uint32_t position) override { cursor = position; }
    void setDistances(float, float) override {}
    void set3D(const Object3d*, bool) override {}
    bool setOcclusion(const float (&)[4]) override { return false; }
    bool setObstruction(const float (&)[2]) override { return false; }
    bool hasBuffer() const override { return !bytes.empty(); }
    void mute(bool) override {}
    bool lock(LockRegion& region, uint32_t n) override {
        region.clear();
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        const uint32_t first = std::min(n, size - writePos_);
        region.first = bytes.data() + writePos_;
        region.firstBytes = first;
        if (n > first) {
            region.second = bytes.data();
            region.secondBytes = n - first;
        }
        return true;
    }
    void unlock(const LockRegion&) override { ++unlocks; }

    // What the test can set.
    void setWritePos(uint32_t w) { writePos_ = w; }
    void setCounter(uint32_t c) { counter_ = c; }

    std::vector<uint8_t> bytes;
    uint32_t cursor = 0;
    bool playing = false;
    int starts = 0;
    int unlocks = 0;
};

// A voice that renders a fixed number of values of one level.
class Level : public Mixer {
public:
    Level(int32_t values, int32_t value) : values_(values), value_(value) {}
    int32_t render(int32_t* buffer, int32_t count, const AudioFormat*) override {
        const int32_t n = std::min(count, values_);
        for (int32_t i = 0; i < n; ++i) buffer[i] += value_;
        values_ -= n;
        return n;
    }
    int32_t values_;
    int32_t value_;
};

std::unique_ptr<RingStream> streamIn(StreamCache* cache) {
    std::unique_ptr<RingStream> stream(new RingStream);
    EXPECT_TRUE(stream->setup(cache));
    return stream;
}

}  // namespace

TEST_F(OutputStreamTest, CacheSizes) {
    SmallFmt mono22;
    mono22.set(22050, 1, 16);
    // 6,620 frames at 44.1 kHz: 3,310 at 22.05 kHz, 3,304 in multiples of 8.
    StreamCache* cache = getStreamCache(mono22, 6620, 0);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->bufferBytes(), 6608u);
    SmallFmt stereo44;
    stereo44.set(44100, 2, 16);
    StreamCache* stereo = getStreamCache(stereo44, 6620, 1);
    EXPECT_EQ(stereo->bufferBytes(), 26464u);
    EXPECT_EQ(getStreamCache(stereo44, 81920, 1)->bufferBytes(), 327680u);
    // Found again by format, length and 3-D mode; another mode is another
    // cache.
    EXPECT_EQ(getStreamCache(stereo44, 6620, 1), stereo);
    EXPECT_NE(getStreamCache(stereo44, 6620, 2), stereo);
    EXPECT_EQ(streamCacheCount(), 4u);
    EXPECT_EQ(stereo->index(), 1);
    // Only PCM has a cache.
    MP3Format mp3;
    EXPECT_EQ(getStreamCache(mp3, 6620, 0), nullptr);
}

TEST_F(OutputStreamTest, FreeSpace) {
    SmallFmt stereo44;
    stereo44.set(44100, 2, 16);
    auto stream = streamIn(getStreamCache(stereo44, 6620, 1));
    struct Case {
        uint32_t play, write, space;
    } cases[] = {
        {100, 96, 4}, {50, 100, 26412}, {96, 100, 26456}, {100, 100, 26456}, {0, 0, 26456}, {26000, 0, 26000},
        {103, 96, 4},  // rounded down to a multiple of 4
    };
    for (const Case& c : cases) {
        stream->cursor = c.play;
        stream->setWritePos(c.write);
        EXPECT_EQ(stream->freeSpace(), c.space) << c.play << " " << c.write;
    }
}

// The pre-roll: a buffer starts at the fill after half of it was written,
// at once for a sound shorter than one fill, never for a voice that
// renders nothing.
TEST_F(OutputStreamTest, FillStartsAfterThePreRoll) {
    SmallFmt mono;
    mono.set(10000, 1, 16);
    StreamCache* cache = getStreamCache(mono, 44100, 0);  // 10,000 frames, 20,000 bytes
    ASSERT_EQ(cache->bufferBytes(), 20000u);

    // 40 ms ask for 2 x 40 ms = 1,600 bytes, 800 values.
    Level endless(1 << 30, 256 * 100);
    auto stream = streamIn(cache);
    EXPECT_EQ(stream->preRollBytes(), 10000u);
    stream->attachVoice(&endless);
    EXPECT_TRUE(stream->flags() & kOutputPlaying);
    EXPECT_TRUE(endless.state() & kStateHasOutput);
    int fills = 0;
    while (!stream->playing) {
        stream->fill(40);
        ++fills;
        ASSERT_LT(fills, 20);
    }
    // 7 fills write 11,200 bytes >= 10,000; the 8th starts the buffer.
    EXPECT_EQ(fills, 8);
    EXPECT_EQ(stream->counter(), 0u);
    EXPECT_EQ(stream->writePos(), 8 * 1600u);
    int16_t sample;
    std::memcpy(&sample, stream->bytes.data() + 2 * 100, 2);
    EXPECT_EQ(sample, 100);

    // A voice of 50 values (100 bytes of a 1,600-byte fill) starts at once.
    Level shortOne(50, 256);
    auto second = streamIn(cache);
    second->attachVoice(&shortOne);
    second->fill(40);
    EXPECT_TRUE(second->playing);

    // A voice that renders nothing never starts.
    Level silent(0, 0);
    auto third = streamIn(cache);
    third->attachVoice(&silent);
    for (int i = 0; i < 20; ++i) third->fill(40);
    EXPECT_FALSE(third->playing);
    EXPECT_EQ(third->counter(), 0u);
    EXPECT_TRUE(third->flags() & kOutputPlaying);
}

// After the voice ran dry, one more buffer length plays, then the buffer
// stops and rewinds.
TEST_F(OutputStreamTest, FillDrainsOneBufferLength) {
    SmallFmt mono;
    mono.set(10000, 1, 16);
    StreamCache* cache = getStreamCache(mono, 22050, 0);  // 5,000 frames, 10,000 bytes
    Level voice(100, 256);
    auto stream = streamIn(cache);
    stream->attachVoice(&voice);
    stream->playing = true;  // already playing
    struct Step {
        uint32_t counter;
        bool playing;
    } steps[] = {
        {10000, true},  // the first short fill only sets the counter
        {8400, true},   // later ones take their own length off
        {6800, true}, {5200, true}, {3600, true}, {2000, true}, {400, true},
        {0, false},  // at or below its length: stop and rewind
    };
    for (const Step& s : steps) {
        stream->cursor = stream->writePos();  // the cursor keeps up: a whole fill fits
        stream->fill(40);
        EXPECT_EQ(stream->counter(), s.counter);
        EXPECT_EQ(stream->playing, s.playing);
    }
    EXPECT_EQ(stream->writePos(), 0u);
    EXPECT_EQ(stream->cursor, 0u);
    EXPECT_FALSE(stream->flags() & kOutputPlaying);
}

TEST_F(OutputStreamTest, FillWrapsAndSaturates) {
    SmallFmt mono;
    mono.set(10000, 1, 16);
    StreamCache* cache = getStreamCache(mono, 22050, 0);  // 10,000 bytes
    Level loud(1 << 30, 256 * 40000);
    auto stream = streamIn(cache);
    stream->attachVoice(&loud);
    stream->setWritePos(9200);
    stream->cursor = 2000;  // 2,800 bytes free, 1,600 asked
    stream->fill(40);
    EXPECT_EQ(stream->writePos(), 800u);  // wrapped
    EXPECT_EQ(stream->unlocks, 1);
    int16_t last, first;
    std::memcpy(&last, stream->bytes.data() + 9998, 2);
    std::memcpy(&first, stream->bytes.data(), 2);
    EXPECT_EQ(last, 32767);
    EXPECT_EQ(first, 32767);
    EXPECT_EQ(BuildBuffer::output().depth(), 0u);  // the scratch went back
}

TEST_F(OutputStreamTest, AttachAndDetach) {
    SmallFmt mono;
    mono.set(10000, 1, 16);
    StreamCache* cache = getStreamCache(mono, 22050, 0);
    auto stream = streamIn(cache);
    EXPECT_EQ(cache->firstFree(), stream.get());
    Mixer a, b;
    stream->attachVoice(&a);
    EXPECT_EQ(cache->firstFree(), nullptr);
    EXPECT_EQ(cache->firstActiveRankedFrom(0), stream.get());
    stream->setVoiceRank(7);
    EXPECT_EQ(cache->firstActiveRankedFrom(8), nullptr);
    EXPECT_EQ(cache->firstActiveRankedFrom(7), stream.get());
    stream->cursor = 300;
    stream->setWritePos(400);
    stream->attachVoice(&b);  // taken by another voice
    EXPECT_FALSE(a.state() & kStateHasOutput);
    EXPECT_TRUE(b.state() & kStateHasOutput);
    EXPECT_EQ(stream->voice(), &b);
    EXPECT_EQ(stream->writePos(), 0u);
    EXPECT_EQ(stream->cursor, 0u);
    stream->attachVoice(nullptr);
    EXPECT_FALSE(b.state() & kStateHasOutput);
    EXPECT_EQ(cache->firstFree(), stream.get());
    EXPECT_FALSE(stream->flags() & kOutputPlaying);
}

TEST_F(OutputStreamTest, ClearingCachesDetachesActiveStreams) {
    SmallFmt mono;
    mono.set(10000, 1, 16);
    StreamCache* cache = getStreamCache(mono, 22050, 0);
    const int32_t before = OutputStream::liveCount();
    RingStream* idle = new RingStream;
    ASSERT_TRUE(idle->setup(cache));
    RingStream* busy = new RingStream;
    ASSERT_TRUE(busy->setup(cache));
    Mixer voice;
    busy->attachVoice(&voice);
    EXPECT_EQ(OutputStream::liveCount(), before + 2);
    drainAll();
    clearStreamCaches();
    EXPECT_EQ(OutputStream::liveCount(), before);
    EXPECT_EQ(streamCacheCount(), 0u);
    EXPECT_FALSE(voice.state() & kStateHasOutput);
    const std::string log = drainAll();
    EXPECT_NE(log.find("ERROR !"), std::string::npos);
    EXPECT_NE(log.find("Invalid cache state: clear\n"), std::string::npos);
}
