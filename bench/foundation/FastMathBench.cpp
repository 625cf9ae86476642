// Table sine and square roots against the C library, over the same inputs.
#include "foundation/math/FastMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The angles run from -50 to about 51.15 (0.0247 * 4095 = 101.15), some sixteen full turns with
// both signs, so range reduction is part of what is timed.
std::vector<float> Angles() {
    std::vector<float> a(4096);
    for (size_t i = 0; i < a.size(); ++i) a[i] = -50.0f + 0.0247f * static_cast<float>(i);
    return a;
}

// The offset of 0.001 keeps the first input above zero, so the inverse roots stay finite; the last
// is about 15151.5.
std::vector<float> Positives() {
    std::vector<float> a(4096);
    for (size_t i = 0; i < a.size(); ++i) a[i] = 0.001f + 3.7f * static_cast<float>(i);
    return a;
}

// F is a template argument, so each instantiation calls one known function that the compiler may
// inline. The sum goes to DoNotOptimize because the calls could otherwise be dropped as unused.
template <float (*F)(float)>
void Over(benchmark::State& state, const std::vector<float>& inputs) {
    for (auto _ : state) {
        float sum = 0;
        for (float x : inputs) sum += F(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}

float LibrarySin(float x) { return std::sin(x); }
float LibrarySqrt(float x) { return std::sqrt(x); }
// The division belongs to the baseline, since FastInvSqrt is compared with the whole expression.
float LibraryInvSqrt(float x) { return 1.0f / std::sqrt(x); }

void BM_FastSin(benchmark::State& s) { Over<FastSin>(s, Angles()); }
void BM_FastSinFine(benchmark::State& s) { Over<FastSinFine>(s, Angles()); }
void BM_LibrarySin(benchmark::State& s) { Over<LibrarySin>(s, Angles()); }
void BM_FastSqrt(benchmark::State& s) { Over<FastSqrt>(s, Positives()); }
void BM_LibrarySqrt(benchmark::State& s) { Over<LibrarySqrt>(s, Positives()); }
void BM_FastInvSqrt(benchmark::State& s) { Over<FastInvSqrt>(s, Positives()); }
void BM_LibraryInvSqrt(benchmark::State& s) { Over<LibraryInvSqrt>(s, Positives()); }

}  // namespace

BENCHMARK(BM_FastSin);
BENCHMARK(BM_FastSinFine);
BENCHMARK(BM_LibrarySin);
BENCHMARK(BM_FastSqrt);
BENCHMARK(BM_LibrarySqrt);
BENCHMARK(BM_FastInvSqrt);
BENCHMARK(BM_LibraryInvSqrt);
