// Road strips: the 256-mask junction table, the quads a block's roads get on
// the vertex-buffer path (lone pixels, straight lines, junctions, the map's
// outer ring) and the bridge-end strip.
#include "land/roads/Roads.h"

#include "land/map/Landscape.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

int Turned(int m, int r) { return ((m << (2 * r)) | (m >> (8 - 2 * r))) & 0xFF; }

TEST(JunctionTable, PatternsTheirTurnsAndTheRest) {
    struct Case {
        int mask, entry;
        const char* why;
    };
    const Case cases[] = {
        {0x55, 0x00, "the four diagonals: pattern 0 unturned"},
        {0x88, 0x06, "east-west straight"},
        {0x22, 0x16, "north-south is east-west turned once"},
        {0x11, 0x07, "NW-SE diagonal line"},
        {0x44, 0x17, "NE-SW line is pattern 7 turned once"},
        {0x00, 0x08, "no neighbour"},
        {0x01, 0x08, "a single diagonal neighbour matches nothing"},
        {0xFF, 0x08, "all eight"},
        {0x45, 0x31, "pattern 1 turned three times"},
    };
    for (const Case& k : cases) EXPECT_EQ(RoadsModule::JunctionEntry(k.mask), k.entry) << k.why;

    const int strings[8] = {0x55, 0x51, 0x50, 0x94, 0x84, 0x90, 0x88, 0x11};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(RoadsModule::JunctionPattern(i), strings[i]);
    // Every turn of a pattern maps back to a pattern whose mask it turns
    // into; entries that name a pattern are consistent for all 256 masks.
    for (int m = 0; m < 256; ++m) {
        const int e = RoadsModule::JunctionEntry(m);
        if ((e & 15) == 8) continue;
        EXPECT_EQ(Turned(m, e >> 4), RoadsModule::JunctionPattern(e & 15)) << m;
    }
    for (int i = 0; i < 8; ++i) {
        for (int r = 0; r < 4; ++r) {
            // Turning right r times undoes r left turns.
            const int m = Turned(RoadsModule::JunctionPattern(i), (4 - r) % 4);
            EXPECT_LE(RoadsModule::JunctionEntry(m) & 15, i) << "pattern " << i << " turn " << r;
        }
    }
}

class BlockRoads : public landtest::LandTest {
protected:
    // Heights on the full-resolution triangles, as the vertex-buffer path.
    void SetUp() override {
        LandTest::SetUp();
        LandTLMode = 1;
    }
    void TearDown() override {
        LandTLMode = 0;
        LandTest::TearDown();
    }
    // A flat 40 x 40 map at height code 'code' with road bits where asked.
    void Map(const std::vector<std::pair<int, int>>& roads, int bit = 32) {
        landtest::SetFlatMap(40, 40, 20);
        std::vector<uint8_t> types(40 * 40, 4);
        for (auto [c, r] : roads) types[r * 40 + c] |= static_cast<uint8_t>(bit);
        landtest::SetTypes(40, 40, types);
        land.VertexVT.ResetCount();
    }
    // The block centred on pixel (15, 15).
    Vec3f Centre() const { return Vec3f{land.PixelToWorldX(15.0f), land.PixelToWorldY(15.0f), 0.0f}; }
    float Ground() const { return land.HeightAtPixel(0, 0); }
};

TEST_F(BlockRoads, ALonePixelIsOneQuadThreeMetresUp) {
    Map({{10, 12}});
    land.BuildRoads(32, Centre());
    ASSERT_EQ(land.VertexVT.count, 4);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(land.VertexVT[k].z, Ground() + 3.1f);
    const float s = 0.5f * 200.0f / 12.0f * 1.414214f;
    EXPECT_FLOAT_EQ(land.VertexVT[2].u, s);
    EXPECT_FLOAT_EQ(land.VertexVT[1].v, 1.0f);
    // Relative to the block centre: the pixel's NW cross-section point.
    const float nwX = 10 * 200.0f, nwY = (39 - 12) * 200.0f;
    EXPECT_NEAR(land.VertexVT[0].x + Centre().x, nwX - 0.3535535f * 12.0f, 1e-2f);
    EXPECT_NEAR(land.VertexVT[0].y + Centre().y, nwY - 0.3535535f * 12.0f, 1e-2f);
}

TEST_F(BlockRoads, OtherClassesAndTheOuterRingAreLeftOut) {
    Map({{0, 12}, {10, 0}, {39, 20}});
    land.BuildRoads(32, Centre());
    EXPECT_EQ(land.VertexVT.count, 0) << "pixels of the map's outer ring";
    Map({{10, 12}}, 64);
    land.BuildRoads(32, Centre());
    EXPECT_EQ(land.VertexVT.count, 0) << "a railway is not a road";
    land.BuildRoads(64, Centre());
    EXPECT_EQ(land.VertexVT.count, 4);
}

TEST_F(BlockRoads, AStraightLineGetsArmsButNoOctagon) {
    // Pixels 9, 10, 11 of row 12: the middle one has E and W neighbours.
    Map({{9, 12}, {10, 12}, {11, 12}});
    land.BuildRoads(32, Centre());
    // Ends: one straight arm each (plain junction, 4 quads); middle: two.
    EXPECT_EQ(land.VertexVT.count, 4 * 4 * (1 + 1 + 2));
    for (int k = 0; k < land.VertexVT.count; ++k) {
        EXPECT_NEAR(land.VertexVT[k].z, Ground() + 0.1f, 1e-3f);
        EXPECT_GE(land.VertexVT[k].u, 0.75f) << "strip texels only";
    }
}

TEST_F(BlockRoads, AJunctionOfFourDiagonalsIsAnOctagonWithItsArms) {
    Map({{10, 12}, {9, 11}, {11, 11}, {9, 13}, {11, 13}});
    land.BuildRoads(32, Centre());
    // The centre: octagon (4 quads) and four diagonal arms (4 quads each);
    // each corner pixel: one diagonal arm of a plain junction (4 quads).
    EXPECT_EQ(land.VertexVT.count, 4 * (4 + 4 * 4) + 4 * 4 * 4);
    int tiles = 0;
    for (int k = 0; k < land.VertexVT.count; ++k) tiles += land.VertexVT[k].u < 0.75f ? 1 : 0;
    EXPECT_EQ(tiles, 16) << "the octagon's vertices use the junction tile";
}

TEST_F(BlockRoads, BridgeStripThreeSectionsTwoQuads) {
    landtest::SetFlatMap(40, 40, 20);
    RoadsModule::TBridgeStrip strip;
    RoadsModule::BridgeRoadStrip(10, 12, 1, 0, 2, strip);
    const uint32_t faces[12] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(RoadsModule::TBridgeStrip::Faces[k], faces[k]);
    // Section 0 at the far pixel's centre (12, 12), section 2 at (9, 12).
    EXPECT_FLOAT_EQ((strip.position[0].x + strip.position[1].x) / 2, 12.5f * 200.0f);
    EXPECT_FLOAT_EQ((strip.position[4].x + strip.position[5].x) / 2, 9.5f * 200.0f);
    EXPECT_FLOAT_EQ((strip.position[2].x + strip.position[3].x) / 2, 10.0f * 200.0f) << "the pixel edge";
    EXPECT_FLOAT_EQ(std::fabs(strip.position[0].y - strip.position[1].y), 12.0f) << "road width across";
    EXPECT_FLOAT_EQ(strip.position[0].z, 0.1f);
    EXPECT_FLOAT_EQ(strip.position[4].z, land.HeightAtPixel(9, 12) + 0.1f);
    EXPECT_FLOAT_EQ(strip.v[0], 0.0f);
    EXPECT_FLOAT_EQ(strip.v[2], 2.5f * 200.0f / 24.0f);
    EXPECT_FLOAT_EQ(strip.v[4], 2.5f * 200.0f / 24.0f + 200.0f / 48.0f);
    EXPECT_FLOAT_EQ(strip.u[0], 0.75f + 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(strip.u[1], 1.0f - 1.0f / 512.0f);
    // Diagonal bridges measure by the diagonal.
    RoadsModule::BridgeRoadStrip(10, 12, 1, 1, 1, strip);
    EXPECT_FLOAT_EQ(strip.v[2], 1.5f * 200.0f * 1.414214f / 24.0f);
}

}  // namespace
