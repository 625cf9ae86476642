// A WAVE file through a preset, a sound object, the flush and the stream
// service into the memory device's buffer, checked sample by sample.
#include "base/RenderSwitches.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "device/DsStream.h"
#include "mix/Mixer.h"
#include "scene/SoundObject.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"
#include "stream/OutputStream.h"
#include "support/DeviceTestSupport.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace snd;

namespace {

class EndToEndTest : public soundtest::DeviceFolder {};

constexpr int32_t kUnityGainWord = 2147418112;  // gain 1.0: 32,767 in the upper 16 bits

// What the unity loop and the build buffer make of sample s at gain word g.
int16_t played(int16_t s, int32_t g) {
    int32_t v = ((g >> 16) * s) >> 7;
    v >>= 8;
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

}  // namespace

TEST_F(EndToEndTest, WaveThroughTheSceneIntoTheDevice) {
    const uint32_t frames = 20000;
    const std::vector<int16_t> wave = soundtest::sineSamples(frames, 441.0, 44100, 20000.0);
    soundtest::writePcmWave("engine.wav", 44100, 1, wave);

    DsAudioDevice* device = startDevice();  // the test runs the ticks
    ASSERT_NE(device, nullptr);
    SoundSource preset("Engine");
    SourceInfo* sample = new SourceInfo("engine.wav", 0);
    sample->set(0, ~0u, ~0u, 1.0f, 1.0f, 0.0f, 0.0f);
    preset.addSample(sample);
    std::unique_ptr<SoundObject> object(static_cast<SoundObject*>(preset.newObject(0)));
    object->acquire();
    object->play();
    ASSERT_TRUE(object->isVoice());

    // The host's frame: the flush gives the voice an output stream.
    char text[kFlushTextSize];
    W32_SetTickCount(1, 1000);
    flushFrame(text, sizeof text);
    OutputStream* stream = object->outputStream();
    ASSERT_NE(stream, nullptr);
    dsx::Buffer* buffer = memory()->liveSecondaries().back();
    ASSERT_EQ(static_cast<DsStream*>(stream)->buffer(), buffer);
    EXPECT_EQ(buffer->format.nSamplesPerSec, 44100u);
    EXPECT_EQ(buffer->format.nChannels, 1);
    const uint32_t size = stream->bufferSize();
    EXPECT_EQ(size, 6616u * 2);

    // The stream service's ticks, the play cursor keeping half the buffer
    // ahead, and a host frame every other tick. What each tick writes is
    // collected in order.
    std::vector<int16_t> out;
    uint32_t lastWritten = 0;
    int ticks = 0;
    for (; ticks < 60 && out.size() < frames + 8000; ++ticks) {
        memory()->Advance(buffer, lastWritten);
        const uint32_t before = stream->writePos();
        device->rtTick();
        const uint32_t after = stream->writePos();
        lastWritten = (after + size - before) % size;
        for (uint32_t b = 0; b < lastWritten; b += 2) {
            int16_t s;
            std::memcpy(&s, buffer->data.data() + (before + b) % size, 2);
            out.push_back(s);
        }
        if (ticks == 1) {
            EXPECT_TRUE(buffer->playing);  // after the pre-roll
        }
        if (ticks % 2) {
            W32_SetTickCount(1, 1000 + 50 * static_cast<uint32_t>(ticks));
            flushFrame(text, sizeof text);
        }
    }
    ASSERT_GE(out.size(), frames + 4000u);

    // The first block fades in (the sampler's ramp over its first 3,528
    // values, 80 ms of the buffer's format), then full gain; silence after
    // the sample.
    const int32_t firstBlock = 3528;
    const int32_t ramp = kUnityGainWord / firstBlock;
    for (uint32_t k = 0; k < out.size(); ++k) {
        int16_t expected = 0;
        if (k < frames) {
            int32_t g = k < static_cast<uint32_t>(firstBlock) ? static_cast<int32_t>(k) * ramp : kUnityGainWord;
            expected = played(wave[k], g);
        }
        ASSERT_EQ(out[k], expected) << "sample " << k;
    }

    // The voice ran dry: its buffer plays one length more, stops, rewinds,
    // and the next frame ends the voice.
    for (int i = 0; i < 40 && buffer->playing; ++i) {
        memory()->Advance(buffer, 7056);
        device->rtTick();
    }
    EXPECT_FALSE(buffer->playing);
    EXPECT_EQ(stream->writePos(), 0u);
    W32_SetTickCount(1, 9000);
    flushFrame(text, sizeof text);
    EXPECT_FALSE(object->isVoice());
    EXPECT_TRUE(object->state() & kSoundEnded);
    EXPECT_EQ(object->outputStream(), nullptr);
    EXPECT_EQ(object->mixer()->children().count, 0);
    // The stream waits in its cache for the next voice.
    EXPECT_EQ(OutputStream::liveCount(), 1);
    object->deactivate();
}
