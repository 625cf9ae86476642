// Tiny image files written from the formats' layouts, and JPEG streams made
// by libjpeg, for the image tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// Deterministic noise for picture contents.
Bytes Noise(size_t n, uint32_t seed);

// ---- TGA ----
struct TgaSpec {
    uint8_t idLength = 0;
    uint8_t mapType = 0;
    uint8_t imageType = 2;
    uint16_t firstEntry = 0;
    uint16_t mapLength = 0;
    uint8_t entryBits = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t bits = 24;
    uint8_t descriptor = 0x20;
};
// Header, an identification field of idLength bytes, the colour map and the
// pixels as given.
std::string TgaBytes(const TgaSpec& spec, const Bytes& colourMap, const Bytes& pixels);

// ---- BMP ----
struct BmpSpec {
    int32_t width = 4;
    int32_t height = 4;
    uint16_t reserved = 0;
    uint32_t infoSize = 40;
    uint16_t planes = 1;
    uint16_t bits = 8;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;  // 0: 256 entries follow
    int paletteEntries = 256;  // entries actually written
    uint32_t dataOffset = 0;   // 0: right after the palette
};
// Rows given top-down (width bytes each), written bottom-up with padding.
std::string BmpBytes(const BmpSpec& spec, const Bytes& palette, const Bytes& topDownPixels);

// ---- IMF ----
// PNG-style filtering of raw rows (rowBytes each, p bytes per pixel), one
// filter byte per row.
Bytes FilterRows(const Bytes& raw, int rowBytes, int p, const Bytes& filters);
// A whole IMF file; the planes are given unfiltered and filtered here.
std::string ImfBytes(int type, int width, int height, const Bytes& colourFilters, const Bytes& rgb, const Bytes& alphaFilters,
                     const Bytes& alpha, const std::string& jpeg = "");

// ---- JPEG (libjpeg) ----
std::string JpegBytes(int width, int height, const Bytes& pixels, int components = 3, int quality = 90);
// Straight libjpeg decode into RGB rows.
Bytes JpegDecodeDirect(const std::string& jpeg, int* width, int* height);

}  // namespace fixtures
