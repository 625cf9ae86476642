// Vertex and index buffers of the landscape renderer.
//
// A TVBO is one buffer of interleaved vertex records, or of 16-bit indices,
// held in a GL buffer object (ARB buffer objects, or ATI object buffers when
// the card offers them) or, when its owner asks, in system memory. A
// TVBOBinding pairs a vertex buffer with an optional index buffer: it enables
// the client arrays, draws index ranges and switches the arrays off again.
// A binding owns neither buffer.
//
// Element layout, in the order the attributes follow each other (bits of the
// layout and enabled words):
//   0x001 position        3 floats          12 bytes
//   0x080 packed position 4 int16            8 bytes (only without 0x001)
//   0x002 colour          4 bytes            4
//   0x004 second colour   3 bytes in 4       4
//   0x008 .. 0x040 texture coordinates of client units 0..3, 2 floats each, 8
//   0x100 an index buffer: 16-bit indices, 2 bytes, alone
//
// Nothing here throws: GL failures show only as the warnings of the labelled
// checkpoints, and drawing goes on. Render thread only.
#pragma once

#include <cstdint>

enum : uint32_t {
    kVboPosition = 0x001,
    kVboColour = 0x002,
    kVboSecondColour = 0x004,
    kVboTexCoord0 = 0x008,
    kVboTexCoord1 = 0x010,
    kVboTexCoord2 = 0x020,
    kVboTexCoord3 = 0x040,
    kVboPackedPosition = 0x080,
    kVboIndices = 0x100,
};

class TVBO {
public:
    TVBO() = default;
    TVBO(const TVBO&) = delete;
    TVBO& operator=(const TVBO&) = delete;
    ~TVBO();

    // Both flag words, name and count 0, no system copy, the stride from the
    // layout; on the ARB back-end one buffer name is generated.
    void Init(uint32_t layout, uint32_t enabled);
    // Replaces the whole contents by count elements of data. Kept in system
    // memory: a block of count x stride bytes (reallocated when the count
    // changes), no GL call. Otherwise uploaded to the GL buffer. When the
    // system block cannot be had, a warning, count 0 and no copy.
    void SetData(const void* data, int count, int keepInSystemMemory);
    // Frees the system copy and the GL buffer (ARB: always deleted; ATI: when
    // it holds elements); count 0. The name keeps its value.
    void Free();

    // Byte offset of an attribute inside an element of this layout.
    static int AttributeOffset(uint32_t layout, uint32_t attribute);
    // Bytes per element of a layout.
    static int StrideOf(uint32_t layout);

    uint32_t name = 0;
    uint32_t layout = 0;
    uint32_t enabled = 0;
    int32_t count = 0;
    int32_t stride = 0;
    uint8_t* systemCopy = nullptr;
};

class TVBOBinding {
public:
    TVBOBinding() = default;
    TVBOBinding(TVBO* vertexBuffer, TVBO* indexBuffer, int firstIndex, int indexCount)
        : vertices(vertexBuffer), indices(indexBuffer), first(firstIndex), count(indexCount) {}

    void Set(TVBO* vertexBuffer, TVBO* indexBuffer, int firstIndex, int indexCount) {
        vertices = vertexBuffer;
        indices = indexBuffer;
        first = firstIndex;
        count = indexCount;
    }

    // Binds the buffers and enables and points the client arrays that the
    // vertex buffer's enabled word names.
    void StartData();
    // Disables them and unbinds the buffers.
    void StopData();
    // count indices from index 'first' with the primitive mode; a vertexCount
    // below 1 is the vertex buffer's count. Returns the triangles counted
    // (also added to the frame's triangle counter). Needs an index buffer.
    int DrawRange(int firstIndex, int indexCount, int vertexCount, uint32_t mode);
    // Unindexed drawing of the enabled arrays.
    void RenderArray(uint32_t mode, int firstVertex, int vertexCount);
    // The binding's own range, as DrawRange; nothing without an index buffer
    // or with a count below 1.
    void Draw(int vertexCount, uint32_t mode);
    // StartData, Draw as triangles, StopData; nothing when the index buffer
    // holds no indices.
    void DrawAll(int vertexCount);
    // 1 without an index buffer or when it holds no elements.
    int IsEmpty() const { return (!indices || indices->count <= 0) ? 1 : 0; }

    TVBO* vertices = nullptr;
    TVBO* indices = nullptr;
    int32_t first = 0;
    int32_t count = 0;
};

// The back-end all buffers use: ATI object buffers when the card offers them,
// else ARB buffer objects.
bool VboUsesAtiObjects();
