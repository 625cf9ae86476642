/*
 * Creates palettes through a static link that pairs the class record with "pal", and fills their
 * entries from a raw colour file.
 */
#include "texture/materials/Palette.h"

#include "foundation/files/BufFile.h"
#include "platform/ByteOrder.h"
#include "texture/textures/TextureState.h"

namespace {

CppClassRec paletteRec("TPalette");

class TPaletteLink : public FObjLink {
public:
    TPaletteLink() : FObjLink(&paletteRec, "pal") {}
    FObj* Create(const char*) override { return new TPalette; }
};

// Must stay below paletteRec: statics in one source are constructed in order, and the link takes
// the record's address.
TPaletteLink paletteLink;

}  // namespace

TPalette::TPalette() : entries(kEntries) {
    for (int i = 0; i < kEntries; ++i) entries.data[i] = 0;
}

TPalette::~TPalette() noexcept(false) {
    // A later palette at the same address must not pass for the one GL holds.
    if (LastColorTable == this) LastColorTable = nullptr;
}

CppClassRec* TPalette::GetCppClassRec() { return &paletteRec; }

bool TPalette::Load() {
    try {
        uint8_t bytes[4 * kEntries];
        BufFile file;
        file.Open(Name(), 0);
        file.Read(bytes, sizeof bytes);
        file.Close();
        // Entries change only after the full read succeeded. Bytes 10 20 30 FF (hex) become
        // 0xFF302010 on any host.
        for (int i = 0; i < kEntries; ++i) entries.data[i] = LoadLe32(bytes + 4 * i);
        return true;
    } catch (...) {
        return false;
    }
}
