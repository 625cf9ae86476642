// The render list's sort (16,384 depth keys) against std::sort.
#include "foundation/containers/KeySort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// The top 20 bits of the state give keys from 0 down to about -1048.575. Equal keys can occur, and
// the second member records where each pair started.
std::vector<FloatKeyPair> Depths(int n) {
    std::vector<FloatKeyPair> pairs(static_cast<size_t>(n));
    unsigned state = 7;
    for (int i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        pairs[static_cast<size_t>(i)] = FloatKeyPair{-static_cast<float>(state >> 12) * 0.001f, i};
    }
    return pairs;
}

void BM_SortFloatKeyPairs(benchmark::State& state) {
    const std::vector<FloatKeyPair> input = Depths(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Sorting is in place, so each pass needs a fresh copy; without it, later passes would
        // sort ordered input. Both benchmarks pay for the copy.
        std::vector<FloatKeyPair> work = input;
        SortFloatKeyPairs(work.data(), static_cast<int>(work.size()));
        benchmark::DoNotOptimize(work.data());
    }
}

void BM_StdSort(benchmark::State& state) {
    const std::vector<FloatKeyPair> input = Depths(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<FloatKeyPair> work = input;
        // Only the key is compared, so std::sort may leave pairs with equal keys in either order.
        std::sort(work.begin(), work.end(), [](const FloatKeyPair& a, const FloatKeyPair& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(work.data());
    }
}

}  // namespace

BENCHMARK(BM_SortFloatKeyPairs)->Arg(1024)->Arg(16384);
BENCHMARK(BM_StdSort)->Arg(1024)->Arg(16384);
