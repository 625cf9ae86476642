// Section files in the compact binary form (a file beginning with the byte 1
// and "BS"): loaded, then asked everything (support/SectFileWalk.h).
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "SectFileWalk.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || data[0] != 1) return 0;
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.sfs", data, size);
    SectFile file;
    try {
        file.Load("input.sfs", ';');
    } catch (const EngineError&) {
        return 0;
    }
    fuzz::WalkSectFile(file);
    return 0;
}
