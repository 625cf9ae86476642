#include "mix/MP3Stream.h"
#include "mp3/Mp3Decoder.h"
#include "source/AudioSource.h"
#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace snd;

namespace {

class Mp3StreamTest : public soundtest::StreamFolder {
protected:
    MP3Stream* start(const char* name, int32_t mode, uint32_t streamMode) {
        AudioSource* source = new AudioSource(name, mode);
        MP3Stream* stream = dynamic_cast<MP3Stream*>(source->createStream(streamMode));
        EXPECT_NE(stream, nullptr);
        stream->play();
        stream->cursor().gainNow = 2147418112;
        return stream;
    }

    // Renders blocks until the stream ends or 'limit' values were asked for;
    // returns everything written.
    std::vector<int32_t> renderAll(MP3Stream* stream, const SmallFmt& format, int32_t limit) {
        std::vector<int32_t> out;
        const int32_t block = 1000;
        while (static_cast<int32_t>(out.size()) < limit) {
            std::vector<int32_t> buffer(block, 0);
            int32_t r = stream->render(buffer.data(), block, &format);
            if (r < 0) break;
            out.insert(out.end(), buffer.begin(), buffer.begin() + r);
            if (r < block) break;
        }
        return out;
    }
};

// One MPEG-1 layer III frame of silence: 128 kbit/s at 44,100 Hz, one
// channel, no CRC, side information all zero (no main data), 417 bytes.
std::string silentFrame() {
    std::string frame("\xFF\xFB\x90\xC0", 4);
    frame.resize(417, '\0');
    return frame;
}

bool haveLame() { return std::system("lame --version > /dev/null 2>&1") == 0; }

SmallFmt monoOutput() {
    SmallFmt format;
    format.set(44100, 1, 16);
    return format;
}

}  // namespace

// Ten frames of 1,152 values: the first two after the reset give nothing,
// so eight frames play and the stream ends.
TEST_F(Mp3StreamTest, FramesPlayFromTheThirdAndTheStreamEnds) {
    std::string file;
    for (int i = 0; i < 10; ++i) file += silentFrame();
    dir.Write("quiet.mp3", file);
    for (int32_t mode : {0, 1}) {
        MP3Stream* stream = start("quiet.mp3", mode, 0);
        EXPECT_TRUE(stream->hasDecoder());
        std::vector<int32_t> out = renderAll(stream, monoOutput(), 100000);
        EXPECT_EQ(out.size(), 8u * 1152) << mode;
        for (int32_t v : out) ASSERT_EQ(v, 0);
        EXPECT_FALSE(stream->isPlaying());
        EXPECT_TRUE(stream->state() & kStateEnded);
        EXPECT_EQ(stream->filePosition(), file.size());
    }
}

TEST_F(Mp3StreamTest, LoopingRestartsAtByteZeroWithoutItsFirstTwoFrames) {
    std::string file;
    for (int i = 0; i < 5; ++i) file += silentFrame();
    dir.Write("loop.mp3", file);
    MP3Stream* stream = start("loop.mp3", 1, kModeLoop);
    std::vector<int32_t> out = renderAll(stream, monoOutput(), 5 * 3 * 1152);
    EXPECT_GE(out.size(), 5u * 3 * 1152);
    EXPECT_TRUE(stream->isPlaying());
    // A soft stop ends it at the end of the data.
    stream->stop();
    out = renderAll(stream, monoOutput(), 100000);
    EXPECT_LE(out.size(), 3u * 1152);
    EXPECT_FALSE(stream->isPlaying());
    // Playing again, as a one-shot, rewinds.
    stream->setControl(kControlLoop, 0.0f);
    stream->play();
    out = renderAll(stream, monoOutput(), 100000);
    EXPECT_EQ(out.size(), 3u * 1152);
}

// Good frames, then more junk than the decoder searches for a frame: the
// decoder's error ends the stream with its line; playing it again rewinds
// and resets the decoder, and the same frames play again.
TEST_F(Mp3StreamTest, DecoderErrorEndsTheStreamAndAReplayResetsTheDecoder) {
    std::string file;
    for (int i = 0; i < 5; ++i) file += silentFrame();
    file += std::string(3000, 'x');
    dir.Write("broken.mp3", file);
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        MP3Stream* stream = start("broken.mp3", mode, 0);
        drainAll();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            if (round > 0) stream->play();
            std::vector<int32_t> out = renderAll(stream, monoOutput(), 100000);
            EXPECT_EQ(out.size(), 3u * 1152);  // frames 3 to 5
            EXPECT_EQ(drainAll(), "ERROR !mp3 stream error\n");
            EXPECT_FALSE(stream->isPlaying());
            EXPECT_TRUE(stream->state() & kStateEnded);
        }
    }
}

// Data with nothing to hear from its start on ends a looping stream instead
// of restarting forever.
TEST_F(Mp3StreamTest, LoopOverNothingEnds) {
    dir.Write("junk.mp3", std::string("\xFF\xFB\x90\xC0", 4) + std::string(300, 'x'));
    dir.Write("two.mp3", silentFrame() + silentFrame());
    for (const char* name : {"junk.mp3", "two.mp3"}) {
        MP3Stream* stream = start(name, 0, kModeLoop);
        std::vector<int32_t> out = renderAll(stream, monoOutput(), 10000);
        EXPECT_FALSE(stream->isPlaying()) << name;
        EXPECT_TRUE(out.empty() || out.size() < 10000) << name;
    }
}

// A 1 kHz sine encoded at test time is decoded frame by frame: the tone
// comes through at its frequency and level.
TEST_F(Mp3StreamTest, EncodedToneDecodesAndLoops) {
    if (!haveLame()) GTEST_SKIP() << "lame is not installed";
    soundtest::writePcmWave("tone.wav", 44100, 1, soundtest::sineSamples(44100 / 2, 1000.0, 44100, 16000.0));
    std::string command = "lame --quiet -m m -b 128 --resample 44.1 '" + (dir / "tone.wav") + "' '" +
                          (dir / "tone.mp3") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    soundtest::announceRate(44100);
    MP3Stream* stream = start("tone.mp3", 0, 0);
    EXPECT_EQ(stream->format().sampleRate(), 44100u);
    EXPECT_EQ(stream->format().channels(), 1u);
    std::vector<int32_t> out = renderAll(stream, monoOutput(), 200000);
    EXPECT_FALSE(stream->isPlaying());
    // About half a second, less the two frames after the reset.
    EXPECT_GT(out.size(), 16000u);
    EXPECT_LT(out.size(), 26000u);
    // In the middle: 1,000 Hz at about 16,000 x 256.
    double sum = 0;
    int crossings = 0;
    const size_t from = 4000, to = 12000;
    for (size_t i = from; i < to; ++i) {
        double v = out[i] / 256.0;
        sum += v * v;
        if ((out[i] >= 0) != (out[i + 1] >= 0)) ++crossings;
    }
    double rms = std::sqrt(sum / double(to - from));
    EXPECT_NEAR(rms, 16000.0 / std::sqrt(2.0), 1000.0);
    EXPECT_NEAR(crossings, 2.0 * 1000.0 * double(to - from) / 44100.0, 4.0);

    // Looping: the tone goes on past the end of the data.
    MP3Stream* looping = start("tone.mp3", 1, kModeLoop);
    out = renderAll(looping, monoOutput(), 3 * 22050);
    EXPECT_GE(out.size(), 3u * 22050);
    EXPECT_TRUE(looping->isPlaying());
    // And at twice the output rate's pitch it reads two frames per value.
    SmallFmt half;
    half.set(22050, 1, 16);
    looping->cursor().step = 1 << 29;
    std::vector<int32_t> buffer(100);
    looping->render(buffer.data(), 100, &half);
    EXPECT_EQ(looping->cursor().step, 1 << 29);
}

// Behind every decoded frame lies a copy of its last frame, the partner of
// the interpolation at the frame's last position.
TEST_F(Mp3StreamTest, LastFrameIsCopiedBehindTheDecodedFrame) {
    if (!haveLame()) GTEST_SKIP() << "lame is not installed";
    std::vector<int16_t> left = soundtest::sineSamples(44100 / 4, 1000.0, 44100, 12000.0);
    std::vector<int16_t> right = soundtest::sineSamples(44100 / 4, 300.0, 44100, -9000.0);
    std::vector<int16_t> both;
    for (size_t i = 0; i < left.size(); ++i) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    soundtest::writePcmWave("mono.wav", 44100, 1, left);
    soundtest::writePcmWave("stereo.wav", 44100, 2, both);
    for (const char* name : {"mono", "stereo"}) {
        std::string mode = std::string(name) == "mono" ? "-m m" : "-m s";
        std::string command = "lame --quiet " + mode + " -b 128 --resample 44.1 '" + (dir / name) + ".wav' '" +
                              (dir / name) + ".mp3'";
        ASSERT_EQ(std::system(command.c_str()), 0) << name;
        MP3Stream* stream = start((std::string(name) + ".mp3").c_str(), 0, 0);
        const uint32_t channels = stream->format().channels();
        ASSERT_EQ(channels, std::string(name) == "mono" ? 1u : 2u);
        int checked = 0;
        for (int frame = 0; frame < 6; ++frame) {
            ASSERT_TRUE(stream->atEnd()) << name;
            const int16_t* pcm = stream->sampleData();
            const uint32_t n = stream->valueCount();
            ASSERT_EQ(n, 1152u * channels) << name;
            for (uint32_t c = 0; c < channels; ++c) EXPECT_EQ(pcm[n + c], pcm[n - channels + c]) << name << frame;
            if (pcm[n - 1] != 0) ++checked;
        }
        EXPECT_GT(checked, 0) << name;  // the copies were of sound, not of silence
    }
}

TEST_F(Mp3StreamTest, DecoderDeliversTheAskedChannels) {
    std::string frame = silentFrame();
    std::unique_ptr<Mp3Decoder> decoder(Mp3Decoder::create(2));
    ASSERT_NE(decoder, nullptr);
    std::vector<int16_t> pcm(4096);
    int32_t produced = -1;
    std::string three = frame + frame + frame + frame;
    int result = decoder->decode(reinterpret_cast<const uint8_t*>(three.data()), static_cast<uint32_t>(three.size()),
                                 pcm.data(), 8192, &produced);
    EXPECT_EQ(result, Mp3Decoder::kFrame);
    EXPECT_EQ(produced, 0);  // first after the reset
    EXPECT_EQ(decoder->decode(nullptr, 0, pcm.data(), 8192, &produced), Mp3Decoder::kFrame);
    EXPECT_EQ(produced, 0);
    EXPECT_EQ(decoder->decode(nullptr, 0, pcm.data(), 8192, &produced), Mp3Decoder::kFrame);
    EXPECT_EQ(produced, 2 * 1152);  // a mono frame, delivered as stereo
    decoder->reset();
    EXPECT_EQ(decoder->decode(nullptr, 0, pcm.data(), 8192, &produced), Mp3Decoder::kNeedMore);
}

// An ID3v2 tag before the frames, with the comment and user text frames that
// taggers write (a volume adjustment, a replay gain): the decoder reads past
// it and the frames decode as without it.
TEST_F(Mp3StreamTest, TagsBeforeTheFramesAreReadPast) {
    const auto frameOf = [](const char* id, const std::string& content) {
        const uint32_t n = static_cast<uint32_t>(content.size());
        return std::string(id) + char(n >> 24) + char((n >> 16) & 0xFF) + char((n >> 8) & 0xFF) + char(n & 0xFF) +
               std::string(2, '\0') + content;
    };
    const std::string latin1(1, '\0');  // the text encoding
    const std::string frames = frameOf("COMM", latin1 + "eng" + "rva" + '\0' + "-3.0") +
                               frameOf("COMM", latin1 + "eng" + "rva_album" + '\0' + "-2.0") +
                               frameOf("TXXX", latin1 + "replaygain_track_gain" + '\0' + "-6.5 dB") +
                               frameOf("TXXX", latin1 + "replaygain_album_peak" + '\0' + "0.9");
    const uint32_t size = static_cast<uint32_t>(frames.size());  // below 128: one syncsafe byte
    ASSERT_LT(size, 128u);
    const std::string tag = std::string("ID3\x03\0\0\0\0\0", 9) + char(size) + frames;
    const std::string frame = silentFrame();
    const std::string stream = tag + frame + frame + frame + frame;
    std::unique_ptr<Mp3Decoder> decoder(Mp3Decoder::create(1));
    ASSERT_NE(decoder, nullptr);
    std::vector<int16_t> pcm(4096);
    int32_t produced = -1;
    EXPECT_EQ(decoder->decode(reinterpret_cast<const uint8_t*>(stream.data()), static_cast<uint32_t>(stream.size()),
                              pcm.data(), 8192, &produced),
              Mp3Decoder::kFrame);
    EXPECT_EQ(produced, 0);  // first after the reset
    EXPECT_EQ(decoder->decode(nullptr, 0, pcm.data(), 8192, &produced), Mp3Decoder::kFrame);
    EXPECT_EQ(decoder->decode(nullptr, 0, pcm.data(), 8192, &produced), Mp3Decoder::kFrame);
    EXPECT_EQ(produced, 1152);
}
