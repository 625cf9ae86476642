// End to end through a Java host (com.qorvex.test.SoundSceneHost) on the
// wave-file device: a scene of moving sources with a reverb, played at the
// host's frame rate into the WAV file; and a phrase carried by the net
// phone from capture through the codec and a receiver back into it. Time
// runs on the test clock (W32_SetTestClock), which the host moves on by a
// frame between frames: the device, the microphone and the stream service's
// timer keep to it however slowly the machine runs the threads.
#include "support/DeviceTestSupport.h"
#include "support/JniSoundHost.h"
#include "support/SpeechSamples.h"

#include "JvmHost.h"

#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Played {
    uint32_t rate = 0;
    std::vector<float> left, right;  // -1..1
};

// The stereo 16-bit WAV the device wrote.
Played readPlayed(const std::string& bytes) {
    Played p;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return p;
    p.rate = soundtest::le32At(bytes, 24);
    const uint32_t data = soundtest::le32At(bytes, 40);
    for (size_t at = 44; at + 4 <= 44 + static_cast<size_t>(data) && at + 4 <= bytes.size(); at += 4) {
        int16_t l, r;
        std::memcpy(&l, bytes.data() + at, 2);
        std::memcpy(&r, bytes.data() + at + 2, 2);
        p.left.push_back(l / 32768.0f);
        p.right.push_back(r / 32768.0f);
    }
    return p;
}

// RMS in windows of 'window' seconds.
std::vector<double> envelope(const std::vector<float>& s, uint32_t rate, double window) {
    const size_t n = static_cast<size_t>(rate * window);
    std::vector<double> e;
    for (size_t at = 0; at + n <= s.size(); at += n) e.push_back(soundtest::rmsOf(s, at, n));
    return e;
}

// SoundSceneHost.pass: a frame's time on the test clock.
void JNICALL passFrame(JNIEnv*, jclass, jint millis) { W32_AdvanceTestClock(static_cast<uint32_t>(millis)); }

class HostEndToEndJniTest : public soundtest::DeviceFolder {
protected:
    void SetUp() override {
        soundtest::DeviceFolder::SetUp();
        dsx::UseMemoryDevice(false);  // the run-time devices
        played_ = dir.Path() + "/played.wav";
        setenv("UX7_SOUND_WAVE", played_.c_str(), 1);
        scene_ = testhost::Class("com/qorvex/test/SoundSceneHost");
        JNINativeMethod pass{const_cast<char*>("pass"), const_cast<char*>("(I)V"),
                             reinterpret_cast<void*>(passFrame)};
        ASSERT_EQ(env()->RegisterNatives(scene_, &pass, 1), 0);
        W32_SetTestClock(1, 1000);
    }
    void TearDown() override {
        unsetenv("UX7_SOUND_WAVE");
        unsetenv("UX7_CAPTURE_WAVE");
        EXPECT_EQ(testhost::TakeException(), "");
        soundtest::DeviceFolder::TearDown();
    }
    JNIEnv* env() { return host_.env(); }

    soundtest::SoundHost host_;  // loads the library under test
    std::string played_;
    jclass scene_ = nullptr;
};

TEST_F(HostEndToEndJniTest, MovingSourcesWithAReverbPanTowardTheNearerOne) {
    soundtest::writePcmWave("near.wav", 22050, 1, soundtest::sineSamples(22050, 220.0, 22050, 12000.0));
    soundtest::writePcmWave("far.wav", 22050, 1, soundtest::sineSamples(22050, 330.0, 22050, 12000.0));
    const int frames = 150, frameMillis = 20;  // 3 s at 50 frames a second
    jmethodID play = env()->GetStaticMethodID(scene_, "playScene", "(II)Ljava/lang/String;");
    ASSERT_NE(play, nullptr);
    auto log = static_cast<jstring>(env()->CallStaticObjectMethod(scene_, play, frames, frameMillis));
    ASSERT_EQ(testhost::TakeException(), "");
    ASSERT_NE(log, nullptr);
    const char* chars = env()->GetStringUTFChars(log, nullptr);
    const std::string text = chars;
    env()->ReleaseStringUTFChars(log, chars);
    env()->DeleteLocalRef(log);
    EXPECT_EQ(text.find("exception"), std::string::npos) << text;
    EXPECT_NE(text.find("Direct sound audio device initialized successfully"), std::string::npos) << text;

    const Played p = readPlayed(dir.Read("played.wav"));
    ASSERT_EQ(p.rate, 44100u);
    // As long as the host ran.
    const double seconds = static_cast<double>(p.left.size()) / p.rate;
    EXPECT_NEAR(seconds, frames * frameMillis / 1000.0, frameMillis / 1000.0);
    const double left = soundtest::rmsOf(p.left, 0, p.left.size());
    const double right = soundtest::rmsOf(p.right, 0, p.right.size());
    EXPECT_GT(right, 0.01);  // not silent
    EXPECT_GT(right, 2.0 * left);  // the near engine is on the right
    EXPECT_GT(left, 0.0);  // the far one is heard too
}

TEST_F(HostEndToEndJniTest, APhraseThroughCaptureCodecAndReceiverKeepsItsLengthAndEnvelope) {
    std::vector<int16_t> phrase = soundtest::spokenPhrase("Bandits at twelve o clock. Break left now.", dir.Path());
    if (phrase.empty()) {
        // Without espeak-ng: syllables of a synthetic voice with pauses.
        for (int s = 0; s < 6; ++s) {
            const std::vector<int16_t> syllable = soundtest::voicedSignal(2400, 55.0f + 5.0f * s, 70.0f, 0.6f);
            phrase.insert(phrase.end(), syllable.begin(), syllable.end());
            phrase.insert(phrase.end(), 1600, 0);
        }
    }
    // A second of silence before the phrase, as the microphone opens.
    std::vector<int16_t> voice(8000, 0);
    voice.insert(voice.end(), phrase.begin(), phrase.end());
    soundtest::writePcmWave("phrase.wav", 8000, 1, voice);
    const std::string capture = dir.Path() + "/phrase.wav";
    setenv("UX7_CAPTURE_WAVE", capture.c_str(), 1);

    const double phraseSeconds = static_cast<double>(voice.size()) / 8000.0;
    const int frameMillis = 20;
    const int frames = static_cast<int>((phraseSeconds + 1.5) * 1000.0 / frameMillis);
    jmethodID loop = env()->GetStaticMethodID(scene_, "loopBackVoice", "(II)I");
    ASSERT_NE(loop, nullptr);
    const jint carried = env()->CallStaticIntMethod(scene_, loop, frames, frameMillis);
    ASSERT_EQ(testhost::TakeException(), "");

    const Played p = readPlayed(dir.Read("played.wav"));
    ASSERT_EQ(p.rate, 44100u);
    std::vector<float> mono(p.left.size());
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (p.left[i] + p.right[i]);
    std::vector<float> in(voice.size());
    for (size_t i = 0; i < in.size(); ++i) in[i] = voice[i] / 32768.0f;
    const double window = 0.05;
    const std::vector<double> a = envelope(in, 8000, window);
    const std::vector<double> b = envelope(mono, 44100, window);
    ASSERT_GT(b.size(), a.size());
    // The voice comes out later (capture polling, packets, the output
    // buffers): find that lag by the envelopes' correlation.
    auto correlation = [&](size_t lag) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        const size_t n = a.size();
        for (size_t i = 0; i < n; ++i) {
            const double x = a[i], y = i + lag < b.size() ? b[i + lag] : 0.0;
            sa += x;
            sb += y;
            saa += x * x;
            sbb += y * y;
            sab += x * y;
        }
        const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
        return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0.0;
    };
    size_t bestLag = 0;
    double best = -1.0;
    for (size_t lag = 0; lag + a.size() <= b.size() + 20; ++lag) {
        const double c = correlation(lag);
        if (c > best) {
            best = c;
            bestLag = lag;
        }
    }
    // As long as it was spoken: the loud windows of both, counted alike.
    const double peakA = *std::max_element(a.begin(), a.end());
    const double peakB = *std::max_element(b.begin(), b.end());
    ASSERT_GT(peakB, 0.005);  // heard
    const auto loud = [](const std::vector<double>& e, double peak, size_t from, size_t count) {
        size_t n = 0;
        for (size_t i = from; i < from + count && i < e.size(); ++i) n += e[i] > 0.1 * peak;
        return n;
    };
    const size_t spoken = loud(a, peakA, 0, a.size());
    const size_t heard = loud(b, peakB, bestLag, a.size());
    const std::string figures = "correlation " + std::to_string(best) + ", lag " +
                                std::to_string(static_cast<double>(bestLag) * window) + " s, " +
                                std::to_string(heard) + " of " + std::to_string(spoken) + " loud windows, " +
                                std::to_string(carried) + " bytes";

    // On the test clock every run gives the same figures (with espeak-ng's
    // phrase: correlation 0.952, lag 0.70 s, 40 of 41 loud windows, 1,029
    // bytes; with the synthetic one: 0.979, 0.70 s, 38 of 36, 1,002 bytes),
    // so the limits are close to them. A codec that loses one frame in four
    // or every second one leaves gaps that bring the correlation to 0.70 or
    // 0.81 and the best lag to 0.35-0.45 s, and carries a quarter or half
    // fewer bytes; repeated frames play the phrase late and twice as long.
    EXPECT_GT(best, 0.9) << figures;
    // The delay of capture polling, packets and output buffers.
    EXPECT_GE(bestLag * window, 0.5) << figures;
    EXPECT_LE(bestLag * window, 0.9) << figures;
    EXPECT_GE(heard, spoken * 85 / 100) << figures;
    EXPECT_LE(heard, spoken * 115 / 100 + 1) << figures;
    // Every frame of the phrase is carried: 2,400 bits a second of it, less
    // a tenth for its pauses; at most all of it voiced, with each frame's
    // presence bit, the packets' headers and the voice gate open for half a
    // second after it.
    const double spokenSeconds = static_cast<double>(phrase.size()) / 8000.0;
    EXPECT_GE(carried, static_cast<jint>(spokenSeconds * 2400 / 8 * 0.9)) << figures;
    EXPECT_LE(carried, static_cast<jint>((spokenSeconds + 0.5) * 2400 / 8 * 1.2)) << figures;
}

}  // namespace
