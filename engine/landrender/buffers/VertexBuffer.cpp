/*
 * Keeps interleaved vertices or 16-bit indices in GL buffers or system memory and draws them
 * through client arrays. One attribute table fixes the record layout, and stride, offsets and
 * array pointers are all derived from it. A buffer goes through Init, then SetData, then Free
 * while a context exists. Drawing goes through StartData, one or more draws, then StopData, with
 * layout and enabled words unchanged in between. Where a system copy exists it is drawn from,
 * ahead of any GL buffer. The ATI path also shares a remembered element pointer across all
 * bindings.
 */
#include "landrender/buffers/VertexBuffer.h"

#include "foundation/host/ErrorReport.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The attributes of a vertex element in their order inside it.
struct Attribute {
    uint32_t bit;
    GLenum array;  // client array
    GLint size;    // components
    GLenum type;
    int bytes;
    int unit;      // client texture unit of a coordinate set, else -1
};

// The row order is the byte order inside a record, so moving a row changes every stride and
// offset. Position, colour and the first coordinate set (0x00B) take 12 + 4 + 8 = 24 bytes. The
// second colour has 3 components but fills 4 bytes, which keeps what follows aligned.
constexpr Attribute kAttributes[] = {
    {kVboPosition, GL_VERTEX_ARRAY, 3, GL_FLOAT, 12, -1},
    {kVboPackedPosition, GL_VERTEX_ARRAY, 4, GL_SHORT, 8, -1},
    {kVboColour, GL_COLOR_ARRAY, 4, GL_UNSIGNED_BYTE, 4, -1},
    {kVboSecondColour, GL_SECONDARY_COLOR_ARRAY_EXT, 3, GL_UNSIGNED_BYTE, 4, -1},
    {kVboTexCoord0, GL_TEXTURE_COORD_ARRAY, 2, GL_FLOAT, 8, 0},
    {kVboTexCoord1, GL_TEXTURE_COORD_ARRAY, 2, GL_FLOAT, 8, 1},
    {kVboTexCoord2, GL_TEXTURE_COORD_ARRAY, 2, GL_FLOAT, 8, 2},
    {kVboTexCoord3, GL_TEXTURE_COORD_ARRAY, 2, GL_FLOAT, 8, 3},
};

constexpr uint32_t kTexCoordBits = kVboTexCoord0 | kVboTexCoord1 | kVboTexCoord2 | kVboTexCoord3;

// Whether the attribute takes room in an element of this layout: a packed
// position only when there is no float position.
bool Present(uint32_t layout, const Attribute& a) {
    if (!(layout & a.bit)) return false;
    return !(a.bit == kVboPackedPosition && (layout & kVboPosition));
}

bool HasArbBuffers() {
    return GLProcs.glGenBuffersARB && GLProcs.glBindBufferARB && GLProcs.glBufferDataARB &&
           GLProcs.glDeleteBuffersARB;
}

bool HasAtiBuffers() {
    return GLProcs.glNewObjectBufferATI && GLProcs.glUpdateObjectBufferATI && GLProcs.glFreeObjectBufferATI &&
           GLProcs.glArrayObjectATI && GLProcs.glDrawRangeElementArrayATI;
}

// The back-end's entry points are bound (a card without buffer objects keeps
// every buffer in system memory).
bool BackEndReady() { return VboUsesAtiObjects() ? HasAtiBuffers() : HasArbBuffers(); }

void ClientUnit(int unit) {
    if (GLProcs.glClientActiveTextureARB) GLProcs.glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

GLenum TargetOf(const TVBO& buffer) {
    return (buffer.layout & kVboIndices) ? GL_ELEMENT_ARRAY_BUFFER_ARB : GL_ARRAY_BUFFER_ARB;
}

// The element array of the ATI back-end, pointed at a byte offset of the
// index buffer. The offset pointed last is remembered, so that a range that
// starts elsewhere is never drawn from a stale offset.
uint32_t atiElementBuffer = 0;
// -1 matches no real byte offset, so the next indexed ATI draw has to point the array again.
int64_t atiElementOffset = -1;

// Setting the element array goes through here so that the remembered pair matches what GL was last
// given.
void PointAtiElements(uint32_t buffer, int64_t offset) {
    GLProcs.glArrayObjectATI(GL_ELEMENT_ARRAY_ATI, 1, GL_UNSIGNED_SHORT, 0, buffer, static_cast<GLuint>(offset));
    atiElementBuffer = buffer;
    atiElementOffset = offset;
}

// Other modes are counted as quads: 4 indices make 2 triangles, so 8 indices count as 4.
int TrianglesOf(uint32_t mode, int count) { return mode == GL_TRIANGLES ? count / 3 : count / 2; }

// The drawing steps that DrawRange and Draw share.
int DrawIndices(const TVBOBinding& b, int first, int count, int vertexCount, uint32_t mode, const char* label) {
    // The vertex count only sets the upper end of the index range handed to GL, as vertexCount -
    // 1.
    if (vertexCount < 1) vertexCount = b.vertices ? b.vertices->count : 0;
    if (count < 1) return 0;
    const TVBO& indices = *b.indices;
    const void* pointer = nullptr;
    if (indices.systemCopy) {
        // Two bytes per index, widened to 64 bits before the multiplication so that a large first
        // index cannot overflow an int.
        pointer = indices.systemCopy + int64_t{first} * 2;
    } else if (VboUsesAtiObjects()) {
        if (!HasAtiBuffers()) return 0;
        const int64_t offset = int64_t{first} * 2;
        // StartData points the array at offset 0, so a range starting at index 300 needs it moved
        // to byte 600; repeated draws of the same range skip the call.
        if (atiElementBuffer != indices.name || atiElementOffset != offset) PointAtiElements(indices.name, offset);
        GLProcs.glDrawRangeElementArrayATI(mode, 0, static_cast<GLuint>(vertexCount - 1), count);
        CheckGLError(label);
        const int triangles = TrianglesOf(mode, count);
        FrameStats[5] += triangles;
        return triangles;
    } else {
        // With an index buffer bound, GL reads the pointer argument as a byte offset into it.
        // StartData must therefore have bound the buffer.
        pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 2);
    }
    GLExtensions.DrawElements(mode, 0, static_cast<GLuint>(vertexCount - 1), count, GL_UNSIGNED_SHORT, pointer);
    CheckGLError(label);
    const int triangles = TrianglesOf(mode, count);
    FrameStats[5] += triangles;
    return triangles;
}

}  // namespace

bool VboUsesAtiObjects() { return GLExtensions.vertexArrayObjectATI != 0; }

int TVBO::StrideOf(uint32_t layout) {
    // The index bit overrides every attribute bit in the word.
    if (layout & kVboIndices) return 2;
    int stride = 0;
    for (const Attribute& a : kAttributes) {
        if (Present(layout, a)) stride += a.bytes;
    }
    return stride;
}

// An attribute absent from the layout gets the offset where it would have stood, and an unknown
// bit gets the full stride, so the result alone does not prove presence. For layout 0x00B,
// kVboTexCoord0 lies at 12 + 4 = 16.
int TVBO::AttributeOffset(uint32_t layout, uint32_t attribute) {
    int offset = 0;
    for (const Attribute& a : kAttributes) {
        if (a.bit == attribute) return offset;
        if (Present(layout, a)) offset += a.bytes;
    }
    return offset;
}

TVBO::~TVBO() {
    // GL objects are freed by their owner while a context exists (Free);
    // here only memory.
    delete[] systemCopy;
    systemCopy = nullptr;
    count = 0;
}

// The old GL name is overwritten without being deleted, so a buffer that already holds one must go
// through Free first.
void TVBO::Init(uint32_t layoutWord, uint32_t enabledWord) {
    layout = layoutWord;
    enabled = enabledWord;
    name = 0;
    count = 0;
    delete[] systemCopy;
    systemCopy = nullptr;
    stride = StrideOf(layout);
    // ATI objects need their size at creation, so SetData makes them and the name stays 0 here.
    if (!VboUsesAtiObjects() && HasArbBuffers()) {
        GLuint made = 0;
        GLProcs.glGenBuffersARB(1, &made);
        name = made;
    }
}

void TVBO::SetData(const void* data, int n, int keepInSystemMemory) {
    // The product is formed in 64 bits, and a zero or negative n becomes 0 bytes.
    const int64_t bytes = n > 0 ? int64_t{n} * stride : 0;
    if (keepInSystemMemory || !BackEndReady()) {
        // A copy whose size no longer fits, or none yet, is made anew.
        if (n != count || !systemCopy) {
            delete[] systemCopy;
            systemCopy = nullptr;
            count = n;
            if (bytes > 0) {
                // The nothrow form reports a failed allocation as null, which the branch below
                // turns into a warning and an empty buffer.
                systemCopy = bytes <= INT32_MAX ? new (std::nothrow) uint8_t[static_cast<size_t>(bytes)] : nullptr;
                if (!systemCopy) {
                    // Nothing to draw rather than a count without its data.
                    ErrWarning("TVBO::SetData(): no memory for %i elements", n);
                    count = 0;
                    return;
                }
            }
        }
        // Null data leaves the block's bytes as they are: a block of unchanged size keeps its
        // contents, a new one is uninitialised until its owner fills it.
        if (bytes > 0 && data) std::memcpy(systemCopy, data, static_cast<size_t>(bytes));
        return;
    }

    // The data goes to GL: a system copy left from before would be drawn instead.
    delete[] systemCopy;
    systemCopy = nullptr;
    CheckGLError("SetData0");
    if (VboUsesAtiObjects()) {
        // An ATI object is created with a fixed size, so a changed count needs a new one; with an
        // equal count the object is reused and merely refilled.
        if (n != count) {
            if (count != 0 && name != 0) GLProcs.glFreeObjectBufferATI(name);
            name = 0;
            count = n;
            if (n > 0) name = GLProcs.glNewObjectBufferATI(static_cast<GLsizei>(bytes), nullptr, GL_STATIC_ATI);
        }
        if (name != 0 && bytes > 0) {
            GLProcs.glUpdateObjectBufferATI(name, 0, static_cast<GLsizei>(bytes), data, GL_DISCARD_ATI);
        }
    } else {
        count = n;
        if (bytes > 0) {
            const GLenum target = TargetOf(*this);
            GLProcs.glBindBufferARB(target, name);
            GLProcs.glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), data, GL_STATIC_DRAW_ARB);
            // Unbinding matters because a buffer left bound would make GL read later client memory
            // pointers as offsets into it.
            GLProcs.glBindBufferARB(target, 0);
        }
    }
    CheckGLError("SetData");
}

void TVBO::Free() {
    delete[] systemCopy;
    systemCopy = nullptr;
    if (VboUsesAtiObjects()) {
        if (count != 0 && name != 0 && GLProcs.glFreeObjectBufferATI) GLProcs.glFreeObjectBufferATI(name);
        // A later object may be given the same name. Forgetting the offset prevents a draw from
        // that object from skipping the call that points the array at it.
        if (atiElementBuffer == name) atiElementOffset = -1;
    } else if (GLProcs.glDeleteBuffersARB) {
        const GLuint buffer = name;
        GLProcs.glDeleteBuffersARB(1, &buffer);
    }
    count = 0;
}

void TVBOBinding::StartData() {
    if (!vertices) return;
    const bool ati = VboUsesAtiObjects() && HasAtiBuffers();
    if (!ati && HasArbBuffers()) {
        // The ARB pointer calls below capture the buffer bound at that moment, so binding has to
        // come first. Buffers with a system copy are not bound, since their pointers are real
        // addresses.
        if (!vertices->systemCopy) GLProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertices->name);
        if (indices && !indices->systemCopy) GLProcs.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indices->name);
    }
    CheckGLError("StartData3");

    const uint8_t* base = vertices->systemCopy;  // null: offsets into the bound buffer
    const int stride = vertices->stride;
    // On ATI a system copy still goes through the ordinary pointer calls; ATI array objects are
    // used only for data held by GL.
    const bool objectMode = ati && !vertices->systemCopy;
    int offset = 0;
    for (const Attribute& a : kAttributes) {
        if (!Present(vertices->layout, a)) continue;
        if (vertices->enabled & a.bit) {
            // Unit 0 is not selected but expected to be active on entry. The table lists it before
            // units 1 to 3, so its pointer is set before the client unit moves.
            if (a.unit > 0) ClientUnit(a.unit);
            gl.EnableClientState(a.array);
            if (objectMode) {
                GLProcs.glArrayObjectATI(a.array, a.size, a.type, stride, vertices->name, static_cast<GLuint>(offset));
            } else {
                const void* pointer = base ? static_cast<const void*>(base + offset)
                                           : reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
                switch (a.array) {
                case GL_VERTEX_ARRAY: gl.VertexPointer(a.size, a.type, stride, pointer); break;
                case GL_COLOR_ARRAY: gl.ColorPointer(a.size, a.type, stride, pointer); break;
                case GL_SECONDARY_COLOR_ARRAY_EXT:
                    if (GLProcs.glSecondaryColorPointerEXT) {
                        GLProcs.glSecondaryColorPointerEXT(a.size, a.type, stride, pointer);
                    }
                    break;
                default: gl.TexCoordPointer(a.size, a.type, stride, pointer); break;
                }
            }
        }
        // Attributes that are present but not enabled still occupy bytes, so the offset advances
        // for them too; otherwise every later array would read the wrong fields.
        offset += a.bytes;
    }
    if (vertices->layout & kTexCoordBits) ClientUnit(0);
    CheckGLError("StartData2");

    if (ati && indices && indices->name != 0 && !indices->systemCopy) {
        gl.EnableClientState(GL_ELEMENT_ARRAY_ATI);
        PointAtiElements(indices->name, 0);
    }
    CheckGLError("StartData");
}

void TVBOBinding::StopData() {
    if (!vertices) return;
    // The same intersection StartData used, so the arrays switched off are the ones it switched
    // on.
    const uint32_t on = vertices->enabled & vertices->layout;
    if (on & (kVboPosition | kVboPackedPosition)) gl.DisableClientState(GL_VERTEX_ARRAY);
    if (on & kVboColour) gl.DisableClientState(GL_COLOR_ARRAY);
    if (on & kVboSecondColour) gl.DisableClientState(GL_SECONDARY_COLOR_ARRAY_EXT);
    if (on & kVboTexCoord0) gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    for (int unit = 1; unit <= 3; ++unit) {
        // Shifting the first coordinate bit gives 0x010, 0x020 and 0x040 for units 1 to 3.
        if (on & (kVboTexCoord0 << unit)) {
            ClientUnit(unit);
            gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    if (on & kTexCoordBits) ClientUnit(0);

    const bool ati = VboUsesAtiObjects() && HasAtiBuffers();
    if (!ati && HasArbBuffers()) {
        if (!vertices->systemCopy) GLProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        if (indices && !indices->systemCopy) GLProcs.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    } else if (ati && indices && !indices->systemCopy) {
        gl.DisableClientState(GL_ELEMENT_ARRAY_ATI);
    }
    CheckGLError("StopData");
}

// Valid between StartData and StopData. It ignores the binding's own first and count, so several
// ranges can be drawn under one setup.
int TVBOBinding::DrawRange(int firstIndex, int indexCount, int vertexCount, uint32_t mode) {
    if (!indices) return 0;
    CheckGLError("Range2a");
    return DrawIndices(*this, firstIndex, indexCount, vertexCount, mode, "Range2");
}

void TVBOBinding::Draw(int vertexCount, uint32_t mode) {
    if (count < 1 || !indices) return;
    DrawIndices(*this, first, count, vertexCount, mode, "Range");
}

void TVBOBinding::RenderArray(uint32_t mode, int firstVertex, int vertexCount) {
    gl.DrawArrays(mode, firstVertex, vertexCount);
    // Quads give 2 triangles per 4 vertices, hence half the vertices; other modes are counted as
    // separate triangles.
    FrameStats[5] += mode == GL_QUADS ? vertexCount / 2 : vertexCount / 3;
    CheckGLError("RenderArray");
}

void TVBOBinding::DrawAll(int vertexCount) {
    // This tests the whole index buffer; Draw tests the binding's own range separately, so an
    // empty range still sets up and tears down the arrays.
    if (!indices || indices->count == 0) return;
    StartData();
    Draw(vertexCount, GL_TRIANGLES);
    StopData();
}
