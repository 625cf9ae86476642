/*
 * Checks headerless sample files, whose format comes from defaults, from `setFormat` or from a
 * text file of the same name ending in .fmt. That side file is read when `open` gets
 * `kOpenSideFile`, after the sample file itself is open. Unknown or incomplete entries are logged
 * and skipped, while a value the format refuses raises out of `open`. Further tests cover looping
 * reads and how the open flags carry over from one open to the next.
 */
#include "base/SoundLog.h"
#include "io/RawFile.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace snd;
using soundtest::raisedText;
using soundtest::ramp;

namespace {

class RawFileTest : public soundtest::SoundFolder {};

}  // namespace

TEST_F(RawFileTest, WithoutSideFileItIs44kMono16Bit) {
    dir.Write("gun.raw", ramp(1000));
    dir.Write("gun.fmt", "sr 8000\n");  // not asked for
    RawFile raw;
    ASSERT_TRUE(raw.open("GUN.RAW", kOpenRead));
    EXPECT_EQ(raw.format()->sampleRate(), 44100u);
    EXPECT_EQ(raw.format()->channels(), 1u);
    EXPECT_EQ(raw.format()->bitsPerSample(), 16u);
    EXPECT_EQ(raw.dataSize(), 1000u);
    // 1000 bytes at 2 bytes a sample make 500. The 8000 Hz in gun.fmt has no effect without the
    // side-file flag.
    EXPECT_EQ(raw.sampleCount(), 500u);
    EXPECT_EQ(raw.position(), 0u);
    EXPECT_EQ(raw.cueCount(), 0u);
    EXPECT_EQ(raw.loop(0), nullptr);
}

// Entries are pairs of a key and a number, split at any white space, with case ignored in keys. A
// word not followed by a number is logged and skipped alone: in "sr x chs 2" both "sr" and "x" are
// reported and "chs 2" still counts. "rate 8000" is a proper pair with an unknown key, so it gives
// one line.
TEST_F(RawFileTest, SideFileSetsTheFormat) {
    struct Case {
        const char* side;
        uint32_t rate, channels, bits;
        const char* log;
    } cases[] = {
        {"sr 22050\nchs 2\n", 22050, 2, 16, ""},
        {"sr 22050 chs 2", 22050, 2, 16, ""},
        {"SR 11025\r\nBits 8\r\n", 11025, 1, 8, ""},
        {"rate 8000\n", 44100, 1, 16, "ERROR !invalid key rate in gun.fmt\n"},
        {"sr\nchs 2\n", 44100, 2, 16, "ERROR !invalid arguments sr in gun.fmt\n"},
        {"sr x chs 2", 44100, 2, 16, "ERROR !invalid arguments sr in gun.fmt\nERROR !invalid arguments x in gun.fmt\n"},
        {"chs", 44100, 1, 16, "ERROR !invalid arguments chs in gun.fmt\n"},
        {"", 44100, 1, 16, ""},
    };
    for (const Case& c : cases) {
        dir.Write("gun.raw", ramp(1000));
        dir.Write("gun.fmt", c.side);
        // The log is compared whole, so lines from the previous case must be gone before the open.
        resetSoundLog();
        RawFile raw;
        ASSERT_TRUE(raw.open("gun.raw", kOpenRead | kOpenSideFile)) << c.side;
        EXPECT_EQ(raw.format()->sampleRate(), c.rate) << c.side;
        EXPECT_EQ(raw.format()->channels(), c.channels) << c.side;
        EXPECT_EQ(raw.format()->bitsPerSample(), c.bits) << c.side;
        EXPECT_EQ(drainAll(), c.log) << c.side;
    }
}

TEST_F(RawFileTest, SideFileCountsFramesOfItsFormat) {
    dir.Write("gun.raw", ramp(1000));
    dir.Write("gun.fmt", "sr 22050\nchs 2\n");
    RawFile raw;
    ASSERT_TRUE(raw.open("gun.raw", kOpenRead | kOpenSideFile));
    // A frame is now 2 channels of 2 bytes, so 1000 bytes hold 250.
    EXPECT_EQ(raw.sampleCount(), 250u);
}

// Numbers pass through a signed 32-bit value: -5 is printed as it was written, and a number too
// long to fit stops at 2147483647. Both are then refused as rates.
TEST_F(RawFileTest, RefusedSideFileValueRaisesOutOfOpen) {
    dir.Write("gun.raw", ramp(10));
    struct Case {
        const char* side;
        const char* raised;
    } cases[] = {
        {"bits 12", "Invalid num bits : 12\n"},
        {"sr 0", "Invlaid sampling rate : SR = 0\n"},
        {"chs 16", "Invalid num channels : 16\n"},
        {"sr -5", "Invlaid sampling rate : SR = -5\n"},
        {"sr 99999999999999", "Invlaid sampling rate : SR = 2147483647\n"},
    };
    for (const Case& c : cases) {
        dir.Write("gun.fmt", c.side);
        RawFile raw;
        EXPECT_EQ(raisedText([&] { raw.open("gun.raw", kOpenRead | kOpenSideFile); }), c.raised) << c.side;
        // The sample file stays open.
        char buffer[10];
        EXPECT_EQ(raw.read(buffer, 10, false), 10u) << c.side;
    }
}

TEST_F(RawFileTest, MissingSideFileOrSampleFile) {
    dir.Write("quiet.raw", ramp(4));
    RawFile raw;
    // A missing side file is no error and leaves the default format.
    EXPECT_TRUE(raw.open("quiet.raw", kOpenRead | kOpenSideFile));
    EXPECT_EQ(raw.format()->sampleRate(), 44100u);
    // The failed open also gives up quiet.raw, so the read and write below find nothing open.
    EXPECT_FALSE(raw.open("missing.raw", kOpenRead));
    char buffer[4];
    EXPECT_EQ(raw.read(buffer, 4, false), 0u);
    EXPECT_EQ(raw.write(buffer, 4), 0u);
}

// At most three letters are written over the extension, and it never grows: "ra" becomes "fm" and
// "r" becomes "f". A longer one is cut, so "wave" becomes "fmt", and a name without a dot gets
// ".fmt" added.
TEST(RawSideFileName, ExtensionIsOverwrittenInPlace) {
    struct Case {
        const char* sample;
        const char* side;
    } cases[] = {
        {"a.raw", "a.fmt"},       {"a.wave", "a.fmt"},  {"a.ra", "a.fm"},
        {"a.r", "a.f"},           {"a.", "a."},         {"noext", "noext.fmt"},
        {"dir.v\\x.pcm", "dir.v\\x.fmt"},               {"dir.v\\x", "dir.fmt"},
    };
    for (const Case& c : cases) EXPECT_EQ(RawFile::sideFileName(c.sample), c.side) << c.sample;
}

TEST_F(RawFileTest, LoopingReadWrapsOnce) {
    std::string data = ramp(100);
    dir.Write("r.raw", data);
    RawFile raw;
    ASSERT_TRUE(raw.open("r.raw", kOpenRead));
    raw.seek(60);
    std::string out(100, '\0');
    // From 60 there are 40 bytes to the end, and the other 60 come from the start.
    EXPECT_EQ(raw.read(&out[0], 100, true), 100u);
    EXPECT_EQ(out, data.substr(60) + data.substr(0, 60));
    // At most one wrap per call.
    raw.seek(90);
    std::string big(300, '\0');
    // The 10 bytes left plus one full pass of 100 make 110, so a caller asking for more than that
    // must check the count and read again.
    EXPECT_EQ(raw.read(&big[0], 300, true), 110u);
    raw.seek(90);
    EXPECT_EQ(raw.read(&big[0], 300, false), 10u);
}

TEST_F(RawFileTest, FormatAndFlagRules) {
    RawFile raw;
    SmallFmt stereo;
    stereo.set(48000, 2, 16);
    // The format can be set before any file is open. The MP3 format and null are refused below
    // with false, not with a raised error.
    EXPECT_TRUE(raw.setFormat(&stereo));
    EXPECT_EQ(raw.format()->sampleRate(), 48000u);
    MP3Format mp3;
    EXPECT_FALSE(raw.setFormat(&mp3));
    EXPECT_FALSE(raw.setFormat(nullptr));

    // A flag word of 0 reuses the previous open's flags.
    dir.Write("w.raw", "abcd");
    ASSERT_TRUE(raw.open("w.raw", kOpenRead));
    // The reused flags are those of the line above, so the file is read-only again and the write
    // below returns 0.
    ASSERT_TRUE(raw.open("w.raw", 0));
    char buffer[4];
    EXPECT_EQ(raw.read(buffer, 4, false), 4u);
    EXPECT_EQ(raw.write("zz", 2), 0u);  // read-only
    raw.close();
    EXPECT_EQ(raw.read(buffer, 4, false), 0u);

    // Create opens read-write, keeping what the file holds.
    ASSERT_TRUE(raw.open("w.raw", kOpenCreate));
    EXPECT_EQ(raw.write("XY", 2), 2u);
    raw.close();
    EXPECT_EQ(dir.Read("w.raw"), "XYcd");
}
