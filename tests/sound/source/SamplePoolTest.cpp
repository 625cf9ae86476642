/*
 * Exercises how sounds are picked and started: sample pools, mask filtering, shared audio files,
 * sound pressure records, volume groups and preset settings. The fixture writes small wave files
 * before each test, and its helpers load them into a pool and turn a run of draws into a string
 * such as "BCABC". Pool tests follow one path, from a sample to the stream created from it to the
 * mixer that plays it. Much of the checking concerns lifetime: use counts, groups that vanish
 * while a preset refers to them, and objects that leave a free list when destroyed.
 */
#include "control/BoundControl.h"
#include "mix/Mixer.h"
#include "scene/VGroup.h"
#include "source/AudioSource.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"
#include "source/Spl.h"
#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace snd;
using soundtest::constantSamples;
using soundtest::raisedText;
using soundtest::writePcmWave;

namespace {

class SamplePoolTest : public soundtest::StreamFolder {
protected:
    void SetUp() override {
        soundtest::StreamFolder::SetUp();
        soundtest::announceRate(44100);
        // Tests open these by bare name. Keep none.wav out of the list, since one test relies on
        // that open failing.
        for (const char* name : {"A.wav", "B.wav", "C.wav"}) writePcmWave(name, 44100, 1, constantSamples(100, 1));
    }

    // Samples A, B, C with the given first masks (second masks all ones).
    void fill(SamplePool& pool, uint32_t maskA = ~0u, uint32_t maskB = ~0u, uint32_t maskC = ~0u) {
        const char* names[] = {"A.wav", "B.wav", "C.wav"};
        uint32_t masks[] = {maskA, maskB, maskC};
        for (int i = 0; i < 3; ++i) {
            // Nothing in the tests deletes these samples again, so they are handed over to the
            // pool here.
            SourceInfo* sample = new SourceInfo(names[i], 0);
            sample->set(0, masks[i], ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
            pool.add(sample);
        }
    }

    // Draws n times with a null cursor, so the pool's own cursor moves and a second call goes on
    // where the first stopped. Each draw gives the first letter of the sample's name, or "-" when
    // nothing matches.
    static std::string sequence(SamplePool& pool, const SelectionMasks* masks, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            SourceInfo* sample = pool.next(nullptr, masks);
            out += sample ? std::string(sample->getName()).substr(0, 1) : "-";
        }
        return out;
    }
};

}  // namespace

TEST_F(SamplePoolTest, RoundRobinFromTheOwnCursor) {
    SamplePool pool;
    EXPECT_EQ(pool.next(nullptr, nullptr), nullptr);
    fill(pool);
    // The cursor starts at 0 and moves on before it picks, so B comes first and A only after the
    // wrap. The failed draw from the empty pool has not shifted it.
    EXPECT_EQ(sequence(pool, nullptr, 5), "BCABC");

    SamplePool single;
    single.add(new SourceInfo("A.wav", 0));
    EXPECT_EQ(sequence(single, nullptr, 3), "AAA");
}

TEST_F(SamplePoolTest, MasksFilterTheSequence) {
    SamplePool pool;
    fill(pool, 1, 2, 1);
    SelectionMasks object;
    object.mask1 = 1;
    // B's mask 2 shares no bit with 1 and is skipped: from cursor 0 the draw passes B, takes C,
    // wraps to A, and repeats.
    EXPECT_EQ(sequence(pool, &object, 4), "CACA");

    SelectionMasks none;
    none.mask1 = 4;
    int32_t cursor = 1;
    EXPECT_EQ(pool.next(&cursor, &none), nullptr);
    EXPECT_EQ(cursor, 1);  // unchanged: the next call starts from the same place
    EXPECT_EQ(pool.next(&cursor, nullptr)->getName(), std::string("C.wav"));
    EXPECT_EQ(cursor, 2);
}

TEST_F(SamplePoolTest, SamplesShareTheirSource) {
    SourceInfo* first = new SourceInfo("A.wav", 0);
    // Only A.wav was written, so this open needs a file lookup that ignores case, while the
    // sharing of sources does not.
    SourceInfo* second = new SourceInfo("a.wav", 0);  // another case hashes elsewhere
    SourceInfo* third = new SourceInfo("A.wav", 1);
    // The second constructor argument differs (0 and 1), yet the source is the same: the file name
    // alone decides the sharing.
    EXPECT_EQ(first->source(), third->source());
    EXPECT_EQ(first->source()->useCount(), 2);
    EXPECT_NE(second->source(), first->source());
    AudioSource* shared = first->source();
    delete first;
    EXPECT_EQ(shared->useCount(), 1);
    EXPECT_EQ(AudioSource::first(), second->source());
    delete third;
    delete second;
    // The source outlives its last sample with a count of 0, which is why the pointer can still be
    // read here.
    EXPECT_EQ(shared->useCount(), 0);
    EXPECT_EQ(raisedText([] { SourceInfo missing("none.wav", 0); }), "Cannot open audio file none.wav\n");
}

TEST_F(SamplePoolTest, StreamsCarryTheSamplesParameters) {
    SourceInfo sample("A.wav", 0);
    float bound[7] = {0, 1, 2, 3, 1, 1, 1};
    static_cast<BoundControlSource*>(sample.controls().createSource(kInputDistance, 1))->set(bound);
    sample.set(kModeLoop, 3, 5, 0.5f, 1.5f, 20.0f, 0.0f);
    AudioStream* stream = sample.createStream();
    EXPECT_EQ(stream->mode(), kModeLoop);
    EXPECT_EQ(stream->getVolume(), 0.5f);
    EXPECT_EQ(stream->getPitch(), 1.5f);
    // Not the 20 that was set: the stream reports 10, which equals the volume 0.5 times 20.
    EXPECT_EQ(stream->getLevel(), 10.0f);
    // Compares addresses: the stream points at the sample's masks instead of copying them, so the
    // sample has to outlive the stream.
    EXPECT_EQ(stream->masks(), &sample.masks());
    EXPECT_EQ(stream->masks()->mask2, 5u);
    ASSERT_NE(stream->controllers(), nullptr);
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_TRUE(sample.matches(nullptr));
    SelectionMasks masks;
    masks.mask1 = 2;
    masks.mask2 = 4;
    // Both masks must overlap: 2 & 3 = 2 and 4 & 5 = 4. With mask2 = 2 below, 2 & 5 = 0 rejects
    // the sample although the first mask still fits.
    EXPECT_TRUE(sample.matches(&masks));
    masks.mask2 = 2;
    EXPECT_FALSE(sample.matches(&masks));
    stream->release();
}

TEST_F(SamplePoolTest, StartAllRestartsWhatAlreadyPlays) {
    SamplePool pool;
    fill(pool, 0, 1, 2);
    // A's mask 1 is 0: it matches nothing, but stream flag bit 0 takes it.
    pool.at(0)->set(kModeLoop, 0, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
    SelectionMasks object;
    object.mask1 = 1;
    // Declared after the pool and so destroyed before it, because streams point into the samples'
    // masks.
    Mixer mixer;
    EXPECT_TRUE(pool.startAll(&mixer, &object));
    // A comes in by its flag and B by 1 & 1; C stays out, since 2 & 1 = 0.
    ASSERT_EQ(mixer.children().count, 2);
    AudioStream* a = mixer.children().head;
    EXPECT_STREQ(a->getName(), "A.wav");
    EXPECT_STREQ(a->nextSibling()->getName(), "B.wav");
    EXPECT_TRUE(a->isPlaying());
    // The sample's own mode was only kModeLoop; startAll adds this flag to the streams it makes.
    EXPECT_TRUE(a->mode() & kModeReleaseWhenFinished);

    a->cancel();
    EXPECT_TRUE(pool.startAll(&mixer, &object));  // a restart is a start
    EXPECT_EQ(mixer.children().count, 2);
    EXPECT_TRUE(a->isPlaying());  // restarted, not added again

    pool.startAll(&mixer, nullptr);  // null masks match every sample
    EXPECT_EQ(mixer.children().count, 3);
    // B again: the startAll calls have not moved the pool's own cursor from 0.
    EXPECT_STREQ(pool.nextStream(nullptr, nullptr)->getName(), "B.wav");
}

// What the object's start reads: whether anything started at all.
TEST_F(SamplePoolTest, StartAllSaysWhenItStartsNothing) {
    SamplePool pool;
    fill(pool, 2, 2, 2);
    SelectionMasks object;
    object.mask1 = 1;
    Mixer mixer;
    EXPECT_FALSE(pool.startAll(&mixer, &object));
    EXPECT_EQ(mixer.children().count, 0);
    SamplePool empty;
    // Null masks would accept any sample, but an empty pool has none to start.
    EXPECT_FALSE(empty.startAll(&mixer, nullptr));
}

TEST_F(SamplePoolTest, SplRecordChoice) {
    SplList list;
    SplInfo* loud = list.add(85.0f, 1.0f, 1);
    SplInfo* five = list.add(95.0f, 2.0f, 0x20);
    EXPECT_EQ(loud->index(), 0);
    EXPECT_EQ(five->index(), 1);

    Spl inside, outside;
    // Bit 5 is 0x20, the mask of the second record; the mask 1 below selects the first.
    inside.choose(list, 1u << 5);
    outside.choose(list, 1);
    EXPECT_TRUE(inside.update(false));
    EXPECT_TRUE(outside.update(false));
    // A level is 10^(dB / 20): 95 dB gives 56234.13 and 85 dB gives 17782.79, the same value as
    // the reference scale.
    EXPECT_NEAR(inside.level(), 56234.13f, 0.5f);
    EXPECT_NEAR(outside.level(), 17782.79f, 0.5f);

    // Occluded: 100 whatever the record; chosen again afterwards.
    EXPECT_TRUE(inside.update(true));
    EXPECT_EQ(inside.level(), 100.0f);
    EXPECT_TRUE(inside.update(false));
    EXPECT_NEAR(inside.level(), 56234.13f, 0.5f);

    // No match: G, and no record until the environment changes.
    Spl nowhere;
    nowhere.choose(list, 0x4);
    EXPECT_EQ(nowhere.current(), nullptr);
    EXPECT_FALSE(nowhere.update(false));
    EXPECT_EQ(nowhere.level(), splReferenceScale());
    EXPECT_NEAR(splReferenceScale(), 17782.79f, 0.5f);

    SplList general;
    SplInfo* all = general.add(90.0f, 0.0f, ~0u);
    general.add(70.0f, 0.0f, 0x4);
    SplInfo* silent = general.add(0.0f, 0.0f, 0x8);
    Spl first;
    first.choose(general, 0x4);
    EXPECT_EQ(first.current(), all);  // the first one always wins
    SplList zero;
    zero.add(0.0f, 0.0f, 1);
    Spl none;
    none.choose(zero, 1);
    none.update(false);
    // The formula would give 10^0 = 1, so 0 dB is a special case that yields silence.
    EXPECT_EQ(none.level(), 0.0f);  // 0 dB is no level
    EXPECT_EQ(silent->index(), 2);
    // The record pointers taken above are invalid after this, so the index check on silent has to
    // come first.
    for (SplList* l : {&list, &general, &zero}) l->deleteAll();
    EXPECT_EQ(general.count(), 0u);
}

TEST_F(SamplePoolTest, VolumeGroups) {
    // The gain is level / (steps - 1): 5 of 11 steps gives 5 / 10 = 0.5. With one step or none
    // there is nothing to divide by, and the gain is 1.
    struct Case {
        int32_t level, steps;
        float gain;
    } cases[] = {{3, 4, 1.0f}, {0, 4, 0.0f}, {5, 11, 0.5f}, {10, 11, 1.0f}, {1, 1, 1.0f}, {3, 0, 1.0f}};
    for (const Case& c : cases) EXPECT_EQ(VGroup(c.level, c.steps, 5).gain(), c.gain) << c.level << "/" << c.steps;

    VGroup* master = new VGroup(5, 11, 0);
    // The third argument 0 makes a group the master; the group made with 3 neither replaces it nor
    // clears it when deleted.
    EXPECT_EQ(VGroup::master(), master);
    VGroup* other = new VGroup(2, 11, 3);
    SoundSource preset("engine");
    preset.setVGroup(master);
    delete other;
    EXPECT_EQ(VGroup::master(), master);
    delete master;
    EXPECT_EQ(VGroup::master(), nullptr);
    EXPECT_EQ(preset.vgroup(), nullptr);  // no preset keeps a deleted group

    // Nor one without a name, which the name table does not list.
    SoundSource unnamed(nullptr);
    VGroup* group = new VGroup(1, 2, 4);
    unnamed.setVGroup(group);
    delete group;
    EXPECT_EQ(unnamed.vgroup(), nullptr);
}

TEST_F(SamplePoolTest, PresetDefaultsAndSettings) {
    SoundSource preset("Tank");
    EXPECT_EQ(findSourceByName("Tank"), &preset);
    EXPECT_STREQ(preset.getName(), "Tank");
    EXPECT_EQ(preset.eax()[0], -1.0f);
    EXPECT_EQ(preset.getFreeObject(0), nullptr);
    // The scene's factory makes the object, which waits on the free list.
    std::unique_ptr<StreamBase> made(preset.newObject(0));
    ASSERT_NE(made, nullptr);
    // Looking up a free object does not take it off the list or raise the use count.
    EXPECT_EQ(preset.getFreeObject(0), made.get());
    EXPECT_EQ(preset.useCount(), 1);
    // Destroying the object unlinks it from the preset and drops the use count, so the preset must
    // still exist at this point.
    made.reset();
    EXPECT_EQ(preset.getFreeObject(0), nullptr);
    EXPECT_EQ(preset.useCount(), 0);
    preset.setProperties(1, kPropertySequential);
    EXPECT_EQ(preset.mode(), 1);
    float eax[6] = {1, 2, 3, 4, 5, 6};
    preset.setEAX(eax);
    EXPECT_EQ(preset.eax()[5], 6.0f);
    preset.forceControl(0);
    EXPECT_EQ(preset.controlFlags(), 0u);
    preset.forceControl(2);
    EXPECT_EQ(preset.controlFlags(), kForceControl);
    SourceInfo* sample = new SourceInfo("A.wav", 0);
    sample->controls().createSource(kInputSpeed, 1);
    // The sample's control source exists before this call, and adding the sample merges its
    // kListensSpeed into the flags the preset already has.
    preset.addSample(sample);
    EXPECT_EQ(preset.controlFlags(), kForceControl | kListensSpeed);
    EXPECT_EQ(preset.pool().count(), 1u);
    preset.setMutable(true);
    EXPECT_TRUE(preset.isMutable());
    preset.splList().add(85.0f, 0.0f, 1);  // deleted with the preset
}
