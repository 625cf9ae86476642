// Palettes ("<name>.pal", 1024 bytes of colours): loaded as the factory
// loads one, then every entry read.
#include "EngineTarget.h"
#include "FuzzFolder.h"

#include "foundation/host/ErrorReport.h"
#include "texture/materials/Palette.h"

#include <cstddef>
#include <cstdint>

// Each input becomes a file that a fresh TPalette loads by name; its entries are read only when
// Load succeeds.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.pal", data, size);
    auto* palette = new TPalette;
    palette->SetPrivateName("input.pal");
    try {
        if (palette->Load()) {
            // Unsigned, so the sum of many 32-bit colours wraps instead of overflowing.
            uint32_t sum = 0;
            for (int i = 0; i < TPalette::kEntries; ++i) sum += palette->Colours()[i];
            (void)sum;
        }
    } catch (const EngineError&) {
    }
    // Outside the try, so a failed or throwing Load releases the palette too.
    palette->Release();
    return 0;
}
