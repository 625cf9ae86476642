// The generators keep their records in fixed lists with a count in front.
// When entries go, the others move down in their order.
#pragma once

#include <cstdint>

// Drops the entries of list[0 .. count) that fail keep(entry) and moves the
// others down in their order with move(slot, entry). The list is an array or
// anything indexed as one.
template <class List, class Keep, class Move>
void CompactList(List&& list, int32_t& count, Keep keep, Move move) {
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!keep(list[i])) continue;
        if (kept != i) move(list[kept], list[i]);
        ++kept;
    }
    count = kept;
}
