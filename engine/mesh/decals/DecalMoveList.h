// The moves of one array while a decal LOD group is rebuilt: ranges of
// source arrays, each given its place in the rebuilt array in the order they
// are pushed. A range that continues the last one from the same source
// joins it, so whole runs move at once.
#pragma once

#include "foundation/containers/TArray.h"

#include <cstdint>
#include <cstring>

template <class T>
class DecalMoveList {
public:
    struct Move {
        int32_t destination;
        const T* source;
        int32_t start;
        int32_t count;
    };

    // The destination start of 'n' elements at source[start ..]; they are
    // placed after everything pushed before.
    int Push(const T* source, int start, int n) {
        const int destination = total;
        total += n;
        if (n <= 0) return destination;
        if (moves.count > 0) {
            Move& last = moves[moves.count - 1];
            if (last.source == source && last.start + last.count == start) {
                last.count += n;
                return destination;
            }
        }
        *moves.AddOne() = Move{destination, source, start, n};
        return destination;
    }

    int Total() const { return total; }

    // Copies every range to its place in 'destination'. In place (the
    // destination being the array that some moves read) the moves run from
    // the last back: every range only moves up, so none is overwritten
    // before it has moved.
    void Apply(bool inPlace, T* destination) const {
        if (inPlace) {
            for (int i = moves.count - 1; i >= 0; --i) CopyMove(moves[i], destination);
        } else {
            for (int i = 0; i < moves.count; ++i) CopyMove(moves[i], destination);
        }
    }

private:
    static void CopyMove(const Move& move, T* destination) {
        const T* from = move.source + move.start;
        T* to = destination + move.destination;
        if (from == to) return;
        std::memmove(static_cast<void*>(to), static_cast<const void*>(from),
                     static_cast<size_t>(move.count) * sizeof(T));
    }

    TArray<Move> moves{16};
    int32_t total = 0;
};
