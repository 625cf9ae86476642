// ArrayDyn<T>: an ArrayExp whose storage and count are set at Init.
#pragma once

#include "foundation/containers/ArrayExp.h"

template <class T>
class ArrayDyn : public ArrayExp<T> {
public:
    ArrayDyn() = default;

    // Fresh storage for maxCount elements (below 0 counts as 0) holding
    // count of them, growing later by step.
    void Init(int maxCount, int count, int step) {
        this->Free();
        if (maxCount < 0) maxCount = 0;
        if (maxCount > 0) {
            this->data = storage::NewBlock<T>(maxCount);
            if (!this->data) ErrNoMemory("ArrayExp[%i]", storage::ByteCount<T>(maxCount));
        }
        this->capacity = maxCount;
        if (count < 0 || count > maxCount) ErrInternal("ArrayDyn: cursz==%i, maxsz==%i", count, maxCount);
        this->count = count;
        this->step = step;
    }

    // Empties the list; a step of 0 or more replaces the old one.
    void SetStep(int step) {
        this->count = 0;
        if (step >= 0) this->step = step;
    }

    void Clear() {
        this->Free();
        this->step = 0;
    }
};
