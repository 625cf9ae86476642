// Reader of uncompressed TGA files (colour-mapped, true colour and grey).
//
// The 18-byte header, little-endian: 0 identification length; 1 colour-map
// type; 2 image type; 3 first colour-map entry (16 bits); 5 colour-map length
// (16 bits); 7 colour-map entry bits; 8 x origin, 10 y origin, 12 width,
// 14 height (16 bits each); 16 bits per pixel; 17 descriptor (bits 0-3 alpha
// bits, bit 4 right-to-left, bit 5 top-to-bottom). Then the identification
// field, the colour map and the pixels (B, G, R(, A) for true colour).
//
// Strips can be read in any order; rows come top-down whatever the file's
// row order.
#pragma once

#include "texture/images/Decoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// TgaImageFile: the header's fields by byte offset, and the descriptor bits.
struct TgaImageFile {
    enum Field : int {
        kIdLength = 0,
        kColourMapType = 1,
        kImageType = 2,
        kFirstEntry = 3,
        kMapLength = 5,
        kEntryBits = 7,
        kWidth = 12,
        kHeight = 14,
        kBitsPerPixel = 16,
        kDescriptor = 17,
        kHeaderSize = 18,
    };
    static constexpr uint8_t kRightToLeft = 0x10;
    static constexpr uint8_t kTopToBottom = 0x20;
};

class TGAfile : public Image_File {
public:
    TGAfile();
    ~TGAfile() override;

    bool Open(const char* name, DecoderEntry* entries) override;
    int Width() override;
    int Height() override;
    const uint8_t* Palette() override;
    int PaletteSize() override;
    void Read(void* buffer, int size, int first, int count) override;

private:
    void RequireOpen() const override;
    // The source kind of the header, or a refusal naming the reason.
    int Classify();
    [[noreturn]] void Refuse(const char* reason) const;
    void ReadPalette();
    void Close();

    uint8_t header[TgaImageFile::kHeaderSize] = {};
    int sourceKind = -1;
    std::unique_ptr<uint8_t[]> palette;  // 256 RGBA entries, colour-mapped files only
    std::unique_ptr<uint8_t[]> chunk;    // rows as read from the file
    size_t chunkBytes = 0;
    std::unique_ptr<uint8_t[]> scratch;  // one RGBA row between two converter stages
};
