// The memory device's Lock and Unlock of a secondary buffer: by default a
// copy of the buffer's bytes, whose writes land at Unlock (no other thread
// that looks at the buffer meanwhile sees them half written); with the
// script's lockInPlace the buffer's own bytes, as DirectSound hands them
// out. Either way Unlock takes only what Lock handed out, once.
#include "platform/DirectSoundTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TEST(MemoryDeviceLock, ACopyOrTheBuffersOwnBytes) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "a copy");
        dsx::Script script;
        script.lockInPlace = inPlace;
        dsx::Device* device = new dsx::Device(script, false);
        ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwBufferBytes = 400;
        desc.lpwfxFormat = &format;
        LPDIRECTSOUNDBUFFER made = nullptr;
        ASSERT_EQ(device->CreateSoundBuffer(&desc, &made, nullptr), DS_OK);
        dsx::Buffer* buffer = static_cast<dsx::Buffer*>(made);
        const uint8_t* own = buffer->data.data();

        // 200 bytes from 300: 100 up to the end, 100 from the start.
        LPVOID part1 = nullptr, part2 = nullptr;
        DWORD bytes1 = 0, bytes2 = 0;
        ASSERT_EQ(made->Lock(300, 200, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
        ASSERT_EQ(bytes1, 100u);
        ASSERT_EQ(bytes2, 100u);
        EXPECT_EQ(part1 == own + 300, inPlace);
        EXPECT_EQ(part2 == own, inPlace);
        std::memset(part1, 0x11, bytes1);
        std::memset(part2, 0x22, bytes2);
        EXPECT_EQ(buffer->data[350] == 0x11 && buffer->data[50] == 0x22, inPlace) << "seen before the Unlock";

        uint8_t foreign[100] = {};
        EXPECT_EQ(made->Unlock(foreign, 100, nullptr, 0), DSERR_INVALIDPARAM);
        ASSERT_EQ(made->Unlock(part1, bytes1, part2, bytes2), DS_OK);
        EXPECT_TRUE(std::all_of(buffer->data.begin() + 300, buffer->data.end(), [](uint8_t b) { return b == 0x11; }));
        EXPECT_TRUE(std::all_of(buffer->data.begin(), buffer->data.begin() + 100, [](uint8_t b) { return b == 0x22; }));
        EXPECT_TRUE(std::all_of(buffer->data.begin() + 100, buffer->data.begin() + 300, [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(made->Unlock(part1, bytes1, part2, bytes2), DSERR_INVALIDCALL);
        EXPECT_EQ(buffer->locks, 0);
        made->Release();
        device->Release();
    }
}

}  // namespace
