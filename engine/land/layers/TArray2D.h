// TArray2D<T>: a width, a height and one row-major block of elements, element
// (x, y) at data[y x SizeX + x]. The landscape keeps its layers (heights,
// land types, masks) and its tile tables in these; element access does not
// test bounds, so readers that may be handed coordinates from another layer
// ask Inside first.
#pragma once

#include "foundation/host/ErrorReport.h"

#include <cstdint>
#include <new>

template <class T>
class TArray2D {
public:
    int32_t SizeX = 0;
    int32_t SizeY = 0;
    T* data = nullptr;

    TArray2D() = default;
    ~TArray2D() { Free(); }
    TArray2D(const TArray2D&) = delete;
    TArray2D& operator=(const TArray2D&) = delete;

    // w x h elements: the storage is kept when it holds exactly that many,
    // else replaced by a new block whose contents are undefined to callers
    // (zero here). Sizes of 0 or less raise an internal error.
    void Create(int w, int h) {
        if (w <= 0 || h <= 0) ErrInternal("TArray2D::Create()-Invalid size");
        const int64_t n = int64_t{w} * h;
        if (data && n == int64_t{SizeX} * SizeY) {
            SizeX = w;
            SizeY = h;
            return;
        }
        Free();
        T* block = n <= INT32_MAX ? new (std::nothrow) T[static_cast<size_t>(n)]() : nullptr;
        if (!block) ErrNoMemory("TArray2D[%i x %i]", w, h);
        data = block;
        SizeX = w;
        SizeY = h;
    }

    T* At(int x, int y) { return data + (int64_t{y} * SizeX + x); }
    const T* At(int x, int y) const { return data + (int64_t{y} * SizeX + x); }
    int Inside(int x, int y) const { return x >= 0 && x < SizeX && y >= 0 && y < SizeY ? 1 : 0; }
    bool Empty() const { return data == nullptr; }

    void Fill(const T& value) {
        const int64_t n = int64_t{SizeX} * SizeY;
        for (int64_t i = 0; i < n; ++i) data[i] = value;
    }

    // Frees the elements; both sizes become 0.
    void Free() {
        delete[] data;
        data = nullptr;
        SizeX = 0;
        SizeY = 0;
    }
};
