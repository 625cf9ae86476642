/*
 * Puts the global state that effects read into a known condition before a test and takes it back
 * afterwards. SetUp freezes the clocks, the frame counter, the camera, the sun and the pending
 * set-up; a test then makes effects, and NextFrame moves the clocks and the counter together.
 * Effects passed to Hold are deleted in TearDown before the texture fixture beneath them goes. The
 * material helpers supply a look either in memory or as files.
 */
#include "EffectFixture.h"

#include "foundation/host/ErrorReport.h"
#include "foundation/sys/EngineTime.h"
#include "platform/CrtRand.h"
#include "platform/Qmx.h"
#include "render/camera/Camera.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include <cstring>

namespace fxtest {

void EffectTest::SetUp() {
    TextureTest::SetUp();
    QMX_SetGameTime(10000);
    QMX_FreezeRealTime(1, 50000);
    StampFrameRealTime();
    // More than 8 frames past an effect's initial lastFrame of -1, so effects made here begin as
    // restarting unless a test lowers the counter.
    RenderManager.frameCounter = 100;
    std::memset(FrameStats, 0, sizeof FrameStats);
    PendingEffect = TEffect3DInit();
    CrtSrand(7);
    Camera = TCamera();
    VisibilityFactor = 1.0f;
    PlaceCamera(0.0, 0.0, 0.0);
    // A sun whose lit sprites keep their colours: ambient 1 and more.
    SetSun(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
}

void EffectTest::TearDown() {
    // Deletes in reverse order of creation, so an effect goes before those made earlier.
    for (auto it = effects.rbegin(); it != effects.rend(); ++it) GObj::SafeDelete(*it);
    effects.clear();
    PendingEffect = TEffect3DInit();
    QMX_FreezeRealTime(0, 0);
    TextureTest::TearDown();
}

void EffectTest::PlaceCamera(double x, double y, double z, float azimuth, float tangage) {
    ASSERT_EQ(Camera.SetViewportCrop(1.0f, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight), 1);
    Camera.SetFOV(90.0f, 1.0f, 10000.0f);
    const double p[3] = {x, y, z};
    Camera.SetCameraPos(p, azimuth, tangage, 0.0f);
}

void EffectTest::NextFrame(int64_t ms) {
    QMX_AdvanceGameTime(ms);
    // The real clock stays frozen and is frozen anew ms later, so time spent running the test does
    // not enter the steps.
    QMX_FreezeRealTime(1, QMX_GetRealTime() + ms);
    StampFrameRealTime();
    ++RenderManager.frameCounter;
}

TMaterial* EffectTest::PlainMaterial(uint32_t flags, float far) {
    auto* m = new TMaterial;
    auto* layer = new MaterialLayer;
    layer->visibleDistanceFar = far;
    m->layers[0] = layer;
    m->presentLayers = 1;
    m->visibleLayers = 1;
    m->flags = flags;
    held.push_back(m);
    return m;
}

void PutMaterialFiles(const testhost::TempDir& dir, const std::string& name, const std::string& general,
                      const std::string& layer) {
    dir.Write(name + ".tga", fixtures::TgaOf(2, 2, 4, fixtures::Bytes(16, 0xFF)));
    // The texture lies beside the material and is named without its folder: fx/spark.mat refers to
    // spark.mat.tga. For a name without a slash, npos + 1 wraps to 0 and the whole name is kept.
    const std::string base = name.substr(name.find_last_of('/') + 1);
    dir.Write(name, "[ClassInfo]\nClassName TMaterial\n[General]\n" + general + "\n[Layer0]\nTextureName " + base +
                        ".tga\ntfBlend 1\n" + layer + "\n");
}

}  // namespace fxtest
