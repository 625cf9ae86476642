// The vocoder against spandsp's LPC-10 coder (a separate implementation of
// the same vocoder) on speech made at test time, and round trips through
// the library's frames.
//
// Where the two coders differ: spandsp rounds some sums of the analysis in
// another order. That matters only close to silence (energy codes up to 4,
// an RMS below 1/400 of full scale): the covariance matrix is nearly
// singular there, so reflection codes of such frames may differ, and a
// voicing decision there can tip the other way (which also moves that
// frame's analysis window). Everything else agrees frame by frame.
#include "lpcm/source/Lpcm.h"

#include "support/SpandspOracle.h"
#include "support/SpeechSamples.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace snd;

namespace {

const char* kPhrase =
    "Bandits at twelve o clock high, break left now. Mayday, engine on fire, bailing out over the channel. "
    "Roger, returning to base.";

// Voiced vowels and hissing between them, with silences.
std::vector<int16_t> syntheticSpeech() {
    std::vector<int16_t> s(8000 / 4, 0);
    auto add = [&s](const std::vector<int16_t>& part) { s.insert(s.end(), part.begin(), part.end()); };
    add(soundtest::voicedSignal(6000, 60.0f, 80.0f, 0.5f));
    add(std::vector<int16_t>(1500, 0));
    add(soundtest::unvoicedSignal(3000, 0.3f, 7));
    add(soundtest::voicedSignal(5000, 100.0f, 45.0f, 0.7f));
    add(soundtest::unvoicedSignal(1200, 0.1f, 9));
    add(soundtest::voicedSignal(4000, 30.0f, 35.0f, 0.4f));
    add(std::vector<int16_t>(2000, 0));
    return s;
}

std::vector<lpc::FrameCodes> encodeAll(const std::vector<int16_t>& samples) {
    LpcmEncoder encoder;
    std::vector<lpc::FrameCodes> frames;
    for (size_t f = 0; f + 180 <= samples.size(); f += 180) {
        float x[180];
        for (int i = 0; i < 180; ++i) x[i] = static_cast<float>(samples[f + static_cast<size_t>(i)]) / 32768.0f;
        lpc::FrameCodes c;
        lpc::encodeSamples(x, encoder.analysis, c);
        frames.push_back(c);
    }
    return frames;
}

// Compares the frames of both coders. spandsp's pitch field without error
// correction is the library's: the pitch code when both halves are voiced,
// else 2 x first half + second half.
void expectSameFrames(const std::vector<int16_t>& samples, const char* what) {
    const std::vector<lpc::FrameCodes> ours = encodeAll(samples);
    const std::vector<soundtest::OracleFrame> theirs = soundtest::oracleEncode(samples);
    ASSERT_EQ(ours.size(), theirs.size());
    size_t voiced = 0, differing = 0, voicing = 0;
    for (size_t f = 0; f < ours.size(); ++f) {
        const lpc::FrameCodes& a = ours[f];
        const soundtest::OracleFrame& b = theirs[f];
        const bool both = a.voiced[0] && a.voiced[1];
        voiced += both;
        const bool quiet = a.energy <= 4;
        bool same = a.pitch == b.pitchCode && a.energy == b.energy;
        if (!same) {
            ++voicing;
            EXPECT_TRUE(quiet) << what << " frame " << f << ": pitch " << a.pitch << " against " << b.pitchCode
                               << ", energy " << a.energy << " against " << b.energy;
        }
        const int count = both ? 10 : 4;  // what the library's frames carry
        for (int i = 0; i < count; ++i) {
            if (a.rc[i] == b.rc[i]) continue;
            same = false;
            if (!quiet) {
                EXPECT_LE(std::abs(a.rc[i] - b.rc[i]), 1) << what << " frame " << f << " coefficient " << i + 1;
            }
        }
        differing += !same;
    }
    EXPECT_GT(voiced, ours.size() / 5) << what;
    EXPECT_LE(voicing * 100, ours.size()) << what;   // at most 1 %
    EXPECT_LE(differing * 50, ours.size()) << what;  // at most 2 %
}

TEST(LpcmCodecTest, SpokenPhraseQuantisesAsSpandspDoes) {
    if (!soundtest::oracleAvailable()) GTEST_SKIP() << "spandsp is not installed";
    testhost::TempDir dir;
    const std::vector<int16_t> speech = soundtest::spokenPhrase(kPhrase, dir.Path());
    if (speech.empty()) GTEST_SKIP() << "espeak-ng is not installed";
    expectSameFrames(speech, "spoken");
}

TEST(LpcmCodecTest, SyntheticSpeechQuantisesAsSpandspDoes) {
    if (!soundtest::oracleAvailable()) GTEST_SKIP() << "spandsp is not installed";
    expectSameFrames(syntheticSpeech(), "synthetic");
}

// The synthesis, fed spandsp's own frames, gives spandsp's samples (which
// it truncates to 16 bits, and wraps past full scale).
TEST(LpcmCodecTest, SynthesisGivesSpandspsSamples) {
    if (!soundtest::oracleAvailable()) GTEST_SKIP() << "spandsp is not installed";
    const std::vector<int16_t> input = syntheticSpeech();
    const std::vector<soundtest::OracleFrame> frames = soundtest::oracleEncode(input);
    const std::vector<int16_t> theirs = soundtest::oracleDecode(frames);
    lpc::DecoderState state;
    size_t compared = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        lpc::FrameCodes c;
        c.pitch = frames[f].pitchCode;
        c.energy = frames[f].energy;
        for (int i = 0; i < 10; ++i) c.rc[i] = frames[f].rc[i];
        float out[180];
        ASSERT_EQ(lpc::decodeSamples(c, state, out), 180);
        for (int i = 0; i < 180; ++i) {
            const float v = out[i] * 32768.0f;
            if (std::fabs(v) >= 32767.0f) continue;
            ASSERT_NEAR(v, theirs[f * 180 + static_cast<size_t>(i)], 2.0f) << "frame " << f << " sample " << i;
            ++compared;
        }
    }
    EXPECT_GT(compared, input.size() * 9 / 10);
}

// Encode, pack, read back, decode: the library's frames through a stream.
// The voice comes out three frames late (two in the analysis, one in the
// synthesis) with its loudness and its pauses.
TEST(LpcmCodecTest, RoundTripKeepsTheEnvelope) {
    const std::vector<int16_t> input = syntheticSpeech();
    std::unique_ptr<bitstream, void (*)(bitstream*)> stream(bitstreamCreate(2048), bitstreamDestroy);
    LpcmEncoder encoder;
    LpcmDecoder decoder;
    std::vector<float> in, out;
    for (size_t f = 0; f + 180 <= input.size(); f += 180) {
        float x[180];
        for (int i = 0; i < 180; ++i) x[i] = static_cast<float>(input[f + static_cast<size_t>(i)]) / 32768.0f;
        in.insert(in.end(), x, x + 180);
        encodeFrame(stream.get(), x, encoder);
        float y[180];
        ASSERT_EQ(decodeFrame(stream.get(), y, decoder), 180);
        out.insert(out.end(), y, y + 180);
    }
    EXPECT_EQ(bitstreamCount(stream.get()), 0);
    const size_t frames = in.size() / 180;
    int loudAgree = 0, loud = 0, quiet = 0;
    for (size_t f = 2; f + 3 < frames; ++f) {
        const double a = soundtest::rmsOf(in, f * 180, 180);
        const double b = soundtest::rmsOf(out, (f + 3) * 180, 180);
        if (a < 0.01) {
            // Inside a pause (the synthesis glides out of the frame before).
            if (soundtest::rmsOf(in, (f - 2) * 180, 4 * 180) == 0.0) {
                ++quiet;
                EXPECT_LT(b, 0.01) << "frame " << f;
            }
            continue;
        }
        ++loud;
        if (b > a / 4 && b < a * 4) ++loudAgree;
    }
    EXPECT_GT(quiet, 5);
    EXPECT_GT(loud, 40);
    EXPECT_GE(loudAgree * 10, loud * 9);
}

}  // namespace
