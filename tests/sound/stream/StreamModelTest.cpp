/*
 * Exercises AudioStream on its own, with streams built on the stack and no device started. The
 * tests follow a stream from play through evaluate to stop or cancel, and check its state bits,
 * its gain and the lists it is linked into. Three kinds of link are covered: the cache's free and
 * active lists, a parent's child list, and the chain of controllers. Controllers are made with new
 * and attach themselves to the stream, so most tests drop the pointer and look at the shared call
 * list instead.
 */
#include "mix/Mixer.h"
#include "stream/AudioStream.h"
#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace snd;

namespace {

class StreamModelTest : public soundtest::SoundFolder {};

// Records what reaches it and scales the gain and pitch it is applied to.
class Probe : public Controller {
public:
    // The base constructor links the probe into the stream's chain. The probe keeps only raw
    // pointers, so the call list must live as long as calls can still reach it, and the death
    // counter as long as the probe itself.
    Probe(AudioStream* stream, std::vector<std::string>* calls, float gainFactor = 1.0f, float pitchFactor = 1.0f,
          int* deaths = nullptr)
        : Controller(stream), calls_(calls), gain_(gainFactor), pitch_(pitchFactor), deaths_(deaths) {}
    ~Probe() override {
        if (deaths_) ++*deaths_;
    }
    int onPlay() override {
        calls_->push_back("play");
        return 1;
    }
    void onStop() override { calls_->push_back("stop"); }
    bool setControl(int32_t code, float value) override {
        calls_->push_back("set " + std::to_string(code));
        return true;
    }
    // Multiplies into the values already in the stream instead of setting them, so the factors of
    // several controllers add up in the product.
    void apply() override {
        stream()->setGain(stream()->gain() * gain_);
        stream()->setEffectivePitch(stream()->effectivePitch() * pitch_);
    }
    void onRender(int32_t count, const AudioFormat*) override { calls_->push_back("render " + std::to_string(count)); }

private:
    std::vector<std::string>* calls_;
    float gain_;
    float pitch_;
    int* deaths_;
};

}  // namespace

TEST_F(StreamModelTest, NewStreamDefaults) {
    CacheList cache;
    AudioStream stream(&cache);
    // A stream given a cache starts on its free list, before anything has activated it.
    EXPECT_EQ(cache.free, &stream);
    EXPECT_TRUE(stream.isFree());
    EXPECT_EQ(stream.voiceIndex(), -1);
    EXPECT_EQ(stream.state(), 0u);
    EXPECT_EQ(stream.gain(), 1.0f);
    EXPECT_EQ(stream.loudness(), 0.5f);
    EXPECT_EQ(stream.getLevel(), 0.0f);
    EXPECT_EQ(stream.format().word(), SmallFmt::kDefaultWord);
    float half = 0.5f;
    uint32_t bits;
    std::memcpy(&bits, &half, 4);
    // The key is the bit pattern of the loudness, 0.5 here. Non-negative IEEE floats keep their
    // order when their bits are compared as unsigned integers, so keys can be sorted without float
    // comparisons.
    EXPECT_EQ(stream.sortKey(), bits);
    EXPECT_EQ(stream.getControl(1), 0.0f);
    EXPECT_FALSE(stream.isPlaying());
}

TEST_F(StreamModelTest, LevelVolumeAndPitch) {
    AudioStream stream;
    stream.setLevelDb(0.0f);
    EXPECT_EQ(stream.getLevel(), 0.0f);  // 0 dB means no level of its own
    stream.setLevelDb(-6.0f);
    // The level is 10^(dB/20): -6 dB gives 10^-0.3 = 0.501187, and 20 dB below gives 10^1 = 10.
    EXPECT_NEAR(stream.getLevel(), 0.501187f, 1e-6);
    stream.setLevelDb(20.0f);
    EXPECT_EQ(stream.getLevel(), 10.0f);

    stream.setVolume(-1.0f);
    EXPECT_EQ(stream.getVolume(), 0.0f);
    // NaN has to end as 0 just as a negative volume does, since it would otherwise spread through
    // every product the volume enters. Pitch has no such floor and keeps -1.
    stream.setVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(stream.getVolume(), 0.0f);
    stream.setPitch(-1.0f);
    EXPECT_EQ(stream.getPitch(), -1.0f);

    stream.setControl(kControlVolume, 0.25f);
    stream.setControl(kControlPitch, 2.0f);
    EXPECT_EQ(stream.getVolume(), 0.25f);
    EXPECT_EQ(stream.getPitch(), 2.0f);
}

// The mode is what the next play will use, while the state is what the current one runs with. A
// nonzero control value such as 0.5 sets the mode bit, and play copies it into the state, so
// clearing the mode during playback leaves the running loop alone.
TEST_F(StreamModelTest, LoopCodeChangesTheModeNotThePlayingState) {
    AudioStream stream;
    stream.setControl(kControlLoop, 0.5f);
    EXPECT_EQ(stream.mode() & kModeLoop, kModeLoop);
    stream.play();
    EXPECT_TRUE(stream.state() & kStateLooping);
    stream.setControl(kControlLoop, 0.0f);
    EXPECT_EQ(stream.mode() & kModeLoop, 0u);
    EXPECT_TRUE(stream.state() & kStateLooping);  // until the next play or stop
    stream.play();
    EXPECT_FALSE(stream.state() & kStateLooping);
}

TEST_F(StreamModelTest, PlayStopAndCancel) {
    std::vector<std::string> calls;
    AudioStream stream;
    new Probe(&stream, &calls);
    stream.setMode(kModeLoop);

    // A negative delay is logged and replaced by 0, and the stream starts all the same.
    stream.play(-5);
    EXPECT_EQ(drainAll(), "ERROR !delay less than zero (-5)\n");
    EXPECT_EQ(stream.startDelay(), 0);
    EXPECT_EQ(stream.state(), kStateStarted | kStateLooping);
    EXPECT_TRUE(stream.isPlaying());

    // A soft stop lets a looping stream end at the end of its segment.
    stream.stop(0);
    EXPECT_EQ(stream.state(), kStateStarted);
    stream.play(40);
    EXPECT_EQ(stream.startDelay(), 40);
    // Unlike stop(0), a stop with a delay leaves the looping bit set and only records the 300, so
    // the loop can go on until the delay has run out.
    stream.stop(300);
    EXPECT_EQ(stream.stopDelay(), 300);
    EXPECT_TRUE(stream.state() & kStateLooping);

    // Cancel replaces the whole state with the ended bit and clears both delays, the 40 and the
    // 300 set above.
    stream.cancel();
    EXPECT_EQ(stream.state(), kStateEnded);
    EXPECT_EQ(stream.startDelay(), 0);
    EXPECT_EQ(stream.stopDelay(), 0);
    EXPECT_FALSE(stream.isPlaying());
    stream.setControl(77, 1.0f);
    // Both stops and the cancel arrive as "stop", which makes three. The code 77 is passed on to
    // the controller with its number.
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "stop", "play", "stop", "stop", "set 77"}));
}

TEST_F(StreamModelTest, EvaluateWithMasksAndParent) {
    SelectionMasks own;
    own.mask1 = 1;
    own.mask2 = 0;
    SelectionMasks object;
    object.mask1 = 1;
    object.mask2 = 1;
    std::vector<std::string> calls;
    AudioStream parent;
    parent.setVolume(0.5f);
    // Evaluated before the child, which then takes a factor of 0.5 from it.
    parent.evaluate(nullptr, nullptr);
    AudioStream stream;
    new Probe(&stream, &calls, 0.5f, 3.0f);
    stream.setVolume(0.8f);
    stream.setPitch(2.0f);
    stream.setMasks(&own);
    stream.play();

    // (0 AND 1) = 0 in the second word: masked; a one-shot stops there.
    EXPECT_EQ(stream.evaluate(&parent, &object), -1.0f);
    // The comparison is exact: the started bit is gone, and the gain is marked pending even though
    // the stream was masked.
    EXPECT_EQ(stream.state(), kStateMasked | kStateGainPending);
    EXPECT_FALSE(stream.isReady());

    // Without masks on either side nothing is masked.
    stream.play();
    // Volume 0.8, parent 0.5 and probe 0.5 give 0.2. The mask on the stream itself has no effect
    // while the object brings none.
    EXPECT_FLOAT_EQ(stream.evaluate(&parent, nullptr), 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(stream.effectivePitch(), 2.0f * 3.0f);
    EXPECT_EQ(stream.state() & kStateMasked, 0u);
    stream.setMasks(nullptr);
    EXPECT_GT(stream.evaluate(nullptr, &object), 0.0f);

    // Not playing: -1.0, the gain is still computed and pending.
    stream.cancel();
    // The result -1.0 stands for "not to be heard" and does not say why: masked and not playing
    // look the same to the caller.
    EXPECT_EQ(stream.evaluate(nullptr, nullptr), -1.0f);
    // Without a parent the product is 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(stream.gain(), 0.4f);
    // applyGain multiplies once and clears the pending mark: 0.4 * 0.5 = 0.2. That is why the
    // second call below changes nothing until another evaluate.
    stream.applyGain(0.5f);
    EXPECT_FLOAT_EQ(stream.gain(), 0.2f);
    stream.applyGain(0.5f);  // nothing pending any more
    EXPECT_FLOAT_EQ(stream.gain(), 0.2f);
}

// The first mask words give 2 AND 1 = 0, so the stream is masked and returns -1.0. A loop stays in
// the playing state, where the one-shot in the test above was stopped.
TEST_F(StreamModelTest, MaskedLoopKeepsPlaying) {
    SelectionMasks own;
    own.mask1 = 2;
    SelectionMasks object;
    object.mask1 = 1;
    AudioStream stream;
    stream.setMasks(&own);
    stream.setMode(kModeLoop);
    stream.play();
    EXPECT_EQ(stream.evaluate(nullptr, &object), -1.0f);
    EXPECT_TRUE(stream.isPlaying());
}

TEST_F(StreamModelTest, NormalizeByLevelAndGain) {
    AudioStream stream;
    stream.setLevelDb(20.0f);  // level 10
    stream.setGain(1.0f);
    // The gain is scaled by level over best, 10 / 40 = 0.25. The maxGain of 0.5 leaves no trace in
    // the result.
    stream.normalize(40.0f, 0.5f);
    EXPECT_FLOAT_EQ(stream.gain(), 0.25f);
    // The level of 10 already exceeds 5, so the ratio is not applied, and the gain is divided by
    // maxGain: 0.25 / 2 = 0.125.
    stream.normalize(5.0f, 2.0f);  // best below the level: only maxGain
    EXPECT_FLOAT_EQ(stream.gain(), 0.125f);
}

// The flag chooses the end of the list: false appends, true puts the stream at the head. Adding a,
// b and then c at the front gives c, a, b. Joining a new parent also activates the stream in its
// cache and marks it as not yet evaluated.
TEST_F(StreamModelTest, SetParentLinksAndMarks) {
    CacheList cache;
    ChildList first, second;
    AudioStream a(&cache), b(&cache), c(&cache);
    a.setParent(&first, false);
    EXPECT_FALSE(a.isFree());
    EXPECT_EQ(cache.active, &a);
    b.setParent(&first, false);
    c.setParent(&first, true);
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(first.head, &c);
    EXPECT_EQ(first.tail, &b);
    EXPECT_TRUE(a.state() & kStateNotEvaluated);

    // The current parent again only activates.
    a.evaluate(nullptr, nullptr);
    // The flag asks for the head, but a stays where it is, and the mark cleared by evaluate does
    // not come back.
    a.setParent(&first, true);
    EXPECT_FALSE(a.state() & kStateNotEvaluated);
    EXPECT_EQ(first.head, &c);

    a.setParent(&second, false);
    EXPECT_EQ(first.count, 2);
    // a stood between c and b, so its leaving must join the two.
    EXPECT_EQ(c.nextSibling(), &b);
    EXPECT_EQ(second.head, &a);
    EXPECT_TRUE(a.state() & kStateNotEvaluated);
    a.setParent(nullptr, false);
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(second.head, nullptr);
    EXPECT_EQ(a.parent(), nullptr);
}

// Release undoes each link at once: it deletes the controllers, leaves the parent's list and moves
// the stream from the active list to the free one. The stream object itself remains, being owned
// by the test.
TEST_F(StreamModelTest, ReleaseDeletesControllersAndFreesTheStream) {
    CacheList cache;
    ChildList children;
    std::vector<std::string> calls;
    int deaths = 0;
    AudioStream stream(&cache);
    for (int i = 0; i < 3; ++i) new Probe(&stream, &calls, 1.0f, 1.0f, &deaths);
    stream.setParent(&children, false);
    EXPECT_EQ(cache.active, &stream);
    stream.release();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(stream.controllers(), nullptr);
    EXPECT_EQ(children.count, 0);
    EXPECT_EQ(cache.free, &stream);
    EXPECT_EQ(cache.active, nullptr);
}

TEST_F(StreamModelTest, ControllersAreNewestFirstAndLeaveOnDeletion) {
    std::vector<std::string> calls;
    AudioStream stream;
    Probe* first = new Probe(&stream, &calls);
    Probe* second = new Probe(&stream, &calls);
    EXPECT_EQ(stream.controllers(), second);
    EXPECT_EQ(second->next(), first);
    // A controller's destructor unlinks it from the stream, so the chain holds no pointer to the
    // deleted one.
    delete second;
    EXPECT_EQ(stream.controllers(), first);
    EXPECT_STREQ(first->getName(), stream.getName());
}

// Finished means three things together: the release mode is set, the stream is not playing, and no
// first evaluation is outstanding. A stream that was never played also counts.
TEST_F(StreamModelTest, FinishedAutoStreams) {
    AudioStream stream;
    EXPECT_FALSE(stream.isFinishedAuto());
    stream.setMode(kModeReleaseWhenFinished);
    EXPECT_TRUE(stream.isFinishedAuto());
    stream.play();
    EXPECT_FALSE(stream.isFinishedAuto());
    stream.cancel();
    ChildList list;
    stream.setParent(&list, false);  // waiting for its first evaluation
    EXPECT_FALSE(stream.isFinishedAuto());
    // The list is declared after the stream and so is destroyed first; leaving it here keeps the
    // stream from pointing into a dead list.
    stream.setParent(nullptr, false);
}

TEST_F(StreamModelTest, CacheMembership) {
    CacheList one, two;
    AudioStream stream(&one);
    // A stream belongs to one cache at a time. The second insert is logged and ignored, and the
    // stream stays in the first.
    stream.insert(&two);
    EXPECT_EQ(drainAll(), "CACHE: double insert\n");
    EXPECT_EQ(stream.cache(), &one);
    EXPECT_EQ(two.free, nullptr);

    stream.activate();
    stream.activate();  // already active
    EXPECT_EQ(one.active, &stream);
    EXPECT_EQ(one.free, nullptr);
    // Removing an active stream is reported as an error but still carried out, so neither the list
    // nor the stream keeps a pointer to the other.
    stream.remove();
    EXPECT_EQ(drainAll(), "ERROR !CACHE: remove object in active state AudioStream\n");
    EXPECT_EQ(one.active, nullptr);
    EXPECT_EQ(stream.cache(), nullptr);
    EXPECT_TRUE(stream.isFree());

    // Unlinking from the middle of a list keeps the others.
    CacheList three;
    // Each new stream goes to the front of the free list, which gives c, b, a. Activating b takes
    // it from the middle and leaves c, a; deactivating it puts it at the front again.
    AudioStream a(&three), b(&three), c(&three);
    EXPECT_EQ(three.free, &c);
    b.activate();
    EXPECT_EQ(three.free, &c);
    EXPECT_EQ(c.cacheNext(), &a);
    b.deactivate();
    EXPECT_EQ(three.free, &b);
    EXPECT_EQ(three.active, nullptr);
}
