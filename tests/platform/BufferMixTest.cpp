// The wave-file device's mix run over a memory device's buffers
// (dsx::MixBuffers): each playing buffer at its volume, a 3-D one also by
// its distance and side, summed and clipped into 16-bit stereo, the play
// cursors moved on at each buffer's own rate as a card would.
#include "platform/DirectSoundTest.h"

#include <gtest/gtest.h>

#include <cstring>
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

}  // namespace
