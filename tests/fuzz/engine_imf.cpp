// The engine's IMF pictures (types 0 and 1, and type 2 with its JPEG
// colour) through the decoder (support/ImageWalk.h).
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "ImageWalk.h"

#include "texture/images/IMFfile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < ImfImageFile::kMagicSize || std::memcmp(data, ImfImageFile::kMagic, ImfImageFile::kMagicSize) != 0)
        return 0;
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.imf", data, size);
    try {
        fuzz::DecodeImage("input.imf", data[size - 1]);
    } catch (const EngineError&) {
    }
    return 0;
}
