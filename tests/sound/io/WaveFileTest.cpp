/*
 * Builds WAVE files byte by byte, opens them with WaveFile and compares sizes, sample data, cue
 * points, loops and logged messages with what the bytes call for. Later tests go the other way:
 * they write a file through WaveFile, close it, compare the exact bytes and read them back.
 * Messages collect in a log that drainAll empties, so tests call it before an open whose messages
 * they compare. Much of the code concerns odd-sized chunks, which the reader accepts with or
 * without a pad byte and the writer leaves unpadded.
 */
#include "io/SmallFmt.h"
#include "io/WaveFile.h"
#include "support/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace snd;
using soundtest::formatPayload;
using soundtest::le16;
using soundtest::le32;
using soundtest::raisedText;
using soundtest::ramp;
using soundtest::RiffBuilder;

namespace {

// Adds a file builder and a reading helper to the folder fixture; the tests make their own
// WaveFile objects, so no reader state passes from one test to the next.
class WaveFileTest : public soundtest::SoundFolder {
protected:
    // A PCM WAVE of 16-bit stereo with the given data and extra chunks
    // before the data.
    std::string stereoWave(const std::string& data, const RiffBuilder& before = RiffBuilder()) {
        RiffBuilder riff;
        // With no extra chunks the data starts at byte 44: 12 for the RIFF header and type, 8 + 16
        // for the format and 8 for the data header. Tests that check dataOffset count from this.
        riff.chunk("fmt ", formatPayload(1, 2, 44100, 16));
        // The extra chunks are spliced in as raw bytes, so a caller can also put a pad byte or
        // other loose bytes before the data chunk.
        riff.bytes(before.body());
        riff.chunk("data", data);
        return riff.wave();
    }

    // Returns as many bytes as read reports. A read that fills part of the buffer but returns 0
    // therefore gives an empty string, and a test that cares about the partial bytes has to call
    // read itself.
    std::string readAll(WaveFile& wave, uint32_t count, bool loop) {
        std::string out(count, '\0');
        uint32_t n = wave.read(&out[0], count, loop);
        out.resize(n);
        return out;
    }
};

// One 24-byte record. The position stands in it twice, at offsets 4 and 20, so these tests do not
// tell which of the two the reader uses.
std::string cueRecord(uint32_t id, uint32_t position) {
    return le32(id) + le32(position) + "data" + le32(0) + le32(0) + le32(position);
}

// One 24-byte record with the start at offset 8 and the end at offset 12; the remaining fields are
// 0.
std::string loopRecord(uint32_t start, uint32_t end) {
    return le32(0) + le32(0) + le32(start) + le32(end) + le32(0) + le32(0);
}

// The 36 bytes before the loop records. The loop count is at offset 28 and the number of extra
// bytes after the loops at offset 32; neither is checked against what a test appends, which lets
// tests lie about both.
std::string samplerHeader(uint32_t loops, uint32_t extra) {
    return le32(1) + le32(2) + le32(22675) + le32(60) + le32(0) + le32(0) + le32(0) + le32(loops) + le32(extra);
}

}  // namespace

TEST_F(WaveFileTest, PcmFileOpensAtItsData) {
    std::string data = ramp(1000);
    dir.Write("Sounds/engine.wav", stereoWave(data));
    WaveFile wave;
    // The name differs from the written one in case and in its separator, and the open must find
    // the file all the same.
    ASSERT_TRUE(wave.open("sounds\\ENGINE.wav", kOpenRead));
    EXPECT_EQ(wave.dataOffset(), 44u);
    EXPECT_EQ(wave.dataSize(), 1000u);
    EXPECT_EQ(wave.dataInFile(), 1000u);
    // Counted in blocks: 1000 bytes / 4 bytes for a 16-bit stereo block = 250.
    EXPECT_EQ(wave.sampleCount(), 250u);
    EXPECT_EQ(wave.position(), 0u);
    EXPECT_EQ(wave.format()->channels(), 2u);
    EXPECT_EQ(wave.format()->sampleRate(), 44100u);
    EXPECT_EQ(readAll(wave, 1000, false), data);
    EXPECT_EQ(wave.position(), 1000u);
    wave.close();
    EXPECT_EQ(wave.flags(), 0u);
    EXPECT_EQ(dir.Read("Sounds/engine.wav"), stereoWave(data));  // reading leaves the file alone
}

TEST_F(WaveFileTest, FactChunkGivesTheSampleCount) {
    dir.Write("f.wav", stereoWave(ramp(1000), RiffBuilder().chunk("fact", le32(100))));
    WaveFile wave;
    ASSERT_TRUE(wave.open("f.wav", kOpenRead));
    // The stored count wins over the one computed from the data, which would be 1000 / 4 = 250.
    // The data size does not follow it.
    EXPECT_EQ(wave.sampleCount(), 100u);
    EXPECT_EQ(wave.dataSize(), 1000u);
}

TEST_F(WaveFileTest, MpegLayer3CountsFramesFromTheBlockSize) {
    // WAVEFORMATEX with 12 extra bytes; the block size 417 sits at offset 24.
    std::string extra = le16(1) + le32(2) + le16(417) + le16(1) + le16(1393);
    std::string fmt = formatPayload(85, 2, 44100, 0, 1) + le16(12) + extra;
    ASSERT_EQ(fmt.size(), 30u);
    dir.Write("m.wav", RiffBuilder().chunk("fmt ", fmt).chunk("data", std::string(41700, '\x55')).wave());
    WaveFile wave;
    ASSERT_TRUE(wave.open("m.wav", kOpenRead));
    // Without a "fact" chunk the count comes from the block size: 41700 / 417 = 100 frames of 1152
    // samples each.
    EXPECT_EQ(wave.sampleCount(), 115200u);
    EXPECT_EQ(wave.format()->formatTag(), 85);
}

TEST_F(WaveFileTest, CuePointsAndTheirSize) {
    // The size has to match the count exactly: 4 + 2 x 24 = 52 bytes. The four bytes appended for
    // the second file break that match.
    std::string cues = le32(2) + cueRecord(1, 100) + cueRecord(2, 200);
    dir.Write("good.wav", stereoWave(ramp(800), RiffBuilder().chunk("cue ", cues)));
    WaveFile wave;
    ASSERT_TRUE(wave.open("good.wav", kOpenRead));
    ASSERT_EQ(wave.cueCount(), 2u);
    EXPECT_EQ(wave.cuePosition(0), 100u);
    EXPECT_EQ(wave.cuePosition(1), 200u);
    EXPECT_EQ(wave.cue(1).cueId, 2u);
    // An index equal to the count is already out of range.
    EXPECT_EQ(raisedText([&] { wave.cuePosition(2); }), "Array index out of range.\n");

    // Size 56 with count 2: corrupted.
    dir.Write("bad.wav", stereoWave(ramp(800), RiffBuilder().chunk("cue ", cues + le32(0))));
    WaveFile bad;
    // Empties the log so that the comparison below sees just the messages of this open.
    drainAll();
    EXPECT_FALSE(bad.open("bad.wav", kOpenRead));
    EXPECT_EQ(bad.flags(), 0u);
    EXPECT_EQ(drainAll(), "chunk data corrupted\n");
}

TEST_F(WaveFileTest, SamplerLoopsAreRead) {
    // The four bytes "abcd" are announced in the header's last field and belong to the chunk,
    // which is 36 + 2 x 24 + 4 = 88 bytes long. The reader has to step over them to find the data.
    std::string smpl = samplerHeader(2, 4) + loopRecord(10, 90) + loopRecord(5, 6) + "abcd";
    dir.Write("loop.wav", stereoWave(ramp(400), RiffBuilder().chunk("smpl", smpl)));
    WaveFile wave;
    ASSERT_TRUE(wave.open("loop.wav", kOpenRead));
    ASSERT_EQ(wave.loopCount(), 2u);
    EXPECT_EQ(wave.loop(0)->start, 10u);
    EXPECT_EQ(wave.loop(0)->end, 90u);
    EXPECT_EQ(wave.loop(1)->start, 5u);
    EXPECT_EQ(wave.samplerHeader().samplePeriod, 22675u);
    EXPECT_EQ(wave.samplerHeader().loopCount, 2u);
    EXPECT_EQ(wave.dataSize(), 400u);  // the chunk after the loops was found
    EXPECT_EQ(raisedText([&] { wave.loop(2); }), "Array index out of range.\n");
}

TEST_F(WaveFileTest, ListChunks) {
    // Sizes of label and note count the 4-byte identifier as well as the text: 4 + "Go" and its
    // zero = 7. The zeros are appended as single characters because a string literal would end at
    // the first one.
    std::string adtl = "adtl" + std::string("labl") + le32(7) + le32(1) + "Go" + '\0' + '\0'  // odd: padded to 8
                       + "note" + le32(8) + le32(1) + "xyz" + '\0'                             //
                       + "ltxt" + le32(20) + le32(1) + le32(10) + "rgn " + std::string(8, '\0')  //
                       + "abcd" + le32(2) + "zz";
    std::string info = "INFO" + std::string("INAM") + le32(4) + "name";
    dir.Write("list.wav", stereoWave(ramp(40), RiffBuilder().chunk("LIST", adtl).chunk("LIST", info)));

    WaveFile wave;
    ASSERT_TRUE(wave.open("list.wav", kOpenRead));
    EXPECT_EQ(wave.dataSize(), 40u);
    EXPECT_EQ(drainAll(), "unknown adtl chunk abcd skipped\n");
    // Without the flag nothing is kept, and the INFO list passes without a message; the one line
    // logged comes from inside the "adtl" list.
    EXPECT_EQ(wave.retainedChunks().first(), nullptr);

    // With flag 32 the INFO list is kept like any chunk the reader does not know.
    WaveFile keeping;
    ASSERT_TRUE(keeping.open("list.wav", kOpenRead | kOpenRetain));
    // The message says "skipped" even though the chunk is kept, so the log does not tell the two
    // apart.
    EXPECT_EQ(drainAll(), "unknown adtl chunk abcd skipped\nUnknown layer LIST skipped\n");
    const RiffData* kept = static_cast<const RiffData*>(keeping.retainedChunks().first());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->id(), fourCC("LIST"));
    // The kept bytes include the list type "INFO" but not the 8-byte header. The "adtl" list is
    // read for itself and does not appear among the kept chunks.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept->data()), kept->size()), info);
    EXPECT_EQ(kept->next(), nullptr);
}

TEST_F(WaveFileTest, UnknownOddChunkIsSkippedWithItsPadByte) {
    dir.Write("odd.wav", stereoWave(ramp(8), RiffBuilder().chunk("junk", "1234567").bytes("P")));
    WaveFile wave;
    ASSERT_TRUE(wave.open("odd.wav", kOpenRead));
    EXPECT_EQ(wave.dataSize(), 8u);
    // The chunk takes 8 + 7 bytes and its pad one more, which moves the data by 16.
    EXPECT_EQ(wave.dataOffset(), 44u + 16u);
    EXPECT_EQ(drainAll(), "");
}

// A file from a tool that pads odd chunks, with pad bytes other than 0: no
// chunk starts at the odd chunk's end, one starts after the pad.
TEST_F(WaveFileTest, PadByteAfterOddChunksIsSkipped) {
    std::string cue = le32(1) + cueRecord(0, 2);
    RiffBuilder riff;
    riff.chunk("fmt ", formatPayload(1, 1, 8000, 8));
    riff.chunk("data", "abc").bytes("P");
    riff.chunk("kept", "12345").bytes("Q");
    riff.chunk("cue ", cue);
    dir.Write("pad.wav", riff.wave());

    // Keeping a chunk reads its bytes while skipping it moves past them, so the pad byte has to be
    // handled on both paths.
    for (uint32_t flags : {uint32_t{kOpenRead}, uint32_t{kOpenRead | kOpenRetain}}) {
        WaveFile wave;
        ASSERT_TRUE(wave.open("pad.wav", flags));
        EXPECT_EQ(wave.dataSize(), 3u);
        // The cue chunk comes last, so it is found only if the pads after the data and after
        // "kept" are both stepped over.
        ASSERT_EQ(wave.cueCount(), 1u) << flags;
        EXPECT_EQ(wave.cuePosition(0), 2u);
        std::string data(3, '\0');
        EXPECT_EQ(wave.read(&data[0], 3, false), 3u);
        EXPECT_EQ(data, "abc");
        if (flags & kOpenRetain) {
            const RiffData* kept = static_cast<const RiffData*>(wave.retainedChunks().first());
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept->data()), kept->size()), "12345");
        }
    }
}

// Chunks follow an odd chunk at once; a file from a tool that pads them
// reads too. 8-bit mono, so "abc" is 3 frames; the cue point is at 2 and the
// loop ends at 4 wherever they stand.
TEST_F(WaveFileTest, OddChunksAreFollowedAtOnceOrAfterAPadByte) {
    // Built by count because the literal "\0" would make an empty string and the pad cases would
    // test nothing.
    const std::string pad(1, '\0');
    const std::string cue = RiffBuilder().chunk("cue ", le32(1) + cueRecord(0, 2)).body();
    const std::string smpl = RiffBuilder().chunk("smpl", samplerHeader(1, 0) + loopRecord(1, 4)).body();
    // The extra byte "s" is announced in the header and makes the size odd: 36 + 24 + 1 = 61.
    const std::string oddSmpl = RiffBuilder().chunk("smpl", samplerHeader(1, 1) + loopRecord(1, 4) + "s").body();
    const std::string adtl =
        RiffBuilder().chunk("LIST", "adtl" + std::string("labl") + le32(8) + le32(0) + std::string("Go\0\0", 4)).body();
    const std::string fact5 = RiffBuilder().chunk("fact", le32(4) + "x").body();
    const std::string kept = RiffBuilder().chunk("kept", "12345").body();
    auto data = [](const std::string& bytes) { return RiffBuilder().chunk("data", bytes).body(); };
    const uint32_t keep = kOpenRead | kOpenRetain;
    struct Case {
        const char* what;
        std::string chunks;  // after the format chunk
        uint32_t flags;
        std::string data;
        uint32_t cues, loops;
    } cases[] = {
        {"odd data, cue at once", data("abc") + cue, kOpenRead, "abc", 1, 0},
        {"odd data, pad, cue", data("abc") + pad + cue, kOpenRead, "abc", 1, 0},
        {"odd data, smpl at once", data("abcde") + smpl, kOpenRead, "abcde", 0, 1},
        {"odd data, pad, smpl", data("abcde") + pad + smpl, kOpenRead, "abcde", 0, 1},
        {"odd data, adtl list and cue at once", data("abc") + adtl + cue, kOpenRead, "abc", 1, 0},
        {"odd data, pad, adtl list, cue", data("abc") + pad + adtl + cue, kOpenRead, "abc", 1, 0},
        {"odd fact, cue at once", fact5 + cue + data("abcd"), kOpenRead, "abcd", 1, 0},
        {"odd fact, pad, cue", fact5 + pad + cue + data("abcd"), kOpenRead, "abcd", 1, 0},
        {"odd smpl, cue at once", data("abcd") + oddSmpl + cue, kOpenRead, "abcd", 1, 1},
        {"odd smpl, pad, cue", data("abcd") + oddSmpl + pad + cue, kOpenRead, "abcd", 1, 1},
        {"odd kept chunk, cue at once", data("abcd") + kept + cue, keep, "abcd", 1, 0},
        {"odd kept chunk, pad, cue", data("abcd") + kept + pad + cue, keep, "abcd", 1, 0},
        {"odd data, then its pad ends the file", data("abc") + pad, kOpenRead, "abc", 0, 0},
        {"odd data, cue, odd data again, smpl", data("abc") + cue + data("abcde") + smpl, kOpenRead, "abcde", 1, 1},
    };
    for (const Case& c : cases) {
        dir.Write("odd.wav", RiffBuilder().chunk("fmt ", formatPayload(1, 1, 8000, 8)).bytes(c.chunks).wave());
        WaveFile wave;
        // The log of one case must not reach the comparison of the next.
        drainAll();
        ASSERT_TRUE(wave.open("odd.wav", c.flags)) << c.what;
        EXPECT_EQ(drainAll(), c.flags & kOpenRetain ? "Unknown layer kept skipped\n" : "") << c.what;
        // The last case has two data chunks, and the later one counts: 5 bytes of "abcde", not 3
        // of "abc".
        EXPECT_EQ(wave.dataSize(), c.data.size()) << c.what;
        EXPECT_EQ(wave.sampleCount(), c.data.size()) << c.what;
        // Asks for more than any case holds, so a pad byte or following chunk taken for sample
        // data would show up in the result.
        EXPECT_EQ(readAll(wave, 8, false), c.data) << c.what;
        EXPECT_EQ(wave.cueCount(), c.cues) << c.what;
        // A failed EXPECT does not stop the test, and cuePosition raises an error for an index
        // that is not there, so the position is looked at only if a cue was found.
        if (c.cues && wave.cueCount()) { EXPECT_EQ(wave.cuePosition(0), 2u) << c.what; }
        EXPECT_EQ(wave.loopCount(), c.loops) << c.what;
        if (c.loops && wave.loopCount()) { EXPECT_EQ(wave.loop(0)->end, 4u) << c.what; }
    }
}

// A pad byte that is not 0 after an odd INFO list, where the bytes at the
// list's end pass for a chunk ("Xfac", " cue", " id3", "Xbex" and a size
// that fits the file), before a chunk of the format ("fact" and 2,000 bytes
// of data, one cue point and 8,000 bytes) or one it does not name (before
// 40,000 to 200,000 bytes of data).
TEST_F(WaveFileTest, PadByteOfAnyValueAfterAnOddListIsSkipped) {
    const std::string info = "INFO" + std::string("ISFT") + le32(5) + std::string("tool\0", 5);
    // The pad cases depend on this being odd: 4 + 4 + 4 + 5 = 17.
    ASSERT_EQ(info.size(), 17u);
    const std::string list = RiffBuilder().chunk("LIST", info).body();
    // The lengths are chosen so that the size misread one byte early fits the file. With pad "X"
    // before "fact" of size 4, the bytes "Xfac" pass for an identifier and "t", 4, 0, 0 for the
    // size 0x474 = 1140, which fits into the 2000 bytes. For "bext" of 602 bytes the misread size
    // is 0x25A74 = 154228, hence 200000 bytes of data. Shorter data would make the wrong reading
    // easy to rule out by size.
    const std::string data2000 = ramp(2000), data8000 = ramp(8000);
    const std::string data40000 = ramp(40000), data100000 = ramp(100000), data200000 = ramp(200000);
    struct Case {
        const char* what;
        std::string chunks;  // after the format chunk
        std::string data;
        uint32_t sampleCount, cues;
        std::string other;  // a chunk kept under flag 32 after the list
    } cases[] = {
        {"pad X, fact, data", list + "X" + RiffBuilder().chunk("fact", le32(2000)).chunk("data", data2000).body(),
         data2000, 2000, 0, ""},
        {"pad space, cue, data",
         list + " " + RiffBuilder().chunk("cue ", le32(1) + cueRecord(0, 7)).chunk("data", data8000).body(), data8000,
         8000, 1, ""},
        {"pad space, id3, data", list + " " + RiffBuilder().chunk("id3 ", ramp(128)).chunk("data", data40000).body(),
         data40000, 40000, 0, "id3 "},
        {"pad X, id3, data", list + "X" + RiffBuilder().chunk("id3 ", ramp(128)).chunk("data", data40000).body(),
         data40000, 40000, 0, "id3 "},
        {"pad X, bext, data", list + "X" + RiffBuilder().chunk("bext", ramp(602)).chunk("data", data200000).body(),
         data200000, 200000, 0, "bext"},
        {"pad X, iXML, data", list + "X" + RiffBuilder().chunk("iXML", ramp(300)).chunk("data", data100000).body(),
         data100000, 100000, 0, "iXML"},
        {"pad space, iXML, data",
         list + " " + RiffBuilder().chunk("iXML", ramp(300)).chunk("data", data100000).body(), data100000, 100000, 0,
         "iXML"},
    };
    for (const Case& c : cases) {
        dir.Write("pad.wav", RiffBuilder().chunk("fmt ", formatPayload(1, 1, 8000, 8)).bytes(c.chunks).wave());
        for (uint32_t flags : {uint32_t{kOpenRead}, uint32_t{kOpenRead | kOpenRetain}}) {
            const std::string what = c.what + std::string(flags & kOpenRetain ? ", kept" : "");
            WaveFile wave;
            drainAll();
            const bool opened = wave.open("pad.wav", flags);
            EXPECT_TRUE(opened) << what;
            // Goes on with the next flag word or case instead of ending the test, so one failure
            // does not hide the others.
            if (!opened) continue;
            std::string log;
            // Messages come in file order, the list before the chunk after it. Without the keep
            // flag unknown chunks leave no message.
            if (flags & kOpenRetain) {
                log = "Unknown layer LIST skipped\n";
                if (!c.other.empty()) log += "Unknown layer " + c.other + " skipped\n";
            }
            EXPECT_EQ(drainAll(), log) << what;
            EXPECT_EQ(wave.dataSize(), c.data.size()) << what;
            EXPECT_EQ(wave.sampleCount(), c.sampleCount) << what;
            // Compared as a truth value so that a failure prints the case rather than up to
            // 200,000 bytes. The count asked for is above the longest data, so surplus bytes would
            // be noticed.
            EXPECT_TRUE(readAll(wave, 300000, false) == c.data) << what;
            EXPECT_EQ(wave.cueCount(), c.cues) << what;
            if (c.cues && wave.cueCount()) { EXPECT_EQ(wave.cuePosition(0), 7u) << what; }
            if (flags & kOpenRetain) {
                const RiffData* kept = static_cast<const RiffData*>(wave.retainedChunks().first());
                ASSERT_NE(kept, nullptr) << what;
                // The kept chunks are linked newest first: the one that follows the list in the
                // file is at the head and the list comes after it.
                if (!c.other.empty()) {
                    EXPECT_EQ(std::string(chunkIdText(kept->id())), c.other) << what;
                    kept = static_cast<const RiffData*>(kept->next());
                    ASSERT_NE(kept, nullptr) << what;
                }
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept->data()), kept->size()), info) << what;
                EXPECT_EQ(kept->next(), nullptr) << what;
            }
        }
    }
}

// Both writers put the chunks after odd sample data at once, and what they
// write reads back with its cue point and loop.
TEST_F(WaveFileTest, WritersPutNoPadAfterOddData) {
    // The label text fills 20 bytes, so with its identifier the sub-chunk holds 24. The list is
    // then 4 for its type, 8 + 20 for the region and 8 + 24 for the label, 64 in all.
    const std::string label = "Cue 0" + std::string(15, '\0');
    const std::string cueChunks = "cue " + le32(28) + le32(1) + cueRecord(0, 2)                              //
                                  + "LIST" + le32(64) + "adtl"                                              //
                                  + "ltxt" + le32(20) + le32(0) + le32(0) + "rgn " + std::string(8, '\0')  //
                                  + "labl" + le32(24) + le32(0) + label;
    const std::string smplChunk = "smpl" + le32(60) + le32(0) + le32(0) + le32(440) + le32(12) + le32(0) + le32(0) +
                                  le32(0) + le32(1) + le32(0) + loopRecord(0, 2);
    // Takes the finished chunks and puts them directly after the three data bytes, without a pad.
    // The RIFF size is the body's length, which leaves out the 8 bytes of "RIFF" and the size
    // itself.
    auto file = [](const std::string& chunks) {
        std::string body = "WAVE" + std::string("fmt ") + le32(16) + formatPayload(1, 1, 8000, 8) + "data" + le32(3) +
                           "abc" + chunks;
        return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
    };
    // The loop alone: the writer's "smpl" (size 60, manufacturer 0) shifted
    // by one byte reads "mpl<" with a size of 0, which fits the file.
    const struct {
        bool cue, loop;
        // The whole file: 47 bytes up to the end of "abc", 36 + 72 more for a cue and its list,
        // and 8 + 60 more for a loop. That gives 155, 47 + 108 + 68 = 223 and 115.
        size_t size;
    } kinds[] = {{true, false, 155}, {true, true, 223}, {false, true, 115}};
    for (bool viaOpen : {false, true}) {
        for (const auto& kind : kinds) {
            const std::string what =
                std::string(viaOpen ? "open" : "create") + (kind.cue ? "-cue" : "") + (kind.loop ? "-loop" : "");
            const std::string name = what + ".wav";
            WaveFile wave;
            SmallFmt format;
            format.set(8000, 1, 8);
            // Set before the file is made, because the format description goes into the header
            // ahead of the sample data.
            ASSERT_TRUE(wave.setFormat(&format));
            // Both ways of starting a file have to give the same bytes, so one expected string
            // serves for the two.
            ASSERT_TRUE(viaOpen ? wave.open(name.c_str(), kOpenCreate) : wave.create(name.c_str())) << what;
            EXPECT_EQ(wave.write("abc", 3), 3u);
            if (kind.cue) { EXPECT_TRUE(wave.addCue(2)); }
            if (kind.loop) { EXPECT_TRUE(wave.addLoop(0, 2)); }
            // The cue and loop chunks stand after the sample data, so the file is compared once it
            // is closed.
            wave.close();
            const std::string expected = file((kind.cue ? cueChunks : "") + (kind.loop ? smplChunk : ""));
            EXPECT_EQ(expected.size(), kind.size) << what;
            EXPECT_EQ(dir.Read(name), expected) << what;

            WaveFile back;
            ASSERT_TRUE(back.open(name.c_str(), kOpenRead)) << what;
            EXPECT_EQ(back.dataSize(), 3u) << what;
            EXPECT_EQ(readAll(back, 8, false), "abc") << what;
            EXPECT_EQ(back.cueCount(), kind.cue ? 1u : 0u) << what;
            if (kind.cue && back.cueCount()) { EXPECT_EQ(back.cuePosition(0), 2u) << what; }
            EXPECT_EQ(back.loopCount(), kind.loop ? 1u : 0u) << what;
            if (kind.loop && back.loopCount()) { EXPECT_EQ(back.loop(0)->end, 2u) << what; }
        }
    }
}

// A file rewritten with its kept chunks, one of them odd, and a cue added
// reads back with the cue, whether or not the reader keeps such chunks.
TEST_F(WaveFileTest, KeptOddChunksWrittenBackAreFollowedByTheCue) {
    RiffBuilder riff;
    riff.chunk("fmt ", formatPayload(1, 1, 8000, 8));
    riff.chunk("data", "abcd");
    // Three bytes, so this is the odd one; "bbbb" is even. Whichever chunks follow it, the cue has
    // to be found behind them.
    riff.chunk("aaaa", "xyz");
    riff.chunk("bbbb", "1234");
    dir.Write("kept.wav", riff.wave());
    {
        WaveFile wave;
        // Needs all three flags here: the file is read, its data and unknown chunks are held, and
        // closing after the added cue writes them back under the same name.
        ASSERT_TRUE(wave.open("kept.wav", kOpenRead | kOpenKeepData | kOpenRetain));
        EXPECT_TRUE(wave.addCue(1));
        wave.close();
    }
    // The reader that skips unknown chunks and the one that keeps them must both arrive at the
    // cue.
    for (uint32_t flags : {uint32_t{kOpenRead}, uint32_t{kOpenRead | kOpenRetain}}) {
        WaveFile back;
        ASSERT_TRUE(back.open("kept.wav", flags)) << flags;
        EXPECT_EQ(readAll(back, 8, false), "abcd") << flags;
        ASSERT_EQ(back.cueCount(), 1u) << flags;
        EXPECT_EQ(back.cuePosition(0), 1u) << flags;
    }
}

TEST_F(WaveFileTest, TrailingBytesEndTheChunksQuietly) {
    // Three bytes are too few for a chunk identifier, so they count as the end of the chunks and
    // not as a read error.
    dir.Write("tail.wav", stereoWave(ramp(8)) + "abc");
    WaveFile wave;
    ASSERT_TRUE(wave.open("tail.wav", kOpenRead));
    EXPECT_EQ(wave.dataSize(), 8u);
    EXPECT_EQ(drainAll(), "");
}

TEST_F(WaveFileTest, NoFormatChunkKeepsTheDefaultAndNoDataChunkGivesNoData) {
    dir.Write("nofmt.wav", RiffBuilder().chunk("data", ramp(10)).wave());
    dir.Write("nodata.wav", RiffBuilder().chunk("fmt ", formatPayload(1, 1, 8000, 8)).wave());
    WaveFile a, b;
    ASSERT_TRUE(a.open("nofmt.wav", kOpenRead));
    EXPECT_EQ(a.format()->sampleRate(), 44100u);
    // Follows from the default description, 16-bit mono: 10 bytes / 2 = 5 samples.
    EXPECT_EQ(a.sampleCount(), 5u);
    ASSERT_TRUE(b.open("nodata.wav", kOpenRead));
    EXPECT_EQ(b.dataSize(), 0u);
    char buffer[4];
    EXPECT_EQ(b.read(buffer, 4, true), 0u);  // an empty loop does not spin
    EXPECT_EQ(b.read(buffer, 4, false), 0u);
}

TEST_F(WaveFileTest, ReadsStopAtTheDataOrWrap) {
    std::string data = ramp(100);
    // A further chunk stands right behind the data, so a read that overran the data would return
    // its bytes instead of stopping for lack of file.
    dir.Write("r.wav", stereoWave(data, RiffBuilder()) + "TAIL" + le32(4) + "tail");
    WaveFile wave;
    ASSERT_TRUE(wave.open("r.wav", kOpenRead));
    EXPECT_EQ(readAll(wave, 150, false), data);
    EXPECT_EQ(readAll(wave, 10, false), "");
    wave.rewind();
    // A looping read wraps as often as it needs to: 100 + 100 + 50 bytes, which leaves the
    // position at 50. The rewind before it is needed because the earlier reads stopped at the end.
    EXPECT_EQ(readAll(wave, 250, true), data + data + data.substr(0, 50));
    EXPECT_EQ(wave.position(), 50u);
    EXPECT_EQ(readAll(wave, 0, true), "");

    wave.seek(100);  // the data size: ignored
    EXPECT_EQ(wave.position(), 50u);
    // The last position a seek accepts is the data size less one; from there a read without
    // looping returns a single byte.
    wave.seek(99);
    EXPECT_EQ(readAll(wave, 4, false), data.substr(99));
}

TEST_F(WaveFileTest, OpenFlags) {
    dir.Write("x.wav", stereoWave(ramp(8)));
    WaveFile wave;
    // Flag word 0: nothing is opened and nothing can be read.
    EXPECT_TRUE(wave.open("x.wav", 0));
    char buffer[8];
    EXPECT_EQ(wave.read(buffer, 8, false), 0u);

    // The keep-data flag by itself names no way of opening the file and is refused, unlike the
    // flag word 0 above.
    EXPECT_FALSE(wave.open("x.wav", kOpenKeepData));
    EXPECT_FALSE(wave.open("missing.wav", kOpenRead));
    // Both refusals stand in the log in the order of the calls, and the open with 0 added nothing.
    EXPECT_EQ(drainAll(), "invalid open mode\ncannot open file for reading\n");

    // Modify: data counts from 0 and reading needs the read flag.
    ASSERT_TRUE(wave.open("x.wav", kOpenModify));
    EXPECT_EQ(wave.dataSize(), 0u);
    EXPECT_EQ(wave.read(buffer, 8, false), 0u);
}

// Files that lie about their sizes or fields are refused with the reader's
// message, before anything is read past what the file holds.
TEST_F(WaveFileTest, CraftedFilesAreRefused) {
    // In the table, header() writes a size that need not match the bytes after it, while chunk()
    // writes the true one. The first four bytes of a cue chunk are its count, so size 4 + 24 x
    // 0x0AAAAAAA = 0xFFFFFFF4 agrees with its count and only the file's length gives it away. The
    // loop count 0x0AAAAAAB times 24 is 2^32 + 8, which would look like 8 in 32 bits. "RIFF" data
    // of size 0x7FFFFFFF - 43 ends at 44 + that = 0x80000000, one past the last allowed end.
    std::string fmt = formatPayload(1, 2, 44100, 16);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty file", "", "cannot read from file"},
        {"three bytes", "RIF", "cannot read from file"},
        {"not RIFF", "RIFX" + le32(4) + "WAVE", "not RIFF file"},
        {"no RIFF size", "RIFF" + std::string("\x01\x02", 2), "cannot read from file"},
        {"not WAVE", "RIFF" + le32(4) + "AVI ", "WAVE chunk not found"},
        {"format below 16", RiffBuilder().chunk("fmt ", fmt.substr(0, 14)).wave(), "cannot read wave format"},
        {"format past the end", RiffBuilder().header("fmt ", 100).bytes(fmt).wave(), "cannot read wave format"},
        {"format size cut", RiffBuilder().bytes("fmt \x10").wave(), "cannot read wave format"},
        // Sample data that no file of the file system holds and no 32-bit
        // allocation serves: the data chunk's header ends at byte 44.
        {"data size 4 GB", RiffBuilder().chunk("fmt ", fmt).header("data", 0xFFFFFFFFu).bytes(ramp(16)).wave(),
         "cannot read from file"},
        {"data ending past 2 GB", RiffBuilder().chunk("fmt ", fmt).header("data", 0x7FFFFFFFu - 43).bytes(ramp(16)).wave(),
         "cannot read from file"},
        {"data size cut", RiffBuilder().chunk("fmt ", fmt).bytes("data\x01").wave(), "cannot read from file"},
        {"fact count cut", RiffBuilder().chunk("fmt ", fmt).header("fact", 4).bytes("ab").wave(),
         "cannot read from file"},
        // 24 x count wraps to 48 in 32 bits; the size check is made in 64.
        {"cue count wraps", RiffBuilder().chunk("fmt ", fmt).chunk("cue ", le32(536870914u) + std::string(48, 'c')).wave(),
         "chunk data corrupted"},
        // Counts are checked against what the file holds before room is made
        // for them; the records' reading would fail.
        {"cue records cut", RiffBuilder().chunk("fmt ", fmt).header("cue ", 52).bytes(le32(2) + cueRecord(0, 1)).wave(),
         "cannot read from file"},
        {"cue count of 4 GB in an 80-byte file",
         RiffBuilder().chunk("fmt ", fmt).header("cue ", 4 + 24u * 0x0AAAAAAAu).bytes(le32(0x0AAAAAAAu) + cueRecord(0, 1)).wave(),
         "cannot read from file"},
        {"sampler header past the end", RiffBuilder().chunk("fmt ", fmt).chunk("smpl", std::string(20, '\0')).wave(),
         "cannot read from file"},
        {"sampler loops past the end",
         RiffBuilder().chunk("fmt ", fmt).chunk("smpl", samplerHeader(3, 0) + loopRecord(0, 1)).wave(),
         "cannot read from file"},
        {"sampler loop count huge",
         RiffBuilder().chunk("fmt ", fmt).chunk("smpl", samplerHeader(0x0AAAAAABu, 0) + loopRecord(0, 1)).wave(),
         "cannot read from file"},
        {"sampler loops of 4 GB in a short file",
         RiffBuilder().chunk("fmt ", fmt).header("smpl", 36 + 24u * 0x06AAAAAAu).bytes(samplerHeader(0x06AAAAAAu, 0) + loopRecord(0, 1)).wave(),
         "cannot read from file"},
        {"sampler header cut", RiffBuilder().chunk("fmt ", fmt).header("smpl", 36).bytes(std::string(20, '\0')).wave(),
         "cannot read from file"},
        {"region not 20 bytes",
         RiffBuilder().chunk("LIST", "adtl" + std::string("ltxt") + le32(26) + std::string(26, 'r')).wave(),
         "cannot read from file"},
        {"label identifier past the end",
         RiffBuilder().chunk("LIST", "adtl" + std::string("labl") + le32(2) + "ab").wave(), "cannot read from file"},
        {"sub-chunks past the list",
         RiffBuilder().chunk("LIST", "adtl" + std::string("labl") + le32(12) + le32(0) + "abcd").bytes("more").wave(),
         "cannot read from file"},
        {"sub-chunk past the end", RiffBuilder().header("LIST", 40).bytes("adtl" + std::string("note") + le32(30) + "ab").wave(),
         "cannot read from file"},
        {"list size below its type", RiffBuilder().chunk("LIST", "adtl").wave().replace(16, 4, le32(2)),
         "cannot read from file"},
        {"block align 0", RiffBuilder().chunk("fmt ", formatPayload(1, 2, 44100, 16, 0)).chunk("data", ramp(8)).wave(),
         "cannot read wave format"},
        {"tag 2 without fact", RiffBuilder().chunk("fmt ", formatPayload(2, 2, 44100, 4, 2048)).chunk("data", ramp(8)).wave(),
         "fact chunk must be defined for non-PCM data"},
        {"MPEG format without block size",
         RiffBuilder().chunk("fmt ", formatPayload(85, 2, 44100, 0, 1) + le16(0)).chunk("data", ramp(8)).wave(),
         "fact chunk must be defined for non-PCM data"},
        {"MPEG block size 0",
         RiffBuilder().chunk("fmt ", formatPayload(85, 2, 44100, 0, 1) + le16(12) + std::string(12, '\0')).chunk("data", ramp(8)).wave(),
         "fact chunk must be defined for non-PCM data"},
        {"unknown chunk size cut", RiffBuilder().chunk("fmt ", fmt).bytes("junk\x01\x02").wave(), "cannot read from file"},
    };
    // For "sub-chunks past the list" the list holds 4 + 8 + 8 = 20 bytes but its label claims 12.
    // The bytes "more" behind the list would satisfy the label, so the refusal has to come from
    // the list's own end. The list size replaced at offset 16 is the field right after the 12-byte
    // RIFF start and the "LIST" identifier.
    for (const Case& c : cases) {
        dir.Write("crafted.wav", c.bytes);
        WaveFile wave;
        drainAll();
        EXPECT_FALSE(wave.open("crafted.wav", kOpenRead)) << c.what;
        EXPECT_EQ(wave.flags(), 0u) << c.what;
        EXPECT_EQ(wave.dataSize(), 0u) << c.what;
        char buffer[16];
        // A looping read is the harder one after a refusal: with a data size of 0 it has to return
        // at once instead of wrapping for ever.
        EXPECT_EQ(wave.read(buffer, sizeof buffer, true), 0u) << c.what;
        EXPECT_EQ(drainAll(), std::string(c.message) + "\n") << c.what;
    }
}

// Sample data cut short by the end of the file opens with its declared size
// and the size the file holds; a read that reaches the cut comes up short and
// returns 0.
TEST_F(WaveFileTest, CutDataOpensAndReadsComeUpShort) {
    std::string data = ramp(1000);
    dir.Write("cut.wav", RiffBuilder().chunk("fmt ", formatPayload(1, 2, 44100, 16)).header("data", 2000).bytes(data).wave());
    WaveFile wave;
    drainAll();
    ASSERT_TRUE(wave.open("cut.wav", kOpenRead));
    EXPECT_EQ(drainAll(), "");
    EXPECT_EQ(wave.dataOffset(), 44u);
    EXPECT_EQ(wave.dataSize(), 2000u);
    EXPECT_EQ(wave.dataInFile(), 1000u);
    // Uses the declared size, 2000 / 4 = 500, although the file holds just 250 blocks.
    EXPECT_EQ(wave.sampleCount(), 500u);
    EXPECT_EQ(readAll(wave, 1000, false), data);
    EXPECT_EQ(readAll(wave, 10, false), "");
    // Position 1000 is the file's end but not the declared end, so looping does not wrap here; the
    // read finds nothing and returns 0.
    EXPECT_EQ(readAll(wave, 10, true), "");
    wave.rewind();
    std::string all(2000, '\0');
    // Calls read directly because its result of 0 would make readAll drop the 1000 bytes that did
    // reach the buffer.
    EXPECT_EQ(wave.read(&all[0], 2000, false), 0u);
    EXPECT_EQ(all.substr(0, 1000), data);  // what the file held was read

    // Data ending at 2 GB, the last byte the file system addresses, opens.
    dir.Write("big.wav", RiffBuilder().chunk("fmt ", formatPayload(1, 2, 44100, 16)).header("data", 0x7FFFFFFFu - 44).bytes(data).wave());
    ASSERT_TRUE(wave.open("big.wav", kOpenRead));
    // The data starts at 44, so it ends at 44 + 0x7FFFFFFF - 44 = 0x7FFFFFFF. One byte more is
    // refused in the test of crafted files.
    EXPECT_EQ(wave.dataSize(), 0x7FFFFFFFu - 44);
    EXPECT_EQ(wave.dataInFile(), 1000u);
    EXPECT_EQ(readAll(wave, 1000, false), data);
    wave.close();
    // Closing clears the size found in the file.
    EXPECT_EQ(wave.dataInFile(), 0u);
}

// Chunks shorter than what their reading takes: the reading takes the bytes
// after them and goes on at the chunk's end. Sub-chunks of an "adtl" list
// that run past the end of the file end the chunks when the list ends with
// them.
TEST_F(WaveFileTest, ShortChunksAreReadOnAndTheChunksGoOnAtTheirEnd) {
    std::string fmt = RiffBuilder().chunk("fmt ", formatPayload(1, 1, 8000, 8)).body();
    std::string eight = RiffBuilder().chunk("data", ramp(8)).body();
    struct Case {
        const char* what;
        std::string chunks;
        uint32_t dataSize, sampleCount, loops;
        const char* log;
    } cases[] = {
        // The count takes "ab" and the first two bytes of "data".
        {"fact below 4", fmt + RiffBuilder().chunk("fact", "ab").body() + eight, 8, 0x61646261u, 0, ""},
        {"fact of 0", fmt + RiffBuilder().chunk("fact", "").body() + eight, 8, fourCC("data"), 0, ""},
        // The header takes the data chunk's header and first 8 bytes, whose
        // 0s give no loops.
        {"sampler below its header",
         fmt + RiffBuilder().chunk("smpl", std::string(20, '\0')).chunk("data", std::string(8, '\0') + ramp(8)).body(), 16,
         16, 0, ""},
        // The second loop takes the data chunk's first 24 bytes.
        {"sampler loops past its size",
         fmt + RiffBuilder().chunk("smpl", samplerHeader(2, 0) + loopRecord(1, 4)).chunk("data", ramp(40)).body(), 40, 40,
         2, ""},
        {"label below its identifier",
         fmt + RiffBuilder().chunk("LIST", "adtl" + std::string("labl") + le32(2) + "ab" + "note" + le32(4) + le32(1)).body() +
             eight,
         8, 8, 0, ""},
        {"unknown sub-chunk past the end of the file",
         fmt + eight + RiffBuilder().header("LIST", 4 + 8 + 100).bytes("adtl" + std::string("junk") + le32(100) + "0123456789").body(),
         8, 8, 0, "unknown adtl chunk junk skipped\n"},
        {"label past the end of the file",
         fmt + eight + RiffBuilder().header("LIST", 4 + 8 + 100).bytes("adtl" + std::string("labl") + le32(100) + le32(0) + "xy").body(),
         8, 8, 0, ""},
    };
    for (const Case& c : cases) {
        // The cases hold complete chunk sequences, so the RIFF start is put on by hand with a
        // correct size; what is wrong lies in the chunks themselves.
        std::string body = "WAVE" + c.chunks;
        dir.Write("short.wav", "RIFF" + le32(static_cast<uint32_t>(body.size())) + body);
        WaveFile wave;
        drainAll();
        EXPECT_TRUE(wave.open("short.wav", kOpenRead)) << c.what;
        EXPECT_EQ(drainAll(), c.log) << c.what;
        EXPECT_EQ(wave.dataSize(), c.dataSize) << c.what;
        // A short "fact" yields whatever bytes follow it. "ab" and "da" stored low byte first read
        // as 0x61646261, and the reader takes that count as it stands. The data chunk is still
        // found, since the walk resumes at the end the "fact" header gives.
        EXPECT_EQ(wave.sampleCount(), c.sampleCount) << c.what;
        EXPECT_EQ(wave.loopCount(), c.loops) << c.what;
        // The full data must still be readable after the odd walk, which shows that the data
        // offset is right as well as the size.
        EXPECT_EQ(readAll(wave, c.dataSize, false).size(), c.dataSize) << c.what;
    }
}

TEST_F(WaveFileTest, KeptChunkThatLiesIsRefused) {
    dir.Write("keep.wav", stereoWave(ramp(8)) + "junk" + le32(1000) + "short");
    WaveFile wave;
    // Keeping the chunk means reading its 1000 claimed bytes, of which the file has 5, so the
    // whole open fails. The same object then opens the file again without the flag.
    EXPECT_FALSE(wave.open("keep.wav", kOpenRead | kOpenRetain));
    EXPECT_EQ(drainAll(), "cannot read from file\n");
    // Without keeping it, a chunk running past the end just ends the chunks.
    ASSERT_TRUE(wave.open("keep.wav", kOpenRead));
    EXPECT_EQ(wave.dataSize(), 8u);
}

TEST_F(WaveFileTest, WriterMakesThe160ByteFile) {
    // Writing a file into it makes the folder exist, which the create below relies on.
    dir.Write("Out/readme.txt", "");
    WaveFile wave;
    ASSERT_TRUE(wave.create("Out\\cue.wav"));
    // The header's length is known before any sample is written.
    EXPECT_EQ(wave.dataOffset(), 44u);
    EXPECT_EQ(wave.write("ABCDEFGH", 8), 8u);
    EXPECT_TRUE(wave.addCue(2));
    wave.close();

    std::string label = "Cue 0" + std::string(15, '\0');
    // The RIFF size is the file's length less 8: 44 + 8 data + 36 cue + 72 list = 160, so 152. No
    // format was set, so the default 16-bit mono at 44100 is written.
    std::string expected = "RIFF" + le32(152) + "WAVE"                                    //
                           + "fmt " + le32(16) + formatPayload(1, 1, 44100, 16)           //
                           + "data" + le32(8) + "ABCDEFGH"                                //
                           + "cue " + le32(28) + le32(1) + cueRecord(0, 2)                //
                           + "LIST" + le32(64) + "adtl"                                   //
                           + "ltxt" + le32(20) + le32(0) + le32(0) + "rgn " + std::string(8, '\0')  //
                           + "labl" + le32(24) + le32(0) + label;
    std::string written = dir.Read("Out/cue.wav");
    EXPECT_EQ(written.size(), 160u);
    EXPECT_EQ(written, expected);

    // And it reads back.
    WaveFile back;
    ASSERT_TRUE(back.open("out\\cue.wav", kOpenRead));
    EXPECT_EQ(back.dataSize(), 8u);
    // 8 bytes at 2 bytes a sample. The cue position 2 comes back unchanged, as it is stored as
    // given and not scaled to bytes.
    EXPECT_EQ(back.sampleCount(), 4u);
    ASSERT_EQ(back.cueCount(), 1u);
    EXPECT_EQ(back.cuePosition(0), 2u);
}

TEST_F(WaveFileTest, WriterLoopsAndFormat) {
    WaveFile wave;
    SmallFmt format;
    format.set(22050, 2, 8);
    EXPECT_TRUE(wave.setFormat(&format));
    MP3Format mp3;
    // A refused format leaves the one set before in place; the file read back below still has the
    // rate 22050.
    EXPECT_FALSE(wave.setFormat(&mp3));
    EXPECT_FALSE(wave.setFormat(nullptr));
    ASSERT_TRUE(wave.open("loops.wav", kOpenCreate));  // open with create writes the header at once
    EXPECT_EQ(wave.write("0123456789", 10), 10u);
    EXPECT_TRUE(wave.addLoop(1, 4));
    EXPECT_TRUE(wave.addLoop(2, 3));
    EXPECT_TRUE(wave.addLoop(5, 9));
    // The order changes with a removal: loops 1-4, 2-3, 5-9 become 5-9, 2-3, so indexes held from
    // before no longer fit. The read-back below finds start 5 first and end 3 second.
    wave.removeLoop(0);  // the last takes its place
    EXPECT_EQ(wave.samplerHeader().loopCount, 2u);
    EXPECT_TRUE(wave.addCue(7));
    EXPECT_TRUE(wave.addCue(8));
    wave.removeCue(0);
    // One cue is left, so index 1 equals the count and is refused. The remaining cue is the one at
    // 8.
    EXPECT_EQ(raisedText([&] { wave.removeCue(1); }), "Array index out of range.\n");
    wave.close();

    std::string bytes = dir.Read("loops.wav");
    // 44 + 10 data + (8 + 28) cue + (8 + 64) list + (8 + 36 + 48) smpl.
    EXPECT_EQ(bytes.size(), 254u);
    // The file's 254 bytes less the 8 of "RIFF" and the size.
    EXPECT_EQ(bytes.substr(4, 4), le32(246));

    WaveFile back;
    ASSERT_TRUE(back.open("loops.wav", kOpenRead));
    EXPECT_EQ(back.format()->sampleRate(), 22050u);
    EXPECT_EQ(back.format()->blockAlign(), 2u);
    EXPECT_EQ(back.sampleCount(), 5u);
    ASSERT_EQ(back.loopCount(), 2u);
    EXPECT_EQ(back.loop(0)->start, 5u);
    EXPECT_EQ(back.loop(1)->end, 3u);
    // The writer puts 440 and 12 here at 22050 Hz just as it does for the 8000 Hz files above, so
    // neither value follows the format.
    EXPECT_EQ(back.samplerHeader().samplePeriod, 440u);
    EXPECT_EQ(back.samplerHeader().midiUnityNote, 12u);
    ASSERT_EQ(back.cueCount(), 1u);
    EXPECT_EQ(back.cuePosition(0), 8u);
    std::string data(10, '\0');
    EXPECT_EQ(back.read(&data[0], 10, false), 10u);
    EXPECT_EQ(data, "0123456789");
}

TEST_F(WaveFileTest, CreateFailsWithoutAPlace) {
    WaveFile wave;
    // The path leads out of the folder and create gives false. The object is left as if nothing
    // had been opened, so a later write takes 0 bytes.
    EXPECT_FALSE(wave.create("..\\outside.wav"));
    EXPECT_EQ(wave.flags(), 0u);
    EXPECT_EQ(wave.write("x", 1), 0u);
}
