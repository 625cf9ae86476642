// For engine targets: every named object an input loaded must go with the
// object that loaded it, since the next input's files have the same names.
#pragma once

#include "foundation/objects/FObj.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Aborts the run when named objects outlived their 'owner'.
inline void NoNamedObjectLeft(const char* owner) {
    if (FObjHashTable::Count() != 0) {
        std::fprintf(stderr, "%d named object(s) outlived their %s\n", FObjHashTable::Count(), owner);
        std::abort();
    }
}

}  // namespace fuzz
