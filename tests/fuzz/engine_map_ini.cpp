// Map description files ("MAPS/<map>/load.ini"): loaded as the map loader
// loads one and read into the record of the files the map names, the
// land-type scales, the detail tables and the world and water values.
#include "EngineTarget.h"
#include "FuzzFolder.h"

#include "foundation/files/SectFile.h"
#include "foundation/host/ErrorReport.h"
#include "land/map/MapFileNames.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("MAPS/Input/load.ini", data, size);
    auto names = std::make_unique<MapFileNames>();
    try {
        SectFile description;
        description.Load("MAPS/Input/load.ini", ';');
        ReadMapIni(*names, description);
        // Every name is a terminated text of its field.
        size_t sum = std::strlen(names->ColorMap) + std::strlen(names->Highway) + std::strlen(MapCamouflage);
        for (int i = 0; i < MapFileNames::kFields; ++i) {
            sum += std::strlen(names->FieldNames[i]) + static_cast<size_t>(names->FieldScales[i]) +
                   static_cast<size_t>(names->DetailIndex[i]);
        }
        for (auto& pair : names->Details) sum += std::strlen(pair[0]) + std::strlen(pair[1]);
        (void)sum;
    } catch (const EngineError&) {
    }
    return 0;
}
