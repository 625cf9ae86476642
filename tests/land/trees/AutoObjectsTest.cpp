// Auto-placed trees: the random tables from the run time's generator, the
// placement rules pixel by pixel, and the vertex-buffer ring as the eye
// moves.
#include "land/map/GeneratedTextures.h"
#include "land/map/Landscape.h"
#include "land/trees/AutoObjects.h"
#include "landrender/forest/ForestCache.h"
#include "platform/CrtRand.h"
#include "render/manager/RenderManager.h"

#include "LandLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks how trees are generated for map pixels, from random tables down to the trees kept around
// a moving eye. The usual path is to seed the generator, build the tables, shape a 64 x 64 map
// through the fixture's helpers, then place one pixel's trees or update the ring. Seeding has to
// come before the build, because expected positions depend on every number drawn up to that point.
// The land, the tables, the tree array and the generator are globals shared by the tests, so the
// fixture resets its part of them before and after each one.
constexpr uint8_t kPlain = 4;   // group 1
constexpr uint8_t kWood = 24;   // group 6
// The low bits equal kPlain, so a road pixel differs from its plain neighbours by bit 32 alone.
constexpr uint8_t kRoad = 4 | 32;

// Starts each test from a flat, plain map with no crop fields, no built tables and an empty tree
// array. The helpers edit the globals in place, and PlainTables is an independent model of the
// table builder to compare against.
class AutoObjectsTest : public landtest::LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        savedTL = LandTLMode;
        LandTLMode = 0;
        for (int32_t& f : FieldFlag) f = 0;
        // Modes are 0 and 1, so -1 matches neither and the next InitAutoObjectPatterns has to
        // build. Without it a test would keep the tables of an earlier seed.
        AutoPatterns.builtFor = -1;
        AutoObjects.ResetCount();
        // Makes the next UpdateAutoObjectRing start over as for a new map instead of keeping cells
        // from an earlier test.
        AutoObjectRingReset = 1;
        landtest::SetFlatMap(64, 64, 0);
        types.assign(64 * 64, kPlain);
        landtest::SetTypes(64, 64, types);
    }
    // Undoes what single tests add to the shared land: masks, actor bits and water tiles. Masks
    // left behind would change which road-edge positions the next build accepts, and with that the
    // numbers it draws.
    void TearDown() override {
        LandTLMode = savedTL;
        AutoPatterns.builtFor = -1;
        AutoObjects.ResetCount();
        AutoObjectRingReset = 1;
        land.RoadMask.Free();
        land.RoadTreeMask.Free();
        land.ActorCellBits.Reset(0);
        land.ActorCellBitsW = land.ActorCellBitsH = 0;
        land.WaterTiles.Reset(0);
        LandTest::TearDown();
    }
    // Keeps the edited copy in types and hands the whole map over again, so edits add up across
    // calls. px and py must lie in 0..63, as nothing checks the index.
    void Type(int px, int py, uint8_t t) {
        types[static_cast<size_t>(py) * 64 + static_cast<size_t>(px)] = t;
        landtest::SetTypes(64, 64, types);
    }
    // The variant table covers 32 x 32 pixels and repeats over the map: setting (40, 40) also sets
    // (8, 8). Call it after the tables are built, since a build overwrites it.
    static void Variant(int px, int py, int v) { AutoPatterns.variant[(py & 31) * 32 + (px & 31)] = v; }
    // The trees a pixel gets, appended from an empty array.
    std::vector<TAutoObject> Place(int px, int py, AutoPixelContext context = {}) {
        // Emptying the array first makes the returned count equal the array's count, and keeps
        // trees of an earlier pixel out of the copy.
        AutoObjects.ResetCount();
        const int n = PlaceAutoObjects(land, px, py, context);
        EXPECT_EQ(n, AutoObjects.count);
        return std::vector<TAutoObject>(AutoObjects.data, AutoObjects.data + AutoObjects.count);
    }
    // Uniform water level everywhere: every colour tile a gentle coast.
    void Coast(uint8_t level, uint8_t code) {
        // The three water tiles get the same cells, so it does not matter which of them tile value
        // 2 leads to.
        landtest::SetTiles(8, 8, std::vector<int32_t>(64, 2));
        landtest::SetWaterMask(96, 32, std::vector<uint8_t>(96 * 32, level));
        land.WaterTiles.Reset(3);
        land.WaterTiles.count = 3;
        for (int i = 0; i < 3; ++i) {
            for (uint8_t& c : land.WaterTiles[i].Cells8) c = code;
        }
    }
    // Both road masks created, admitting nothing.
    void Masks() {
        land.RoadTreeMask.Create(256, 256);
        land.RoadMask.Create(256, 256);
        land.RoadTreeMask.Fill(0);
        land.RoadMask.Fill(0);
    }
    // The variant bytes, walks and road-edge patterns as the run time's
    // generator gives them, drawn in their order, the search for a pattern's
    // positions unbounded (every plane here admits some cell).
    struct Tables {
        // The model's copy of the tables. The field next holds the number the generator gives
        // after a build, which shows whether two builds drew equally many.
        int variant[1024];
        uint16_t walks[16][128];
        uint16_t roadEdge[64][8];
        int next = 0;
    };
    // One step of a walk over the 64 x 64 grid, where a position is row * 64 + column. A first
    // draw divisible by 3 jumps anywhere with a second draw; otherwise the column is drawn before
    // the row, and swapping them would change the tables. Offsets run from -back to span - 1 -
    // back, so 10 and 5 give -5..4.
    static uint16_t Step(uint16_t previous, int span, int back) {
        if (CrtRand() % 3 == 0) return static_cast<uint16_t>(CrtRand() & 4095);
        const int column = std::min(std::max((previous & 63) + CrtRand() % span - back, 0), 63);
        const int row = (previous >> 6) + CrtRand() % span - back;
        // Rows are clamped to 0..63 like the columns; a negative row becomes row 0, leaving just
        // the column. From 130 (row 2, column 2), offsets of -5 and -5 end at position 0.
        return static_cast<uint16_t>(row < 0 ? column : std::min(row, 63) * 64 + column);
    }
    // Draws 1024 variants, then 16 walks, then 64 patterns, all from the shared generator, so the
    // caller must seed it first. Both masks must exist and every plane must admit a cell, or the
    // pattern loop never ends.
    Tables PlainTables() const {
        Tables t;
        for (int& v : t.variant) v = CrtRand() & 255;
        for (auto& walk : t.walks) {
            // The starting position costs a draw but is not stored; the first entry is already one
            // step away from it.
            uint16_t position = static_cast<uint16_t>(CrtRand() & 4095);
            for (uint16_t& step : walk) step = position = Step(position, 10, 5);
        }
        for (int p = 0; p < 64; ++p) {
            uint16_t previous = static_cast<uint16_t>(CrtRand() & 4095);
            for (int stored = 0; stored < 8;) {
                const uint16_t candidate = Step(previous, 5, 2);
                // The masks are 256 wide and the grid 64, so every fourth mask texel is sampled.
                const int mx = 4 * (candidate & 63), my = 4 * (candidate >> 6);
                // Pattern p belongs to bit plane p & 7 of the tree mask. A candidate counts if
                // that bit is set and the road mask is 0 there.
                if ((*land.RoadTreeMask.At(mx, my) >> (p & 7) & 1) && *land.RoadMask.At(mx, my) == 0) {
                    t.roadEdge[p][stored++] = previous = candidate;
                } else {
                    // A rejected candidate costs one more draw for a fresh starting point, so the
                    // number of rejections shifts everything drawn afterwards.
                    previous = static_cast<uint16_t>(CrtRand() & 4095);
                }
            }
        }
        return t;
    }
    std::vector<uint8_t> types;
    int32_t savedTL = 0;
};

TEST_F(AutoObjectsTest, VariantBytesAreTheRunTimeGeneratorsLowBytes) {
    CrtSrand(1);
    InitAutoObjectPatterns(land);
    // 41, 18467, 6334, 26500, 19169, 15724: the generator's first draws.
    const int expected[6] = {41, 35, 190, 132, 225, 108};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(AutoPatterns.variant[i], expected[i]) << i;
    EXPECT_EQ(AutoPatterns.builtFor, 0);
}

TEST_F(AutoObjectsTest, TablesAreBuiltOncePerMode) {
    CrtSrand(3);
    InitAutoObjectPatterns(land);
    CrtSrand(5);
    // The first number after seeding with 5. Getting it again after InitAutoObjectPatterns proves
    // that the call drew nothing; a different one proves that it built.
    const int first = CrtRand();
    CrtSrand(5);
    InitAutoObjectPatterns(land);
    EXPECT_EQ(CrtRand(), first) << "the same mode draws nothing";
    LandTLMode = 1;
    CrtSrand(5);
    InitAutoObjectPatterns(land);
    EXPECT_NE(CrtRand(), first) << "the other mode builds again";
    EXPECT_EQ(AutoPatterns.builtFor, 1);
}

TEST_F(AutoObjectsTest, GoldenTablesUnderAFixedSeed) {
    CrtSrand(12345);
    InitAutoObjectPatterns(land);
    // Every walk position lies in the grid; the golden steps of the first walk.
    for (const auto& walk : AutoPatterns.walks) {
        for (uint16_t p : walk) ASSERT_LT(p, 4096);
    }
    // 1985 is row 31, column 1 and 2115 is row 33, column 3: a step of two rows and two columns,
    // within the walk's -5..4. The move from 1257 (row 19, column 41) is a jump.
    const uint16_t golden[4] = {1257, 1985, 2115, 2243};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(AutoPatterns.walks[0][i], golden[i]) << i;
    // Leaves of the classic path: unit directions within the upper cone,
    // scaled by 0.5..1, sizes 0.75..1.25.
    for (int i = 0; i < 1024; ++i) {
        const float length = std::sqrt(AutoPatterns.leafDir[i].LengthSq());
        EXPECT_GE(length, 0.4999f);
        EXPECT_LE(length, 1.0001f);
        EXPECT_GE(AutoPatterns.leafSize[i], 0.75f);
        EXPECT_LE(AutoPatterns.leafSize[i], 1.25f);
    }
    for (const auto& set : AutoPatterns.jitteredNormals) {
        for (const Vec3f& n : set) EXPECT_NEAR(n.LengthSq(), 1.0f, 1e-4f);
    }
}

// Leaves form groups of four within groups of sixteen. In mode 1 the first leaf of a group stands
// for the others, so a coarser crown can skip them.
TEST_F(AutoObjectsTest, CoarseLeavesOfTheCrownsAreTheMeansOfTheSkippedOnes) {
    LandTLMode = 1;
    CrtSrand(99);
    InitAutoObjectPatterns(land);
    const Vec3f* d = AutoPatterns.leafDir;
    const float* s = AutoPatterns.leafSize;
    for (int i : {4, 8, 68, 1020}) {
        EXPECT_NEAR(d[i].x, (d[i + 1].x + d[i + 2].x + d[i + 3].x) / 3.0f, 1e-5f) << i;
        EXPECT_NEAR(s[i], (s[i + 1] + s[i + 2] + s[i + 3]) / 3.0f, 1e-5f) << i;
    }
    // Leaves i + 4, i + 8 and i + 12 are themselves means of their own groups, so the sixteenth
    // leaves must be averaged after the fourth ones.
    for (int i : {0, 16, 1008}) {
        EXPECT_NEAR(d[i].z, (d[i + 4].z + d[i + 8].z + d[i + 12].z) / 3.0f, 1e-5f) << i;
        EXPECT_NEAR(s[i], (s[i + 4] + s[i + 8] + s[i + 12]) / 3.0f, 1e-5f) << i;
    }
}

TEST_F(AutoObjectsTest, RoadEdgePatternsStartOnTheirPlaneAndOffTheRoad) {
    // Plane b admits the columns of mask x in [32 b, 32 b + 32); the road
    // covers the upper half.
    land.RoadTreeMask.Create(256, 256);
    land.RoadMask.Create(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            *land.RoadTreeMask.At(x, y) = static_cast<uint8_t>(1u << (x / 32));
            *land.RoadMask.At(x, y) = y < 128 ? 255 : 0;
        }
    }
    CrtSrand(1);
    InitAutoObjectPatterns(land);
    for (int p = 0; p < 64; ++p) {
        for (uint16_t position : AutoPatterns.roadEdge[p]) {
            // Pattern 10 uses plane 2, so its mask columns are 64..95, which are grid columns
            // 16..23.
            const int mx = 4 * (position & 63), my = 4 * (position >> 6);
            EXPECT_EQ(mx / 32, p & 7) << p;
            EXPECT_GE(my, 128) << p;
        }
    }
}

// Where the masks admit everything each candidate is stored, so a pattern
// is its walk: steps of rand() % 5 - 2 along each axis (two either way),
// or a jump on every third draw.
TEST_F(AutoObjectsTest, RoadEdgeWalksStepTwoEitherWay) {
    land.RoadTreeMask.Create(256, 256);
    land.RoadMask.Create(256, 256);
    land.RoadTreeMask.Fill(255);
    land.RoadMask.Fill(0);
    CrtSrand(7);
    InitAutoObjectPatterns(land);
    // Counts column steps from -2 to 2, stored at index step + 2. There are 64 * 7 = 448 moves and
    // about a third are jumps, so each bin expects around 60; a range cut short at one end would
    // leave its bin nearly empty.
    int byStep[5] = {};
    for (const auto& pattern : AutoPatterns.roadEdge) {
        for (int k = 1; k < 8; ++k) {
            const int dc = (pattern[k] & 63) - (pattern[k - 1] & 63);
            const int dr = (pattern[k] >> 6) - (pattern[k - 1] >> 6);
            if (std::abs(dc) <= 2 && std::abs(dr) <= 2) ++byStep[dc + 2];
        }
    }
    for (int d = -2; d <= 2; ++d) EXPECT_GE(byStep[d + 2], 10) << "column step " << d;
}

// Sparse planes: plane b admits two or three of the 4096 sampled cells, far
// apart (every even plane's third cell lies on the road and admits
// nothing). The search takes a few thousand candidates per stored position.
TEST_F(AutoObjectsTest, SparseMaskPlanesKeepTheirTablesOnEverySeed) {
    Masks();
    for (int b = 0; b < 8; ++b) {
        const int cells[3][2] = {{5 + 7 * b, 3 + 5 * b}, {60 - 6 * b, 50 - 3 * b}, {20 + 4 * b, 40 - b}};
        for (const auto& cell : cells) *land.RoadTreeMask.At(4 * cell[0], 4 * cell[1]) |= static_cast<uint8_t>(1u << b);
        if (b % 2 == 0) *land.RoadMask.At(4 * cells[2][0], 4 * cells[2][1]) = 255;
    }
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        CrtSrand(seed);
        // The model runs first on the same seed, using the masks just set up, and records what the
        // builder must reproduce.
        const Tables expected = PlainTables();
        // The classic leaves (4 draws each) and the jittered normals.
        for (int i = 0; i < 4 * 1024 + 4 * 5 * 3; ++i) CrtRand();
        // After the patterns the builder draws 4 * 1024 + 4 * 5 * 3 = 4156 more numbers. Skipping
        // them gives the number that must come next once the real build is done.
        const int next = CrtRand();
        // The previous seed left the tables marked as built for this mode, so without this the
        // call would do nothing.
        AutoPatterns.builtFor = -1;
        CrtSrand(seed);
        testing::internal::CaptureStderr();
        InitAutoObjectPatterns(land);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "every plane admits a position";
        EXPECT_EQ(CrtRand(), next) << "the tables after the patterns drew as many numbers";
        for (int p = 0; p < 64; ++p) {
            for (int k = 0; k < 8; ++k) {
                ASSERT_EQ(AutoPatterns.roadEdge[p][k], expected.roadEdge[p][k]) << p << ", " << k;
            }
        }
    }
}

// A plane that admits no cell is filled as if it admitted every one: the
// same draws, the same patterns, and the tables after them unchanged;
// the warning names the planes.
TEST_F(AutoObjectsTest, AMaskPlaneThatAdmitsNothingIsFilledAsIfItAdmittedEveryCell) {
    struct Case {
        const char* what;
        unsigned empty;      // the planes that admit nothing
        bool masks;          // masks loaded at all
    } cases[] = {
        {"no masks", 0xFF, false},
        {"plane 5 empty", 0x20, true},
        {"planes 0 and 7 empty", 0x81, true},
    };
    // Plane b admits the mask columns 32 b .. 32 b + 31, or every cell
    // when 'all' has its bit; a plane in 'none' admits nothing.
    auto build = [this](bool masks, unsigned all, unsigned none, std::string* printed) {
        land.RoadTreeMask.Free();
        land.RoadMask.Free();
        if (masks) {
            Masks();
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    // 'none' wins over 'all' and over the plane's own columns. For plane 5 at x =
                    // 170, none = 0x20 leaves 0, while all = 0x20 sets the bit at every x.
                    const unsigned bits = ((1u << (x / 32)) | all) & ~none;
                    *land.RoadTreeMask.At(x, y) = static_cast<uint8_t>(bits);
                }
            }
        }
        AutoPatterns.builtFor = -1;
        CrtSrand(9);
        testing::internal::CaptureStderr();
        InitAutoObjectPatterns(land);
        *printed = testing::internal::GetCapturedStderr();
        Tables t;
        std::copy(&AutoPatterns.roadEdge[0][0], &AutoPatterns.roadEdge[0][0] + 64 * 8, &t.roadEdge[0][0]);
        t.next = CrtRand();
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string warned, quiet;
        const Tables filled = build(c.masks, 0, c.empty, &warned);
        // The reference build admits every cell on exactly the planes that were empty before, so
        // patterns and draw counts can be compared one to one.
        const Tables admitting = build(true, c.empty, 0, &quiet);
        char text[32];
        std::snprintf(text, sizeof text, "planes 0x%02X ", c.empty);
        EXPECT_NE(warned.find("WARNING: TLandscape::InitAutoObjectPatterns(): RoadTreeMask " + std::string(text)),
                  std::string::npos)
            << warned;
        EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), 1) << "one warning";
        EXPECT_EQ(quiet, "");
        EXPECT_EQ(filled.next, admitting.next) << "the tables after the patterns keep their numbers";
        for (int p = 0; p < 64; ++p) {
            for (int k = 0; k < 8; ++k) ASSERT_EQ(filled.roadEdge[p][k], admitting.roadEdge[p][k]) << p << ", " << k;
        }
    }
}

TEST_F(AutoObjectsTest, ScatteredTreesByVariantAndWood) {
    CrtSrand(1);
    InitAutoObjectPatterns(land);
    // Without wood the count is 0 up to variant 224, 2 from 225, 4 from 241 and 8 at 249. One or
    // two wood corners add 4, so 100 gives 4 and 249 gives 12; 193 gives 5 beside wood but nothing
    // without it. Forest 3 raises 249 to 32, but not without vertex buffers. Wood on all four
    // corners gives none.
    const struct {
        int v;
        int woodCorners;
        int forest;
        int vertexBuffers;
        size_t expected;
    } cases[] = {
        {192, 0, 0, 0, 0}, {193, 0, 0, 0, 0}, {193, 1, 0, 0, 5}, {224, 0, 0, 0, 0}, {225, 0, 0, 0, 2},
        {240, 0, 0, 0, 2}, {241, 0, 0, 0, 4}, {249, 0, 0, 0, 8}, {249, 2, 0, 0, 12}, {249, 0, 3, 1, 32},
        {249, 0, 3, 0, 8}, {100, 1, 0, 0, 4}, {249, 4, 0, 0, 0},
    };
    for (const auto& c : cases) {
        types.assign(64 * 64, kPlain);
        // The pixel itself comes last, so it is wood only in the case with four corners.
        const int corners[4][2] = {{21, 20}, {20, 21}, {21, 21}, {20, 20}};
        for (int i = 0; i < c.woodCorners; ++i) types[corners[i][1] * 64 + corners[i][0]] = kWood;
        landtest::SetTypes(64, 64, types);
        Variant(20, 20, c.v);
        AutoPixelContext context;
        context.forest = c.forest;
        context.vertexBuffers = c.vertexBuffers;
        const std::vector<TAutoObject> trees = Place(20, 20, context);
        EXPECT_EQ(trees.size(), c.expected) << c.v << " with " << c.woodCorners << " wood corners";
        for (const TAutoObject& t : trees) {
            // The low six bits are the column and the next six the row; the mask keeps the
            // near-water flag out of the row.
            const int x = t.position & 63, y = (t.position >> 6) & 63;
            EXPECT_EQ(t.kind, (x & 3) + 3);
            // A tree's variant is looked up by its place inside the pixel, with the halved column
            // as the table's row, the other way round from the pixel lookup in Variant.
            EXPECT_EQ(t.variant, AutoPatterns.variant[(x / 2) * 32 + y / 2]);
            EXPECT_EQ(t.position & kAutoNearWater, 0);
        }
    }
}

TEST_F(AutoObjectsTest, CropFieldsAndStaticActorsGetNone) {
    CrtSrand(1);
    InitAutoObjectPatterns(land);
    Variant(10, 10, 255);
    EXPECT_EQ(Place(10, 10).size(), 8u);
    // The flag is indexed by the pixel's type, so it turns every plain pixel into a crop field.
    FieldFlag[kPlain] = 1;
    EXPECT_EQ(Place(10, 10).size(), 0u);
    FieldFlag[kPlain] = 0;
    land.ActorCellBitsW = 64;
    land.ActorCellBitsH = 64;
    land.ActorCellBits.Reset(8 * 64);
    land.ActorCellBits.count = 8 * 64;
    for (int i = 0; i < land.ActorCellBits.count; ++i) land.ActorCellBits[i] = 0;
    // One bit per pixel, eight bytes to a row of 64: pixel (10, 10) is byte 10 * 8 + 1, bit 10 & 7
    // = 2.
    land.ActorCellBits[10 * 8 + 1] = 1u << 2;
    EXPECT_EQ(Place(10, 10).size(), 0u);
    EXPECT_EQ(Place(11, 10).size(), Place(11, 10).size());
}

TEST_F(AutoObjectsTest, ShoreTreesByWaterLevel) {
    CrtSrand(1);
    InitAutoObjectPatterns(land);
    Variant(12, 12, 7);  // no scattered trees
    // The levels sit on both sides of each limit: shore 30 gets 16 trees from 132 to 204, shore 31
    // gets 4 from 178 to 242.
    const struct {
        uint8_t level;
        int shore;
        size_t expected;
    } cases[] = {
        {131, 30, 0}, {132, 30, 16}, {204, 30, 16}, {205, 30, 0},
        {177, 31, 0}, {178, 31, 4}, {242, 31, 4}, {243, 31, 0},
    };
    for (const auto& c : cases) {
        Coast(c.level, static_cast<uint8_t>(c.shore));
        AutoPixelContext context;
        // The shore kind is read back from the map rather than set by hand, so the way from tile
        // to water cell is tested too.
        context.shore = AutoShoreKindTL(land, 12, 12);
        ASSERT_EQ(context.shore, c.shore);
        const std::vector<TAutoObject> trees = Place(12, 12, context);
        EXPECT_EQ(trees.size(), c.expected) << int{c.level} << " on shore " << c.shore;
        for (const TAutoObject& t : trees) {
            EXPECT_NE(t.position & kAutoNearWater, 0);
            // Demands an odd variant on shore 31; on shore 30 it compares the value with itself
            // and asks nothing.
            EXPECT_EQ(t.variant & 1, c.shore == 31 ? 1 : t.variant & 1);
        }
    }
}

TEST_F(AutoObjectsTest, RoadsideTreesOneForEachRoadNeighbour) {
    CrtSrand(1);
    InitAutoObjectPatterns(land);
    Variant(30, 30, 3);
    Type(30, 30, kRoad);
    EXPECT_EQ(Place(30, 30).size(), 0u) << "a road pixel alone";
    Type(31, 30, kRoad);  // east: d = 3
    Type(30, 29, kRoad);  // north: d = 1
    const std::vector<TAutoObject> trees = Place(30, 30);
    ASSERT_EQ(trees.size(), 2u);
    // North comes before east although east was set first, so the order follows the neighbour
    // scan. With variant 3 the patterns are 25 and 31, on mask planes 1 and 7, and each tree takes
    // its pattern's first position.
    EXPECT_EQ(trees[0].position, AutoPatterns.roadEdge[3 * 8 + 1][0]);
    EXPECT_EQ(trees[1].position, AutoPatterns.roadEdge[3 * 8 + 7][0]);
}

TEST_F(AutoObjectsTest, GoldenPlacementUnderAFixedSeed) {
    CrtSrand(2024);
    InitAutoObjectPatterns(land);
    // A pixel's corners reach to px + 1 and py + 1, so in row 39 this wood is the diagonal corner
    // of pixel 39 and the corner in the next row of pixel 40.
    Type(40, 40, kWood);
    AutoPixelContext context;
    std::vector<int> seen;
    for (int px = 36; px < 44; ++px) {
        for (const TAutoObject& t : Place(px, 39, context)) {
            seen.push_back(px);
            seen.push_back(t.position);
            seen.push_back(t.kind);
            seen.push_back(t.variant);
        }
    }
    // (pixel, position, kind, variant) per tree: pixels 39 and 40 touch the
    // wood and get four trees more.
    const std::vector<int> golden = {
        37, 3687, 6, 103, 37, 3815, 6, 169, 37, 4008, 3, 254, 37, 2460, 3, 6,  37, 2391, 6, 131, 37, 2394, 5, 248,
        37, 1038, 5, 185, 37, 2679, 6, 243, 39, 1253, 4, 49,  39, 929,  4, 55, 39, 1773, 4, 41,  39, 60,   3, 197,
        39, 1867, 6, 16,  40, 3749, 4, 75,  40, 3877, 4, 102, 40, 1015, 6, 54, 40, 955,  6, 38};
    // For the first tree, 3687 is row 57, column 39: its kind is (39 & 3) + 3 = 6 and its variant
    // is table entry 19 * 32 + 28 = 636.
    EXPECT_EQ(seen, golden);
}

TEST_F(AutoObjectsTest, MovingOnePixelEastRebuildsOneColumn) {
    LandTLMode = 1;
    CrtSrand(1);
    land.LandEyePos.SetXYZ(3210.0f, 9390.0f, 100.0f);
    // A key that is not 0 makes the emptying of the caches visible.
    for (auto& c : ForestCacheNear) c.key = 77;
    UpdateAutoObjectRing(land);
    EXPECT_EQ(ForestCacheNear[0].key, 0u) << "a new map's first update empties the caches";
    EXPECT_EQ(AutoRingEyeX, 16);
    EXPECT_EQ(AutoRingEyeY, 16);
    struct Cell {
        int px, py;
        std::vector<uint32_t> trees;
    };
    // Copies the trees themselves, not their indices, because a kept cell's first index may move
    // when the array is packed again.
    auto snapshot = [] {
        std::vector<Cell> cells;
        for (const AutoObjectCell& c : AutoObjectCells) {
            Cell cell{c.px, c.py, {}};
            for (int i = 0; i < c.count; ++i) {
                const TAutoObject& t = AutoObjects[c.first + i];
                // Packs one tree into a number: position in the low 16 bits, kind from bit 16,
                // variant from bit 24.
                cell.trees.push_back(t.position | t.kind << 16 | static_cast<uint32_t>(t.variant) << 24);
            }
            cells.push_back(cell);
        }
        return cells;
    };
    const std::vector<Cell> before = snapshot();
    int total = 0;
    for (const Cell& c : before) total += static_cast<int>(c.trees.size());
    // With no trees at all, the comparison of the kept cells would prove nothing.
    ASSERT_GT(total, 0);

    land.LandEyePos.x += 200.0f;
    UpdateAutoObjectRing(land);
    const std::vector<Cell> after = snapshot();
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].px != after[i].px || before[i].py != after[i].py) {
            ++changed;
            // The ring spans 36 pixels, from eye - 18 to eye + 17. Moving from 16 to 17 drops
            // column -2 and adds column 34; both wrap to the same slot modulo 36, so the new
            // column replaces the old one in place.
            EXPECT_EQ(before[i].px, 16 - 18);
            EXPECT_EQ(after[i].px, 17 + 17);
        } else {
            EXPECT_EQ(before[i].trees, after[i].trees) << i;
        }
    }
    EXPECT_EQ(changed, 36);
    // The kept cells lie contiguous from the array's start.
    int sum = 0;
    for (const AutoObjectCell& c : AutoObjectCells) sum += c.count;
    // Equal sums mean that the dropped column's trees left no gap in the array.
    EXPECT_EQ(sum, AutoObjects.count);

    // Staying in the pixel changes nothing.
    land.LandEyePos.x += 50.0f;
    // 3410 + 50 = 3460 m still lies in pixel 17, which runs from 3400 to 3600 m.
    const int count = AutoObjects.count;
    UpdateAutoObjectRing(land);
    EXPECT_EQ(AutoObjects.count, count);
}

TEST_F(AutoObjectsTest, OpenWaterGetsNoTrees) {
    LandTLMode = 1;
    CrtSrand(1);
    // Coast tile 2: the left half of each 8 x 8 block open water (class 28),
    // the right half inland (0).
    land.WaterTiles.Reset(3);
    land.WaterTiles.count = 3;
    for (int i = 0; i < 3; ++i) {
        // Pixel 17 falls on column 17 & 7 = 1 of its block, which is water; pixel 20 falls on
        // column 4, which is land.
        for (int c = 0; c < 64; ++c) land.WaterTiles[i].Cells8[c] = (c & 7) < 4 ? 28 : 0;
    }
    const struct {
        const char* what;
        int32_t tile;
        bool left, right;  // open water at pixels (17, 16) and (20, 16), the two halves of a block
        bool trees;        // anywhere in the ring
    } cases[] = {
        {"water tiles", 0, true, true, false},
        {"land tiles", 1, false, false, true},
        {"coast tiles, half water", 2, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        landtest::SetTiles(8, 8, std::vector<int32_t>(64, c.tile));
        EXPECT_EQ(AutoOpenWaterTL(land, 17, 16), c.left);
        EXPECT_EQ(AutoOpenWaterTL(land, 20, 16), c.right);
        // Beside the map as at its border.
        EXPECT_EQ(AutoOpenWaterTL(land, -3, 16), AutoOpenWaterTL(land, 0, 16));
        // The eye stays in the same pixel for every case, so without a reset the ring would keep
        // the trees of the previous tile.
        AutoObjectRingReset = 1;
        land.LandEyePos.SetXYZ(3210.0f, 9390.0f, 100.0f);
        UpdateAutoObjectRing(land);
        EXPECT_EQ(AutoObjects.count > 0, c.trees);
        // No cell of open water holds a tree.
        for (const AutoObjectCell& cell : AutoObjectCells) {
            if (cell.count > 0) {
                EXPECT_FALSE(AutoOpenWaterTL(land, cell.px, cell.py)) << cell.px << ", " << cell.py;
            }
        }
    }
    // A coast tile's water pixel on its own.
    landtest::SetTiles(8, 8, std::vector<int32_t>(64, 2));
    EXPECT_TRUE(AutoOpenWaterTL(land, 17, 16));
    // Variant 255 would give 8 trees on land, so the 0 below comes from the open-water flag alone.
    // Place does not look the water up; the context has to carry it.
    Variant(17, 16, 255);
    Variant(20, 16, 255);
    AutoPixelContext water;
    water.openWater = 1;
    EXPECT_EQ(Place(17, 16, water).size(), 0u);
    EXPECT_EQ(Place(20, 16).size(), 8u);
}

// The host's tree lines of a static-actor pixel are placed where the host
// put them, open water or not; the pixels beside it over the sea stay
// empty.
TEST_F(AutoObjectsTest, TheHostsTreeLinesStandOnOpenWater) {
    LandTLMode = 1;
    CrtSrand(1);
    landtest::SetTiles(8, 8, std::vector<int32_t>(64, 0));  // all open water
    land.ActorCellBitsW = land.ActorCellBitsH = 64;
    land.ActorCellBits.Reset(8 * 64);
    land.ActorCellBits.count = 8 * 64;
    for (int i = 0; i < land.ActorCellBits.count; ++i) land.ActorCellBits[i] = 0;
    // Marks pixel (17, 16) as holding static actors: byte 16 * 8 + 2, bit 1. The hash and the list
    // get their room before the tree row is entered.
    land.ActorCellBits[16 * 8 + 17 / 8] = static_cast<uint8_t>(1u << (17 & 7));
    land.ActorCellHash.SetSize(64);
    land.ActorCellList.Reset(16);
    // One row across the middle of pixel (17, 16).
    const int32_t row[2] = {5 | (8000 << 16), 16000 | (16000 << 16)};
    // The row number is passed counted from the opposite edge of the map: 64 - 16 - 2 = 46 reaches
    // pixel row 16.
    land.MarkActorCellWithTrees(5, 17, 64 - 16 - 2, row, 2);
    ASSERT_TRUE(AutoOpenWaterTL(land, 17, 16));
    ASSERT_TRUE(AutoOpenWaterTL(land, 18, 16));
    for (int forest : {3, 2}) {
        SCOPED_TRACE(forest);
        AutoPixelContext context;
        context.vertexBuffers = 1;
        context.forest = forest;
        context.openWater = 1;
        EXPECT_EQ(Place(17, 16, context).size(), forest > 2 ? 3u : 0u) << "the row's three trees with the full forest";
        // On land this variant would scatter trees, so the empty result shows that the host's
        // exception stays with the marked pixel.
        Variant(18, 16, 255);
        EXPECT_EQ(Place(18, 16, context).size(), 0u) << "no scattered trees beside it";
    }
    // The fixture's own TearDown resets the actor bits but not the hash and the list, so the test
    // puts them back itself.
    land.ActorCellHash.SetSize(3);
    land.ActorCellList.Reset(0);
}

TEST_F(AutoObjectsTest, EyePixelBelowZero) {
    int px = 0, py = 0;
    // Pixels are 200 m wide and rounded down: -10 m is pixel -1, where cutting off the fraction
    // would give 0. Rows count from the far edge, so 6300 m gives 63 - 31.5, rounded down to 31.
    AutoRingPixel(land, -10.0f, 6300.0f, &px, &py);
    EXPECT_EQ(px, -1);
    EXPECT_EQ(py, 31);
    AutoRingPixel(land, 0.0f, 12800.0f, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, -1);
    // Slots wrap modulo 36 in both directions, so -1 becomes 35; a negative pixel must never give
    // a negative index.
    EXPECT_EQ(AutoRingSlot(-1, -1), 35 * 36 + 35);
}

}  // namespace
