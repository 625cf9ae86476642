// Landscape textures shaded from their height maps: two parts, the height map
// ("input.BumpH", an 8-bit picture) and the colour picture beside it
// ("input.tga"), loaded as the map loader loads a landscape texture while the
// sun shades them. Both size their pixels from their headers; the height map
// must come down to the picture's side by halving.
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "NamedObjects.h"

#include "foundation/host/ErrorReport.h"
#include "land/map/LandTexMan.h"
#include "texture/textures/TextureLoaders.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    const std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    fuzz::WriteFile("input.BumpH", parts[0]);
    fuzz::WriteFile("input.tga", parts[1]);
    // A low sun from one side, and the averaged shading for every other input.
    const float sun[3] = {0.6f, 0.3f, -0.5f};
    SetBumpLightDir(sun);
    SetBumpAverageMode(static_cast<int>(size & 1));
    try {
        LandTexMan.Push(LoadTextureFromTga("input.tga", 0x1Fu));
    } catch (const EngineError&) {
    }
    LandTexMan.Release();
    SetBumpLightDir(nullptr);
    fuzz::NoNamedObjectLeft("height map");
    return 0;
}
