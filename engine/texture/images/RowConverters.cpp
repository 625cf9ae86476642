#include "texture/images/RowConverters.h"

#include "foundation/host/ErrorReport.h"
#include "platform/ByteOrder.h"

#include <cstddef>
#include <cstring>

namespace {

inline uint8_t Grey(int r, int g, int b) { return static_cast<uint8_t>((r + g + b + 1) / 3); }
inline int AlphaOr(const DecoderEntry& entry, int imageAlpha) { return entry.alpha != -1 ? entry.alpha : imageAlpha; }

// One pixel in an RGB or RGBA store; returns the next pixel's place.
inline uint8_t* Put(uint8_t* dst, int r, int g, int b, int a, int storeBytes) {
    dst[0] = static_cast<uint8_t>(r);
    dst[1] = static_cast<uint8_t>(g);
    dst[2] = static_cast<uint8_t>(b);
    if (storeBytes == 3) return dst + 3;
    dst[3] = static_cast<uint8_t>(a);
    return dst + 4;
}

inline int Expand5(int v) { return (v * 255 + 15) / 31; }
inline int Expand6(int v) { return (v * 255 + 32) / 63; }
inline int Expand4(int v) { return (v * 255 + 7) / 15; }

void CopyBytes1(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    std::memcpy(dst, src, static_cast<size_t>(count));
}

void Grey8ToColour(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const int a = AlphaOr(entry, 255);
    for (int i = 0; i < count; ++i) dst = Put(dst, src[i], src[i], src[i], a, entry.storeBytes);
}

void IndexToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    for (int i = 0; i < count; ++i) {
        const uint8_t* c = entry.palette + 4 * src[i];
        dst[i] = Grey(c[0], c[1], c[2]);
    }
}

void IndexToColour(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    for (int i = 0; i < count; ++i) {
        const uint8_t* c = entry.palette + 4 * src[i];
        dst = Put(dst, c[0], c[1], c[2], AlphaOr(entry, c[3]), entry.storeBytes);
    }
}

// The 16-bit kinds always expand to four bytes per pixel: straight into an
// RGBA store, or into the scratch row for a second stage.
void Expand555(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const int a = AlphaOr(entry, 255);
    for (int i = 0; i < count; ++i) {
        const int v = LoadLe16(src + 2 * i);
        dst = Put(dst, Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), a, 4);
    }
}

void Expand565(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const int a = AlphaOr(entry, 255);
    for (int i = 0; i < count; ++i) {
        const int v = LoadLe16(src + 2 * i);
        dst = Put(dst, Expand5((v >> 11) & 31), Expand6((v >> 5) & 63), Expand5(v & 31), a, 4);
    }
}

void Expand1555(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    for (int i = 0; i < count; ++i) {
        const int v = LoadLe16(src + 2 * i);
        const int a = AlphaOr(entry, (v & 0x8000) ? 255 : 0);
        dst = Put(dst, Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), a, 4);
    }
}

void Expand4444(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    for (int i = 0; i < count; ++i) {
        const int v = LoadLe16(src + 2 * i);
        const int a = AlphaOr(entry, Expand4((v >> 12) & 15));
        dst = Put(dst, Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15), a, 4);
    }
}

// Second stages, from the RGBA scratch row.
void RGBAToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    for (int i = 0; i < count; ++i, src += 4) dst[i] = Grey(src[0], src[1], src[2]);
}

void RGBAToRGB(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    for (int i = 0; i < count; ++i, src += 4, dst += 3) std::memcpy(dst, src, 3);
}

void BGRToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    for (int i = 0; i < count; ++i, src += 3) dst[i] = Grey(src[2], src[1], src[0]);
}

void BGRToColour(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const int a = AlphaOr(entry, 255);
    for (int i = 0; i < count; ++i, src += 3) dst = Put(dst, src[2], src[1], src[0], a, entry.storeBytes);
}

void BGRAToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    for (int i = 0; i < count; ++i, src += 4) dst[i] = Grey(src[2], src[1], src[0]);
}

void BGRAToColour(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    for (int i = 0; i < count; ++i, src += 4) dst = Put(dst, src[2], src[1], src[0], AlphaOr(entry, src[3]), entry.storeBytes);
}

void DecodeToPalette(const uint8_t*, uint8_t*, int, const DecoderEntry&) { ErrGeneral("TGA: Decode to palette"); }

void RGBToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    for (int i = 0; i < count; ++i, src += 3) dst[i] = Grey(src[0], src[1], src[2]);
}

void RGBCopy(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    std::memcpy(dst, src, static_cast<size_t>(count) * 3);
}

void RGBToRGBA(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const int a = AlphaOr(entry, 255);
    for (int i = 0; i < count; ++i, src += 3) dst = Put(dst, src[0], src[1], src[2], a, 4);
}

// Rows: source kinds; columns: store 8-bit, palette index, RGB, RGBA.
const TgaConverterPair kTgaConverters[kSourceKinds][kStoreKinds] = {
    {{CopyBytes1, nullptr}, {DecodeToPalette, nullptr}, {Grey8ToColour, nullptr}, {Grey8ToColour, nullptr}},
    {{IndexToGrey, nullptr}, {CopyBytes1, nullptr}, {IndexToColour, nullptr}, {IndexToColour, nullptr}},
    {{Expand555, RGBAToGrey}, {DecodeToPalette, nullptr}, {Expand555, RGBAToRGB}, {Expand555, nullptr}},
    {{Expand565, RGBAToGrey}, {DecodeToPalette, nullptr}, {Expand565, RGBAToRGB}, {Expand565, nullptr}},
    {{Expand1555, RGBAToGrey}, {DecodeToPalette, nullptr}, {Expand1555, RGBAToRGB}, {Expand1555, nullptr}},
    {{Expand4444, RGBAToGrey}, {DecodeToPalette, nullptr}, {Expand4444, RGBAToRGB}, {Expand4444, nullptr}},
    {{BGRToGrey, nullptr}, {DecodeToPalette, nullptr}, {BGRToColour, nullptr}, {BGRToColour, nullptr}},
    {{BGRAToGrey, nullptr}, {DecodeToPalette, nullptr}, {BGRAToColour, nullptr}, {BGRAToColour, nullptr}},
};

}  // namespace

const TgaConverterPair& TgaRowConverters(int sourceKind, int storeKind) { return kTgaConverters[sourceKind][storeKind]; }

RowConverter RgbRowConverter(int storeKind) {
    switch (storeKind) {
    case kStore8: return RGBToGrey;
    case kStoreRGB: return RGBCopy;
    case kStoreRGBA: return RGBToRGBA;
    default: return nullptr;
    }
}

void AlphaIntoRGBA(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    for (int i = 0; i < count; ++i) dst[4 * i + 3] = src[i];
}
