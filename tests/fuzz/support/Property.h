// Targets that check properties of what a reader gives, not only that it
// gives something: a property that does not hold is a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Aborts the run, saying which property failed, unless it holds.
inline void Expect(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

}  // namespace fuzz
