/*
 * Tests the table of voices with small fake streams whose loudness can be set directly. The table
 * and its streams refer to each other: a slot holds a stream, and the stream holds its slot
 * number, or -1 when it has none. Each add, remove, sort and destruction must keep the two in
 * step, which is what most checks compare.
 */
#include "stream/VoiceManager.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace snd;

namespace {

class VoiceManagerTest : public soundtest::SoundFolder {};

// A stream that sorts by a loudness of the test's choosing.
class Loud : public StreamBase {
public:
    explicit Loud(float loudness = 0.0f) : loudness(loudness) {}
    // Reads the member at each call, so a changed loudness shows in the key at once, while the
    // table sees it only at its next sort.
    uint32_t sortKey() const override {
        uint32_t bits;
        std::memcpy(&bits, &loudness, sizeof bits);
        return bits;
    }
    void play(int32_t) override {}
    void play() override {}
    void stop() override {}
    void cancel() override {}
    bool isPlaying() const override { return voiceIndex() >= 0; }

    float loudness;
};

}  // namespace

TEST_F(VoiceManagerTest, RemoveSwapsTheLastIn) {
    Loud a, b, c;  // outlive the table, which clears their indexes
    // A capacity of 0 asks for the default of 1024.
    VoiceManager voices(0, 0);
    EXPECT_EQ(voices.capacity(), 1024);
    // add returns the new count, not the slot: the first stream gets 1 but sits at index 0.
    EXPECT_EQ(voices.add(&a), 1);
    EXPECT_EQ(voices.add(&b), 2);
    EXPECT_EQ(voices.add(&c), 3);
    // The last voice, c, fills the hole at 0, so b keeps its index and nothing is shifted.
    voices.remove(&a);
    EXPECT_EQ(voices.count(), 2);
    EXPECT_EQ(voices.at(0), &c);
    EXPECT_EQ(voices.at(1), &b);
    EXPECT_EQ(c.voiceIndex(), 0);
    EXPECT_EQ(b.voiceIndex(), 1);
    EXPECT_EQ(a.voiceIndex(), -1);
    // Not a voice: nothing changes.
    voices.remove(&a);
    EXPECT_EQ(voices.count(), 2);
    voices.remove(&b);  // the last one
    EXPECT_EQ(voices.count(), 1);
    EXPECT_EQ(c.voiceIndex(), 0);
}

TEST_F(VoiceManagerTest, SortsLoudestFirst) {
    Loud half(0.5f), two(2.0f), one(1.0f), none(0.0f);
    VoiceManager voices(4, 0);
    voices.add(&half);
    voices.add(&two);
    voices.add(&one);
    voices.add(&none);
    EXPECT_EQ(voices.sort(), 4);
    EXPECT_EQ(voices.at(0), &two);
    EXPECT_EQ(voices.at(1), &one);
    EXPECT_EQ(voices.at(2), &half);
    EXPECT_EQ(voices.at(3), &none);
    EXPECT_EQ(two.voiceIndex(), 0);
    EXPECT_EQ(one.voiceIndex(), 1);
    EXPECT_EQ(half.voiceIndex(), 2);
    EXPECT_EQ(voices.keyAt(0), two.sortKey());
    // Keys are those of the last sort.
    half.loudness = 9.0f;
    // Slot 2 still has the key for 0.5, although its stream is now at 9.0.
    EXPECT_EQ(voices.keyAt(2), Loud(0.5f).sortKey());
    voices.sort();
    EXPECT_EQ(voices.at(0), &half);
}

TEST_F(VoiceManagerTest, GrowsByItsStepAndClearsIndexesWhenDestroyed) {
    // One more than the table's capacity, so that the last add forces it to grow by its step: 4096
    // + 4096 = 8192. The streams live outside the block because the table's destructor writes -1
    // into them.
    std::vector<Loud> streams(4097);
    {
        VoiceManager voices(4096, 4096);
        for (int i = 0; i < 4096; ++i) voices.add(&streams[i]);
        EXPECT_EQ(voices.capacity(), 4096);
        voices.add(&streams[4096]);
        EXPECT_EQ(voices.capacity(), 8192);
        EXPECT_EQ(streams[4096].voiceIndex(), 4096);
        EXPECT_EQ(voices.at(17), &streams[17]);
    }
    for (const Loud& s : streams) EXPECT_EQ(s.voiceIndex(), -1);

    // Doubling without a step.
    Loud x, y, z;
    // With a step of 0 the third add doubles the capacity, from 2 to 4.
    VoiceManager doubling(2, 0);
    doubling.add(&x);
    doubling.add(&y);
    doubling.add(&z);
    EXPECT_EQ(doubling.capacity(), 4);
}

TEST_F(VoiceManagerTest, NegativeCapacityRaises) {
    EXPECT_EQ(soundtest::raisedText([] { VoiceManager voices(-3, 0); }), "VoiceManager resize error: -3 0\n");
}
