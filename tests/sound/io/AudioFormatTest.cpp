/*
 * Checks the two holders of an audio format against each other and against WAVEFORMATEX records.
 * SmallFmt packs rate, sample size and channels into one 32-bit word, and its setters raise an
 * error on a value that does not fit. StdRiffFormat keeps a whole record as a chunk of data and
 * takes values unchecked, so a bad value shows up when it is copied into a SmallFmt. `raisedText`
 * runs a call and returns the text it raised, empty when nothing was, and tests then look at the
 * format to see what a refused call left behind.
 */
#include "io/RiffFormat.h"
#include "io/SmallFmt.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

using namespace snd;
using soundtest::raisedText;

namespace {

class AudioFormatTest : public soundtest::SoundFolder {};

}  // namespace

TEST_F(AudioFormatTest, NewSmallFmtIs44kMono16Bit) {
    SmallFmt format;
    // Read from the top, the word is 0xAC44 = 44100 in bits 8-27, 4 in bits 4-7 for 2^4 = 16 bits,
    // and 1 channel in bits 0-3.
    EXPECT_EQ(format.word(), 0xAC4441u);
    EXPECT_TRUE(format.isValid());
    EXPECT_EQ(format.sampleRate(), 44100u);
    EXPECT_EQ(format.channels(), 1u);
    EXPECT_EQ(format.bitsPerSample(), 16u);
    EXPECT_EQ(format.formatTag(), 1);
    EXPECT_TRUE(format.isPcm());
    EXPECT_EQ(format.blockAlign(), 2u);
    EXPECT_EQ(format.bytesPerSecond(), 88200u);
    EXPECT_EQ(format.rawSize(), 4u);
    EXPECT_EQ(format.waveFormat(), nullptr);
    EXPECT_FALSE(SmallFmt(0).isValid());
}

// The rate has 20 bits, so 1048575 (2^20 - 1) is the highest that fits. 0xFFFFFFFF is refused as
// too large but printed as a signed number, hence the -1.
TEST_F(AudioFormatTest, SampleRateSetter) {
    struct Case {
        uint32_t rate;
        const char* raised;
    } cases[] = {
        {1, ""},
        {22050, ""},
        {1048575, ""},
        {1048576, "Invlaid sampling rate : SR = 1048576\n"},
        {0, "Invlaid sampling rate : SR = 0\n"},
        {0xFFFFFFFFu, "Invlaid sampling rate : SR = -1\n"},  // compared unsigned
    };
    for (const Case& c : cases) {
        SmallFmt format(0xF0AC4441u);  // bits 28-31 stay as they are
        EXPECT_EQ(raisedText([&] { format.setSampleRate(c.rate); }), c.raised) << c.rate;
        // A refused rate leaves the word untouched. An accepted one replaces bits 8-27 alone:
        // 22050 is 0x5622, which gives 0xF0562241.
        uint32_t expected = *c.raised ? 0xF0AC4441u : (0xF0000041u | (c.rate << 8));
        EXPECT_EQ(format.word(), expected) << c.rate;
    }
}

// Four bits hold the count, so 1 to 15 fit. After a refusal the single channel of a new format is
// still there.
TEST_F(AudioFormatTest, ChannelSetter) {
    struct Case {
        uint32_t count;
        const char* raised;
    } cases[] = {
        {1, ""},
        {2, ""},
        {15, ""},
        {16, "Invalid num channels : 16\n"},
        {0, "Invalid num channels : 0\n"},
    };
    for (const Case& c : cases) {
        SmallFmt format;
        EXPECT_EQ(raisedText([&] { format.setChannels(c.count); }), c.raised) << c.count;
        EXPECT_EQ(format.channels(), *c.raised ? 1u : c.count) << c.count;
    }
}

// Just the exponent is stored, so 32768 = 2^15 is the largest size four bits can hold and 65536
// would need a fifth. Refused sizes leave the exponent at 4, the 16 bits of a new format.
TEST_F(AudioFormatTest, BitsSetterTakesPowersOfTwo) {
    struct Case {
        uint32_t bits;
        uint32_t exponent;  // in bits 4-7
        const char* raised;
    } cases[] = {
        {1, 0, ""},
        {8, 3, ""},
        {16, 4, ""},
        {32768, 15, ""},
        {24, 4, "Invalid num bits : 24\n"},
        {65536, 4, "Invalid num bits : 65536\n"},
        {0, 4, "Invalid num bits : 0\n"},
        {3, 4, "Invalid num bits : 3\n"},
    };
    for (const Case& c : cases) {
        SmallFmt format;
        EXPECT_EQ(raisedText([&] { format.setBitsPerSample(c.bits); }), c.raised) << c.bits;
        EXPECT_EQ((format.word() >> 4) & 0xF, c.exponent) << c.bits;
    }
}

TEST_F(AudioFormatTest, SetChecksEachValueInTurn) {
    SmallFmt format;
    format.set(22050, 2, 0);
    EXPECT_EQ(format.sampleRate(), 22050u);
    EXPECT_EQ(format.channels(), 2u);
    EXPECT_EQ(format.bitsPerSample(), 16u);  // bits 0 stands for 16

    // Values set before the failing one keep their new values.
    EXPECT_EQ(raisedText([&] { format.set(11025, 16, 8); }), "Invalid num channels : 16\n");
    // The order is rate, channels, bits. The rate 11025 was stored before 16 channels was refused,
    // and the 8 bits were never reached, so 16 stands.
    EXPECT_EQ(format.sampleRate(), 11025u);
    EXPECT_EQ(format.channels(), 2u);
    EXPECT_EQ(format.bitsPerSample(), 16u);
}

TEST_F(AudioFormatTest, WaveFormatRecords) {
    SmallFmt format;
    format.set(22050, 2, 8);
    WaveFormatEx record;
    // A value that must not survive: `toWaveFormat` has to write 0 here, as a reader would take 99
    // for the number of extra bytes after the record.
    record.cbSize = 99;
    format.toWaveFormat(record);
    EXPECT_EQ(record.wFormatTag, 1);
    EXPECT_EQ(record.nChannels, 2);
    EXPECT_EQ(record.nSamplesPerSec, 22050u);
    // Block size and byte rate are worked out from the packed word: 2 channels of 1 byte make 2
    // bytes a frame, and 2 * 22050 = 44100 bytes a second.
    EXPECT_EQ(record.nBlockAlign, 2);
    EXPECT_EQ(record.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(record.wBitsPerSample, 8);
    EXPECT_EQ(record.cbSize, 0);

    // An MP3 format writes tag 1 but answers 85.
    MP3Format mp3;
    mp3.toWaveFormat(record);
    EXPECT_EQ(record.wFormatTag, 1);
    EXPECT_EQ(mp3.formatTag(), 85);
    EXPECT_FALSE(mp3.isPcm());

    WaveFormatEx in;
    in.wFormatTag = 85;  // not looked at
    in.nChannels = 2;
    in.nSamplesPerSec = 48000;
    // A size of 0 is read as 16 bits, as in `set`. The channel count gets no such default, and 0
    // raises.
    in.wBitsPerSample = 0;
    SmallFmt from;
    from.fromWaveFormat(in);
    EXPECT_EQ(from.sampleRate(), 48000u);
    EXPECT_EQ(from.channels(), 2u);
    EXPECT_EQ(from.bitsPerSample(), 16u);
    in.nChannels = 0;
    EXPECT_EQ(raisedText([&] { from.fromWaveFormat(in); }), "Invalid num channels : 0\n");
}

TEST_F(AudioFormatTest, CopiesAreChecked) {
    SmallFmt target;
    EXPECT_EQ(raisedText([&] { target.copyFrom(nullptr); }), "Null pointer not allowed.\n");
    EXPECT_EQ(raisedText([&] { target.assign(nullptr); }), "Null pointer not allowed.\n");

    StdRiffFormat riff;
    // StdRiffFormat accepts 24 bits without complaint; the refusal comes from the SmallFmt it is
    // copied to, which has no exponent for 24.
    riff.set(32000, 2, 24);
    EXPECT_EQ(raisedText([&] { target.copyFrom(&riff); }), "Invalid num bits : 24\n");
    riff.set(32000, 2, 8);
    target.assign(&riff);
    EXPECT_EQ(target.sampleRate(), 32000u);
    EXPECT_EQ(target.channels(), 2u);
    EXPECT_EQ(target.bitsPerSample(), 8u);

    // copyWord takes the word unchecked.
    SmallFmt odd(0x12345678u);
    target.copyWord(&odd);
    EXPECT_EQ(target.word(), 0x12345678u);
}

TEST_F(AudioFormatTest, StdRiffFormatSettersAreUncheckedAndMakePcm) {
    StdRiffFormat format;
    EXPECT_TRUE(format.isValid());
    EXPECT_EQ(format.sampleRate(), 44100u);
    EXPECT_EQ(format.blockAlign(), 2u);
    EXPECT_EQ(format.bytesPerSecond(), 88200u);
    format.setBitsPerSample(24);
    format.setChannels(3);
    // The setters keep the derived fields in step: 3 channels of 24 bits are 9 bytes a frame, and
    // the stored byte rate follows with 9 * 44100.
    EXPECT_EQ(format.blockAlign(), 9u);
    EXPECT_EQ(format.byteRateField(), 9u * 44100u);
    format.set(8000, 1, 0);  // bits 0 stays 0
    EXPECT_EQ(format.bitsPerSample(), 0u);
    EXPECT_EQ(format.blockAlign(), 0u);
    EXPECT_EQ(format.rawSize(), 18u);
    EXPECT_EQ(format.rawData(), format.waveFormat());
}

TEST_F(AudioFormatTest, StdRiffFormatRecordsOnlyForPcm) {
    StdRiffFormat format;
    format.set(22050, 2, 16);
    WaveFormatEx record;
    format.toWaveFormat(record);
    EXPECT_EQ(record.nSamplesPerSec, 22050u);
    EXPECT_EQ(record.nBlockAlign, 4);

    WaveFormatEx mp3;
    mp3.wFormatTag = 85;
    // A rate of 1 would be easy to spot if the record were taken in spite of its tag.
    mp3.nSamplesPerSec = 1;
    format.fromWaveFormat(mp3);
    EXPECT_EQ(format.sampleRate(), 22050u);  // unchanged

    WaveFormatEx pcm;
    pcm.wFormatTag = 1;
    pcm.nChannels = 1;
    pcm.nSamplesPerSec = 11025;
    pcm.nAvgBytesPerSec = 11025;
    pcm.nBlockAlign = 1;
    pcm.wBitsPerSample = 8;
    format.fromWaveFormat(pcm);
    EXPECT_EQ(format.sampleRate(), 11025u);
    EXPECT_EQ(format.bitsPerSample(), 8u);

    // A non-PCM chunk leaves a record alone.
    format.free();
    format.resize(18, true);
    WaveFormatEx untouched;
    // The 7 is a marker: if `toWaveFormat` wrote anything, the channel count would change.
    untouched.nChannels = 7;
    format.toWaveFormat(untouched);
    EXPECT_EQ(untouched.nChannels, 7);
}

TEST_F(AudioFormatTest, FieldsWithoutDataRaiseNoData) {
    StdRiffFormat format;
    format.free();
    EXPECT_FALSE(format.isValid());
    EXPECT_EQ(raisedText([&] { format.sampleRate(); }), "No data");
    EXPECT_EQ(raisedText([&] { format.setChannels(2); }), "No data");
    // Reading and setting a field each raised once, so there are two lines; `isValid` can be asked
    // without data and adds none. The log ends each message with a line feed that the raised text
    // itself lacks.
    EXPECT_EQ(drainAll(), "No data\nNo data\n");
}
