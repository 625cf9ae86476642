// Terrain and fog queries on a 1024 x 1024 map of rolling hills: per query
// cost of the height on the triangles, the ray and segment hits, and the fog
// query with its 35 m cache hit and missed.
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/query/TerrainQueries.h"
#include "render/manager/RenderManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr int kSide = 1024;

void MakeMap() {
    static bool made = false;
    if (made) return;
    made = true;
    TLandscape& land = Landscape;
    land.HeightMap.Create(kSide, kSide);
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            const double h = 100.0 + 60.0 * std::sin(i * 0.05) * std::cos(j * 0.07) + 30.0 * std::sin((i + j) * 0.013);
            *land.HeightMap.At(i, j) = static_cast<uint8_t>(h);
        }
    }
    land.HeightMax = 4032.0f;
    LandTLMode = 1;
    LandLoaded = 1;
    land.Light.FogMap.FogPixels.Init(128, 128, nullptr, 24);
    RenderManager.fogEnabled = 1;
    land.SetViewParams(20000.0f, 0.5f);
    land.LandEyePos.SetXYZ(100000.0f, 100000.0f, 500.0f);
}

// Points spread over the map by a fixed sequence.
struct Walk {
    uint32_t state = 12345;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f * (kSide - 1) * 200.0f;
    }
};

void BM_HeightAt(benchmark::State& state) {
    MakeMap();
    Walk walk;
    for (auto _ : state) benchmark::DoNotOptimize(Landscape.HeightAt(walk.Next(), walk.Next()));
}

void BM_RayHitSegment(benchmark::State& state) {
    MakeMap();
    Walk walk;
    const float length = static_cast<float>(state.range(0));
    Vec3f out;
    for (auto _ : state) {
        const Vec3f p0{walk.Next(), walk.Next(), 400.0f};
        const Vec3f p1{p0.x + length * 0.6f, p0.y + length * 0.8f, 0.0f};
        benchmark::DoNotOptimize(Landscape.RayHitSegment(p0, p1, out, nullptr));
    }
}

void BM_LandRayHit(benchmark::State& state) {
    MakeMap();
    Walk walk;
    Vec3f out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LandRayHit(Vec3f{walk.Next(), walk.Next(), 800.0f}, Vec3f{0.3f, 0.2f, -0.9f}, out));
    }
}

// Objects 10 m apart along a road: most queries hit the cache.
void BM_LandFogAtAlongARoad(benchmark::State& state) {
    MakeMap();
    float x = 90000.0f;
    for (auto _ : state) {
        x += 10.0f;
        if (x > 110000.0f) x = 90000.0f;
        benchmark::DoNotOptimize(LandFogAt(Vec3f{x, 100000.0f, 50.0f}));
    }
}

// Every query a new frame: the whole computation.
void BM_LandFogAtUncached(benchmark::State& state) {
    MakeMap();
    Walk walk;
    for (auto _ : state) {
        RenderManager.frameCounter++;
        benchmark::DoNotOptimize(LandFogAt(Vec3f{walk.Next(), walk.Next(), 50.0f}));
    }
}

}  // namespace

BENCHMARK(BM_HeightAt);
BENCHMARK(BM_RayHitSegment)->Arg(200)->Arg(2000)->Arg(20000);
BENCHMARK(BM_LandRayHit);
BENCHMARK(BM_LandFogAtAlongARoad);
BENCHMARK(BM_LandFogAtUncached);
