#include "texture/images/RowConverters.h"

#include "foundation/host/ErrorReport.h"

#include <cstddef>
#include <cstring>

// Pixels are handled as 32-bit words in the host's order: R, G, B, A in
// memory is R | G << 8 | B << 16 | A << 24.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the row converters assume a little-endian host"
#endif

namespace {

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// A pixel of n bytes as a word, and a word as a pixel of n bytes (1: its
// low byte).
template <int n>
inline uint32_t Get(const uint8_t* p) {
    static_assert(n == 1 || n == 2 || n == 4, "one, two or four bytes");
    if constexpr (n == 1) return *p;
    if constexpr (n == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    if constexpr (n == 4) return Load32(p);
}
template <int n>
inline void Put(uint8_t* p, uint32_t w) {
    static_assert(n == 1 || n == 4, "one or four bytes");
    if constexpr (n == 1) *p = static_cast<uint8_t>(w);
    if constexpr (n == 4) Store32(p, w);
}

// A row of pixels of inBytes through f into pixels of outBytes: in blocks of
// a fixed number of pixels, which the compiler turns into vector code, and
// the last pixels one at a time. Rows apart, or (same sizes) one row in
// place.
constexpr int kBlock = 16;
template <int inBytes, int outBytes, class F>
void EachPixelApart(const uint8_t* __restrict src, uint8_t* __restrict dst, int count, const F f) {
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int k = 0; k < kBlock; ++k) Put<outBytes>(dst + outBytes * (i + k), f(Get<inBytes>(src + inBytes * (i + k))));
    for (; i < count; ++i) Put<outBytes>(dst + outBytes * i, f(Get<inBytes>(src + inBytes * i)));
}
template <int bytes, class F>
void EachPixelInPlace(uint8_t* row, int count, const F f) {
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int k = 0; k < kBlock; ++k) Put<bytes>(row + bytes * (i + k), f(Get<bytes>(row + bytes * (i + k))));
    for (; i < count; ++i) Put<bytes>(row + bytes * i, f(Get<bytes>(row + bytes * i)));
}
template <int inBytes, int outBytes, class F>
void EachPixel(const uint8_t* src, uint8_t* dst, int count, const F f) {
    if constexpr (inBytes == outBytes) {
        if (src == dst) return EachPixelInPlace<inBytes>(dst, count, f);
    }
    EachPixelApart<inBytes, outBytes>(src, dst, count, f);
}

// (R + G + B + 1) / 3 for sums up to 766: multiplied by 2^17 / 3 rounded up,
// exact over that range and free of a division the compiler could not
// vectorise.
inline uint8_t Grey(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint8_t>(((r + g + b + 1) * 0xAAABu) >> 17); }
inline uint8_t GreyOfWord(uint32_t w) { return Grey(w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF); }

// Channel expansion to 8 bits: 5 bits (v x 255 + 15) / 31, 6 bits
// (v x 255 + 32) / 63, 4 bits (v x 255 + 7) / 15, as multiplications and
// shifts equal to them over every value.
inline uint32_t Expand5(uint32_t v) { return (v * 527 + 23) >> 6; }
inline uint32_t Expand6(uint32_t v) { return (v * 259 + 33) >> 6; }
inline uint32_t Expand4(uint32_t v) { return v * 17; }

// B, G, R(, A) in a word into R, G, B(, A): the word's halves exchanged
// give bytes 0 and 2 in their new places.
inline uint32_t SwapRB(uint32_t w) { return (w & 0xFF00FF00u) | (((w << 16) | (w >> 16)) & 0x00FF00FFu); }

// How the fourth byte is made: the word's own alpha kept, or replaced by the
// entry's override. Sources without alpha give 255 as their own.
struct Alpha {
    uint32_t keep;  // mask of what stays of a word
    uint32_t put;   // the alpha put in its place
};
Alpha AlphaRule(const DecoderEntry& entry) {
    if (entry.alpha != -1) return {0x00FFFFFFu, static_cast<uint32_t>(static_cast<uint8_t>(entry.alpha)) << 24};
    return {0xFFFFFFFFu, 0};
}
inline uint32_t ConstantAlpha(const DecoderEntry& entry) {
    return static_cast<uint32_t>(static_cast<uint8_t>(entry.alpha != -1 ? entry.alpha : 255)) << 24;
}
inline uint32_t WithAlpha(uint32_t w, Alpha a) { return (w & a.keep) | a.put; }

// RGBA words into three bytes a pixel: four words at a time as three.
template <class Word>
void PackRGB(const uint8_t* __restrict src, uint8_t* __restrict dst, int count, const Word word) {
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 12) {
        const uint32_t p0 = word(src, i), p1 = word(src, i + 1), p2 = word(src, i + 2), p3 = word(src, i + 3);
        Store32(dst, (p0 & 0xFFFFFFu) | (p1 << 24));
        Store32(dst + 4, ((p1 >> 8) & 0xFFFFu) | (p2 << 16));
        Store32(dst + 8, ((p2 >> 16) & 0xFFu) | (p3 << 8));
    }
    for (; i < count; ++i, dst += 3) {
        const uint32_t p = word(src, i);
        dst[0] = static_cast<uint8_t>(p);
        dst[1] = static_cast<uint8_t>(p >> 8);
        dst[2] = static_cast<uint8_t>(p >> 16);
    }
}

// Three bytes a pixel, in file order, as the low bytes of a word.
inline uint32_t Load24(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16); }

// Rows of three-byte pixels into words: four pixels from three loads.
// swap: B, G, R in the source.
template <bool swap>
void Expand3To4(const uint8_t* __restrict src, uint8_t* __restrict dst, int count, uint32_t alpha) {
    auto finish = [alpha](uint32_t w) { return (swap ? SwapRB(w) : w) | alpha; };
    int i = 0;
    for (; i + 4 <= count; i += 4, src += 12, dst += 16) {
        const uint32_t w0 = Load32(src), w1 = Load32(src + 4), w2 = Load32(src + 8);
        Store32(dst, finish(w0 & 0xFFFFFFu));
        Store32(dst + 4, finish(((w0 >> 24) | (w1 << 8)) & 0xFFFFFFu));
        Store32(dst + 8, finish(((w1 >> 16) | (w2 << 16)) & 0xFFFFFFu));
        Store32(dst + 12, finish(w2 >> 8));
    }
    for (; i < count; ++i, src += 3, dst += 4) Store32(dst, finish(Load24(src)));
}

void CopyBytes1(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    if (src != dst) std::memcpy(dst, src, static_cast<size_t>(count));
}

void Grey8ToColour(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    if (entry.storeBytes == 3) {
        for (int i = 0; i < count; ++i, dst += 3) dst[0] = dst[1] = dst[2] = src[i];
        return;
    }
    const uint32_t a = ConstantAlpha(entry);
    EachPixel<1, 4>(src, dst, count, [a](uint32_t v) { return v | v << 8 | v << 16 | a; });
}

void IndexToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const uint8_t* palette = entry.palette;
    for (int i = 0; i < count; ++i) dst[i] = GreyOfWord(Load32(palette + 4 * src[i]));
}

void IndexToColour(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const uint8_t* palette = entry.palette;
    if (entry.storeBytes == 3) {
        PackRGB(src, dst, count, [palette](const uint8_t* s, int i) { return Load32(palette + 4 * s[i]); });
        return;
    }
    const Alpha a = AlphaRule(entry);
    for (int i = 0; i < count; ++i) Store32(dst + 4 * i, WithAlpha(Load32(palette + 4 * src[i]), a));
}

// The 16-bit kinds always expand to four bytes per pixel: straight into an
// RGBA store, or into the scratch row for a second stage.
void Expand555(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const uint32_t a = ConstantAlpha(entry);
    EachPixel<2, 4>(src, dst, count, [a](uint32_t v) {
        return Expand5((v >> 10) & 31) | Expand5((v >> 5) & 31) << 8 | Expand5(v & 31) << 16 | a;
    });
}

void Expand565(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const uint32_t a = ConstantAlpha(entry);
    EachPixel<2, 4>(src, dst, count, [a](uint32_t v) {
        return Expand5((v >> 11) & 31) | Expand6((v >> 5) & 63) << 8 | Expand5(v & 31) << 16 | a;
    });
}

void Expand1555(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const Alpha a = AlphaRule(entry);
    EachPixel<2, 4>(src, dst, count, [a](uint32_t v) {
        return WithAlpha(Expand5((v >> 10) & 31) | Expand5((v >> 5) & 31) << 8 | Expand5(v & 31) << 16 | ((v >> 15) * 0xFFu) << 24, a);
    });
}

void Expand4444(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    const Alpha a = AlphaRule(entry);
    EachPixel<2, 4>(src, dst, count, [a](uint32_t v) {
        return WithAlpha(Expand4((v >> 8) & 15) | Expand4((v >> 4) & 15) << 8 | Expand4(v & 15) << 16 | Expand4(v >> 12) << 24, a);
    });
}

// Second stages, from the RGBA scratch row.
void RGBAToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    EachPixel<4, 1>(src, dst, count, [](uint32_t w) { return GreyOfWord(w); });
}

void RGBAToRGB(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    PackRGB(src, dst, count, [](const uint8_t* s, int i) { return Load32(s + 4 * i); });
}

void BGRToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    for (int i = 0; i < count; ++i, src += 3) dst[i] = Grey(src[2], src[1], src[0]);
}

void BGRToColour(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    if (entry.storeBytes == 3) {
        for (int i = 0; i < count; ++i, src += 3, dst += 3) {
            const uint8_t b = src[0], g = src[1], r = src[2];
            dst[0] = r;
            dst[1] = g;
            dst[2] = b;
        }
        return;
    }
    Expand3To4<true>(src, dst, count, ConstantAlpha(entry));
}

void BGRAToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    EachPixel<4, 1>(src, dst, count, [](uint32_t w) { return GreyOfWord(SwapRB(w)); });
}

void BGRAToColour(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    if (entry.storeBytes == 3) {
        PackRGB(src, dst, count, [](const uint8_t* s, int i) { return SwapRB(Load32(s + 4 * i)); });
        return;
    }
    if (entry.alpha == -1) {
        EachPixel<4, 4>(src, dst, count, SwapRB);
        return;
    }
    const Alpha a = AlphaRule(entry);
    EachPixel<4, 4>(src, dst, count, [a](uint32_t w) { return WithAlpha(SwapRB(w), a); });
}

void DecodeToPalette(const uint8_t*, uint8_t*, int, const DecoderEntry&) { ErrGeneral("TGA: Decode to palette"); }

void RGBToGrey(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    for (int i = 0; i < count; ++i, src += 3) dst[i] = Grey(src[0], src[1], src[2]);
}

void RGBCopy(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry&) {
    if (src != dst) std::memcpy(dst, src, static_cast<size_t>(count) * 3);
}

void RGBToRGBA(const uint8_t* src, uint8_t* dst, int count, const DecoderEntry& entry) {
    Expand3To4<false>(src, dst, count, ConstantAlpha(entry));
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
