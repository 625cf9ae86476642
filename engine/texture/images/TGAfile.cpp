#include "texture/images/TGAfile.h"

#include "foundation/host/ErrorReport.h"
#include "platform/ByteOrder.h"
#include "texture/images/RowConverters.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace {

// A row holds at most this many pixels (a 10240-pixel row of four bytes fills
// the scratch row of a second converter stage).
constexpr int kMaxRowPixels = 10240;
constexpr int kScratchBytes = 4 * kMaxRowPixels;
// Rows are read from the file in pieces of about this many bytes (whole
// rows, at least one) and converted row by row into the caller's buffer.
// Not 40960-byte chunks: a few large reads cost far less than a hundred
// small ones, and a piece still stays in the cache for its conversion.
constexpr int kReadBytes = 262144;

using Tga = TgaImageFile;

// Where the pixels begin: after the header, the image id and the colour map.
int64_t PixelsAt(const uint8_t* header) {
    return Tga::kHeaderSize + header[Tga::kIdLength] +
           static_cast<int64_t>(LoadLe16(header + Tga::kMapLength)) * ((header[Tga::kEntryBits] + 7) / 8);
}

}  // namespace

TGAfile::TGAfile() = default;
TGAfile::~TGAfile() = default;

void TGAfile::Close() {
    file.Close();
    sourceKind = -1;
    entryIndex = -1;
}

bool TGAfile::Open(const char* name, DecoderEntry* decoderEntries) {
    Close();
    palette.reset();
    entries = decoderEntries;
    try {
        file.Open(name, 0);
        file.Read(header, Tga::kHeaderSize);
        const int kind = Classify();
        // Callers size their pixels by the header before they read: the
        // pixels must be in the file.
        const int64_t pixels = int64_t{LoadLe16(header + Tga::kWidth)} * LoadLe16(header + Tga::kHeight);
        if (PixelsAt(header) + pixels * kSourceBytesPerPixel[kind] > file.FileLength()) {
            ErrInternal("Error reading file '%s'", file.Path());
        }
        if (kind == kSourceIndex8) ReadPalette();
        sourceKind = kind;
        entryIndex = kind;
    } catch (...) {
        Close();
        palette.reset();
        throw;
    }
    return true;
}

void TGAfile::Refuse(const char* reason) const { ErrInternal("TGA: Unsupported format (%s) in %s", reason, file.Path()); }

int TGAfile::Classify() {
    const int mapType = header[Tga::kColourMapType];
    const int bits = header[Tga::kBitsPerPixel];
    const int alphaBits = header[Tga::kDescriptor] & 0x0F;
    int kind = -1;
    switch (header[Tga::kImageType]) {
    case 1: {
        const int entryBits = header[Tga::kEntryBits];
        if (mapType == 0) Refuse("colormapped without colormap");
        if (mapType != 1) Refuse("colormapped with unknown colormap type");
        if (bits != 8) Refuse("colormapped not 8bit");
        if (LoadLe16(header + Tga::kMapLength) == 0) Refuse("colormapped with empty colormap");
        if (LoadLe16(header + Tga::kFirstEntry) > kPaletteEntries) Refuse("colormapped: colormap starts after 256");
        if (alphaBits != 0) {
            if (entryBits != 24) Refuse("colormapped with alpha pixels");
            header[Tga::kDescriptor] &= 0xF0;
        }
        if (entryBits != 24 && entryBits != 32) Refuse("colormapped: palette nor 24bit nor 32bit");
        kind = kSourceIndex8;
        break;
    }
    case 2:
        if (mapType != 0) Refuse("truecolor with colormap");
        switch (bits) {
        case 15:
            if (alphaBits != 0) Refuse("15bits with alpha");
            kind = kSource555;
            break;
        case 16:
            if (alphaBits == 1)
                kind = kSource1555;
            else if (alphaBits == 4)
                kind = kSource4444;
            else if (alphaBits == 0)
                kind = kSource565;
            else
                Refuse("16bits with alpha not 0/1/4 bits");
            break;
        case 24:
            if (alphaBits != 0) Refuse("24bits with alpha");
            kind = kSource24;
            break;
        case 32:
            if (alphaBits != 8) Refuse("32bits without alpha");
            kind = kSource32;
            break;
        default: Refuse("truecolor with not 15/16/24/32 bits");
        }
        break;
    case 3:
        if (mapType != 0) Refuse("b&w with colormap");
        if (bits != 8) Refuse("b&w with not 8bits");
        if (alphaBits != 0 && alphaBits != 8) Refuse("b&w with alpha");
        kind = kSourceGrey8;
        break;
    case 9:
    case 10:
    case 11: Refuse("RLE encoding");
    default: Refuse("unknown image type");
    }
    if (header[Tga::kDescriptor] & Tga::kRightToLeft) Refuse("pixels go from right to left");
    // An empty picture has no rows to read and its row size would divide.
    if (LoadLe16(header + Tga::kWidth) == 0 || LoadLe16(header + Tga::kHeight) == 0) Refuse("zero width or height");
    if (mapType == 0) std::memset(header + Tga::kFirstEntry, 0, 5);
    if (kind < 0) ErrGeneral("TGA: parser (%s)", file.Path());
    return kind;
}

void TGAfile::ReadPalette() {
    palette.reset(new (std::nothrow) uint8_t[kPaletteBytes]);
    if (!palette) ErrNoMemory("TGA: palette");
    for (int i = 0; i < kPaletteEntries; ++i) {
        uint8_t* c = palette.get() + 4 * i;
        c[0] = 255;
        c[1] = 0;
        c[2] = 255;
        c[3] = 255;
    }
    const int first = LoadLe16(header + Tga::kFirstEntry);
    const int entryBytes = header[Tga::kEntryBits] / 8;
    const int n = std::min<int>(LoadLe16(header + Tga::kMapLength), kPaletteEntries - first);
    if (n <= 0) return;
    uint8_t stored[kPaletteBytes];
    file.LSeek(Tga::kHeaderSize + header[Tga::kIdLength], 0);
    file.Read(stored, n * entryBytes);
    for (int i = 0; i < n; ++i) {
        const uint8_t* s = stored + i * entryBytes;
        uint8_t* c = palette.get() + 4 * (first + i);
        c[0] = s[2];
        c[1] = s[1];
        c[2] = s[0];
        c[3] = entryBytes == 4 ? s[3] : 255;
    }
}

void TGAfile::RequireOpen() const {
    if (sourceKind < 0) ErrInternal("TGA: a call is out of place");
}

int TGAfile::Width() {
    RequireOpen();
    return LoadLe16(header + Tga::kWidth);
}

int TGAfile::Height() {
    RequireOpen();
    return LoadLe16(header + Tga::kHeight);
}

const uint8_t* TGAfile::Palette() {
    RequireOpen();
    return Entry().storeKind == kStoreIndex ? palette.get() : nullptr;
}

int TGAfile::PaletteSize() {
    RequireOpen();
    return Entry().storeKind == kStoreIndex && palette ? kPaletteEntries : 0;
}

void TGAfile::Read(void* buffer, int size, int first, int count) {
    RequireOpen();
    DecoderEntry& e = Entry();
    if (e.sourceKind < 0 || e.sourceKind >= kSourceKinds || e.storeKind < 0 || e.storeKind >= kStoreKinds)
        ErrGeneral("TGA: wrong format of source");
    const TgaConverterPair& convert = TgaRowConverters(e.sourceKind, e.storeKind);
    if (!convert.first) ErrGeneral("TGA: missing decoder");
    e.palette = palette.get();

    const int width = LoadLe16(header + Tga::kWidth), height = LoadLe16(header + Tga::kHeight);
    const int64_t outRowBytes = static_cast<int64_t>(width) * e.storeBytes;
    if (static_cast<int64_t>(size) < outRowBytes * count) ErrInternal("TGA: User buffer is too small");
    // Rows outside the picture would be read from the header or past the end.
    if (first < 0 || count < 0 || first > height - count) ErrGeneral("TGA: strip read out of image");
    if (count == 0) return;
    if (width > kMaxRowPixels) ErrInternal("TGA: Too big width: %i (%s)", width, file.Path());

    const bool topDown = (header[Tga::kDescriptor] & Tga::kTopToBottom) != 0;
    const int sourceBytes = kSourceBytesPerPixel[sourceKind];
    const int rowBytes = width * sourceBytes;
    const int rowsPerRead = std::min(count, std::max(1, kReadBytes / rowBytes));
    // A pixel that keeps its size (32 bits into RGBA, 24 into RGB, 8 into
    // 8) is read straight into the caller's buffer and converted there; the
    // others through the chunk.
    const bool inPlace = !convert.second && e.storeBytes == sourceBytes;
    if (!inPlace) {
        const size_t readBytes = static_cast<size_t>(rowsPerRead) * static_cast<size_t>(rowBytes);
        if (readBytes > chunkBytes) {
            chunk.reset(new (std::nothrow) uint8_t[readBytes]);
            chunkBytes = chunk ? readBytes : 0;
        }
        if (!chunk) ErrNoMemory("TGA: buffers");
    }
    if (!scratch) scratch.reset(new (std::nothrow) uint8_t[kScratchBytes]);
    if (!scratch) ErrNoMemory("TGA: buffers");

    const int fileRow = topDown ? first : height - first - count;
    const int64_t pixelsAt = PixelsAt(header);
    const int64_t offset = pixelsAt + static_cast<int64_t>(fileRow) * rowBytes;
    if (offset > std::numeric_limits<int32_t>::max()) ErrInternal("Error positioning in file '%s'", file.Path());
    file.LSeek(static_cast<int>(offset), 0);

    uint8_t* out = static_cast<uint8_t*>(buffer);
    auto outRow = [&](int row) { return out + row * outRowBytes; };
    for (int done = 0; done < count;) {
        // File rows done .. done + n - 1 of the strip; in the caller's order
        // they are rows outFirst .. outFirst + n - 1, reversed for a
        // bottom-up file.
        const int n = std::min(rowsPerRead, count - done);
        const int outFirst = topDown ? done : count - done - n;
        if (inPlace) {
            file.Read(outRow(outFirst), n * rowBytes);
            if (topDown) {
                for (int j = 0; j < n; ++j) convert.first(outRow(outFirst + j), outRow(outFirst + j), width, e);
            } else {
                // Rows j and k exchange places, one of them through scratch.
                for (int j = 0, k = n - 1; j <= k; ++j, --k) {
                    uint8_t* const a = outRow(outFirst + j);
                    uint8_t* const b = outRow(outFirst + k);
                    if (j == k) {
                        convert.first(a, a, width, e);
                        continue;
                    }
                    convert.first(a, scratch.get(), width, e);
                    convert.first(b, a, width, e);
                    std::memcpy(b, scratch.get(), static_cast<size_t>(outRowBytes));
                }
            }
        } else {
            file.Read(chunk.get(), n * rowBytes);
            for (int j = 0; j < n; ++j) {
                const uint8_t* src = chunk.get() + static_cast<ptrdiff_t>(j) * rowBytes;
                uint8_t* dst = outRow(topDown ? outFirst + j : outFirst + n - 1 - j);
                if (convert.second) {
                    convert.first(src, scratch.get(), width, e);
                    convert.second(scratch.get(), dst, width, e);
                } else {
                    convert.first(src, dst, width, e);
                }
            }
        }
        done += n;
    }
}
