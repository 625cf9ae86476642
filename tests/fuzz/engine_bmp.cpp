// 8-bit palette BMP files of the bitmap utilities: headers only, the whole
// picture with and without the square rule, and a picture of a given size.
#include "EngineTarget.h"
#include "FuzzFolder.h"

#include "foundation/host/ErrorReport.h"
#include "texture/images/BmpPal8.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
// Room for the biggest picture, made once (not an allocation of any input).
std::vector<uint8_t> pixels;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartEngineTarget();
    pixels.resize(2048 * 2048);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t palette[1024];
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.bmp", data, size);
    const int bufferSize = static_cast<int>(pixels.size());
    try {
        BmpPal8_Load("input.bmp", pixels.data(), bufferSize, palette, true, false);
        BmpPal8_Load("input.bmp", pixels.data(), bufferSize, palette, false, false);
        BmpPal8_Load("input.bmp", pixels.data(), bufferSize, palette, false, true);
        // A buffer too small for the biggest picture the header may give.
        BmpPal8_Load("input.bmp", pixels.data(), 64 * 64, palette, false, false);
        BmpPal8_LoadRect("input.bmp", pixels.data(), bufferSize, palette, 64, 64);
        BmpPal8_LoadRect("input.bmp", pixels.data(), 16, palette, 4, 4);
    } catch (const EngineError&) {
    }
    return 0;
}
