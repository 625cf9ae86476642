// A theatre's "<database>Wings.dat": its squads registered, then wings asked
// of every side and type, by squad name and again from the last squad.
#include "VuskRun.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartVuskRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("dbWings.dat", data, size);
    fuzz::StartVuskRun();
    fuzz::RunToStop([&] {
        if (!ReadWings("dbWings.dat")) RegisterBuiltinRegiments();
        for (int32_t side = 1; side <= 2; ++side) {
            for (int32_t type = wAll; type <= wTransport; ++type) {
                for (int i = 0; i < 4; ++i) {
                    mp::GetWing(side, type);
                    mp::GetOldWing(side, type);
                }
            }
            mp::GetSquadWing(side, "r01");
            mp::GetSquadWing(side, "g01");
        }
    });
    mp::Wings.Clear();
    return 0;
}
