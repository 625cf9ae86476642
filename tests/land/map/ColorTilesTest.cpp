// Colour tiles: the atlas cut into tile textures, the big-endian table and
// its refusals, and the water codes of coast tiles.
#include "land/map/ColorTiles.h"

#include "land/map/LandTexMan.h"

#include "ImageWriters.h"
#include "LandLayers.h"
#include "MapTest.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;

// A 32-bit big-endian value.
std::string Be(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                       static_cast<char>(u)};
}
std::string Le(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
}

class ColorTiles : public landtest::MapTest {
protected:
    // An atlas of 32 x 32 tiles in a row: 0 water, 1 land, 2 a flat 128,
    // 3 water in its west half and land in its east half.
    void PutAtlas(int tiles = 4) const {
        Bytes texels;
        for (int y = 0; y < 32; ++y) {
            for (int t = 0; t < tiles; ++t) {
                for (int x = 0; x < 32; ++x) texels.push_back(t == 0 ? 0 : t == 1 ? 255 : t == 2 ? 128 : x < 16 ? 0 : 255);
            }
        }
        Put("MAPS/m/c.tga", fixtures::TgaOf(32 * tiles, 32, 1, texels));
    }
    void PutTable(int tx, int ty, const std::vector<int32_t>& ids, int colourW = -1, int colourH = -1) const {
        std::string data = Be(colourW < 0 ? 32 * tx : colourW) + Be(colourH < 0 ? 32 * ty : colourH) + Be(tx) + Be(ty);
        for (int32_t id : ids) data += Be(id);
        Put("MAPS/m/c.tga_table", data);
    }
    // A map of w x h pixels of one type.
    void MapOf(int w, int h, uint8_t type) {
        landtest::SetFlatMap(w, h, 10);
        landtest::SetTypes(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, type));
        for (float& s : land.FieldScale) s = 1.0f;
        std::strcpy(land.MapFiles.ColorMap, "c.tga");
    }
    std::string Run(int full = 1) {
        return fixtures::Raised([&] { LoadColorTiles(land, "MAPS/m/", full); });
    }
};

TEST_F(ColorTiles, WaterAndLandTilesNeedNoClassification) {
    MapOf(16, 16, 0);
    PutAtlas(2);
    PutTable(2, 2, {0, 1, 0, 1});
    ASSERT_EQ(Run(), "");
    EXPECT_EQ(LandTexMan.count, 2) << "the atlas textures are owned";
    EXPECT_EQ(land.TileTexWater, LandTexMan[0]);
    EXPECT_EQ(land.TileTexLand, LandTexMan[1]);
    EXPECT_EQ(*land.TileTex.At(1, 1), land.TileTexLand);
    EXPECT_EQ(land.WaterMask.SizeX, 64);
    ASSERT_EQ(land.WaterTiles.count, 2);
    EXPECT_EQ(land.WaterTiles[0].Done + land.WaterTiles[1].Done, 0);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const float x = (c + 0.5f) * 200.0f, y = (15 - r - 0.5f) * 200.0f;
            EXPECT_EQ(land.NoWaterAt(x, y), c < 8 ? 0 : 255) << c << "," << r;
        }
    }
}

TEST_F(ColorTiles, TableRefusals) {
    struct Case {
        std::string table;  // "" none
        bool atlas;
        std::string error;
        const char* why;
    } cases[] = {
        {Be(64) + Be(64) + Be(2) + Be(2) + Be(0) + Be(1) + Be(0) + Be(2), true, "INTERNAL ERROR: Invalid ID in 'MAPS/m/c.tga_table' Map\n",
         "an id equal to the number of atlas tiles"},
        {Be(64) + Be(64) + Be(2) + Be(2) + Be(0) + Be(-1) + Be(0) + Be(1), true, "INTERNAL ERROR: Invalid ID in 'MAPS/m/c.tga_table' Map\n",
         "a negative id"},
        {Le(64) + Le(64) + Le(2) + Le(2), true, "INTERNAL ERROR: inaproppriate sizes of Color Map and Height Map\n",
         "a little-endian header"},
        {Be(64) + Be(32) + Be(2) + Be(1) + Be(0) + Be(1), true,
         "INTERNAL ERROR: inaproppriate sizes of Color Map and Height Map\n", "a colour height of half the map"},
        {Be(64) + Be(64) + Be(1) + Be(2) + Be(0) + Be(1), true,
         "INTERNAL ERROR: inaproppriate sizes of Color Map and Height Map\n", "tiles covering half the colour width"},
        {Be(64) + Be(64) + Be(2) + Be(2) + Be(0), true, "INTERNAL ERROR: Error reading file 'MAPS/m/c.tga_table'\n",
         "a table cut short"},
        {"", true, "INTERNAL ERROR: Can't open file 'MAPS/m/c.tga_table'\n", "no table"},
        {Be(64) + Be(64) + Be(2) + Be(2), false, "INTERNAL ERROR: Landscape: error loading MAPS/m/c.tga\n",
         "no atlas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MapOf(16, 16, 0);
        if (c.atlas) {
            PutAtlas(2);
        } else {
            std::remove((dir / "MAPS/m/c.tga").c_str());
        }
        if (c.table.empty()) {
            std::remove((dir / "MAPS/m/c.tga_table").c_str());
        } else {
            Put("MAPS/m/c.tga_table", c.table);
        }
        EXPECT_EQ(Run(), c.error);
        LandTexMan.Release();
    }
    // A header that declares more rows than the file holds sizes nothing
    // (4096 x 4096 tiles from a table of 20 bytes).
    MapOf(16, 16, 0);
    PutAtlas(2);
    Put("MAPS/m/c.tga_table", Be(64) + Be(64) + Be(4096) + Be(4096) + Be(0));
    const int tilesBefore = land.TileId.SizeX;
    EXPECT_EQ(Run(), "INTERNAL ERROR: Error reading file 'MAPS/m/c.tga_table'\n");
    EXPECT_EQ(land.TileId.SizeX, tilesBefore) << "the tile tables are not sized by the header";
    LandTexMan.Release();
    // Counts whose product is beyond 64 bits.
    MapOf(16, 16, 0);
    PutAtlas(2);
    Put("MAPS/m/c.tga_table", Be(64) + Be(64) + Be(INT32_MAX) + Be(INT32_MAX) + Be(0));
    EXPECT_EQ(Run(), "INTERNAL ERROR: Error reading file 'MAPS/m/c.tga_table'\n");
    EXPECT_EQ(land.TileId.SizeX, tilesBefore);
    LandTexMan.Release();
    // An atlas that is no 8-bit mask loads as tiles but not as the mask.
    MapOf(16, 16, 0);
    Put("MAPS/m/c.tga", fixtures::TgaOf(64, 32, 3, Bytes(64 * 32 * 3, 9)));
    PutTable(2, 2, {0, 1, 0, 1});
    EXPECT_EQ(Run(1), "INTERNAL ERROR: Water Map not loaded\n");
    EXPECT_EQ(Run(0), "") << "a partial load keeps the last mask";
}

TEST_F(ColorTiles, CoastCodesPerPixel) {
    // 24 x 8 pixels: tiles 0 | 3 | 1 across; tile 3 is water in its west half.
    struct Case {
        uint8_t type;        // of every pixel
        int odd;             // a pixel of type 30 in the coast tile (-1 none)
        float scale31;       // FieldScale of code 31
        uint8_t coast;
        const char* why;
    } cases[] = {
        {0, -1, 1.0f, 30, "no type 31: coast 30"},
        {31, -1, 1.0f, 31, "only type 31 and nothing watery: 31"},
        {31, 4, 1.0f, 30, "one pixel of type 30 makes it 30"},
        {31, -1, 0.5f, 30, "type 31 of a scale below 1 is watery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MapOf(24, 8, c.type);
        land.FieldScale[31] = c.scale31;
        if (c.odd >= 0) *land.TypeMap.At(8 + c.odd, 3) = 30;
        PutAtlas(4);
        PutTable(3, 1, {0, 3, 1});
        ASSERT_EQ(Run(), "");
        const TLandBase::TRendWater& tile = land.WaterTiles[3];
        EXPECT_EQ(tile.Done, 1);
        EXPECT_EQ(land.WaterTiles[2].Done, 0) << "unused tile";
        // Pixels 0..2 of the tile: all samples water; 5..7 all land; 3 and 4
        // see both.
        const uint8_t row[8] = {28, 28, 28, c.coast, c.coast, 0, 0, 0};
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(std::vector<uint8_t>(tile.Cells8 + 8 * r, tile.Cells8 + 8 * r + 8),
                      std::vector<uint8_t>(row, row + 8))
                << r;
        }
        const uint8_t merged4[4] = {28, c.coast, c.coast, 0};
        EXPECT_EQ(std::vector<uint8_t>(tile.Cells4, tile.Cells4 + 4), std::vector<uint8_t>(merged4, merged4 + 4));
        EXPECT_EQ(std::vector<uint8_t>(tile.Cells2, tile.Cells2 + 4),
                  std::vector<uint8_t>({c.coast, c.coast, c.coast, c.coast}));
        LandTexMan.Release();
    }
}

TEST_F(ColorTiles, IntermediateTilesAreCoastAndTheFirstUseDecides) {
    // Tile 2 (all 128) at two positions: the first decides its codes.
    MapOf(24, 8, 31);
    *land.TypeMap.At(20, 0) = 30;  // in the second position only
    PutAtlas(3);
    PutTable(3, 1, {2, 1, 2});
    ASSERT_EQ(Run(), "");
    const TLandBase::TRendWater& tile = land.WaterTiles[2];
    for (int i = 0; i < 64; ++i) EXPECT_EQ(tile.Cells8[i], 31) << i;
}

}  // namespace
