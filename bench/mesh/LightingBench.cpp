// Per-vertex lighting of the immediate mesh path: a face group of 3,000
// faces over a wavy 40 x 40 grid lit by the sun (diffuse and per-vertex
// specular) and two point lights, seen from above (every face kept) and
// from below (every face culled: the cost of the test alone), with the
// colours packed by ColorToByte or by the SSE rounding.
#include "foundation/sys/CpuFeatures.h"
#include "mesh/draw/SkinLighting.h"
#include "mesh/skin/FaceGroup.h"
#include "mesh/skin/MaterialArray.h"
#include "mesh/skin/VertexArrayDesc.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Lighting.h"
#include "texture/materials/Material.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Gives 39 x 39 cells, or 3,042 faces, just enough for the 3,000 the benchmark uses.
constexpr int kSide = 40;

// Takes the triangles and drops them, so that drawing adds nothing to the measured time.
void Ignore(TRenderTriangleVertex*, int, uint32_t*, int, int) {}

// Holds pointers into itself (list into lights, desc into the vectors), so a Grid must not be
// copied, nor its vectors resized after construction. The material is not freed with the Grid; Run
// releases it.
struct Grid {
    std::vector<float> records;
    std::vector<float> uv;
    std::vector<uint16_t> faces;
    VertexArrayDesc desc;
    FaceGroup group{};
    TMaterial* material = new TMaterial;
    TLightPoint lights[2] = {{{10.0, 10.0, 3.0}, {0, 0, 0}, {1, 0.5f, 0.2f}, 1.0f, 8.0f, 1.0f},
                             {{30.0, 25.0, 2.0}, {0, 0, 0}, {0.2f, 0.5f, 1}, 1.0f, 12.0f, 1.0f}};
    TLightPoint* list[2] = {&lights[0], &lights[1]};

    Grid() {
        const int n = kSide * kSide;
        records.resize(6 * n);
        uv.resize(2 * n);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // A record is six floats, position then normal, which gives the 24-byte strides
                // below.
                float* v = &records[6 * (y * kSide + x)];
                v[0] = float(x);
                v[1] = float(y);
                v[2] = 0.3f * std::sin(0.5f * x) * std::cos(0.4f * y);
                const float nx = -0.15f * std::cos(0.5f * x), ny = 0.12f * std::sin(0.4f * y);
                // Scales the normal to unit length, its z being 1 before scaling. At x = y = 0, nx
                // is -0.15 and k about 0.989, giving (-0.148, 0, 0.989).
                const float k = 1.0f / std::sqrt(nx * nx + ny * ny + 1.0f);
                v[3] = nx * k;
                v[4] = ny * k;
                v[5] = k;
                uv[2 * (y * kSide + x)] = x / float(kSide);
                uv[2 * (y * kSide + x) + 1] = y / float(kSide);
            }
        }
        // Both loops stop at 9,000 indices: 38 full rows of 39 cells and 18 cells of the last row
        // make 1,500 cells of two faces.
        for (int y = 0; y + 1 < kSide && faces.size() < 3 * 3000; ++y) {
            for (int x = 0; x + 1 < kSide && faces.size() < 3 * 3000; ++x) {
                const uint16_t a = uint16_t(y * kSide + x), b = uint16_t(a + 1), c = uint16_t(a + kSide + 1),
                               d = uint16_t(a + kSide);
                // Both faces wind counter-clockwise seen from above, so the eye's side of the grid
                // decides whether they are kept or culled.
                faces.insert(faces.end(), {a, b, c, a, c, d});
            }
        }
        desc.vertexCount = n;
        desc.texCoords = uv.data();
        desc.isStatic = desc.interleaved = 1;
        desc.positions = desc.outPositions = records.data();
        desc.normals = desc.outNormals = records.data() + 3;
        desc.positionStride = desc.normalStride = desc.outPositionStride = desc.outNormalStride = 24;
        desc.outPrepared = 0;
        group.vertexCount = n;
        group.faceCount = int(faces.size() / 3);
        material->ambient = material->diffuse = 1.0f;
        material->specular = 0.5f;
        material->specularPow = 16.0f;
    }
};

void Run(benchmark::State& state, float eyeZ, int sse) {
    Grid grid;
    SkinTriangleListSink = &Ignore;
    InitCpuFeatures();
    // Needs InitCpuFeatures first. Without SSE2 the flag stays 0 even when sse is asked for, and
    // the run then measures the plain packing.
    FrameSseEnabled = sse && (CpuFeatures & kCpuSse2) ? 1 : 0;
    Matrix4f identity;
    identity.SetIdentity();
    LightingSettings.dynamicLightsOff = 0;
    LightingSettings.pointLightsActive = 0;
    MaterialArray none;
    // The eye is over the grid's middle. Heights stay within 0.3 of zero, so an eyeZ of 50 or -50
    // is clearly above or below every face.
    SetupSkinLighting(none, Array<int32_t>(), identity, Vec3f{20, 20, eyeZ}, 30.0f, 30.0f, nullptr, 0,
                      kSide * kSide);
    SkinLightStateRec& s = SkinLightState;
    // Set by hand after SetupSkinLighting, so that these values replace whatever the call left in
    // the same fields.
    s.mask = kSkinLightSun | kSkinLightSpecular | kSkinLightPoints;
    // Already of unit length: 0.1296 + 0.2304 + 0.64 = 1.
    s.sunDir.SetXYZ(0.36f, 0.48f, 0.8f);
    s.lights = grid.list;
    s.lightCount = 2;
    s.inverse.SetIdentity();
    ObjectLightState.mode = kLightModeA;
    ObjectLightState.specular = ObjectLightState.specularFade = 1.0f;
    ObjectLightState.diffuse = 0.8f;
    ObjectLightState.ambient = ObjectLightState.ambientBase = 0.4f;
    ObjectLightState.upDir.SetXYZ(0, 0, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            LightAndDrawFaceGroup(grid.material, grid.desc, grid.group, grid.faces.data(), nullptr, nullptr, 0));
    }
    // Counts the faces submitted, culled ones included, so the rates from above and from below
    // compare face for face.
    state.SetItemsProcessed(state.iterations() * grid.group.faceCount);
    // The sink and the SSE flag are globals; they are reset so that this run's choice does not
    // leak into later benchmarks.
    SkinTriangleListSink = nullptr;
    FrameSseEnabled = 0;
    grid.material->Release();
}

void BM_LitFromAbove(benchmark::State& state) { Run(state, 50.0f, 0); }
void BM_LitFromAboveSsePacking(benchmark::State& state) { Run(state, 50.0f, 1); }
// Differs from BM_LitFromAbove only in the eye's side.
void BM_AllCulledFromBelow(benchmark::State& state) { Run(state, -50.0f, 0); }

}  // namespace

BENCHMARK(BM_LitFromAbove);
BENCHMARK(BM_LitFromAboveSsePacking);
BENCHMARK(BM_AllCulledFromBelow);
