// The two textures of a terrain block and its vertex colours: a 128 x 128
// colour texture (four texels per map pixel: the land-type textures blended
// by their corner types, noise-modulated, the land level as alpha) and a
// 64 x 64 light texture (two texels per pixel), both covering the block and
// one pixel more on every side; the grid's fog colours, renewed when the
// fog samples around the block drift. Render thread only.
#pragma once

#include "landrender/terrain/BlockRing.h"

#include <cstdint>

constexpr int kBlockColourSide = 128;
constexpr int kBlockLightSide = 64;
// The land texture-flag word of both uploads.
constexpr uint32_t kBlockTextureFlags = 0x8040200fu;

// Drawing priority of each land-texture slot (lower first).
extern const int32_t SlotPriorityTL[32];

// The water code of a map pixel from the colour tiles: 0 land, 28 open
// water, any other value coast (30 beach foam). The pixel is clamped into
// the map.
int BlockWaterCodeAt(int px, int py);

// The colour texture's texels (RGBA, row-major from the north-west) of the
// block from (col0, row0); sets its water state, forest flag, type mask,
// pixel types and sorted types.
void BuildBlockColourTexels(TBlockTL& block, int col0, int row0, uint8_t* texels);
// The light texture's texels (RGB).
void BuildBlockLightTexels(int col0, int row0, uint8_t* texels);
// Both built and uploaded into the block's textures.
void BuildBlockTexturesTL(TBlockTL& block, int col0, int row0);

// The fog samples of the block: 1 when the block is to be recoloured (its
// rebuild flag set, or a sample byte drifted by 3 or more), the new
// samples stored then; the recolour flag set on drift.
int SampleBlockFogTL(TBlockTL& block);
// The grid vertices (relative to the centre) with their fog colours (alpha
// 0), and on a recoloured block with water the beach-foam corners at alpha
// 255; the positions computed again when not of this frame.
void ColourBlockGridTL(TBlockTL& block, int col0, int row0);
