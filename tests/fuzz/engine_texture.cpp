// Pictures as the engine's textures and map layers take them (TGA, JPEG or
// IMF, told by their first bytes): the input loaded as a texture through
// the named-object table ("input.tga", made without a GL context) and as an
// 8-bit map layer (TPixelMap) through the texture loaders' shared reader.
// Both size their pixels from the picture's header before reading.
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "NamedObjects.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/objects/FObj.h"
#include "land/layers/PixelMap.h"
#include "texture/textures/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.tga", data, size);
    try {
        if (FObj* object = FObj::Get("input.tga")) {
            if (auto* texture = dynamic_cast<TTexture2D*>(object)) {
                volatile int sum = texture->width + texture->height;
                (void)sum;
            }
            object->Release();
        }
    } catch (const EngineError&) {
    }
    TPixelMap layer;
    try {
        if (layer.Load("input.tga")) {
            uint32_t sum = 0;
            for (int64_t i = 0; i < int64_t{layer.SizeX} * layer.SizeY; i += 97) sum += layer.data[i];
            (void)sum;
        }
    } catch (const EngineError&) {
    }
    fuzz::NoNamedObjectLeft("texture");
    return 0;
}
