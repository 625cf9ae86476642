// The host-cell natives of Landscape through a real JVM on the sample map:
// the visible land's 2-D box, the visibility bits of a grid of host cells,
// the static-actor marks and the trees of an actor cell.
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "platform/Qmx.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include "LandLayers.h"
#include "LandscapeJni.h"
#include "RenderNatives.h"
#include "SampleFiles.h"
#include "TempDir.h"

#include <climits>
#include <string>
#include <vector>

namespace {

class LandVisibility : public RenderNatives {
protected:
    void SetUp() override {
        RenderNatives::SetUp();
        landtest::ResetLandscape();
        landtest::CopySampleMaps(dir.Path());
        QMX_SetDataRoot(dir.Path().c_str());
        CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
        RenderManager.ResetDynamicFlags();
        RenderManager.sliderHardwareShaders->current = 0;
        TextureDeleteEnabled = 1;
        ASSERT_TRUE(CallBool(kLandscape, "cLoadMap", "(Ljava/lang/String;[IIZ)Z", env->NewStringUTF("Sample/load.ini"),
                             nullptr, 0, static_cast<jboolean>(true)));
        testhost::TakePrintedLines();
    }
    void TearDown() override {
        landtest::ReleaseLoadedMap();
        landtest::ResetLandscape();
        QMX_SetDataRoot("");
        RenderNatives::TearDown();
    }
    // Over (x, y) at height z looking north (azimuth 90) down by 'tangage'.
    void Place(double x, double y, double z, float azimuth, float tangage) {
        Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        Camera.SetFOV(60.0f, 1.0f, 20000.0f);
        const double position[3] = {x, y, z};
        Camera.SetCameraPos(position, azimuth, tangage, 0.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
    }
    bool Cells(int x0, int y0, int nx, int ny, int cell, jintArray bits) {
        return CallBool(kLandscape, "ComputeVisibilityOfLandCells", "(FIIIIIIII[I)Z", 5000.0f, x0, y0, nx, ny, cell, 0,
                        0, 50, bits);
    }
    static bool Bit(const std::vector<jint>& words, int k) { return (static_cast<uint32_t>(words[k >> 5]) >> (k & 31)) & 1u; }
    bool Marked(int x, int y) const {
        const TLandscape& land = Landscape;
        return (land.ActorCellBits[y * (land.ActorCellBitsW / 8) + x / 8] >> (x & 7)) & 1;
    }

    testhost::TempDir dir;
};

TEST_F(LandVisibility, CellsBeforeTheCameraAreVisibleAndThoseBehindItAreNot) {
    Place(3200.0, 1000.0, 300.0, 90.0f, -10.0f);
    // Cells of 400 m: a 16 x 16 grid over the map.
    jintArray bits = Ints(std::vector<jint>(8, -1));
    ASSERT_TRUE(Cells(0, 0, 16, 16, 400, bits));
    const std::vector<jint> words = Read(bits);
    // North of the camera (y 2000..2400, x 3200..3600) seen; south of it not.
    EXPECT_TRUE(Bit(words, 5 * 16 + 8));
    EXPECT_FALSE(Bit(words, 0 * 16 + 8));
    EXPECT_FALSE(Bit(words, 1 * 16 + 0)) << "far to the side behind";

    // A grid wholly behind the camera: false, the array untouched.
    jintArray behind = Ints(std::vector<jint>(1, 77));
    EXPECT_FALSE(Cells(0, -10, 4, 4, 200, behind));
    EXPECT_EQ(Read(behind), std::vector<jint>({77}));
    // A range below the near distance sees nothing.
    EXPECT_FALSE(CallBool(kLandscape, "ComputeVisibilityOfLandCells", "(FIIIIIIII[I)Z", 0.5f, 0, 0, 16, 16, 400, 0, 0,
                          50, bits));
    EXPECT_EQ(Camera.farDistance, 20000.0f) << "the camera's range is restored";
    // Too short an array is refused.
    EXPECT_FALSE(Cells(0, 0, 16, 16, 400, Ints({0, 0})));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: Landscape.ComputeVisibilityOfLandCells: bits: array of 2 elements, 8 needed");
}

// Host cells of the largest sizes, up to INT_MAX metres, reach millions of
// pixels past the map on every side; each is answered as any other cell.
// A 2 x 2 grid from cell (-1, -1): the two cells south of y = 0 lie wholly
// behind the camera, 1 km south of it; the two north of it reach ahead. The
// box test only drops a box wholly outside one plane, so it keeps both, the
// one west of x = 0 too, whose land the camera does not see.
TEST_F(LandVisibility, CellsOfTheLargestSizesAreAnsweredAsAnyOther) {
    Place(3200.0, 1000.0, 300.0, 90.0f, -10.0f);
    for (const int cell : {1000000, 123456789, INT_MAX}) {
        jintArray bits = Ints({-1});
        ASSERT_TRUE(Cells(-1, -1, 2, 2, cell, bits)) << cell;
        EXPECT_EQ(Read(bits), std::vector<jint>({1 << 2 | 1 << 3})) << cell;
    }
}

// Origins and sizes that put a cell's pixels beyond the int range: its edges
// lie as far past the map as they are. Cells far ahead or behind are not
// seen, and no such cell marks a pixel: from row -200 of INT_MAX metres a
// cell's south edge falls just past the largest int and its north edge just
// below it, wholly south of the map; an origin at INT_MAX plus the index
// lies past it too.
TEST_F(LandVisibility, CellsBeyondTheIntRangeAreNotSeenAndMarkNothing) {
    Place(3200.0, 1000.0, 300.0, 90.0f, -10.0f);
    for (const int origin : {INT_MAX, INT_MIN}) {
        jintArray bits = Ints({77});
        EXPECT_FALSE(Cells(origin, origin, 2, 2, INT_MAX, bits)) << origin;
        EXPECT_EQ(Read(bits), std::vector<jint>({77})) << origin;
    }
    const struct {
        int x0, y0, nx, ny;
    } grids[] = {{0, -200, 1, 1}, {-1, -201, 2, 2}, {INT_MAX, INT_MAX, 2, 2}, {INT_MIN, INT_MIN, 2, 2}};
    for (const auto& g : grids) {
        CallVoid(kLandscape, "MarkStaticActorsCells", "(IIIII[I)V", g.x0, g.y0, g.nx, g.ny, INT_MAX, Ints({-1}));
        EXPECT_EQ(testhost::TakeException(), "");
    }
    int marked = 0;
    for (int i = 0; i < Landscape.ActorCellBits.count; ++i) marked += Landscape.ActorCellBits[i] != 0;
    EXPECT_EQ(marked, 0);
}

TEST_F(LandVisibility, TheVisibleBoxLiesAheadOfTheCamera) {
    Place(3200.0, 1000.0, 500.0, 90.0f, -30.0f);
    jfloatArray box = Floats({0, 0, 0, 0});
    ASSERT_TRUE(CallBool(kLandscape, "Compute2DBoundBoxOfVisibleLand", "(FII[F)Z", 4000.0f, 0, 0, box));
    const std::vector<float> b = Read(box);
    EXPECT_LT(b[0], 3200.0f);
    EXPECT_GT(b[2], 3200.0f);
    EXPECT_GT(b[3], 1000.0f + 500.0f) << "it reaches north";
    EXPECT_LT(b[1], b[3]);
    EXPECT_GT(b[1], 1000.0f - 400.0f) << "little behind the camera";

    // Looking up from above every height: nothing of the slab is seen.
    Place(3200.0, 1000.0, 5000.0, 90.0f, 60.0f);
    jfloatArray none = Floats({9, 9, 9, 9});
    EXPECT_FALSE(CallBool(kLandscape, "Compute2DBoundBoxOfVisibleLand", "(FII[F)Z", 4000.0f, 0, 0, none));
    EXPECT_EQ(Read(none), std::vector<float>({9, 9, 9, 9}));
}

// Straight down with a 90 degree view and a 2 km range: the far corners lie
// 2 km below the eye and 2 km out on both axes, so every eye-corner edge
// leaves the slab at a point (h_eye - z) out on both axes; the far edges
// lie below the slab. The sample's heights run from 0 to 224 m.
TEST_F(LandVisibility, AStraightDownViewGivesTheBoxOfItsSlab) {
    ASSERT_EQ(Landscape.HeightMin, 0.0f);
    ASSERT_EQ(Landscape.HeightMax, 224.0f);
    struct Case {
        double eye;
        int low, high;
        float box[4];
        const char* why;
    } cases[] = {
        // zl = 100, zh = 224: the eye above the slab, its bottom reached 900 m out.
        {1000.0, 100, 0, {2300.0f, 100.0f, 4100.0f, 1900.0f}, "the slab's bottom, 900 m out"},
        // zl = -50, zh = 324: the eye inside the slab; the bottom 250 m out.
        {200.0, -50, 100, {2950.0f, 750.0f, 3450.0f, 1250.0f}, "the eye itself and the slab's bottom"},
    };
    for (const Case& c : cases) {
        Camera.SetViewportCrop(1.0f, kWidth, kWidth, 0, 0, kWidth, kWidth, 0, 0, kWidth, kWidth);
        Camera.SetFOV(90.0f, 1.0f, 20000.0f);
        const double position[3] = {3200.0, 1000.0, c.eye};
        Camera.SetCameraPos(position, 90.0f, -90.0f, 0.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        jfloatArray box = Floats({0, 0, 0, 0});
        ASSERT_TRUE(CallBool(kLandscape, "Compute2DBoundBoxOfVisibleLand", "(FII[F)Z", 2000.0f, c.low, c.high, box));
        const std::vector<float> b = Read(box);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], c.box[i], 0.05f) << c.why << " " << i;
    }
}

TEST_F(LandVisibility, AnOrthographicCameraIsAnInternalError) {
    Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
    Camera.SetOrtho(100.0f, 1.0f, 1000.0f);
    EXPECT_FALSE(CallBool(kLandscape, "Compute2DBoundBoxOfVisibleLand", "(FII[F)Z", 4000.0f, 0, 0, Floats({0, 0, 0, 0})));
    EXPECT_NE(testhost::TakeException().find("Unexpected 'Ortho' camera in land visibility"), std::string::npos);
    EXPECT_FALSE(CallBool(kLandscape, "ComputeVisibilityOfLandCells", "(FIIIIIIII[I)Z", 5000.0f, 0, 0, 4, 4, 400, 0, 0,
                          50, Ints({0})));
    EXPECT_NE(testhost::TakeException().find("Unexpected 'Ortho' camera in land visibility"), std::string::npos);
}

TEST_F(LandVisibility, StaticActorCellsMarkThePixelsUnderThemInsideTheMap) {
    // Two 400 m cells of a 2 x 2 grid from (-1, 0) cells: cell (0, 0) lies west
    // of the map, (1, 1) over pixels 0..2 x 27..29 (rows from the north).
    const jint word = (1 << 0) | (1 << 3);
    CallVoid(kLandscape, "MarkStaticActorsCells", "(IIIII[I)V", -1, 0, 2, 2, 400, Ints({word}));
    EXPECT_EQ(testhost::TakeException(), "");
    // Cell (0, 0): x -400..0 -> columns -2..1, rows 29..31: only columns 0, 1.
    EXPECT_TRUE(Marked(0, 31));
    EXPECT_TRUE(Marked(1, 29));
    EXPECT_FALSE(Marked(2, 31));
    // Cell (1, 1): x 0..400, y 400..800 -> columns 0..3, rows 27..29.
    EXPECT_TRUE(Marked(3, 27));
    EXPECT_FALSE(Marked(4, 27));
    EXPECT_FALSE(Marked(0, 26));
    // A null array and an empty grid do nothing.
    CallVoid(kLandscape, "MarkStaticActorsCells", "(IIIII[I)V", 0, 0, 2, 2, 400, nullptr);
    CallVoid(kLandscape, "MarkStaticActorsCells", "(IIIII[I)V", 0, 0, 0, 5, 400, Ints({-1}));
    EXPECT_FALSE(Marked(10, 10));
    // 40 cells need two words: one is refused and marks nothing.
    CallVoid(kLandscape, "MarkStaticActorsCells", "(IIIII[I)V", 5, 5, 8, 5, 200, Ints({-1}));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: Landscape.MarkStaticActorsCells: bits: array of 1 elements, 2 needed");
    EXPECT_FALSE(Marked(5, 26));
}

TEST_F(LandVisibility, TreesOfAnActorCellAreRecordedOnTheVertexBufferPath) {
    LandTLMode = 1;
    const int count = Landscape.ActorCellList.count;
    const int keys = Landscape.ActorCellHash.count;
    // No pair of kind 7: nothing recorded.
    CallVoid(kLandscape, "MarkActorCellWithTrees", "(III[II)V", 7, 2, 3, Ints({1, 10, 2, 20}), 4);
    EXPECT_EQ(Landscape.ActorCellHash.count, keys);
    EXPECT_EQ(Landscape.ActorCellList.count, count);

    // Two pairs of kind 5 (the high bits of the first word do not count); an
    // odd last int is not a pair.
    CallVoid(kLandscape, "MarkActorCellWithTrees", "(III[II)V", 5, -2, 3,
             Ints({5, 100, 6, 200, 5 | 0x18000, 300, 5}), 7);
    const int32_t key = (-2 + 4096) | ((3 + 4096) << 16);
    const int32_t* at = Landscape.ActorCellHash.Find(key);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(*at, count);
    const TArray<int32_t>& list = Landscape.ActorCellList;
    ASSERT_EQ(list.count, count + 5);
    EXPECT_EQ(list[count], 2);
    EXPECT_EQ(list[count + 1], 5);
    EXPECT_EQ(list[count + 2], 100);
    EXPECT_EQ(list[count + 3], 5 | 0x18000);
    EXPECT_EQ(list[count + 4], 300);

    // A record bigger than one growth step still fits.
    std::vector<jint> many;
    for (int i = 0; i < 2000; ++i) {
        many.push_back(5);
        many.push_back(i);
    }
    CallVoid(kLandscape, "MarkActorCellWithTrees", "(III[II)V", 5, 0, 0, Ints(many), static_cast<jint>(many.size()));
    EXPECT_EQ(Landscape.ActorCellList.count, count + 5 + 1 + 4000);
    EXPECT_EQ(Landscape.ActorCellList[count + 5 + 4000], 1999);

    // A count beyond the array is refused; on the classic path nothing is kept.
    CallVoid(kLandscape, "MarkActorCellWithTrees", "(III[II)V", 5, 1, 1, Ints({5, 1}), 4);
    EXPECT_NE(testhost::TakeException().find("array of 2 elements, 4 needed"), std::string::npos);
    LandTLMode = 0;
    const int before = Landscape.ActorCellList.count;
    CallVoid(kLandscape, "MarkActorCellWithTrees", "(III[II)V", 5, 1, 1, Ints({5, 1}), 2);
    EXPECT_EQ(Landscape.ActorCellList.count, before);
}

}  // namespace
