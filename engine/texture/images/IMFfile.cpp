/*
 * Reads IMF pictures: a colour part, either filtered RGB rows or a JPEG stream, and for two of the
 * three types a filtered alpha plane after it. Open checks the header, demands the exact file
 * length and loads one filter byte per row. Read then decodes a strip of colour and, where wanted,
 * lays the alpha over it in a second pass. Rows go through one shared scratch buffer, and each
 * strip finds its own starting row, so strips may be read in any order.
 */
#include "texture/images/IMFfile.h"

#include "foundation/host/ErrorReport.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

const unsigned char ImfImageFile::kMagic[ImfImageFile::kMagicSize] = {'I', 'M', 'F', 0x1A, '1', '0', 0x00};

namespace {

using Imf = ImfImageFile;

// One scratch area for every IMF read (images are read on the engine thread
// only): the row above the next row to decode, then the rows of one fill.
// The widest colour row (6144 x 3 bytes) gives fills of 3 rows.
constexpr int kStripeBytes = 0x12000;
uint8_t ImfStripeBuffer[kStripeBytes];

// The one of a, b, c nearest to a + b - c, ties going to a, then b.
inline int Paeth(int a, int b, int c) {
    // With p = a + b - c these are the distances from p to a, b and c. For a = 10, b = 20, c = 15
    // they are 5, 5 and 0, so c is taken.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Un-filters n bytes of a row in place against the decoded row above; P is
// the distance to the byte on the left. Sums are modulo 256.
template <int P>
void UnfilterRow(uint8_t* row, const uint8_t* above, int n, uint8_t filter) {
    switch (static_cast<ImfRowFilter>(filter)) {
    case ImfRowFilter::None: break;
    case ImfRowFilter::Sub:
        // Must run left to right, as each byte adds the already decoded one P before it. The first
        // P bytes have no left neighbour and stand as stored. A sum of 250 + 10 wraps to 4.
        for (int i = P; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - P]);
        break;
    case ImfRowFilter::Up:
        for (int i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
        break;
    case ImfRowFilter::Average:
        // The missing left pixel counts as 0, leaving half of the byte above.
        for (int i = 0; i < P; ++i) row[i] = static_cast<uint8_t>(row[i] + (above[i] >> 1));
        for (int i = P; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + ((row[i - P] + above[i]) >> 1));
        break;
    case ImfRowFilter::Paeth:
        // With left and upper-left both 0, Paeth would pick the byte above, so it is added
        // directly.
        for (int i = 0; i < P; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
        for (int i = P; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - P], above[i], above[i - P]));
        break;
    default: ErrGeneral("IMF: Unknown filter.");
    }
}

}  // namespace

IMFfile::IMFfile() = default;
IMFfile::~IMFfile() = default;

// Also run at the start of Open and on its failures, so it must work in any state. The JPEG block
// was started on this file and goes before the file is closed.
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
        uint8_t header[Imf::kHeaderSize];
        // Too short or wrong magic means "not this kind" and gives false; damage found after that
        // raises an error instead.
        if (length < Imf::kHeaderSize) {
            Close();
            return false;
        }
        file.Read(header, Imf::kHeaderSize);
        if (std::memcmp(header, Imf::kMagic, Imf::kMagicSize) != 0) {
            Close();
            return false;
        }
        const char* path = file.Path();
        type = header[Imf::kType];
        width = LoadLe16(header + Imf::kWidth);
        height = LoadLe16(header + Imf::kHeight);
        // One side 0 is refused like both: the rows would have no size.
        if (width == 0 || height == 0) ErrInternal("IMF: Wrong image sizes (file: %s)", path);
        // The width limit keeps a row small enough for the scratch buffer, and the height limit
        // bounds the filter bytes copied into the member arrays.
        if (width > Imf::kMaxWidth)
            ErrInternal("IMF: Too big image width (max is %i) (file: %s)", Imf::kMaxWidth, path);
        if (height > Imf::kMaxHeight)
            ErrInternal("IMF: Too big image height (max is %i) (file: %s)", Imf::kMaxHeight, path);
        if (type > Imf::kJpegAlpha) ErrInternal("IMF: Unknown image type (file: %s)", path);

        const int64_t w = width, h = height;
        // A plane is one filter byte per row, then its rows. For 4 x 2 pixels, colour takes 2 + 24
        // = 26 bytes and alpha 2 + 8 = 10.
        const int64_t colourPlane = h + 3 * w * h, alphaPlane = h + w * h;
        int64_t expected = 0;
        uint32_t jpegLength = 0;
        if (type == Imf::kRGB) {
            expected = Imf::kHeaderSize + colourPlane;
        } else if (type == Imf::kRGBA) {
            expected = Imf::kHeaderSize + colourPlane + alphaPlane;
        } else {
            if (length < Imf::kJpegStream) ErrInternal("IMF: File %s damaged", path);
            uint8_t field[4];
            file.Read(field, 4);
            jpegLength = LoadLe32(field);
            // Summed in 64 bits so that a huge stored length can't wrap round to a plausible size.
            expected = Imf::kJpegStream + static_cast<int64_t>(jpegLength) + alphaPlane;
        }
        // Longer files are refused as well as shorter ones. Once this holds, the plane offsets lie
        // inside the file, and the narrowing casts below lose nothing.
        if (expected != length) ErrInternal("IMF: File %s damaged", path);

        entryIndex = type == Imf::kRGB ? kSource24 : kSource32;
        if (type == Imf::kJpegAlpha) {
            jpeg.reset(new (std::nothrow) JpegBlock);
            if (!jpeg || !jpeg->Allocate()) ErrInternal("IMF: Can't create JPG object");
            jpeg->Start(file, Imf::kJpegStream, static_cast<int32_t>(jpegLength));
        } else {
            ReadFilters(Imf::kHeaderSize, colourFilters, false);
            colourRowsAt = Imf::kHeaderSize + height;
        }
        if (type != Imf::kRGB) {
            const int64_t alphaAt = type == Imf::kRGBA ? Imf::kHeaderSize + colourPlane
                                                       : Imf::kJpegStream + static_cast<int64_t>(jpegLength);
            ReadFilters(static_cast<int32_t>(alphaAt), alphaFilters, true);
            alphaRowsAt = static_cast<int32_t>(alphaAt + height);
        }
        // Set last, so the accessors refuse to answer until every check has passed.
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
        // Checked once here, so the decoding loops can use the filter numbers as they are.
        if (filters[row] < kImfRowFilters) continue;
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
    // Rows outside the picture would be read from the other plane or past the end.
    if (first < 0 || count < 0 || first > height - count) ErrGeneral("IMF: strip read out of image");
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (type == Imf::kJpegAlpha) {
        jpeg->ReadStrip(e, buffer, size, first, count);
    } else {
        const RowConverter convert = RgbRowConverter(e.storeKind);
        if (!convert) ErrGeneral("IMF: Unknown destination format");
        ImfUnfilterRows(out, first, count, colourRowsAt, 3, e.storeBytes, convert, colourFilters);
    }
    // A fixed alpha or a store kind without alpha skips the plane. The colour pass advanced only
    // its own copy of out, so this one starts at the strip's first pixel again.
    if (type != Imf::kRGB && e.storeKind == kStoreRGBA && e.alpha == -1)
        ImfUnfilterRows(out, first, count, alphaRowsAt, 1, 4, AlphaIntoRGBA, alphaFilters);
}

void IMFfile::ImfUnfilterRows(uint8_t* out, int first, int count, int32_t rowsAt, int p, int storeBytes,
                              RowConverter convert, const uint8_t* filters) {
    if (count <= 0) return;
    // Decoding starts at the nearest row at or above 'first' that does not
    // depend on the row above it (filter 0 or 1), or at the top row.
    int row = first;
    // With filters 1, 2, 4 and first = 2, the walk goes back to row 0, and rows 0 and 1 are
    // decoded only to be skipped.
    while (row > 0 && filters[row] != static_cast<uint8_t>(ImfRowFilter::None) &&
           filters[row] != static_cast<uint8_t>(ImfRowFilter::Sub))
        --row;

    const int n = width * p;
    // One row's space is kept for the row above. A colour row of 100 pixels is 300 bytes: 73728 /
    // 300 = 245, less 1 gives 244 rows.
    const int rowsPerFill = kStripeBytes / n - 1;
    const int last = first + count - 1;
    const DecoderEntry& e = Entry();
    // The top row has nothing above it, so its filters see zeros there.
    std::memset(ImfStripeBuffer, 0, static_cast<size_t>(n));
    file.LSeek(static_cast<int32_t>(rowsAt + static_cast<int64_t>(n) * row), 0);
    uint8_t* fill = ImfStripeBuffer + n;
    for (;;) {
        const int rows = std::min(rowsPerFill, last - row + 1);
        file.Read(fill, rows * n);
        for (int k = 0; k < rows; ++k) {
            // For k = 0 the row above is the start of the scratch buffer, which is why fill begins
            // n bytes in.
            if (p == 3)
                UnfilterRow<3>(fill + k * n, fill + (k - 1) * n, n, filters[row + k]);
            else
                UnfilterRow<1>(fill + k * n, fill + (k - 1) * n, n, filters[row + k]);
        }
        // Leaves out rows decoded only as a base. With first = 5, row = 3 and 4 rows filled, skip
        // is 2 and rows 5 and 6 are converted.
        const int skip = std::max(0, first - row);
        if (skip < rows) {
            const int pixels = width * (rows - skip);
            convert(fill + skip * n, out, pixels, e);
            out += static_cast<ptrdiff_t>(pixels) * storeBytes;
        }
        row += rows;
        if (row > last) break;
        // The last decoded row becomes the row above the next fill, and must be saved before that
        // read overwrites it.
        std::memcpy(ImfStripeBuffer, fill + (rows - 1) * n, static_cast<size_t>(n));
    }
}
