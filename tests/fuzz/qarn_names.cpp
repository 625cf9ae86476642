// The name store of the pilots a campaign invents: the nation's places file
// and names file ("Qarn\USSR.dat", "Qarn\Russians.dat" for a Soviet player in
// English). The input is the places file, "\n====\n", the names file.
#include "QarnRun.h"

#include "qarn/roster/NameStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::Parts(data, size, 2);
    fuzz::WriteFile("Qarn/USSR.dat", parts[0]);
    fuzz::WriteFile("Qarn/Russians.dat", parts[1]);
    fuzz::StartQarnRun();
    fuzz::RunToStop([] {
        auto store = std::make_unique<NameStore>();
        store->Load(UiLanguage);
        for (int i = 0; i < store->count; ++i) (void)store->entries[i].birthPlace[0];
    });
    return 0;
}
