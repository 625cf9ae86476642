// The two scratch buffers that animated and blended vertices are built in
// for one draw: position-and-normal records (6 floats) and space-vector
// records (9 floats). Process-wide, engine thread only; empty at load,
// grown on demand to exactly the records asked for and never shrunk (a
// growth does not keep the contents), freed at unload. Their contents are
// valid only between a fill and the draw that consumes it.
#pragma once

#include "foundation/containers/Array.h"

class ScratchRecords {
public:
    explicit ScratchRecords(int floatsPerRecord) : width(floatsPerRecord) {}

    // Room for at least 'records' records ("Array[%i]" when it cannot be
    // had); the buffer's start.
    float* Grow(int records);
    int Capacity() const { return capacity; }
    float* Data() { return buffer.data; }

private:
    const int width;
    int capacity = 0;
    Array<float> buffer;
};

extern ScratchRecords VertexScratch;  // 6 floats per record
extern ScratchRecords SpaceScratch;   // 9 floats per record
