// Frames drawn into the off-screen buffer and read back: a smoke trail's
// ribbon across the view, and the in-cloud board over the whole view with
// the flush.
#include "effects/CurrentClouds.h"
#include "effects/clouds/Clouds1.h"
#include "effects/particles/ParticlesSystem.h"
#include "platform/WvkTest.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"

#include "CloudFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Rgb {
    int r, g, b;
};

class OffscreenFrame : public fxtest::CloudTest {
protected:
    static void Clear() {
        gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static Rgb At(int x, int y) {
        gl.Finish();
        const unsigned char* p = WvkTest_ColorBuffer() + 4 * (static_cast<size_t>(y) * kWidth + x);
        return Rgb{p[0], p[1], p[2]};
    }
};

TEST_F(OffscreenFrame, ASmokeTrailAcrossTheView) {
    PutMaterial("fx/trail.mat");
    Put("fx/trail.eff",
        "[ClassInfo]\nClassName TSmokeTrailParams\n[General]\nnParticles 64\nFinishTime -1\nLiveTime 10\nWind 0\n"
        "Size 2 2\nRnd 0\nColor0 1 1 1 1\nColor1 1 1 1 1\nMatName trail.mat\nSegmentLen 2\n"
        "MaxObjectVelocity 10\n");
    PendingEffect.SetParamFileName("fx/trail.eff");
    auto* trail = Hold(new TSmokeTrail);
    // The emitter flies from left to right 20 units ahead of the camera.
    for (float y = 10.0f; y >= -10.0f; y -= 2.0f) {
        trail->SetPos(Vec3f{20.0f, y, 0.0f});
        trail->state = kEffectRunning;
        trail->time = 5.0f;
        trail->dt = 0.01f;
        trail->Update();
    }
    ASSERT_GT(trail->ringCount, 8);
    Clear();
    trail->Render();
    const Rgb centre = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 200) << "the ribbon crosses the middle";
    EXPECT_EQ(centre.r, centre.b) << "white smoke";
    const Rgb above = At(kWidth / 2, kHeight - 2);
    EXPECT_EQ(above.r, 0) << "nothing above the ribbon";
}

TEST_F(OffscreenFrame, TheInCloudBoardCoversTheView) {
    PutCloudFiles();
    Clouds1* layer = LoadLayer(3);
    CloudState.patternsBuilt = 1;
    std::memset(CloudState.patterns, 1, sizeof CloudState.patterns);
    PlaceCamera(2000.0, 1990.0, 1000.0, 90.0f);  // inside cloud 0
    ASSERT_EQ(layer->PreRender(), 2);
    CurrentClouds = layer;
    Clear();
    TRenderManager& rm = RenderManager;
    rm.PostPreRenders();
    RenderCurrentClouds();
    ASSERT_EQ(InCloudFogAlpha, 1.0f);
    rm.RenderFlush();
    // The board's colour: (1 x 0.37 + 0.5 x 0.47) x 1.2 + 0.5 x 0.5 x 0.2,
    // opaque, over every corner and the middle.
    for (const auto& xy : {std::pair<int, int>{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth / 2, kHeight / 2}}) {
        const Rgb p = At(xy.first, xy.second);
        EXPECT_NEAR(p.r, 198, 2) << xy.first << " " << xy.second;
        EXPECT_NEAR(p.g, 198, 2);
        EXPECT_NEAR(p.b, 198, 2);
    }
    rm.PostRenders();
    EXPECT_EQ(CurrentClouds, nullptr) << "forgotten at the end of the frame";
}

}  // namespace
