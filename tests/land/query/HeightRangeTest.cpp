// The height range of a rectangle of map pixels, which the land-cell
// visibility takes for a host cell: the heights of the lowest and highest
// code over its pixels, those outside the map counting as code 0.
#include "land/map/Landscape.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

class HeightRange : public landtest::LandTest {
protected:
    // A height of its own for every code, code 0 not 0 m: a wrong code shows.
    void SetUp() override {
        LandTest::SetUp();
        std::copy(land.HeightTable, land.HeightTable + 256, saved_);
        for (int c = 0; c < 256; ++c) land.HeightTable[c] = 1000.0f + 3.0f * static_cast<float>(c);
    }
    void TearDown() override {
        std::copy(saved_, saved_ + 256, land.HeightTable);
        LandTest::TearDown();
    }
    std::pair<float, float> Range(int x1, int y1, int x2, int y2) const {
        float out[2] = {-1.0f, -1.0f};
        land.HeightRangeInRect(x1, y1, x2, y2, out);
        return {out[0], out[1]};
    }
    // The rule pixel by pixel, as the range was once taken: every pixel of
    // the rectangle visited, those outside the map as code 0.
    std::pair<float, float> PixelByPixel(int x1, int y1, int x2, int y2) const {
        const int w = land.SizeXpix(), h = land.SizeYpix();
        int low = 255, high = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                const int code = x >= 0 && y >= 0 && x < w && y < h ? *land.HeightMap.At(x, y) : 0;
                low = std::min(low, code);
                high = std::max(high, code);
            }
        }
        if (low > high) low = high = 0;
        return {land.HeightTable[low], land.HeightTable[high]};
    }
    std::pair<float, float> Codes(int low, int high) const { return {land.HeightTable[low], land.HeightTable[high]}; }

    float saved_[256];
};

struct SmallMap {
    int w, h;
    std::vector<uint8_t> codes;  // row 0 north
    const char* why;
};

// Codes 7 + 13 i + 29 j (7 to 146), none 0: the outside lowers a range
// that reaches it.
std::vector<uint8_t> CodesAbove6(int w, int h) {
    std::vector<uint8_t> codes;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) codes.push_back(static_cast<uint8_t>(7 + 13 * i + 29 * j));
    }
    return codes;
}

TEST_F(HeightRange, EveryRectangleNearSmallMapsGivesWhatItsPixelsGive) {
    const SmallMap maps[] = {
        {5, 4, CodesAbove6(5, 4), "no code 0 on the map"},
        {4, 3, {9, 255, 40, 3, 17, 0, 80, 120, 66, 1, 254, 30}, "codes 0 and 255 on the map"},
        {1, 1, {42}, "a map of one pixel"},
    };
    for (const SmallMap& m : maps) {
        landtest::SetHeightCodes(m.w, m.h, m.codes);
        // Corners from 3 pixels before the map to 3 after it, each way round:
        // inside, partly and wholly outside, empty (x1 > x2 or y1 > y2).
        for (int x1 = -3; x1 < m.w + 3; ++x1) {
            for (int x2 = -3; x2 < m.w + 3; ++x2) {
                for (int y1 = -3; y1 < m.h + 3; ++y1) {
                    for (int y2 = -3; y2 < m.h + 3; ++y2) {
                        ASSERT_EQ(Range(x1, y1, x2, y2), PixelByPixel(x1, y1, x2, y2))
                            << m.why << ": " << x1 << ".." << x2 << " x " << y1 << ".." << y2;
                    }
                }
            }
        }
    }
}

// Rectangles millions of pixels wide, as host cells of a hostile size give,
// take the map's pixels and code 0 for the outside.
TEST_F(HeightRange, ARectangleFarBeyondTheMapTakesTheMapAndCode0) {
    landtest::SetHeightCodes(5, 4, CodesAbove6(5, 4));
    struct Case {
        int x1, y1, x2, y2;
        int low, high;
        const char* why;
    } cases[] = {
        {0, 0, 4, 3, 7, 146, "the map itself: no outside, code 7 the lowest"},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 146, "every int: the whole map and the outside"},
        {0, 0, 4, INT_MAX, 0, 146, "every column, every row from the north on"},
        {1, 2, INT_MAX, 2, 0, 117, "row 2 from column 1 east: codes 78 to 117 and the outside"},
        {INT_MIN, 1, 0, 1, 0, 36, "row 1 up to column 0: code 36 and the outside"},
        {INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX, 0, 0, "wholly outside"},
        {INT_MAX, 0, INT_MIN, 3, 0, 0, "empty: x1 > x2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Range(c.x1, c.y1, c.x2, c.y2), Codes(c.low, c.high)) << c.why;
}

}  // namespace
