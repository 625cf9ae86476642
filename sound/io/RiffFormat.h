// The "fmt " chunk: WAVEFORMATEX-shaped data of at least 18 bytes.
//
//   0 u16 format tag     2 u16 channels      4 u32 samples per second
//   8 u32 bytes/second  12 u16 block align  14 u16 bits per sample
//  16 u16 extra size    18 extra bytes of the format
//
// StdRiffFormat answers the AudioFormat interface from these bytes. Its
// setters take values unchecked and turn the description into PCM.
#pragma once

#include "io/AudioFormat.h"
#include "io/RiffData.h"

namespace snd {

class RiffFormat : public RiffData {
public:
    static constexpr uint32_t kMinimumSize = 18;
    static constexpr uint32_t kPcmSize = 16;

    // 44,100 Hz mono 16-bit PCM.
    RiffFormat();

    // Refuses a chunk below 16 bytes; keeps at least 18 (zeros after a
    // 16-byte description).
    bool read(BinaryFile& file) override;
    // 16 bytes of description for PCM, the whole data otherwise.
    bool write(BinaryFile& file) override;
    // The written size plus 16: this chunk's header and that of the "data"
    // chunk that follows it.
    uint32_t totalSize() const override;

    // Fields of the data; EError "No data" without it.
    uint16_t tagField() const { return field16(0); }
    uint16_t channelsField() const { return field16(2); }
    uint32_t rateField() const { return field32(4); }
    uint32_t byteRateField() const { return field32(8); }
    uint16_t blockAlignField() const { return field16(12); }
    uint16_t bitsField() const { return field16(14); }
    uint16_t extraSizeField() const { return field16(16); }

protected:
    uint16_t field16(uint32_t offset) const;
    uint32_t field32(uint32_t offset) const;
    void setField16(uint32_t offset, uint16_t value);
    void setField32(uint32_t offset, uint32_t value);
    // PCM again: tag 1, block align and byte rate from the fields, no extra.
    void recompute();
    // The data when it can hold the fixed fields; else EError "No data".
    uint8_t* fields() const;
};

class StdRiffFormat : public RiffFormat, public AudioFormat {
public:
    bool isValid() const override { return RiffData::data() != nullptr; }
    int formatTag() const override { return tagField(); }
    uint32_t sampleRate() const override { return rateField(); }
    uint32_t channels() const override { return channelsField(); }
    uint32_t bitsPerSample() const override { return bitsField(); }
    uint32_t blockAlign() const override { return blockAlignField(); }
    void setSampleRate(uint32_t rate) override;
    void setChannels(uint32_t count) override;
    void setBitsPerSample(uint32_t bits) override;
    void set(uint32_t rate, uint32_t channels, uint32_t bits) override;
    uint32_t rawSize() const override { return RiffData::size(); }
    const void* rawData() const override { return RiffData::data(); }
    // Copies the seven fields when the description is PCM; else nothing.
    void toWaveFormat(WaveFormatEx& record) const override;
    // Takes the seven fields of a PCM record; else nothing.
    void fromWaveFormat(const WaveFormatEx& record) override;
    const void* waveFormat() const override { return RiffData::data(); }

    // The names and kinds of the chunk side.
    int kind() const override { return RiffFormat::kind(); }
    const char* getName() const override { return RiffFormat::getName(); }
};

}  // namespace snd
