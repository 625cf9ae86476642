// Qarn's place tables: town display names "Qarn\TownNames.dat" and a map's
// places "Qarn\Places\<map>.dat". The input is the display names,
// "\n====\n", the places.
#include "QarnRun.h"

#include "qarn/maps/MapSite.h"
#include "qarn/messages/PlaceNames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    fuzz::WriteFile("Qarn/TownNames.dat", parts[0]);
    fuzz::WriteFile("Qarn/Places/Kursk.dat", parts[1]);
    fuzz::StartQarnRun();
    fuzz::RunToStop([] {
        // Each input rewrites the files under the same names, so the tables are dropped before the
        // lookups here and before the load below.
        ForgetTownNames();
        for (const char* key : {"Orel", "Kursk", "", "Bastogne"}) TownDisplayName(key);
    });
    fuzz::RunToStop([] {
        ForgetPlaceTables();
        const MapSite* table = LoadPlaceTable("Kursk");
        if (!table) return;
        int rows = 0;
        // A row whose x is exactly 0.0 ends the table, so rows stops at the index of that end row
        // and does not count it.
        while (table[rows].Position.x != 0.0) {
            TownDisplayName(table[rows].Name);
            ++rows;
        }
        // With three places rows is 3 and the last one is at index 2; an empty table would give
        // index -1.
        if (rows > 0) FindSite(table, table[rows - 1].Name);
    });
    return 0;
}
