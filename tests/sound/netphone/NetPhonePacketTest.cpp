// Net-phone packets: the writer's pad and header, the codec's packets, the
// receiver's reading and rendering, and the shared net-phone voice.
#include "base/GlobName.h"
#include "device/DeviceLife.h"
#include "device/DsAudioDevice.h"
#include "device/DsStream.h"
#include "lpcm/source/Lpcm.h"
#include "mix/Mixer.h"
#include "netphone/LpcmInputCodec.h"
#include "netphone/NetPhonePacket.h"
#include "netphone/NetPhoneVoice.h"
#include "netphone/Receiver.h"
#include "scene/SoundObject.h"
#include "source/SoundSource.h"
#include "stream/OutputStream.h"
#include "support/DeviceTestSupport.h"
#include "support/OwnedBitstream.h"
#include "support/SpeechSamples.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace snd;

namespace {

const int32_t kCoefficients[10] = {3, -4, 5, -6, 7, -8, 1, -1, 2, -2};

// Puts a presence bit of 1 before the frame, in the order the readers need. The frame itself takes
// 54 bits, so each call adds 55. A silent frame is a lone 0 bit with nothing after it.
void voicedFrame(bitstream* s) {
    bitstreamWrite(s, 1, 1);
    writeFrame(s, 1, 77, 20, kCoefficients);
}

// Reading consumes the bits, so the stream is empty afterwards and can be compared this way only
// once.
std::vector<uint32_t> bitsOf(bitstream* s) {
    std::vector<uint32_t> bits;
    while (bitstreamCount(s) > 0) bits.push_back(bitstreamRead(s, 1));
    return bits;
}

TEST(NetPhonePacketTest, ThreeFramesWithASilentOneMakeFifteenBytes) {
    Stream packet(bitstreamCreate(128));
    voicedFrame(packet.get());
    bitstreamWrite(packet.get(), 0, 1);
    voicedFrame(packet.get());
    // Two voiced frames of 55 bits and one silent bit: 55 + 1 + 55 = 111.
    ASSERT_EQ(bitstreamCount(packet.get()), 111);
    uint8_t bytes[64] = {};
    EXPECT_EQ(writePacket(packet.get(), bytes, 64), 15);  // 3 + 111 + 6 pad
    EXPECT_EQ(bytes[0] & 7, 6);
    EXPECT_EQ(bitstreamCount(packet.get()), 0);
    // The payload is worked out from length and header alone: 15 x 8 - 3 header bits - 6 pad bits
    // = 111.
    EXPECT_EQ(packetPayloadBits(bytes, 15), 111);

    // Read back: the same bits, without header or pad.
    Stream expected(bitstreamCreate(128));
    // writePacket emptied the first stream, so the same three frames are built again for the
    // comparison.
    voicedFrame(expected.get());
    bitstreamWrite(expected.get(), 0, 1);
    voicedFrame(expected.get());
    Stream received(bitstreamCreate(2048));
    ASSERT_TRUE(readPacket(received.get(), bytes, 15));
    EXPECT_EQ(bitsOf(received.get()), bitsOf(expected.get()));
}

TEST(NetPhonePacketTest, FivePayloadBitsFitOneByteWithoutPad) {
    Stream packet(bitstreamCreate(128));
    bitstreamWrite(packet.get(), 0x15, 5);
    // Both bytes start as 0xEE, so a write past the single byte of the packet would show in the
    // second.
    uint8_t bytes[2] = {0xEE, 0xEE};
    EXPECT_EQ(writePacket(packet.get(), bytes, 2), 1);
    EXPECT_EQ(bytes[0], 0x15 << 3);  // P = 0 in the low bits
    EXPECT_EQ(bytes[1], 0xEE);
    Stream received(bitstreamCreate(16));
    ASSERT_TRUE(readPacket(received.get(), bytes, 1));
    EXPECT_EQ(bitstreamCount(received.get()), 5);
    EXPECT_EQ(bitstreamRead(received.get(), 5), 0x15u);
}

TEST(NetPhonePacketTest, MalformedAndOversizedPacketsAreDroppedWhole) {
    // Capacity is given in bytes and one bit of it stays unused: 2 x 8 - 1 = 15.
    Stream small(bitstreamCreate(2));  // 15 bits of room
    // A pad of 7 and the 3 header bits need 10 bits, but one byte has 8, so the payload length
    // would be negative.
    const uint8_t shorterThanItsPad[1] = {0x07};
    EXPECT_FALSE(readPacket(small.get(), shorterThanItsPad, 1));
    EXPECT_FALSE(readPacket(small.get(), shorterThanItsPad, 0));
    const uint8_t three[3] = {0x00, 0xFF, 0xFF};  // 21 payload bits
    EXPECT_FALSE(readPacket(small.get(), three, 3));
    // The refused packets left no bits behind. A partly stored packet would shift the presence
    // bits of those that follow.
    EXPECT_EQ(bitstreamCount(small.get()), 0);
    const uint8_t two[2] = {0x00, 0xFF};  // 13 bits fit
    EXPECT_TRUE(readPacket(small.get(), two, 2));
    EXPECT_EQ(bitstreamCount(small.get()), 13);
}

// Frames encoded from a voice, as the capture device hands them over.
void speak(LpcmInputCodec& codec, int frames) {
    // One frame is 180 samples, scaled from 16 bits to the range -1 to 1 before encoding. A null
    // frame stands for silence and follows frames 3, 10, 17 and so on: 40 frames bring 6 silent
    // ones, 12 frames bring 2.
    const std::vector<int16_t> voice = soundtest::voicedSignal(180 * frames, 70.0f, 90.0f, 0.6f);
    for (int f = 0; f < frames; ++f) {
        float x[180];
        for (int i = 0; i < 180; ++i) x[i] = static_cast<float>(voice[static_cast<size_t>(f * 180 + i)]) / 32768.0f;
        codec.putFrame(x);
        if (f % 7 == 3) codec.putFrame(nullptr);
    }
}

TEST(NetPhonePacketTest, TheCodecsPacketsCarryEveryPendingBit) {
    LpcmInputCodec codec;
    uint8_t none[64];
    EXPECT_EQ(codec.getData(none, 64), 0);
    speak(codec, 40);
    Stream copy(bitstreamCreate(1024));
    {
        // What is pending, bit by bit, before the packets take it.
        bitstream* p = codec.pending();
        // Peeking at offset i leaves the codec's stream as it is, so getData below still finds
        // every bit.
        for (int32_t i = 0; i < bitstreamCount(p); ++i) bitstreamWrite(copy.get(), bitstreamPeek(p, 1, i), 1);
    }
    Stream received(bitstreamCreate(2048));
    int packets = 0;
    for (;;) {
        uint8_t bytes[64];
        const int32_t n = codec.getData(bytes, 64);
        // A length of 0 means that nothing is left to send, which ends the loop.
        if (n == 0) break;
        ++packets;
        EXPECT_LE(n, 64);
        EXPECT_LT(packetPayloadBits(bytes, n), 449 + 55);
        ASSERT_TRUE(readPacket(received.get(), bytes, n));
    }
    // At 55 bits a frame, 40 frames and 6 silent bits make 2206 bits. Four packets of at most 503
    // bits carry only 2012, so a fifth is needed.
    EXPECT_GE(packets, 5);  // at most 9 voiced frames a packet
    EXPECT_EQ(bitsOf(received.get()), bitsOf(copy.get()));
}

TEST(NetPhonePacketTest, AShortHostBufferGetsWholePackets) {
    LpcmInputCodec codec;
    speak(codec, 12);
    Stream received(bitstreamCreate(2048));
    // Eight bytes less the header leave 61 bits: room for one frame of 55 but not for two. The
    // limit of 100 rounds keeps the test from hanging if getData never returns 0.
    for (int i = 0; i < 100; ++i) {
        uint8_t bytes[8];
        const int32_t n = codec.getData(bytes, 8);  // one frame at most
        if (n == 0) break;
        ASSERT_TRUE(readPacket(received.get(), bytes, n));
    }
    // Tells a drained codec from one that returned 0 because its next frame did not fit.
    EXPECT_EQ(bitstreamCount(codec.pending()), 0);
    int32_t frames = 0, silent = 0;
    while (bitstreamCount(received.get()) > 0) {
        // A 0 bit is a whole silent frame, while a 1 must be followed by the frame's own bits. One
        // wrong step here would misread everything after it.
        if (bitstreamRead(received.get(), 1) == 0) {
            ++silent;
            continue;
        }
        int32_t v, p, e, rc[10];
        ASSERT_EQ(readFrame(received.get(), v, p, e, rc), 0);
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(silent, 2);
}

class NetPhoneVoiceTest : public soundtest::DeviceFolder {};

TEST_F(NetPhoneVoiceTest, ACorruptedPendingFrameIsReported) {
    LpcmInputCodec codec;
    bitstreamWrite(codec.pending(), 1, 1);
    bitstreamWrite(codec.pending(), 0x3, 2);  // the start of a frame, cut short
    uint8_t bytes[64];
    // Empties the log first, so that the comparison below sees only what getData reports.
    drainAll();
    // Each presence bit goes out alone; the frame's first bit was taken,
    // its second is read as the next presence bit.
    EXPECT_EQ(codec.getData(bytes, 64), 1);
    EXPECT_EQ(drainAll(), "ERROR !TEST : STREAM CORRUPTED 2 1\nERROR !TEST : STREAM CORRUPTED 2 0\n");
    EXPECT_EQ(bytes[0], 3 | 1 << 3 | 1 << 4);  // pad 3, two presence bits
    EXPECT_EQ(bitstreamCount(codec.pending()), 0);
}

TEST_F(NetPhoneVoiceTest, PendingBitsCanBeTakenAsBytesAndDropped) {
    LpcmInputCodec codec;
    bitstreamWrite(codec.pending(), 0xA5, 8);
    bitstreamWrite(codec.pending(), 0x1, 3);
    uint8_t byte = 0;
    ASSERT_TRUE(codec.readByte(byte));
    EXPECT_EQ(byte, 0xA5);
    // Of the 11 bits written 3 remain, too few for a byte, so the read fails until more arrive.
    EXPECT_FALSE(codec.readByte(byte));
    codec.resetStream();
    EXPECT_EQ(bitstreamCount(codec.pending()), 0);
}

TEST_F(NetPhoneVoiceTest, ReceiversPlayInTheSharedNetPhoneObject) {
    startDevice();
    Receiver* r = newReceiver();
    SoundObject* shared = netPhoneObject();
    ASSERT_NE(shared, nullptr);
    // The cast yields null both when no source has this name and when the one found is of another
    // type.
    auto* preset = dynamic_cast<SoundSource*>(findSourceByName("$netphone"));
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(shared->preset(), preset);
    EXPECT_EQ(preset->properties() & kPropertyNetPhone, kPropertyNetPhone);
    EXPECT_EQ(preset->mode(), 1);
    EXPECT_EQ(shared->mixer()->format().sampleRate(), 8000u);
    EXPECT_EQ(shared->mixer()->format().channels(), 1u);
    EXPECT_TRUE(shared->isPlaying());
    EXPECT_STREQ(r->getName(), "$npstr");
    EXPECT_EQ(r->format().sampleRate(), 8000u);
    EXPECT_EQ(shared->mixer()->children().count, 1);
    Receiver* second = newReceiver();
    EXPECT_EQ(netPhoneObject(), shared);  // one object for all
    // Each receiver is a child of the shared object's mixer, and deleting it takes it out again
    // without ending the object.
    EXPECT_EQ(shared->mixer()->children().count, 2);
    deleteReceiver(second);
    EXPECT_EQ(shared->mixer()->children().count, 1);
    deleteReceiver(r);
    EXPECT_EQ(shared->mixer()->children().count, 0);
}

// A receiver made before a restart of the device (which changing the
// output rate or the hardware settings needs) still plays at 8,000 Hz: a
// phrase of 40 frames lasts its 0.9 s in the card's buffer.
TEST_F(NetPhoneVoiceTest, APhraseReceivedAfterARestartKeepsItsLength) {
    DsAudioDevice* device = startDevice();  // the test runs the ticks
    ASSERT_NE(device, nullptr);
    Receiver* receiver = newReceiver();
    SoundObject* shared = netPhoneObject();
    ASSERT_NE(shared, nullptr);
    deviceDone();
    // Without timers the restarted device gets no timer thread, so the rtTick calls below stay the
    // only ones and the written samples can be collected in order.
    W32_SetTimersAvailable(0);
    ASSERT_TRUE(initializeDevice(0x1234));
    W32_SetTimersAvailable(1);
    // The pointer from before deviceDone is used again: the restart runs the same device object.
    ASSERT_TRUE(device->isRunning());
    EXPECT_EQ(shared->mixer()->format().sampleRate(), 8000u);

    LpcmInputCodec codec;
    speak(codec, 40);
    // The whole phrase is queued in the receiver before the first flush, so no gap in delivery can
    // lengthen it.
    for (;;) {
        uint8_t bytes[64];
        const int32_t n = codec.getData(bytes, 64);
        if (n == 0) break;
        putReceived(receiver, bytes, n);
    }

    char text[kFlushTextSize];
    W32_SetTickCount(1, 1000);
    flushFrame(text, sizeof text);
    OutputStream* stream = shared->outputStream();
    ASSERT_NE(stream, nullptr);
    dsx::Buffer* buffer = memory()->liveSecondaries().back();
    ASSERT_EQ(static_cast<DsStream*>(stream)->buffer(), buffer);
    const uint32_t rate = buffer->format.nSamplesPerSec;
    EXPECT_EQ(rate, 8000u);
    ASSERT_EQ(buffer->format.nChannels, 1);
    // Every value the ticks write, in order, the card playing what was
    // written before.
    const uint32_t size = stream->bufferSize();
    std::vector<int16_t> out;
    uint32_t lastWritten = 0;
    for (int tick = 0; tick < 100; ++tick) {
        // Playing exactly what the last tick wrote frees that much room for the next one. In the
        // first round this is 0 bytes.
        memory()->Advance(buffer, lastWritten);
        const uint32_t before = stream->writePos();
        device->rtTick();
        // The write position wraps at the buffer's size, so size is added before subtracting: with
        // a size of 1000, going from 900 to 100 gives 200 bytes.
        lastWritten = (stream->writePos() + size - before) % size;
        for (uint32_t b = 0; b < lastWritten; b += 2) {
            int16_t v;
            std::memcpy(&v, buffer->data.data() + (before + b) % size, 2);
            out.push_back(v);
        }
        // Every second tick is followed by a flush, with the clock at 1050, 1150, 1250 and so on.
        if (tick % 2) {
            W32_SetTickCount(1, 1000 + 50 * static_cast<uint32_t>(tick));
            flushFrame(text, sizeof text);
        }
    }
    // If only zeros were written, first stays at out.size(), which the assertion below catches
    // before the length is computed.
    size_t first = out.size(), last = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == 0) continue;
        first = std::min(first, i);
        last = i;
    }
    ASSERT_LT(first, out.size()) << "nothing was heard";
    const double seconds = static_cast<double>(last - first + 1) / rate;
    // 7200 samples at 8,000 Hz are 0.9 s. The 6 silent frames that speak adds take no time; played
    // as pauses they would add 0.135 s, well beyond the tolerance of 0.03 s.
    EXPECT_NEAR(seconds, 40 * 180 / 8000.0, 0.03);
    deleteReceiver(receiver);
}

TEST_F(NetPhoneVoiceTest, ReceiversDecodeWhatArrivesAndSkipSilence) {
    Receiver r;
    // Silent frames only: nothing is produced.
    const uint8_t silent[2] = {0x00, 0x00};  // 13 silent frames
    r.put(silent, 2);
    // Filled with 7 rather than 0, so the checks can tell samples added to the block from samples
    // that replace it.
    std::vector<int32_t> block(400, 7);
    EXPECT_EQ(r.render(block.data(), 400, nullptr), 400);
    EXPECT_EQ(block, std::vector<int32_t>(400, 7));
    // The silent bits were consumed although they produced no sound.
    EXPECT_EQ(bitstreamCount(r.stream()), 0);

    // Two frames: 360 samples, as the decoder makes them (24.8 fixed
    // point), added to what is there; the rest of the block is untouched.
    Stream packet(bitstreamCreate(128));
    voicedFrame(packet.get());
    bitstreamWrite(packet.get(), 0, 1);
    voicedFrame(packet.get());
    uint8_t bytes[64];
    const int32_t n = writePacket(packet.get(), bytes, 64);
    r.put(bytes, n);
    std::fill(block.begin(), block.end(), 7);
    EXPECT_EQ(r.render(block.data(), 400, nullptr), 400);

    // The reference runs both frames through one new decoder, without the silent frame between
    // them, because the receiver joins them without a gap.
    LpcmDecoder decoder;
    Stream frames(bitstreamCreate(128));
    writeFrame(frames.get(), 1, 77, 20, kCoefficients);
    writeFrame(frames.get(), 1, 77, 20, kCoefficients);
    float expected[360];
    ASSERT_EQ(decodeFrame(frames.get(), expected, decoder), 180);
    ASSERT_EQ(decodeFrame(frames.get(), expected + 180, decoder), 180);
    // The sample is cut to a whole 16-bit step before the shift to 24.8: 0.5 becomes 16384, then
    // 4194304, and the block holds 4194311 with the 7 already there.
    for (int i = 0; i < 360; ++i)
        ASSERT_EQ(block[static_cast<size_t>(i)], 7 + static_cast<int32_t>(expected[i] * 32768.0f) * 256) << i;
    for (int i = 360; i < 400; ++i) EXPECT_EQ(block[static_cast<size_t>(i)], 7);

    // A reset forgets what has not been played.
    r.put(bytes, n);
    // The reset comes between put and render, so a block that stays zero shows that the queued
    // frames are gone.
    r.reset();
    std::fill(block.begin(), block.end(), 0);
    r.render(block.data(), 400, nullptr);
    EXPECT_EQ(block, std::vector<int32_t>(400, 0));
}

}  // namespace
