// Row converters of the image readers: count pixels of a source row into a
// destination row in the entry's store kind.
//
// Converters that serve both RGB and RGBA stores write three bytes per pixel
// when the entry's store bytes are 3, else four; the fourth is the entry's
// alpha override, or the image's alpha where it has one, or 255.
//
// Source and destination rows lie apart, or, where a pixel keeps its size
// (four bytes into four, three into three, one into one), they may be the
// same row: it is converted in place.
#pragma once

#include "texture/images/Decoder.h"

#include <cstdint>

using RowConverter = void (*)(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry);

// A TGA row goes through 'first', and with a 'second' stage first into a
// scratch row of four bytes per pixel and from there into the destination.
struct TgaConverterPair {
    RowConverter first;
    RowConverter second;
};

// The pair for a source kind (0..7) and a store kind (0..3). Storing palette
// indices from anything but a colour-mapped source raises
// "TGA: Decode to palette" when the row is converted.
const TgaConverterPair& TgaRowConverters(int sourceKind, int storeKind);

// Converters of R, G, B source rows (JPEG and IMF colour): grey
// (R + G + B + 1) / 3, a copy, or RGBA with the alpha override or 255. Null
// for the palette store.
RowConverter RgbRowConverter(int storeKind);

// Alpha bytes into the fourth byte of each RGBA pixel (the IMF alpha plane).
void AlphaIntoRGBA(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry);
