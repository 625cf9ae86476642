// The colour tiles of a map: the ColorMap atlas of 32 x 32-texel tiles (as
// tile textures and as the 8-bit water mask), the "_table" file that names
// the atlas tile of every 8 x 8 map pixels, and the water codes of each coast
// tile for the water renderers.
//
// "_table": big-endian int32 colour width (4 SizeXpix), colour height
// (4 SizeYpix), tiles across, tiles down, then the tile ids row after row
// from the north, west to east.
#include "land/map/ColorTiles.h"

#include "foundation/files/BufFile.h"
#include "foundation/host/ErrorReport.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "texture/textures/TextureLoaders.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTileTexels = 32;
constexpr int kTilePixels = 8;
constexpr uint8_t kLandCode = 0;
constexpr uint8_t kOpenWaterCode = 28;

int32_t LoadBeI32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]});
}

// The water code of map pixel (c, r): the 36 samples of the pixel's
// quarter-pixel grid (from a quarter before it to one after), open water or
// land when all agree on 0 or 255, else the tile's coast code.
uint8_t PixelCode(TLandscape& land, int c, int r, uint8_t coast) {
    const float P = land.PixelSize;
    int first = -1;
    for (int b = -1; b <= 4; ++b) {
        for (int a = -1; a <= 4; ++a) {
            const float x = (static_cast<float>(c) + static_cast<float>(a) / 4.0f) * P;
            const float y = (static_cast<float>(land.SizeYpix() - 1 - r) - static_cast<float>(b) / 4.0f) * P;
            const int v = land.NoWaterAt(x, y);
            if (first < 0) {
                first = v;
            } else if (v != first) {
                return coast;
            }
        }
    }
    if (first == 0) return kOpenWaterCode;
    if (first == 255) return kLandCode;
    return coast;
}

// n x n codes merged over 2 x 2 into (n / 2) x (n / 2): the common code when
// all four agree and it is not the coast code, else the coast code.
void Merge(const uint8_t* from, int n, uint8_t* to, uint8_t coast) {
    const int half = n / 2;
    for (int row = 0; row < half; ++row) {
        for (int col = 0; col < half; ++col) {
            const uint8_t a = from[2 * row * n + 2 * col], b = from[2 * row * n + 2 * col + 1];
            const uint8_t c = from[(2 * row + 1) * n + 2 * col], d = from[(2 * row + 1) * n + 2 * col + 1];
            to[row * half + col] = (a == b && a == c && a == d && a != coast) ? a : coast;
        }
    }
}

}  // namespace

bool IsWateryType(const TLandscape& land, uint8_t type) {
    const int code = type & 31;
    return code == 30 || land.FieldScale[code] < 1.0f;
}

void ClassifyWaterTile(TLandscape& land, int i, int j, TLandBase::TRendWater& tile) {
    int watery = 0, type31 = 0;
    for (int r = kTilePixels * j; r < kTilePixels * (j + 1); ++r) {
        for (int c = kTilePixels * i; c < kTilePixels * (i + 1); ++c) {
            const uint8_t type = land.TypeAtPixel(c, r, 0);
            if (IsWateryType(land, type)) ++watery;
            if ((type & 31) == 31) ++type31;
        }
    }
    const uint8_t coast = (type31 >= 1 && watery == 0) ? 31 : 30;
    for (int r = 0; r < kTilePixels; ++r) {
        for (int c = 0; c < kTilePixels; ++c) {
            tile.Cells8[r * kTilePixels + c] = PixelCode(land, kTilePixels * i + c, kTilePixels * j + r, coast);
        }
    }
    Merge(tile.Cells8, 8, tile.Cells4, coast);
    Merge(tile.Cells4, 4, tile.Cells2, coast);
    tile.Done = 1;
}

void LoadColorTiles(TLandscape& land, const std::string& mapDir, int full) {
    const std::string path = mapDir + land.MapFiles.ColorMap;
    int n = 0, atlasW = 0, atlasH = 0;
    std::unique_ptr<uint32_t[]> names(
        TGAFile_LoadTextureAsArray(path.c_str(), 0x40000Cu, kTileTexels, kTileTexels, 0, &n, &atlasW, &atlasH));
    if (!names || n < 1) ErrInternal("Landscape: error loading %s", path.c_str());
    // Owned at once, so that nothing is lost when a later check fails.
    for (int k = 0; k < n; ++k) LandTexMan.Push(static_cast<int32_t>(names[k]));

    if (full == 1 && !land.WaterMask.Load(path.c_str())) ErrInternal("Water Map not loaded");

    const std::string tablePath = path + "_table";
    BufFile table;
    table.Open(tablePath.c_str(), 0);
    uint8_t header[16];
    table.Read(header, sizeof header);
    const int32_t colourW = LoadBeI32(header), colourH = LoadBeI32(header + 4);
    const int32_t tx = LoadBeI32(header + 8), ty = LoadBeI32(header + 12);
    // The tiles must also cover the colour map: the queries read a tile for
    // every colour texel.
    if (colourW != 4 * land.SizeXpix() || colourH != 4 * land.SizeYpix() || int64_t{tx} * kTileTexels < colourW ||
        int64_t{ty} * kTileTexels < colourH) {
        ErrInternal("inaproppriate sizes of Color Map and Height Map");
    }
    // The rows must be in the file before the tables are sized by them: a
    // short header must not ask for gigabytes.
    if (tx < 1 || ty > (int64_t{table.FileLength()} - int64_t{sizeof header}) / (int64_t{tx} * 4)) {
        ErrInternal("Error reading file '%s'", tablePath.c_str());
    }
    land.TileId.Create(tx, ty);
    land.TileTex.Create(tx, ty);

    std::vector<uint8_t> row(static_cast<size_t>(tx) * 4);
    for (int j = 0; j < ty; ++j) {
        table.Read(row.data(), static_cast<int>(row.size()));
        for (int i = 0; i < tx; ++i) {
            const int32_t id = LoadBeI32(&row[static_cast<size_t>(i) * 4]);
            if (id < 0 || id >= n) ErrInternal("Invalid ID in '%s' Map", tablePath.c_str());
            *land.TileId.At(i, j) = id;
            *land.TileTex.At(i, j) = static_cast<int32_t>(names[id]);
        }
    }
    table.Close();
    land.TileTexWater = static_cast<int32_t>(names[0]);
    land.TileTexLand = n > 1 ? static_cast<int32_t>(names[1]) : 0;

    land.WaterTiles.Reset(n);
    land.WaterTiles.count = n;
    for (int k = 0; k < n; ++k) land.WaterTiles[k] = TLandBase::TRendWater{};
    for (int j = 0; j < ty; ++j) {
        for (int i = 0; i < tx; ++i) {
            const int id = *land.TileId.At(i, j);
            if (id == 0 || id == 1 || land.WaterTiles[id].Done) continue;
            ClassifyWaterTile(land, i, j, land.WaterTiles[id]);
        }
    }
}
