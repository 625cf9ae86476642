// The natives of EffClouds through a real JVM: a layer's life from Load to
// Destroy, the frame's current layer, the queries, and what the host gets
// for bad handles, short arrays and failed loads.
#include "effects/CloudBalls.h"
#include "effects/CurrentClouds.h"
#include "effects/clouds/Clouds1.h"

#include "CloudFixture.h"
#include "EffectFixture.h"
#include "EffectNatives.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr const char* kClouds = "com/qorvex/ux7/engine/EffClouds";

class EffCloudsNatives : public fxtest::EffectNatives {
protected:
    void SetUp() override {
        EffectNatives::SetUp();
        Reset();
        Put("effects/clouds/cloudata.txt", fxtest::kCloudData);
        fxtest::PutMaterialFiles(dir, "effects/clouds/Cloud.mat", "tfShouldSort 1\ntfSpriteLight 1");
        fxtest::PutMaterialFiles(dir, "effects/clouds/CloBoard.mat", "tfShouldSort 1");
        RenderManager.sliderSky->current = 1;
        RenderManager.sliderLandShading->current = 0;
    }
    void TearDown() override {
        EffectNatives::TearDown();
        Reset();
    }
    static void Reset() {
        CloudState = CloudStatics();
        CloudHeight = 1000.0f;
        CloudTypeAtLoad = 0;
        ClearCurrentClouds();
        PrecipitationRequest = 0;
    }
    // new EffClouds(type, height): the layer's handle, 0 when it failed.
    jint Load(int type, float height) {
        jclass c = Cls(kClouds);
        jobject layer = env->NewObject(c, env->GetMethodID(c, "<init>", "(IF)V"), type, height);
        env->ExceptionCheck();
        return Keep(HandleOf(layer));
    }
};

TEST_F(EffCloudsNatives, ALayerFromLoadToDestroy) {
    const jint h = Load(3, 800.0f);
    ASSERT_NE(h, 0);
    auto* layer = HandleAs<Clouds1>(h);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(CloudHeight, 800.0f);
    EXPECT_EQ(CloudTypeAtLoad, 3);
    EXPECT_EQ(layer->cloudCount, 2);

    EXPECT_EQ(CallInt(kClouds, "PreRender", "(I)I", h), 2);
    EXPECT_EQ(CurrentClouds, layer);
    CallVoid(kClouds, "Render", "(I)V", h);
    EXPECT_EQ(CallFloat(kClouds, "GetVisibility", "(IFFFFFF)F", h, 9.0f, 9.0f, 9.0f, 10.0f, 0.0f, 0.0f), 1.0f);
    // Type 3's first cell is filled: a cloud of the camera's cell.
    jfloatArray at = Floats({0, 0, 0});
    EXPECT_TRUE(CallBool(kClouds, "GetRandomCloudPos", "(I[F)Z", h, at));
    const std::vector<float> p = Read(at);
    EXPECT_TRUE((p[0] == 2000.0f && p[2] == 800.0f) || (p[0] == 3000.0f && p[2] == 820.0f)) << p[0] << " " << p[2];
    EXPECT_FALSE(CallBool(kClouds, "GetRandomCloudPos", "(I[F)Z", h, Floats({0, 0})));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: EffClouds.GetRandomCloudPos: array of 2 elements, 3 needed");

    CallVoid(kClouds, "SetType", "(II)V", h, 5);
    EXPECT_EQ(layer->type, 5);
    EXPECT_EQ(CloudTypeAtLoad, 3) << "the shadow queries keep the type at load";
    CallVoid(kClouds, "SetHeight", "(IF)V", h, 1200.0f);
    EXPECT_EQ(CloudHeight, 1200.0f);
    // Sky option 0: nothing to draw, no current layer.
    RenderManager.sliderSky->current = 0;
    EXPECT_EQ(CallInt(kClouds, "PreRender", "(I)I", h), 0);
    EXPECT_EQ(CurrentClouds, nullptr);
    RenderManager.sliderSky->current = 1;
    CallInt(kClouds, "PreRender", "(I)I", h);
    ASSERT_EQ(CurrentClouds, layer);

    // Destroy deletes the layer at once; it stops being current and its
    // handle stops working.
    CallVoid(kClouds, "Destroy", "(I)V", h);
    EXPECT_EQ(CurrentClouds, nullptr);
    EXPECT_EQ(HandleAs<Clouds1>(h), nullptr);
    CallVoid(kClouds, "SetType", "(II)V", h, 1);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object Clouds is corrupted");
}

// A camera far off and rolled far round, at finite values: the cloud window
// is held within the ints around it, and the balls turn as for the roll's
// whole degrees modulo 360.
TEST_F(EffCloudsNatives, TheCameraFarOffAndRolledFarRound) {
    const jint h = Load(3, 800.0f);
    ASSERT_NE(h, 0);
    const struct {
        std::vector<double> camera;
        int windowX, windowY;
    } cases[] = {
        {{3e38, -3e38, 0.0, 0.0, 0.0, 40.0}, INT_MAX - 8, INT_MIN + 8},
        {{-1e30, 1e30, 0.0, 0.0, 0.0, 4e9 + 40.0}, INT_MIN + 8, INT_MAX - 8},
    };
    int spin = 0;
    for (const auto& c : cases) {
        PlaceCamera(c.camera);
        EXPECT_EQ(CallInt(kClouds, "PreRender", "(I)I", h), 2);
        CallVoid(kClouds, "Render", "(I)V", h);
        EXPECT_EQ(CloudState.windowX, c.windowX);
        EXPECT_EQ(CloudState.windowY, c.windowY);
        if (&c != cases) {
            EXPECT_EQ(CloudState.spinOffset, spin) << "4e9 + 40 degrees turn as 40";
        }
        spin = CloudState.spinOffset;
    }
    EXPECT_EQ(testhost::TakeException(), "");
}

TEST_F(EffCloudsNatives, FailedLoads) {
    Put("effects/clouds/Cloud.mat", "no material");
    EXPECT_EQ(Load(1, 500.0f), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: Hm");
    Put("effects/clouds/cloudata.txt", "[Field5.clo]\n");
    EXPECT_EQ(Load(1, 500.0f), 0);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: INTERNAL ERROR: Can't find '[Clou09.clo]' in file "
              "'effects/clouds/cloudata.txt'\n");
    testhost::TakePrintedLines();
}

TEST_F(EffCloudsNatives, BadHandlesAreRefused) {
    const std::string text = "java.lang.RuntimeException: internal pointer to object Clouds is corrupted";
    const jint bad = 4242;
    EXPECT_EQ(CallInt(kClouds, "PreRender", "(I)I", bad), 0);
    EXPECT_EQ(testhost::TakeException(), text);
    CallVoid(kClouds, "Render", "(I)V", bad);
    EXPECT_EQ(testhost::TakeException(), text);
    CallVoid(kClouds, "Destroy", "(I)V", bad);
    EXPECT_EQ(testhost::TakeException(), text);
    CallVoid(kClouds, "SetHeight", "(IF)V", bad, 3.0f);
    EXPECT_EQ(testhost::TakeException(), text);
    EXPECT_EQ(CallFloat(kClouds, "GetVisibility", "(IFFFFFF)F", bad, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(testhost::TakeException(), text);
    EXPECT_FALSE(CallBool(kClouds, "GetRandomCloudPos", "(I[F)Z", bad, Floats({0, 0, 0})));
    EXPECT_EQ(testhost::TakeException(), text);
    EXPECT_EQ(CloudHeight, 1000.0f);
}

}  // namespace
