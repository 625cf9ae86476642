#include "base/RenderSwitches.h"
#include "mix/kernels/SamplerLoops.h"
#include "mix/Sampler.h"
#include "source/AudioSource.h"
#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace snd;
using soundtest::constantSamples;
using soundtest::rampSamples;
using soundtest::ScriptedSource;
using soundtest::writePcmWave;

namespace {

constexpr int32_t kFullGain = 2147418112;

SmallFmt outputFormat(uint32_t rate, uint32_t channels) {
    SmallFmt format;
    format.set(rate, channels, 16);
    return format;
}

class SamplerTest : public soundtest::StreamFolder {
protected:
    // A playing sampler over a file, already at full gain (no fade-in).
    Sampler* start(const char* name, uint32_t mode = 0) {
        AudioSource* source = new AudioSource(name, 0);
        Sampler* sampler = static_cast<Sampler*>(source->createStream(mode));
        sampler->play();
        sampler->cursor().gainNow = kFullGain;
        return sampler;
    }

    std::vector<int32_t> render(Sampler* sampler, int32_t count, const SmallFmt* format, int32_t* result = nullptr) {
        std::vector<int32_t> buffer(static_cast<size_t>(count) + 4, 0);
        int32_t r = sampler->render(buffer.data(), count, format);
        if (result) *result = r;
        for (size_t i = static_cast<size_t>(count); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0) << "written past the count at " << i;
        buffer.resize(static_cast<size_t>(count));
        return buffer;
    }
};

// Interpolation as the loops compute it.
int32_t interpolated(int32_t s0, int32_t s1, int32_t fraction) { return s0 + ((fraction * (s1 - s0)) >> 10); }

// A segment end that stops at once, or lets a fixed number of ends pass by
// moving the position back by a whole frame.
class StopAfter : public SegmentEnd {
public:
    StopAfter(SamplerCursor& cursor, int passes) : cursor_(cursor), passes_(passes) {}
    bool reachedEnd() override {
        ++calls;
        if (passes_-- <= 0) return false;
        cursor_.position -= 1024;
        return true;
    }
    int calls = 0;

private:
    SamplerCursor& cursor_;
    int passes_;
};

// A segment end that jumps back by a loop length a few times, then stops.
class LoopBack : public SegmentEnd {
public:
    LoopBack(SamplerCursor& cursor, int passes, int32_t length) : cursor_(cursor), passes_(passes), length_(length) {}
    bool reachedEnd() override {
        ++calls;
        if (passes_-- <= 0) return false;
        cursor_.position -= length_;
        return true;
    }
    int calls = 0;

private:
    SamplerCursor& cursor_;
    int passes_;
    int32_t length_;
};

}  // namespace

TEST_F(SamplerTest, UnityAddsTheSampleTimes32767Over128) {
    soundtest::announceRate(44100);
    writePcmWave("one.wav", 44100, 1, constantSamples(4000, 1000));
    Sampler* sampler = start("one.wav");
    SmallFmt mono = outputFormat(44100, 1);
    int32_t result = 0;
    std::vector<int32_t> out = render(sampler, 256, &mono, &result);
    EXPECT_EQ(result, 256);
    for (int32_t v : out) ASSERT_EQ(v, 255992);
    EXPECT_EQ(sampler->cursor().position, 256 * 1024);
    EXPECT_TRUE(sampler->state() & kStateRunning);

    // Mono into stereo feeds both channels.
    SmallFmt stereo = outputFormat(44100, 2);
    out = render(sampler, 256, &stereo);
    for (int32_t v : out) ASSERT_EQ(v, 255992);
    EXPECT_EQ(sampler->cursor().position, (256 + 128) * 1024);
}

TEST_F(SamplerTest, StereoSourcesIntoMonoAndStereo) {
    soundtest::announceRate(44100);
    std::vector<int16_t> data;
    for (int i = 0; i < 1000; ++i) {
        data.push_back(static_cast<int16_t>(100 + i));
        data.push_back(static_cast<int16_t>(-7 * i));
    }
    writePcmWave("st.wav", 44100, 2, data);
    Sampler* sampler = start("st.wav");
    SmallFmt stereo = outputFormat(44100, 2);
    std::vector<int32_t> out = render(sampler, 200, &stereo);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(out[2 * i], (32767 * (100 + i)) >> 7) << i;
        ASSERT_EQ(out[2 * i + 1], (32767 * (-7 * i)) >> 7) << i;
    }
    // Into mono output the left channel only.
    SmallFmt mono = outputFormat(44100, 1);
    out = render(sampler, 50, &mono);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(out[i], (32767 * (200 + i)) >> 7) << i;
}

// A source at twice the output rate steps two frames per output frame; with
// a pitch of 0.75 at that ratio the step is 1.5 frames and interpolates.
TEST_F(SamplerTest, RateStepsInterpolate) {
    soundtest::announceRate(44100);
    writePcmWave("ramp.wav", 44100, 1, rampSamples(20000, 3));
    Sampler* sampler = start("ramp.wav");
    SmallFmt half = outputFormat(22050, 1);
    sampler->cursor().step = 1 << 29;  // steady state: no rise to ramp
    std::vector<int32_t> out = render(sampler, 100, &half);
    EXPECT_EQ(sampler->cursor().step, 1 << 29);
    EXPECT_EQ(sampler->cursor().stepRamp, 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(out[i], (32767 * (3 * 2 * i)) >> 7) << i;

    sampler->setPitch(0.75f);
    sampler->evaluate(nullptr, nullptr);
    // The step falls at once (falls are immediate).
    out = render(sampler, 100, &half);
    EXPECT_EQ(sampler->cursor().step, 3 << 27);
    int32_t position = 200 * 1024;
    for (int i = 0; i < 100; ++i) {
        int32_t frame = position >> 10;
        int32_t s = interpolated(3 * frame, 3 * (frame + 1), position & 1023);
        ASSERT_EQ(out[i], (32767 * s) >> 7) << i;
        position += (3 << 27) >> 18;
    }

    // Pitch 5 at a ratio of 2 clamps to 7.5.
    sampler->setPitch(5.0f);
    sampler->evaluate(nullptr, nullptr);
    render(sampler, 100, &half);
    EXPECT_EQ(sampler->cursor().stepRamp, (2013265920 - (3 << 27)) / 100);
}

TEST_F(SamplerTest, RisingStepsAndGainsRampFallingOnesJump) {
    soundtest::announceRate(44100);
    writePcmWave("c.wav", 44100, 1, constantSamples(40000, 1000));
    AudioSource* source = new AudioSource("c.wav", 0);
    Sampler* sampler = static_cast<Sampler*>(source->createStream(0));
    sampler->play();
    SmallFmt mono = outputFormat(44100, 1);
    // A new sampler starts silent and fades in over its first block.
    EXPECT_EQ(sampler->cursor().gainNow, 0);
    std::vector<int32_t> out = render(sampler, 1000, &mono);
    EXPECT_EQ(sampler->cursor().gainRamp, 2147418);
    EXPECT_EQ(out[0], 0);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[i], (((i * 2147418) >> 16) * 1000) >> 7) << i;

    // Falling gain: immediate.
    sampler->setVolume(0.5f);
    sampler->evaluate(nullptr, nullptr);
    out = render(sampler, 10, &mono);
    EXPECT_EQ(sampler->cursor().gainRamp, 0);
    EXPECT_EQ(sampler->cursor().gainNow, 1073709056);
    EXPECT_EQ(out[0], (16383 * 1000) >> 7);

    // Into stereo output a rise covers half its way within the block (the
    // ramp is per value, added per frame).
    sampler->setVolume(1.0f);
    sampler->evaluate(nullptr, nullptr);
    SmallFmt stereo = outputFormat(44100, 2);
    render(sampler, 1000, &stereo);
    EXPECT_EQ(sampler->cursor().gainNow, 1073709056 + 500 * ((kFullGain - 1073709056) / 1000));

    // A rising step ramps over the block as well.
    sampler->setPitch(2.0f);
    sampler->evaluate(nullptr, nullptr);
    render(sampler, 1000, &mono);
    EXPECT_EQ(sampler->cursor().stepRamp, ((1 << 29) - (1 << 28)) / 1000);
}

TEST_F(SamplerTest, SilentStreamPausesWithoutAdvancing) {
    soundtest::announceRate(44100);
    writePcmWave("c.wav", 44100, 1, constantSamples(4000, 1000));
    Sampler* sampler = start("c.wav");
    sampler->setVolume(0.0f);
    sampler->evaluate(nullptr, nullptr);
    SmallFmt mono = outputFormat(44100, 1);
    int32_t result = 0;
    std::vector<int32_t> out = render(sampler, 300, &mono, &result);
    EXPECT_EQ(result, 300);
    EXPECT_EQ(sampler->cursor().position, 0);
    for (int32_t v : out) ASSERT_EQ(v, 0);
}

TEST_F(SamplerTest, EndOfDataEndsAOneShot) {
    soundtest::announceRate(44100);
    writePcmWave("short.wav", 44100, 1, constantSamples(100, 1000));
    Sampler* sampler = start("short.wav");
    SmallFmt mono = outputFormat(44100, 1);
    int32_t result = 0;
    std::vector<int32_t> out = render(sampler, 256, &mono, &result);
    EXPECT_EQ(result, 100);
    EXPECT_EQ(out[99], 255992);
    EXPECT_EQ(out[100], 0);
    EXPECT_EQ(sampler->state() & (kStateStarted | kStateRunning), 0u);
    EXPECT_TRUE(sampler->state() & kStateEnded);
    EXPECT_EQ(sampler->render(out.data(), 10, &mono), -1);
}

// Ten frames looping at a step of 1.5: 9.0 + 1.5 = 10.5 frames wraps to 0.5.
TEST_F(SamplerTest, WholeDataLoopCarriesTheOvershoot) {
    soundtest::announceRate(44100);
    writePcmWave("ten.wav", 44100, 1, rampSamples(10, 100));
    Sampler* sampler = start("ten.wav", kModeLoop);
    sampler->setPitch(1.5f);
    sampler->evaluate(nullptr, nullptr);
    SmallFmt mono = outputFormat(44100, 1);
    render(sampler, 1, &mono);  // the first render rewinds; then the step is set
    sampler->cursor().step = 3 << 27;
    sampler->cursor().stepRamp = 0;
    sampler->cursor().position = 9 * 1024;
    std::vector<int32_t> out = render(sampler, 2, &mono);
    EXPECT_EQ(out[0], (32767 * 900) >> 7);
    EXPECT_EQ(sampler->cursor().position, 2 * 1024);  // 0.5 + 1.5 frames
    // The value after the wrap is read at 0.5 frames.
    EXPECT_EQ(out[1], (32767 * interpolated(0, 100, 512)) >> 7);
    EXPECT_TRUE(sampler->isPlaying());
}

TEST_F(SamplerTest, LoopPointsAndMarkerEndsAreClampedToTheData) {
    soundtest::announceRate(44100);
    writePcmWave("forty.wav", 44100, 1, constantSamples(40000, 10));
    ScriptedSource* source = new ScriptedSource("forty.wav");
    source->markers = {0, 50000};
    Sampler* sampler = static_cast<Sampler*>(source->createStream(kModeLoop));
    sampler->play();
    sampler->cursor().gainNow = kFullGain;
    SmallFmt mono = outputFormat(44100, 1);
    render(sampler, 1, &mono);  // the first render rewinds
    drainAll();
    // The segment ends after the next frame; the next marker lies past the data.
    sampler->cursor().position = 30000 * 1024;
    sampler->cursor().endPos = 30001 * 1024;
    render(sampler, 2, &mono);
    EXPECT_EQ(drainAll(), "Invalid marker (forty.wav): end=50000, size=40000\n");
    EXPECT_EQ(sampler->cursor().endPos, 40000u * 1024);

    // A loop past the data is clamped the same way. Its end, 500 frames,
    // is first halved to 62.5 frames to fit the 100 of the data; from there
    // the loop goes back to frame 10.
    writePcmWave("loop.wav", 44100, 1, constantSamples(100, 10));
    ScriptedSource* looped = new ScriptedSource("loop.wav");
    looped->loop = true;
    looped->loopStart = 10;
    looped->loopEnd = 500;
    Sampler* second = static_cast<Sampler*>(looped->createStream(kModeLoop));
    second->play();
    second->cursor().gainNow = kFullGain;
    render(second, 150, &mono);
    EXPECT_EQ(drainAll(), "Invalid sample loop (loop.wav): end=500, size=100\n");
    EXPECT_EQ(second->cursor().position, (10 + 87) * 1024);
    EXPECT_EQ(second->cursor().endPos, 100u * 1024);
}

// Markers at 0, 10,000, 30,000 and 60,000 frames at 44,100 Hz, starting at
// marker 1: 30,000 - 10,000 is under half a second, so the segment runs on
// to 60,000.
TEST_F(SamplerTest, MarkerSegmentsLastHalfASecond) {
    soundtest::announceRate(44100);
    writePcmWave("long.wav", 44100, 1, constantSamples(70000, 10));
    ScriptedSource* source = new ScriptedSource("long.wav");
    source->markers = {0, 10000, 30000, 60000};
    Sampler* sampler = static_cast<Sampler*>(source->createStream(kModeLoop));
    EXPECT_EQ(sampler->startMarker(), 1);
    sampler->rewind();
    EXPECT_EQ(sampler->cursor().position, 10000 * 1024);
    EXPECT_EQ(sampler->cursor().endPos, 60000u * 1024);
    EXPECT_EQ(sampler->markerCursor(), 0);

    // A soft stop ends it at the end of that segment.
    sampler->play();
    sampler->cursor().gainNow = kFullGain;
    SmallFmt mono = outputFormat(44100, 1);
    render(sampler, 1, &mono);  // the first render rewinds
    sampler->stop();
    sampler->cursor().position = 59990 * 1024;
    int32_t result = 0;
    render(sampler, 100, &mono, &result);
    EXPECT_EQ(result, 10);
    EXPECT_FALSE(sampler->isPlaying());
}

// stop(300) with blocks of 256 values: 300 -> 44 -> the second block is
// still rendered in full and clears the bits -> the third returns -1.
TEST_F(SamplerTest, StopDelayCountsValues) {
    soundtest::announceRate(44100);
    writePcmWave("c.wav", 44100, 1, constantSamples(20000, 1000));
    SmallFmt mono = outputFormat(44100, 1);
    struct Case {
        int32_t delay;
        int blocksPlaying;
    } cases[] = {{300, 2}, {256, 1}};
    for (const Case& c : cases) {
        Sampler* sampler = start("c.wav", kModeLoop);
        render(sampler, 256, &mono);
        sampler->stop(c.delay);
        for (int block = 0; block < c.blocksPlaying; ++block) {
            int32_t result = 0;
            std::vector<int32_t> out = render(sampler, 256, &mono, &result);
            EXPECT_EQ(result, 256) << c.delay;
            EXPECT_EQ(out[255], 255992) << c.delay;
            if (block == 0 && c.delay == 300) {
                EXPECT_EQ(sampler->stopDelay(), 44);
            }
        }
        EXPECT_FALSE(sampler->isPlaying()) << c.delay;
        std::vector<int32_t> buffer(256);
        EXPECT_EQ(sampler->render(buffer.data(), 256, &mono), -1) << c.delay;
        sampler->release();
    }
}

TEST_F(SamplerTest, StartDelayOffsetsTheOutput) {
    soundtest::announceRate(44100);
    writePcmWave("c.wav", 44100, 1, constantSamples(20000, 1000));
    Sampler* sampler = start("c.wav");
    sampler->play(300);
    SmallFmt mono = outputFormat(44100, 1);
    int32_t result = 0;
    std::vector<int32_t> out = render(sampler, 256, &mono, &result);
    EXPECT_EQ(result, 256);
    EXPECT_EQ(out[255], 0);
    EXPECT_EQ(sampler->startDelay(), 44);
    out = render(sampler, 256, &mono, &result);
    EXPECT_EQ(out[43], 0);
    EXPECT_EQ(out[44], 255992);
    EXPECT_EQ(sampler->startDelay(), 0);
    EXPECT_EQ(sampler->cursor().position, 212 * 1024);
}

// The SIMD loop's weights sum to 1,023 x 32: a sample of 1,000 at full gain
// adds ((1,000 x 32,736) >> 16) x 32,767 >> 7 = 127,740, about half of the
// other loops' 255,992. Both implementations give exactly that.
TEST_F(SamplerTest, PairLoopImplementationsAgreeWithTheirNumbers) {
    std::vector<int16_t> data = rampSamples(64, 37);
    data.push_back(0);
    data.push_back(0);
    for (auto loop : {renderPairsPlain, renderPairsSse2}) {
        SamplerCursor cursor;
        cursor.gainNow = kFullGain;
        cursor.endPos = 60 * 1024;
        cursor.step = 3 << 26;  // 0.75 frames per value
        std::vector<int16_t> ones(8, 1000);
        ones.push_back(1000);
        ones.push_back(1000);
        SamplerCursor flat;
        flat.gainNow = kFullGain;
        flat.endPos = 8 * 1024;
        StopAfter never(flat, 0);
        int32_t out[7] = {};
        LoopResult r = loop(flat, ones.data(), out, 5, never);  // odd: the last pair writes one value
        EXPECT_EQ(r.written, 5);
        EXPECT_FALSE(r.ended);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], 127740) << i;
        EXPECT_EQ(out[5], 0);

        StopAfter end(cursor, 0);
        std::vector<int32_t> buffer(80, 0);
        r = loop(cursor, data.data(), buffer.data(), 80, end);
        // 60 frames at 0.75: the end is reached on value 80 (position 60.0);
        // that pair is not written.
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(r.written, 78);
        int32_t position = 0;
        for (int i = 0; i < 78; ++i) {
            int32_t f = position & 1023;
            int32_t s0 = 37 * (position >> 10), s1 = 37 * ((position >> 10) + 1);
            int32_t value = (((s0 * (1023 - f) * 32) >> 16) * 32767 + ((s1 * f * 32) >> 16) * 32767) >> 7;
            ASSERT_EQ(buffer[i], value) << i;
            position += 768;
        }
        EXPECT_EQ(buffer[78], 0);
        EXPECT_EQ(buffer[79], 0);
    }
}

TEST_F(SamplerTest, PairRampsAdvanceHalfARampPerPair) {
    std::vector<int16_t> data(40, 1000);
    for (auto loop : {renderPairsPlain, renderPairsSse2}) {
        SamplerCursor cursor;
        cursor.gainNow = 0;
        cursor.gainRamp = 1 << 20;
        cursor.stepRamp = 1 << 10;
        cursor.endPos = 30 * 1024;
        StopAfter end(cursor, 0);
        int32_t out[10] = {};
        loop(cursor, data.data(), out, 10, end);
        EXPECT_EQ(cursor.gainNow, 5 * (1 << 19));
        EXPECT_EQ(cursor.step, (1 << 28) + 5 * (1 << 9));
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], 0);
        EXPECT_EQ(out[2], (499 * 8) >> 7);  // g = (1 << 19) >> 16
    }
}

// The pair loop's implementations give the same values, ends and cursors
// block after block, as a mono voice plays a looping sample: the whole data
// looping with its overshoot carried over, pitch and gain ramps new in every
// block (odd ones, whose halves round, among them; gains of either sign),
// blocks of the device's 40 and 80 ms and of every other length, odd ones
// included, and ends that stop the stream inside a block.
TEST_F(SamplerTest, PairImplementationsAgreeBlockAfterBlock) {
    std::mt19937 random(21);
    std::vector<int16_t> data(5000 + 2);
    for (int16_t& v : data) v = static_cast<int16_t>(static_cast<int32_t>(random() % 65536) - 32768);
    for (int round = 0; round < 60; ++round) {
        SamplerCursor start;
        // Ends of at least 16 frames: a loop back always lands inside.
        start.endPos = 1024u * (16 + random() % 4985);
        start.position = static_cast<int32_t>(random() % start.endPos);
        start.step = static_cast<int32_t>((1u << 28) / 100 + random() % (15u << 27));  // 0.01 .. 7.5
        start.gainNow = static_cast<int32_t>(random());
        const int passes = round % 4 == 0 ? static_cast<int>(random() % 6) : 1 << 20;
        SamplerCursor plainCursor = start, cursor = start;
        LoopBack plainEnd(plainCursor, passes, static_cast<int32_t>(start.endPos));
        LoopBack end(cursor, passes, static_cast<int32_t>(start.endPos));
        bool ended = false;
        for (int block = 0; block < 8 && !ended; ++block) {
            const int32_t lengths[] = {1764, 3528, static_cast<int32_t>(1 + random() % 40),
                                       static_cast<int32_t>(1 + random() % 2000)};
            const int32_t values = lengths[random() % 4];
            const int32_t stepRamp = block % 3 == 0 ? 0 : static_cast<int32_t>(random() % (1u << 17));
            const int32_t gainRamp = block % 4 == 0 ? 0 : static_cast<int32_t>(random() % (1u << 21)) - (1 << 20);
            plainCursor.stepRamp = cursor.stepRamp = stepRamp;
            plainCursor.gainRamp = cursor.gainRamp = gainRamp;
            std::vector<int32_t> plainOut(static_cast<size_t>(values) + 8, 7);
            std::vector<int32_t> out(plainOut);
            const LoopResult a = renderPairsPlain(plainCursor, data.data(), plainOut.data(), values, plainEnd);
            const LoopResult b = renderPairsSse2(cursor, data.data(), out.data(), values, end);
            ASSERT_EQ(a.written, b.written) << round << " " << block;
            ASSERT_EQ(a.ended, b.ended) << round << " " << block;
            ASSERT_EQ(plainOut, out) << round << " " << block;
            ASSERT_EQ(plainEnd.calls, end.calls) << round << " " << block;
            ASSERT_EQ(plainCursor.position, cursor.position) << round << " " << block;
            ASSERT_EQ(plainCursor.step, cursor.step) << round << " " << block;
            ASSERT_EQ(plainCursor.gainNow, cursor.gainNow) << round << " " << block;
            ended = a.ended;
        }
    }
}

TEST_F(SamplerTest, SimdSwitchPicksThePairLoopForMonoOnly) {
    soundtest::announceRate(44100);
    writePcmWave("one.wav", 44100, 1, constantSamples(4000, 1000));
    setSimdRender(true);
    Sampler* sampler = start("one.wav");
    SmallFmt mono = outputFormat(44100, 1);
    std::vector<int32_t> out = render(sampler, 9, &mono);
    for (int32_t v : out) ASSERT_EQ(v, 127740);
    SmallFmt stereo = outputFormat(44100, 2);
    out = render(sampler, 8, &stereo);
    for (int32_t v : out) ASSERT_EQ(v, 255992);
    EXPECT_TRUE(simdRenderFromFeatures(0x21));
    EXPECT_TRUE(simdRenderFromFeatures(0x201));
    EXPECT_FALSE(simdRenderFromFeatures(0x220));
}

// Loops that start after they end, or past the data, and markers far past
// the addressable range never make the sampler read outside the data.
TEST_F(SamplerTest, BrokenLoopsAndMarkersStayInsideTheData) {
    soundtest::announceRate(44100);
    writePcmWave("small.wav", 44100, 1, constantSamples(50, 1000));
    SmallFmt mono = outputFormat(44100, 1);

    ScriptedSource* backwards = new ScriptedSource("small.wav");
    backwards->loop = true;
    backwards->loopStart = 4000000;
    backwards->loopEnd = 20;
    Sampler* sampler = static_cast<Sampler*>(backwards->createStream(kModeLoop));
    sampler->play();
    sampler->cursor().gainNow = kFullGain;
    int32_t result = 0;
    render(sampler, 100, &mono, &result);
    EXPECT_EQ(result, 20);
    EXPECT_FALSE(sampler->isPlaying());

    ScriptedSource* farMarks = new ScriptedSource("small.wav");
    farMarks->markers = {0xFFFFFFF0u, 7};
    Sampler* marked = static_cast<Sampler*>(farMarks->createStream(kModeLoop));
    marked->play();
    marked->cursor().gainNow = kFullGain;
    std::vector<int32_t> out = render(marked, 100, &mono, &result);
    EXPECT_GE(marked->cursor().position, 0);
    EXPECT_LE(static_cast<uint32_t>(marked->cursor().position), 50u * 1024);
}

// The interpolating loop's implementations give the same values, ends and
// cursors for every channel layout, with ramps, loops that jump back at the
// segment end, and blocks of every length (the AVX2 one where the processor
// has it).
TEST_F(SamplerTest, InterpolatingImplementationsAgree) {
    std::vector<std::pair<const char*, InterpolatingFunction>> wide{{"sse2", renderInterpolatingSse2}};
    if (framesUseAvx2()) wide.emplace_back("avx2", renderInterpolatingAvx2);
    std::mt19937 random(20);
    std::vector<int16_t> data(2 * 5000 + 8);
    for (int16_t& v : data) v = static_cast<int16_t>(static_cast<int32_t>(random() % 65536) - 32768);
    for (int round = 0; round < 400; ++round) {
        const uint32_t src = 1 + round % 2;
        const uint32_t outChannels = 1 + (round / 2) % 2;
        SamplerCursor start;
        start.position = static_cast<int32_t>(random() % (1000 << 10));
        start.step = static_cast<int32_t>((1u << 26) + random() % (7u << 28));  // 0.25 .. 7.25
        start.stepRamp = round % 3 == 0 ? 0 : static_cast<int32_t>(random() % (1u << 16));
        start.gainNow = static_cast<int32_t>(random() % 2147418112u);
        start.gainRamp = round % 5 == 0 ? 0 : static_cast<int32_t>(random() % (1u << 18));
        start.endPos = static_cast<uint32_t>(start.position) + 1024u * (1 + random() % 3000);
        const int32_t values = static_cast<int32_t>(outChannels * (1 + random() % 700));
        const int passes = static_cast<int>(random() % 4);
        // A jump never goes before the data.
        const int32_t loop =
            std::min(static_cast<int32_t>(1024u * (1 + random() % 900)), static_cast<int32_t>(start.endPos) - 1024);

        SamplerCursor plainCursor = start;
        LoopBack plainEnd(plainCursor, passes, loop);
        std::vector<int32_t> plainOut(static_cast<size_t>(values) + 8, 7);
        LoopResult a = renderInterpolatingPlain(plainCursor, data.data(), src, plainOut.data(), outChannels, values,
                                                plainEnd);
        for (const auto& [name, loopFunction] : wide) {
            SamplerCursor cursor = start;
            LoopBack end(cursor, passes, loop);
            std::vector<int32_t> out(static_cast<size_t>(values) + 8, 7);
            LoopResult b = loopFunction(cursor, data.data(), src, out.data(), outChannels, values, end);
            ASSERT_EQ(a.written, b.written) << name << " " << round;
            ASSERT_EQ(a.ended, b.ended) << name << " " << round;
            ASSERT_EQ(plainOut, out) << name << " " << round;
            ASSERT_EQ(plainEnd.calls, end.calls) << name << " " << round;
            ASSERT_EQ(plainCursor.position, cursor.position) << name << " " << round;
            ASSERT_EQ(plainCursor.step, cursor.step) << name << " " << round;
            ASSERT_EQ(plainCursor.gainNow, cursor.gainNow) << name << " " << round;
            ASSERT_EQ(plainCursor.endPos, cursor.endPos) << name << " " << round;
        }
    }
}
