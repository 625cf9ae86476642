// Whole landscape frames of the sample map on the off-screen context
// (Mesa's llvmpipe on Linux), on the classic and on the vertex-buffer path:
// the frame protocol as the host drives it (pre-render, both passes, the
// flush), the camera circling the map's middle at 600 m, one step a frame,
// a turn in 126 steps. Each frame ends with glFinish, so the rasterising
// counts.
//
// BM_SampleMapFrames: frames a second.
//
// BM_SampleMapFramesOverBareGL: the same frames against bare GL. A turn of
// frames is recorded call by call (GLTape), and every ninth recording is
// checked to draw the engine's pixels; then each engine frame is followed by
// the playback of its own recording (from the state that frame left), both
// timed: engine_ms, bare_ms, their ratio, and the engine's share of its
// frame, 1 - bare / engine. (A stopwatch around each GL call cannot give
// that share: the frame switches into the reflection's pbuffer context and
// back outside the GL tables, and Mesa does much of its drawing there.)
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include "GLInterpose.h"
#include "GLTape.h"
#include "platform/Qmx.h"
#include "platform/WvkTest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kStepsPerTurn = 126;

using Clock = std::chrono::steady_clock;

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
    const double angle = 2.0 * 3.14159265358979 * (step % kStepsPerTurn) / kStepsPerTurn;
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
    for (auto _ : state) Frame(step++, false);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) ? "vertex buffers" : "classic");
}
BENCHMARK(BM_SampleMapFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The GL state a frame starts from, kept while the engine draws it and put
// back before its recording is played: the attributes and the matrices
// (what the engine keeps from one frame to the next).
class StartState {
public:
    StartState() {
        const wvk::GLTable& gl = wvk::SystemGL();
        gl.PushAttrib(GL_ALL_ATTRIB_BITS);
        GLint units = 1, active = GL_TEXTURE0_ARB;
        gl.GetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        gl.GetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
        gl.GetFloatv(GL_MODELVIEW_MATRIX, modelview);
        gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
        textures.resize(static_cast<size_t>(units));
        for (GLint u = 0; u < units; ++u) {
            if (GLProcs.glActiveTextureARB) GLProcs.glActiveTextureARB(GL_TEXTURE0_ARB + u);
            gl.GetFloatv(GL_TEXTURE_MATRIX, textures[static_cast<size_t>(u)].m);
        }
        if (GLProcs.glActiveTextureARB) GLProcs.glActiveTextureARB(static_cast<GLenum>(active));
    }
    void PutBack() const {
        const wvk::GLTable& gl = wvk::SystemGL();
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadMatrixf(modelview);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixf(projection);
        gl.MatrixMode(GL_TEXTURE);
        for (size_t u = 0; u < textures.size(); ++u) {
            if (GLProcs.glActiveTextureARB) GLProcs.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(u));
            gl.LoadMatrixf(textures[u].m);
        }
        gl.PopAttrib();
    }

private:
    struct Matrix {
        GLfloat m[16];
    };
    GLfloat modelview[16], projection[16];
    std::vector<Matrix> textures;
};

std::vector<unsigned char> Pixels() {
    const unsigned char* colour = WvkTest_ColorBuffer();
    return std::vector<unsigned char>(colour, colour + kWidth * kHeight * 4);
}

int PixelsApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 4) n += std::memcmp(&a[i], &b[i], 4) != 0;
    return n;
}

void BM_SampleMapFramesOverBareGL(benchmark::State& state) {
    StartUp();
    Load(static_cast<int>(state.range(0)));
    int step = 0;
    Frame(step++, true);
    // A turn recorded. Every ninth frame is also played back from the state
    // it was recorded from and must draw the engine's pixels; an odd pixel
    // where a road meets the ground may come out either way (two playbacks
    // of the same calls from the same state can differ there).
    constexpr int kCheckEvery = 9, kPixelsAllowed = 16;
    std::vector<GLTape> tapes(kStepsPerTurn);
    size_t calls = 0;
    int checked = 0, apart = 0;
    for (int i = 0; i < kStepsPerTurn; ++i, ++step) {
        GLTape& tape = tapes[static_cast<size_t>(step % kStepsPerTurn)];
        const bool check = i % kCheckEvery == 0;
        std::unique_ptr<StartState> start;
        if (check) start = std::make_unique<StartState>();
        {
            GLTapeRecording recording(tape);
            Frame(step, false);
        }
        calls += tape.Calls();
        if (!check) continue;
        const std::vector<unsigned char> drawn = Pixels();
        start->PutBack();
        tape.Play();
        const int n = PixelsApart(Pixels(), drawn);
        if (n > kPixelsAllowed) {
            state.SkipWithError("a recorded frame does not draw the engine's pixels");
            return;
        }
        apart = std::max(apart, n);
        ++checked;
    }
    std::chrono::duration<double, std::milli> engine{0}, bare{0};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Frame(step, false);
        const Clock::time_point drawn = Clock::now();
        tapes[static_cast<size_t>(step % kStepsPerTurn)].Play();
        const Clock::time_point played = Clock::now();
        engine += drawn - start;
        bare += played - drawn;
        ++step;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engine.count() / n;
    state.counters["bare_ms"] = bare.count() / n;
    state.counters["ratio"] = bare.count() > 0.0 ? engine.count() / bare.count() : 0.0;
    state.counters["engine_share"] = engine.count() > 0.0 ? 1.0 - bare.count() / engine.count() : 0.0;
    state.counters["gl_calls"] = static_cast<double>(calls) / kStepsPerTurn;
    state.counters["frames_checked"] = checked;
    state.counters["pixels_apart"] = apart;
    state.SetLabel(state.range(0) ? "vertex buffers" : "classic");
}
BENCHMARK(BM_SampleMapFramesOverBareGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
