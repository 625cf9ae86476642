// The map mission reader: a map's Red, Blue and Front mission files and the
// map's airfield and bridge table "Qarn\Maps\<word>.dat" (for the map the
// Red file's MAP line names), read into a fresh world model with the
// features built from them. The input is the four files, each after a
// "\n====\n" but the first.
#include "QarnRun.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/world/FrontMarkers.h"
#include "qarn/world/MapTables.h"
#include "qarn/world/WarDB.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// The value of the first "MAP " line, as the reader matches it.
std::string MapValue(const std::string& mission) {
    const size_t at = mission.find("MAP ");
    if (at == std::string::npos) return "";
    const size_t end = mission.find_first_of("\r\n", at);
    return mission.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The model is far too large to make for every input: one, emptied each time.
    static WarDB* world = new WarDB;
    static const Vec2 places[2] = {{-10000, 0}, {10000, 0}};
    static const TownEntry towns[2] = {{1, &places[0], 10}, {2, &places[1], 10}};
    const std::vector<std::string> parts = fuzz::Parts(data, size, 4);
    fuzz::WriteFile("Camp/MapRed.mis", parts[0]);
    fuzz::WriteFile("Camp/MapBlue.mis", parts[1]);
    fuzz::WriteFile("Camp/MapFront.mis", parts[2]);
    const MapTableRow* row = FindMapRow(MapValue(parts[0]).c_str());
    std::string dataPath;
    if (row) {
        dataPath = MapDataPath(*row);
        for (char& c : dataPath) c = c == '\\' ? '/' : c;
        fuzz::WriteFile(dataPath, parts[3]);
    }
    fuzz::StartQarnRun();
    world->~WarDB();
    new (world) WarDB;
    fuzz::RunToStop([&] {
        world->ReadMapMission("Camp\\MapRed.mis", "Camp\\MapBlue.mis", "Camp\\MapFront.mis", FrontMarkers(towns, 2),
                              nullptr, 10715);
    });
    if (!dataPath.empty()) fuzz::RemoveFile(dataPath);
    return 0;
}
