/*
 * Halves, swaps, greys, smooths and blends byte pictures, packs float colours and transforms
 * vertices. The public routines check sizes and pick a path, and the helpers in the unnamed
 * namespace do the plain loops. Where an MMX loop handles just part of a row of pixels, it returns
 * how many it did and the plain loop finishes from there. Float to byte conversion goes through
 * ColorToByte, except on the SSE branch of ColorScalePack.
 */
#include "texture/pixels/PixelOps.h"

#include "foundation/math/FastMath.h"
#include "foundation/sys/CpuFeatures.h"
#include "texture/pixels/PixelOpsMmx.h"

#include <xmmintrin.h>

#include <cstddef>
#include <cstring>

namespace {

bool HaveMmx() { return (CpuFeatures & kCpuMmx) != 0; }

inline uint8_t Mean2(int a, int b) { return static_cast<uint8_t>((a + b) >> 1); }
inline uint8_t Mean4(int a, int b, int c, int d) { return static_cast<uint8_t>((a + b + c + d) >> 2); }
// The plain path of 4-byte pictures: the pair means of the upper and the
// lower texels, each taken of halved bytes.
inline uint8_t HalvedPairMeans(int a, int b, int c, int d) {
    // Halving before adding keeps the total at 254 or less, so it fits a byte, but the low bits
    // are lost: 1, 3, 1, 3 gives 0 where the exact mean is 2.
    return static_cast<uint8_t>((((a >> 1) + (b >> 1)) >> 1) + (((c >> 1) + (d >> 1)) >> 1));
}

// A picture one pixel wide or high: output pixel i from pixels 2i and 2i + 1,
// which lie next to each other in memory either way.
void HalveLine(const uint8_t* src, int pixels, uint8_t* dst, int bytesPerPixel, bool pointSample) {
    // An odd last pixel is dropped: 5 pixels give 2.
    const int n = pixels / 2;
    for (int i = 0; i < n; ++i) {
        const uint8_t* a = src + static_cast<ptrdiff_t>(2 * i) * bytesPerPixel;
        const uint8_t* b = a + bytesPerPixel;
        uint8_t* out = dst + static_cast<ptrdiff_t>(i) * bytesPerPixel;
        for (int k = 0; k < bytesPerPixel; ++k) out[k] = pointSample ? a[k] : Mean2(a[k], b[k]);
    }
}

// Hands combine the same channel of the upper left, upper right, lower left and lower right
// texels. An odd last column or row is left out of the result, yet rows are still stepped by the
// full source width: a 5 x 4 picture gives 2 x 2 with a source stride of 5 pixels.
template <class Combine>
void HalveBlocks(const uint8_t* src, int width, int height, uint8_t* dst, int bytesPerPixel, Combine combine) {
    const int outWidth = width / 2, outHeight = height / 2;
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(width) * bytesPerPixel;
    for (int y = 0; y < outHeight; ++y) {
        const uint8_t* top = src + 2 * y * rowBytes;
        const uint8_t* bottom = top + rowBytes;
        uint8_t* out = dst + static_cast<ptrdiff_t>(y) * outWidth * bytesPerPixel;
        for (int x = 0; x < outWidth; ++x) {
            const ptrdiff_t left = static_cast<ptrdiff_t>(2 * x) * bytesPerPixel;
            for (int k = 0; k < bytesPerPixel; ++k) {
                const ptrdiff_t i = left + k;
                out[x * bytesPerPixel + k] = combine(top[i], top[i + bytesPerPixel], bottom[i], bottom[i + bytesPerPixel]);
            }
        }
    }
}

void SwapRBPlain(uint8_t* pixels, int count, int bytesPerPixel) {
    for (int i = 0; i < count; ++i, pixels += bytesPerPixel) {
        const uint8_t r = pixels[0];
        pixels[0] = pixels[2];
        pixels[2] = r;
    }
}

void LerpBytes(uint8_t* colour, const uint8_t* target, float t, int n) {
    // The weight ends at 255 of 256, so t = 1 need not reach the target: from 0 towards 255 the
    // step is 65025 >> 8 = 254. Downwards the shift rounds away from zero, and 255 towards 0 moves
    // by -255 and arrives.
    const int k = ColorToByte(t);
    for (int i = 0; i < n; ++i) colour[i] = static_cast<uint8_t>(colour[i] + ((k * (target[i] - colour[i])) >> 8));
}

// Enables SSE for single functions, so the rest of the file can still run on a processor without
// it. Such a function may be called only after SSE is known to be present.
#define UX7_SSE __attribute__((target("sse")))

// x, y, z of four points at once: each lane m0 x + m4 y + m8 z + m12 and so on,
// added in that order.
struct SseColumns {
    // Three elements for each matrix column, each repeated over four lanes; c[9] to c[11] hold the
    // translation.
    __m128 c[12];
};

UX7_SSE inline void TransformLanes(const SseColumns& m, __m128& x, __m128& y, __m128& z) {
    // The results wait in nx, ny and nz because each of the three sums needs the old x, y and z.
    const __m128 nx = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c[0], x), _mm_mul_ps(m.c[3], y)), _mm_mul_ps(m.c[6], z)), m.c[9]);
    const __m128 ny = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c[1], x), _mm_mul_ps(m.c[4], y)), _mm_mul_ps(m.c[7], z)), m.c[10]);
    const __m128 nz = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c[2], x), _mm_mul_ps(m.c[5], y)), _mm_mul_ps(m.c[8], z)), m.c[11]);
    x = nx;
    y = ny;
    z = nz;
}

}  // namespace

uint8_t ColorToByte(float v) {
    if (v < 0.0f) return 0;
    // The limit is 255/256. Without it, values close to 1 would round up to 256, whose low byte is
    // 0, and white would turn black.
    if (v >= 0.99609375f) return 255;
    // 32768 + v has a unit of 1/256 in its last place, so the float addition
    // itself rounds v x 256 to the nearest integer in the low byte.
    const float shifted = v + 32768.0f;
    uint32_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<uint8_t>(bits & 0xFFu);
}

void ImageHalve(const uint8_t* src, int width, int height, uint8_t* dst, int bytesPerPixel, bool pointSample) {
    if (width < 1 || height < 1 || bytesPerPixel < 1 || bytesPerPixel > 4) return;
    // A single pixel has no pair to average and half of its side is 0, so it is copied to keep the
    // 1 x 1 result.
    if (width == 1 && height == 1) {
        std::memcpy(dst, src, static_cast<size_t>(bytesPerPixel));
        return;
    }
    const bool point = pointSample && bytesPerPixel == 1;
    // Lines leave here because the block loops read two rows and two columns, and would produce no
    // output for a side of 1.
    if (width == 1 || height == 1) {
        HalveLine(src, width == 1 ? height : width, dst, bytesPerPixel, point);
        return;
    }
    if (point) {
        HalveBlocks(src, width, height, dst, 1, [](int a, int, int, int) { return static_cast<uint8_t>(a); });
    } else if (bytesPerPixel == 4) {
        if (HaveMmx())
            HalveRGBA32MMX(src, width, height, dst);
        else
            HalveBlocks(src, width, height, dst, 4, HalvedPairMeans);
    } else if (bytesPerPixel == 1 && HaveMmx()) {
        HalveGrey8MMX(src, width, height, dst);
    } else {
        HalveBlocks(src, width, height, dst, bytesPerPixel, Mean4);
    }
}

void SwapRB24(uint8_t* pixels, int count) {
    // The MMX loop leaves between 1 and 8 pixels of a longer run: for 20 pixels it does 16 and the
    // plain loop swaps the last 4. Without MMX, done is 0 and the plain loop swaps them all.
    const int done = HaveMmx() ? SwapRB24MMX(pixels, count) : 0;
    SwapRBPlain(pixels + static_cast<ptrdiff_t>(done) * 3, count - done, 3);
}

void SwapRB32(uint8_t* pixels, int count) {
    const int done = HaveMmx() ? SwapRB32MMX(pixels, count) : 0;
    SwapRBPlain(pixels + static_cast<ptrdiff_t>(done) * 4, count - done, 4);
}

void GreyscaleRGB(const uint8_t* src, int width, int height, uint8_t* dst, int bytesPerPixel) {
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || width < 1 || height < 1) return;
    const ptrdiff_t n = static_cast<ptrdiff_t>(width) * height;
    for (ptrdiff_t i = 0; i < n; ++i, src += bytesPerPixel, dst += bytesPerPixel) {
        // The weights add up to 254, so white comes out as 64770 >> 8 = 253. The grey is complete
        // before a byte of the pixel is written, which is what allows src and dst to be the same.
        const uint8_t grey = static_cast<uint8_t>((76 * src[0] + 150 * src[1] + 28 * src[2]) >> 8);
        if (bytesPerPixel == 4) dst[3] = src[3];
        dst[0] = dst[1] = dst[2] = grey;
    }
}

void SmoothImage8(const uint8_t* src, uint8_t* dst, int width, int height) {
    if (width < 1 || height < 1) return;
    for (int y = 0; y < height; ++y) {
        // Adding height - 1 instead of subtracting 1 keeps the dividend from going negative: row 0
        // of 4 takes row 3 as its upper neighbour.
        const uint8_t* up = src + static_cast<ptrdiff_t>((y + height - 1) % height) * width;
        const uint8_t* centre = src + static_cast<ptrdiff_t>(y) * width;
        const uint8_t* down = src + static_cast<ptrdiff_t>((y + 1) % height) * width;
        uint8_t* out = dst + static_cast<ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int l = (x + width - 1) % width, r = (x + 1) % width;
            // The weights add up to 16, so the shift by 4 brings the sum back to 0..255 and a flat
            // area keeps its value.
            const int sum = 3 * up[l] + 2 * up[x] + up[r] + 4 * centre[x] + 2 * centre[r] + down[l] + 2 * down[x] + down[r];
            out[x] = static_cast<uint8_t>(sum >> 4);
        }
    }
}

void SmoothNeighbours4(const ByteMap& src, ByteMap& dst, int bias) {
    if (src.width != dst.width || src.height != dst.height) return;
    const int w = src.width, h = src.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const ptrdiff_t i = static_cast<ptrdiff_t>(y) * w + x;
            // Edges do not wrap here. A corner averages two neighbours and a border texel three,
            // so n is counted as they are added: a corner beside 10 and 21 gets 31 / 2 = 15.
            int sum = 0, n = 0;
            if (x > 0) sum += src.data[i - 1], ++n;
            if (x + 1 < w) sum += src.data[i + 1], ++n;
            if (y > 0) sum += src.data[i - w], ++n;
            if (y + 1 < h) sum += src.data[i + w], ++n;
            // A lone texel has no neighbours and keeps its value.
            int value = n == 4 ? sum >> 2 : n > 0 ? sum / n : src.data[i];
            // A mean of bytes is already within 0..255, so only a bias makes the clamp necessary.
            if (bias != 0) {
                value += bias;
                value = value < 0 ? 0 : value > 255 ? 255 : value;
            }
            dst.data[i] = static_cast<uint8_t>(value);
        }
    }
}

void LerpColor3ub(uint8_t* colour, const uint8_t* target, float t) { LerpBytes(colour, target, t, 3); }
void LerpColor4ub(uint8_t* colour, const uint8_t* target, float t) { LerpBytes(colour, target, t, 4); }

uint32_t ColorScalePack(const ColorScaleRecord& colour) {
    // Maps components of -1..1 at scale 1 to 0..1, with 0 landing on 0.5.
    const float k = 0.5f * colour.scale;
    const float values[4] = {0.5f + k * colour.r, 0.5f + k * colour.g, 0.5f + k * colour.b, colour.a};
    const bool sse = (CpuFeatures & (kCpuSse | kCpuSse2)) != 0;
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t byte;
        // The two branches scale by 255 and by 256, so their results can differ by one: 0.75
        // becomes 191 here and 192 through ColorToByte.
        if (sse) {
            const int n = RoundToInt(255.0f * values[i]);
            byte = static_cast<uint32_t>(n < 0 ? 0 : n > 255 ? 255 : n);
        } else {
            byte = ColorToByte(values[i]);
        }
        packed |= byte << (8 * i);
    }
    return packed;
}

UX7_SSE void TransformVerticesSSE(const Matrix4f& matrix, float* points, int strideBytes, int count) {
    // Elements 3, 7, 11 and 15, the bottom row of the matrix, are skipped: points are taken with w
    // = 1 and there is no perspective division.
    static constexpr int kUsed[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    SseColumns m;
    for (int i = 0; i < 12; ++i) m.c[i] = _mm_set1_ps(matrix.m[kUsed[i]]);
    unsigned char* base = reinterpret_cast<unsigned char*>(points);
    auto at = [&](int i) { return reinterpret_cast<float*>(base + static_cast<ptrdiff_t>(i) * strideBytes); };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        float* p[4] = {at(i), at(i + 1), at(i + 2), at(i + 3)};
        // _mm_set_ps takes the highest lane first, so listing the points backwards puts point 0 in
        // lane 0, matching the order in which xs, ys and zs are read back.
        __m128 x = _mm_set_ps(p[3][0], p[2][0], p[1][0], p[0][0]);
        __m128 y = _mm_set_ps(p[3][1], p[2][1], p[1][1], p[0][1]);
        __m128 z = _mm_set_ps(p[3][2], p[2][2], p[1][2], p[0][2]);
        TransformLanes(m, x, y, z);
        // These arrays have no promised 16-byte alignment, hence the unaligned stores. Copying
        // three floats per point leaves the fourth one alone.
        float xs[4], ys[4], zs[4];
        _mm_storeu_ps(xs, x);
        _mm_storeu_ps(ys, y);
        _mm_storeu_ps(zs, z);
        for (int k = 0; k < 4; ++k) {
            p[k][0] = xs[k];
            p[k][1] = ys[k];
            p[k][2] = zs[k];
        }
    }
    // The rest one by one, through the same lane arithmetic.
    for (; i < count; ++i) {
        float* p = at(i);
        // Just the lowest lane holds the point and is read back. Sharing TransformLanes keeps the
        // order of additions, so a point's result does not depend on whether it falls in a group
        // of four.
        __m128 x = _mm_set_ss(p[0]), y = _mm_set_ss(p[1]), z = _mm_set_ss(p[2]);
        TransformLanes(m, x, y, z);
        p[0] = _mm_cvtss_f32(x);
        p[1] = _mm_cvtss_f32(y);
        p[2] = _mm_cvtss_f32(z);
    }
}
