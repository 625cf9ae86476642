/*
 * Chooses a file reader by the first 11 bytes and holds the table that says how each source kind
 * is stored. SetStore and SetAlpha fill that table, and Open hands it to the new reader, which
 * picks its entry by the file's source kind. Size, palette and row calls then go through Reader(),
 * which raises an error while no file is open. One reader exists at a time, and opening another
 * file drops it first.
 */
#include "texture/images/Decoder.h"

#include "foundation/host/ErrorReport.h"
#include "texture/images/IMFfile.h"
#include "texture/images/JPGfile.h"
#include "texture/images/TGAfile.h"

#include <cstring>
#include <new>

// Indexed by source kind, so the order must follow the enum; a kind added without its value here
// would silently get 0.
const int kSourceBytesPerPixel[kSourceKinds] = {1, 1, 2, 2, 2, 2, 3, 4};
const int kStoreBytesPerPixel[kStoreKinds] = {1, 1, 3, 4};

namespace {

int SourceKindOfCode(int code) {
    switch (code) {
    case 8: return kSourceGrey8;
    case 256: return kSourceIndex8;
    case 555: return kSource555;
    case 565: return kSource565;
    case 5551: return kSource1555;
    case 4444: return kSource4444;
    case 24:
    case 888: return kSource24;
    case 32:
    case 8888: return kSource32;
    default: return -1;
    }
}

int StoreKindOfCode(int code) {
    switch (code) {
    case 8: return kStore8;
    case 256: return kStoreIndex;
    case 24:
    case 888: return kStoreRGB;
    case 32:
    case 8888: return kStoreRGBA;
    default: return -1;
    }
}

// A JPEG file whose first segment is a JFIF header, its length ignored.
bool IsJfif(unsigned char (&head)[11]) {
    // Bytes 4 and 5 hold the segment length, which varies, so they are cleared in the caller's
    // array before the compare.
    static const unsigned char kJfif[11] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 'J', 'F', 'I', 'F', 0x00};
    head[4] = head[5] = 0;
    return std::memcmp(head, kJfif, sizeof kJfif) == 0;
}

}  // namespace

Decoder::Decoder() {
    // Until SetStore changes an entry, its source kind is stored as 8 bits, except colour-mapped
    // files, which become RGB.
    for (int i = 0; i < kSourceKinds; ++i) {
        DecoderEntry& e = entries[i];
        e.sourceKind = i;
        e.storeKind = kStore8;
        e.sourceBytes = kSourceBytesPerPixel[i];
        e.storeBytes = kStoreBytesPerPixel[kStore8];
        e.tag = 0;
        e.value = 0;
        e.alpha = -1;
        e.palette = nullptr;
    }
    entries[kSourceIndex8].storeKind = kStoreRGB;
    entries[kSourceIndex8].storeBytes = kStoreBytesPerPixel[kStoreRGB];
}

Decoder::~Decoder() = default;

void Decoder::SetStore(int sourceCode, int storeCode, int tag, int value) {
    const int source = SourceKindOfCode(sourceCode);
    // The lines below rely on ErrGeneral not returning: a source of -1 would index outside
    // entries.
    if (source < 0) ErrGeneral("Decoder: Unknown source code: %i", sourceCode);
    current = source;
    const int store = StoreKindOfCode(storeCode);
    if (store < 0) ErrGeneral("Decoder: Unknown store code: %i", storeCode);
    if (store == kStoreIndex && source != kSourceIndex8) ErrGeneral("Decoder: Can't convert %i -> %i", sourceCode, storeCode);
    DecoderEntry& e = entries[source];
    e.storeKind = store;
    e.storeBytes = kStoreBytesPerPixel[store];
    e.tag = tag;
    e.value = value;
    // This reset means SetAlpha has to follow SetStore, not precede it.
    e.alpha = -1;
    e.palette = nullptr;
}

void Decoder::SetAlpha(int alpha) {
    if (current < 0) ErrGeneral("Decoder: SetAlpha() is out of place");
    entries[current].alpha = alpha;
}

void Decoder::Open(const char* name) {
    // Dropped before the new file is probed, so a failure from here on leaves no reader rather
    // than the previous picture.
    DropReader();
    unsigned char head[11];
    {
        BufFile probe;
        probe.Open(name, 0);
        probe.Read(head, sizeof head);
        probe.Close();
    }
    Image_File* made;
    // The IMF test must come first: IsJfif clears bytes 4 and 5, which are part of the IMF magic.
    if (std::memcmp(head, ImfImageFile::kMagic, ImfImageFile::kMagicSize) == 0)
        made = new (std::nothrow) IMFfile;
    else if (IsJfif(head))
        made = new (std::nothrow) JPGfile;
    else
        made = new (std::nothrow) TGAfile;
    if (!made) ErrNoMemory("ImageFile Open(): %s", name);
    reader.reset(made);
    bool opened = false;
    try {
        opened = made->Open(name, entries);
    } catch (...) {
        // A reader left half open is not kept: later calls find no reader.
        DropReader();
        throw;
    }
    if (!opened) {
        DropReader();
        ErrGeneral("ImageFile Open(): %s", name);
    }
}

void Decoder::DropReader() {
    reader.reset();
    // The palette the entries point at went with the reader.
    for (DecoderEntry& e : entries) e.palette = nullptr;
}

Image_File& Decoder::Reader() {
    if (!reader) ErrGeneral("ImageFile: A call is out of place");
    return *reader;
}

int Decoder::Width() { return Reader().Width(); }
int Decoder::Height() { return Reader().Height(); }
int64_t Decoder::DataSize() { return Reader().DataSize(); }
const uint8_t* Decoder::Palette() { return Reader().Palette(); }
int Decoder::PaletteSize() { return Reader().PaletteSize(); }
void Decoder::Read(void* buffer, int size, int first, int count) { Reader().Read(buffer, size, first, count); }

const DecoderEntry& Decoder::OpenEntry() {
    Image_File& r = Reader();
    return entries[r.EntryIndex()];
}

int64_t Image_File::DataSize() {
    // 64-bit, since 30000 x 30000 pixels of 4 bytes make 3,600,000,000, more than an int holds.
    const int64_t w = Width(), h = Height();
    return w * h * Entry().storeBytes;
}
