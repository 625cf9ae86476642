// TPalette: the 256 colours of paletted textures, from a ".pal" file (1024
// bytes, four per entry: red, green, blue, alpha; no header) or taken from a
// colour-mapped picture.
#pragma once

#include "foundation/containers/TArray.h"
#include "foundation/objects/FObj.h"

#include <cstdint>

class TPalette : public FObj {
public:
    static constexpr int kEntries = 256;

    // Allocates the 256 entries (zero).
    TPalette();
    // Forgets itself as the palette GL holds (LastColorTable).
    ~TPalette() noexcept(false) override;

    CppClassRec* GetCppClassRec() override;  // "TPalette"
    GObj* Clone() override { return nullptr; }
    // Exactly 1024 bytes from the file of the object's name ("Error reading
    // file '%s'" when shorter); false after any failure.
    bool Load() override;
    bool ReLoad() override { return false; }

    // Entry i: red in the low byte, then green, blue, alpha. The storage is
    // addressed directly; the array's count stays 0.
    uint32_t* Colours() { return entries.data; }
    const uint32_t* Colours() const { return entries.data; }

    TArray<uint32_t> entries;
};
