#include "texture/images/IMFfile.h"

#include "foundation/host/ErrorReport.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

const unsigned char kImfMagic[kImfMagicSize] = {'I', 'M', 'F', 0x1A, '1', '0', 0x00};

namespace {

constexpr int kTypeRGB = 0;
constexpr int kTypeRGBA = 1;
constexpr int kTypeJpegAlpha = 2;
constexpr int kJpegAt = 16;
constexpr int kFilterCount = 5;

// One scratch area for every IMF read (images are read on the engine thread
// only): the row above the next row to decode, then the rows of one fill.
// The widest colour row (6144 x 3 bytes) gives fills of 3 rows.
constexpr int kStripeBytes = 0x12000;
uint8_t StripeBuffer[kStripeBytes];

// The one of a, b, c nearest to a + b - c, ties going to a, then b.
inline int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Un-filters n bytes of a row in place against the decoded row above; P is
// the distance to the byte on the left. Sums are modulo 256.
template <int P>
void UnfilterRow(uint8_t* row, const uint8_t* above, int n, int filter) {
    switch (filter) {
    case 0: break;
    case 1:
        for (int i = P; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - P]);
        break;
    case 2:
        for (int i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
        break;
    case 3:
        for (int i = 0; i < P; ++i) row[i] = static_cast<uint8_t>(row[i] + (above[i] >> 1));
        for (int i = P; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + ((row[i - P] + above[i]) >> 1));
        break;
    case 4:
        for (int i = 0; i < P; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
        for (int i = P; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - P], above[i], above[i - P]));
        break;
    default: ErrGeneral("IMF: Unknown filter.");
    }
}

}  // namespace

IMFfile::IMFfile() = default;
IMFfile::~IMFfile() = default;

void IMFfile::Close() {
    jpeg.reset();
    file.Close();
    open = false;
    entryIndex = -1;
    std::memset(colourFilters, 0, sizeof colourFilters);
    std::memset(alphaFilters, 0, sizeof alphaFilters);
}

bool IMFfile::Open(const char* name, DecoderEntry* decoderEntries) {
    Close();
    entries = decoderEntries;
    file.Open(name, 0);
    try {
        const int32_t length = file.FileLength();
        uint8_t header[kImfHeaderSize];
        if (length < kImfHeaderSize) {
            Close();
            return false;
        }
        file.Read(header, kImfHeaderSize);
        if (std::memcmp(header, kImfMagic, kImfMagicSize) != 0) {
            Close();
            return false;
        }
        const char* path = file.Path();
        type = header[7];
        width = LoadLe16(header + 8);
        height = LoadLe16(header + 10);
        // One side 0 is refused like both: the rows would have no size.
        if (width == 0 || height == 0) ErrInternal("IMF: Wrong image sizes (file: %s)", path);
        if (width > kImfMaxWidth) ErrInternal("IMF: Too big image width (max is %i) (file: %s)", kImfMaxWidth, path);
        if (height > kImfMaxHeight) ErrInternal("IMF: Too big image height (max is %i) (file: %s)", kImfMaxHeight, path);
        if (type > kTypeJpegAlpha) ErrInternal("IMF: Unknown image type (file: %s)", path);

        const int64_t w = width, h = height;
        const int64_t colourPlane = h + 3 * w * h, alphaPlane = h + w * h;
        int64_t expected = 0;
        uint32_t jpegLength = 0;
        if (type == kTypeRGB) {
            expected = kImfHeaderSize + colourPlane;
        } else if (type == kTypeRGBA) {
            expected = kImfHeaderSize + colourPlane + alphaPlane;
        } else {
            if (length < kJpegAt) ErrInternal("IMF: File %s damaged", path);
            uint8_t field[4];
            file.Read(field, 4);
            jpegLength = LoadLe32(field);
            expected = kJpegAt + static_cast<int64_t>(jpegLength) + alphaPlane;
        }
        if (expected != length) ErrInternal("IMF: File %s damaged", path);

        entryIndex = type == kTypeRGB ? kSource24 : kSource32;
        if (type == kTypeJpegAlpha) {
            jpeg.reset(new (std::nothrow) JpegBlock);
            if (!jpeg || !jpeg->Allocate()) ErrInternal("IMF: Can't create JPG object");
            jpeg->Start(file, kJpegAt, static_cast<int32_t>(jpegLength));
        } else {
            ReadFilters(kImfHeaderSize, colourFilters, false);
            colourRowsAt = kImfHeaderSize + height;
        }
        if (type != kTypeRGB) {
            const int64_t alphaAt = type == kTypeRGBA ? kImfHeaderSize + colourPlane : kJpegAt + static_cast<int64_t>(jpegLength);
            ReadFilters(static_cast<int32_t>(alphaAt), alphaFilters, true);
            alphaRowsAt = static_cast<int32_t>(alphaAt + height);
        }
        open = true;
    } catch (...) {
        Close();
        throw;
    }
    return true;
}

void IMFfile::ReadFilters(int32_t at, uint8_t* filters, bool alphaPlane) {
    file.LSeek(at, 0);
    file.Read(filters, height);
    for (int row = 0; row < height; ++row) {
        if (filters[row] < kFilterCount) continue;
        if (alphaPlane) ErrInternal("IMF: Unknown second filter for row %i (file: %s)", row, file.Path());
        ErrInternal("IMF: Unknown filter for row %i (file: %s)", row, file.Path());
    }
}

void IMFfile::RequireOpen() const {
    if (!open) ErrInternal("IMF: a call is out of place");
}

int IMFfile::Width() {
    RequireOpen();
    return width;
}

int IMFfile::Height() {
    RequireOpen();
    return height;
}

void IMFfile::Read(void* buffer, int size, int first, int count) {
    RequireOpen();
    const DecoderEntry& e = Entry();
    if (static_cast<int64_t>(size) < static_cast<int64_t>(width) * e.storeBytes * count) ErrInternal("IMF: User buffer is too small");
    if (first < 0 || count < 0 || first > height - count) ErrGeneral("IMF: strip read out of image");
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (type == kTypeJpegAlpha) {
        jpeg->ReadStrip(e, buffer, size, first, count);
    } else {
        const RowConverter convert = RgbRowConverter(e.storeKind);
        if (!convert) ErrGeneral("IMF: Unknown destination format");
        UnfilterRows(out, first, count, colourRowsAt, 3, e.storeBytes, convert, colourFilters);
    }
    if (type != kTypeRGB && e.storeKind == kStoreRGBA && e.alpha == -1)
        UnfilterRows(out, first, count, alphaRowsAt, 1, 4, AlphaIntoRGBA, alphaFilters);
}

void IMFfile::UnfilterRows(uint8_t* out, int first, int count, int32_t rowsAt, int p, int storeBytes, RowConverter convert,
                           const uint8_t* filters) {
    if (count <= 0) return;
    // Decoding starts at the nearest row at or above 'first' that does not
    // depend on the row above it (filter 0 or 1), or at the top row.
    int row = first;
    while (row > 0 && filters[row] != 0 && filters[row] != 1) --row;

    const int n = width * p;
    const int rowsPerFill = kStripeBytes / n - 1;
    const int last = first + count - 1;
    const DecoderEntry& e = Entry();
    std::memset(StripeBuffer, 0, static_cast<size_t>(n));
    file.LSeek(static_cast<int32_t>(rowsAt + static_cast<int64_t>(n) * row), 0);
    uint8_t* fill = StripeBuffer + n;
    for (;;) {
        const int rows = std::min(rowsPerFill, last - row + 1);
        file.Read(fill, rows * n);
        for (int k = 0; k < rows; ++k) {
            if (p == 3)
                UnfilterRow<3>(fill + k * n, fill + (k - 1) * n, n, filters[row + k]);
            else
                UnfilterRow<1>(fill + k * n, fill + (k - 1) * n, n, filters[row + k]);
        }
        const int skip = std::max(0, first - row);
        if (skip < rows) {
            const int pixels = width * (rows - skip);
            convert(fill + skip * n, out, pixels, e);
            out += static_cast<ptrdiff_t>(pixels) * storeBytes;
        }
        row += rows;
        if (row > last) break;
        std::memcpy(StripeBuffer, fill + (rows - 1) * n, static_cast<size_t>(n));
    }
}
