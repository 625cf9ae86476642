/*
 * Checks how an MP3 file's format is taken from the four bytes of its first frame header, and that
 * the file is then read as plain bytes. Opening reads the header and goes back to the start, so
 * the header is also the first data a caller gets. A header that gives no usable format raises,
 * while a missing file just makes `open` return false.
 */
#include "io/MP3File.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace snd;
using soundtest::raisedText;

namespace {

class MP3FileTest : public soundtest::SoundFolder {};

// Appending byte by byte keeps zero bytes, which would end a string built from a plain literal.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

}  // namespace

// Bits 2-3 of the third byte pick the rate: 0x90 gives index 0 (44100), 0x94 index 1 (48000), 0x98
// index 2 (32000). The top two bits of the fourth byte give the channels: 0xC4 has both set and
// means one, other values mean two.
TEST_F(MP3FileTest, HeaderGivesRateAndChannels) {
    struct Case {
        std::string header;
        uint32_t rate;
        uint32_t channels;
    } cases[] = {
        {bytes({0xFF, 0xFA, 0x90, 0x44}), 44100, 2},
        {bytes({0xFF, 0xFA, 0x94, 0xC4}), 48000, 1},  // index 1, single channel
        {bytes({0xFF, 0xFA, 0x98, 0x44}), 32000, 2},
        {bytes({0xFF, 0xFA, 0x92, 0x44}), 44100, 2},  // pad bit set
        {bytes({0xFF, 0xFB, 0x90, 0x84}), 44100, 2},  // dual channel
        {bytes({0xFF, 0xF2, 0x94, 0xC0}), 48000, 1},  // MPEG-2 bits: still the MPEG-1 table
        {bytes({0x00, 0x00, 0x08, 0xC0}), 32000, 1},  // no sync tested
    };
    for (const Case& c : cases) {
        dir.Write("shot.mp3", c.header + std::string(100, '\x11'));
        MP3File mp3;
        ASSERT_TRUE(mp3.open("shot.mp3", kOpenRead));
        EXPECT_EQ(mp3.format()->sampleRate(), c.rate);
        EXPECT_EQ(mp3.format()->channels(), c.channels);
        EXPECT_EQ(mp3.format()->bitsPerSample(), 16u);
        EXPECT_EQ(mp3.format()->formatTag(), 85);
        EXPECT_EQ(mp3.position(), 0u);
        EXPECT_EQ(mp3.sampleCount(), 0u);
        EXPECT_EQ(mp3.dataSize(), 104u);
        std::string first(4, '\0');
        EXPECT_EQ(mp3.read(&first[0], 4, false), 4u);
        EXPECT_EQ(first, c.header);
    }
}

// 0x9C holds rate index 3, which comes out as rate 0 and is refused by the format's own setter.
// Three bytes or none are too few for a header.
TEST_F(MP3FileTest, BadHeadersRaise) {
    struct Case {
        std::string content;
        const char* raised;
    } cases[] = {
        {bytes({0xFF, 0xFA, 0x9C, 0x44}), "Invlaid sampling rate : SR = 0\n"},
        {bytes({0xFF, 0xFA, 0x90}), "Cannot read format [bad.mp3]\n"},
        {"", "Cannot read format [bad.mp3]\n"},
    };
    for (const Case& c : cases) {
        dir.Write("bad.mp3", c.content);
        MP3File mp3;
        EXPECT_EQ(raisedText([&] { mp3.open("bad.mp3", kOpenRead); }), c.raised);
    }
    MP3File missing;
    EXPECT_FALSE(missing.open("none.mp3", kOpenRead));
}

TEST_F(MP3FileTest, FormatComesOnlyFromTheFile) {
    dir.Write("a.mp3", bytes({0xFF, 0xFA, 0x90, 0x44}) + "rest");
    MP3File mp3;
    SmallFmt other;
    EXPECT_FALSE(mp3.setFormat(&other));
    ASSERT_TRUE(mp3.open("a.mp3", kOpenRead));
    // The file is 8 bytes long, so from 6 the read takes "st", wraps to the start and takes 6
    // more, header included.
    mp3.seek(6);
    std::string out(8, '\0');
    EXPECT_EQ(mp3.read(&out[0], 8, true), 8u);
    EXPECT_EQ(out, "st" + bytes({0xFF, 0xFA, 0x90, 0x44}) + "re");
    mp3.close();
    EXPECT_EQ(mp3.read(&out[0], 8, true), 0u);
}
