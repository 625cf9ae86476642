/*
 * Packs a PCM description into a single word, each setter replacing its own bits and leaving the
 * others. Values from another format or a WaveFormatEx go through these setters and their checks,
 * while copyWord takes the word as it is. Several values are stored in turn, so one refused later
 * leaves the earlier ones changed.
 */
#include "io/SmallFmt.h"

#include "base/SoundError.h"

namespace snd {

void SmallFmt::setSampleRate(uint32_t rate) {
    if (rate == 0 || rate > kMaxRate) raiseError(this, "Invlaid sampling rate : SR = %d\n", static_cast<int>(rate));
    // The range check keeps the shifted rate within bits 8 to 27: 44,100 is 0xAC44 and lands as
    // 0xAC4400.
    word_ = (word_ & ~(kMaxRate << 8)) | (rate << 8);
}

void SmallFmt::setChannels(uint32_t count) {
    if (count == 0 || count > kMaxChannels) raiseError(this, "Invalid num channels : %d\n", static_cast<int>(count));
    word_ = (word_ & ~0xFu) | count;
}

void SmallFmt::setBitsPerSample(uint32_t bits) {
    uint32_t value = 1;
    uint32_t exponent = 0;
    // Doubles until it meets the value: 16 is found at exponent 4 and stored as 0x40. 0 or 24
    // never matches, and the raise at exponent 16 ends the loop.
    while (value != bits) {
        value <<= 1;
        if (++exponent > 15) raiseError(this, "Invalid num bits : %d\n", static_cast<int>(bits));
    }
    word_ = (word_ & ~0xF0u) | (exponent << 4);
}

void SmallFmt::set(uint32_t rate, uint32_t channels, uint32_t bits) {
    setSampleRate(rate);
    setChannels(channels);
    setBitsPerSample(bits ? bits : 16);
}

void SmallFmt::toWaveFormat(WaveFormatEx& record) const {
    record.wFormatTag = kWaveFormatPcm;
    record.nChannels = static_cast<uint16_t>(channels());
    record.nSamplesPerSec = sampleRate();
    // Set before the byte rate, which reads it back. The largest result, 15 * 32,768 / 8 = 61,440,
    // still fits 16 bits.
    record.nBlockAlign = static_cast<uint16_t>((channels() * bitsPerSample()) / 8);
    record.nAvgBytesPerSec = sampleRate() * record.nBlockAlign;
    record.wBitsPerSample = static_cast<uint16_t>(bitsPerSample());
    record.cbSize = 0;
}

void SmallFmt::fromWaveFormat(const WaveFormatEx& record) {
    // The record's tag, block align and byte rate are not looked at.
    setSampleRate(record.nSamplesPerSec);
    setChannels(record.nChannels);
    setBitsPerSample(record.wBitsPerSample ? record.wBitsPerSample : 16);
}

void SmallFmt::copyFrom(const AudioFormat* other) {
    if (!other) raiseStdError(this, kErrNullPointer);
    set(other->sampleRate(), other->channels(), other->bitsPerSample());
}

void SmallFmt::assign(const AudioFormat* other) { copyFrom(other); }

void SmallFmt::copyWord(const SmallFmt* other) {
    if (!other) raiseStdError(this, kErrNullPointer);
    word_ = other->word_;
}

}  // namespace snd
