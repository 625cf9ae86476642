// A theatre's plane catalogue "<database>Planes.dat": the active loadout
// table replaced by its rows, then looked up by every key.
#include "VuskRun.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartVuskRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("dbPlanes.dat", data, size);
    fuzz::StartVuskRun();
    mp::FreeLoadoutTable();
    mp::BuildEuropeLoadoutTable();
    fuzz::RunToStop([&] {
        const mp::LoadoutList& table = mp::ReadPlaneCatalogue("dbPlanes.dat");
        for (const mp::LoadoutRecord* record : table) {
            mp::IsReconLoadout(record->planeKey.c_str());
            mp::FindLoadoutByKey(record);
        }
    });
    return 0;
}
