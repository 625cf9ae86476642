// The FNV-1a hash (64 bits) of a run of bytes, fed piece by piece: how the
// generators' records of a file's bytes are made (a file's signature in a
// commit's journal, what a debriefing read of its event log).
#pragma once

#include <cstddef>
#include <cstdint>

struct Fnv1a {
    static constexpr uint64_t kBasis = 14695981039346656037ull;
    static constexpr uint64_t kPrime = 1099511628211ull;

    uint64_t value = kBasis;

    void Add(const void* bytes, std::size_t count) {
        const unsigned char* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < count; ++i) value = (value ^ p[i]) * kPrime;
    }
};
