/*
 * Checks chunk identifiers, plain chunks and format descriptions against bytes spelled out by
 * hand. Input goes into a file through openWith, which leaves the shared `file` ready for a
 * chunk's read; output goes through write into a file that is closed before its bytes are
 * compared. The reads start at the size field, because the identifier is the caller's to read, so
 * read input lacks it while written output has it.
 */
#include "io/BinaryFile.h"
#include "io/RiffData.h"
#include "io/RiffFormat.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace snd;
using soundtest::le16;
using soundtest::le32;

namespace {

class RiffChunkTest : public soundtest::SoundFolder {
protected:
    // A file holding the bytes, opened for reading.
    void openWith(const std::string& bytes) {
        dir.Write("chunk.bin", bytes);
        // A failing ASSERT leaves just this helper, so the test body would carry on with a file
        // that did not open. Tests call this repeatedly without closing, so open has to accept a
        // file object already in use.
        ASSERT_TRUE(file.open("chunk.bin", 0));
    }
    BinaryFile file;
};

}  // namespace

TEST(ChunkIdTest, TextAndStoredValueAgree) {
    EXPECT_EQ(makeChunkId("LIST"), fourCC("LIST"));
    EXPECT_EQ(makeChunkId("LIST"), 0x5453494Cu);  // bytes L, I, S, T in file order
    // Text shorter than four letters is filled with spaces and longer text is cut after four, but
    // null gives 0 rather than four spaces.
    EXPECT_EQ(makeChunkId("fmt"), fourCC("fmt "));
    EXPECT_EQ(makeChunkId("a"), fourCC("a   "));
    EXPECT_EQ(makeChunkId("datasize"), fourCC("data"));
    EXPECT_EQ(makeChunkId(nullptr), 0u);
    EXPECT_STREQ(chunkIdText(fourCC("smpl")), "smpl");
}

TEST_F(RiffChunkTest, ResizeToTheSameSizeKeepsTheData) {
    RiffData chunk(fourCC("junk"));
    chunk.resize(4, false);
    std::memcpy(chunk.data(), "abcd", 4);
    // Asking for the same size leaves the bytes alone even with the flag set. A new size with the
    // flag gives zeros throughout, so "abcd" is not carried over into the six bytes.
    chunk.resize(4, true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.data()), 4), "abcd");
    chunk.resize(6, true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.data()), 6), std::string(6, '\0'));
    // The 8-byte header counts too: 8 + 6 = 14.
    EXPECT_EQ(chunk.totalSize(), 14u);
    chunk.resize(0, false);
    EXPECT_EQ(chunk.data(), nullptr);
    EXPECT_EQ(chunk.size(), 0u);
}

TEST_F(RiffChunkTest, CopyNeedsData) {
    RiffData empty, full(fourCC("abcd")), copy;
    EXPECT_FALSE(copy.copyFrom(&empty));
    EXPECT_FALSE(copy.copyFrom(nullptr));
    full.resize(3, false);
    std::memcpy(full.data(), "xyz", 3);
    EXPECT_TRUE(copy.copyFrom(&full));
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.data()), 3), "xyz");
}

TEST_F(RiffChunkTest, WriteHasNoPadByteAndReadsBack) {
    RiffData chunk(fourCC("odd "));
    chunk.resize(5, false);
    std::memcpy(chunk.data(), "12345", 5);
    ASSERT_TRUE(file.open("out.bin", 2));
    EXPECT_TRUE(chunk.write(file));
    file.close();
    std::string bytes = dir.Read("out.bin");
    // The odd length gets no pad byte: 4 + 4 + 5 = 13.
    EXPECT_EQ(bytes, "odd " + le32(5) + "12345");
    EXPECT_EQ(bytes.size(), 13u);

    openWith(bytes.substr(4));  // the caller reads the identifier
    RiffData back(fourCC("odd "));
    EXPECT_TRUE(back.read(file));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.data()), 5), "12345");
}

TEST_F(RiffChunkTest, ReadFailsOnShortData) {
    openWith(le32(10) + "abc");
    RiffData chunk;
    EXPECT_FALSE(chunk.read(file));
    // Two bytes cannot even fill the 32-bit size, whereas the input before has a size but too few
    // bytes behind it.
    openWith("ab");
    EXPECT_FALSE(chunk.read(file));
}

TEST_F(RiffChunkTest, SizeBeyondTheFileAllocatesNothing) {
    // A 12-byte file whose chunk claims nearly 4 GB, and a format of 1.3 GB.
    openWith(le32(0xFFFFFFF0u) + "abcdefgh");
    RiffData chunk;
    EXPECT_FALSE(chunk.read(file));
    EXPECT_EQ(chunk.size(), 0u);
    EXPECT_EQ(chunk.data(), nullptr);

    openWith(le32(1300000000u) + soundtest::formatPayload(1, 2, 22050, 16));
    StdRiffFormat format;
    EXPECT_FALSE(format.read(file));
    EXPECT_EQ(format.size(), 18u) << "the description stays as it was";
    // The file says 22050, so the default rate shows that nothing of the payload was taken over.
    EXPECT_EQ(format.sampleRate(), 44100u);
}

TEST_F(RiffChunkTest, NewRiffFormatIsCdQualityMono) {
    RiffFormat format;
    EXPECT_EQ(format.id(), fourCC("fmt "));
    EXPECT_EQ(format.size(), 18u);
    EXPECT_EQ(format.tagField(), 1);
    EXPECT_EQ(format.channelsField(), 1);
    EXPECT_EQ(format.rateField(), 44100u);
    // Derived from the other fields: 1 channel x 16 bits / 8 = 2 bytes a block, and 44100 x 2 =
    // 88200.
    EXPECT_EQ(format.byteRateField(), 88200u);
    EXPECT_EQ(format.blockAlignField(), 2);
    EXPECT_EQ(format.bitsField(), 16);
    EXPECT_EQ(format.extraSizeField(), 0);
}

TEST_F(RiffChunkTest, FormatChunksOf16To20Bytes) {
    std::string pcm = soundtest::formatPayload(1, 2, 22050, 16);
    struct Case {
        std::string payload;
        bool read;
        uint32_t size;
    } cases[] = {
        {pcm, true, 18},                         // 16 bytes: two zero bytes of extra size follow
        {pcm.substr(0, 14), false, 18},          // below 16: refused
        {pcm + le16(0), true, 18},
        {pcm + le16(2) + "\x01\x02", true, 20},  // extra bytes kept
    };
    for (const Case& c : cases) {
        openWith(le32(static_cast<uint32_t>(c.payload.size())) + c.payload);
        StdRiffFormat format;
        format.resize(18, false);
        // With a 16-byte payload the extra size is not in the file. Unless read clears it, the
        // field would show 0xEEEE here.
        std::memset(format.data(), 0xEE, 18);  // what read must replace
        EXPECT_EQ(format.read(file), c.read) << c.payload.size();
        if (!c.read) continue;
        EXPECT_EQ(format.size(), c.size);
        EXPECT_EQ(format.sampleRate(), 22050u);
        EXPECT_EQ(format.channels(), 2u);
        EXPECT_EQ(format.blockAlign(), 4u);
        if (c.payload.size() == 16) {
            EXPECT_EQ(format.extraSizeField(), 0);
        }
    }
}

TEST_F(RiffChunkTest, FormatWriteSizes) {
    // PCM with 18 bytes writes a 16-byte description.
    RiffFormat pcm;
    ASSERT_TRUE(file.open("pcm.bin", 2));
    EXPECT_TRUE(pcm.write(file));
    file.close();
    std::string bytes = dir.Read("pcm.bin");
    EXPECT_EQ(bytes.substr(0, 8), "fmt " + le32(16));
    EXPECT_EQ(bytes.size(), 24u);
    // For format descriptions the total is 8 more than the bytes written: 32 against 24 here, and
    // 46 against 8 + 30 = 38 for the coded one below.
    EXPECT_EQ(pcm.totalSize(), 32u);

    // Another tag writes all its data.
    std::string mp3 = soundtest::formatPayload(85, 2, 44100, 0, 1) + le16(12) + std::string(12, '\x07');
    openWith(le32(30) + mp3);
    RiffFormat coded;
    ASSERT_TRUE(coded.read(file));
    file.close();
    ASSERT_TRUE(file.open("mp3.bin", 2));
    EXPECT_TRUE(coded.write(file));
    file.close();
    EXPECT_EQ(dir.Read("mp3.bin"), "fmt " + le32(30) + mp3);
    EXPECT_EQ(coded.totalSize(), 46u);
}

TEST_F(RiffChunkTest, SettingAFieldMakesTheDescriptionPcm) {
    std::string mp3 = soundtest::formatPayload(85, 1, 44100, 0, 1) + le16(12) + std::string(12, '\x07');
    openWith(le32(30) + mp3);
    StdRiffFormat format;
    ASSERT_TRUE(format.read(file));
    EXPECT_EQ(format.formatTag(), 85);
    // One setter is enough to turn tag 85 into 1. The bits stay 0 until they are set; then the
    // block is 2 x 16 / 8 = 4 bytes and the byte rate 44100 x 4 = 176400. The 12 extra bytes no
    // longer count.
    format.setChannels(2);
    EXPECT_EQ(format.formatTag(), 1);
    EXPECT_EQ(format.bitsPerSample(), 0u);
    format.setBitsPerSample(16);
    EXPECT_EQ(format.blockAlign(), 4u);
    EXPECT_EQ(format.byteRateField(), 176400u);
    EXPECT_EQ(format.extraSizeField(), 0);
}
