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

// A file that only reads, without a format unless one is given.
class ReadOnlyFile : public AudioFile {
public:
    AudioFormat* format() override { return nullptr; }
    bool setFormat(const AudioFormat*) override { return false; }
    bool open(const char*, uint32_t) override { return true; }
    void close() override {}
    uint32_t dataSize() override { return 0; }
    uint32_t sampleCount() override { return 0; }
    uint32_t position() override { return 0; }
    void seek(uint32_t) override {}
    uint32_t write(const void*, uint32_t) override { return 0; }
};

// A file whose reads are logged and may be held until the test lets go.
class GateFile : public ReadOnlyFile {
public:
    GateFile(std::string name, ReadLog* log, bool held = false) : name_(std::move(name)), log_(log), held_(held) {}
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

// A file that notes reads made after its request's memory was given back,
// and takes a moment over each read so that owners meet a busy thread.
class CheckedFile : public ReadOnlyFile {
public:
    CheckedFile() { format_.set(44100, 1, 16); }
    AudioFormat* format() override { return &format_; }
    uint32_t read(void* buffer, uint32_t count, bool) override {
        ++reading;
        if (released) ++lateReads;
        for (int i = 0; i < 20; ++i) std::this_thread::yield();
        std::memset(buffer, 1, count);
        if (released) ++lateReads;
        --reading;
        return count;
    }

    std::atomic<int> reading{0};
    std::atomic<bool> released{false};
    std::atomic<int> lateReads{0};

private:
    SmallFmt format_;
};

// Memory on the heap from the first lock to the unlock, which frees it: a
// thread still filling it writes to freed memory, which the sanitizers see.
// The unlock also notes a read of the request's file still under way.
class HeapLock final : public ILock {
public:
    HeapLock(CheckedFile* file, size_t bytes) : file_(file), bytes_(bytes) {}
    bool lock(LockRegion& region, uint32_t) override {
        if (!memory_) memory_.reset(new char[bytes_]);
        region.first = memory_.get();
        region.firstBytes = static_cast<uint32_t>(bytes_ / 2);
        region.second = memory_.get() + bytes_ / 2;
        region.secondBytes = static_cast<uint32_t>(bytes_ - bytes_ / 2);
        return true;
    }
    void unlock(const LockRegion&) override {
        if (file_->reading) ++readsAtUnlock;
        file_->released = true;
        memory_.reset();
        ++unlocks;
    }
    std::atomic<int> unlocks{0};
    std::atomic<int> readsAtUnlock{0};

private:
    CheckedFile* file_;
    size_t bytes_;
    std::unique_ptr<char[]> memory_;
};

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
    ASSERT_TRUE(soundtest::eventually([&] { return !lb.queued() && !lc.queued(); }));
    ASSERT_TRUE(soundtest::eventually([&] { return log.get().size() == 3; }));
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
    ASSERT_TRUE(soundtest::eventually([&] { return !log.get().empty(); }));
    stopLoaderThread();
    EXPECT_FALSE(loader.queued());
}

// A request submitted just before the stop runs before the thread leaves:
// the stop's wake runs the queue like any other.
TEST_F(SampleLoaderTest, StopRunsWhatIsQueuedFirst) {
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(startLoaderThread());
        ReadLog log;
        GateFile file("Z", &log);
        BufferLock memory(2);
        AudioLoader loader(&file, &memory);
        loader.submit(true);
        stopLoaderThread();
        ASSERT_FALSE(loader.queued());
        ASSERT_EQ(log.get(), std::vector<std::string>{"Z"});
        ASSERT_EQ(memory.first(), std::string(2, '\x01'));
    }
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
    ASSERT_TRUE(soundtest::eventually([&] { return log.get().size() == 1; }));
    stopLoaderThread();
    EXPECT_EQ(log.get(), std::vector<std::string>{"A"});
}

// A request destroyed while the thread reads for it waits for the read, and
// its memory is given back only afterwards.
TEST_F(SampleLoaderTest, DestroyingARunningRequestWaitsForItsRun) {
    ASSERT_TRUE(startLoaderThread());
    ReadLog log;
    GateFile blocker("A", &log, true);
    BufferLock memory(4);
    auto* request = new AudioLoader(&blocker, &memory);
    request->submit(true);
    blocker.waitEntered();
    std::atomic<bool> destroyed{false};
    std::thread owner([&] {
        delete request;
        destroyed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(destroyed);
    blocker.release();
    owner.join();
    EXPECT_EQ(log.get(), std::vector<std::string>{"A"});
    EXPECT_EQ(memory.unlocks, 1);
    EXPECT_EQ(memory.first(), std::string(4, '\x01'));
}

// A request submitted again while it waits in the queue is in it once: it
// moves to the head and runs once, and the queue stays whole.
TEST_F(SampleLoaderTest, RequestSubmittedAgainWhileQueuedRunsOnce) {
    ASSERT_TRUE(startLoaderThread());
    ReadLog log;
    GateFile blocker("A", &log, true), b("B", &log), c("C", &log);
    BufferLock ma(2), mb(2), mc(2);
    AudioLoader la(&blocker, &ma), lb(&b, &mb), lc(&c, &mc);
    la.submit(true);
    blocker.waitEntered();
    lb.submit(true);
    lc.submit(true);
    lb.submit(true);
    EXPECT_EQ(mb.locks, 3);
    blocker.release();
    ASSERT_TRUE(soundtest::eventually([&] { return !lb.queued() && !lc.queued() && log.get().size() == 3; }));
    stopLoaderThread();
    EXPECT_EQ(log.get(), (std::vector<std::string>{"A", "B", "C"}));
}

// Owners destroy their requests while the thread works through the queue:
// before the thread takes them, while it reads for them and after their run,
// plain and thinning requests alike, many times. No read outlives its
// request's memory, every region is given back once, and the queue still
// serves afterwards. (Run under ThreadSanitizer in CI.)
TEST_F(SampleLoaderTest, RequestsDestroyedWhileTheThreadIsBusy) {
    ASSERT_TRUE(startLoaderThread());
    SmallFmt target;
    target.set(22050, 1, 16);  // thinning by 2
    constexpr int kRounds = 300;
    constexpr int kRequests = 4;
    int late = 0, readsAtUnlock = 0, unlocks = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<CheckedFile>> files;
        std::vector<std::unique_ptr<HeapLock>> memory;
        std::vector<std::unique_ptr<AudioLoader>> requests;
        for (int i = 0; i < kRequests; ++i) {
            files.emplace_back(new CheckedFile);
            memory.emplace_back(new HeapLock(files.back().get(), 4096));
            if (i % 2) requests.emplace_back(new PCMLoader(files.back().get(), &target, memory.back().get()));
            else requests.emplace_back(new AudioLoader(files.back().get(), memory.back().get()));
            requests.back()->submit(true);
        }
        // Oldest or newest first, after a pause that grows with the round.
        for (int i = 0; i < kRequests; ++i) {
            for (int pause = 0; pause < round % 7; ++pause) std::this_thread::yield();
            requests[round % 2 ? i : kRequests - 1 - i].reset();
        }
        for (int i = 0; i < kRequests; ++i) {
            late += files[i]->lateReads;
            readsAtUnlock += memory[i]->readsAtUnlock;
            unlocks += memory[i]->unlocks;
        }
    }
    EXPECT_EQ(late, 0);
    EXPECT_EQ(readsAtUnlock, 0);
    EXPECT_EQ(unlocks, kRounds * kRequests);

    ReadLog log;
    GateFile last("Z", &log);
    BufferLock lastMemory(2);
    AudioLoader request(&last, &lastMemory);
    request.submit(true);
    ASSERT_TRUE(soundtest::eventually([&] { return !log.get().empty(); }));
    EXPECT_EQ(log.get(), std::vector<std::string>{"Z"});
}
