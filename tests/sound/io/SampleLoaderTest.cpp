#include "io/MP3File.h"
#include "io/RawFile.h"
#include "io/SampleLoader.h"
#include "io/WaveFile.h"
#include "support/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace snd;

namespace {

class SampleLoaderTest : public soundtest::StreamFolder {
protected:
    void TearDown() override {
        stopLoaderThread();
        soundtest::StreamFolder::TearDown();
    }
};

// Memory to fill, in one or two parts.
class BufferLock : public ILock {
public:
    BufferLock(size_t first, size_t second = 0) : first_(first, '\xAA'), second_(second, '\xAA') {}
    bool lock(LockRegion& region, uint32_t) override {
        ++locks;
        region.first = first_.empty() ? nullptr : &first_[0];
        region.firstBytes = static_cast<uint32_t>(first_.size());
        region.second = second_.empty() ? nullptr : &second_[0];
        region.secondBytes = static_cast<uint32_t>(second_.size());
        return !region.isEmpty();
    }
    void unlock(const LockRegion&) override { ++unlocks; }

    std::vector<int16_t> samples(bool second = false) const {
        const std::string& part = second ? second_ : first_;
        std::vector<int16_t> out(part.size() / 2);
        std::memcpy(out.data(), part.data(), out.size() * 2);
        return out;
    }
    const std::string& first() const { return first_; }
    int locks = 0;
    int unlocks = 0;

private:
    std::string first_;
    std::string second_;
};

// The order in which requests read, across threads.
struct ReadLog {
    std::mutex lock;
    std::vector<std::string> names;
    void add(const std::string& name) {
        std::lock_guard<std::mutex> guard(lock);
        names.push_back(name);
    }
    std::vector<std::string> get() {
        std::lock_guard<std::mutex> guard(lock);
        return names;
    }
};

// A file whose reads are logged and may be held until the test lets go.
class GateFile : public AudioFile {
public:
    GateFile(std::string name, ReadLog* log, bool held = false) : name_(std::move(name)), log_(log), held_(held) {}
    AudioFormat* format() override { return nullptr; }
    bool setFormat(const AudioFormat*) override { return false; }
    bool open(const char*, uint32_t) override { return true; }
    void close() override {}
    uint32_t dataSize() override { return 0; }
    uint32_t sampleCount() override { return 0; }
    uint32_t position() override { return 0; }
    void seek(uint32_t) override {}
    uint32_t read(void* buffer, uint32_t count, bool) override {
        {
            std::unique_lock<std::mutex> guard(gate_);
            entered_ = true;
            changed_.notify_all();
            changed_.wait(guard, [this] { return !held_; });
        }
        std::memset(buffer, 1, count);
        log_->add(name_);
        return count;
    }
    uint32_t write(const void*, uint32_t) override { return 0; }

    void waitEntered() {
        std::unique_lock<std::mutex> guard(gate_);
        changed_.wait(guard, [this] { return entered_; });
    }
    void release() {
        std::lock_guard<std::mutex> guard(gate_);
        held_ = false;
        changed_.notify_all();
    }

private:
    std::string name_;
    ReadLog* log_;
    std::mutex gate_;
    std::condition_variable changed_;
    bool held_;
    bool entered_ = false;
};

bool waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace

TEST_F(SampleLoaderTest, FileTypeFromTheLastThreeLetters) {
    struct Case {
        const char* name;
        int type;
    } cases[] = {
        {"engine.WAV", kSampleWave}, {"Music\\track.mp3", kSampleMp3}, {"gun.Mp3", kSampleMp3},
        {"wav", kSampleRaw},         {"mp3", kSampleRaw},              {"rain.ogg", kSampleRaw},
        {"xwav", kSampleWave},       {"", kSampleRaw},                 {nullptr, kSampleRaw},
    };
    for (const Case& c : cases) EXPECT_EQ(sampleFileType(c.name), c.type) << (c.name ? c.name : "null");
    std::unique_ptr<AudioFile> wave(newSampleFile(kSampleWave)), mp3(newSampleFile(kSampleMp3)),
        raw(newSampleFile(kSampleRaw));
    EXPECT_NE(dynamic_cast<WaveFile*>(wave.get()), nullptr);
    EXPECT_NE(dynamic_cast<MP3File*>(mp3.get()), nullptr);
    EXPECT_NE(dynamic_cast<RawFile*>(raw.get()), nullptr);
}

// Thinning keeps every step-th 16-bit sample; the ratios are integer
// divisions, so 48,000 into 22,050 is also 2 and 32,000 into 22,050 is 1.
TEST_F(SampleLoaderTest, PcmLoaderThinsByIntegerRatios) {
    struct Case {
        uint32_t fileRate;
        uint32_t ratio;
    } cases[] = {{44100, 2}, {48000, 2}, {32000, 1}, {96000, 4}};
    SmallFmt target;
    target.set(22050, 1, 16);
    for (const Case& c : cases) {
        soundtest::writePcmWave("t.wav", c.fileRate, 1, soundtest::rampSamples(5000));
        WaveFile file;
        ASSERT_TRUE(file.open("t.wav", kOpenRead));
        BufferLock memory(2 * (5000 / c.ratio));
        {
            PCMLoader loader(&file, &target, &memory);
            EXPECT_EQ(loader.rateRatio(), c.ratio) << c.fileRate;
            EXPECT_EQ(loader.channelRatio(), 1u);
            loader.submit(false);
            EXPECT_FALSE(loader.queued());
        }
        EXPECT_EQ(memory.locks, 2);
        EXPECT_EQ(memory.unlocks, 1);
        std::vector<int16_t> got = memory.samples();
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<int16_t>(i * c.ratio)) << c.fileRate;
    }
}

TEST_F(SampleLoaderTest, ThinningCarriesOverPartsAndStopsWhenTheFileEnds) {
    soundtest::writePcmWave("s.wav", 44100, 2, soundtest::rampSamples(3000));
    SmallFmt target;
    target.set(22050, 1, 16);  // rate ratio 2, channel ratio 2: step 4
    WaveFile file;
    ASSERT_TRUE(file.open("s.wav", kOpenRead));
    BufferLock memory(2 * 301, 2 * 600);
    PCMLoader loader(&file, &target, &memory);
    EXPECT_EQ(loader.rateRatio() * loader.channelRatio(), 4u);
    loader.run();
    std::vector<int16_t> first = memory.samples(), second = memory.samples(true);
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], static_cast<int16_t>(4 * i));
    // 3,000 samples give 750; the second part gets the 449 after the first
    // 301, and the rest of it stays as it was.
    for (size_t i = 0; i < 449; ++i) ASSERT_EQ(second[i], static_cast<int16_t>(4 * (301 + i))) << i;
    EXPECT_EQ(second[449], static_cast<int16_t>(0xAAAA));
}

TEST_F(SampleLoaderTest, PlainLoaderReadsBothPartsOrReportsNoData) {
    dir.Write("bytes.raw", "ABCDEFGHIJ");
    RawFile file;
    ASSERT_TRUE(file.open("bytes.raw", kOpenRead));
    BufferLock memory(4, 3);
    AudioLoader loader(&file, &memory);
    loader.submit(false);
    EXPECT_EQ(memory.first(), "ABCD");
    EXPECT_EQ(memory.samples(true).size(), 1u);
    loader.run();  // the file is forgotten once run: nothing read again
    EXPECT_EQ(memory.first(), "ABCD");

    BufferLock empty(0);
    AudioLoader none(&file, &empty);
    none.run();
    EXPECT_EQ(drainAll(), "ERROR !Loader: no data\n");
}

TEST_F(SampleLoaderTest, AsynchronousRequestsRunNewestFirstOnTheThread) {
    ASSERT_TRUE(startLoaderThread());
    ASSERT_TRUE(startLoaderThread());  // already running
    ReadLog log;
    GateFile blocker("A", &log, true), b("B", &log), c("C", &log);
    BufferLock ma(4), mb(4), mc(4);
    AudioLoader la(&blocker, &ma), lb(&b, &mb), lc(&c, &mc);
    la.submit(true);
    blocker.waitEntered();  // the thread is busy with A
    lb.submit(true);
    lc.submit(true);
    EXPECT_TRUE(lb.queued());
    EXPECT_TRUE(lc.queued());
    EXPECT_TRUE(log.get().empty());
    blocker.release();
    ASSERT_TRUE(waitUntil([&] { return !lb.queued() && !lc.queued(); }));
    ASSERT_TRUE(waitUntil([&] { return log.get().size() == 3; }));
    EXPECT_EQ(log.get(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(mb.first(), std::string(4, '\x01'));
}

TEST_F(SampleLoaderTest, StoppedThreadRunsRequestsAtOnce) {
    ReadLog log;
    GateFile file("X", &log);
    BufferLock memory(2);
    AudioLoader loader(&file, &memory);
    loader.submit(true);
    EXPECT_FALSE(loader.queued());
    EXPECT_EQ(log.get(), std::vector<std::string>{"X"});
}

TEST_F(SampleLoaderTest, StopJoinsAndAStartMakesANewThread) {
    EXPECT_FALSE(loaderThreadRunning());
    stopLoaderThread();  // nothing to stop
    ASSERT_TRUE(startLoaderThread());
    EXPECT_TRUE(loaderThreadRunning());
    stopLoaderThread();
    EXPECT_FALSE(loaderThreadRunning());
    stopLoaderThread();  // a second stop does nothing
    ASSERT_TRUE(startLoaderThread());
    ReadLog log;
    GateFile file("Y", &log);
    BufferLock memory(2);
    AudioLoader loader(&file, &memory);
    loader.submit(true);
    ASSERT_TRUE(waitUntil([&] { return !log.get().empty(); }));
    stopLoaderThread();
    EXPECT_FALSE(loader.queued());
}

// A request destroyed while still queued leaves the queue.
TEST_F(SampleLoaderTest, DestroyedRequestLeavesTheQueue) {
    ASSERT_TRUE(startLoaderThread());
    ReadLog log;
    GateFile blocker("A", &log, true), other("B", &log);
    BufferLock ma(2), mb(2);
    AudioLoader la(&blocker, &ma);
    la.submit(true);
    blocker.waitEntered();
    {
        AudioLoader lb(&other, &mb);
        lb.submit(true);
        EXPECT_TRUE(lb.queued());
    }
    EXPECT_EQ(mb.unlocks, 1);
    blocker.release();
    ASSERT_TRUE(waitUntil([&] { return log.get().size() == 1; }));
    stopLoaderThread();
    EXPECT_EQ(log.get(), std::vector<std::string>{"A"});
}
