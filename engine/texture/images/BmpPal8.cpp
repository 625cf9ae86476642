/*
 * Reads and writes uncompressed 8-bit palette bitmaps, turning between the file's padded bottom-up
 * rows and tightly packed top-down rows in memory. Both loaders open the file, have ReadLayout
 * check every header field they depend on, and then let ReadPicture fetch palette and pixels at
 * the places found there. Failures inside are raised as exceptions, and the public load and save
 * functions turn them into a result of 0. The pixel buffer must hold the padded rows, since they
 * are read into it first and packed in place.
 */
#include "texture/images/BmpPal8.h"

#include "foundation/files/BufFile.h"
#include "foundation/host/ErrorReport.h"
#include "platform/ByteOrder.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
constexpr int kMaxSide = 2048;
constexpr int kMaxColours = 256;

// Row stride in the file: the width rounded up to a multiple of 4.
inline int64_t Stride(int64_t width) { return ((8 * width + 31) / 32) * 4; }

// v & (v - 1) clears the lowest set bit, which leaves 0 only for a power of two: 64 & 63 is 0, but
// 96 & 95 is 64. The lower bound also refuses 0, 1 and negative sides.
bool IsPowerOfTwoFrom2(int v) { return v >= 2 && (v & (v - 1)) == 0; }

// The headers' fields that the readers use.
struct BmpLayout {
    int width;
    int height;
    int colours;
    int64_t imageBytes;  // padded rows
    int64_t dataAt;
};

// Chooses both the test ReadLayout makes on the sides and the wording of the format error.
enum class SizeRule { PowerOfTwo, Exact };

// ReadLayout carries on after its checks without a return, so it depends on this never coming
// back.
[[noreturn]] void BadFormat(const char* name, SizeRule rule) {
    if (rule == SizeRule::Exact)
        ErrInternal("BmpLoad_Pal8() - Bitmap '%s'Bad BMP Format! \nValid BMP format is only  uncompressed 8bit (palette) image", name);
    ErrInternal("BmpLoad_Pal8() - Bitmap '%s'Bad BMP Format! \nValid BMP format is only  uncompressed 8bit (palette) image \nWith width and "
                "height equals power of 2",
                name);
}

// Reads and checks the headers, then positions the file at the pixels.
// Exact: the sides must be expectedWidth x expectedHeight; PowerOfTwo: powers
// of two from 2, equal when square is set.
BmpLayout ReadLayout(BufFile& file, const char* name, int bufferSize, SizeRule rule, bool square, int expectedWidth,
                     int expectedHeight) {
    const int64_t length = file.FileLength();
    if (length < kHeadersSize) BadFormat(name, rule);
    uint8_t h[kHeadersSize];
    file.Read(h, kHeadersSize);
    if (h[0] != 'B' || h[1] != 'M' || LoadLe16(h + 6) != 0 || LoadLe16(h + 8) != 0) BadFormat(name, rule);
    const int bits = LoadLe16(h + 28);
    // Accepted are the 40-byte info header, no compression, one plane and 8 bits per pixel.
    if (LoadLe32(h + 14) != kInfoHeaderSize || LoadLe32(h + 30) != 0 || LoadLe16(h + 26) != 1 || bits != 8) BadFormat(name, rule);
    const uint32_t used = LoadLe32(h + 46);
    // A colour count of 0 in the header stands for the full palette, 1 << 8 = 256.
    const uint32_t colours = used != 0 ? used : 1u << bits;
    if (colours < 1 || colours > kMaxColours) BadFormat(name, rule);

    BmpLayout layout;
    layout.width = LoadLeI32(h + 18);
    layout.height = LoadLeI32(h + 22);
    layout.colours = static_cast<int>(colours);
    // Rows count with their padding: 6 x 4 pixels take 8 * 4 = 32 bytes. A negative side can still
    // pass the buffer test below; the size rules after it refuse such sides.
    layout.imageBytes = Stride(layout.width) * layout.height;
    if (layout.imageBytes > bufferSize) BadFormat(name, rule);
    if (rule == SizeRule::PowerOfTwo) {
        if (!IsPowerOfTwoFrom2(layout.width) || !IsPowerOfTwoFrom2(layout.height)) BadFormat(name, rule);
    } else {
        // A side of 0 or below (a top-down file) is no exact match either.
        if (layout.width != expectedWidth || layout.height != expectedHeight || layout.width < 1 || layout.height < 1)
            BadFormat(name, rule);
    }
    // FlipImageVertical swaps rows through a buffer of this width, so the limit cannot be raised
    // here alone.
    if (layout.width > kMaxSide || layout.height > kMaxSide) ErrInternal("BmpPal8_Load() - Bitmap '%s' Size > 2048", name);
    if (square && layout.width != layout.height) ErrInternal("BmpPal8_Load() - Bitmap '%s' Squared texture required", name);

    const int64_t paletteEnd = kHeadersSize + 4 * static_cast<int64_t>(colours);
    if (length < paletteEnd) BadFormat(name, rule);
    const uint32_t offset = LoadLe32(h + 10);
    if (offset != 0 && offset < paletteEnd) BadFormat(name, rule);
    // An offset of 0 is read as pixels directly behind the palette: with 256 colours at 54 + 1024
    // = 1078. Any other offset may leave a gap but may not reach into the palette.
    layout.dataAt = offset != 0 ? offset : paletteEnd;
    if (length < layout.dataAt + layout.imageBytes) BadFormat(name, rule);
    return layout;
}

// The palette as stored, then the rows: read with the file's padded stride
// and delivered as rows of width bytes, top row first.
void ReadPicture(BufFile& file, const BmpLayout& layout, uint8_t* pixels, uint8_t* palette) {
    file.LSeek(kHeadersSize, 0);
    // Only the entries the file has are written. With fewer than 256, the rest of the caller's
    // palette keeps its contents.
    file.Read(palette, 4 * layout.colours);
    file.LSeek(static_cast<int>(layout.dataAt), 0);
    file.Read(pixels, static_cast<int>(layout.imageBytes));
    file.Close();
    const int64_t stride = Stride(layout.width);
    // Packs the rows in place. Going upwards, a row lands at or before its source and never on a
    // row still to be moved, but it can overlap its own source, hence memmove: at width 6 and
    // stride 8, row 1 moves from byte 8 to byte 6.
    for (int row = 1; row < layout.height; ++row)
        std::memmove(pixels + static_cast<ptrdiff_t>(row) * layout.width, pixels + row * stride, static_cast<size_t>(layout.width));
    FlipImageVertical(pixels, layout.width, layout.height);
}

}  // namespace

void FlipImageVertical(uint8_t* pixels, int width, int height) {
    if (width > kMaxSide) ErrInternal("FlipImageVertical() - Too large image");
    uint8_t row[kMaxSide];
    // The two indices meet in the middle, so the centre row of an odd height stays where it is.
    for (int i = 0, j = height - 1; i < j; ++i, --j) {
        uint8_t* a = pixels + static_cast<ptrdiff_t>(i) * width;
        uint8_t* b = pixels + static_cast<ptrdiff_t>(j) * width;
        std::memcpy(row, a, static_cast<size_t>(width));
        std::memcpy(a, b, static_cast<size_t>(width));
        std::memcpy(b, row, static_cast<size_t>(width));
    }
}

int BmpPal8_Load(const char* name, uint8_t* pixels, int bufferSize, uint8_t* palette, bool headerOnly, bool squareRequired) {
    try {
        BufFile file;
        file.Open(name, 0);
        const BmpLayout layout = ReadLayout(file, name, bufferSize, SizeRule::PowerOfTwo, squareRequired, 0, 0);
        // With headerOnly neither pixels nor palette is touched, so both may be null; bufferSize
        // still limits the accepted size.
        if (!headerOnly) ReadPicture(file, layout, pixels, palette);
        // Sides of at most 2048 fit in 16 bits each: 256 x 128 gives 256 + (128 << 16) = 8388864.
        // A success is never 0, as the smallest side is 2.
        return squareRequired ? layout.width : layout.width + (layout.height << 16);
    } catch (...) {
        // Reported where it was raised.
        return 0;
    }
}

int BmpPal8_LoadRect(const char* name, uint8_t* pixels, int bufferSize, uint8_t* palette, int width, int height) {
    try {
        BufFile file;
        file.Open(name, 0);
        const BmpLayout layout = ReadLayout(file, name, bufferSize, SizeRule::Exact, false, width, height);
        ReadPicture(file, layout, pixels, palette);
        return 1;
    } catch (...) {
        return 0;
    }
}

int BmpPal8_Save(const char* name, const uint8_t* pixels, int width, int height, const uint8_t* palette, int paletteEntries) {
    try {
        // Sizes the headers cannot hold would make a broken file.
        if (width < 1 || height < 1 || paletteEntries < 0 || paletteEntries > kMaxColours ||
            Stride(width) * height > 0x7FFFFFFF - kHeadersSize - 4 * kMaxColours)
            ErrGeneral("BmpPal8_Save(): Bad picture %ix%i with %i colours (%s)", width, height, paletteEntries, name ? name : "");
        const int stride = static_cast<int>(Stride(width));
        // With 10 x 4 pixels and 16 colours the stride is 12, the pixels start at 54 + 64 = 118
        // and the file is 118 + 48 = 166 bytes long.
        const uint32_t dataAt = static_cast<uint32_t>(kHeadersSize + 4 * paletteEntries);
        const uint32_t imageBytes = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
        // Fields not set below stay 0, among them the compression and the two reserved words,
        // which ReadLayout requires to be 0.
        uint8_t h[kHeadersSize] = {};
        h[0] = 'B';
        h[1] = 'M';
        StoreLe32(h + 2, dataAt + imageBytes);
        StoreLe32(h + 10, dataAt);
        StoreLe32(h + 14, kInfoHeaderSize);
        StoreLe32(h + 18, static_cast<uint32_t>(width));
        StoreLe32(h + 22, static_cast<uint32_t>(height));
        StoreLe16(h + 26, 1);
        StoreLe16(h + 28, 8);
        StoreLe32(h + 34, imageBytes);
        StoreLe32(h + 46, static_cast<uint32_t>(paletteEntries));

        BufFile file;
        file.Create(name);
        file.Write(h, kHeadersSize);
        file.Write(palette, 4 * paletteEntries);
        // The file's rows run bottom-up: the buffer's last row goes first, so
        // that BmpPal8_Load gives the same picture back.
        static const uint8_t kPadding[3] = {0, 0, 0};
        for (int row = height - 1; row >= 0; --row) {
            file.Write(pixels + static_cast<ptrdiff_t>(row) * width, width);
            // The stride exceeds the width by 0 to 3 bytes, so kPadding is long enough for any
            // width.
            file.Write(kPadding, stride - width);
        }
        file.Close();
        return 1;
    } catch (const EngineError& error) {
        char text[kMessageBufferSize];
        ErrorLineText(error, text, sizeof text);
        ErrWarning("BmpPal8_Save(): %s", text);
        return 0;
    } catch (...) {
        ErrWarning("BmpPal8_Save(): Unknown error");
        return 0;
    }
}
