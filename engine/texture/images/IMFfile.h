// Reader of the engine's own lossless IMF images.
//
// Layout, little-endian: 0 magic "IMF" 0x1A "10" 0x00 (7 bytes); 7 type
// (0 RGB, 1 RGB with alpha, 2 JPEG colour with alpha); 8 width and 10 height
// (16 bits). Then the planes:
// - type 0: the colour plane: one filter byte per row (top row first), then
//   the rows of width x 3 bytes (R, G, B);
// - type 1: the colour plane, then the alpha plane: a filter byte per row,
//   then rows of width bytes;
// - type 2: at 12 the length L of a JPEG stream (32 bits), at 16 the stream
//   (three components), then the alpha plane.
// A file of any other length is damaged. Rows are stored with the PNG
// prediction filters 0 to 4 (None, Sub, Up, Average, Paeth; 3 bytes per
// pixel in the colour plane, 1 in the alpha plane) and nothing else.
//
// Colour strips of types 0 and 1 can be read in any order; those of type 2
// follow the JPEG stream from row 0.
#pragma once

#include "texture/images/Decoder.h"
#include "texture/images/JpegBlock.h"
#include "texture/images/RowConverters.h"

#include <cstdint>
#include <memory>

// ImfImageFile: the file's fields by byte offset, its types and its limits.
struct ImfImageFile {
    static constexpr int kMagicSize = 7;
    static const unsigned char kMagic[kMagicSize];
    enum Field : int {
        kType = 7,
        kWidth = 8,
        kHeight = 10,
        kHeaderSize = 12,
        kJpegLength = 12,  // type 2
        kJpegStream = 16,  // type 2
    };
    enum Type : int { kRGB = 0, kRGBA = 1, kJpegAlpha = 2 };
    static constexpr int kMaxWidth = 6144;
    static constexpr int kMaxHeight = 4096;
};

// ImfRowFilter: the prediction filter byte of a row.
enum class ImfRowFilter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };
constexpr int kImfRowFilters = 5;

class IMFfile : public Image_File {
public:
    IMFfile();
    ~IMFfile() override;

    bool Open(const char* name, DecoderEntry* entries) override;
    int Width() override;
    int Height() override;
    void Read(void* buffer, int size, int first, int count) override;

private:
    void RequireOpen() const override;
    void Close();
    void ReadFilters(int32_t at, uint8_t* filters, bool alphaPlane);
    // Decodes rows first .. first + count - 1 of a plane whose rows start at
    // rowsAt, with p bytes per pixel, through the converter into out.
    void ImfUnfilterRows(uint8_t* out, int first, int count, int32_t rowsAt, int p, int storeBytes, RowConverter convert,
                      const uint8_t* filters);

    bool open = false;
    int type = 0;
    int width = 0;
    int height = 0;
    int32_t colourRowsAt = 0;  // types 0 and 1
    int32_t alphaRowsAt = 0;   // types 1 and 2
    uint8_t colourFilters[ImfImageFile::kMaxHeight];  // ImfRowFilter bytes
    uint8_t alphaFilters[ImfImageFile::kMaxHeight];
    std::unique_ptr<JpegBlock> jpeg;  // type 2
};
