// JPEG pictures (a JFIF header first) through the decoder
// (support/ImageWalk.h) and libjpeg.
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "ImageWalk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Inputs without the four start bytes are dropped early; the rest go through a file into the
// decoder, where an EngineError counts as a normal end.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kJfifStart[4] = {0xFF, 0xD8, 0xFF, 0xE0};
    // The size test also guarantees that data[size - 1] below exists.
    if (size < 4 || std::memcmp(data, kJfifStart, 4) != 0) return 0;
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.jpg", data, size);
    try {
        fuzz::DecodeImage("input.jpg", data[size - 1]);
    } catch (const EngineError&) {
    }
    return 0;
}
