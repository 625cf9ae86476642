// Terrain queries on small hand-made layers: corner heights, the forest
// rule, planes, triangle ids, land types, pixels, roads, water shares and
// ray hits.
#include "land/query/TerrainQueries.h"

#include "land/LandState.h"
#include "land/map/Landscape.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using landtest::LandTest;

// World point of map pixel coordinates (fx east, fy south from row 0) on an
// 8 x 8 map.
float X(float fx) { return fx * 200.0f; }
// Rows count south while world y grows north, so the factor turns about row 7: Y(0) is 1400 and
// Y(7) is 0. The 7 ties this helper to maps of 8 rows.
float Y(float fy) { return (7.0f - fy) * 200.0f; }

// Corner codes around cell (1, 1): NW 10, NE 20, SW 30, SE 60 (metres); the
// cell is not a plane.
std::vector<uint8_t> CornerCodes() {
    // A cell's corners are four pixels, its own number naming the north-west one. NW + SE is 70
    // and NE + SW is 50; they would have to be equal for one plane to hold all four.
    std::vector<uint8_t> codes(64, 0);
    codes[1 * 8 + 1] = 10;
    codes[1 * 8 + 2] = 20;
    codes[2 * 8 + 1] = 30;
    codes[2 * 8 + 2] = 60;
    return codes;
}

// The 77 is a marker: the point lies in cell (1, 1), so a query that recorded its cell would leave
// 1 in QueryCellX.
TEST_F(LandTest, CornerHeightsLeaveTheQueryFieldsAlone) {
    landtest::SetHeightCodes(8, 8, CornerCodes());
    land.QueryCellX = 77;
    EXPECT_EQ(LandCornerHeightNW(X(1.6f), Y(1.3f)), 10.0f);
    EXPECT_EQ(LandCornerHeightMax(X(1.6f), Y(1.3f)), 60.0f);
    EXPECT_EQ(LandCornerHeightMin(X(1.6f), Y(1.3f)), 10.0f);
    float range[2];
    const float p[2] = {X(1.6f), Y(1.3f)};
    EXPECT_EQ(LandCellHeightRange(p, range), 1);
    EXPECT_EQ(range[0], 10.0f);
    EXPECT_EQ(range[1], 60.0f);
    EXPECT_EQ(land.QueryCellX, 77);

    const float flat[2] = {X(4.5f), Y(4.5f)};
    EXPECT_EQ(LandCellHeightRange(flat, range), 0) << "all corners equal";
    // Eight pixels a side make only seven cells a side. A point at 7.5 would need corners from
    // column 8, so it is outside although column 7 exists.
    const float outside[2] = {X(7.5f), Y(1.0f)};
    // The return value is 0 for a level cell as well as for a point outside, so the 5s are there
    // to show that the range is still written, as 0 to 0.
    range[0] = range[1] = 5.0f;
    EXPECT_EQ(LandCellHeightRange(outside, range), 0);
    EXPECT_EQ(range[0], 0.0f);
    EXPECT_EQ(range[1], 0.0f);
    EXPECT_EQ(LandCornerHeightMax(X(7.5f), Y(1.0f)), 0.0f);
    EXPECT_EQ(LandCornerHeightNW(-1.0f, Y(1.0f)), 0.0f);
}

// Forest (type 24, group 6) at pixels (2..3, 2..3); the wood mini-mask of
// corner pattern 6 (NE and SE in forest) has forest in its eastern half.
class Forest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        landtest::SetFlatMap(8, 8, 20);
        std::vector<uint8_t> types(64, 0);
        for (int j = 2; j <= 3; ++j) {
            for (int i = 2; i <= 3; ++i) types[j * 8 + i] = 24;
        }
        types[3 * 8 + 3] = 24 | 0x20;  // a road through the forest is still forest
        landtest::SetTypes(8, 8, types);
        // Each corner pattern owns 16 rows of 16 texels, so pattern 6 starts at row 96. In cell
        // (1, 2) the east fraction 0.75 falls on texel 12, which is set here, and 0.25 on texel 4,
        // which is not.
        for (int row = 0; row < 16; ++row) {
            for (int i = 8; i < 16; ++i) land.WoodMiniMaskRows[16 * 6 + row][i] = 255;
        }
    }
};

TEST_F(Forest, ForestRule) {
    struct Case {
        float fx, fy;
        float forest;
        const char* why;
    } cases[] = {
        {2.5f, 2.5f, 16.0f, "all four corners in forest"},
        {1.75f, 2.5f, 16.0f, "pattern 6, east half of the mini-mask"},
        {1.25f, 2.5f, 0.0f, "pattern 6, west half"},
        {3.5f, 1.5f, 0.0f, "only the south-west corner: no forest"},
        {1.5f, 1.5f, 0.0f, "only the south-east corner: no forest"},
        {5.5f, 5.5f, 0.0f, "no forest corner"},
        {7.5f, 2.5f, 0.0f, "outside"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LandForestHeightHere(X(c.fx), Y(c.fy)), c.forest) << c.why;
        // Forest height comes on top of the ground, so the point in full forest gives 20 + 16 =
        // 36. From x = 7 pixels on there is no cell and the ground itself is 0.
        const float ground = c.fx < 7.0f ? 20.0f : 0.0f;
        EXPECT_EQ(LandHeightAir(X(c.fx), Y(c.fy)), ground + c.forest) << c.why;
    }
}

// A point belongs to the north-west triangle when its east and south fractions add up to less than
// 1: 0.25 + 0.5 is 0.75, while 0.75 + 0.5 is 1.25 and falls in the south-east one. The unscaled
// normals are (-10, 20, 200) and (-30, 40, 200), nz being the pixel size in metres.
TEST_F(LandTest, PlanesOfBothTriangles) {
    landtest::SetHeightCodes(8, 8, CornerCodes());
    // Cell (1, 1): NW 10, NE 20, SW 30, SE 60.
    struct Case {
        float fx, fy;
        float nx, ny;  // before normalising; nz is 200
        int triangle;
        float reference;
        const char* why;
    } cases[] = {
        {1.25f, 1.5f, 10.0f - 20.0f, 30.0f - 10.0f, 1, 10.0f, "north-west: (NW - NE, SW - NW, M)"},
        {1.75f, 1.5f, 30.0f - 60.0f, 60.0f - 20.0f, 2, 30.0f, "south-east: (SW - SE, SE - NE, M)"},
    };
    for (const Case& c : cases) {
        float n[3];
        // The last argument chooses the scale: 0 leaves the normal as raw height differences, 1 in
        // the call below makes it a unit vector. Either way the call records the triangle and its
        // reference height in the query fields.
        EXPECT_EQ(land.EquationAt(X(c.fx), Y(c.fy), n, 0), c.triangle) << c.why;
        EXPECT_EQ(n[0], c.nx) << c.why;
        EXPECT_EQ(n[1], c.ny) << c.why;
        EXPECT_EQ(n[2], 200.0f) << c.why;
        EXPECT_EQ(land.QueryInside, c.triangle);
        EXPECT_EQ(land.QueryPlaneHeight, c.reference);

        // The plane holds the terrain under the point and the reference corner.
        float plane[4];
        LandEquationAt(X(c.fx), Y(c.fy), plane, 1);
        const float length = std::sqrt(c.nx * c.nx + c.ny * c.ny + 200.0f * 200.0f);
        EXPECT_FLOAT_EQ(plane[0], c.nx / length) << c.why;
        // By hand the heights are 10 + 0.25 x 10 + 0.5 x 20 = 22.5 in the north-west triangle and
        // 60 - 0.25 x 30 - 0.5 x 40 = 32.5 in the south-east one.
        const float h = land.TriangleHeightAt(X(c.fx), Y(c.fy));
        EXPECT_NEAR(plane[0] * X(c.fx) + plane[1] * Y(c.fy) + plane[2] * h + plane[3], 0.0f, 1e-3f) << c.why;
        // The reference corner is NW, pixel (1, 1), for triangle 1 and SW, pixel (1, 2), for
        // triangle 2; hence the changing row.
        EXPECT_NEAR(plane[0] * X(1) + plane[1] * Y(c.triangle == 1 ? 1 : 2) + plane[2] * c.reference + plane[3], 0.0f,
                    1e-3f)
            << c.why;
    }
    // The 9s must all give way to the level plane z = 0, which stands for the ground outside the
    // map.
    float plane[4] = {9, 9, 9, 9};
    LandEquationAt(X(7.5f), Y(1.0f), plane, 1);
    EXPECT_EQ(plane[2], 1.0f);
    EXPECT_EQ(plane[3], 0.0f);
    EXPECT_EQ(land.QueryInside, 0);
    Vec3f normal;
    LandNormalAt(Vec3f{-5.0f, 0.0f, 0.0f}, normal);
    EXPECT_EQ(normal.z, 1.0f);
}

// The array carries input and output: eq[0] and eq[1] hold the point on entry and the unit
// normal's x and y on return. The sign of eq[2] on entry decides whether the constant is written,
// so a caller reusing the array has to set all three again.
TEST_F(LandTest, PlaneEquationForTheHost) {
    landtest::SetHeightCodes(8, 8, CornerCodes());
    float expected[4];
    LandEquationAt(X(1.75f), Y(1.5f), expected, 1);

    float eq[4] = {X(1.75f), Y(1.5f), 0.0f, 99.0f};
    LandPlaneEquation(eq);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(eq[k], expected[k]) << k;

    float noConstant[4] = {X(1.75f), Y(1.5f), -1.0f, 99.0f};
    LandPlaneEquation(noConstant);
    EXPECT_FLOAT_EQ(noConstant[0], expected[0]);
    EXPECT_EQ(noConstant[3], 99.0f) << "eq[2] below 0 keeps eq[3]";

    float outside[4] = {-500.0f, 0.0f, 0.0f, 99.0f};
    LandPlaneEquation(outside);
    EXPECT_EQ(outside[0], 0.0f);
    EXPECT_EQ(outside[2], 1.0f);
    EXPECT_EQ(outside[3], 0.0f);
}

// The id packs row + 1 into the high half and column + 1 into the low half, negated for the
// south-east triangle. Counting from 1 keeps cell (0, 0) apart from the 0 for no map and gives its
// two halves different signs. Cell (3, 5) becomes (6 << 16) | 4. No cell yields -1, the answer for
// outside.
TEST_F(LandTest, TriangleIds) {
    landtest::SetFlatMap(8, 8, 0);
    EXPECT_EQ(LandTriangleAt(X(0.25f), Y(0.25f)), 0) << "no map loaded";
    // The heights are already in place above, so it is this flag and not the layer that lets the
    // query answer.
    LandLoaded = 1;
    EXPECT_EQ(LandTriangleAt(X(0.25f), Y(0.25f)), 0x00010001) << "north-west pixel, north-west half";
    EXPECT_EQ(LandTriangleAt(X(0.75f), Y(0.75f)), -0x00010001);
    EXPECT_EQ(LandTriangleAt(X(3.2f), Y(5.5f)), (6 << 16) | 4);
    EXPECT_EQ(land.QueryCellX, 3);
    EXPECT_EQ(land.QueryCellY, 5);
    EXPECT_EQ(LandTriangleAt(X(7.5f), Y(0.5f)), -1);
    EXPECT_EQ(land.QueryInside, 0);
}

TEST_F(LandTest, TypesInARectangle) {
    landtest::SetFlatMap(8, 8, 0);
    // The type is the low five bits of the byte; 0x20, 0x40 and 0x80 are the transport bits and
    // must not change which type bit is reported.
    std::vector<uint8_t> types(64, 28 | 0x40);  // water (with a railway bit)
    for (int j = 0; j < 8; ++j) types[j * 8 + 0] = 5;  // MidLand1 in column 0
    types[6 * 8 + 6] = 17;                              // City1
    landtest::SetTypes(8, 8, types);
    EXPECT_EQ(LandTypesInRect(X(2), Y(4), 400.0f, 400.0f), 0) << "no map loaded";
    LandLoaded = 1;
    struct Case {
        float x, y, w, h;
        int bits;
        const char* why;
    } cases[] = {
        {X(2), Y(4), 400.0f, 400.0f, 1 << 28, "water only (codes 28 to 31)"},
        {X(0), Y(4), 400.0f, 400.0f, 1 << 28 | 1 << 4, "with column 0's MidLand"},
        {X(5), Y(7), 400.0f, 400.0f, 1 << 28 | 1 << 16, "with the city pixel"},
        {X(6), Y(4), 1000.0f, 200.0f, 1 << 28 | 1, "pixels east of the map count as code 0"},
        {X(-3), Y(4), 200.0f, 200.0f, 1, "wholly outside"},
    };
    // The point (x, y) is the south-west corner and the rectangle extends east and north. From
    // (X(5), Y(7)) it covers y 0 to 400, which takes in the city pixel at row 6; extending south
    // it would leave the map and add bit 0.
    for (const Case& c : cases) EXPECT_EQ(LandTypesInRect(c.x, c.y, c.w, c.h), c.bits) << c.why;
}

TEST_F(LandTest, PixelAccessors) {
    landtest::SetFlatMap(8, 6, 7);
    landtest::SetTypes(8, 6, std::vector<uint8_t>(48, 3));
    EXPECT_EQ(GetPixelMapH(7, 5), 7);
    EXPECT_EQ(GetPixelMapT(0, 0), 3);
    // Each pair is one step over a single edge. Bounds have to be checked per axis: on this map of
    // width 8, (8, 0) taken as a plain index would land on pixel (0, 1) and give 7 instead of 0.
    for (auto p : {std::pair{-1, 0}, std::pair{8, 0}, std::pair{0, 6}}) {
        EXPECT_EQ(GetPixelMapH(p.first, p.second), 0);
        EXPECT_EQ(GetPixelMapT(p.first, p.second), 0);
    }
    SetPixelMapH(2, 3, 0x1FF);
    EXPECT_EQ(GetPixelMapH(2, 3), 0xFF) << "the low 8 bits";
    EXPECT_EQ(LandRebuildPending, 1);
    // Cleared so that the next call has to raise the flag by itself.
    LandRebuildPending = 0;
    SetPixelMapT(8, 0, 9);
    EXPECT_EQ(LandRebuildPending, 1) << "a rebuild is requested even outside";
    SetPixelMapT(1, 1, 26);
    EXPECT_EQ(GetPixelMapT(1, 1), 26);
}

// Roads around pixel (3, 3) of an 8 x 8 map.
class Roads : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        landtest::SetFlatMap(8, 8, 0);
        types.assign(64, 0);
    }
    void Put(int i, int j, uint8_t t) { types[j * 8 + i] = t; }
    // The point at east fraction u and south fraction s of pixel (3, 3).
    int At(float u, float s) {
        // The layer is loaded again on every query, so changes made with Put take effect at the
        // next At.
        landtest::SetTypes(8, 8, types);
        return HQRoadTypeHere(X(3.0f + u), Y(3.0f + s));
    }
    std::vector<uint8_t> types;
};

// A road type counts only if the pixel and the neighbour on the point's side share its bit. 0xA0
// shares 0x20 with the east (result 1) and 0x80 with the south (result 2), but nothing with 0x40
// in the north-west. The fractions are measured from the pixel's corner, so its centre is at 0.5,
// 0.5.
TEST_F(Roads, TheNeighbourInThePointsDirectionDecides) {
    Put(3, 3, 0xA0);  // road and highway
    Put(4, 3, 0x20);  // east: road
    Put(3, 4, 0x80);  // south: highway
    Put(2, 2, 0x40);  // north-west: railway only
    EXPECT_EQ(At(0.9f, 0.5f), 1) << "east of the centre: the road to the east";
    EXPECT_EQ(At(0.5f, 0.9f), 2) << "south of the centre: the highway to the south";
    EXPECT_EQ(At(0.1f, 0.1f), 0) << "toward the north-west only a railway, no shared bit";
    EXPECT_EQ(At(0.5f, 0.5f), 1) << "at the centre every neighbour counts: E comes first in bit order";
    Put(3, 3, 0x40);
    EXPECT_EQ(At(0.1f, 0.1f), 3) << "railway";
    Put(3, 3, 0x18);
    EXPECT_EQ(At(0.9f, 0.5f), 0) << "a pixel without road bits has no road, whatever its neighbours";
}

// Pixel (0, 0) has a road itself, but the point leans to the north-west, where there is no pixel
// to share the bit; a road bit alone is not enough.
TEST_F(Roads, NeighboursOutsideTheMapNeverMatch) {
    landtest::SetFlatMap(8, 8, 0);
    types.assign(64, 0);
    types[0] = 0x20;
    landtest::SetTypes(8, 8, types);
    EXPECT_EQ(HQRoadTypeHere(X(0.1f), Y(0.1f)), 0);
    EXPECT_EQ(HQRoadTypeHere(X(7.5f), Y(0.5f)), 0) << "outside";
}

// Sixteen pixels over two tiles make 8 pixels a tile, and 64 texels over two tiles make 32, so
// each pixel covers 4 x 4 = 16 mask texels. Tile 0 is all water and tile 1 all land; tiles 2 and 3
// take their answer from the mask, in its lower half.
class WaterShare : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        landtest::SetFlatMap(16, 16, 0);
        landtest::SetTiles(2, 2, {0, 1, 2, 3});
        // Tile 2 all 50, tile 3 a ramp of 8 per texel from west to east.
        std::vector<uint8_t> mask(64 * 64, 0);
        for (int y = 32; y < 64; ++y) {
            for (int x = 0; x < 32; ++x) mask[y * 64 + x] = 50;
            for (int x = 32; x < 64; ++x) mask[y * 64 + x] = static_cast<uint8_t>(8 * (x - 32));
        }
        landtest::SetWaterMask(64, 64, mask);
    }
    static float WX(float i) { return i * 200.0f; }
    static float WY(float j) { return (15.0f - j) * 200.0f; }
};

TEST_F(WaterShare, IsWaterAndEstimateNoWater) {
    EXPECT_EQ(LandIsWater(WX(2), WY(2)), 1) << "water tile";
    EXPECT_EQ(LandIsWater(WX(10), WY(2)), 0) << "land tile";
    EXPECT_EQ(LandIsWater(WX(3), WY(12)), 1) << "mask 50 is below 128";
    EXPECT_EQ(LandIsWater(WX(-100), WY(2)), 1) << "clamped to the map's edge";

    // The result is the share of texels strictly above the threshold, scaled to 255: mask 50
    // counts at threshold 49 but not at 50. Integer division drops the rest, so 8 texels of 16
    // give 127.
    EXPECT_EQ(LandEstimateNoWater(2, 2, 100), 0);
    EXPECT_EQ(LandEstimateNoWater(10, 2, 100), 255);
    EXPECT_EQ(LandEstimateNoWater(3, 12, 49), 255) << "all 16 texels above";
    EXPECT_EQ(LandEstimateNoWater(3, 12, 50), 0);
    // Pixel (12, 12): texels 16..19 of the tile (128, 136, 144, 152): two of
    // every row above 140.
    EXPECT_EQ(LandEstimateNoWater(12, 12, 140), 8 * 255 / 16);
    // Unlike LandIsWater, this query does not clamp. Clamped, (16, 0) would fall on the land tile
    // and (3, 16) on mask 50, and both would give 255 at threshold 0.
    for (auto p : {std::pair{16, 0}, std::pair{-1, 3}, std::pair{3, 16}}) {
        EXPECT_EQ(LandEstimateNoWater(p.first, p.second, 0), 0) << "outside";
    }
}

// Without layers both answers are 0, though they mean opposite things on a loaded map: not water
// from the first, no land share from the second.
TEST_F(LandTest, WaterQueriesBeforeAnyLoad) {
    EXPECT_EQ(LandIsWater(100.0f, 100.0f), 0);
    EXPECT_EQ(LandEstimateNoWater(0, 0, 0), 0);
}

// The ray is cut with the level plane at the terrain height under its current point, and the
// height at the cut is compared with that plane. Over flat ground the first cut is already exact.
// A horizontal ray never crosses such a plane, so it has no hit.
TEST_F(LandTest, RayHitConvergesFromPlaneToPlane) {
    landtest::SetFlatMap(8, 8, 50);
    Vec3f hit;
    EXPECT_EQ(LandRayHit(Vec3f{700, 700, 100}, Vec3f{0, 0, -1}, hit), 1);
    EXPECT_EQ(hit.x, 700.0f);
    EXPECT_EQ(hit.z, 50.0f);
    EXPECT_EQ(LandRayHit(Vec3f{700, 700, 10}, Vec3f{0, 0, 1}, hit), 1) << "from below the ground";
    EXPECT_EQ(hit.z, 50.0f);
    EXPECT_EQ(hit.y, 700.0f);
    EXPECT_EQ(LandRayHit(Vec3f{700, 700, 100}, Vec3f{1, 0, 0}, hit), 0) << "a horizontal ray";

    // On the ramp h = x / 200 + 8 (7 - y / 200): from x = 200 at 100 m
    // downward at 45 degrees. A = 29, t = 71, h(271) = 29.355: within 1 m.
    std::vector<uint8_t> codes(64);
    // The ramp is linear in both directions, so the two triangles of a cell lie in one plane and
    // the hand calculation need not tell them apart. The highest code is 7 + 56 = 63.
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) codes[j * 8 + i] = static_cast<uint8_t>(i + 8 * j);
    }
    landtest::SetHeightCodes(8, 8, codes);
    EXPECT_EQ(LandRayHit(Vec3f{200, 700, 100}, Vec3f{1, 0, -1}, hit), 1);
    EXPECT_FLOAT_EQ(hit.x, 271.0f);
    // The reported z is the terrain height at the final point, not the ray's own height there,
    // which is 100 - 71 = 29.
    EXPECT_NEAR(hit.z, 29.355f, 1e-4f);
    EXPECT_EQ(land.QueryCellX, 1);

    // Outside the map every height is 0.
    EXPECT_EQ(LandRayHit(Vec3f{-5000, 700, 100}, Vec3f{0, 0, -1}, hit), 1);
    EXPECT_EQ(hit.z, 0.0f);
}

}  // namespace
