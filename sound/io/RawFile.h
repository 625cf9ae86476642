// Headerless PCM sample files: the whole file is sample data, 44,100 Hz mono
// 16-bit unless a caller sets the format or the open flags ask for the
// ".fmt" side file beside the sample.
//
// The side file is a text of key words and decimal values separated by any
// white space; keys ignore case: "sr" rate, "bits" bits per sample, "chs"
// channels. It is read with the C run time under an operating-system path.
#pragma once

#include "io/AudioFile.h"
#include "io/PlainFile.h"
#include "io/SmallFmt.h"

#include <string>

namespace snd {

class RawFile : public AudioFile {
public:
    RawFile() = default;
    ~RawFile() override { close(); }

    AudioFormat* format() override { return &format_; }
    // A PCM format, copied with its checks.
    bool setFormat(const AudioFormat* format) override;
    // False only when the sample file does not open. A side-file value that
    // the format refuses raises out of open, the sample file left open.
    bool open(const char* name, uint32_t flags) override;
    void close() override { file_.close(); }
    uint32_t dataSize() override { return file_.file().size(); }
    // 0 when a frame is under one byte.
    uint32_t sampleCount() override;
    uint32_t position() override { return file_.file().tell(); }
    void seek(uint32_t position) override { file_.file().seekSet(position); }
    uint32_t read(void* buffer, uint32_t count, bool loop) override { return file_.read(buffer, count, loop); }
    uint32_t write(const void* buffer, uint32_t count) override { return file_.write(buffer, count); }

    // The side file's name for a sample: from the last "." on, the name's
    // characters are overwritten by those of ".fmt" up to its old end (a
    // shorter extension keeps fewer of them); a name without a "." gets
    // ".fmt" appended.
    static std::string sideFileName(const char* name);

private:
    void readSideFile(const char* name);

    SmallFmt format_;
    PlainFile file_;
};

}  // namespace snd
