// The net phone with the stream service's timer running: the timer thread
// polls capture, encodes and renders the receivers while the host thread
// fetches packets, feeds a receiver and flushes, the microphone and the
// card's play cursors move on threads of their own. Run under
// ThreadSanitizer this must stay silent.
#include "base/RenderSwitches.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "netphone/NetPhoneVoice.h"
#include "netphone/Receiver.h"
#include "support/DeviceTestSupport.h"
#include "support/SpeechSamples.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace snd;

namespace {

class NetPhoneThreadTest : public soundtest::DeviceFolder {};

TEST_F(NetPhoneThreadTest, CaptureCodecAndReceiverWithTheTimerRunning) {
    DsAudioDevice* device = startDevice(true);
    ASSERT_NE(device, nullptr);
    setControl(kCtlVoiceCodec, 1);
    setNetPhoneActive(true);
    ASSERT_NE(device->captureDevice(), nullptr);
    dsx::CaptureDevice* microphone = dsx::MemoryCapture();
    ASSERT_NE(microphone, nullptr);
    ASSERT_EQ(microphone->buffers.size(), 1u);
    dsx::Device* card = memory();

    std::atomic<bool> stop{false};
    // The microphone: a voice in 10 ms pieces, in real time.
    std::thread speaker([&] {
        const std::vector<int16_t> voice = soundtest::voicedSignal(8000 * 2, 60.0f, 80.0f, 0.7f);
        for (size_t at = 0; at + 80 <= voice.size() && !stop; at += 80) {
            microphone->buffers[0]->Feed(&voice[at], 80);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // The card's play cursors.
    std::thread cards([&] {
        while (!stop) {
            for (dsx::Buffer* b : card->liveSecondaries()) card->Advance(b, 160);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    // The voice reached the card's buffer of the net-phone voice.
    const auto heard = [card] {
        std::lock_guard<std::recursive_mutex> guard(card->lock);
        for (dsx::Buffer* b : card->secondaries())
            if (std::any_of(b->data.begin(), b->data.end(), [](uint8_t v) { return v != 0; })) return true;
        return false;
    };
    Receiver* receiver = newReceiver();
    int32_t carried = 0;
    char text[kFlushTextSize];
    // At least 100 frames of 20 ms; on a loaded machine more, until the voice
    // has been carried and heard (for a minute at most).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int frame = 0; frame < 100 || ((carried <= 100 || !heard()) && std::chrono::steady_clock::now() < limit);
         ++frame) {
        W32_SetTickCount(1, 1000 + 20 * static_cast<uint32_t>(frame));
        uint8_t packet[64];
        int32_t n;
        while ((n = device->getInputData(packet, 64)) > 0) {
            putReceived(receiver, packet, n);
            carried += n;
        }
        flushFrame(text, sizeof text);
        if (frame == 60) resetReceiver(receiver);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    deleteReceiver(receiver);
    setNetPhoneActive(false);
    ASSERT_TRUE(initializeDevice(0));
    stop = true;
    speaker.join();
    cards.join();
    EXPECT_EQ(W32_LiveTimers(), 0);
    EXPECT_GT(carried, 100);
    EXPECT_TRUE(heard());
    const std::string log = drainAll();
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("CORRUPTED"), std::string::npos) << log;
}

}  // namespace
