// Section files in text form: loaded, then asked everything
// (support/SectFileWalk.h). Inputs in the binary form are left to
// engine_sect_binary.
//
// Property: an input that begins with a UTF-8 byte-order mark reads as the
// same input without it (every section's name and every line, or the same
// refusal), unless what follows the mark is in the binary form; a second
// mark right behind the first is text (support/ByteOrderMark.h).
#include "ByteOrderMark.h"
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "Property.h"
#include "SectFileWalk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// What a caller reads of the loaded file: its sections' names and lines
// (the first ones of a large file); empty when the load was refused.
std::vector<std::string> Contents(const char* name, bool& refused) {
    std::vector<std::string> contents;
    SectFile file;
    try {
        file.Load(name, ';');
    } catch (const EngineError&) {
        refused = true;
        return contents;
    }
    refused = false;
    const int sections = file.SectionCount() < 64 ? file.SectionCount() : 64;
    for (int s = 0; s < sections; ++s) {
        char text[512];
        file.SectionName(s, text, sizeof text);
        contents.emplace_back(text);
        const int lines = file.NumLines(s) < 256 ? file.NumLines(s) : 256;
        for (int i = 0; i < lines; ++i) {
            try {
                file.GetElemByIdx(s, i, text, sizeof text);
                contents.emplace_back(text);
            } catch (const EngineError&) {
                contents.emplace_back("(too long)");
            }
        }
    }
    return contents;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 1 && data[0] == 1) return 0;
    fuzz::NoFileLeft noFileLeft;
    fuzz::WriteFile("input.ini", data, size);
    if (fuzz::BeginsWithMark(data, size) && !(size > 3 + 28 && data[3] == 1)) {
        fuzz::WriteFile("unmarked.ini", fuzz::AfterMark(data, size));
        bool markedRefused = false;
        bool unmarkedRefused = false;
        const std::vector<std::string> marked = Contents("input.ini", markedRefused);
        const std::vector<std::string> unmarked = Contents("unmarked.ini", unmarkedRefused);
        fuzz::Expect(markedRefused == unmarkedRefused && marked == unmarked,
                     "a leading byte-order mark reads as nothing");
    }
    SectFile file;
    try {
        file.Load("input.ini", ';');
    } catch (const EngineError&) {
        return 0;
    }
    fuzz::WalkSectFile(file);
    return 0;
}
