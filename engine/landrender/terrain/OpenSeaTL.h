// The open sea of the vertex-buffer terrain at the highest water quality: one
// static mesh of 32 rings drawn band by band out to 40 km, each band only in
// the sixteenths (and quarters of sixteenths) of the circle in view, then the
// water blocks blended over it. Render thread only.
#pragma once

#include <cstdint>

constexpr int kSeaSteps = 384;
constexpr int kSeaRings = 32;
constexpr int kSeaFullIndices = 71610;
constexpr int kSeaHalfIndices = 18432;
constexpr int kSeaFullSixteenth = 4464;
constexpr int kSeaHalfSixteenth = 1152;

// The radius in metres of ring index k.
float OpenSeaRadius(float k);

// Fills the ring mesh: kSeaSteps x kSeaRings vertices (cos, sin, ring) and
// the full then the half part's indices (kSeaFullIndices + kSeaHalfIndices).
void BuildOpenSeaMesh(float* positions, uint16_t* indices);

struct SeaRange {
    int32_t first;
    int32_t count;
};
// The index ranges of one band by the scores of its 16 sectors (0..16) and,
// for a partly seen sector, of its four quarters: the whole part with 14 or
// more sectors seen, else the seen sectors and quarters merged where they
// touch. Returns the number of ranges, in the order collected.
int CollectOpenSeaRanges(const int* sectorScores, const int (*quarterScores)[4], bool half, SeaRange* out);

// The sea's programs and the blocks' blend over it are all loaded (they need
// the highest program level, and a driver may refuse one).
bool OpenSeaProgramsLoaded();
// Pass 7 of the water: the sea, then the water blocks blended over it.
void RenderOpenSeaTL();
