// The test seam of the landscape suites: the one landscape object put back
// as constructed (no map) before and after every test, and its layers filled
// directly from small tables, row 0 north, as a map load would leave them.
#pragma once

#include "land/map/Landscape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace landtest {

// Layers freed, query fields, levels, eye, state words, fog switch, light
// colours and fog layers as after construction; the fog caches invalidated
// (a new frame).
void ResetLandscape();

// HeightMap (and so the map's size) from w x h height codes.
void SetHeightCodes(int w, int h, const std::vector<uint8_t>& codes);
// A w x h map of one height code everywhere.
void SetFlatMap(int w, int h, uint8_t code);
void SetTypes(int w, int h, const std::vector<uint8_t>& types);
// The colour-tile ids (one per 8 x 8 map pixels) and the atlas mask.
void SetTiles(int w, int h, const std::vector<int32_t>& ids);
void SetWaterMask(int w, int h, const std::vector<uint8_t>& texels);
// A new frame for the fog caches.
void NextFrame();
// Where a world point lands on the screen (x, y from the bottom left), by
// the camera's view relative to its origin and the GL projection; false
// behind the eye or off the screen.
bool ScreenOf(const Vec3f& world, int width, int height, int* x, int* y);
// The same unrounded and unbounded; false only behind the eye.
bool ScreenAt(const Vec3f& world, int width, int height, float* x, float* y);

class LandTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLandscape(); }
    void TearDown() override { ResetLandscape(); }
    TLandscape& land = Landscape;
};

}  // namespace landtest
