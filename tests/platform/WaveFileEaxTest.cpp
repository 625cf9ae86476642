// The wave-file device of the DirectSound stand-in as a card with EAX 2.0:
// the property sets it answers, the listener record it keeps for the whole
// device, the buffers' own EAX values; and its software reverb, driven by
// that record.
#include "dsound/SoftReverb.h"
#include "dsound/WaveFileDevice.h"

#include "platform/DirectSoundTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The two EAX 2.0 sets differ in the last digit of their first field alone, so a lookup has to
// compare that field to tell listener from buffer.
const GUID kEax2Listener = {0x0306A6A8, 0xB224, 0x11D2, {0x99, 0xE5, 0x00, 0x00, 0xE8, 0xD8, 0xC7, 0x22}};
const GUID kEax2Buffer = {0x0306A6A7, 0xB224, 0x11D2, {0x99, 0xE5, 0x00, 0x00, 0xE8, 0xD8, 0xC7, 0x22}};
const GUID kEax1Buffer = {0x4A4E6FC0, 0xC341, 0x11D1, {0xB7, 0x3A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID kEax1Listener = {0x4A4E6FC1, 0xC341, 0x11D1, {0xB7, 0x3A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID kEax3Listener = {0xA8FA6882, 0xB476, 0x11D3, {0xBD, 0xB9, 0x00, 0xC0, 0xF0, 0x2D, 0xDF, 0x87}};
const GUID kI3dl2Listener = {0xDA0F0520, 0x300A, 0x11D3, {0x8A, 0x2B, 0x00, 0x60, 0x97, 0x0D, 0xB0, 0x11}};

// A wave-file device writing into the test's own file, with a primary
// buffer and two 3-D secondaries and their property sets.
class WaveFileEax : public ::testing::Test {
protected:
    // The path carries the test's name, so tests of this fixture do not write over one another's
    // file. The variable is set before the device is made, and the file stays until TearDown.
    void SetUp() override {
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = ::testing::TempDir() + "eax_" + test + ".wav";
        setenv("UX7_SOUND_WAVE", path_.c_str(), 1);
        device_ = dsx::NewWaveFileDevice();
        ASSERT_NE(device_, nullptr);
        ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        // 22,050 Hz, mono, 16 bits: 2 bytes a frame and 44,100 bytes a second, so the 4,410 bytes
        // below hold a tenth of a second.
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;  // the whole description, as the engine gives it
        desc.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;
        desc.dwBufferBytes = 4410;
        desc.lpwfxFormat = &format;
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(device_->CreateSoundBuffer(&desc, &buffers_[i], nullptr), DS_OK);
            void* found = nullptr;
            // QueryInterface hands out a reference of its own, so the property set and its buffer
            // are each released in TearDown.
            ASSERT_EQ(buffers_[i]->QueryInterface(IID_IKsPropertySet, &found), DS_OK);
            sets_[i] = static_cast<IKsPropertySet*>(found);
        }
    }

    // GoogleTest runs this even when an ASSERT stopped SetUp part-way, hence the null checks on
    // members that start out null. The property sets go before their buffers and the buffers
    // before the device, and the file is removed last.
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            if (sets_[i]) sets_[i]->Release();
            if (buffers_[i]) buffers_[i]->Release();
        }
        if (device_) device_->Release();
        unsetenv("UX7_SOUND_WAVE");
        std::remove(path_.c_str());
    }

    // The property is addressed by set and id alone, with no instance data. Set takes a pointer to
    // non-const, so the cast lets callers pass constants.
    HRESULT set(int buffer, const GUID& set, ULONG id, const void* data, ULONG length) {
        return sets_[buffer]->Set(set, id, nullptr, 0, const_cast<void*>(data), length);
    }
    HRESULT get(int buffer, const GUID& set, ULONG id, void* data, ULONG length, ULONG* returned) {
        return sets_[buffer]->Get(set, id, nullptr, 0, data, length, returned);
    }

    std::string path_;
    IDirectSound* device_ = nullptr;
    IDirectSoundBuffer* buffers_[2] = {};
    IKsPropertySet* sets_[2] = {};
};

TEST_F(WaveFileEax, AnswersTheEax2SetsAndTheEax1MixOnly) {
    struct Case {
        const char* what;
        const GUID* set;
        ULONG id;
        bool answered;
    };
    // The ids on both sides of each EAX 2.0 limit are tried: 15 and 16 for the listener, 14 and 15
    // for the buffer.
    const Case cases[] = {
        {"EAX 2.0 listener, none", &kEax2Listener, 0, true},
        {"EAX 2.0 listener, all", &kEax2Listener, 1, true},
        {"EAX 2.0 listener, flags", &kEax2Listener, 15, true},
        {"EAX 2.0 listener, past the last", &kEax2Listener, 16, false},
        {"EAX 2.0 buffer, all", &kEax2Buffer, 1, true},
        {"EAX 2.0 buffer, occlusion room ratio", &kEax2Buffer, 11, true},
        {"EAX 2.0 buffer, flags", &kEax2Buffer, 14, true},
        {"EAX 2.0 buffer, past the last", &kEax2Buffer, 15, false},
        {"EAX 1.0 buffer mix", &kEax1Buffer, 1, true},
        {"EAX 1.0 listener", &kEax1Listener, 0, false},
        {"EAX 3.0 listener", &kEax3Listener, 1, false},
        {"I3DL2 listener", &kI3dl2Listener, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts non-zero, so the 0 expected for a refused property proves that the call wrote it.
        ULONG support = 0xFFu;
        const HRESULT result = sets_[0]->QuerySupport(*c.set, c.id, &support);
        if (c.answered) {
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(support, static_cast<ULONG>(KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET));
        } else {
            EXPECT_TRUE(FAILED(result));
            EXPECT_EQ(support, 0u);
            float value = 0.0f;
            EXPECT_TRUE(FAILED(set(0, *c.set, c.id, &value, sizeof value)));
        }
    }
}

TEST_F(WaveFileEax, KeepsOneListenerRecordForTheDevice) {
    dsx::EaxListenerRecord record{};
    ULONG returned = 0;
    // It starts as the generic room with its level at the floor: no reverb.
    ASSERT_EQ(get(0, kEax2Listener, 1, &record, sizeof record, &returned), S_OK);
    EXPECT_EQ(returned, sizeof record);
    EXPECT_EQ(record.room, -10000);
    EXPECT_FLOAT_EQ(record.decayTime, 1.49f);

    // The whole record written through one buffer's set is read through the other's.
    dsx::EaxListenerRecord hall = dsx::QuietListenerRecord();
    hall.room = -600;
    hall.decayTime = 2.8f;
    hall.environment = 10;
    ASSERT_EQ(set(0, kEax2Listener, 1, &hall, sizeof hall), S_OK);
    ASSERT_EQ(get(1, kEax2Listener, 1, &record, sizeof record, &returned), S_OK);
    // Compares all bytes, so fields the test did not change must come back as they were written
    // too.
    EXPECT_EQ(std::memcmp(&record, &hall, sizeof record), 0);

    // One field by its own id (the room is 2, the decay time 5), read back alone and in the record.
    const int32_t room = -1200;
    ASSERT_EQ(set(1, kEax2Listener, 2, &room, sizeof room), S_OK);
    float decay = 0.0f;
    // The 2.8 comes from the whole record written earlier: setting the room by its own id must
    // leave the other fields alone.
    ASSERT_EQ(get(0, kEax2Listener, 5, &decay, sizeof decay, &returned), S_OK);
    EXPECT_EQ(returned, sizeof decay);
    EXPECT_FLOAT_EQ(decay, 2.8f);
    ASSERT_EQ(get(0, kEax2Listener, 1, &record, sizeof record, &returned), S_OK);
    EXPECT_EQ(record.room, -1200);

    // Short data is refused and changes nothing.
    EXPECT_EQ(set(0, kEax2Listener, 1, &hall, sizeof hall - 4), DSERR_INVALIDPARAM);
    EXPECT_EQ(get(0, kEax2Listener, 1, &record, sizeof record - 1, &returned), DSERR_INVALIDPARAM);
    ASSERT_EQ(get(0, kEax2Listener, 1, &record, sizeof record, &returned), S_OK);
    EXPECT_EQ(record.room, -1200);
}

TEST_F(WaveFileEax, KeepsEachBuffersOwnValues) {
    // The EAX 1.0 mix: -1 (by distance) until set.
    float mix = 0.0f;
    ULONG returned = 0;
    ASSERT_EQ(get(0, kEax1Buffer, 1, &mix, sizeof mix, &returned), S_OK);
    EXPECT_FLOAT_EQ(mix, -1.0f);
    const float half = 0.5f;
    ASSERT_EQ(set(0, kEax1Buffer, 1, &half, sizeof half), S_OK);
    ASSERT_EQ(get(0, kEax1Buffer, 1, &mix, sizeof mix, &returned), S_OK);
    EXPECT_FLOAT_EQ(mix, 0.5f);
    // The other buffer still reads -1, so the mix is kept per buffer, unlike the listener record.
    ASSERT_EQ(get(1, kEax1Buffer, 1, &mix, sizeof mix, &returned), S_OK);
    EXPECT_FLOAT_EQ(mix, -1.0f);

    // The EAX 2.0 occlusion (id 9) of one buffer, the default occlusion room ratio (id 11) beside it.
    const int32_t occlusion = -1500;
    ASSERT_EQ(set(1, kEax2Buffer, 9, &occlusion, sizeof occlusion), S_OK);
    int32_t level = 0;
    ASSERT_EQ(get(1, kEax2Buffer, 9, &level, sizeof level, &returned), S_OK);
    EXPECT_EQ(level, -1500);
    float ratio = 0.0f;
    ASSERT_EQ(get(1, kEax2Buffer, 11, &ratio, sizeof ratio, &returned), S_OK);
    EXPECT_FLOAT_EQ(ratio, 0.5f);
    // Buffer 0 was never given an occlusion, so it reads the default 0 although buffer 1 holds
    // -1500.
    ASSERT_EQ(get(0, kEax2Buffer, 9, &level, sizeof level, &returned), S_OK);
    EXPECT_EQ(level, 0);
}

TEST(MemoryDeviceProperties, AnswerNoExtensionUnlessTheScriptSays) {
    // Lives on the stack, so unlike the fixture's device it is not released; the buffer and its
    // property set are released before it goes out of scope.
    dsx::Device device(dsx::Script(), true);
    ASSERT_EQ(device.SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;  // the whole description, as the engine gives it
    desc.dwFlags = DSBCAPS_CTRL3D;
    desc.dwBufferBytes = 4410;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device.CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    void* found = nullptr;
    // The interface is handed out even though no EAX set is answered, so having it proves nothing:
    // support must be asked for by set and id.
    ASSERT_EQ(buffer->QueryInterface(IID_IKsPropertySet, &found), DS_OK);
    IKsPropertySet* properties = static_cast<IKsPropertySet*>(found);
    ULONG support = 0;
    EXPECT_TRUE(FAILED(properties->QuerySupport(kEax2Listener, 1, &support)));
    EXPECT_TRUE(FAILED(properties->QuerySupport(kEax1Buffer, 1, &support)));
    properties->Release();
    buffer->Release();
}

// ---- The reverb ----

constexpr uint32_t kRate = 8000;

// The reverb's stereo output for a unit impulse followed by silence.
std::vector<float> impulseResponse(const dsx::EaxListenerRecord& record, size_t frames) {
    // A new reverb for each call, so no tail from an earlier response leaks into this one.
    dsx::SoftReverb reverb;
    reverb.configure(record, kRate);
    // The send is mono and the output interleaved stereo, hence two floats a frame.
    std::vector<float> send(frames, 0.0f), out(2 * frames, 0.0f);
    send[0] = 1.0f;
    reverb.process(send.data(), out.data(), frames);
    return out;
}

// The root mean square of both channels over frames [from, to).
double level(const std::vector<float>& out, size_t from, size_t to) {
    double sum = 0.0;
    // Frame i holds samples 2i and 2i + 1, so the bounds are doubled, and the divisor is the
    // number of samples. The range must not be empty, or the division is 0 by 0.
    for (size_t i = 2 * from; i < 2 * to; ++i) sum += static_cast<double>(out[i]) * out[i];
    return std::sqrt(sum / static_cast<double>(2 * (to - from)));
}

// Seconds to whole frames at kRate, rounded down: 0.04 s is frame 320.
size_t at(double seconds) { return static_cast<size_t>(seconds * kRate); }

TEST(SoftReverb, TheRecordSetsWhenAndHowLongItSounds) {
    struct Case {
        const char* what;
        std::function<void(dsx::EaxListenerRecord&)> change;
        double silentUntil;  // nothing before (s)
        double soundsAt;     // and something from here (s)
        double silentFrom;   // and nothing from here on (s); 0: it goes on
    };
    // Times count from the impulse at frame 0. With the reflections off, the reverb begins after
    // the sum of both delays: 0.05 + 0.03 = 0.08 s, frame 640.
    const Case cases[] = {
        {"the reflections 40 ms after the sound", [](dsx::EaxListenerRecord& r) { r.reflectionsDelay = 0.04f; },
         0.04, 0.04, 0.0},
        {"no reflections: the reverb after both delays",
         [](dsx::EaxListenerRecord& r) {
             r.reflections = -10000;
             r.reflectionsDelay = 0.05f;
             r.reverbDelay = 0.03f;
         },
         0.08, 0.08, 0.0},
        {"no reverb: only the four reflections, the last 19.7 ms after the first",
         [](dsx::EaxListenerRecord& r) {
             // The last reflection falls at 10 + 19.7 = 29.7 ms, so from 31 ms, frame 248, the
             // output must be zero.
             r.reverb = -10000;
             r.reflectionsDelay = 0.01f;
         },
         0.01, 0.01, 0.031},
        {"delays beyond their ranges are held at 0.3 and 0.1 s",
         [](dsx::EaxListenerRecord& r) {
             // Held to their limits the delays add up to 0.3 + 0.1 = 0.4 s. Taken as given they
             // would put the sound at 10 s, far past the one second rendered here.
             r.reflections = -10000;
             r.reflectionsDelay = 5.0f;
             r.reverbDelay = 5.0f;
         },
         0.4, 0.4, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dsx::EaxListenerRecord record = dsx::QuietListenerRecord();
        // Full level; at -10000 the reverb would be silent and no timing could be seen.
        record.room = 0;
        c.change(record);
        const std::vector<float> out = impulseResponse(record, at(1.0));
        // An exact zero is asked for, not a small value: before its delay has passed the reverb
        // must leave the output untouched.
        EXPECT_EQ(level(out, 0, at(c.silentUntil)), 0.0);
        // The window is 50 ms, or 400 frames, long, so the sound has to start near the expected
        // time, not merely at some later point.
        EXPECT_GT(level(out, at(c.soundsAt), at(c.soundsAt) + at(0.05)), 1e-3);
        if (c.silentFrom > 0.0) {
            EXPECT_EQ(level(out, at(c.silentFrom), at(1.0)), 0.0);
        }
    }
}

TEST(SoftReverb, ItsTailFallsSixtyDecibelsInTheDecayTime) {
    // Two decay times, so a tail of fixed length cannot pass.
    for (const float decay : {0.5f, 2.0f}) {
        SCOPED_TRACE(decay);
        dsx::EaxListenerRecord record = dsx::QuietListenerRecord();
        record.room = 0;
        // Early reflections would add to the first window and spoil the slope, so the tail is
        // measured alone.
        record.reflections = -10000;
        record.decayTime = decay;
        const std::vector<float> out = impulseResponse(record, at(2.0 * decay + 0.1));
        // Two windows half the decay time apart: 30 dB between them, within a few.
        const double first = level(out, at(0.1), at(0.1 + 0.1 * decay));
        // For a decay of 2 s the windows are 0.1 to 0.3 s and 1.1 to 1.3 s. The second starts 1 s
        // later, half the decay time, so half of the 60 dB should be gone.
        const double second = level(out, at(0.1 + 0.5 * decay), at(0.1 + 0.6 * decay));
        // The levels are amplitudes, not powers, hence 20 times the logarithm.
        const double drop = 20.0 * std::log10(first / second);
        EXPECT_NEAR(drop, 30.0, 5.0);
    }
}

TEST(SoftReverb, TheRoomScalesItAndItsFloorSilencesIt) {
    dsx::EaxListenerRecord record = dsx::QuietListenerRecord();
    record.room = 0;
    const double full = level(impulseResponse(record, at(0.5)), 0, at(0.5));
    record.room = -2000;  // 20 dB down
    const double lower = level(impulseResponse(record, at(0.5)), 0, at(0.5));
    // The room is in hundredths of a decibel, so -2000 is a factor of 0.1. It acts as a plain gain
    // on an otherwise equal response, which is why the tolerance can be this tight.
    EXPECT_NEAR(20.0 * std::log10(full / lower), 20.0, 0.01);

    // At the floor it adds nothing, and an earlier tail is dropped: back
    // above the floor, silence stays silent.
    dsx::SoftReverb reverb;
    record.room = 0;
    reverb.configure(record, kRate);
    // 0.2 s is 1,600 frames, so the output holds 3,200 floats.
    std::vector<float> send(at(0.2), 0.0f), out(2 * at(0.2), 0.0f);
    send[0] = 1.0f;
    reverb.process(send.data(), out.data(), send.size());
    record.room = -10000;
    // Reconfigured on the same reverb, with the impulse's tail still inside it; this step has to
    // drop that tail.
    reverb.configure(record, kRate);
    EXPECT_FALSE(reverb.active());
    // A loud send while at the floor: it must neither be heard now nor be stored for later.
    std::fill(send.begin(), send.end(), 1.0f);
    std::fill(out.begin(), out.end(), 0.0f);
    reverb.process(send.data(), out.data(), send.size());
    EXPECT_EQ(level(out, 0, send.size()), 0.0);
    record.room = 0;
    reverb.configure(record, kRate);
    // With a silent send, anything heard now could come only from the first impulse or from the
    // ones fed in at the floor. The output buffer needs no clearing, as the check above found it
    // all zero.
    std::fill(send.begin(), send.end(), 0.0f);
    reverb.process(send.data(), out.data(), send.size());
    EXPECT_EQ(level(out, 0, send.size()), 0.0);
}

}  // namespace
