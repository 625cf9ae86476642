// The table of a group control source (a file of 16-bit little-endian
// values): loaded, every entry read, loaded again over the first table.
#include "FuzzFolder.h"

#include "base/SoundError.h"
#include "control/GroupControl.h"

#include <cstddef>
#include <cstdint>

using namespace snd;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.tbl", data, size);
    GroupControlSource source(nullptr, 1);
    try {
        for (int pass = 0; pass < 2; ++pass) {
            if (!source.loadTable("input.tbl", 0.5f, 2.0f)) continue;
            int32_t sum = 0;
            for (int32_t i = 0; i < source.tableLength(); ++i) sum += source.entry(i);
            (void)sum;
        }
    } catch (const SoundError&) {
    }
    return 0;
}
