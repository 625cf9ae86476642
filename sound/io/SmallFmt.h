// PCM described by one 32-bit word:
//   bits 0-3   channels (1 to 15)
//   bits 4-7   log2 of the bits per sample (1 to 32,768 bits)
//   bits 8-27  sample rate in Hz (1 to 1,048,575)
//   bits 28-31 not read; setting the rate keeps them
// A new one is 0xAC4441: 44,100 Hz, mono, 16 bits. Every setter checks its
// value and raises without touching the word when it is out of range.
#pragma once

#include "io/AudioFormat.h"

namespace snd {

class SmallFmt : public AudioFormat {
public:
    static constexpr uint32_t kDefaultWord = 0xAC4441;
    static constexpr uint32_t kMaxRate = 0xFFFFF;
    static constexpr uint32_t kMaxChannels = 15;

    SmallFmt() = default;
    explicit SmallFmt(uint32_t word) : word_(word) {}

    bool isValid() const override { return word_ != 0; }
    int formatTag() const override { return kWaveFormatPcm; }
    uint32_t sampleRate() const override { return (word_ >> 8) & kMaxRate; }
    uint32_t channels() const override { return word_ & 0xF; }
    uint32_t bitsPerSample() const override { return 1u << ((word_ >> 4) & 0xF); }
    uint32_t blockAlign() const override { return (channels() * bitsPerSample()) >> 3; }
    // "Invlaid sampling rate : SR = %d\n" for 0 and above 1,048,575.
    void setSampleRate(uint32_t rate) override;
    // "Invalid num channels : %d\n" for 0 and above 15.
    void setChannels(uint32_t count) override;
    // "Invalid num bits : %d\n" unless a power of two from 1 to 32,768.
    void setBitsPerSample(uint32_t bits) override;
    // The three setters in turn; bits 0 stands for 16.
    void set(uint32_t rate, uint32_t channels, uint32_t bits) override;
    uint32_t rawSize() const override { return sizeof word_; }
    const void* rawData() const override { return &word_; }
    // Tag 1 whatever formatTag says.
    void toWaveFormat(WaveFormatEx& record) const override;
    // Rate, channels and bits (0 bits as 16) through the setters.
    void fromWaveFormat(const WaveFormatEx& record) override;

    // set() with the other format's values, so a copy is checked like any
    // setting; a null format raises "Null pointer not allowed.\n".
    virtual void copyFrom(const AudioFormat* other);
    virtual void assign(const AudioFormat* other);
    // Takes the other's word unchecked.
    virtual void copyWord(const SmallFmt* other);

    uint32_t word() const { return word_; }

private:
    uint32_t word_ = kDefaultWord;
};

// MPEG layer-3 data: a SmallFmt that answers tag 85.
class MP3Format : public SmallFmt {
public:
    int formatTag() const override { return kWaveFormatMpegLayer3; }
};

}  // namespace snd
