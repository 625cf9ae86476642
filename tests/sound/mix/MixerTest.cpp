/*
 * Drives a mixer with scripted child streams whose length, value and loudness are known, so that
 * gains, samples and list changes can be worked out by hand. Children are added, started with play
 * and evaluated, which balances their gains and drops the finished ones; rendering then sums them,
 * or in sequential mode plays them one after another. Controls, stops and gains set on the mixer
 * are followed down to the children. The cache's free list shows which stream was let go, and each
 * cache is declared before the streams that take its address, so it outlives them.
 */
#include "mix/Mixer.h"
#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace snd;

namespace {

class MixerTest : public soundtest::SoundFolder {};

// A playing child that renders a fixed number of values of one value.
class FixedChild : public AudioStream {
public:
    // With the default of 0 values, the child ends at its first render while playing.
    FixedChild(CacheList* cache, int32_t produce = 0, int32_t value = 0)
        : AudioStream(cache), produce_(produce), value_(value) {}
    // Returns -1 when not playing, else the number of values added. It adds to the buffer instead
    // of overwriting it, which lets several children share one block.
    int32_t render(int32_t* buffer, int32_t count, const AudioFormat* format) override {
        AudioStream::render(buffer, count, format);
        if (!isPlaying()) return -1;
        int32_t n = produce_ < count ? produce_ : count;
        for (int32_t i = 0; i < n; ++i) buffer[i] += value_;
        // Ends in the same call that delivers the last value, also when the rest fits exactly.
        // With 300 values and blocks of 256, the first call leaves 44 and the second ends the
        // child.
        if (produce_ <= count) {
            state_ &= ~(kStateStarted | kStateRunning);
            state_ |= kStateEnded;
        }
        produce_ -= n;
        return n;
    }
    float rms() const override { return rms_; }
    // Open to the tests, which set the loudness the mixer gets to see.
    float rms_ = 1.0f;

private:
    int32_t produce_;
    int32_t value_;
};

}  // namespace

TEST_F(MixerTest, EmptyMixer) {
    Mixer mixer;
    EXPECT_EQ(mixer.kind(), kKindMixer);
    EXPECT_EQ(mixer.format().sampleRate(), 8000u);
    EXPECT_EQ(mixer.format().channels(), 1u);
    // The loop bits are set by hand so that the evaluation has something to clear: without a
    // looping child the mixer must not count as looping.
    mixer.setMode(kModeLoop);
    mixer.setStateBits(kStateLooping);
    float peak = 1.0f;
    EXPECT_EQ(mixer.evaluateChildren(nullptr, nullptr, 1.0f, &peak), -1.0f);
    EXPECT_EQ(mixer.mode() & kModeLoop, 0u);
    EXPECT_EQ(mixer.state() & kStateLooping, 0u);
    int32_t buffer[8] = {};
    EXPECT_EQ(mixer.render(buffer, 8, nullptr), 0);
}

// A new mixer has an empty effect list; addEffect links the newest first.
TEST_F(MixerTest, EffectListLinksNewestFirst) {
    Mixer mixer;
    EXPECT_EQ(mixer.effects(), nullptr);
    MixerEffect first, second;
    mixer.addEffect(&first);
    mixer.addEffect(&second);
    // A null effect is ignored and the head of the list stays as it was.
    mixer.addEffect(nullptr);
    ASSERT_EQ(mixer.effects(), &second);
    EXPECT_EQ(second.next, &first);
    EXPECT_EQ(first.next, nullptr);
}

// Balancing: the loudest child keeps its gain, quieter levels are scaled
// down to the best, and everything is divided by a gain above 1.
TEST_F(MixerTest, EvaluateChildrenBalances) {
    // 6.0206 dB is a factor of 2 and 12.0412 dB a factor of 4, so in the first row the quieter
    // child gets 2 / 4 = 0.5. In the last row gain times level gives 2 and 1; against the best
    // that is 1 and 0.5, and dividing by the gain of 2 leaves 0.5 and 0.25.
    struct Case {
        const char* why;
        float gain1, level1Db, gain2, level2Db, defaultLevel;
        float expected1, expected2, loudness, peak;
    } cases[] = {
        {"levels 2 and 4", 1.0f, 6.0206f, 1.0f, 12.0412f, 1.0f, 0.5f, 1.0f, 4.0f, 4.0f},
        {"a level of 0 takes the default", 1.0f, 0.0f, 1.0f, 6.0206f, 4.0f, 1.0f, 0.5f, 4.0f, 4.0f},
        // A level of exactly 1.0 of their own (a level of nearly 0 dB).
        {"gains 2 and 1 at level 1", 2.0f, 1e-9f, 1.0f, 1e-9f, 1.0f, 0.5f, 0.25f, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        CacheList cache;
        Mixer mixer;
        FixedChild a(&cache, 100), b(&cache, 100);
        a.setVolume(c.gain1);
        a.setLevelDb(c.level1Db);
        b.setVolume(c.gain2);
        b.setLevelDb(c.level2Db);
        mixer.addStream(&a, false);
        mixer.addStream(&b, false);
        // Both must be started first, as evaluation releases a child that never played.
        a.play();
        b.play();
        float peak = 1.0f;
        float loudness = mixer.evaluateChildren(nullptr, nullptr, c.defaultLevel, &peak);
        EXPECT_NEAR(a.gain(), c.expected1, 1e-4) << c.why;
        EXPECT_NEAR(b.gain(), c.expected2, 1e-4) << c.why;
        EXPECT_NEAR(loudness, c.loudness, 1e-3) << c.why;
        EXPECT_NEAR(peak, c.peak, 1e-3) << c.why;
    }
}

TEST_F(MixerTest, EvaluateChildrenReleasesFinishedAndTracksLooping) {
    CacheList cache;
    Mixer mixer;
    FixedChild oneShot(&cache, 10), looping(&cache, 10);
    looping.setMode(kModeLoop);
    mixer.addStream(&oneShot, true);
    mixer.addStream(&looping, false);
    looping.play();
    // With no level of its own the child takes the default of 2, so the loudness is 0.5 x 2 = 1.
    looping.rms_ = 0.5f;
    float peak = 1.0f;
    // The one-shot never played: finished once evaluated, and released.
    EXPECT_FLOAT_EQ(mixer.evaluateChildren(nullptr, nullptr, 2.0f, &peak), 1.0f);
    EXPECT_EQ(mixer.children().count, 1);
    EXPECT_EQ(cache.free, &oneShot);
    // The mixer takes over looping from the child that remains.
    EXPECT_EQ(mixer.mode() & kModeLoop, kModeLoop);
    EXPECT_TRUE(mixer.state() & kStateLooping);
}

TEST_F(MixerTest, SequentialRenderFollowsOnInTheSameBuffer) {
    CacheList cache;
    Mixer mixer;
    mixer.setSequential(true);
    FixedChild first(&cache, 100, 1), second(&cache, 300, 2);
    mixer.addStream(&first, false);
    mixer.addStream(&second, false);
    mixer.play(500);  // children start at once
    EXPECT_EQ(first.startDelay(), 0);
    std::vector<int32_t> buffer(256, 0);
    // The first child fills 0 to 99 and the second goes on at 100 with 156 of its 300 values, so
    // the block is full and the second stays in the list.
    EXPECT_EQ(mixer.render(buffer.data(), 256, nullptr), 256);
    EXPECT_EQ(buffer[99], 1);
    EXPECT_EQ(buffer[100], 2);
    EXPECT_EQ(buffer[255], 2);
    EXPECT_EQ(mixer.children().count, 1);
    EXPECT_EQ(mixer.children().head, &second);
    // The first was added without the release flag, yet it leaves the list once it has played out.
    EXPECT_EQ(cache.free, &first);
}

TEST_F(MixerTest, SummingRenderSkipsUnreadyAndReleasesFinished) {
    CacheList cache;
    Mixer mixer;
    FixedChild shortOne(&cache, 3, 5), longOne(&cache, 10, 7), unready(&cache, 10, 100);
    mixer.addStream(&shortOne, true);
    mixer.addStream(&longOne, false);
    mixer.addStream(&unready, false);
    shortOne.play();
    longOne.play();
    unready.play();
    shortOne.evaluate(&mixer, nullptr);
    longOne.evaluate(&mixer, nullptr);  // unready keeps waiting for evaluation
    int32_t buffer[8] = {};
    // The count is that of the longest child, not of the one that ended after 3 values.
    EXPECT_EQ(mixer.render(buffer, 8, nullptr), 8);
    // 5 + 7 where both play, 7 alone from index 3 on; a 100 would show that the unready child was
    // heard.
    EXPECT_EQ(buffer[0], 12);
    EXPECT_EQ(buffer[3], 7);
    EXPECT_EQ(mixer.children().count, 2);  // the finished one-shot left
}

TEST_F(MixerTest, ControlsStopsAndGainsReachTheChildren) {
    CacheList cache;
    Mixer mixer;
    FixedChild a(&cache, 10), b(&cache, 10);
    mixer.addStream(&a, true);
    mixer.addStream(&b, true);
    mixer.setControl(kControlVolume, 0.5f);
    EXPECT_EQ(mixer.getVolume(), 0.5f);
    EXPECT_EQ(a.getVolume(), 0.5f);
    EXPECT_EQ(b.getVolume(), 0.5f);

    a.setMode(a.mode() | kModeLoop);
    mixer.play();
    EXPECT_FALSE(mixer.isPlaying());  // its own state is not changed
    mixer.stop(100);
    // The mixer's delay of 100 is not handed down.
    EXPECT_EQ(a.stopDelay(), 0);
    EXPECT_FALSE(a.state() & kStateLooping);

    mixer.evaluate(nullptr, nullptr);
    // Set after the evaluation, to have a known start: 1.0 x 0.25 = 0.25 for the child, while the
    // mixer's own gain stays at 0.5.
    a.setGain(1.0f);
    mixer.applyGain(0.25f);
    EXPECT_EQ(a.gain(), 0.25f);
    EXPECT_EQ(mixer.gain(), 0.5f);

    mixer.cancelOneShots();
    EXPECT_EQ(mixer.children().count, 0);
}

TEST_F(MixerTest, AddStreamWidensAndReleaseOperations) {
    CacheList cache;
    Mixer mixer;
    FixedChild a(&cache), b(&cache), c(&cache);
    a.format().set(22050, 2, 16);
    b.format().set(44100, 1, 16);
    mixer.addStream(&a, true);
    mixer.addStream(&b, false);
    // Rate and channels widen separately: 44,100 Hz comes from b and the two channels from a, a
    // format neither child has.
    EXPECT_EQ(mixer.format().sampleRate(), 44100u);
    EXPECT_EQ(mixer.format().channels(), 2u);
    EXPECT_TRUE(a.mode() & kModeReleaseWhenFinished);
    EXPECT_FALSE(b.mode() & kModeReleaseWhenFinished);
    mixer.addStream(&c, true);
    // The loop bit is added to the mode, not put in its place, because the release bit must
    // survive for releaseAutoStreams below.
    c.setMode(c.mode() | kModeLoop);

    mixer.releaseOneShots();  // a goes; c loops
    EXPECT_EQ(mixer.children().count, 2);
    mixer.releaseAutoStreams();  // c goes
    EXPECT_EQ(mixer.children().count, 1);
    b.play();
    mixer.cancelAll();
    EXPECT_EQ(mixer.children().count, 0);
    // b is a local object, so its state can still be read after the mixer has dropped it.
    EXPECT_TRUE(b.state() & kStateEnded);
}
