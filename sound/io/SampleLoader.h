// Opening a sample's file, the load requests that read file data into memory
// handed out by a lock interface, and the background loader thread with its
// request queue.
//
// The sources load synchronously on the calling thread; the thread serves
// only requests submitted asynchronously.
//
// Threads: a request's links, its queued flag and which request the thread
// is running are shared with the loader thread and kept under the queue
// lock. A request belongs to the thread from the moment it takes it until
// its run returns; destroying or submitting it again waits for that run, so
// the owner may destroy a queued request at any time.
#pragma once

#include "base/ILock.h"
#include "io/AudioFile.h"

#include <cstdint>

namespace snd {

// File types by the name's last three characters, ignoring case.
enum SampleFileType {
    kSampleRaw = 0,
    kSampleWave = 1,
    kSampleMp3 = 2
};

// "wav" 1, "mp3" 2, anything else (and names of three characters or fewer) 0.
int sampleFileType(const char* name);
// A new, unopened file object of the type: WaveFile, MP3File or RawFile.
AudioFile* newSampleFile(int type);

// True when the thread runs (at once when it already does).
bool startLoaderThread();
// Stops the thread and waits for it; nothing when it does not run.
void stopLoaderThread();
bool loaderThreadRunning();

class AudioLoader {
public:
    // Locks the region to fill (a count of 0).
    AudioLoader(AudioFile* file, ILock* lock);
    AudioLoader(const AudioLoader&) = delete;
    AudioLoader& operator=(const AudioLoader&) = delete;
    // Waits while the thread runs the request, leaves the queue and unlocks
    // the region.
    virtual ~AudioLoader();

    // Locks the region again; then either queues the request for the thread
    // (asynchronous, while the thread runs) or runs it at once. A request
    // still queued or running is first taken back from the thread, so it is
    // never in the queue twice.
    void submit(bool asynchronous);
    // Reads the file into the region's parts, then leaves the queue and
    // forgets the file. "Loader: no data\n" when the region has no part.
    // Called by submit and the thread; a direct call is for a request that
    // is not submitted asynchronously.
    virtual void run();

    uint32_t rateRatio() const { return rateRatio_; }
    uint32_t channelRatio() const { return channelRatio_; }
    bool queued() const;
    const LockRegion& region() const { return region_; }

protected:
    // Reads every part that has a start; false when none has.
    bool readParts();
    // Leaves the queue and forgets the file.
    void unlink();
    // Takes the request back from the thread: waits while it runs it, then
    // leaves the queue (the file stays). A class that replaces run calls
    // this first in its destructor, so the thread never runs a request
    // whose own part is already gone.
    void withdraw();

    ILock* lock_;
    LockRegion region_;
    AudioFile* file_;
    uint32_t rateRatio_ = 1;
    uint32_t channelRatio_ = 1;

private:
    friend void runLoaderQueue();
    // Under the queue lock.
    void leaveQueue();

    AudioLoader* previous_ = nullptr;
    AudioLoader* next_ = nullptr;
    bool queued_ = false;
};

// A request that lowers the rate and channel count on the way by keeping
// every step-th 16-bit sample (step = rate ratio x channel ratio, integer
// ratios of the file's format to the target's).
class PCMLoader : public AudioLoader {
public:
    PCMLoader(AudioFile* file, const AudioFormat* target, ILock* lock);
    ~PCMLoader() override;
    void run() override;
};

}  // namespace snd
