// MPEG audio layer-3 samples. The file is not decoded here: its first frame
// header gives the format (rate and channels, 16 bits, tag 85) and the bytes
// are handed out unchanged.
//
// Header bytes used: 3rd byte bits 3-2, the sampling-frequency index (0
// 44,100 Hz, 1 48,000 Hz, 2 32,000 Hz, 3 reserved); 4th byte bits 7-6, the
// channel mode (3 single channel, else 2 channels). Version, layer and sync
// bits are not read.
#pragma once

#include "io/AudioFile.h"
#include "io/PlainFile.h"
#include "io/SmallFmt.h"

namespace snd {

class MP3File : public AudioFile {
public:
    MP3File() = default;
    ~MP3File() override { close(); }

    AudioFormat* format() override { return &format_; }
    // The format comes from the file only.
    bool setFormat(const AudioFormat*) override { return false; }
    // A file shorter than four bytes raises "Cannot read format [%s]\n", a
    // reserved rate index "Invlaid sampling rate : SR = %d\n" (with 0); the
    // file stays open. False when the file does not open.
    bool open(const char* name, uint32_t flags) override;
    void close() override { file_.close(); }
    // The whole file.
    uint32_t dataSize() override { return file_.file().size(); }
    uint32_t sampleCount() override { return 0; }
    uint32_t position() override { return file_.file().tell(); }
    void seek(uint32_t position) override { file_.file().seekSet(position); }
    uint32_t read(void* buffer, uint32_t count, bool loop) override { return file_.read(buffer, count, loop); }
    uint32_t write(const void* buffer, uint32_t count) override { return file_.write(buffer, count); }

    // The first four bytes of the file.
    const uint8_t* header() const { return header_; }

    // Rate of a sampling-frequency index (the MPEG-1 table; 3 gives 0).
    static uint32_t rateOfIndex(uint32_t index);

private:
    MP3Format format_;
    PlainFile file_;
    uint8_t header_[4] = {};
};

}  // namespace snd
