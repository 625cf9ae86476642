/*
 * Records the microphone through a looping DirectSound buffer and hands new samples to process().
 * The calls run in order: open() makes the capture object and notes the microphone level,
 * startCapture() makes the buffer, and repeated poll() calls drain it. readOffset_ ties the polls
 * together by marking the first byte not yet processed. close() undoes all of it and may be called
 * in any state, which is why open() and the destructor both start with it.
 */
#include "netphone/DsCaptureDevice.h"

#include "base/SoundLog.h"
#include "device/DirectSoundLibrary.h"

#include <cstring>

namespace snd {

DsCaptureDevice::~DsCaptureDevice() { close(); }

void DsCaptureDevice::setInputLevel(float level) {
    if (level == lastLevel_) return;
    mixer_.setLineLevel(kMixerMicInput, level);
    lastLevel_ = level;
}

bool DsCaptureDevice::open() {
    close();
    logVerbose("Initializing DirectSound capture device...\n");
    const int32_t mixerId = MixerLevels::findRecordingMixer();
    capture_ = createDirectSoundCapture();
    if (!capture_) {
        logError("Cannot get DSound capture interface !\n");
        return false;
    }
    mixer_.openMixerLines(mixerId);
    // Must be read after the mixer lines are open and before setInputLevel can change the level,
    // since close() writes this value back.
    savedInputLevel_ = mixer_.getLineLevel(kMixerMicInput);
    lastLevel_ = 0.0f;
    logVerbose("...Ok.\n");
    state_ = kOpen;
    return true;
}

bool DsCaptureDevice::startCapture() {
    if (buffer_) return true;
    if (!capture_) return false;
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 8000;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    // One mono sample takes 2 bytes, so 8000 samples make 16000 bytes per second, and the
    // 32768-byte buffer holds about 2 seconds. Polls further apart than that lose sound.
    format.nAvgBytesPerSec = 16000;
    DSCBUFFERDESC description;
    std::memset(&description, 0, sizeof description);
    description.dwSize = sizeof description;
    description.dwBufferBytes = kBufferBytes;
    description.lpwfxFormat = &format;
    logVerbose("Creating capture (size = %d)...\n", static_cast<int>(kBufferBytes));
    DWORD read = 0;
    if (FAILED(capture_->CreateCaptureBuffer(&description, &buffer_, nullptr)) || !buffer_ ||
        FAILED(buffer_->GetCurrentPosition(nullptr, &read)) || FAILED(buffer_->Start(DSCBSTART_LOOPING))) {
        if (buffer_) buffer_->Release();
        buffer_ = nullptr;
        logError("Cannot create capture buffer !\n");
        return false;
    }
    // Reading begins at the device's own read position, so whatever the fresh buffer held before
    // it is not taken for sound.
    readOffset_ = read % kBufferBytes;
    logVerbose("Capture started !\n");
    state_ = kCapturing;
    return true;
}

void DsCaptureDevice::poll() {
    if (!buffer_) return;
    DWORD read = 0;
    if (FAILED(buffer_->GetCurrentPosition(nullptr, &read))) return;
    // The mask gives the distance around the ring and works only because kBufferBytes is a power
    // of two. With read at 300 and readOffset_ at 32700, the difference -32400 becomes 368.
    // Clearing the low two bits keeps whole samples.
    const uint32_t available = (static_cast<uint32_t>(read) - readOffset_) & (kBufferBytes - 1) & ~3u;
    // Waits for at least 128 samples, or 16 ms of sound; what is there stays for the next poll.
    if (available < 256) return;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (FAILED(buffer_->Lock(readOffset_, available, &part1, &bytes1, &part2, &bytes2, 0))) {
        const uint32_t offset = readOffset_;
        // This releases buffer_, so later polls return at once until startCapture() makes a new
        // buffer.
        stopCapture();
        logError("Capture lock error. %d %d\n", static_cast<int>(offset), static_cast<int>(available));
        return;
    }
    uint32_t processed = 0;
    if (part1 && bytes1) {
        process(static_cast<const int16_t*>(part1), static_cast<int32_t>(bytes1 / 2));
        processed += bytes1;
    }
    // The second part is filled when the range wraps: 368 bytes from offset 32700 come as 68 and
    // then 300.
    if (part2 && bytes2) {
        process(static_cast<const int16_t*>(part2), static_cast<int32_t>(bytes2 / 2));
        processed += bytes2;
    }
    readOffset_ = (readOffset_ + processed) % kBufferBytes;
    buffer_->Unlock(part1, bytes1, part2, bytes2);
}

void DsCaptureDevice::stopCapture() {
    if (buffer_) {
        buffer_->Stop();
        buffer_->Release();
        buffer_ = nullptr;
        logVerbose("Capture stopped\n");
    }
    if (state_ == kCapturing) state_ = kOpen;
}

void DsCaptureDevice::close() {
    stopCapture();
    if (capture_) {
        // Must come before mixer_.close(), while the lines are still open. It depends on capture_
        // because only a successful open() has saved a level.
        mixer_.setLineLevel(kMixerMicInput, savedInputLevel_);
        capture_->Release();
        capture_ = nullptr;
        freeDirectSound();  // the library reference the capture object took
        logVerbose("DSound capture finished.\n");
    }
    // The mixer is opened at every open; it goes back here.
    mixer_.close();
    state_ = kClosed;
}

}  // namespace snd
