// The wave-file device's mix run over a memory device's buffers
// (dsx::MixBuffers): each playing buffer at its volume, a 3-D one also by
// its distance and side, summed and clipped into 16-bit stereo, the play
// cursors moved on at each buffer's own rate as a card would.
#include "platform/DirectSoundTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// A mono 16-bit buffer of 22,050 Hz holding one value throughout.
IDirectSoundBuffer* makeBuffer(dsx::Device* device, DWORD flags, DWORD frames, int16_t value) {
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = 2 * frames;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* made = nullptr;
    if (device->CreateSoundBuffer(&desc, &made, nullptr) != DS_OK) return nullptr;
    std::vector<uint8_t>& data = static_cast<dsx::Buffer*>(made)->data;
    for (size_t at = 0; at < data.size(); at += 2) std::memcpy(&data[at], &value, 2);
    return made;
}

TEST(StandInMix, VolumeDistanceAndSideSummedWithTheCursorsMovedOn) {
    dsx::Device* device = new dsx::Device(dsx::Script(), false);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    // Twice its minimum distance to the listener's right: half the gain, all
    // of it on the right.
    IDirectSoundBuffer* right = makeBuffer(device, DSBCAPS_CTRL3D, 400, 8000);
    // Not 3-D, at -6 dB: on both sides.
    IDirectSoundBuffer* both = makeBuffer(device, 0, 400, 4000);
    // Loud, not looping and 30 frames long: it stops at its end.
    IDirectSoundBuffer* once = makeBuffer(device, 0, 30, 31000);
    // Stopped: not heard.
    IDirectSoundBuffer* quiet = makeBuffer(device, 0, 400, 30000);
    ASSERT_TRUE(right && both && once && quiet);
    void* found = nullptr;
    ASSERT_EQ(right->QueryInterface(IID_IDirectSound3DBuffer, &found), DS_OK);
    auto* threeD = static_cast<IDirectSound3DBuffer*>(found);
    ASSERT_EQ(threeD->SetPosition(2.0f, 0.0f, 0.0f, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(both->SetVolume(-600), DS_OK);
    ASSERT_EQ(right->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(both->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);

    // 100 frames at 44.1 kHz: 50 frames of each buffer.
    std::vector<int16_t> out(200, 1);
    dsx::MixBuffers(*device, 44100, 100, out.data());
    const int16_t side = 2004;  // 4000 at -6 dB
    for (size_t i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        // The loud buffer's 30 frames last 60 output frames (clipped).
        if (i < 60) {
            ASSERT_EQ(out[2 * i], 32767);
            ASSERT_EQ(out[2 * i + 1], 32767);
        } else {
            ASSERT_NEAR(out[2 * i], side, 1);
            ASSERT_NEAR(out[2 * i + 1], side + 4000, 1);
        }
    }
    const auto cursor = [](IDirectSoundBuffer* b) { return static_cast<dsx::Buffer*>(b)->playCursor; };
    EXPECT_EQ(cursor(right), 100u);
    EXPECT_EQ(cursor(both), 100u);
    EXPECT_EQ(cursor(once), 0u);
    EXPECT_FALSE(static_cast<dsx::Buffer*>(once)->playing);
    EXPECT_EQ(cursor(quiet), 0u);

    threeD->Release();
    for (IDirectSoundBuffer* b : {right, both, once, quiet}) b->Release();
    device->Release();
}

// A program may hand a card anything. A 3-D buffer whose position,
// minimum distance or listener values are not all finite is silent; finite
// values as large as a float holds are taken in double precision. Either
// way no sample of the mix is a NaN or an infinity turned into an integer.
TEST(StandInMix, NonFiniteThreeDValuesSilenceTheBufferAndHugeOnesStayFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float position[3];
        float minDistance;
        float orientation[6];
        float rolloff;
        int16_t left, right;  // of a buffer holding 8000
    };
    const Case cases[] = {
        {"in front", {0.0f, 0.0f, 1.0f}, 1.0f, {0, 0, 1, 0, 1, 0}, 1.0f, 5657, 5657},
        {"infinitely far", {inf, 0.0f, 0.0f}, 1.0f, {0, 0, 1, 0, 1, 0}, 1.0f, 0, 0},
        {"at NaN", {0.0f, nan, 0.0f}, 1.0f, {0, 0, 1, 0, 1, 0}, 1.0f, 0, 0},
        {"listener front NaN", {0.0f, 0.0f, 1.0f}, 1.0f, {nan, 0, 1, 0, 1, 0}, 1.0f, 0, 0},
        {"listener top infinite", {0.0f, 0.0f, 1.0f}, 1.0f, {0, 0, 1, 0, -inf, 0}, 1.0f, 0, 0},
        {"roll-off NaN", {0.0f, 0.0f, 1.0f}, 1.0f, {0, 0, 1, 0, 1, 0}, nan, 0, 0},
        {"minimum distance infinite", {0.0f, 0.0f, 4.0f}, inf, {0, 0, 1, 0, 1, 0}, 1.0f, 0, 0},
        // |p| overflows a float: far beyond its minimum distance.
        {"as far as a float goes", {3e38f, 3e38f, 3e38f}, 1.0f, {0, 0, 1, 0, 1, 0}, 1.0f, 0, 0},
        // The minimum distance carries it: full, on the right.
        {"far, and as loud", {3e38f, 0.0f, 0.0f}, 3e38f, {0, 0, 1, 0, 1, 0}, 1.0f, 0, 8000},
        // A huge listener frame: the side of its cross product overflows
        // a float.
        {"huge listener axes", {3e38f, 0.0f, 0.0f}, 3e38f, {0, 0, 3e38f, 0, 3e38f, 0}, 1.0f, 0, 8000},
        // Roll-off held to 0..10: a negative one does not raise the gain.
        {"roll-off -1", {0.0f, 0.0f, 2.0f}, 1.0f, {0, 0, 1, 0, 1, 0}, -1.0f, 5657, 5657},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dsx::Device* device = new dsx::Device(dsx::Script(), false);
        ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        IDirectSoundBuffer* buffer = makeBuffer(device, DSBCAPS_CTRL3D, 400, 8000);
        ASSERT_NE(buffer, nullptr);
        void* found = nullptr;
        ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, &found), DS_OK);
        auto* threeD = static_cast<IDirectSound3DBuffer*>(found);
        ASSERT_EQ(threeD->SetPosition(c.position[0], c.position[1], c.position[2], DS3D_IMMEDIATE), DS_OK);
        threeD->SetMinDistance(c.minDistance, DS3D_IMMEDIATE);
        dsx::Listener& listener = device->listener;
        listener.SetOrientation(c.orientation[0], c.orientation[1], c.orientation[2], c.orientation[3],
                                c.orientation[4], c.orientation[5], DS3D_IMMEDIATE);
        listener.SetRolloffFactor(c.rolloff, DS3D_IMMEDIATE);
        ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        std::vector<int16_t> out(20, 1);
        dsx::MixBuffers(*device, 22050, 10, out.data());
        for (size_t i = 0; i < 10; ++i) {
            ASSERT_NEAR(out[2 * i], c.left, 1) << i;
            ASSERT_NEAR(out[2 * i + 1], c.right, 1) << i;
        }
        threeD->Release();
        buffer->Release();
        device->Release();
    }
}

}  // namespace
