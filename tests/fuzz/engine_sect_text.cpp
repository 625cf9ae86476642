// Section files in text form: loaded, then asked everything
// (support/SectFileWalk.h). Inputs in the binary form are left to
// engine_sect_binary.
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "SectFileWalk.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 1 && data[0] == 1) return 0;
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.ini", data, size);
    SectFile file;
    try {
        file.Load("input.ini", ';');
    } catch (const EngineError&) {
        return 0;
    }
    fuzz::WalkSectFile(file);
    return 0;
}
