// JPEG decoding through libjpeg, for JPGfile and for the colour plane of IMF
// type 2: a decompression object over a byte range of an open file, with the
// engine's own stream source and error hooks.
//
// libjpeg reports a fatal error (and any warning about corrupt data) through
// its error exit, which must not return. Ours jumps back to the block's call
// into libjpeg, out of libjpeg's C frames; only there, after the
// decompression object is destroyed, is the engine error "JPG fatal error:
// %s" raised. The stream source never lets an engine error travel through
// libjpeg either: a failed read becomes libjpeg's read error.
//
// A build without libjpeg has a block whose Start refuses every JPEG.
#pragma once

#include "foundation/files/BufFile.h"
#include "texture/images/Decoder.h"

#include <cstdint>
#include <memory>

class JpegBlock {
public:
    // Largest picture side and the scanline scratch of a strip read.
    static constexpr int kMaxSide = 4096;
    static constexpr int kScanlineBytes = 12288;
    static constexpr int kMaxLinesPerCall = 8;

    JpegBlock();
    ~JpegBlock();
    JpegBlock(const JpegBlock&) = delete;
    JpegBlock& operator=(const JpegBlock&) = delete;

    // Makes the block's state; false when there is no memory for it.
    bool Allocate();
    // Releases any earlier decompression, then decompresses bytes
    // [start, start + length) of the file: reads the header (an image is
    // required) and starts decompression. The output must be 1 to 4096
    // pixels each way with three components. The file stays the caller's.
    void Start(BufFile& file, int32_t start, int32_t length);
    // True between a successful Start and Destroy (or a failure).
    bool Active() const;
    int Width() const { return width; }
    int Height() const { return height; }

    // Rows first .. first + count - 1 (Width() pixels each) into buffer in
    // the entry's store kind. Strips must follow each other from row 0.
    // Libjpeg is asked for at most 12288 / (width x the entry's source
    // bytes) scanlines a call, at most 8.
    void ReadStrip(const DecoderEntry& entry, void* buffer, int size, int first, int count);
    void Destroy();

    // libjpeg's objects, kept out of this header.
    struct State;

private:
    [[noreturn]] void Fail();

    std::unique_ptr<State> state;
    int width = 0;
    int height = 0;
};
