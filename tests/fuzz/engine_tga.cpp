// TGA pictures through the decoder (support/ImageWalk.h). Inputs that the
// decoder would hand to another reader are left to their targets.
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "ImageWalk.h"

#include "texture/images/IMFfile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kJfifStart[4] = {0xFF, 0xD8, 0xFF, 0xE0};
    if (size >= 4 && std::memcmp(data, kJfifStart, 4) == 0) return 0;
    if (size >= ImfImageFile::kMagicSize && std::memcmp(data, ImfImageFile::kMagic, ImfImageFile::kMagicSize) == 0)
        return 0;
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.tga", data, size);
    try {
        fuzz::DecodeImage("input.tga", size ? data[size - 1] : 0);
    } catch (const EngineError&) {
    }
    return 0;
}
