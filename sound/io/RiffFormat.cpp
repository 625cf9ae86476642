/*
 * Keeps a wave description as little-endian bytes in the inherited chunk buffer and moves it to
 * and from files and WaveFormatEx records. Each field is read and stored through fields(), which
 * checks the buffer first. The setters of StdRiffFormat store their values and then call
 * recompute, so the derived fields follow; fromWaveFormat takes those as the record gives them.
 * How much write puts out depends on the format tag.
 */
#include "io/RiffFormat.h"

#include "base/SoundError.h"
#include "io/BinaryFile.h"
#include "platform/ByteOrder.h"

#include <cstring>

namespace snd {

RiffFormat::RiffFormat() : RiffData(makeChunkId("fmt ")) {
    // The buffer must exist before a field is set, since fields() throws without it.
    resize(kMinimumSize, true);
    setField16(2, 1);
    setField32(4, 44100);
    setField16(14, 16);
    recompute();
}

bool RiffFormat::read(BinaryFile& file) {
    uint32_t length;
    if (!file.readU32(length)) return false;
    if (length < kPcmSize || length > file.remaining()) return false;
    // resize does nothing when the length is unchanged, so a reused 18-byte buffer keeps its old
    // bytes; after a 16-byte read the memset below clears bytes 16 and 17.
    resize(length > kMinimumSize ? length : kMinimumSize, true);
    if (!file.readExact(data(), length)) return false;
    // A 16-byte description has no extra bytes.
    if (length < kMinimumSize) std::memset(data() + length, 0, kMinimumSize - length);
    return true;
}

bool RiffFormat::write(BinaryFile& file) {
    if (size() < kPcmSize || !data()) return false;
    uint32_t written = tagField() == kWaveFormatPcm ? kPcmSize : size();
    return file.writeU32(id()) && file.writeU32(written) && file.writeExact(data(), written);
}

// Has to pick the same length as write, because WaveFile::writeHeader builds the RIFF size from
// it: for PCM 16 + 16 = 32, plus 4 for "WAVE" and the bytes that follow.
uint32_t RiffFormat::totalSize() const {
    uint32_t written = tagField() == kWaveFormatPcm ? kPcmSize : size();
    return written + 16;
}

// The 18-byte check covers the last field, two bytes at offset 16; the offsets themselves are not
// checked.
uint8_t* RiffFormat::fields() const {
    if (!RiffData::data() || size() < kMinimumSize) {
        char text[kFormatSize];
        throw EError(formatInto(text, "No data"));
    }
    return const_cast<uint8_t*>(RiffData::data());
}

uint16_t RiffFormat::field16(uint32_t offset) const { return LoadLe16(fields() + offset); }

uint32_t RiffFormat::field32(uint32_t offset) const { return LoadLe32(fields() + offset); }

void RiffFormat::setField16(uint32_t offset, uint16_t value) { StoreLe16(fields() + offset, value); }

void RiffFormat::setField32(uint32_t offset, uint32_t value) { StoreLe32(fields() + offset, value); }

void RiffFormat::recompute() {
    // The new tag also cuts what write puts out to 16 bytes, while the buffer keeps its length.
    setField16(0, kWaveFormatPcm);
    // 16-bit stereo gives 32 / 8 = 4, and at 44,100 Hz a byte rate of 176,400. A remainder is
    // dropped: 12-bit mono gives 1.
    uint16_t blockAlign = static_cast<uint16_t>((uint32_t{bitsField()} * channelsField()) / 8);
    setField16(12, blockAlign);
    setField32(8, uint32_t{blockAlign} * rateField());
    setField16(16, 0);
}

void StdRiffFormat::setSampleRate(uint32_t rate) {
    setField32(4, rate);
    recompute();
}

void StdRiffFormat::setChannels(uint32_t count) {
    setField16(2, static_cast<uint16_t>(count));
    recompute();
}

void StdRiffFormat::setBitsPerSample(uint32_t bits) {
    setField16(14, static_cast<uint16_t>(bits));
    recompute();
}

void StdRiffFormat::set(uint32_t rate, uint32_t channels, uint32_t bits) {
    setField16(0, kWaveFormatPcm);
    setField32(4, rate);
    setField16(2, static_cast<uint16_t>(channels));
    setField16(14, static_cast<uint16_t>(bits));
    setField16(16, 0);
    recompute();
}

void StdRiffFormat::toWaveFormat(WaveFormatEx& record) const {
    if (tagField() != kWaveFormatPcm) return;
    record.wFormatTag = tagField();
    record.nChannels = channelsField();
    record.nSamplesPerSec = rateField();
    record.nAvgBytesPerSec = byteRateField();
    record.nBlockAlign = blockAlignField();
    record.wBitsPerSample = bitsField();
    record.cbSize = extraSizeField();
}

void StdRiffFormat::fromWaveFormat(const WaveFormatEx& record) {
    // Returning before the first store keeps the old description whole.
    if (record.wFormatTag != kWaveFormatPcm) return;
    setField16(0, record.wFormatTag);
    setField16(2, record.nChannels);
    setField32(4, record.nSamplesPerSec);
    setField32(8, record.nAvgBytesPerSec);
    setField16(12, record.nBlockAlign);
    setField16(14, record.wBitsPerSample);
    setField16(16, record.cbSize);
}

}  // namespace snd
