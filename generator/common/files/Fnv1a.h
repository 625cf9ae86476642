// The FNV-1a hash (64 bits) of a run of bytes, fed piece by piece: how the
// generators' records of a file's bytes are made (a file's signature in a
// commit's journal, what a debriefing read of its event log).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Fnv1a {
    static constexpr uint64_t kBasis = 14695981039346656037ull;
    static constexpr uint64_t kPrime = 1099511628211ull;

    uint64_t value = kBasis;

    void Add(const void* bytes, std::size_t count) {
        const unsigned char* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < count; ++i) value = (value ^ p[i]) * kPrime;
    }
};

// The hash of one run of bytes.
inline uint64_t Fnv1a64(const void* bytes, std::size_t count) {
    Fnv1a hash;
    hash.Add(bytes, count);
    return hash.value;
}

// A hash as the records write it: 16 lower-case hex digits.
inline std::string Hex16(uint64_t value) {
    std::string text;
    for (int shift = 60; shift >= 0; shift -= 4) text += "0123456789abcdef"[(value >> shift) & 0xf];
    return text;
}

// "<bytes>:<16 hex digits>": a count of bytes and their hash.
inline std::string BytesText(uint64_t size, uint64_t hash) { return std::to_string(size) + ":" + Hex16(hash); }
