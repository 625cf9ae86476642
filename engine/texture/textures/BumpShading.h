// Relief baked into a colour texture from a height map lit by the bump light
// (TextureLoaders.h), with cast shadows. Integer and 16.16 fixed-point
// arithmetic over one byte map.
#pragma once

#include <cstdint>

struct TBumpLight;

// The shade map of an n x n height map (edges wrap): 255 fully lit, 0 fully
// shadowed. shade holds n x n bytes.
void ComputeBumpShadeMap(const uint8_t* heights, int n, const float light[3], uint8_t* shade);

// Shades a square w x w picture of 3 or 4 bytes per pixel (alpha kept) from
// an n x n height map. The picture may not be wider than the map, and the
// map must halve to the picture's side: else "TGAFile_LoadTexture('%s')-
// Bump loading problem (Bad Size)" with bumpName.
void ApplyBumpShading(uint8_t* pixels, int w, int bytesPerPixel, const uint8_t* heights, int n,
                      const TBumpLight& light, const char* bumpName);
