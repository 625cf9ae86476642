/*
 * Turns a height map and a light direction into a brightness factor per texel and multiplies a
 * colour picture by it. ApplyBumpShading has ComputeBumpShadeMap light the slopes at full map
 * size, and CastShadows then blackens what lies in shadow. The finished shade map is halved down
 * to the picture's side before it is applied. Coordinates wrap by masking with n - 1, so n must be
 * a power of two.
 */
#include "texture/textures/BumpShading.h"

#include "foundation/host/ErrorReport.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TextureLoaders.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// The height texel per unit of the normal's z: 1 / (n x 0.0001953125).
float HeightScale(int n) { return 1.0f / (static_cast<float>(n) * 0.0001953125f); }

// Follows one light ray from each texel of the first column or row. The ray carries a height in
// 16.16: where the surface lies below it the texel is shadowed, otherwise the ray restarts from
// that surface height.
void CastShadows(const uint8_t* heights, int n, const float light[3], uint8_t* shade) {
    const int64_t m = n - 1;
    const int64_t sx = static_cast<int64_t>(light[0] * 65536.0f);
    const int64_t sy = static_cast<int64_t>(-light[1] * 65536.0f);
    const int64_t sz = static_cast<int64_t>(light[2] * HeightScale(n) * 65536.0f);
    // Starting along the edge that the larger step leaves keeps the rays from bunching up on a few
    // lines.
    const bool alongRows = llabs(sx) > llabs(sy);
    for (int start = 0; start < n; ++start) {
        int64_t x = alongRows ? 0 : int64_t{start} << 16;
        int64_t y = alongRows ? int64_t{start} << 16 : 0;
        int64_t z = int64_t{heights[(y >> 16) * n + (x >> 16)]} << 16;
        for (int step = 0; step < 2 * n - 1; ++step) {
            x += sx;
            y += sy;
            z += sz;
            // The shift rounds down, so the mask also wraps negative positions: -1 becomes n - 1.
            const int64_t at = ((y >> 16) & m) * n + ((x >> 16) & m);
            if (heights[at] < (z >> 16)) {
                shade[at] = 0;
            } else {
                z = int64_t{heights[at]} << 16;
            }
        }
    }
}

}  // namespace

void ComputeBumpShadeMap(const uint8_t* heights, int n, const float light[3], uint8_t* shade) {
    const int m = n - 1;
    // The differences below span two texels, hence the factor 2. For n = 256 the height scale is
    // 20 and up is 40.
    const float up = 2.0f * HeightScale(n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const float dx = static_cast<float>(heights[r * n + ((c + 1) & m)] - heights[r * n + ((c - 1) & m)]);
            const float dy = static_cast<float>(heights[((r + 1) & m) * n + c] - heights[((r - 1) & m) * n + c]);
            float nx = dx, ny = dy, nz = up;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (length > 0.001f) {
                nx /= length;
                ny /= length;
                nz /= length;
            }
            // Slopes facing away from the light give a negative value, which ColorToByte turns
            // into 0. Flat ground under a light of (0, 0, -1) gives 255.
            shade[r * n + c] = ColorToByte(nx * light[0] - ny * light[1] - nz * light[2]);
        }
    }
    // Shadows come last because they overwrite lit texels with 0.
    CastShadows(heights, n, light, shade);
}

void ApplyBumpShading(uint8_t* pixels, int w, int bytesPerPixel, const uint8_t* heights, int n,
                      const TBumpLight& light, const char* bumpName) {
    // The map must come down to the picture's side by halving.
    int side = n;
    while (side > w && side > 1) side /= 2;
    if (w > n || side != w) ErrInternal("TGAFile_LoadTexture('%s')- Bump loading problem (Bad Size)", bumpName);

    const int64_t count = int64_t{n} * n;
    std::unique_ptr<uint8_t[]> shade(new (std::nothrow) uint8_t[count]);
    std::unique_ptr<uint8_t[]> halved(new (std::nothrow) uint8_t[count]);
    if (!shade || !halved) ErrNoMemory("TGAFile_LoadTexture('%s')", bumpName);
    ComputeBumpShadeMap(heights, n, light.direction, shade.get());
    for (side = n; side > w; side /= 2) {
        // Shades are averaged, not point sampled. The swap keeps the newest level in shade, which
        // the next round and the final loop read.
        ImageHalve(shade.get(), side, side, halved.get(), 1, false);
        shade.swap(halved);
    }

    const int64_t texels = int64_t{w} * w;
    int32_t mean = 128;
    if (light.averageMode) {
        int64_t sum = 0;
        for (int64_t i = 0; i < texels; ++i) sum += shade[i];
        mean = static_cast<int32_t>(sum / texels);
        // A picture in full shadow keeps the darkest modulation instead of
        // dividing by zero.
        if (mean < 1) mean = 1;
    }
    // Makes an average texel neutral: with mean 128 the scale is 128, and 0xC000 + 128 x 128 =
    // 65536, a factor of 256, which leaves the colour unchanged.
    int32_t scale = (32768 / mean) / 2;
    int32_t base = 0xC000;
    if (!light.averageMode) {
        const float* l = light.direction;
        int32_t q = 127;
        if (-l[2] > 0.0f) {
            const float h = std::sqrt(l[0] * l[0] + l[1] * l[1]);
            const float tan35 = static_cast<float>(std::tan(35.0 * 3.14159265358979323846 / 180.0));
            float a = 1.0f;
            // A light lower than 35 degrees weakens the relief in proportion, down from q = 254
            // towards 127. A smaller q lowers scale and raises base, so contrast drops while
            // shadowed texels get brighter.
            if (h > 0.01f && -l[2] / h < tan35) a = (-l[2] / h) / tan35;
            q = ColorToByte(a) / 2 + 127;
        }
        scale = (q * scale) >> 8;
        base = ((1020 - q) << 14) >> 8;
    }
    for (int64_t i = 0; i < texels; ++i) {
        const int32_t t = base + shade[i] * scale;
        // The factor has 8 fraction bits, so 256 means unchanged and the cap of 512 means doubled.
        const int32_t factor = t < 0 ? 0 : t < 0x20100 ? t >> 8 : 512;
        uint8_t* pixel = pixels + i * bytesPerPixel;
        for (int channel = 0; channel < 3; ++channel) {
            const int32_t v = pixel[channel] * factor;
            pixel[channel] = v >= 65280 ? 255 : static_cast<uint8_t>(v >> 8);
        }
    }
}
