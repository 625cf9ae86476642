// The colour tiles, the water mask and the tile table of a map load, and the
// water codes of the coast tiles (ColorTiles.cpp).
#pragma once

#include "land/map/Landscape.h"

#include <string>

// The atlas textures (owned), the water mask when full is 1, TileId and
// TileTex from the "_table" file, the textures of tiles 0 and 1 and the
// classification of every coast tile the table uses. Raises "Landscape:
// error loading %s", "Water Map not loaded", "inaproppriate sizes of Color
// Map and Height Map" (also for a table whose tiles cover less than the
// colour map) and "Invalid ID in '%s' Map".
void LoadColorTiles(TLandscape& land, const std::string& mapDir, int full);

// A land type that counts as water for the coast codes: code 30, or a
// land-type texture scale below 1.
bool IsWateryType(const TLandscape& land, uint8_t type);
// The water codes of the tile at table position (i, j): per map pixel 28
// open water, 0 land, or the coast code (31 for a tile of type-31 pixels
// without watery ones, else 30); merged over 2 x 2 and 4 x 4 pixels.
void ClassifyWaterTile(TLandscape& land, int i, int j, TLandBase::TRendWater& tile);
