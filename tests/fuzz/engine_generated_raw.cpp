// The landscape's raw texel files, read at fixed sizes: the input as both
// "MAPS/_Tex/Trees/LM4.raw" (256 x 256 RGBA normals of the tree light map)
// and "MAPS/_Tex/Water/FoamCurve3.raw" (512 byte pairs of the foam curve of
// the fragment-program water). A file too short is an error of its own; a
// longer one is read up to the size.
//
// Input: a length (3 bytes, little-endian, at most 512 KB) and the bytes the
// file repeats up to that length, so that small inputs reach every length.
// An input of fewer than 4 bytes is the file itself.
#include "EngineTarget.h"
#include "FuzzFolder.h"

#include "foundation/host/ErrorReport.h"
#include "land/map/GeneratedTextures.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    std::string file(reinterpret_cast<const char*>(data), size);
    if (size >= 4) {
        const size_t length = std::min<size_t>(data[0] | data[1] << 8 | data[2] << 16, size_t{1} << 19);
        file.assign(length, '\0');
        for (size_t i = 0; i < length; ++i) file[i] = static_cast<char>(data[3 + i % (size - 3)]);
    }
    fuzz::WriteFile(LandTexPath("Trees/LM4.raw"), file);
    fuzz::WriteFile(LandTexPath("Water/FoamCurve3.raw"), file);
    try {
        BuildTreeLightMap();
    } catch (const EngineError&) {
    }
    WaterFragPrograms = 1;
    try {
        BuildFoamCurve();
    } catch (const EngineError&) {
    }
    WaterFragPrograms = 0;
    TreeLightBuilt = 0;
    LandTexMan.Release();
    return 0;
}
