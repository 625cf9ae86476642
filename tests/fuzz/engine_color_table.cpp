// The colour tiles' table of a map ("<colour map>_table": the colour map's
// size and the tile counts, big-endian, then a tile id per table cell) over a
// 16 x 16 map whose colour atlas ("MAPS/m/c.tga", made here) holds two
// 32 x 32 tiles, water and land. The table is read for a partial and a full
// load; the tiles it uses are classified. The atlas textures are made
// without a GL context (names only).
#include "EngineTarget.h"
#include "FuzzFolder.h"

#include "foundation/host/ErrorReport.h"
#include "land/map/ColorTiles.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// An 8-bit grey TGA of 64 x 32: the water tile (0) beside the land tile (255).
std::string Atlas() {
    std::string tga(18, '\0');
    tga[2] = 3;
    tga[12] = 64;
    tga[14] = 32;
    tga[16] = 8;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) tga += static_cast<char>(x < 32 ? 0 : 255);
    }
    return tga;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartEngineTarget();
    fuzz::WriteFile("MAPS/m/c.tga", Atlas());
    TLandscape& land = Landscape;
    land.HeightMap.Create(16, 16);
    land.TypeMap.Create(16, 16);
    for (int i = 0; i < 16 * 16; ++i) land.TypeMap.data[i] = static_cast<uint8_t>(i % 32);
    for (float& s : land.FieldScale) s = 1.0f;
    land.FieldScale[3] = 0.5f;
    std::strcpy(land.MapFiles.ColorMap, "c.tga");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("MAPS/m/c.tga_table", data, size);
    for (int full : {0, 1}) {
        try {
            LoadColorTiles(Landscape, "MAPS/m/", full);
        } catch (const EngineError&) {
        }
        LandTexMan.Release();
    }
    return 0;
}
