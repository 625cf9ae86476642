// A frame of N textured triangle lists (32 triangles each, colour and
// texture coordinates per vertex) drawn through TRenderManager::TriangleList
// with its material, and the same triangles submitted by bare OpenGL calls
// in the same way (immediate mode, or indexed arrays when the engine's flag
// word asks for vertex arrays). Each frame ends with glFinish, so llvmpipe's
// rasterising counts on both sides. BM_Ratio times both in each iteration
// and reports engine time / bare time as the counter "ratio".
#include "foundation/host/ErrorReport.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureState.h"

#include "platform/WvkTest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Must stay even, since two triangles make one quad. 32 gives 16 quads, and so 17 pairs or 34
// vertices a list.
constexpr int kTriangles = 32;

// Holds what both kinds of frame draw: one texture, one material with a single layer, the vertex
// lists, and one index list that serves every vertex list because all have the same layout. The
// constructor makes the parts that do not depend on the run; Make and Arrays then fit the scene to
// each run.
struct Scene {
    TTexture2D* texture = nullptr;
    TMaterial* material = nullptr;
    std::vector<std::vector<TRenderTriangleVertex>> lists;
    std::vector<uint32_t> faces;

    Scene() {
        // The context has to exist before the first gl call below; without one there is nothing to
        // measure, so the process stops.
        if (!WvkTest_CreateContext(256, 256)) std::abort();
        // The stream stays on /dev/null for the rest of the process, so later messages to stderr
        // do not show either.
        std::fflush(stderr);
        // The start-up report is not part of the benchmark's output.
        std::FILE* saved = std::freopen("/dev/null", "w", stderr);
        (void)saved;
        RenderManager.Begin(32, 24);
        Camera.worldView.SetIdentity();
        Camera.virtView.SetIdentity();
        gl.Viewport(0, 0, 256, 256);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        // The half-width of the view equals the distance, so at z = -2 it spans -2 to 2, which
        // holds lists starting between -1.5 and 1.3125.
        gl.Frustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        RenderManager.PostPreRenders();
        TexUploadOptions = kUploadFull32Bit;

        texture = new TTexture2D;
        texture->width = texture->height = 64;
        texture->TexImageFlags = kTexKindRGBA;
        std::vector<uint8_t> pixels(64 * 64 * 4);
        // The value wraps at 256, for example byte 37 gets 259 - 256 = 3, so neighbouring texels
        // differ.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
        texture->Upload(pixels.data(), nullptr);
        material = new TMaterial;
        auto* layer = new MaterialLayer;
        layer->texFlags = tfModulate | tfTestZ | tfIdentityCoords | tfMinLinear | tfMagLinear;
        layer->SetTexture(texture);
        material->layers[0] = layer;
        material->presentLayers = 1;
        for (int k = 0; k < kTriangles; ++k) {
            // Quad k uses the vertex pairs k and k + 1, so its corners are 2k to 2k + 3, split
            // along the diagonal from a to a + 3.
            const uint32_t a = static_cast<uint32_t>(2 * k);
            faces.insert(faces.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
        // The loop has written 6 indices for each of 32 quads, 192 in all. The cut to 96 keeps the
        // first 16 quads, whose highest index is 33, the last vertex of a list; later ones would
        // point past its end.
        faces.resize(3 * kTriangles);
    }

    // N lists spread over the view, each a strip of 16 quads.
    void Make(int n) {
        // The contents depend on n alone, so a repeated run with the same count keeps its lists.
        if (static_cast<int>(lists.size()) == n) return;
        lists.assign(static_cast<size_t>(n), {});
        for (int i = 0; i < n; ++i) {
            // A grid of 16 columns and 16 rows with a step of 0.1875, a little more than the 0.18
            // a list takes up. List 256 comes back to the cell of list 0, but at z = -4.56 instead
            // of -2.
            const float x0 = -1.5f + 3.0f * static_cast<float>(i % 16) / 16.0f;
            const float y0 = -1.5f + 3.0f * static_cast<float>(i / 16 % 16) / 16.0f;
            std::vector<TRenderTriangleVertex>& v = lists[static_cast<size_t>(i)];
            for (int k = 0; k <= kTriangles / 2; ++k) {
                const float t = static_cast<float>(k) / (kTriangles / 2);
                for (int side = 0; side < 2; ++side) {
                    // The unsigned product wraps, and the shift clears the top byte so that the
                    // alpha there stays 255.
                    const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u) >> 8;
                    v.push_back(TRenderTriangleVertex{x0 + 0.18f * t, y0 + 0.18f * side, -2.0f - 0.01f * i, 1.0f, colour,
                                                      0, t, static_cast<float>(side)});
                }
            }
        }
    }

    // Takes the object position from the first vertex of each list and sets the material again for
    // each one, so that cost is counted per list.
    void EngineFrame() {
        TRenderManager& rm = RenderManager;
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        rm.ResetDynamicFlags();
        for (auto& v : lists) {
            rm.SetObjectPos(Vec3f{v[0].x, v[0].y, v[0].z}, 1.0f, -1.0f, 0);
            rm.SetMaterial(material);
            rm.TriangleList(v.data(), static_cast<int>(v.size()), faces.data(), kTriangles, 0, 0);
        }
        gl.Finish();
    }

    // Sets its whole state anew each frame, because in BM_Ratio an engine frame has just run on
    // the same context.
    void BareFrame() {
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_TEXTURE_2D);
        gl.BindTexture(GL_TEXTURE_2D, texture->glName);
        gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.Disable(GL_BLEND);
        // Reads the engine's own flag word, so both sides switch between arrays and immediate mode
        // together.
        const bool arrays = (RenderFlags & kRfUseVertexArrays) != 0;
        for (auto& v : lists) {
            if (arrays) {
                gl.EnableClientState(GL_VERTEX_ARRAY);
                gl.EnableClientState(GL_COLOR_ARRAY);
                gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
                // The stride is the whole vertex, so the three pointers step through the same
                // interleaved array in client memory, which must stay in place until DrawElements
                // returns.
                gl.VertexPointer(3, GL_FLOAT, sizeof(TRenderTriangleVertex), &v[0].x);
                gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TRenderTriangleVertex), &v[0].colour);
                gl.TexCoordPointer(2, GL_FLOAT, sizeof(TRenderTriangleVertex), &v[0].u);
                gl.DrawElements(GL_TRIANGLES, 3 * kTriangles, GL_UNSIGNED_INT, faces.data());
                gl.DisableClientState(GL_VERTEX_ARRAY);
                gl.DisableClientState(GL_COLOR_ARRAY);
                gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
            } else {
                gl.Begin(GL_TRIANGLES);
                for (uint32_t index : faces) {
                    const TRenderTriangleVertex& p = v[index];
                    // Colour and texture coordinates come before the position, since glVertex
                    // emits the vertex with the values current at that moment.
                    gl.Color4ubv(reinterpret_cast<const GLubyte*>(&p.colour));
                    gl.TexCoord2f(p.u, p.v);
                    gl.Vertex3fv(&p.x);
                }
                gl.End();
            }
        }
        gl.Finish();
    }

    // Replaces the whole slider word, then has the flags recomputed: BareFrame tests RenderFlags,
    // not the slider.
    void Arrays(bool on) {
        RenderManager.sliderTexFlags->flags = on ? static_cast<int32_t>(kRfUseVertexArrays) : 0;
        RenderManager.ComputeRenderFlags();
    }
};

// Built on first use, so the context is made when a benchmark first runs and then shared by all of
// them.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Called ahead of the timing loop, so building the lists is not measured.
void Setup(benchmark::State& state) {
    Scene& s = TheScene();
    s.Make(static_cast<int>(state.range(0)));
    s.Arrays(state.range(1) != 0);
}

void BM_Engine(benchmark::State& state) {
    Setup(state);
    for (auto _ : state) TheScene().EngineFrame();
    // Items are triangles: 64 lists count 2,048 per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * kTriangles);
}

void BM_BareGL(benchmark::State& state) {
    Setup(state);
    for (auto _ : state) TheScene().BareFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0) * kTriangles);
}

// Since each frame ends with glFinish, neither side's pending work runs into the other's time.
void BM_Ratio(benchmark::State& state) {
    Setup(state);
    using Clock = std::chrono::steady_clock;
    double engine = 0.0, bare = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TheScene().EngineFrame();
        const auto t1 = Clock::now();
        TheScene().BareFrame();
        const auto t2 = Clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    // A ratio of the summed times, not a mean of ratios: 3 ms against 2 ms gives 1.5, the engine
    // being slower.
    state.counters["ratio"] = bare > 0.0 ? engine / bare : 0.0;
}

// Lists a frame; 0 immediate mode, 1 vertex arrays.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int arrays : {0, 1}) {
        for (int n : {64, 512}) b->Args({n, arrays});
    }
}

BENCHMARK(BM_Engine)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareGL)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ratio)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
