// DirectSound capture on Linux: the capture device and its looping buffers,
// fed by the test (memory capture) or by a WAV file in real time (the
// stand-ins' clock, StandInClock.h).
#include "CaptureObjects.h"

#include "../StandInClock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace dsx {

using Guard = std::lock_guard<std::recursive_mutex>;

// ---- CaptureBuffer ----

CaptureBuffer::CaptureBuffer(CaptureDevice* device, const DSCBUFFERDESC& description)
    : desc(description), device_(device) {
    // The format behind the pointer belongs to the caller and may be gone after the call, so it is
    // copied into format and the stored pointer is cleared.
    desc.lpwfxFormat = nullptr;
    if (description.lpwfxFormat) format = *description.lpwfxFormat;
    data.assign(desc.dwBufferBytes, 0);
}

HRESULT CaptureBuffer::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CaptureBuffer::AddRef() {
    Guard guard(device_->lock);
    return static_cast<ULONG>(++references);
}

ULONG CaptureBuffer::Release() {
    Guard guard(device_->lock);
    if (references <= 0) return 0;
    // The last release stops the capture but does not free the buffer. The device owns it and
    // deletes it in its own destructor.
    if (--references == 0) capturing = false;
    return static_cast<ULONG>(references);
}

HRESULT CaptureBuffer::GetCurrentPosition(LPDWORD capturePosition, LPDWORD readPosition) {
    Guard guard(device_->lock);
    // Brings the cursor up to now before it is read. The lock is already held and is taken again
    // further down, in feedDue and Feed, which is why it is recursive.
    device_->catchUp();
    if (FAILED(device_->script.position)) return device_->script.position;
    if (capturePosition) *capturePosition = readCursor;
    if (readPosition) *readPosition = readCursor;
    return DS_OK;
}

HRESULT CaptureBuffer::GetStatus(LPDWORD status) {
    Guard guard(device_->lock);
    if (!status) return DSERR_INVALIDPARAM;
    *status = (capturing ? DSCBSTATUS_CAPTURING : 0u) | (looping ? DSCBSTATUS_LOOPING : 0u);
    return DS_OK;
}

HRESULT CaptureBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                            DWORD) {
    Guard guard(device_->lock);
    device_->catchUp();
    if (FAILED(device_->script.lock)) return device_->script.lock;
    const DWORD size = static_cast<DWORD>(data.size());
    // The offset must lie inside the buffer, while the length may be the whole of it. With 100
    // bytes, offset 99 and length 100 pass; offset 100 or length 101 do not.
    if (!part1 || !bytes1 || offset >= size || bytes > size) return DSERR_INVALIDPARAM;
    // A copy: the feeder goes on writing into the buffer while the region is read.
    lockedCopies.push_back(LockedCopy::Take(data, offset, bytes));
    LockedCopy& copy = lockedCopies.back();
    const DWORD first = copy.first;
    *part1 = copy.bytes.data();
    *bytes1 = first;
    // Both parts lie back to back in the one copy. If the region is 50 bytes and its first part
    // 20, the second starts 20 bytes in and is 30 long; if the first part holds it all, the second
    // is null with length 0.
    if (part2) *part2 = bytes > first ? copy.bytes.data() + first : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    ++locks;
    return DS_OK;
}

HRESULT CaptureBuffer::Start(DWORD flags) {
    Guard guard(device_->lock);
    // The samples due before the start are handed out while this buffer is still not capturing, so
    // they do not land in it as if recorded after the start.
    device_->catchUp();
    if (FAILED(device_->script.start)) return device_->script.start;
    capturing = true;
    looping = (flags & DSCBSTART_LOOPING) != 0;
    return DS_OK;
}

HRESULT CaptureBuffer::Stop() {
    Guard guard(device_->lock);
    // Must come before the flag is cleared: Feed ignores a buffer that is not capturing, so the
    // last samples before the stop would be lost.
    device_->catchUp();
    capturing = false;
    return DS_OK;
}

HRESULT CaptureBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
    Guard guard(device_->lock);
    const auto copy = std::find_if(lockedCopies.begin(), lockedCopies.end(), [&](const LockedCopy& c) {
        return c.Matches(part1, bytes1, part2, bytes2);
    });
    if (copy != lockedCopies.end()) lockedCopies.erase(copy);
    if (locks > 0) --locks;
    return DS_OK;
}

// Writes each sample low byte first and wraps at the end. In an 8-byte buffer with the cursor at
// 6, a sample fills bytes 6 and 7 and the cursor goes to 0. Old data is overwritten whether or not
// it was read.
void CaptureBuffer::Feed(const int16_t* samples, size_t count) {
    Guard guard(device_->lock);
    if (!capturing || data.empty()) return;
    const DWORD size = static_cast<DWORD>(data.size());
    for (size_t i = 0; i < count; ++i) {
        const uint16_t v = static_cast<uint16_t>(samples[i]);
        data[readCursor] = static_cast<uint8_t>(v & 0xFF);
        // The high byte wraps on its own, so a buffer of odd size is never written past its end.
        data[(readCursor + 1) % size] = static_cast<uint8_t>(v >> 8);
        readCursor = (readCursor + 2) % size;
    }
}

// ---- CaptureDevice ----

CaptureDevice::CaptureDevice(const CaptureScript& s) : script(s) {}

CaptureDevice::~CaptureDevice() {
    for (CaptureBuffer* b : buffers) delete b;
}

HRESULT CaptureDevice::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CaptureDevice::AddRef() {
    Guard guard(lock);
    return static_cast<ULONG>(++references);
}

ULONG CaptureDevice::Release() {
    int left;
    {
        Guard guard(lock);
        // A release too many returns 0 here, so onRelease is not run a second time for the same
        // count.
        if (references <= 0) return 0;
        left = --references;
    }
    // Runs after the lock is let go, because onRelease may wait for a thread that needs the lock
    // and may delete this object along with it. For the same reason only the local count is used
    // afterwards.
    if (left == 0) onRelease();
    return static_cast<ULONG>(left);
}

HRESULT CaptureDevice::CreateCaptureBuffer(LPCDSCBUFFERDESC desc, LPDIRECTSOUNDCAPTUREBUFFER* buffer, LPUNKNOWN) {
    Guard guard(lock);
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (!desc || desc->dwBufferBytes == 0 || !desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    if (FAILED(script.createBuffer)) return script.createBuffer;
    const WAVEFORMATEX& f = *desc->lpwfxFormat;
    // Feed writes single 16-bit samples, so only mono 16-bit PCM is accepted. The sample rate is
    // not checked.
    if (f.wFormatTag != WAVE_FORMAT_PCM || f.nChannels != 1 || f.wBitsPerSample != 16) return DSERR_BADFORMAT;
    CaptureBuffer* made = new CaptureBuffer(this, *desc);
    buffers.push_back(made);
    *buffer = made;
    return DS_OK;
}

// ---- The wave-file capture device ----

namespace {

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// The first channel of a 16-bit PCM WAV file at 8,000 Hz (the sample at or before each step);
// empty when the file is not one.
std::vector<int16_t> readVoice(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    const std::string b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return {};
    size_t at = 12;
    uint32_t rate = 0, channels = 0, bits = 0, tag = 0;
    while (at + 8 <= b.size()) {
        // A chunk that claims more than the file holds is cut to what is there, so a truncated
        // recording still gives its samples and no read passes the end.
        const uint32_t size = std::min<uint32_t>(le32(b, at + 4), static_cast<uint32_t>(b.size() - at - 8));
        if (b.compare(at, 4, "fmt ") == 0 && size >= 16) {
            tag = le16(b, at + 8);
            channels = le16(b, at + 10);
            rate = le32(b, at + 12);
            bits = le16(b, at + 22);
        } else if (b.compare(at, 4, "data") == 0) {
            // The format chunk must come before the data. Otherwise the fields are still 0 and the
            // file is refused.
            if (tag != WAVE_FORMAT_PCM || bits != 16 || channels == 0 || rate == 0) return {};
            const size_t frames = size / (2 * channels);
            std::vector<int16_t> out;
            const size_t count = static_cast<size_t>(static_cast<double>(frames) * 8000.0 / rate);
            out.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                // For one second of stereo at 16,000 Hz, 16,000 frames give 8,000 samples, and
                // sample 3 comes from frame 3 * 16000 / 8000 = 6, which starts 6 * 2 * 2 = 24
                // bytes into the data. With no frames the count is 0, so frames - 1 is never
                // reached.
                const size_t f = std::min(frames - 1, static_cast<size_t>(static_cast<double>(i) * rate / 8000.0));
                out.push_back(static_cast<int16_t>(le16(b, at + 8 + f * 2 * channels)));
            }
            return out;
        }
        // RIFF chunks are padded to an even length: a chunk of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

class WaveFileCapture : public CaptureDevice {
public:
    explicit WaveFileCapture(std::vector<int16_t> voice) : CaptureDevice(CaptureScript()), voice_(std::move(voice)) {
        // Started in the body, when all members exist, since the thread uses them at once.
        feeder_ = std::thread([this] { run(); });
    }
    // The thread must end before the base destructor deletes the buffers it feeds.
    ~WaveFileCapture() override { stopFeeder(); }

protected:
    void onRelease() override {
        stopFeeder();
        delete this;
    }
    void catchUp() override { feedDue(); }

private:
    void stopFeeder() {
        {
            // The flag is set under the lock that the feeder holds between its check and its wait,
            // so the wake-up cannot fall in between and be missed.
            std::lock_guard<std::mutex> guard(wakeLock_);
            stop_ = true;
        }
        wake_.notify_all();
        // onRelease stops the thread and the destructor then calls this again. By then it is no
        // longer joinable, so the second call passes straight through.
        if (feeder_.joinable()) feeder_.join();
    }
    // Every 10 ms, the samples due since the start go into every capturing
    // buffer; a buffer call brings them up to now first (catchUp), so a
    // feeder that the machine runs late does not make the microphone late.
    void run() {
        std::unique_lock<std::mutex> wait(wakeLock_);
        while (!stop_) {
            // Waking early or late does no harm, since feedDue works out from the clock how much
            // is due.
            wake_.wait_for(wait, std::chrono::milliseconds(10));
            if (stop_) break;
            feedDue();
        }
    }

    void feedDue() {
        Guard guard(lock);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(platform::StandInNow() - start_).count();
        // Microseconds to samples at 8,000 a second: 10,000 * 8 / 1000 = 80 for each 10 ms.
        // Counting from the start and not from the last call keeps rounding errors from adding up.
        const size_t due = static_cast<size_t>(elapsed * 8 / 1000);
        if (due <= fed_) return;
        // The block begins as silence, which is what remains past the end of the voice. With 100
        // samples of voice, 60 fed and 140 due, the block has 80 samples: 40 of voice, then 40
        // zeros.
        block_.assign(due - fed_, 0);
        for (size_t i = fed_; i < due; ++i)
            if (i < voice_.size()) block_[i - fed_] = voice_[i];
        // Moves on even when no buffer is capturing, so a capture started later hears the voice
        // from that moment and not from its beginning.
        fed_ = due;
        for (CaptureBuffer* b : buffers) b->Feed(block_.data(), block_.size());
    }

    using Clock = std::chrono::steady_clock;
    std::vector<int16_t> voice_;
    // Guarded by lock.
    const Clock::time_point start_ = platform::StandInNow();
    size_t fed_ = 0;
    std::vector<int16_t> block_;
    std::mutex wakeLock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread feeder_;
};

}  // namespace

// Gives null when the variable is unset or empty or the file yields no samples. Otherwise the
// device's clock and thread are already running when it is returned.
CaptureDevice* NewWaveFileCapture() {
    const char* path = std::getenv("UX7_CAPTURE_WAVE");
    if (!path || !*path) return nullptr;
    std::vector<int16_t> voice = readVoice(path);
    if (voice.empty()) return nullptr;
    return new WaveFileCapture(std::move(voice));
}

}  // namespace dsx
