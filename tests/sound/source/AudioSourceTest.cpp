#include "base/GlobName.h"
#include "mix/Sampler.h"
#include "source/AudioSource.h"
#include "support/StreamTestSupport.h"
#include "variant/BuildVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace snd;
using soundtest::constantSamples;
using soundtest::rampSamples;
using soundtest::raisedText;
using soundtest::writePcmWave;

namespace {

class AudioSourceTest : public soundtest::StreamFolder {};

std::vector<int16_t> held(const AudioSource& source) {
    std::vector<int16_t> out(source.dataLength() / 2);
    if (!out.empty()) std::memcpy(out.data(), source.data(), out.size() * 2);
    return out;
}

}  // namespace

TEST_F(AudioSourceTest, PcmWaitsForTheMixingFormatAndHoldsTheLowerRate) {
    writePcmWave("a.wav", 44100, 1, rampSamples(1000));
    writePcmWave("b.wav", 48000, 1, rampSamples(1000));
    AudioSource* a = new AudioSource("a.wav", 0);
    EXPECT_TRUE(a->isPcm());
    EXPECT_EQ(a->data(), nullptr);
    EXPECT_TRUE(a->fileOpen());
    EXPECT_EQ(findSourceByName("a.wav"), a);

    // 22,050 Hz mixing: held at 22,050 with ratio 2, data half as long.
    soundtest::announceRate(22050);
    EXPECT_FALSE(a->fileOpen());
    EXPECT_EQ(a->format().sampleRate(), 22050u);
    EXPECT_EQ(a->rateRatio(), 2u);
    std::vector<int16_t> data = held(*a);
    ASSERT_EQ(data.size(), 500u);
    for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(data[i], static_cast<int16_t>(2 * i));
    // The first bytes follow the data, for reads one frame past the end.
    const int16_t* raw = static_cast<const int16_t*>(a->data());
    EXPECT_EQ(raw[500], 0);
    EXPECT_EQ(raw[501], 2);

    // 48,000 Hz with 44,100 Hz mixing: ratio 1, copied unchanged and
    // labelled 44,100 Hz.
    soundtest::announceRate(44100);
    AudioSource* b = new AudioSource("b.wav", 0);
    EXPECT_EQ(b->format().sampleRate(), 44100u);
    EXPECT_EQ(b->rateRatio(), 1u);
    EXPECT_EQ(held(*b), rampSamples(1000));
    // The other source went back to its own rate.
    EXPECT_EQ(a->format().sampleRate(), 44100u);
    EXPECT_EQ(held(*a), rampSamples(1000));

    // A stop announces nothing: the data stays.
    announceMixFormat(nullptr);
    EXPECT_EQ(held(*b), rampSamples(1000));
    EXPECT_EQ(AudioSource::first(), b);
    EXPECT_EQ(b->nextSource(), a);
}

TEST_F(AudioSourceTest, LoweredRateTellsTheStreams) {
    writePcmWave("a.wav", 44100, 1, rampSamples(1000));
    soundtest::announceRate(44100);
    AudioSource* a = new AudioSource("a.wav", 0);
    Sampler* sampler = static_cast<Sampler*>(a->createStream(0));
    sampler->cursor().position = 5000;
    sampler->cursor().step = 12345;
    soundtest::announceRate(22050);
    EXPECT_EQ(sampler->format().sampleRate(), 22050u);
    EXPECT_EQ(sampler->cursor().position, 0);
    EXPECT_EQ(sampler->cursor().step, 1 << 28);
    EXPECT_EQ(sampler->cursor().endPos, 500u * 1024);
}

// A stream made while the data was held at a lower rate plays the whole
// data once it is held at the file's rate again (a restart at a higher
// quality), as a new stream does.
TEST_F(AudioSourceTest, RaisedRateTellsTheStreams) {
    writePcmWave("a.wav", 44100, 1, constantSamples(1000, 100));
    soundtest::announceRate(22050);
    AudioSource* a = new AudioSource("a.wav", 0);
    auto playedValues = [](AudioStream* stream) {
        stream->play();
        int32_t total = 0;
        std::vector<int32_t> buffer(256);
        for (int block = 0; block < 100; ++block) {
            const int32_t r = stream->render(buffer.data(), 256, nullptr);
            if (r < 0) break;
            total += r;
            if (r < 256) break;
        }
        return total;
    };
    Sampler* early = static_cast<Sampler*>(a->createStream(0));
    EXPECT_EQ(playedValues(early), 500);
    soundtest::announceRate(44100);
    EXPECT_EQ(early->format().sampleRate(), 44100u);
    EXPECT_EQ(early->cursor().endPos, 1000u * 1024);
    EXPECT_EQ(playedValues(early), 1000);
    Sampler* fresh = static_cast<Sampler*>(a->createStream(0));
    EXPECT_NE(fresh, early);
    EXPECT_EQ(playedValues(fresh), 1000);
    // Announced again at the file's rate, nothing is dropped or reset.
    early->cursor().position = 5000;
    soundtest::announceRate(44100);
    EXPECT_EQ(early->cursor().position, 5000);
}

TEST_F(AudioSourceTest, OpeningFailuresAndFileTypes) {
    EXPECT_EQ(raisedText([] { new AudioSource("missing.wav", 0); }), "Cannot open audio file missing.wav\n");
    EXPECT_EQ(findSourceByName("missing.wav"), nullptr);
    EXPECT_EQ(AudioSource::first(), nullptr);

    // A name of three characters is raw: 44,100 Hz mono 16-bit.
    dir.Write("wav", std::string(8, '\0'));
    AudioSource* raw = new AudioSource("wav", 0);
    EXPECT_EQ(raw->fileType(), 0);
    EXPECT_EQ(raw->format().sampleRate(), 44100u);
    EXPECT_TRUE(raw->isPcm());
}

TEST_F(AudioSourceTest, ReloadFailureLeavesNoDataAndStreamsEnd) {
    writePcmWave("gone.wav", 44100, 1, constantSamples(1000, 100));
    soundtest::announceRate(44100);
    AudioSource* source = new AudioSource("gone.wav", 0);
    Sampler* sampler = static_cast<Sampler*>(source->createStream(0));
    std::remove((dir / "gone.wav").c_str());
    soundtest::announceRate(22050);
    EXPECT_EQ(drainAll(), "cannot open file for reading\nERROR !Cannot open audio file gone.wav\n");
    EXPECT_EQ(source->data(), nullptr);
    sampler->play();
    int32_t buffer[16] = {};
    EXPECT_EQ(sampler->render(buffer, 16, nullptr), 0);
    EXPECT_FALSE(sampler->isPlaying());
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(AudioSourceTest, CompressedBytesInMemoryOrFromTheFile) {
    std::string bytes = std::string("\xFF\xFB\x90\x44", 4) + "0123456789";
    dir.Write("m.mp3", bytes);
    AudioSource* memory = new AudioSource("m.mp3", 1);
    EXPECT_FALSE(memory->isPcm());
    EXPECT_TRUE(memory->compressedInMemory());
    EXPECT_FALSE(memory->fileOpen());
    EXPECT_EQ(memory->data(), nullptr);
    EXPECT_EQ(memory->dataLength(), 0u);
    EXPECT_EQ(memory->format().sampleRate(), 44100u);
    EXPECT_EQ(memory->format().channels(), 2u);

    AudioSource* streamed = new AudioSource("m.mp3", 0);
    EXPECT_TRUE(streamed->fileOpen());
    for (AudioSource* source : {memory, streamed}) {
        char out[20] = {};
        source->setPosition(8);
        EXPECT_EQ(source->read(out, 10, true), 10u);
        EXPECT_EQ(std::string(out, 10), bytes.substr(8) + bytes.substr(0, 4));
        EXPECT_EQ(source->getPosition(), 4u);
        source->setPosition(12);
        EXPECT_EQ(source->read(out, 10, false), 2u);
        EXPECT_EQ(source->read(out, 0, false), 0u);
        LockRegion region;
        region.first = out;
        region.firstBytes = 3;
        source->lock(region, 0);
        EXPECT_EQ(region.first, nullptr);
        EXPECT_EQ(region.firstBytes, 0u);
    }
}

// A WAVE file whose data chunk declares more than the file holds is held up
// to the file's end and plays up to it, at the file's rate and at half of it:
// 1,000 bytes of 16-bit mono in a 1,044-byte file declaring 2,000 bytes or
// 500,000,000; at lower rates the cut file holds what a whole file of the
// same bytes holds. Compressed bytes held in memory are what the file holds
// too; streamed ones end at the cut.
TEST_F(AudioSourceTest, CutSampleHoldsAndPlaysWhatTheFileHolds) {
    std::string present;
    for (int i = 0; i < 500; ++i) present += soundtest::le16(100);
    auto played = [](AudioSource& source) {
        AudioStream* stream = source.createStream(0);
        stream->play();
        int32_t frames = 0;
        std::vector<int32_t> buffer(2 * 256);
        for (int block = 0; block < 100; ++block) {
            const int32_t r = stream->render(buffer.data(), 256, nullptr);
            if (r < 0) break;
            frames += r;
            if (r < 256) break;
        }
        return frames;
    };
    for (uint32_t declared : {2000u, 500000000u}) {
        for (uint32_t rate : {44100u, 22050u}) {
            const std::string name = "cut-" + std::to_string(declared) + "-" + std::to_string(rate) + ".wav";
            const std::string file = soundtest::RiffBuilder()
                                         .chunk("fmt ", soundtest::formatPayload(1, 1, 44100, 16))
                                         .header("data", declared)
                                         .bytes(present)
                                         .wave();
            ASSERT_EQ(file.size(), 1044u);
            dir.Write(name, file);
            soundtest::announceRate(rate);
            AudioSource* pcm = new AudioSource(name.c_str(), 0);
            const uint32_t frames = rate == 44100 ? 500 : 250;
            EXPECT_EQ(pcm->dataLength(), 2 * frames) << name;
            EXPECT_EQ(held(*pcm), constantSamples(frames, 100)) << name;
            EXPECT_EQ(played(*pcm), static_cast<int32_t>(frames)) << name;
            delete pcm;
        }
    }

    // Held at a rate the file's divides by a ratio that does not divide the
    // thinning's 1,024-sample fetches: a file cut at half its declared data
    // holds what a whole file of the bytes before the cut holds.
    struct Thinned {
        uint32_t fileRate;
        uint32_t mixRate;
        uint32_t present;  // bytes before the cut
    };
    const Thinned thinned[] = {{24000, 8000, 3000},   {44100, 8000, 3000},   {48000, 16000, 3000},
                               {48000, 8000, 3000},   {56000, 8000, 3000},   {24000, 8000, 10000},
                               {44100, 8000, 100000}, {56000, 8000, 100000}, {44100, 22050, 3000},
                               {44100, 44100, 3000}};
    for (const Thinned& t : thinned) {
        const std::string what = std::to_string(t.fileRate) + "-" + std::to_string(t.mixRate) + "-" +
                                 std::to_string(t.present);
        std::string bytes;
        for (uint32_t i = 0; i < t.present / 2; ++i) bytes += soundtest::le16(static_cast<uint16_t>(1 + i % 30000));
        const std::string fmt = soundtest::formatPayload(1, 1, t.fileRate, 16);
        dir.Write("thin-cut-" + what + ".wav",
                  soundtest::RiffBuilder().chunk("fmt ", fmt).header("data", 2 * t.present).bytes(bytes).wave());
        dir.Write("thin-whole-" + what + ".wav", soundtest::RiffBuilder().chunk("fmt ", fmt).chunk("data", bytes).wave());
        soundtest::announceRate(t.mixRate);
        AudioSource* cut = new AudioSource(("thin-cut-" + what + ".wav").c_str(), 0);
        AudioSource* whole = new AudioSource(("thin-whole-" + what + ".wav").c_str(), 0);
        const uint32_t ratio = t.fileRate / t.mixRate;
        ASSERT_EQ(cut->rateRatio(), ratio) << what;
        ASSERT_EQ(cut->dataLength(), t.present / ratio) << what;
        ASSERT_EQ(whole->dataLength(), cut->dataLength()) << what;
        EXPECT_EQ(held(*cut), held(*whole)) << what;
        delete cut;
        delete whole;
    }

    // MPEG layer-3 data in a WAVE file (block size 417 at offset 24 of the
    // format), 20 bytes present.
    std::string extra = soundtest::le16(1) + soundtest::le32(2) + soundtest::le16(417) + soundtest::le16(1) +
                        soundtest::le16(1393);
    std::string fmt = soundtest::formatPayload(85, 2, 44100, 0, 1) + soundtest::le16(12) + extra;
    std::string bytes = "0123456789abcdefghij";
    for (uint32_t declared : {40u, 500000000u}) {
        const std::string what = std::to_string(declared);
        std::string file = soundtest::RiffBuilder().chunk("fmt ", fmt).header("data", declared).bytes(bytes).wave();
        dir.Write("memory-" + what + ".wav", file);
        dir.Write("streamed-" + what + ".wav", file);
        AudioSource* memory = new AudioSource(("memory-" + what + ".wav").c_str(), 1);
        EXPECT_TRUE(memory->compressedInMemory()) << what;
        char out[48] = {};
        EXPECT_EQ(memory->read(out, sizeof out, false), 20u) << what;
        EXPECT_EQ(std::string(out, 20), bytes) << what;
        memory->setPosition(0);
        EXPECT_EQ(memory->read(out, sizeof out, true), 48u) << what;
        EXPECT_EQ(std::string(out, 48), bytes + bytes + bytes.substr(0, 8)) << what;

        AudioSource* streamed = new AudioSource(("streamed-" + what + ".wav").c_str(), 0);
        EXPECT_TRUE(streamed->fileOpen()) << what;
        EXPECT_EQ(streamed->read(out, 20, false), 20u) << what;
        EXPECT_EQ(std::string(out, 20), bytes) << what;
        EXPECT_EQ(streamed->read(out, 20, false), 0u) << what;
        delete memory;
        delete streamed;
    }
}

// 0.5 s segments of 2.2 s of 16-bit mono at 22,050 Hz: n = 4, three inner
// ends moved on to the next sign change, and a closing entry at 48,509.
TEST_F(AudioSourceTest, SegmentsEndAtSignChanges) {
    std::vector<int16_t> sine = soundtest::sineSamples(48510, 100.0, 22050, 10000.0);
    writePcmWave("s.wav", 22050, 1, sine);
    soundtest::announceRate(22050);
    AudioSource* source = new AudioSource("s.wav", 0);
    source->setSegmentLength(0.5f);
    ASSERT_EQ(source->segmentCount(), 4u);
    EXPECT_EQ(source->markerCount(), 4u);
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t p = source->marker(i);
        uint32_t from = 11025 * (i + 1);
        EXPECT_GE(p, from) << i;
        EXPECT_LT(p, from + 111) << i;
        EXPECT_NE(sine[p] >= 0, sine[p + 1] >= 0) << i;
        for (uint32_t q = from; q < p; ++q) ASSERT_EQ(sine[q] >= 0, sine[from] >= 0);
    }
    EXPECT_EQ(source->marker(3), 48509u);

    // A cursor past the count is reduced first: 7 over 3 segments.
    source->setSegmentLength(0.7f);
    ASSERT_EQ(source->segmentCount(), 3u);
    int32_t cursor = 7;
    EXPECT_EQ(source->nextMarker(cursor), source->marker(1));
    EXPECT_EQ(cursor, 2);
    // Start markers are handed out in turn.
    EXPECT_EQ(source->nextMarkerIndex(), 1);
    EXPECT_EQ(source->nextMarkerIndex(), 2);

    source->setSegmentLength(0.0005f);
    EXPECT_EQ(source->segmentCount(), 0u);
    EXPECT_EQ(source->markerCount(), 0u);
    EXPECT_EQ(source->marker(0), 0u);
    EXPECT_EQ(source->nextMarker(cursor), 0u);
    EXPECT_EQ(drainAll(), "ERROR !Invalid state of object.\nERROR !Invalid state of object.\n");
    // One segment cuts nothing.
    source->setSegmentLength(2.0f);
    EXPECT_EQ(source->segmentCount(), 0u);
    // The length is kept and used again when the data is reloaded.
    source->setSegmentLength(1.0f);
    soundtest::announceRate(11025);
    EXPECT_EQ(source->segmentLength(), 1.0f);
    EXPECT_EQ(source->segmentCount(), 2u);
}

TEST_F(AudioSourceTest, RmsTableOfNeighbourProducts) {
    // Two full blocks of 0.5 at 16 bits: r = sqrt(0.25 x 1,024 / 2,048).
    writePcmWave("r.wav", 44100, 2, constantSamples(4096, 16384));
    soundtest::announceRate(44100);
    AudioSource* source = new AudioSource("r.wav", 0);
    ASSERT_EQ(source->rmsCount(), 3);
    const float r = std::sqrt(0.125f);
    EXPECT_NEAR(source->rmsAt(0), 1.8f * r, 1e-5);  // r, plus the envelope left at the end
    EXPECT_NEAR(source->rmsAt(1500), 2.0f * r, 1e-5);
    EXPECT_NEAR(source->rmsAt(2048), r, 1e-5);  // the empty last block carries the envelope
    EXPECT_EQ(source->rmsAt(-1), 1.0f);
    EXPECT_EQ(source->rmsAt(3072), 1.0f);
    source->freeRmsTable();
    EXPECT_EQ(source->rmsAt(0), 1.0f);
}

TEST_F(AudioSourceTest, StreamsAreCachedAndReused) {
    writePcmWave("a.wav", 44100, 1, rampSamples(100));
    soundtest::announceRate(44100);
    AudioSource* source = new AudioSource("a.wav", 0);
    EXPECT_FALSE(source->isInUse());
    EXPECT_EQ(source->getFreeStream(0), nullptr);
    AudioStream* stream = source->createStream(kModeLoop);
    EXPECT_EQ(stream->kind(), kKindSampler);
    EXPECT_STREQ(stream->getName(), "a.wav");
    EXPECT_FALSE(stream->isFree());
    EXPECT_TRUE(source->isInUse());
    EXPECT_EQ(source->streamList(0)->active, stream);
    EXPECT_EQ(source->streamList(1), nullptr);
    stream->release();
    EXPECT_EQ(source->createStream(kModeReleaseWhenFinished), stream);
    EXPECT_EQ(stream->mode(), kModeReleaseWhenFinished);
    LockRegion region;
    source->lock(region, 0);
    EXPECT_EQ(region.first, source->data());
    EXPECT_EQ(region.firstBytes, 200u);
}

// A loop of the file, divided by the rate ratio, bounds the segments cut
// while the data loads: 44,100 Hz into 22,050 Hz halves the loop (1,000,
// 21,000) to (500, 10,500); 0.1 s segments give 10,000 / 2,205 = 4, so three
// ends and no closing entry.
TEST_F(AudioSourceTest, LoopRegionHalvedWithTheRate) {
    std::vector<int16_t> sine = soundtest::sineSamples(30000, 50.0, 44100, 10000.0);
    writePcmWave("loop.wav", 44100, 1, sine, {{1000, 21000}});
    AudioSource* source = new AudioSource("loop.wav", 0);
    EXPECT_TRUE(source->hasLoop());
    uint32_t start = 0, end = 0;
    EXPECT_TRUE(source->loopRange(start, end));
    EXPECT_EQ(end, 21000u);
    source->setSegmentLength(0.1f);  // no data yet: kept for the load
    EXPECT_EQ(source->segmentCount(), 0u);
    soundtest::announceRate(22050);
    EXPECT_EQ(source->rateRatio(), 2u);
    // 10,000 frames in segments of 2,205: 4.54, truncated by hv_snd, rounded
    // by hv_snd_sse; no closing segment for a loop.
    const uint32_t segments = &buildVariant() == &sseVariant() ? 4u : 3u;
    ASSERT_EQ(source->segmentCount(), segments);
    for (uint32_t i = 0; i < segments; ++i) {
        EXPECT_GE(source->marker(i), 500u + 2205u * (i + 1)) << i;
        EXPECT_LT(source->marker(i), 500u + 2205u * (i + 1) + 450u) << i;
    }
    // The file is closed once loaded: no loop any more.
    EXPECT_FALSE(source->hasLoop());
    EXPECT_FALSE(source->loopRange(start, end));
}
