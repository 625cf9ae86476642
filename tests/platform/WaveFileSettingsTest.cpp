// The wave-file device applies a setting from the time it is made, as a
// card does: on the test clock, the time played before a buffer's volume,
// its 3-D place, the listener's place, a commit of deferred settings or an
// EAX value changes is heard as it was, whenever the mixer thread runs.
#include "dsound/WaveFileDevice.h"

#include "platform/DirectSoundTest.h"
#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const GUID kEaxBufferSet = {0x0306A6A7, 0xB224, 0x11D2, {0x99, 0xE5, 0x00, 0x00, 0xE8, 0xD8, 0xC7, 0x22}};
constexpr ULONG kEaxDirectLevel = 2;  // the direct level, the record's first field

struct Scene {
    IDirectSound* device;
    IDirectSoundBuffer* buffer;
    IDirectSound3DBuffer* threeD;
    IDirectSound3DListener* listener;
    IKsPropertySet* properties;
};

// The left channel of the WAV file the device wrote.
std::vector<int16_t> leftChannel(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        int16_t s;
        std::memcpy(&s, bytes.data() + at, 2);
        left.push_back(s);
    }
    return left;
}

TEST(WaveFileSettings, TakeEffectFromTheTimeTheyAreMade) {
    struct Case {
        const char* what;
        std::function<HRESULT(Scene&)> set;  // turns the buffer down to below 1 % on the left
    } cases[] = {
        {"buffer volume", [](Scene& s) { return s.buffer->SetVolume(DSBVOLUME_MIN); }},
        {"buffer place", [](Scene& s) { return s.threeD->SetPosition(1000.0f, 0.0f, 0.0f, DS3D_IMMEDIATE); }},
        {"listener place", [](Scene& s) { return s.listener->SetPosition(-1000.0f, 0.0f, 0.0f, DS3D_IMMEDIATE); }},
        {"deferred place, committed",
         [](Scene& s) {
             // Set before the time passed: heard only from the commit on.
             return s.listener->CommitDeferredSettings();
         }},
        {"EAX direct level",
         [](Scene& s) {
             int32_t direct = -10000;
             return s.properties->Set(kEaxBufferSet, kEaxDirectLevel, nullptr, 0, &direct, sizeof direct);
         }},
    };
    // The process's own file: copies of the suite may run at once.
    const std::string path = ::testing::TempDir() + "settings-" + std::to_string(getpid()) + ".wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        W32_SetTestClock(1, 1000);
        setenv("UX7_SOUND_WAVE", path.c_str(), 1);
        Scene s{};
        s.device = dsx::NewWaveFileDevice();
        unsetenv("UX7_SOUND_WAVE");
        ASSERT_NE(s.device, nullptr);
        ASSERT_EQ(s.device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        DSBUFFERDESC primaryDesc{};
        primaryDesc.dwSize = sizeof primaryDesc;
        primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
        IDirectSoundBuffer* primary = nullptr;
        ASSERT_EQ(s.device->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
        void* found = nullptr;
        ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, &found), DS_OK);
        s.listener = static_cast<IDirectSound3DListener*>(found);

        // 44,100 Hz mono, 8,000 throughout, at the listener: 5,657 on each side.
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;
        desc.dwBufferBytes = 8820;
        desc.lpwfxFormat = &format;
        ASSERT_EQ(s.device->CreateSoundBuffer(&desc, &s.buffer, nullptr), DS_OK);
        ASSERT_EQ(s.buffer->QueryInterface(IID_IDirectSound3DBuffer, &found), DS_OK);
        s.threeD = static_cast<IDirectSound3DBuffer*>(found);
        ASSERT_EQ(s.buffer->QueryInterface(IID_IKsPropertySet, &found), DS_OK);
        s.properties = static_cast<IKsPropertySet*>(found);
        LPVOID part = nullptr;
        DWORD bytes = 0;
        ASSERT_EQ(s.buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        for (DWORD i = 0; i < bytes / 2; ++i) static_cast<int16_t*>(part)[i] = 8000;
        ASSERT_EQ(s.buffer->Unlock(part, bytes, nullptr, 0), DS_OK);
        ASSERT_EQ(s.threeD->SetPosition(1000.0f, 0.0f, 0.0f, DS3D_DEFERRED), DS_OK);
        ASSERT_EQ(s.buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

        // 100 ms as it is, the setting, 100 ms more.
        W32_AdvanceTestClock(100);
        EXPECT_EQ(c.set(s), DS_OK);
        W32_AdvanceTestClock(100);
        ASSERT_EQ(s.buffer->Stop(), DS_OK);
        s.properties->Release();
        s.threeD->Release();
        s.buffer->Release();
        s.listener->Release();
        primary->Release();
        s.device->Release();
        W32_SetTestClock(0, 0);

        const std::vector<int16_t> left = leftChannel(path);
        ASSERT_NEAR(static_cast<double>(left.size()), 8820.0, 1.0);
        int before = 0, after = 0;
        for (size_t i = 0; i < 4400; ++i) before += left[i] == 5656 || left[i] == 5657;
        for (size_t i = 4420; i < left.size(); ++i) after += left[i] > -57 && left[i] < 57;
        EXPECT_EQ(before, 4400);
        EXPECT_EQ(after, static_cast<int>(left.size()) - 4420);
        std::remove(path.c_str());
    }
}

}  // namespace
