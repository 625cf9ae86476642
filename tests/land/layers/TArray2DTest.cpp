// The 2-D arrays and 8-bit pixel maps of the landscape's layers.
#include "land/layers/PixelMap.h"
#include "land/layers/TArray2D.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using fixtures::Bytes;
using fixtures::TgaBytes;
using fixtures::TgaSpec;

// A marker in the last cell and the saved data pointer together show whether Create reallocated or
// cleared the array.
TEST(TArray2D, CreateKeepsStorageOfTheSameElementCount) {
    TArray2D<uint8_t> map;
    map.Create(4, 4);
    uint8_t* storage = map.data;
    *map.At(3, 3) = 9;
    map.Create(4, 4);
    EXPECT_EQ(map.data, storage);
    EXPECT_EQ(*map.At(3, 3), 9);
    map.Create(2, 8);  // same count, other shape: kept
    EXPECT_EQ(map.data, storage);
    EXPECT_EQ(map.SizeX, 2);
    // The count goes from 16 to 20 here, so the old contents are not kept: the new last cell (3,
    // 4), index 4 x 4 + 3 = 19, reads 0.
    map.Create(4, 5);
    EXPECT_EQ(map.SizeX, 4);
    EXPECT_EQ(map.SizeY, 5);
    EXPECT_EQ(*map.At(3, 4), 0);
}

TEST(TArray2D, NonPositiveSizesAreRefused) {
    TArray2D<int32_t> map;
    // One bad dimension is enough to raise, whether the product is zero or negative, and the map
    // still reports itself empty after all three attempts.
    for (auto size : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, 3}}) {
        EXPECT_EQ(fixtures::Raised([&] { map.Create(size.first, size.second); }),
                  "INTERNAL ERROR: TArray2D::Create()-Invalid size\n");
    }
    EXPECT_TRUE(map.Empty());
}

TEST(TArray2D, IntElementsRowMajorWithInsideAndFill) {
    TArray2D<int32_t> tiles;
    tiles.Create(3, 2);
    tiles.Fill(-1);
    *tiles.At(2, 1) = 5;
    // Cell (x, y) lies at y x SizeX + x, so (2, 1) in a 3 x 2 array is index 5, the last one.
    EXPECT_EQ(tiles.data[1 * 3 + 2], 5);
    EXPECT_EQ(tiles.data[0], -1);
    EXPECT_TRUE(tiles.Inside(2, 1));
    // The upper bounds are exclusive: x runs 0..2 and y 0..1.
    EXPECT_FALSE(tiles.Inside(3, 0));
    EXPECT_FALSE(tiles.Inside(0, 2));
    EXPECT_FALSE(tiles.Inside(-1, 0));
    // Free also resets the size, which leaves even (0, 0) outside.
    tiles.Free();
    EXPECT_EQ(tiles.SizeX, 0);
    EXPECT_FALSE(tiles.Inside(0, 0));
}

class PixelMapLoad : public fixtures::ImageFiles {};

TEST_F(PixelMapLoad, ReadsAnEightBitGreyImageTopRowFirst) {
    TgaSpec spec;
    spec.imageType = 3;
    spec.bits = 8;
    spec.width = 3;
    spec.height = 2;
    spec.descriptor = 0x20;  // top-down
    // With the top-down bit set the first three bytes are row 0; stored bottom-up, (0, 0) would
    // read 4 instead of 1.
    Put("MAPS/T/h.tga", TgaBytes(spec, {}, Bytes{1, 2, 3, 4, 5, 6}));
    TPixelMap map;
    ASSERT_EQ(map.Load("MAPS/T/h.tga"), 1);
    EXPECT_EQ(map.SizeX, 3);
    EXPECT_EQ(map.SizeY, 2);
    EXPECT_EQ(*map.At(0, 0), 1);
    EXPECT_EQ(*map.At(2, 1), 6);
}

TEST_F(PixelMapLoad, RefusesColourImagesAndMissingFiles) {
    TgaSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bits = 24;
    // Twelve bytes fill 2 x 2 pixels of 3 bytes, so the pixel data is complete and the format
    // alone causes the refusal.
    Put("rgb.tga", TgaBytes(spec, {}, Bytes(12, 7)));
    TPixelMap map;
    std::string printed = fixtures::Printed([&] { EXPECT_EQ(map.Load("rgb.tga"), 0); });
    EXPECT_NE(printed.find("Invalid image type (need in 8 bit alpha)."), std::string::npos) << printed;
    EXPECT_NE(printed.find("WARNING: TPixelMap::Load('rgb.tga')-Error"), std::string::npos) << printed;
    printed = fixtures::Printed([&] { EXPECT_EQ(map.Load("none.tga"), 0); });
    EXPECT_NE(printed.find("WARNING: TPixelMap::Load('none.tga')-Error"), std::string::npos) << printed;
}

}  // namespace
