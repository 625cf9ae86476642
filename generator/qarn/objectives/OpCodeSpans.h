// Sets of OpCodes as the tables of the objectives give them: runs of codes
// from..to, both included.
#pragma once

#include <cstdint>
#include <initializer_list>

struct OpCodeSpan {
    int32_t from;
    int32_t to;
};
using OpCodeSpans = std::initializer_list<OpCodeSpan>;

inline bool InSpans(int32_t opCode, OpCodeSpans spans) {
    for (const OpCodeSpan& span : spans) {
        if (opCode >= span.from && opCode <= span.to) return true;
    }
    return false;
}
