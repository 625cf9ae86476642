// Whole landscape frames of the sample map on the off-screen context
// (Mesa's llvmpipe on Linux), on the classic and on the vertex-buffer path:
// the frame protocol as the host drives it (pre-render, both passes, the
// flush), the camera circling the map's middle at 600 m, one step a frame.
// Each frame ends with glFinish, so the rasterising counts. The counters:
// frames a second, and the engine's share of the frame, that is the time
// outside the GL calls of the core table and the closing glFinish (the
// extension entry points, buffer draws and programs among them, count as
// the engine's).
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include "platform/Qmx.h"
#include "platform/WvkTest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 320, kHeight = 240;

using Clock = std::chrono::steady_clock;
// Nanoseconds spent inside the GL calls since the last reset.
int64_t GLNanos = 0;

struct Stopwatch {
    Clock::time_point start = Clock::now();
    ~Stopwatch() { GLNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count(); }
};

#define UX7_TIMED_CALL(result, name, params, args)        \
    result APIENTRY Timed##name params {                  \
        Stopwatch watch;                                  \
        return wvk::SystemGL().name args;                 \
    }
WVK_GL_CORE_CALLS(UX7_TIMED_CALL)
#undef UX7_TIMED_CALL

void TimeGLCalls() {
#define UX7_INSTALL(result, name, params, args) wvk::gl.name = &Timed##name;
    WVK_GL_CORE_CALLS(UX7_INSTALL)
#undef UX7_INSTALL
}

// The context, the engine's start-up and the sample installation's data.
void StartUp() {
    static bool started = false;
    if (started) return;
    started = true;
    if (!WvkTest_CreateContext(kWidth, kHeight)) std::abort();
    std::fflush(stderr);
    // The start-up and load reports are not part of the benchmark's output.
    std::FILE* saved = std::freopen("/dev/null", "w", stderr);
    (void)saved;
    QMX_SetDataRoot(UX7_SOURCE_DIR "/sample/data");
    RenderManager.Begin(32, 24);
    RenderManager.ResetDynamicFlags();
    TextureDeleteEnabled = 1;
    SetSun(0.3f, -0.5f, 0.8f, 0.45f, 0.65f, 0.3f, 1.0f, 0.95f, 0.85f);
    Camera.SetViewportCrop(static_cast<float>(kWidth) / kHeight, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0,
                           kWidth, kHeight);
    Camera.SetFOV(60.0f, 1.0f, 30000.0f);
    TimeGLCalls();
}

// The sample map on a path: 0 classic, 1 vertex buffers (with the
// extensions that path needs in the flag word).
void Load(int vertexBuffers) {
    RenderManager.sliderHardwareShaders->current = vertexBuffers;
    RenderManager.sliderTexLandQual->current = 3;
    if (vertexBuffers) {
        RenderManager.sliderTexFlags->flags = static_cast<int32_t>(kRfARBMultitextureExt | kRfTexEnvCombineExt |
                                                                    kRfSecondaryColorExt | kRfUseDither);
    }
    RenderManager.ComputeRenderFlags();
    // The same map again: forgotten first, so that it loads for this path.
    Landscape.UnloadMap();
    if (!Landscape.LoadMap("Sample/load.ini", nullptr, 0, 1) || LandTLMode != vertexBuffers) std::abort();
}

void Frame(int step, bool first) {
    const double angle = step * 0.05;
    const double position[3] = {3200.0 + 1500.0 * std::cos(angle), 3200.0 + 1500.0 * std::sin(angle), 600.0};
    Camera.SetCameraPos(position, static_cast<float>(angle * 57.29578 + 90.0), -12.0f, 0.0f);
    RenderManager.frameCounter++;
    RenderManager.PrePreRenders();
    const float view[6] = {0.3f, -0.5f, 0.8f, 0.0f, 0.0f, -1.0f};
    Landscape.PreRender(500.0f, first ? 1 : 0, view);
    RenderManager.PostPreRenders();
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    Landscape.CRender0(0);
    Landscape.CRender1(0);
    RenderManager.RenderFlush();
    RenderManager.PostRenders();
    gl.Finish();
}

void BM_SampleMapFrames(benchmark::State& state) {
    StartUp();
    Load(static_cast<int>(state.range(0)));
    int step = 0;
    Frame(step++, true);
    GLNanos = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) Frame(step++, false);
    const double total = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["engine_share"] = total > 0.0 ? 1.0 - static_cast<double>(GLNanos) / total : 0.0;
    state.SetLabel(state.range(0) ? "vertex buffers" : "classic");
}
BENCHMARK(BM_SampleMapFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
