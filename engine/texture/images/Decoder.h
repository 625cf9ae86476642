// The image decoder: a Decoder opens a file, recognises its kind from its
// first bytes and makes a reader (an Image_File: TGAfile, JPGfile or
// IMFfile); the caller reads the picture in strips of rows, top row first,
// each row converted from the file's pixel kind (source kind) into the kind
// the caller chose for it (store kind).
//
// Stored colour bytes are always R, G, B(, A). Every error is an engine error
// (ErrorReport.h) whose text names the format ("TGA: ", "JPG: ", "IMF: ",
// "Decoder: ", "ImageFile"). Image files are outside input: every size and
// offset they give is checked before it is used.
#pragma once

#include "foundation/files/BufFile.h"

#include <cstdint>
#include <memory>

// Source kinds: the pixel kinds of the files.
enum : int {
    kSourceGrey8 = 0,   // code 8
    kSourceIndex8 = 1,  // code 256, colour-mapped
    kSource555 = 2,     // code 555
    kSource565 = 3,     // code 565
    kSource1555 = 4,    // code 5551, top bit alpha
    kSource4444 = 5,    // code 4444
    kSource24 = 6,      // code 24 or 888
    kSource32 = 7,      // code 32 or 8888, with alpha
    kSourceKinds = 8,
};

// Store kinds: what the caller's buffer receives.
enum : int {
    kStore8 = 0,      // code 8
    kStoreIndex = 1,  // code 256, palette indices (only from kSourceIndex8)
    kStoreRGB = 2,    // code 24 or 888
    kStoreRGBA = 3,   // code 32 or 8888
    kStoreKinds = 4,
};

extern const int kSourceBytesPerPixel[kSourceKinds];  // 1 1 2 2 2 2 3 4
extern const int kStoreBytesPerPixel[kStoreKinds];    // 1 1 3 4

// A 256-entry RGBA palette.
constexpr int kPaletteEntries = 256;
constexpr int kPaletteBytes = 4 * kPaletteEntries;

// How one source kind is stored. The reader of a file uses the entry of its
// file's source kind.
struct DecoderEntry {
    int32_t sourceKind;
    int32_t storeKind;
    int32_t sourceBytes;
    int32_t storeBytes;
    int32_t tag;    // the caller's own value (the texture loaders' GL format)
    int32_t value;  // a second caller value
    int32_t alpha;  // -1: alpha from the image; 0..255: this alpha everywhere
    uint8_t* palette;  // the reader's RGBA palette, set when it reads
};

class Image_File {
public:
    Image_File() = default;
    Image_File(const Image_File&) = delete;
    Image_File& operator=(const Image_File&) = delete;
    virtual ~Image_File() = default;

    // True when the file is of this reader's kind and passes every check;
    // failures that are not a question of kind raise their error.
    virtual bool Open(const char* name, DecoderEntry* entries) = 0;
    // Width x height x store bytes of the selected entry.
    virtual int64_t DataSize();
    virtual int Width() = 0;
    virtual int Height() = 0;
    // The RGBA palette and its 256 entries, only for a colour-mapped TGA
    // stored as palette indices; else null and 0.
    virtual const uint8_t* Palette() {
        RequireOpen();
        return nullptr;
    }
    virtual int PaletteSize() {
        RequireOpen();
        return 0;
    }
    // Rows first .. first + count - 1, top-down, into buffer (size bytes).
    virtual void Read(void* buffer, int size, int first, int count) = 0;

    // The entry the file's source kind selects (valid while open).
    int EntryIndex() const { return entryIndex; }

protected:
    // Raises the reader's "a call is out of place" while no file is open.
    virtual void RequireOpen() const = 0;
    DecoderEntry& Entry() const { return entries[entryIndex]; }

    BufFile file;
    DecoderEntry* entries = nullptr;
    int entryIndex = -1;
};

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Makes the source code's entry current and sets how it is stored;
    // resets its alpha override (-1) and palette.
    void SetStore(int sourceCode, int storeCode, int tag, int value);
    // Alpha override of the current entry.
    void SetAlpha(int alpha);

    // Opens a file with the reader its first bytes call for (IMF magic,
    // JPEG with a JFIF header, anything else TGA). A reader whose Open
    // fails is dropped.
    void Open(const char* name);

    // The open reader's answers; "ImageFile: A call is out of place" with
    // none.
    int Width();
    int Height();
    int64_t DataSize();
    const uint8_t* Palette();
    int PaletteSize();
    void Read(void* buffer, int size, int first, int count);
    // The entry the open file uses.
    const DecoderEntry& OpenEntry();

    const DecoderEntry& Entry(int sourceKind) const { return entries[sourceKind]; }
    int Current() const { return current; }

private:
    Image_File& Reader();
    void DropReader();

    std::unique_ptr<Image_File> reader;
    int current = -1;
    DecoderEntry entries[kSourceKinds];
};
