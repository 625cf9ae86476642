// The recording mixer's lines against the platform's memory mixer.
#include "device/MixerLevels.h"
#include "support/SoundTestSupport.h"

#include "platform/DirectSound.h"
#include "platform/MultimediaTest.h"

#include <gtest/gtest.h>

using namespace snd;

namespace {

// Each argument sets one field, and `hasVolume` keeps its default. The default range is 0 to 65535
// with the control at 0, so a test has to pass a start value if it wants to read a level other
// than zero.
mmx::SourceLine line(DWORD type, DWORD id, DWORD control, DWORD maximum = 65535, DWORD value = 0) {
    mmx::SourceLine l;
    l.componentType = type;
    l.lineId = id;
    l.controlId = control;
    l.maximum = maximum;
    l.value = value;
    return l;
}

// A sound card's mixer: CD, wave output, line in and microphone on the
// speakers; line in and microphone on the recording side.
mmx::MixerScript soundCard() {
    // The order of both lists matters, because tests reach into them by position: `speakers[0]` is
    // the CD, `speakers[1]` the wave output and `recording[1]` the microphone. The microphone
    // stands on both sides under different ids (13/103 and 21/201), which keeps the Mic_out
    // control apart from the Mic input control.
    mmx::MixerScript s;
    s.mixers = 1;
    s.speakers = {line(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 10, 100),
                  line(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 11, 101),
                  line(0x1002 /* line in */, 12, 102),
                  line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 13, 103)};
    // The recording microphone starts at 32768 of 65535, so a level read back as 32768/65535 must
    // have come from this line; the others start at 0.
    s.recording = {line(0x1002, 20, 200), line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 21, 201, 65535, 32768)};
    return s;
}

// The memory mixer is shared by the whole test program, so it is reset before each test and again
// after it. A script left behind would give the next test a sound card it did not ask for.
class MixerLevelsTest : public soundtest::SoundFolder {
protected:
    void SetUp() override {
        soundtest::SoundFolder::SetUp();
        mmx::ResetMemoryMixer();
    }
    void TearDown() override {
        mmx::ResetMemoryMixer();
        soundtest::SoundFolder::TearDown();
    }
};

TEST_F(MixerLevelsTest, FindsTheWaveInputDevicesMixer) {
    EXPECT_EQ(MixerLevels::findRecordingMixer(), -1);  // no device
    mmx::MixerScript s = soundCard();
    s.mixerId = 0;
    mmx::UseMemoryMixer(s);
    EXPECT_EQ(MixerLevels::findRecordingMixer(), 0);
    EXPECT_EQ(mmx::OpenWaveInputs(), 0);  // closed again
    const WAVEFORMATEX f = mmx::LastWaveInputFormat();
    EXPECT_EQ(f.nSamplesPerSec, 8000u);
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.wBitsPerSample, 16);
    // The mixer lookup now fails after the wave input has been opened. The answer is -1, and the
    // input must still be closed, hence the second count of open inputs.
    mmx::MemoryMixer().mixerGetId = MMSYSERR_NODRIVER;
    EXPECT_EQ(MixerLevels::findRecordingMixer(), -1);
    EXPECT_EQ(mmx::OpenWaveInputs(), 0);
}

// With no mixer at all the open fails without a log line, unlike a mixer that is there but breaks,
// which logs one.
TEST_F(MixerLevelsTest, NoMixerInTheSystemIsQuiet) {
    MixerLevels m;
    EXPECT_FALSE(m.openMixerLines(0));
    EXPECT_EQ(drainAll(), "");
    EXPECT_EQ(m.getLineLevel(kMixerMicInput), 0.0f);
    EXPECT_FALSE(m.setLineLevel(kMixerMicInput, 0.5f));
}

// The log order is fixed: the speaker side first, in the card's order, then the recording side.
// The line in on either side is passed over without a line of its own.
TEST_F(MixerLevelsTest, FindsTheFourLinesAndLogsThem) {
    mmx::UseMemoryMixer(soundCard());
    MixerLevels m;
    ASSERT_TRUE(m.openMixerLines(0));
    EXPECT_EQ(drainAll(),
              "CD volume control found\nMaster volume control found\nMic_out volume control found\n"
              "Mic input control found\n");
    for (int32_t e : {kMixerCd, kMixerMaster, kMixerMicOut, kMixerMicInput}) EXPECT_TRUE(m.isPresent(e)) << e;
    EXPECT_FALSE(m.isPresent(0));
    EXPECT_FALSE(m.isPresent(5));
    EXPECT_FLOAT_EQ(m.getLineLevel(kMixerMicInput), 32768.0f / 65535.0f);
    EXPECT_EQ(mmx::OpenMixers(), 1);
    // Opening again gives the first mixer back.
    ASSERT_TRUE(m.openMixerLines(0));
    EXPECT_EQ(mmx::OpenMixers(), 1);
    m.close();
    EXPECT_EQ(mmx::OpenMixers(), 0);
}

// A level is clamped to 0..1, multiplied by the maximum and cut to a whole number: 0.5 * 65535 =
// 32767.5 is stored as 32767, and 0.25 gives 16383. A level out of range still counts as success,
// while an unknown line number is refused.
TEST_F(MixerLevelsTest, LevelsAreFractionsOfTheMaximum) {
    mmx::UseMemoryMixer(soundCard());
    MixerLevels m;
    ASSERT_TRUE(m.openMixerLines(0));
    const struct {
        float level;
        DWORD value;
    } cases[] = {{1.0f, 65535}, {3.4f, 65535}, {0.5f, 32767}, {0.0f, 0}, {1e-6f, 0}, {-0.5f, 0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(m.setLineLevel(kMixerMicInput, c.level)) << c.level;
        EXPECT_EQ(mmx::MemoryMixer().recording[1].value, c.value) << c.level;
    }
    EXPECT_TRUE(m.setLineLevel(kMixerCd, 0.25f));
    EXPECT_EQ(mmx::MemoryMixer().speakers[0].value, 16383u);
    EXPECT_FALSE(m.setLineLevel(17, 0.5f));
    EXPECT_FALSE(m.setLineLevel(-1, 0.5f));
    mmx::MemoryMixer().setDetails = MMSYSERR_ERROR;
    EXPECT_FALSE(m.setLineLevel(kMixerMicInput, 0.5f));
    // A failed read gives 0.0, the same answer as for a line that is absent, so callers need
    // `isPresent` to tell a silent line from a missing one.
    mmx::MemoryMixer().getDetails = MMSYSERR_ERROR;
    EXPECT_EQ(m.getLineLevel(kMixerMicInput), 0.0f);
}

TEST_F(MixerLevelsTest, ALineNeverFoundReadsZero) {
    mmx::MixerScript s = soundCard();
    s.recording.pop_back();  // no microphone to record from
    // The line itself stays on the card, but without a volume control it counts as not found.
    // Neither gap makes `openMixerLines` fail.
    s.speakers[1].hasVolume = false;  // wave output without a volume control
    mmx::UseMemoryMixer(s);
    MixerLevels m;
    ASSERT_TRUE(m.openMixerLines(0));
    EXPECT_EQ(drainAll(), "CD volume control found\nMic_out volume control found\n");
    EXPECT_EQ(m.getLineLevel(kMixerMicInput), 0.0f);
    EXPECT_FALSE(m.isPresent(kMixerMaster));
}

TEST_F(MixerLevelsTest, EveryFailureIsTheOneLine) {
    const struct {
        const char* what;
        void (*breakIt)(mmx::MixerScript&);
    } cases[] = {
        {"open", [](mmx::MixerScript& s) { s.open = MMSYSERR_ERROR; }},
        {"capabilities", [](mmx::MixerScript& s) { s.caps = MMSYSERR_ERROR; }},
        {"no speakers", [](mmx::MixerScript& s) { s.hasSpeakers = false; }},
        {"no recording side", [](mmx::MixerScript& s) { s.hasRecording = false; }},
        {"a source that cannot be read", [](mmx::MixerScript& s) { s.brokenLines.insert(12); }},
    };
    for (const auto& c : cases) {
        mmx::ResetMemoryMixer();
        mmx::MixerScript s = soundCard();
        c.breakIt(s);
        mmx::UseMemoryMixer(s);
        MixerLevels m;
        EXPECT_FALSE(m.openMixerLines(0)) << c.what;
        const std::string log = drainAll();
        // The message is 20 characters long and must end the log with no line feed after it.
        // Comparing just the tail leaves room for lines logged before the failing step.
        EXPECT_EQ(log.substr(log.size() - 20), "Mixer not accessible") << c.what;
    }
}

}  // namespace
