// The cloud layer: its data file and field, the splats of the shadow maps,
// the occupancy patterns under srand(1), the window around the camera, the
// frame's preparation and drawing, and the two queries of the host.
#include "effects/CloudBalls.h"
#include "effects/CurrentClouds.h"
#include "effects/clouds/Clouds1.h"
#include "land/LandState.h"
#include "platform/CrtRand.h"
#include "render/camera/Camera.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"

#include "CloudFixture.h"
#include "LandLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace {

using fxtest::CloudTest;

TEST_F(CloudTest, TheFieldIsBuiltFromTheDataFile) {
    PutCloudFiles();
    Clouds1* layer = LoadLayer(3);
    EXPECT_EQ(CloudHeight, 1000.0f);
    EXPECT_EQ(CloudTypeAtLoad, 3);
    EXPECT_EQ(layer->type, 3);
    ASSERT_EQ(layer->cloudCount, 2);
    EXPECT_EQ(layer->fields[0][1], 2);
    EXPECT_EQ(layer->renderCapacity, 17 * 17 * 2) << "every cloud of every cell of the window";
    const CloudRecord& c0 = layer->clouds[0];
    EXPECT_EQ(c0.x, 2000.0f);
    EXPECT_EQ(c0.y, 2000.0f);
    EXPECT_EQ(c0.ballCount, 5);
    EXPECT_EQ(c0.radius, 100.0f) << "the big balls' half size; the small one reaches 30 + 50";
    const CloudBall& small = layer->balls[4];
    EXPECT_EQ(small.position.x, 1970.0f) << "(sa y - ca x) x 3";
    EXPECT_EQ(small.size, 100.0f);
    EXPECT_EQ(small.direction.x, -1.0f);
    EXPECT_EQ(layer->balls[0].direction.LengthSq(), 0.0f) << "a ball at the centre keeps no direction";
    const CloudRecord& c1 = layer->clouds[1];
    EXPECT_EQ(c1.x, 3000.0f);
    EXPECT_EQ(c1.y, 1500.0f);
    EXPECT_EQ(c1.z, 20.0f);
    EXPECT_EQ(c1.firstBall, 5);
    EXPECT_EQ(layer->balls[5].position.x, 3015.0f) << "turned by ca 0, sa 1";
    EXPECT_EQ(c1.radius, 55.0f);
    ASSERT_NE(CloudState.cloudMaterial, nullptr);
    EXPECT_STREQ(CloudState.cloudMaterial->Name(), "effects/clouds/Cloud.mat");
    ASSERT_NE(CloudState.boardMaterial, nullptr);
    // The big balls darken the shadow map round the cloud's texel (64, 64).
    EXPECT_GT(CloudState.shadowMap[64 * 128 + 64], 100);
    EXPECT_EQ(CloudState.shadowMap[10 * 128 + 10], 0);
    EXPECT_GT(CloudState.coarseMap[16 * 32 + 16], 0);
    EXPECT_EQ(CloudState.coarseMap[2 * 32 + 2], 0);
}

TEST_F(CloudTest, LoadFailures) {
    std::string data = fxtest::kCloudData;
    const struct {
        std::string data;
        bool board;
        bool cloudMat;
        const char* raised;
    } cases[] = {
        {data, true, false, "Hm"},
        {data.substr(0, data.find("[Clou11.clo]")), true, true,
         "INTERNAL ERROR: Can't find '[Clou11.clo]' in file 'effects/clouds/cloudata.txt'\n"},
        {std::string("[Field5.clo]\n1 2 3\n") + data.substr(data.find("[Clou09")), true, true,
         "INTERNAL ERROR: Cloud data: bad line '1 2 3' in [Field5.clo] of effects/clouds/cloudata.txt\n"},
    };
    for (const auto& c : cases) {
        PutCloudFiles(c.data, c.board);
        if (!c.cloudMat) Put("effects/clouds/Cloud.mat", "not a material");
        Clouds1* layer = new Clouds1(1, 500.0f);
        EXPECT_EQ(fixtures::Raised([&] { layer->Load(Clouds1::kDataFile); }), c.raised);
        layer->Release();
    }
    std::string many = "[Field5.clo]\n";
    for (int i = 0; i < 33; ++i) many += "0 0 0 1 0 0 0\n";
    PutCloudFiles(many + data.substr(data.find("[Clou09")));
    Clouds1* layer = new Clouds1(1, 500.0f);
    EXPECT_EQ(fixtures::Raised([&] { layer->Load(Clouds1::kDataFile); }),
              "INTERNAL ERROR: Cloud data: more than 32 lines in [Field5.clo] of effects/clouds/cloudata.txt\n");
    layer->Release();
    // A "CloBoard.mat" that is no material is dropped.
    PutCloudFiles(data, false);
    Put("effects/clouds/CloBoard.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\n");
    Clouds1* plain = nullptr;
    fixtures::Printed([&] { plain = LoadLayer(1); });
    EXPECT_EQ(CloudState.boardMaterial, nullptr);
    EXPECT_EQ(plain->cloudCount, 2);
}

// A placement's last two numbers carry nothing: lines of the five used ones
// load the same field; four numbers are still a bad line.
TEST_F(CloudTest, PlacementLinesOfTheFiveUsedNumbers) {
    std::string data = fxtest::kCloudData;
    const std::string shapes = data.substr(data.find("[Clou09"));
    PutCloudFiles("[Field5.clo]\n0 0 0 1 0\n100 -50 2 0 1\n" + shapes);
    Clouds1* layer = LoadLayer(3);
    ASSERT_EQ(layer->cloudCount, 2);
    EXPECT_EQ(layer->clouds[1].x, 3000.0f);
    EXPECT_EQ(layer->clouds[1].z, 20.0f);
    EXPECT_EQ(layer->balls[5].position.x, 3015.0f) << "turned by ca 0, sa 1";
    EXPECT_EQ(CloudState.placements[1][5], 0.0f);

    PutCloudFiles("[Field5.clo]\n0 0 0 1\n" + shapes);
    Clouds1* bad = new Clouds1(1, 500.0f);
    EXPECT_EQ(fixtures::Raised([&] { bad->Load(Clouds1::kDataFile); }),
              "INTERNAL ERROR: Cloud data: bad line '0 0 0 1' in [Field5.clo] of effects/clouds/cloudata.txt\n");
    bad->Release();
}

TEST(CloudSplat, OneBallIntoTheBuildMap) {
    std::vector<uint8_t> map(128 * 128, 0);
    auto at = [&](int row, int column) { return static_cast<int>(map[row * 128 + column]); };
    // Size 100: n 1, e 13, add 3 on the five texels within 1 of (16 + 2, 16 + 4).
    SplatCloudBall(map.data(), 100.0f, 200.0f, 100.0f);
    EXPECT_EQ(at(18, 20), 3);
    EXPECT_EQ(at(17, 20), 3);
    EXPECT_EQ(at(18, 21), 3);
    EXPECT_EQ(at(17, 21), 0);
    // Size 1000: n 12, e 100, add 25 within 4, then falling off to 0 at 12.
    std::fill(map.begin(), map.end(), 0);
    SplatCloudBall(map.data(), 0.0f, 0.0f, 1000.0f);
    EXPECT_EQ(at(16, 16), 25);
    EXPECT_EQ(at(20, 16), 25);
    EXPECT_EQ(at(26, 16), 8) << "trunc((144 - 100) x 25 / 128)";
    EXPECT_EQ(at(28, 16), 0);
    // Left of the cell the texels wrap round.
    std::fill(map.begin(), map.end(), 0);
    SplatCloudBall(map.data(), -1000.0f, -1000.0f, 100.0f);
    EXPECT_EQ(at(120, 120), 3);
    // Sums saturate; a size below 0.01 adds nothing.
    std::fill(map.begin(), map.end(), 250);
    SplatCloudBall(map.data(), 0.0f, 0.0f, 100.0f);
    EXPECT_EQ(at(16, 16), 253);
    SplatCloudBall(map.data(), 0.0f, 0.0f, 1000.0f);
    EXPECT_EQ(at(16, 16), 255);
    SplatCloudBall(map.data(), 0.0f, 0.0f, 0.005f);
    EXPECT_EQ(at(16, 16), 255);
}

// Whatever a data file says: a ball wider than the map is splatted in bounded
// time as one of the map's width, a coordinate far out wraps round like a
// near one, and what is not a number splats nothing or at the cell's corner.
TEST(CloudSplat, SizesAndCoordinatesFromAnyFile) {
    std::vector<uint8_t> map(128 * 128, 0), wide(128 * 128, 0);
    SplatCloudBall(map.data(), 0.0f, 0.0f, 1e30f);
    SplatCloudBall(wide.data(), 0.0f, 0.0f, (128.0f - 0.5f) / 0.012f);
    EXPECT_EQ(map, wide);
    EXPECT_GT(map[16 * 128 + 16], 0);

    // The same ball far beyond any int: the same texels, shifted round.
    std::vector<uint8_t> near(128 * 128, 0), far(128 * 128, 0);
    SplatCloudBall(near.data(), 100.0f, 200.0f, 1000.0f);
    SplatCloudBall(far.data(), 1e30f, -1e30f, 1000.0f);
    EXPECT_EQ(std::accumulate(near.begin(), near.end(), 0), std::accumulate(far.begin(), far.end(), 0));

    std::vector<uint8_t> odd(128 * 128, 0);
    SplatCloudBall(odd.data(), 0.0f, 0.0f, std::nanf(""));
    EXPECT_EQ(odd, std::vector<uint8_t>(128 * 128, 0)) << "a size that is no number";
    SplatCloudBall(odd.data(), std::numeric_limits<float>::infinity(), std::nanf(""), 100.0f);
    EXPECT_EQ(odd[16 * 128 + 16], 3) << "at the cell's corner, as a ball at 0, 0";
}

TEST(CloudPatterns, GoldenOccupancyAfterSrandOne) {
    CloudState.patternsBuilt = 0;
    CrtSrand(99);
    BuildCloudPatterns();
    const struct {
        int occupied;
        const char* firstRow;
        const char* lastRow;
    } golden[kCloudTypes] = {
        {0, "0000000000000000", "0000000000000000"},   {66, "0000000100101000", "0000001100101001"},
        {81, "0100000111000101", "0001101100000011"},  {98, "1110101000001000", "1100000010101110"},
        {104, "1000111011110111", "0100010110001010"}, {118, "1100011000110000", "1010110110010000"},
        {142, "0111000010000101", "1010100001011010"},
    };
    for (int t = 0; t < kCloudTypes; ++t) {
        int occupied = 0;
        std::string first, last;
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) occupied += CloudState.patterns[t][r][c];
        }
        for (int c = 0; c < 16; ++c) {
            first += static_cast<char>('0' + CloudState.patterns[t][0][c]);
            last += static_cast<char>('0' + CloudState.patterns[t][15][c]);
        }
        EXPECT_EQ(occupied, golden[t].occupied) << t;
        EXPECT_EQ(first, golden[t].firstRow) << t;
        EXPECT_EQ(last, golden[t].lastRow) << t;
    }
    EXPECT_EQ(CloudState.patternsBuilt, 1);
    CloudState = CloudStatics();
}

TEST_F(CloudTest, TheVisibleRangeFollowsTheRenderOptions) {
    PutCloudFiles();
    Clouds1* layer = LoadLayer(6);
    const struct {
        int sky, shading;
        float range;
        int level;
        int result;
    } cases[] = {{0, 3, 0.0f, 0, 0},      {1, 3, 4000.0f, 1, 2},  {2, 2, 8000.0f, 2, 2},
                 {2, 3, 28000.0f, 3, 2},  {5, 3, 28000.0f, 3, 2}, {-1, 0, 0.0f, 0, 0}};
    for (const auto& c : cases) {
        SetOptions(c.sky, c.shading);
        EXPECT_EQ(layer->PreRender(), c.result) << c.sky << " " << c.shading;
        EXPECT_EQ(CloudState.visibleRange, c.range);
        EXPECT_EQ(CloudState.level, c.level);
        EXPECT_EQ(CloudState.cloudMaterial->layers[0]->visibleDistanceFar, c.range);
        EXPECT_EQ(CloudState.fogDistance, c.range + 125.0f) << "no fog: the whole range";
    }
}

TEST_F(CloudTest, TheWindowFollowsTheCameraCell) {
    PutCloudFiles();
    Clouds1* layer = LoadLayer(6);
    const struct {
        double x, y;
        int cx, cy;
    } cases[] = {{0.0, 0.0, 0, 0}, {3999.0, 4000.0, 0, 1}, {-4000.0, -0.5, -1, -1}, {-4000.5, 8000.0, -2, 2}};
    for (const auto& c : cases) {
        PlaceCamera(c.x, c.y, 0.0);
        layer->PreRender();
        EXPECT_EQ(CloudState.windowX, c.cx) << c.x;
        EXPECT_EQ(CloudState.windowY, c.cy) << c.y;
        // Every cell holds its pattern's value.
        for (int dy = -8; dy <= 8; dy += 4) {
            for (int dx = -8; dx <= 8; dx += 4) {
                const int gx = c.cx + dx, gy = c.cy + dy;
                EXPECT_EQ(CloudState.window[dy + 8][dx + 8], CloudState.patterns[6][(gy % 16 + 16) % 16][(gx % 16 + 16) % 16])
                    << gx << " " << gy;
            }
        }
    }
    // Type 0 places no cloud.
    layer->SetType(0);
    CloudState.windowX = CloudState.windowY = -1000000;
    layer->PreRender();
    for (const auto& row : CloudState.window) {
        for (uint8_t cell : row) EXPECT_EQ(cell, 0);
    }
}

TEST_F(CloudTest, CellsOverCitiesAndWaterGroupsStayClear) {
    PutCloudFiles();
    Clouds1* layer = LoadLayer(6);
    // Type 6's first row of cells begins 0111: cells 1, 2 and 3 are filled.
    BuildCloudPatterns();
    ASSERT_EQ(CloudState.patterns[6][0][1] + CloudState.patterns[6][0][2] + CloudState.patterns[6][0][3], 3);
    // An 80 x 40 map (16000 x 8000 m) of open land with code 12 in one of
    // cell 1's squares and code 16 in one of cell 2's.
    landtest::SetFlatMap(80, 40, 0);
    std::vector<uint8_t> types(80 * 40, 4);
    auto put = [&](float x, float y, uint8_t code) {
        const int i = static_cast<int>(x / 200.0f), j = 39 - static_cast<int>(y / 200.0f);
        types[static_cast<size_t>(j) * 80 + static_cast<size_t>(i)] = code;
    };
    put(4000.0f + 1100.0f, 1100.0f, 12);
    put(8000.0f + 2100.0f, 100.0f, 16);
    landtest::SetTypes(80, 40, types);
    LandLoaded = 1;
    PlaceCamera(100.0, 100.0, 0.0);
    layer->PreRender();
    EXPECT_EQ(CloudState.window[8][9], 0) << "over code 12";
    EXPECT_EQ(CloudState.window[8][10], 0) << "over code 16";
    EXPECT_EQ(CloudState.window[8][11], 1);
    // A cell kept from the last window keeps its value.
    CloudState.window[9][9] = 1;
    PlaceCamera(4100.0, 100.0, 0.0);
    layer->PreRender();
    EXPECT_EQ(CloudState.window[9][8], 1);
    LandLoaded = 0;
    landtest::ResetLandscape();
}

TEST_F(CloudTest, ARandomCloudOfTheCameraCell) {
    PutCloudFiles();
    Clouds1* layer = LoadLayer(6);
    layer->PreRender();
    CloudState.window[8][8] = 0;
    float p[3] = {0, 0, 0};
    EXPECT_FALSE(layer->RandomCloudPos(p));
    CloudState.window[8][8] = 1;
    CloudState.windowX = -1;
    CloudState.windowY = 2;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(layer->RandomCloudPos(p));
        const bool first = p[0] == -4000.0f + 2000.0f && p[1] == 8000.0f + 2000.0f && p[2] == 1000.0f;
        const bool second = p[0] == -4000.0f + 3000.0f && p[1] == 8000.0f + 1500.0f && p[2] == 1020.0f;
        EXPECT_TRUE(first || second) << p[0] << " " << p[1] << " " << p[2];
    }
    EXPECT_EQ(layer->cellOrigin[0], -4000.0f);
}

// The camera 300 units in front of cloud 0 (four balls of size 200 in one
// place, then a small one), looking at it along +y.
class CloudFrame : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        PutCloudFiles();
        layer = LoadLayer(3);
        CloudState.patternsBuilt = 1;  // every cell occupied
        std::memset(CloudState.patterns, 1, sizeof CloudState.patterns);
        PlaceCamera(2000.0, 1700.0, 1000.0, 90.0f);
        ASSERT_EQ(layer->PreRender(), 2);
        CurrentClouds = layer;
    }
    Clouds1* layer = nullptr;
};

TEST_F(CloudFrame, EntriesAndBalls) {
    TRenderManager& rm = RenderManager;
    RenderCurrentClouds();
    ASSERT_NE(CurrentCloudBalls, nullptr);
    EXPECT_EQ(CurrentCloudBalls->visibleDistance, 4000.0f);
    EXPECT_EQ(CurrentCloudBalls->ballCount, 6);
    ASSERT_GE(layer->renderUsed, 1);
    const CloudRenderEntry& e = layer->entries[0];
    // Towards the camera: the cloud lies straight ahead (-z in the eye).
    EXPECT_NEAR(e.frame[8], 1.0f, 1e-4f);
    EXPECT_EQ(e.lightCount, 0);
    // The balls carry their number and their turn (number x 113 plus the
    // spin, none here) with their entry above.
    int ball0 = 0;
    for (int i = 0; i < rm.sprites.count; ++i) {
        const TSprite& s = rm.sprites[i];
        EXPECT_LT(s.angle >> 10, layer->renderUsed);
        if (s.colour == 0) {
            ++ball0;
            EXPECT_EQ(s.angle & 1023, 0);
            EXPECT_FLOAT_EQ(s.halfWidth, 100.0f);
        }
        if (s.colour == 1) {
            EXPECT_EQ(s.angle & 1023, 113);
        }
        if (s.colour == 5) {
            EXPECT_EQ(s.angle & 1023, (5 * 113) % 360);
        }
    }
    EXPECT_GE(ball0, 1);
    EXPECT_EQ(CloudState.insideAmount, 0.0f);
    EXPECT_EQ(PrecipitationRequest, 0) << "type 3 is not overcast";
    ClearCurrentClouds();
    EXPECT_EQ(CurrentClouds, nullptr);
    EXPECT_EQ(CurrentCloudBalls, nullptr);
}

TEST_F(CloudFrame, VisibilityThroughTheCoverageGrid) {
    layer->Render();
    // Behind the cloud: its cell was covered four times.
    EXPECT_EQ(layer->Visibility(Vec3f{2000.0f, 2500.0f, 1000.0f}), 0.0f);
    // Nearer than the cloud.
    EXPECT_EQ(layer->Visibility(Vec3f{2000.0f, 1800.0f, 1000.0f}), 1.0f);
    // Straight below the camera: outside the grid.
    EXPECT_EQ(layer->Visibility(Vec3f{2000.0f, 1700.0f, 0.0f}), 1.0f);
    // Off to the side, behind nothing.
    EXPECT_EQ(layer->Visibility(Vec3f{2600.0f, 2500.0f, 1000.0f}), 1.0f);
    // Type 0, the Sky option off, the camera deep in a cloud.
    layer->SetType(0);
    EXPECT_EQ(layer->Visibility(Vec3f{2000.0f, 2500.0f, 1000.0f}), 1.0f);
    layer->SetType(3);
    SetOptions(0, 0);
    EXPECT_EQ(layer->Visibility(Vec3f{2000.0f, 2500.0f, 1000.0f}), 1.0f);
    SetOptions(1, 0);
    CloudState.insideAmount = 0.95f;
    EXPECT_EQ(layer->Visibility(Vec3f{2000.0f, 1800.0f, 1000.0f}), 0.0f);
}

// The grid cell of a point is truncated before it is tested: just beyond
// the left and top edges lies column and row 0, just beyond the right and
// bottom ones outside.
TEST_F(CloudFrame, VisibilityTruncatesTheCellBeforeTestingIt) {
    layer->Render();
    // Eye space is world space and the projection keeps it: x/w and y/w are
    // the point's x and y.
    layer->cameraMatrix.SetIdentity();
    CloudState.projection.SetIdentity();
    for (auto& row : CloudState.coverageCount) {
        for (int32_t& count : row) count = 0;
    }
    for (auto& row : CloudState.coverageDepth) {
        for (int32_t& depth : row) depth = 0;
    }
    const struct {
        float x, y;
        float visibility;
    } cases[] = {
        {-1.02f, 1.02f, 0.0f},   // column trunc(-0.32) = 0, row trunc(-0.24) = 0
        {-1.02f, 0.0f, 0.0f},    // column 0
        {0.0f, 1.02f, 0.0f},     // row 0
        {-1.07f, 0.0f, 1.0f},    // column trunc(-1.12) = -1
        {0.0f, 1.09f, 1.0f},     // row trunc(-1.08) = -1
        {1.0f, 0.0f, 1.0f},      // column 32
        {0.0f, -1.0f, 1.0f},     // row 24
        {0.99f, -0.99f, 0.0f},   // column 31, row 23
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layer->Visibility(Vec3f{c.x, c.y, -50.0f}), c.visibility) << c.x << " " << c.y;
    }
}

TEST_F(CloudFrame, InsideACloudTheBoardAndTheFog) {
    PlaceCamera(2000.0, 1990.0, 1000.0, 90.0f);
    layer->PreRender();
    TRenderManager& rm = RenderManager;
    layer->Render();
    EXPECT_EQ(CloudState.insideAmount, 1.0f);
    EXPECT_EQ(InCloudFogAlpha, 1.0f);
    EXPECT_EQ(InCloudFogRGB >> 24, 255u);
    // The board: two faces of CloBoard.mat in the sorted list.
    int boardFaces = 0;
    for (int i = 0; i < rm.sortedFaces.count; ++i) {
        if (rm.sortedFaces[i].material == CloudState.boardMaterial) ++boardFaces;
    }
    EXPECT_EQ(boardFaces, 2);
    EXPECT_EQ(layer->Visibility(Vec3f{2000.0f, 2500.0f, 1000.0f}), 0.0f) << "deep inside";
    // The next frame starts outside every cloud.
    rm.PrePreRenders();
    EXPECT_EQ(CloudState.insideAmount, 0.0f);
    EXPECT_EQ(InCloudFogAlpha, 0.0f);
}

TEST_F(CloudFrame, OvercastCloudsAskForPrecipitation) {
    layer->SetType(5);
    layer->Render();
    EXPECT_EQ(PrecipitationRequest, 1);
    EXPECT_EQ(RenderManager.sortedFaces.count, 2) << "a degenerate list keeps the flush going";
    // Without the board, no precipitation.
    PrecipitationRequest = 0;
    TMaterial* board = CloudState.boardMaterial;
    CloudState.boardMaterial = nullptr;
    layer->Render();
    EXPECT_EQ(PrecipitationRequest, 0);
    CloudState.boardMaterial = board;
}

TEST_F(CloudFrame, OutOfReachOrFogged) {
    // Sky option 0: R 0, nothing to draw this frame.
    SetOptions(0, 0);
    EXPECT_EQ(layer->PreRender(), 0);
    // Fogged out: no material current, nothing pushed.
    SetOptions(1, 0);
    layer->PreRender();
    TRenderManager& rm = RenderManager;
    const RenderLandServices kept = RenderLand;
    RenderLand.visibleThroughFog = [](const Vec3f&, float) { return 0; };
    rm.fogEnabled = 1;
    rm.material = CloudState.cloudMaterial;
    layer->Render();
    EXPECT_EQ(rm.material, nullptr);
    EXPECT_EQ(rm.sprites.count, 0);
    rm.fogEnabled = 0;
    RenderLand = kept;
}

TEST_F(CloudFrame, BallsTurnAgainstTheCameraRoll) {
    const double at[3] = {2000.0, 1700.0, 1000.0};
    Camera.SetCameraPos(at, 90.0f, 0.0f, 30.0f);
    layer->Render();
    EXPECT_EQ(CloudState.spinOffset, -30);
    const TRenderManager& rm = RenderManager;
    bool seen = false;
    for (int i = 0; i < rm.sprites.count; ++i) {
        if (rm.sprites[i].colour == 0) {
            EXPECT_EQ(rm.sprites[i].angle & 1023, 330);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
    // Looking nearly straight up the offset is frozen; then it goes on
    // from where it stood.
    Camera.SetCameraPos(at, 90.0f, 80.0f, 70.0f);
    layer->Render();
    EXPECT_EQ(CloudState.spinOffset, -30);
    EXPECT_EQ(CloudState.spinFrozen, 1);
    Camera.SetCameraPos(at, 90.0f, 0.0f, 10.0f);
    layer->Render();
    EXPECT_EQ(CloudState.spinFrozen, 0);
    EXPECT_EQ(CloudState.spinOffset, -30);
    EXPECT_EQ(CloudState.spinBase, -20);
}

TEST_F(CloudFrame, ThePointLightsNearACloudGoIntoItsEntry) {
    TLightPoint lamp{};
    lamp.pos[0] = 2000.0;
    lamp.pos[1] = 1900.0;
    lamp.pos[2] = 1000.0;
    lamp.range = 10.0f;
    lamp.intensity = 0.5f;
    lamp.color[0] = 1.0f;
    TLightPoint far = lamp;
    far.pos[1] = 9000.0;
    LightPoint_AddToRender(&lamp);
    LightPoint_AddToRender(&far);
    layer->Render();
    LightPoint_ClearRender();
    // The entry of the nearest cloud straight ahead (its towards axis is the
    // eye's z; the cells are visited from the south).
    const CloudRenderEntry* ahead = nullptr;
    for (int i = 0; i < layer->renderUsed && !ahead; ++i) {
        if (layer->entries[i].frame[8] > 0.999f) ahead = &layer->entries[i];
    }
    ASSERT_NE(ahead, nullptr);
    ASSERT_EQ(ahead->lightCount, 1) << "within 5 ranges plus the cloud's radius";
    EXPECT_NEAR(ahead->lightPositions[0][2], -200.0f, 1e-2f) << "camera space";
    EXPECT_NEAR(ahead->lightDirections[0][2], 1.0f, 1e-4f) << "towards the camera";
    EXPECT_EQ(ahead->lightRanges[0], 10.0f);
    EXPECT_EQ(ahead->lightIntensities[0], 0.5f);
    EXPECT_EQ(ahead->lightColours[0][0], 1.0f);
}

TEST_F(CloudFrame, FarBallsThinOutAtTheHighestLevel) {
    SetOptions(2, 3);
    const struct {
        double distance;
        float big, others, small;  // half widths of balls 0, 2 and 4; 0: not drawn
    } cases[] = {{8000.0, 128.125f, 62.5f, 64.0625f}, {13000.0, 175.0f, 0.0f, 87.5f}};
    for (const auto& c : cases) {
        PlaceCamera(2000.0, 2000.0 - c.distance, 1000.0, 90.0f);
        Camera.SetFOV(90.0f, 1.0f, 30000.0f);
        layer->PreRender();
        TRenderManager& rm = RenderManager;
        rm.sprites.count = rm.sortedList.count = 0;
        layer->Render();
        float halves[5] = {0, 0, 0, 0, 0};
        for (int i = 0; i < rm.sprites.count; ++i) {
            const TSprite& s = rm.sprites[i];
            if (s.colour < 5 && std::fabs(s.cx) < 40.0f && std::fabs(s.cz + static_cast<float>(c.distance)) < 60.0f) {
                halves[s.colour] = s.halfWidth;
            }
        }
        EXPECT_NEAR(halves[0], c.big, 1e-2f) << c.distance;
        EXPECT_NEAR(halves[2], c.others, 1e-2f) << c.distance;
        EXPECT_NEAR(halves[4], c.small, 1e-2f) << c.distance;
    }
}

// Sky 2 and LandShading 3 (R = 28000), a 90-degree view 30000 deep, looking
// south from the cell's north half with the cell's cloud 0 500 units ahead:
// the rows are visited from the south, so the camera's own row comes last,
// and its cloud must still find an entry and be drawn.
TEST_F(CloudFrame, TheNearestCloudsKeepTheirEntries) {
    SetOptions(2, 3);
    PlaceCamera(2000.0, 2500.0, 1000.0, 270.0f);
    Camera.SetFOV(90.0f, 1.0f, 30000.0f);
    ASSERT_EQ(layer->PreRender(), 2);
    TRenderManager& rm = RenderManager;
    rm.sprites.count = rm.sortedList.count = 0;
    layer->Render();
    EXPECT_GT(layer->renderUsed, 25 * 2) << "more clouds than 25 entries a placement hold";
    EXPECT_LE(layer->renderUsed, layer->renderCapacity);
    // The cloud ahead has its entry (its towards axis the eye's z) and its
    // big balls are drawn.
    bool entry = false;
    for (int i = 0; i < layer->renderUsed && !entry; ++i) {
        entry = layer->entries[i].frame[8] > 0.999f;
    }
    EXPECT_TRUE(entry);
    int ahead = 0;
    for (int i = 0; i < rm.sprites.count; ++i) {
        const TSprite& s = rm.sprites[i];
        if (s.colour < 4 && std::fabs(s.cx) < 1.0f && std::fabs(s.cy) < 1.0f && std::fabs(s.cz + 500.0f) < 1.0f) {
            EXPECT_LT(s.angle >> 10, layer->renderUsed);
            ++ahead;
        }
    }
    EXPECT_GE(ahead, 1) << "the nearest cloud is drawn";
}

// The sun's light vector gives the ratios the shadow queries project along
// and the shadow's strength: none with the light at -0.2 or higher, full at
// -1; a level light keeps the last ratios.
TEST_F(CloudFrame, RenderTakesTheLightRatiosAndTheShadowStrength) {
    const struct {
        float lx, ly, lz;
        float ratioX, ratioY;
        int strength;
    } cases[] = {
        {0.3f, -0.4f, -0.6f, -0.5f, 0.6666667f, 128},  // (-0.2 + 0.6) x 1.25 = 0.5
        {0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 255},
        {0.5f, 0.5f, -0.2f, -2.5f, -2.5f, 0},
        {0.9f, 0.1f, -0.1f, -9.0f, -1.0f, 0},
        {1.0f, 0.0f, 0.0f, -9.0f, -1.0f, 0},  // z 0: the ratios stay
    };
    for (const auto& c : cases) {
        SetSun(-c.lx, -c.ly, -c.lz, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        layer->Render();
        EXPECT_FLOAT_EQ(CloudState.lightRatioX, c.ratioX) << c.lz;
        EXPECT_FLOAT_EQ(CloudState.lightRatioY, c.ratioY) << c.lz;
        EXPECT_EQ(CloudState.shadowStrength, c.strength) << c.lz;
    }
}

// The landscape's reflection pass as the engine draws it: the host places
// the camera in the normal pass, then the reflection switches to pass 1 and
// draws the clouds through that same camera.
class CloudReflection : public CloudFrame {
protected:
    void SetUp() override {
        CloudFrame::SetUp();
        LandPassCode = 1;
    }
    void TearDown() override {
        LandPassCode = 0;
        CloudFrame::TearDown();
    }
    static void Place(double x, double y, double z, float azimuth, float tangage, float kren) {
        LandPassCode = 0;
        const double at[3] = {x, y, z};
        Camera.SetCameraPos(at, azimuth, tangage, kren);
        LandPassCode = 1;
    }
};

// The captured camera matrix has its third column negated, only the balls of
// even index within their cloud are drawn, and the roll does not turn them.
TEST_F(CloudReflection, EvenBallsThroughTheNegatedColumn) {
    Place(2000.0, -1000.0, 0.0, 90.0f, 0.0f, 30.0f);
    ASSERT_EQ(layer->PreRender(), 2);
    TRenderManager& rm = RenderManager;
    rm.sprites.count = rm.sortedList.count = 0;
    layer->Render();
    for (int i = 0; i < 16; ++i) {
        const float expected = i >= 8 && i < 12 ? -Camera.worldView.m[i] : Camera.worldView.m[i];
        EXPECT_EQ(layer->cameraMatrix.m[i], expected) << i;
    }
    EXPECT_EQ(CloudState.spinOffset, 0) << "no spin in a reflection";
    int drawn[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < rm.sprites.count; ++i) {
        const uint32_t ball = rm.sprites[i].colour;
        ASSERT_LT(ball, 6u);
        ++drawn[ball];
        EXPECT_EQ(rm.sprites[i].angle & 1023, static_cast<int>(ball * 113 % 360));
    }
    EXPECT_GT(drawn[0], 0);
    EXPECT_GT(drawn[2], 0);
    EXPECT_GT(drawn[4], 0);
    EXPECT_EQ(drawn[1], 0);
    EXPECT_EQ(drawn[3], 0);
    EXPECT_GT(drawn[5], 0) << "cloud 1's only ball is its ball 0";
}

// A cell is tested with its centre mirrored in z, below the water: from the
// water looking straight up, a layer 3000 units up has its mirrored cell
// behind the eye by less than the cell's 4000 and is passed on to its
// clouds; one 6000 up is not, though the layer itself lies in view.
TEST_F(CloudReflection, TheCellTestIsMirrored) {
    SetOptions(2, 0);  // R 8000
    const struct {
        float height;
        bool passed;
    } cases[] = {{3000.0f, true}, {6000.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        CloudHeight = c.height;
        Camera.SetFOV(90.0f, 1.0f, 30000.0f);
        Place(2000.0, 2000.0, 0.0, 0.0f, 90.0f, 0.0f);
        ASSERT_EQ(layer->PreRender(), 2);
        layer->cellOrigin[2] = -1.0f;  // no cell passed yet
        layer->Render();
        EXPECT_EQ(layer->cellOrigin[2] == c.height, c.passed);
    }
}

// Cells, clouds and balls are tested where the water shows them, mirrored
// in z: from 300 over the water, the layer at 1000 shows below the eye
// looking down, with cloud 0 in the middle of the view, and not at all
// looking up, though the layer itself lies in view there.
TEST_F(CloudReflection, TheLayerIsTestedWhereTheWaterShowsIt) {
    const struct {
        double y;
        float tangage;
        bool drawn;
    } cases[] = {
        {700.0, -45.0f, true},   // cloud 0's image 1300 ahead and 1300 below
        {2000.0, -90.0f, true},  // its image straight below
        {2000.0, 90.0f, false},  // the layer overhead, its image behind the eye
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tangage);
        Place(2000.0, c.y, 300.0, 90.0f, c.tangage, 0.0f);
        ASSERT_EQ(layer->PreRender(), 2);
        TRenderManager& rm = RenderManager;
        rm.sprites.count = rm.sortedList.count = 0;
        layer->Render();
        EXPECT_EQ(layer->renderUsed > 0, c.drawn);
        int centred = 0;
        for (int i = 0; i < rm.sprites.count; ++i) {
            const TSprite& s = rm.sprites[i];
            if (s.colour == 0 && std::fabs(s.cx) < 1.0f && std::fabs(s.cy) < 1.0f) ++centred;
        }
        EXPECT_EQ(centred > 0, c.drawn) << "cloud 0 in the middle of the view";
    }
}

TEST_F(CloudFrame, DestroyingTheCurrentLayerForgetsIt) {
    layer->Render();
    ASSERT_EQ(CurrentClouds, layer);
    effects.clear();
    GObj::SafeDelete(layer);
    EXPECT_EQ(CurrentClouds, nullptr);
    EXPECT_EQ(CurrentCloudBalls, nullptr);
    EXPECT_EQ(CloudState.cloudMaterial, nullptr);
    EXPECT_EQ(CloudState.visibleRange, 0.0f) << "no shadows of a layer that is gone";
    RenderCurrentClouds();  // nothing to draw
}

}  // namespace
