// The light map: 512 x 512 bytes of sun and cloud-shadow light around the
// eye, two texels per map pixel (half-pixels), kept as the landscape's
// light-map texture for the classic path's per-pixel shading. The
// vertex-buffer renderer computes the same bytes block by block for its own
// blocks (TLandscape::PreRenderCells).
//
// The map follows the eye in steps of 16 map pixels: a move scrolls what it
// holds and computes only the 32 x 32-texel blocks it uncovered; all of it
// is computed again only when forced or after 300 s of game time. Texel
// (column i, row j) covers the half-pixel (2 LightMapX - 256 + i,
// 2 LightMapY - 256 + j). A byte of 0 marks a texel not yet computed; every
// computed byte is at least 1.
//
// Engine thread only.
#pragma once

#include <cstdint>

struct TLandLightMap {
    static constexpr int kSide = 512;
    static constexpr int kBlockSide = 32;
    static constexpr int kBlocks = kSide / kBlockSide;

    uint8_t map[kSide * kSide];
    // The map expanded to grey RGB for the upload.
    uint8_t rgb[kSide * kSide * 3];
    // The blocks still to compute.
    uint8_t due[kBlocks][kBlocks];
    // The eye's map pixel, rounded down to multiples of 16, at the last
    // placement.
    int32_t LightMapX = -1000000;
    int32_t LightMapY = -1000000;
    // The block table has been scanned since the map was last placed.
    int32_t LightMapDone = 0;
    // Game times of the last full refresh (classic and vertex-buffer path);
    // -1 before the first.
    int64_t LastRefresh = -1;
    int64_t LastRefreshTL = -1;
    // Light bytes by slope: indexed by |north - south| / 4, |east - west| / 4
    // and the two signs; 0 empty.
    uint8_t gradient[64][64][4];
    // Blocks computed by the last step (for the scrolling's bookkeeping).
    int32_t BlocksComputed = 0;

    // Back to the state of library load (nothing placed, nothing cached).
    void Reset();
};

extern TLandLightMap LightMap;

// The canopy byte of a half-pixel: the forest corner pattern of its pixel
// (1 NW + 2 NE + 4 SE + 8 SW wooded) and whether its half-pixel row and
// column are odd.
int CanopyByte(int pattern, int rowOdd, int columnOdd);
// 1 / sqrt((4a)^2 + (4b)^2 + 40000), the inverse length of a gradient bucket.
float GradientInverseLength(int a, int b);
