// 8-bit palette BMP pictures through the bitmap utilities: the size
// queries, halving with the median-cut palette (its BMP written and read
// back), the colour-keyed, two-half and plain TGAs and the 192 x 256 skin.
// (The skin set with its mask makes a texture, which needs GL: not here.)
#include "EngineTarget.h"
#include "FuzzFolder.h"

#include "foundation/host/ErrorReport.h"
#include "texture/images/BmpPal8.h"
#include "texture/images/BmpUtils.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.bmp", data, size);
    fuzz::RemoveFile("half.bmp");
    try {
        SquareSizeBMP8Pal("input.bmp");
        RectSizeBMP8Pal("input.bmp");
        if (BMP8Scale05("input.bmp", "half.bmp")) {
            // What it wrote reads back.
            std::vector<uint8_t> pixels(1024 * 1024);
            uint8_t palette[1024];
            BmpPal8_Load("half.bmp", pixels.data(), static_cast<int>(pixels.size()), palette, false, false);
        }
        BMP8PalToTGA4("input.bmp", "keyed.tga");
        BMP8PalTo2TGA4("input.bmp", "top.tga", "bottom.tga");
        BMP8PalToTGA3("input.bmp", "plain.tga");
        BMP8Pal192x256ToTGA3("input.bmp", "skin.tga");
    } catch (const EngineError&) {
    }
    return 0;
}
