// Counting the numbers a call draws from the run's random generator: the
// count is part of a generator's behaviour.
#pragma once

#include "platform/CrtRand.h"

#include <array>

namespace testdraws {

// Seeds the generator, runs the call, and finds how far along the sequence
// from that seed the generator then stands (matching the next three numbers,
// so a repeated value cannot mislead); -1 when more than 1,000 draws.
template <class Call>
int DrawsMadeBy(unsigned seed, Call call) {
    CrtSrand(seed);
    call();
    const std::array<int, 3> next{CrtRand(), CrtRand(), CrtRand()};
    CrtSrand(seed);
    std::array<int, 3> window{CrtRand(), CrtRand(), CrtRand()};
    for (int k = 0; k <= 1000; ++k) {
        if (window == next) return k;
        window = {window[1], window[2], CrtRand()};
    }
    return -1;
}

// The first number after CrtSrand(seed), for tables that pick seeds by it.
inline int FirstDraw(unsigned seed) {
    CrtSrand(seed);
    return CrtRand();
}

}  // namespace testdraws
