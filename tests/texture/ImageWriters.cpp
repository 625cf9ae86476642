/*
 * Builds image files in memory as byte strings, field by field, and makes and reads JPEG streams
 * through libjpeg. The TGA and BMP writers put the spec's fields down without checking them
 * against the data, so a test can also describe a file that contradicts itself. The IMF writer
 * joins a header, a colour part (filtered rows or a JPEG stream) and an optional filtered alpha
 * plane. Noise supplies repeatable contents for any of them.
 */
#include "ImageWriters.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include <jpeglib.h>

namespace fixtures {

namespace {

// Low byte first, as these formats store numbers: 0x1234 becomes 34 12. Bits above the sixteenth
// are dropped.
void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

void Append(std::string& s, const Bytes& bytes) { s.append(bytes.begin(), bytes.end()); }

// Returns the neighbour nearest to a + b - c. With a = 10, b = 20, c = 12 the estimate is 18, the
// distances are 8, 2 and 6, and b is taken. Ties go to a, then b; a decoder must break them the
// same way or the rows come out different.
int PaethPredictor(int a, int b, int c) {
    const int q = a + b - c;
    const int pa = std::abs(q - a), pb = std::abs(q - b), pc = std::abs(q - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

}  // namespace

Bytes Noise(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(n);
    // The C++ standard fixes the output of mt19937, so a seed gives the same bytes with every
    // library; the top byte of each number is used.
    for (auto& b : bytes) b = static_cast<uint8_t>(random() >> 24);
    return bytes;
}

std::string TgaBytes(const TgaSpec& spec, const Bytes& colourMap, const Bytes& pixels) {
    std::string s;
    s.push_back(static_cast<char>(spec.idLength));
    s.push_back(static_cast<char>(spec.mapType));
    s.push_back(static_cast<char>(spec.imageType));
    Put16(s, spec.firstEntry);
    Put16(s, spec.mapLength);
    s.push_back(static_cast<char>(spec.entryBits));
    Put16(s, 0);
    Put16(s, 0);
    Put16(s, spec.width);
    Put16(s, spec.height);
    s.push_back(static_cast<char>(spec.bits));
    s.push_back(static_cast<char>(spec.descriptor));
    s.append(spec.idLength, 'i');
    Append(s, colourMap);
    Append(s, pixels);
    return s;
}

std::string BmpBytes(const BmpSpec& spec, const Bytes& palette, const Bytes& topDownPixels) {
    // Rows are padded to a multiple of four bytes: width 5 gives (40 + 31) / 32 = 2 words, 8
    // bytes. The rows are laid out at one byte per pixel whatever spec.bits says.
    const int stride = ((spec.width * 8 + 31) / 32) * 4;
    const uint32_t paletteBytes = static_cast<uint32_t>(4 * spec.paletteEntries);
    // 54 is the 14-byte file header plus the 40-byte info header, which is written at that length
    // whatever infoSize claims. With 256 palette entries the pixels start at 54 + 1024 = 1078.
    const uint32_t dataAt = spec.dataOffset ? spec.dataOffset : 54 + paletteBytes;
    std::string s = "BM";
    Put32(s, dataAt + static_cast<uint32_t>(stride * spec.height));
    Put16(s, spec.reserved);
    Put16(s, 0);
    Put32(s, dataAt);
    Put32(s, spec.infoSize);
    Put32(s, static_cast<uint32_t>(spec.width));
    Put32(s, static_cast<uint32_t>(spec.height));
    Put16(s, spec.planes);
    Put16(s, spec.bits);
    Put32(s, spec.compression);
    Put32(s, static_cast<uint32_t>(stride * spec.height));
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, spec.coloursUsed);
    Put32(s, 0);
    Bytes pal = palette;
    // A short palette is filled up with zeros and a long one cut, so the length agrees with
    // paletteBytes.
    pal.resize(paletteBytes);
    Append(s, pal);
    // Fills the gap with zeros when the given offset lies past the palette, and cuts the bytes
    // already written when it lies before the palette's end.
    s.resize(dataAt, '\0');
    for (int row = spec.height - 1; row >= 0; --row) {
        for (int x = 0; x < stride; ++x)
            s.push_back(x < spec.width ? static_cast<char>(topDownPixels[static_cast<size_t>(row) * spec.width + x]) : '\x77');
    }
    return s;
}

// Predicts from the raw neighbours, not the filtered ones, because a decoder has rebuilt those
// bytes by the time it needs them. 'filters' must hold an entry for each whole row; bytes after
// the last whole row come out as zero.
Bytes FilterRows(const Bytes& raw, int rowBytes, int p, const Bytes& filters) {
    Bytes out(raw.size());
    if (rowBytes <= 0) return out;
    const size_t rows = raw.size() / static_cast<size_t>(rowBytes);
    for (size_t r = 0; r < rows; ++r) {
        const uint8_t* row = raw.data() + r * rowBytes;
        const uint8_t* above = r > 0 ? row - rowBytes : nullptr;
        for (int i = 0; i < rowBytes; ++i) {
            // The same channel of the pixel to the left; neighbours outside the picture count as
            // 0.
            const int a = i >= p ? row[i - p] : 0;
            const int b = above ? above[i] : 0;
            const int c = (above && i >= p) ? above[i - p] : 0;
            int predicted = 0;
            switch (filters[r]) {
            case 0: predicted = 0; break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) >> 1; break;
            case 4: predicted = PaethPredictor(a, b, c); break;
            default: predicted = 0;
            }
            // The difference wraps modulo 256: 5 - 250 is stored as 11, and a decoder's 250 + 11
            // wraps back to 5.
            out[r * rowBytes + i] = static_cast<uint8_t>(row[i] - predicted);
        }
    }
    return out;
}

// Type 2 holds a JPEG stream after its length, other types hold filtered RGB rows; any type but 0
// adds an alpha plane. A plane's filter bytes stand together ahead of its rows, not one before
// each row as in PNG.
std::string ImfBytes(int type, int width, int height, const Bytes& colourFilters, const Bytes& rgb, const Bytes& alphaFilters,
                     const Bytes& alpha, const std::string& jpeg) {
    // The literal is split because "\x1A10" would be read as one long hex escape.
    std::string s("IMF\x1A" "10", 6);
    s.push_back('\0');
    s.push_back(static_cast<char>(type));
    Put16(s, static_cast<uint32_t>(width));
    Put16(s, static_cast<uint32_t>(height));
    if (type == 2) {
        Put32(s, static_cast<uint32_t>(jpeg.size()));
        s += jpeg;
    } else {
        Append(s, colourFilters);
        Append(s, FilterRows(rgb, width * 3, 3, colourFilters));
    }
    if (type != 0) {
        Append(s, alphaFilters);
        Append(s, FilterRows(alpha, width, 1, alphaFilters));
    }
    return s;
}

std::string JpegBytes(int width, int height, const Bytes& pixels, int components, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard handler prints a message and exits the process on a fatal libjpeg error, so no
    // call below needs its result checked.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on in_color_space, which must be set before this call; the quality comes
    // after, or it would be reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress. libjpeg allocated the buffer with
    // malloc, and destroying the compressor does not free it.
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

Bytes JpegDecodeDirect(const std::string& jpeg, int* width, int* height) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    // Three bytes per pixel, libjpeg's default output for a colour JPEG. The output size is known
    // only once decompression has started.
    Bytes rgb(static_cast<size_t>(*width) * *height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * *width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

}  // namespace fixtures
