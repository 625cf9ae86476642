#include "io/SampleLoader.h"

#include "base/CriticalSection.h"
#include "base/SoundLog.h"
#include "io/MP3File.h"
#include "io/RawFile.h"
#include "io/WaveFile.h"

#include "platform/WorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <thread>

namespace snd {

namespace {

// The queue lock, the run-ended signal, the wake event and the thread live
// as long as the process: made on first use, never destroyed. The library's
// statics are destroyed at the process's end, on Windows after the system has
// ended the thread without a join; a joinable std::thread destroyed there
// would end the process (std::terminate) in place of the host's own exit.

// The queue: newest request at the head. Its links, the queued flags and
// the running request are guarded by the queue lock.
CriticalSection& queueLock() {
    static CriticalSection* lock = new CriticalSection;
    return *lock;
}
AudioLoader* queueHead = nullptr;
// The request the thread runs, from taking it to the end of its run.
AudioLoader* runningRequest = nullptr;

// Signalled when the thread ends a run; waited on with the queue lock held once.
std::condition_variable_any& runEnded() {
    static std::condition_variable_any* ended = new std::condition_variable_any;
    return *ended;
}
struct QueueLockable {
    void lock() { queueLock().enter(); }
    void unlock() { queueLock().leave(); }
};

std::atomic<bool> stopFlag{false};
// While the event exists the thread counts as running (host thread only).
platform::AutoEvent* wakeEvent = nullptr;
std::thread& loaderThread() {
    static std::thread* thread = new std::thread;
    return *thread;
}

bool endsWithNoCase(const char* name, const char* suffix) {
    size_t n = std::strlen(name);
    if (n <= 3) return false;
    return compareNoCase(name + n - 3, suffix) == 0;
}

}  // namespace

int sampleFileType(const char* name) {
    if (!name) return kSampleRaw;
    if (endsWithNoCase(name, "wav")) return kSampleWave;
    if (endsWithNoCase(name, "mp3")) return kSampleMp3;
    return kSampleRaw;
}

AudioFile* newSampleFile(int type) {
    switch (type) {
    case kSampleWave:
        return new WaveFile;
    case kSampleMp3:
        return new MP3File;
    default:
        return new RawFile;
    }
}

// The thread's work: runs the queue from its head until it is empty. After
// a run the thread no longer touches the request: its owner may destroy it.
void runLoaderQueue() {
    for (;;) {
        AudioLoader* request;
        {
            CriticalRegion guard(queueLock());
            request = queueHead;
            if (!request) return;
            runningRequest = request;
        }
        request->run();  // takes it out of the queue
        {
            CriticalRegion guard(queueLock());
            runningRequest = nullptr;
        }
        runEnded().notify_all();
    }
}

namespace {

// Every wake runs the queue, the stop's too. What was submitted before the
// stop but after the last run (or before the thread first looked) runs
// before the thread leaves: nothing queued is left behind.
void loaderThreadMain(platform::AutoEvent* event) {
    platform::LowerCurrentThreadPriority();
    while (!stopFlag.load()) {
        event->Wait();
        runLoaderQueue();
    }
    runLoaderQueue();
}

}  // namespace

bool startLoaderThread() {
    if (wakeEvent) return true;
    stopFlag.store(false);
    std::unique_ptr<platform::AutoEvent> event(new platform::AutoEvent);
    try {
        loaderThread() = std::thread(loaderThreadMain, event.get());
    } catch (...) {
        return false;
    }
    wakeEvent = event.release();
    return true;
}

void stopLoaderThread() {
    if (!wakeEvent) return;
    stopFlag.store(true);
    wakeEvent->Set();
    // Waits for a request that is still running, so nothing outlives the
    // queue and event, and a later start never finds an old thread.
    if (loaderThread().joinable()) loaderThread().join();
    delete wakeEvent;
    wakeEvent = nullptr;
}

bool loaderThreadRunning() { return wakeEvent != nullptr; }

AudioLoader::AudioLoader(AudioFile* file, ILock* lock) : lock_(lock), file_(file) {
    if (lock_) lock_->lock(region_, 0);
}

AudioLoader::~AudioLoader() {
    withdraw();
    unlink();
    if (lock_) lock_->unlock(region_);
}

bool AudioLoader::queued() const {
    CriticalRegion guard(queueLock());
    return queued_;
}

void AudioLoader::withdraw() {
    CriticalRegion guard(queueLock());
    QueueLockable lockable;
    runEnded().wait(lockable, [this] { return runningRequest != this; });
    leaveQueue();
}

void AudioLoader::submit(bool asynchronous) {
    // The region is locked again below: the thread must not be reading it.
    withdraw();
    if (lock_) lock_->lock(region_, 0);
    if (asynchronous && wakeEvent) {
        {
            CriticalRegion guard(queueLock());
            previous_ = nullptr;
            next_ = queueHead;
            if (queueHead) queueHead->previous_ = this;
            queueHead = this;
            queued_ = true;
        }
        wakeEvent->Set();
        return;
    }
    run();
}

bool AudioLoader::readParts() {
    bool any = false;
    if (region_.first) {
        file_->read(region_.first, region_.firstBytes, false);
        any = true;
    }
    if (region_.second) {
        file_->read(region_.second, region_.secondBytes, false);
        any = true;
    }
    return any;
}

void AudioLoader::run() {
    if (file_ && !readParts()) logError("Loader: no data\n");
    unlink();
}

void AudioLoader::unlink() {
    CriticalRegion guard(queueLock());
    leaveQueue();
    file_ = nullptr;
}

void AudioLoader::leaveQueue() {
    if (!queued_) return;
    if (previous_) previous_->next_ = next_;
    else if (queueHead == this) queueHead = next_;
    if (next_) next_->previous_ = previous_;
    previous_ = next_ = nullptr;
    queued_ = false;
}

PCMLoader::PCMLoader(AudioFile* file, const AudioFormat* target, ILock* lock) : AudioLoader(file, lock) {
    const AudioFormat* own = file ? file->format() : nullptr;
    if (!own || !target) return;
    if (target->sampleRate()) rateRatio_ = own->sampleRate() / target->sampleRate();
    if (target->channels()) channelRatio_ = own->channels() / target->channels();
    if (rateRatio_ == 0) rateRatio_ = 1;
    if (channelRatio_ == 0) channelRatio_ = 1;
}

PCMLoader::~PCMLoader() { withdraw(); }

void PCMLoader::run() {
    if (!file_) {
        unlink();
        return;
    }
    if (rateRatio_ == 1 && channelRatio_ == 1) {
        readParts();
        unlink();
        return;
    }
    // Thinning: every step-th 16-bit sample of what the file gives, whatever
    // its bits per sample. Fetched samples carry over from part to part.
    const uint32_t step = rateRatio_ * channelRatio_;
    int16_t fetched[1024];
    uint32_t pending = 0;
    uint32_t taken = 0;
    bool exhausted = false;
    struct Part {
        void* start;
        uint32_t bytes;
    } parts[2] = {{region_.first, region_.firstBytes}, {region_.second, region_.secondBytes}};
    uint64_t left = 0;  // samples the parts still take
    for (const Part& part : parts)
        if (part.start) left += part.bytes / 2;
    for (const Part& part : parts) {
        if (!part.start) continue;
        uint8_t* out = static_cast<uint8_t*>(part.start);
        uint32_t samples = part.bytes / 2;
        for (uint32_t i = 0; i < samples && !exhausted; ++i) {
            if (pending == 0) {
                // Mend: up to 2,048 bytes, no more than the parts still take
                // nor than the file still holds (a fetch drops what is over a
                // whole step, so the file may hold less than 'left' steps),
                // so that parts sized to what a cut file holds end on whole
                // reads, not on a read past the cut, which gives nothing.
                uint64_t need = left * step * 2;
                const uint32_t held = file_->dataInFile();
                const uint32_t at = file_->position();
                const uint64_t rest = held > at ? held - at : 0;
                if (need > rest) need = rest;
                uint32_t ask = need < sizeof fetched ? static_cast<uint32_t>(need) : uint32_t{sizeof fetched};
                uint32_t n = file_->read(fetched, ask, false) / 2;
                for (uint32_t k = 0; k * step < n; ++k) fetched[k] = fetched[k * step];
                pending = n / step;
                taken = 0;
                // The file gave out before the parts were full: the rest
                // stays as it was.
                if (pending == 0) {
                    exhausted = true;
                    break;
                }
            }
            std::memcpy(out + 2 * i, &fetched[taken++], 2);
            --pending;
            --left;
        }
    }
    unlink();
}

}  // namespace snd
