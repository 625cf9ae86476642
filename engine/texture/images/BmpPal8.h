// Uncompressed 8-bit palette BMP files, for the bitmap utilities.
//
// Pictures in memory are top row first, one palette index a byte, rows of
// width bytes; palettes are 4-byte entries as BMP stores them (blue, green,
// red, reserved). In the file the rows are bottom-up and padded to a multiple
// of 4 bytes.
#pragma once

#include <cstdint>

// Writes a picture with its palette (0 to 256 entries, stored unchanged).
// 1, or 0 after the warning "BmpPal8_Save(): %s" with the error's text.
int BmpPal8_Save(const char* name, const uint8_t* pixels, int width, int height, const uint8_t* palette, int paletteEntries);

// Reads a picture whose sides are powers of two from 2 to 2048 (equal with
// squareRequired) into pixels and its palette into palette (1024 bytes).
// With headerOnly only the headers are read and checked. 0 on any failure
// (reported first); else the width with squareRequired, or
// width + (height << 16).
int BmpPal8_Load(const char* name, uint8_t* pixels, int bufferSize, uint8_t* palette, bool headerOnly, bool squareRequired);

// Reads a picture of exactly width x height pixels (at most 2048 each way)
// and its palette. 1, or 0 on any failure.
int BmpPal8_LoadRect(const char* name, uint8_t* pixels, int bufferSize, uint8_t* palette, int width, int height);

// Swaps row i with row height - 1 - i (width at most 2048).
void FlipImageVertical(uint8_t* pixels, int width, int height);
