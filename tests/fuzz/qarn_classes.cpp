// The career's aircraft data file "Qarn\classes<career id>.dat": read line
// by line as its readers split it, then asked for the class and the carrier
// rule of the first words of its lines.
#include "QarnRun.h"

#include "qarn/loadout/AircraftClass.h"
#include "qarn/loadout/AircraftRoles.h"
#include "qarn/loadout/ClassFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("Qarn/classesDeB.dat", data, size);
    fuzz::StartQarnRun();
    std::vector<std::string> planes;
    fuzz::RunToStop([&] {
        ClassFile file("DeB");
        int wanted = 1;
        for (int lines = 0; lines < 100000; ++lines) {
            const int words = file.NextLine(wanted);
            if (words < 0) break;
            if (words > 0 && planes.size() < 8) planes.push_back(file.Word(0));
            for (int i = 0; i < words; ++i) (void)file.Word(i).size();
            wanted = wanted % 3 + 1;
        }
    });
    fuzz::RunToStop([&] {
        ClearPlaneClassCache();
        for (const std::string& plane : planes) {
            GetPlaneClass(plane.c_str(), "DeB");
            ReadClassOverride(plane.c_str(), "DeB");
            IsCarrierPlane(plane.c_str(), "Guadalcanal", "DeB", 1);
        }
    });
    return 0;
}
