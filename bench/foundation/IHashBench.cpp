// IHash lookups and insertions against std::unordered_map<int, int>.
#include "foundation/containers/IHash.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {

// The fixed seed gives both containers the same keys in every run. Shifting the 32-bit state right
// by one keeps the keys below 2^31, so none is negative.
std::vector<int32_t> Keys(int n) {
    std::vector<int32_t> keys(static_cast<size_t>(n));
    unsigned state = 99;
    for (int i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        keys[static_cast<size_t>(i)] = static_cast<int32_t>(state >> 1);
    }
    return keys;
}

void BM_IHashInsertAndFind(benchmark::State& state) {
    const std::vector<int32_t> keys = Keys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The table is made inside the timed loop, so construction and destruction count along
        // with the insertions and lookups.
        IHash h;
        h.SetSize(1024);
        for (size_t i = 0; i < keys.size(); ++i) h.Set(keys[i], static_cast<int32_t>(i));
        int64_t sum = 0;
        // Every key was inserted just above, so the result is dereferenced without a test.
        for (int32_t key : keys) sum += *h.Find(key);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_UnorderedMapInsertAndFind(benchmark::State& state) {
    const std::vector<int32_t> keys = Keys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<int32_t, int32_t> h;
        // Room for 1024 entries covers the run of 1000 keys; with 100000 the map has to rehash as
        // it grows, and that is timed too.
        h.reserve(1024);
        for (size_t i = 0; i < keys.size(); ++i) h[keys[i]] = static_cast<int32_t>(i);
        // Distinct keys at 100000 entries sum to 4,999,950,000, more than 32 bits hold.
        int64_t sum = 0;
        for (int32_t key : keys) sum += h.find(key)->second;
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_IHashInsertAndFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_UnorderedMapInsertAndFind)->Arg(1000)->Arg(100000);
