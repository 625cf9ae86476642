// Mp3Decoder over libmpg123 in feed mode: input is fed as it comes and
// mpg123_decode_frame hands out exactly one frame at a time.
#include "mp3/Mp3Decoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

namespace snd {

namespace {

// Decoded frames after a reset that give nothing.
constexpr int kSilentFrames = 2;

bool libraryReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}

}  // namespace

struct Mp3Decoder::State {
    mpg123_handle* handle = nullptr;
    long channelFlags = MPG123_STEREO;
    int framesSinceReset = 0;

    bool open() {
        if (mpg123_open_feed(handle) != MPG123_OK) return false;
        framesSinceReset = 0;
        return true;
    }
};

Mp3Decoder* Mp3Decoder::create(uint32_t channels) {
    if (!libraryReady()) return nullptr;
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) return nullptr;
    State* state = new State;
    state->handle = handle;
    state->channelFlags = channels == 1 ? MPG123_MONO : MPG123_STEREO;
    // Whole frames as the stream has them (no gapless trimming), 16-bit
    // signed at the stream's own rate, in the asked channel count.
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], static_cast<int>(state->channelFlags), MPG123_ENC_SIGNED_16);
    if (!state->open()) {
        mpg123_delete(handle);
        delete state;
        return nullptr;
    }
    return new Mp3Decoder(state);
}

Mp3Decoder::~Mp3Decoder() {
    if (state_) {
        mpg123_delete(state_->handle);
        delete state_;
    }
}

void Mp3Decoder::reset() {
    mpg123_close(state_->handle);
    state_->open();
}

int Mp3Decoder::decode(const uint8_t* input, uint32_t count, int16_t* out, uint32_t outBytes, int32_t* produced) {
    *produced = 0;
    if (count > 0 && mpg123_feed(state_->handle, input, count) != MPG123_OK) return kError;
    for (;;) {
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        int result = mpg123_decode_frame(state_->handle, &frameNumber, &audio, &bytes);
        if (result == MPG123_NEW_FORMAT) continue;  // the format is fixed: go on to the frame
        if (result == MPG123_NEED_MORE) return kNeedMore;
        if (result != MPG123_OK) return kError;
        if (bytes == 0) continue;
        if (state_->framesSinceReset < kSilentFrames) {
            ++state_->framesSinceReset;
            return kFrame;
        }
        if (bytes > outBytes) bytes = outBytes;
        std::memcpy(out, audio, bytes & ~size_t{1});
        *produced = static_cast<int32_t>(bytes / 2);
        return kFrame;
    }
}

}  // namespace snd
