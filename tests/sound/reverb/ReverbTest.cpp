// Reverbs against the memory device's listener property set: parameters in
// millibels, the room level of the cross-fade, what apply writes, and the
// fade itself.
#include "device/DsAudioDevice.h"
#include "device/PropertySets.h"
#include "reverb/Crossfade.h"
#include "reverb/Reverb.h"
#include "reverb/ReverbKinds.h"
#include "support/DeviceTestSupport.h"
#include "variant/BuildVariant.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using namespace snd;

namespace {

class ReverbTest : public soundtest::DeviceFolder {
protected:
    void SetUp() override {
        soundtest::DeviceFolder::SetUp();
        dsx::Script s = plainCard();
        supportAll(s, kEax1ReverbSet, 5);
        supportAll(s, kEax2ListenerSet, 16);
        supportAll(s, kI3dl2ListenerSet, 13);
        supportAll(s, kEax3ListenerSet, 26);
        dsx::UseMemoryDevice(true, s);
    }
    static void supportAll(dsx::Script& s, const GUID& set, uint32_t count) {
        for (uint32_t id = 0; id < count; ++id) s.supported.insert({dsx::GuidText(set), id});
    }
    // The listener's property set lives on the test buffer, the first
    // secondary buffer of the card.
    dsx::Buffer* testBuffer() { return memory()->secondaries()[0]; }
    bool written(const GUID& set, uint32_t id) { return testBuffer()->properties.count({dsx::GuidText(set), id}) != 0; }
    void forget() { testBuffer()->properties.clear(); }
    template <class T>
    T last(const GUID& set, uint32_t id) {
        const std::vector<uint8_t>& bytes = testBuffer()->properties.at({dsx::GuidText(set), id});
        T value;
        EXPECT_EQ(bytes.size(), sizeof value);
        std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }
    bool sse() const { return std::string(buildVariant().library) == "hv_snd_sse"; }
};

template <class T>
std::unique_ptr<T> make() {
    return std::unique_ptr<T>(static_cast<T*>(Reverb::create(std::is_same<T, EAX1Reverb>::value   ? Reverb::kEax1
                                                             : std::is_same<T, EAX2Reverb>::value ? Reverb::kEax2
                                                             : std::is_same<T, EAX3Reverb>::value ? Reverb::kEax3
                                                                                                  : Reverb::kI3dl2)));
}

TEST_F(ReverbTest, KindsByTypeNumberAndTheirFirstRecords) {
    for (int32_t type : {-1, 4, 100}) EXPECT_EQ(Reverb::create(type), nullptr) << type;
    auto e1 = make<EAX1Reverb>();
    EXPECT_EQ(e1->record().environment, 0u);
    EXPECT_EQ(e1->record().volume, 0.0f);
    auto e2 = make<EAX2Reverb>();
    EXPECT_EQ(e2->record().flags, 0x3Fu);
    EXPECT_EQ(e2->record().room, 0);
    auto e3 = make<EAX3Reverb>();
    EXPECT_EQ(e3->record().flags, 0x3Fu);
    auto i3 = make<IAL2Reverb>();
    EXPECT_EQ(i3->getType(), 0);
    EXPECT_EQ(i3->record().room, -1000);
    EXPECT_EQ(i3->record().reflections, -2602);
    EXPECT_FLOAT_EQ(i3->record().hfReference, 5000.0f);
    for (Reverb* r : {static_cast<Reverb*>(e1.get()), static_cast<Reverb*>(e2.get()), static_cast<Reverb*>(e3.get()),
                      static_cast<Reverb*>(i3.get())})
        EXPECT_EQ(r->pending(), Reverb::kNothing);
}

TEST_F(ReverbTest, TheFirstReverbIsRequestedAndDeletingOneForgetsIt) {
    auto first = make<EAX2Reverb>();
    auto second = make<EAX2Reverb>();
    EXPECT_EQ(requestedReverb(), first.get());
    setRequestedReverb(second.get());
    second.reset();
    EXPECT_EQ(requestedReverb(), nullptr);
    // With none requested and none active the next one is requested again.
    auto third = make<IAL2Reverb>();
    EXPECT_EQ(requestedReverb(), third.get());
}

TEST_F(ReverbTest, DecibelsAreHeldInMillibels) {
    auto r = make<EAX2Reverb>();
    r->set(1, -10.5f);
    EXPECT_EQ(r->record().room, -1050);
    EXPECT_FLOAT_EQ(r->get(1), -10.5f);
    r->set(1, -0.004f);
    EXPECT_EQ(r->record().room, 0);
    // The builds part at the conversion: hv_snd truncates, hv_snd_sse
    // rounds.
    r->set(7, -10.558f);
    EXPECT_EQ(r->record().reverb, sse() ? -1056 : -1055);
    r->set(5, 3.337f);
    EXPECT_EQ(r->record().reflections, sse() ? 334 : 333);
    // Other values are kept as given; a number the kind lacks reads 0.
    r->set(3, 1.25f);
    EXPECT_FLOAT_EQ(r->get(3), 1.25f);
    r->set(50, 9.0f);
    EXPECT_EQ(r->get(50), 0.0f);
    r->set(100, 0.5f);
    EXPECT_EQ(r->get(100), 0.0f);  // the level can only be written

    auto i = make<IAL2Reverb>();
    i->set(2, -3.5f);
    EXPECT_EQ(i->record().roomHF, -350);
    i->set(9, 7.0f);  // no such parameter
    EXPECT_EQ(i->get(9), 0.0f);
    EXPECT_FLOAT_EQ(i->get(11), 5000.0f);
}

TEST_F(ReverbTest, WhatEachSetLeavesPending) {
    struct Case {
        const char* what;
        Reverb::Type type;
        int32_t id;
        int32_t pending;
    };
    const Case cases[] = {
        {"EAX 2 room", Reverb::kEax2, 1, Reverb::kRoomOnly},     {"EAX 2 level", Reverb::kEax2, 100, Reverb::kRoomOnly},
        {"EAX 2 decay", Reverb::kEax2, 3, Reverb::kWholeRecord}, {"EAX 2 unknown", Reverb::kEax2, 50, Reverb::kWholeRecord},
        {"EAX 2 outside", Reverb::kEax2, 101, Reverb::kWholeRecord}, {"EAX 3 room", Reverb::kEax3, 1, Reverb::kRoomOnly},
        {"EAX 3 size", Reverb::kEax3, 9, Reverb::kWholeRecord},  {"I3DL2 room", Reverb::kI3dl2, 1, Reverb::kRoomOnly},
        {"I3DL2 level", Reverb::kI3dl2, 100, Reverb::kWholeRecord}, {"I3DL2 9", Reverb::kI3dl2, 9, Reverb::kWholeRecord},
        {"EAX 1 volume", Reverb::kEax1, 1, Reverb::kRoomOnly},   {"EAX 1 damping", Reverb::kEax1, 4, Reverb::kWholeRecord},
        {"EAX 1 level", Reverb::kEax1, 100, Reverb::kRoomOnly},  {"EAX 1 unknown", Reverb::kEax1, 2, Reverb::kNothing},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Reverb> r(Reverb::create(c.type));
        r->set(c.id, 0.75f);
        EXPECT_EQ(r->pending(), c.pending) << c.what;
    }
}

TEST_F(ReverbTest, Eax1AnUnchangedValueClearsWhatWasPending) {
    auto r = make<EAX1Reverb>();
    r->set(3, 2.5f);
    EXPECT_EQ(r->pending(), Reverb::kWholeRecord);
    r->set(1, r->record().volume);  // the volume it already has
    EXPECT_EQ(r->pending(), Reverb::kNothing);
    EXPECT_FLOAT_EQ(r->get(3), 2.5f);  // stored, but not written until another change
}

TEST_F(ReverbTest, I3dl2EnvironmentsLoadPresetRows) {
    auto r = make<IAL2Reverb>();
    r->setType(10);  // HANGAR
    EXPECT_EQ(r->getType(), 10);
    EXPECT_FLOAT_EQ(r->record().decayTime, 10.05f);
    EXPECT_EQ(r->record().reverb, 198);
    r->setType(23);  // the extra rows repeat GENERIC
    EXPECT_EQ(r->getType(), 23);
    EXPECT_EQ(std::memcmp(&r->record(), &IAL2Reverb::kPresets[0], sizeof(I3dl2Record)), 0);
    r->setType(26);
    r->setType(-1);
    EXPECT_EQ(r->getType(), 23);
    EXPECT_EQ(std::memcmp(&r->record(), &IAL2Reverb::kPresets[0], sizeof(I3dl2Record)), 0);
    EXPECT_EQ(r->pending(), Reverb::kNothing);  // setType never marks a write

    auto e2 = make<EAX2Reverb>();
    e2->setType(8);
    EXPECT_EQ(e2->getType(), 8);
    EXPECT_EQ(e2->record().environment, 8u);
    auto e3 = make<EAX3Reverb>();
    e3->setType(8);
    EXPECT_EQ(e3->getType(), 0);
}

TEST_F(ReverbTest, SetLevelScalesTheRoomAsEachInterfaceWants) {
    startDevice();
    ASSERT_TRUE(listenerPropertySet().isOpen());
    auto e2 = make<EAX2Reverb>();
    e2->set(1, -10.0f);
    e2->setLevel(0.5f);
    EXPECT_EQ(last<int32_t>(kEax2ListenerSet, 2), -2386);  // -1000 + 2000 x ln 0.5, truncated
    EXPECT_EQ(e2->record().room, -1000);
    e2->setLevel(0.0f);
    EXPECT_EQ(last<int32_t>(kEax2ListenerSet, 2), -10000);
    e2->set(1, -95.0f);
    e2->setLevel(0.3f);
    EXPECT_EQ(last<int32_t>(kEax2ListenerSet, 2), -10000);  // never below the floor

    auto e3 = make<EAX3Reverb>();
    e3->set(1, -12.34f);
    e3->setLevel(1.0f);
    EXPECT_EQ(last<int32_t>(kEax3ListenerSet, 5), e3->record().room);
    e3->setLevel(0.0f);
    EXPECT_EQ(last<int32_t>(kEax3ListenerSet, 5), -10000);
    e3->set(100, 0.0f);  // a level of 0 silences whatever x
    e3->setLevel(1.0f);
    EXPECT_EQ(last<int32_t>(kEax3ListenerSet, 5), -10000);

    auto i3 = make<IAL2Reverb>();
    i3->setLevel(0.0f);
    // -1000 - 30000, held to the floor of the I3DL2 room (-10000 to 0).
    EXPECT_EQ(last<int32_t>(kI3dl2ListenerSet, 1), -10000);
    i3->setLevel(1.0f);
    EXPECT_EQ(last<int32_t>(kI3dl2ListenerSet, 1), -1000);
    i3->setLevel(0.7f);
    // (1 - 0.7) x 30000 is 8999.999... in single precision: hv_snd_sse
    // rounds it, hv_snd truncates the double product 9000.0000...
    EXPECT_EQ(last<int32_t>(kI3dl2ListenerSet, 1), -1000 - buildVariant().fadeMillibels(0.7f));

    auto e1 = make<EAX1Reverb>();
    e1->set(1, 0.8f);
    e1->set(100, 0.5f);
    e1->setLevel(0.5f);
    EXPECT_FLOAT_EQ(last<float>(kEax1ReverbSet, 2), 0.2f);
}

TEST_F(ReverbTest, ApplyWritesTheRecordOrOnlyTheRoom) {
    startDevice();
    auto r = make<EAX2Reverb>();
    r->set(1, -5.0f);
    r->set(3, 2.0f);  // more than the room
    r->set(100, 0.5f);  // the level: only the room is pending now
    forget();
    r->apply(true, true);  // silent, full
    ASSERT_TRUE(written(kEax2ListenerSet, 1));
    const Eax2Record all = last<Eax2Record>(kEax2ListenerSet, 1);
    EXPECT_EQ(all.room, -10000);
    EXPECT_FLOAT_EQ(all.decayTime, 2.0f);
    EXPECT_EQ(all.flags, 0x3Fu);
    EXPECT_EQ(r->record().room, -500);  // the record keeps its own
    EXPECT_EQ(r->pending(), Reverb::kNothing);

    forget();
    r->set(1, -6.0f);
    r->apply(false, false);
    EXPECT_FALSE(written(kEax2ListenerSet, 1));
    EXPECT_EQ(last<int32_t>(kEax2ListenerSet, 2), -600 - 1386);  // room + 2000 ln 0.5

    forget();
    r->set(4, 0.5f);
    r->apply(false, false);
    EXPECT_EQ(last<Eax2Record>(kEax2ListenerSet, 1).room, -600 - 1386);

    auto i3 = make<IAL2Reverb>();
    i3->set(1, -20.0f);
    forget();
    i3->apply(false, false);
    EXPECT_FALSE(written(kI3dl2ListenerSet, 0));
    EXPECT_EQ(last<int32_t>(kI3dl2ListenerSet, 1), -2000);  // unchanged by any level
    i3->apply(true, true);
    EXPECT_EQ(last<I3dl2Record>(kI3dl2ListenerSet, 0).room, -10000);

    auto e1 = make<EAX1Reverb>();
    e1->set(1, 0.6f);
    e1->apply(true, false);  // only the volume pending: silent volume 0
    EXPECT_EQ(last<float>(kEax1ReverbSet, 2), 0.0f);
    e1->set(3, 4.0f);
    e1->apply(false, false);
    const Eax1Record one = last<Eax1Record>(kEax1ReverbSet, 0);
    EXPECT_FLOAT_EQ(one.volume, 0.6f);
    EXPECT_FLOAT_EQ(one.decayTime, 4.0f);
}

// The host's values are kept as set (the getters return them), and held to
// the ranges the interfaces document as the record is written: a card
// refuses a record with a value outside them.
TEST_F(ReverbTest, TheRecordReachesTheCardHeldToItsInterfacesRanges) {
    startDevice();
    struct Case {
        const char* what;
        Reverb::Type type;
        int32_t id;  // 0: the environment (setType)
        float value;
        size_t offset;  // of the field in the record
        bool isInt;
        double sent;
    };
    const Case cases[] = {
        {"EAX 2 room", Reverb::kEax2, 1, 50.0f, offsetof(Eax2Record, room), true, 0},
        {"EAX 2 room HF", Reverb::kEax2, 2, 3e38f, offsetof(Eax2Record, roomHF), true, 0},
        {"EAX 2 decay", Reverb::kEax2, 3, 100.0f, offsetof(Eax2Record, decayTime), false, 20.0f},
        {"EAX 2 decay HF", Reverb::kEax2, 4, 0.0f, offsetof(Eax2Record, decayHFRatio), false, 0.1f},
        {"EAX 2 reflections", Reverb::kEax2, 5, -3e38f, offsetof(Eax2Record, reflections), true, -10000},
        {"EAX 2 reflections delay", Reverb::kEax2, 6, 1.0f, offsetof(Eax2Record, reflectionsDelay), false, 0.3f},
        {"EAX 2 reverb", Reverb::kEax2, 7, 3e38f, offsetof(Eax2Record, reverb), true, 2000},
        {"EAX 2 reverb delay", Reverb::kEax2, 8, -1.0f, offsetof(Eax2Record, reverbDelay), false, 0.0f},
        {"EAX 2 size", Reverb::kEax2, 9, 500.0f, offsetof(Eax2Record, environmentSize), false, 100.0f},
        {"EAX 2 diffusion", Reverb::kEax2, 10, 2.0f, offsetof(Eax2Record, environmentDiffusion), false, 1.0f},
        {"EAX 2 air absorption", Reverb::kEax2, 11, 10.0f, offsetof(Eax2Record, airAbsorptionHF), false, 0.0f},
        {"EAX 2 environment", Reverb::kEax2, 0, -1.0f, offsetof(Eax2Record, environment), true, 25},
        {"EAX 3 reverb", Reverb::kEax3, 7, -3e38f, offsetof(Eax3Record, reverb), true, -10000},
        {"EAX 3 decay", Reverb::kEax3, 3, 3e38f, offsetof(Eax3Record, decayTime), false, 20.0f},
        {"EAX 3 size", Reverb::kEax3, 9, 0.5f, offsetof(Eax3Record, environmentSize), false, 1.0f},
        {"I3DL2 room", Reverb::kI3dl2, 1, 10.0f, offsetof(I3dl2Record, room), true, 0},
        {"I3DL2 reflections", Reverb::kI3dl2, 5, 3e38f, offsetof(I3dl2Record, reflections), true, 1000},
        {"I3DL2 decay", Reverb::kI3dl2, 3, 0.0f, offsetof(I3dl2Record, decayTime), false, 0.1f},
        {"I3DL2 diffusion", Reverb::kI3dl2, 10, 300.0f, offsetof(I3dl2Record, diffusion), false, 100.0f},
        {"I3DL2 HF reference", Reverb::kI3dl2, 11, 1e6f, offsetof(I3dl2Record, hfReference), false, 20000.0f},
        {"EAX 1 volume", Reverb::kEax1, 1, 3e38f, offsetof(Eax1Record, volume), false, 1.0f},
        {"EAX 1 decay", Reverb::kEax1, 3, 1000.0f, offsetof(Eax1Record, decayTime), false, 20.0f},
        {"EAX 1 damping", Reverb::kEax1, 4, -1.0f, offsetof(Eax1Record, damping), false, 0.0f},
        {"EAX 1 environment", Reverb::kEax1, 0, 99.0f, offsetof(Eax1Record, environment), true, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Reverb> r(Reverb::create(c.type));
        if (c.id == 0) {
            r->setType(static_cast<int32_t>(c.value));
        } else {
            ASSERT_TRUE(r->set(c.id, c.value));
            if (!c.isInt) {
                EXPECT_EQ(r->get(c.id), c.value);  // kept as set
            }
        }
        forget();
        r->apply(false, true);
        const GUID& set = c.type == Reverb::kEax1   ? kEax1ReverbSet
                          : c.type == Reverb::kEax2 ? kEax2ListenerSet
                          : c.type == Reverb::kEax3 ? kEax3ListenerSet
                                                    : kI3dl2ListenerSet;
        const uint32_t all = c.type == Reverb::kEax2 || c.type == Reverb::kEax3 ? 1 : 0;
        const std::vector<uint8_t>& bytes = testBuffer()->properties.at({dsx::GuidText(set), all});
        ASSERT_GE(bytes.size(), c.offset + 4);
        if (c.isInt) {
            int32_t v;
            std::memcpy(&v, bytes.data() + c.offset, 4);
            EXPECT_EQ(v, static_cast<int32_t>(c.sent));
        } else {
            float v;
            std::memcpy(&v, bytes.data() + c.offset, 4);
            EXPECT_EQ(v, static_cast<float>(c.sent));
        }
    }
    // A fresh EAX 3.0 record: the values of that interface alone, which no
    // host number sets, reach the card at the least it takes, and the record
    // keeps its zeros.
    {
        auto e3 = make<EAX3Reverb>();
        forget();
        e3->apply(false, true);
        const std::vector<uint8_t>& bytes = testBuffer()->properties.at({dsx::GuidText(kEax3ListenerSet), 1});
        ASSERT_EQ(bytes.size(), sizeof(Eax3Record));
        Eax3Record sent;
        std::memcpy(&sent, bytes.data(), sizeof sent);
        EXPECT_EQ(sent.roomLF, 0);
        EXPECT_EQ(sent.decayLFRatio, 0.1f);
        EXPECT_EQ(sent.echoTime, 0.075f);
        EXPECT_EQ(sent.echoDepth, 0.0f);
        EXPECT_EQ(sent.modulationTime, 0.04f);
        EXPECT_EQ(sent.modulationDepth, 0.0f);
        EXPECT_EQ(sent.hfReference, 1000.0f);
        EXPECT_EQ(sent.lfReference, 20.0f);
        EXPECT_EQ(sent.roomRolloffFactor, 0.0f);
        EXPECT_EQ(sent.decayTime, 0.1f);
        EXPECT_EQ(sent.flags, 0x3Fu);
        EXPECT_EQ(e3->record().echoTime, 0.0f);
        EXPECT_EQ(e3->record().hfReference, 0.0f);
    }
    // A level in decibels is kept in millibels held to 32 bits; the room the
    // level raises stays at 0, the most a card takes; the cross-fade's room
    // stays at the floor.
    auto e2 = make<EAX2Reverb>();
    e2->set(2, 3e38f);
    EXPECT_EQ(e2->get(2), static_cast<float>(INT32_MAX) * 0.01f);
    e2->set(1, -5.0f);
    e2->set(100, 3e38f);
    e2->setLevel(1.0f);
    EXPECT_EQ(last<int32_t>(kEax2ListenerSet, 2), 0);
    auto e1 = make<EAX1Reverb>();
    e1->set(1, 0.5f);
    e1->set(100, 3e38f);
    e1->setLevel(3e38f);
    EXPECT_EQ(last<float>(kEax1ReverbSet, 2), 1.0f);
    auto i3 = make<IAL2Reverb>();
    i3->set(1, -3e38f);
    i3->setLevel(0.0f);
    EXPECT_EQ(last<int32_t>(kI3dl2ListenerSet, 1), -10000);
}

// A value that is not finite changes nothing, not even what is pending.
TEST_F(ReverbTest, ANonFiniteValueChangesNothing) {
    const float hostile[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    for (Reverb::Type type : {Reverb::kEax1, Reverb::kEax2, Reverb::kEax3, Reverb::kI3dl2}) {
        for (float v : hostile) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(v));
            std::unique_ptr<Reverb> r(Reverb::create(type));
            r->set(3, 2.5f);
            r->apply(false, true);
            for (int32_t id : {1, 3, 7, 100, 50}) EXPECT_FALSE(r->set(id, v)) << id;
            EXPECT_EQ(r->get(3), 2.5f);
            EXPECT_EQ(r->pending(), Reverb::kWholeRecord);  // the listener set is closed: not written
        }
    }
}

TEST_F(ReverbTest, WithoutTheListenerSetApplyKeepsTheWholeRecordPending) {
    ASSERT_FALSE(listenerPropertySet().isOpen());
    auto r = make<EAX2Reverb>();
    r->set(1, -1.0f);
    r->apply(false, false);
    EXPECT_EQ(r->pending(), Reverb::kWholeRecord);
}

// At 50 ms a flush the active reverb fades out in 9 flushes, the next
// flush writes the new one silent, and 9 more fade it in.
TEST_F(ReverbTest, CrossFadeAtFiftyMillisecondsAFlush) {
    startDevice();
    auto a = make<EAX2Reverb>();  // requested as the first
    a->set(1, -2.0f);
    crossfadeReverb(0.05f);  // activates it, silent
    EXPECT_EQ(activeReverb(), a.get());
    EXPECT_EQ(last<Eax2Record>(kEax2ListenerSet, 1).room, -10000);
    for (int i = 0; i < 9; ++i) crossfadeReverb(0.05f);
    EXPECT_EQ(reverbFadeLevel(), 1.0f);
    EXPECT_EQ(last<int32_t>(kEax2ListenerSet, 2), -200);

    auto b = make<IAL2Reverb>();
    setRequestedReverb(b.get());
    const float out[9] = {0.88f, 0.76f, 0.64f, 0.52f, 0.40f, 0.28f, 0.16f, 0.04f, 0.0f};
    for (float expected : out) {
        crossfadeReverb(0.05f);
        EXPECT_NEAR(reverbFadeLevel(), expected, 1e-5f);
        EXPECT_EQ(last<int32_t>(kEax2ListenerSet, 2), expected > 0.0f ? -200 + buildVariant().toInt(2000.0 * std::log(static_cast<double>(reverbFadeLevel()))) : -10000);
    }
    EXPECT_EQ(activeReverb(), nullptr);
    forget();
    crossfadeReverb(0.05f);
    EXPECT_EQ(activeReverb(), b.get());
    EXPECT_EQ(last<I3dl2Record>(kI3dl2ListenerSet, 0).room, -10000);
    EXPECT_EQ(reverbFadeLevel(), 0.0f);
    int flushes = 0;
    while (reverbFadeLevel() < 1.0f && flushes < 20) {
        crossfadeReverb(0.05f);
        ++flushes;
    }
    EXPECT_EQ(flushes, 9);
    EXPECT_EQ(last<int32_t>(kI3dl2ListenerSet, 1), -1000);

    // Once faded in, a change reaches the card at the next flush.
    b->set(1, -15.0f);
    crossfadeReverb(0.05f);
    EXPECT_EQ(last<int32_t>(kI3dl2ListenerSet, 1), -1500);
    EXPECT_EQ(b->pending(), Reverb::kNothing);
    forget();
    crossfadeReverb(0.05f);
    EXPECT_TRUE(testBuffer()->properties.empty());  // nothing new to write

    // Deleting the active reverb leaves nothing to fade.
    b.reset();
    EXPECT_EQ(activeReverb(), nullptr);
    crossfadeReverb(0.05f);
}

}  // namespace
