/*
 * Feeds the sampler one decoded MP3 frame at a time: pcm_ holds that frame, and atEnd() replaces
 * it once it is played. filePos_ remembers the place in the compressed data between calls, so the
 * source is repositioned before each decode.
 */
#include "mix/MP3Stream.h"

#include "base/SoundLog.h"
#include "mp3/Mp3Decoder.h"
#include "source/AudioSource.h"

namespace snd {

MP3Stream::MP3Stream(AudioSource* source, uint32_t mode)
    : Sampler(source, mode), decoder_(Mp3Decoder::create(source ? source->format().channels() : 2)) {}

MP3Stream::~MP3Stream() { delete decoder_; }

void MP3Stream::rewind() {
    filePos_ = 0;
    if (decoder_) decoder_->reset();
    // The first frame is decoded now because Sampler::render reads valueCount() right after
    // rewinding.
    atEnd();
}

bool MP3Stream::atEnd() {
    if (!decoder_ || !source_) return false;
    decodedValues_ = 0;
    cursor_.position = 0;
    source_->setPosition(filePos_);
    bool restarted = false;
    while (decodedValues_ == 0) {
        uint8_t input[128];
        uint32_t n = source_->read(input, sizeof input, false);
        // An empty read still calls the decoder, which may have a frame left; only kNeedMore
        // without input counts as the end.
        int result = decoder_->decode(n ? input : nullptr, n, pcm_, kDecodeBytes, &decodedValues_);
        if (decodedValues_ > 0) {
            // The interpolation partner of the frame's last frame is itself.
            if (format_.channels() >= 2 && decodedValues_ >= 2) {
                // A full decode is 4096 values, so the copy lands at 4096 and 4097, within the 8
                // spare entries.
                pcm_[decodedValues_] = pcm_[decodedValues_ - 2];
                pcm_[decodedValues_ + 1] = pcm_[decodedValues_ - 1];
            } else {
                pcm_[decodedValues_] = pcm_[decodedValues_ - 1];
            }
        }
        if (result == Mp3Decoder::kError) {
            logError("mp3 stream error\n");
            // Zero makes valueCount() report an empty frame.
            decodedValues_ = 0;
            return false;
        }
        if (result == Mp3Decoder::kNeedMore && n == 0) {
            if (!(state_ & kStateLooping)) {
                filePos_ = source_->getPosition();
                return false;
            }
            // Data that gives nothing to hear from its start on would
            // restart forever: it ends instead.
            if (restarted) return false;
            restarted = true;
            filePos_ = 0;
            source_->setPosition(0);
            decoder_->reset();
        }
    }
    filePos_ = source_->getPosition();
    return true;
}

}  // namespace snd
