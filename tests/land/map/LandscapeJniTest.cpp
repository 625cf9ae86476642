// The map and terrain natives of Landscape called through a real JVM on the
// host's off-screen context: the sample map loaded and unloaded, sizes, the
// pixel accessors in and out of the map, the terrain queries, short host
// arrays, and the two C exports found by name in the loaded library.
#include "land/LandState.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "platform/Qmx.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include "LandLayers.h"
#include "LandscapeJni.h"
#include "RenderNatives.h"
#include "SampleFiles.h"
#include "TempDir.h"

#include <dlfcn.h>

#include <string>
#include <cstdio>
#include <vector>

namespace {

class LandscapeNatives : public RenderNatives {
protected:
    void SetUp() override {
        RenderNatives::SetUp();
        landtest::ResetLandscape();
        landtest::CopySampleMaps(dir.Path());
        QMX_SetDataRoot(dir.Path().c_str());
        CallVoid("com/qorvex/ux7/engine/RenderContext", "Begin", "(II)V", 32, 24);
        RenderManager.ResetDynamicFlags();
        RenderManager.sliderHardwareShaders->current = 0;
        RenderManager.sliderTexLandQual->current = 3;
        TextureDeleteEnabled = 1;
        testhost::TakePrintedLines();
    }
    void TearDown() override {
        landtest::ReleaseLoadedMap();
        landtest::ResetLandscape();
        QMX_SetDataRoot("");
        RenderNatives::TearDown();
    }

    // cLoadMap; a failure shows what the load printed.
    bool LoadMap(const char* name, jintArray params, jint mode, bool reuse) {
        const bool loaded = CallBool(kLandscape, "cLoadMap", "(Ljava/lang/String;[IIZ)Z", env->NewStringUTF(name),
                                     params, mode, static_cast<jboolean>(reuse));
        if (!loaded && !env->ExceptionCheck()) {
            for (const std::string& line : testhost::TakePrintedLines()) printed += line + "\n";
        }
        return loaded;
    }
    jint Int(const char* method, jint x, jint y) { return CallInt(kLandscape, method, "(II)I", x, y); }
    jfloat Float(const char* method, float x, float y) { return CallFloat(kLandscape, method, "(FF)F", x, y); }
    void SetPixel(const char* method, jint x, jint y, jint value) {
        CallVoid(kLandscape, method, "(III)V", x, y, value);
    }
    static std::string Runtime(const std::string& text) { return "java.lang.RuntimeException: " + text; }

    // World coordinates of the middle of map pixel (c, r).
    static float X(float c) { return (c + 0.5f) * 200.0f; }
    static float Y(float r) { return (31.0f - r - 0.5f) * 200.0f; }

    testhost::TempDir dir;
    std::string printed;
};

template <class F>
F Export(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

int LandState() { return Export<int (*)()>("GetLandState")(); }

TEST_F(LandscapeNatives, SampleMapLoadsAndAnswersThroughTheJvm) {
    auto landState = Export<int (*)()>("GetLandState");
    auto heightAt = Export<float (*)(float, float)>("Landscape_HQ");
    ASSERT_NE(landState, nullptr);
    ASSERT_NE(heightAt, nullptr);
    EXPECT_EQ(CallInt(kLandscape, "getSizeXpix", "()I"), 0) << "nothing loaded yet";
    EXPECT_EQ(heightAt(X(20), Y(12)), 0.0f) << "every point outside before a load";
    EXPECT_EQ(landState(), 0);

    ASSERT_TRUE(LoadMap(kSample, nullptr, 0, true)) << printed;
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_EQ(landState(), 1);
    EXPECT_EQ(LandRebuildPending, 1);
    EXPECT_EQ(CallInt(kLandscape, "getSizeXpix", "()I"), 32);
    EXPECT_EQ(CallInt(kLandscape, "getSizeYpix", "()I"), 32);
    // The hill's top, code 120 = 224 m, on the triangles and by the export.
    EXPECT_EQ(Float("cHQ", 20 * 200.0f, (31 - 12) * 200.0f), 224.0f);
    EXPECT_EQ(heightAt(20 * 200.0f, (31 - 12) * 200.0f), 224.0f);
    EXPECT_EQ(Float("cH", 20 * 200.0f, (31 - 12) * 200.0f), 224.0f);
    EXPECT_GT(Float("cHmax", X(19), Y(12)), Float("cHmin", X(19), Y(12)));
    EXPECT_EQ(Float("cHQ_forestHeightHere", X(24), Y(21)), 16.0f);
    EXPECT_EQ(Float("cHQ_Air", X(24), Y(21)), Float("cHQ", X(24), Y(21)) + 16.0f);
    EXPECT_EQ(CallInt(kLandscape, "HQRoadTypeHere", "(FF)I", X(15), Y(16)), 1);
    EXPECT_TRUE(CallBool(kLandscape, "isWater", "(FF)Z", X(1), Y(10)));
    EXPECT_FALSE(CallBool(kLandscape, "isWater", "(FF)Z", X(20), Y(10)));
    EXPECT_EQ(CallInt(kLandscape, "estimateNoWater", "(III)I", 1, 10, 128), 0);
    EXPECT_EQ(CallInt(kLandscape, "estimateNoWater", "(III)I", 20, 10, 128), 255);
    const auto lines = testhost::TakePrintedLines();
    EXPECT_TRUE(LinesStartingWith(lines, "WARNING: TLandscape::LoadMap").empty());
}

// The host retries a map that failed to load: it stays unloaded until a
// load succeeds.
TEST_F(LandscapeNatives, AFailedMapRetriedStaysUnloaded) {
    std::remove((dir.Path() + "/MAPS/Sample/color.tga_table").c_str());
    EXPECT_FALSE(LoadMap(kSample, nullptr, 0, true));
    EXPECT_FALSE(LoadMap(kSample, nullptr, 0, true)) << "the retry is no map already loaded";
    EXPECT_EQ(LandState(), 0);
    EXPECT_EQ(testhost::TakeException(), "");
    landtest::CopySampleMaps(dir.Path());
    printed.clear();
    EXPECT_TRUE(LoadMap(kSample, nullptr, 0, true)) << printed;
    EXPECT_EQ(LandState(), 1);
}

TEST_F(LandscapeNatives, HeightQueriesTakeTheTrianglesOnTheClassicPathToo) {
    ASSERT_TRUE(LoadMap(kSample, nullptr, 0, true));
    ASSERT_EQ(LandTLMode, 0);
    // No level grids are built: the classic height follows level 3 (40 m up),
    // cHQ and Landscape_HQ the map's own triangles.
    auto heightAt = Export<float (*)(float, float)>("Landscape_HQ");
    const float x = 19.3f * 200.0f, y = (31 - 12.6f) * 200.0f;
    const float triangles = Landscape.TriangleHeightAt(x, y);
    EXPECT_EQ(Float("cHQ", x, y), triangles);
    EXPECT_EQ(heightAt(x, y), triangles);
    EXPECT_NE(Landscape.HeightAt(x, y), triangles);
}

TEST_F(LandscapeNatives, PixelAccessorsInsideAndOutsideTheMap) {
    ASSERT_TRUE(LoadMap(kSample, nullptr, 0, true));
    struct Case {
        int x, y;
        bool inside;
        const char* why;
    } cases[] = {
        {0, 0, true, "the sea's corner"},
        {20, 12, true, "the hill's top"},
        {12, 5, true, "the railway"},
        {31, 31, true, "the last pixel"},
        {-1, 0, false, "west of the map"},
        {32, 0, false, "east of the last column"},
        {0, 32, false, "south of the last row"},
        {0, -1, false, "north of the map"},
    };
    for (const Case& c : cases) {
        const int height = Int("getPixelMapH", c.x, c.y);
        const int type = Int("getPixelMapT", c.x, c.y);
        EXPECT_EQ(height, c.inside ? *Landscape.HeightMap.At(c.x, c.y) : 0) << c.why;
        EXPECT_EQ(type, c.inside ? *Landscape.TypeMap.At(c.x, c.y) : 0) << c.why;
    }
    EXPECT_EQ(Int("getPixelMapT", 12, 5), 64 | 1) << "the railway on lowland variant 1";
    EXPECT_EQ(Int("getPixelMapT", 0, 0), 28);
    EXPECT_EQ(Int("getPixelMapH", 20, 12), 120);

    // Setters write the low byte inside and always ask for a rebuild.
    LandRebuildPending = 0;
    SetPixel("setPixelMapH", 3, 4, 0x1FF);
    EXPECT_EQ(Int("getPixelMapH", 3, 4), 0xFF);
    EXPECT_EQ(LandRebuildPending, 1);
    LandRebuildPending = 0;
    SetPixel("setPixelMapH", 32, 0, 7);
    SetPixel("setPixelMapT", -1, 0, 7);
    EXPECT_EQ(LandRebuildPending, 1) << "outside: nothing written, a rebuild all the same";
    EXPECT_EQ(Int("getPixelMapH", 31, 0), *Landscape.HeightMap.At(31, 0));
}

TEST_F(LandscapeNatives, UnloadKeepsTheLayersAndTheNextLoadIsFull) {
    ASSERT_TRUE(LoadMap(kSample, nullptr, 0, true));
    const int owned = LandTexMan.count;
    // The same map again with reuse: nothing reloaded, still a success.
    ASSERT_TRUE(LoadMap(kSample, nullptr, 0, true));
    EXPECT_EQ(LandTexMan.count, owned);
    EXPECT_EQ(LandState(), 1);

    CallVoid(kLandscape, "cUnloadMap", "()V");
    EXPECT_EQ(LandState(), 0);
    EXPECT_EQ(LandRebuildPending, 1);
    EXPECT_EQ(Float("cHQ", 20 * 200.0f, (31 - 12) * 200.0f), 224.0f) << "the last map's layers still answer";
    EXPECT_EQ(Int("getPixelMapH", 20, 12), 120);

    // Reuse set, but the name was forgotten: a full load.
    SetPixel("setPixelMapH", 20, 12, 5);
    ASSERT_TRUE(LoadMap(kSample, nullptr, 0, true));
    EXPECT_EQ(Int("getPixelMapH", 20, 12), 120) << "the layers were read again";
    EXPECT_EQ(LandState(), 1);
}

TEST_F(LandscapeNatives, SegmentsOfTheParamsAreLevelled) {
    // Two points: one segment from (10, 10) to (13, 13); a third int pair is
    // not read (mode 3 uses one segment).
    jintArray params = Ints({10, 10, 13, 13, 99, 99});
    ASSERT_TRUE(LoadMap(kSample, params, 3, true));
    // The blocks whose north-west pixels are (9, 9) .. (12, 12) are code 0;
    // (14, 9) and (11, 16), on either side of them, lie in none of them.
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(Int("getPixelMapH", 9 + k + i, 9 + k + j), 0);
        }
    }
    EXPECT_NE(Int("getPixelMapH", 14, 9), 0);
    EXPECT_NE(Int("getPixelMapH", 11, 16), 0);
}

TEST_F(LandscapeNatives, ShortOrMissingArraysAreRefused) {
    // Two points need four ints.
    EXPECT_FALSE(LoadMap(kSample, Ints({1, 2, 3}), 2, true));
    EXPECT_EQ(testhost::TakeException(), Runtime("Landscape.cLoadMap: params: array of 3 elements, 4 needed"));
    EXPECT_EQ(LandState(), 0);
    // A null array is not read, whatever the point count.
    EXPECT_TRUE(LoadMap(kSample, nullptr, 8, true));

    EXPECT_FALSE(CallBool(kLandscape, "cRayHitHQ", "([F[F[F)Z", Floats({0, 0}), Floats({0, 0, 0}), Floats({0, 0, 0})));
    EXPECT_EQ(testhost::TakeException(), Runtime("Landscape.cRayHitHQ: start: array of 2 elements, 3 needed"));
    EXPECT_FALSE(CallBool(kLandscape, "cRayHitHQ", "([F[F[F)Z", Floats({0, 0, 0}), Floats({0, 0, 0}), nullptr));
    EXPECT_EQ(testhost::TakeException(), Runtime("Landscape.cRayHitHQ: hit: null array"));
    CallVoid(kLandscape, "cEQN", "([F)V", Floats({1, 2, 3}));
    EXPECT_EQ(testhost::TakeException(), Runtime("Landscape.cEQN: eq: array of 3 elements, 4 needed"));
}

TEST_F(LandscapeNatives, RayAndPlaneQueriesWriteTheirArrays) {
    ASSERT_TRUE(LoadMap(kSample, nullptr, 0, true));
    // Straight down onto the hill's top.
    jfloatArray hit = Floats({-1, -1, -1});
    ASSERT_TRUE(CallBool(kLandscape, "cRayHitHQ", "([F[F[F)Z", Floats({X(20), Y(12), 1000}),
                         Floats({X(20), Y(12), -1000}), hit));
    const std::vector<float> point = Read(hit);
    EXPECT_FLOAT_EQ(point[0], X(20));
    EXPECT_NEAR(point[2], Float("cHQ", X(20), Y(12)), 0.01f);
    // Above everything: no hit, the array untouched.
    jfloatArray missed = Floats({-1, -1, -1});
    EXPECT_FALSE(CallBool(kLandscape, "cRayHitHQ", "([F[F[F)Z", Floats({X(20), Y(12), 5000}),
                          Floats({X(21), Y(12), 5000}), missed));
    EXPECT_EQ(Read(missed), std::vector<float>({-1, -1, -1}));

    // eq[2] below 0 leaves eq[3]; 0 or more writes the plane constant.
    jfloatArray eq = Floats({X(19), Y(12), -1, 123});
    CallVoid(kLandscape, "cEQN", "([F)V", eq);
    std::vector<float> values = Read(eq);
    EXPECT_EQ(values[3], 123.0f);
    EXPECT_NEAR(values[0] * values[0] + values[1] * values[1] + values[2] * values[2], 1.0f, 1e-5f);
    eq = Floats({X(19), Y(12), 0, 123});
    CallVoid(kLandscape, "cEQN", "([F)V", eq);
    values = Read(eq);
    EXPECT_NE(values[3], 123.0f);
    // The plane holds the terrain point.
    const float z = Float("cHQ", X(19), Y(12));
    EXPECT_NEAR(values[0] * X(19) + values[1] * Y(12) + values[2] * z + values[3], 0.0f, 0.5f);
}

TEST_F(LandscapeNatives, FailedLoadReturnsFalseWithItsWarnings) {
    EXPECT_FALSE(LoadMap("Nowhere/load.ini", nullptr, 0, true));
    EXPECT_EQ(testhost::TakeException(), "");
    EXPECT_EQ(LandState(), 0);
    // What the load printed, through the host's printer.
    EXPECT_NE(printed.find("WARNING: Error: 'INTERNAL ERROR: Can't open file 'MAPS/Nowhere/load.ini''"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("WARNING: TLandscape::LoadMap('Nowhere/load.ini') - errors in loading"), std::string::npos);
}

}  // namespace
