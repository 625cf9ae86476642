// Vertex buffers: layouts and strides, uploads to ARB buffer objects and to
// system memory, the client arrays a binding points, drawing read back from
// the off-screen context, triangle counting, and the ATI object-buffer
// back-end through recording fakes (Mesa has none).
#include "landrender/buffers/VertexBuffer.h"

#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "HostContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A vertex of layout 0x003: position and colour.
struct Vertex16 {
    // Three floats take 12 bytes and the colour 4, which gives the 16-byte stride of the layout
    // with the colour at offset 12. A new or wider member would break every upload below.
    float x, y, z;
    uint8_t rgba[4];
};

// Gives each test an off-screen context, loaded extensions and zeroed frame statistics, so that
// FrameStats[5] counts only the test's own triangles. Tests may overwrite entries of GLProcs
// freely, since TearDown restores the copy made at construction.
class VertexBuffers : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        GLExtensions.Init();
        std::memset(FrameStats, 0, sizeof FrameStats);
    }
    void TearDown() override {
        GLProcs = saved;
        HostContextTest::TearDown();
    }
    // The colour of the pixel in the middle of the colour buffer.
    std::vector<int> Middle() const {
        // Four bytes a pixel, rows of kWidth pixels. The memory is read directly and not through
        // GL, so a test must call gl.Finish() before it looks.
        const unsigned char* p = WvkTest_ColorBuffer() + ((kHeight / 2) * kWidth + kWidth / 2) * 4;
        return {p[0], p[1], p[2]};
    }
    // Two triangles over the whole view in one colour.
    static std::vector<Vertex16> Quad(uint8_t r, uint8_t g, uint8_t b) {
        // The corners go round the square in order, so the same four vertices serve as one
        // GL_QUADS primitive or, through quadIndices, as the triangles 0 1 2 and 0 2 3.
        std::vector<Vertex16> v(4);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) v[i] = Vertex16{corners[i][0], corners[i][1], 0.0f, {r, g, b, 255}};
        return v;
    }
    const std::vector<uint16_t> quadIndices = {0, 1, 2, 0, 2, 3};
    TGLEntryPoints saved = GLProcs;
};

TEST_F(VertexBuffers, StridesAndOffsetsOfEachLayout) {
    // Attributes are packed in a fixed order and each takes room only if its layout bit is set.
    // For 0x00B the position takes bytes 0 to 11, the colour 12 to 15 and texture set 0 16 to 23,
    // so the stride is 24. For 0x079 four sets of 8 bytes follow the position: set 3 starts at 12
    // + 3 * 8 = 36 and the stride is 44.
    struct Case {
        uint32_t layout;
        int stride;
        uint32_t attribute;
        int offset;
        const char* why;
    } cases[] = {
        {0x100, 2, kVboIndices, 0, "16-bit indices"},
        {0x003, 16, kVboColour, 12, "grid and blend vertices"},
        {0x009, 20, kVboTexCoord0, 12, "road vertices"},
        {0x00B, 24, kVboColour, 12, "forest edges: colour"},
        {0x00B, 24, kVboTexCoord0, 16, "forest edges: texture set 0"},
        {0x007, 20, kVboSecondColour, 16, "float forest vertices"},
        {0x086, 16, kVboColour, 8, "packed forest vertices: colour"},
        {0x086, 16, kVboSecondColour, 12, "packed forest vertices: second colour"},
        {0x081, 12, kVboPackedPosition, 12, "a float position leaves no room for a packed one"},
        {0x079, 44, kVboTexCoord3, 36, "all four coordinate sets"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TVBO::StrideOf(c.layout), c.stride) << c.why;
        EXPECT_EQ(TVBO::AttributeOffset(c.layout, c.attribute), c.offset) << c.why;
        TVBO buffer;
        // The second argument is the mask of enabled attributes. It does not affect the stride,
        // which comes from the layout alone.
        buffer.Init(c.layout, c.layout);
        EXPECT_EQ(buffer.stride, c.stride) << c.why;
        buffer.Free();
    }
}

TEST_F(VertexBuffers, ArbUploadHoldsTheDataAndFreeDeletesTheBuffer) {
    // Without buffer objects Init would have no ARB name to give, and the readback below could not
    // work.
    ASSERT_TRUE(GLExtensions.vertexBufferObject);
    TVBO buffer;
    buffer.Init(0x003, 0x003);
    ASSERT_NE(buffer.name, 0u);
    const std::vector<Vertex16> data = Quad(10, 20, 30);
    // The last argument, 0 here, asks for a buffer object; 1 keeps the data in system memory and
    // fills systemCopy.
    buffer.SetData(data.data(), 4, 0);
    EXPECT_EQ(buffer.count, 4);
    EXPECT_EQ(buffer.systemCopy, nullptr);
    std::vector<Vertex16> back(4);
    GLProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer.name);
    GLProcs.glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, 64, back.data());
    // Unbound again, since client array pointers are read as buffer offsets while a buffer is
    // bound.
    GLProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    EXPECT_EQ(std::memcmp(back.data(), data.data(), 64), 0);

    // Free deletes the GL buffer but leaves the number in the object, so a nonzero name does not
    // prove that a buffer is alive. Only glIsBufferARB can tell.
    const uint32_t name = buffer.name;
    buffer.Free();
    EXPECT_EQ(buffer.count, 0);
    EXPECT_EQ(buffer.name, name) << "the name keeps its value";
    EXPECT_FALSE(GLProcs.glIsBufferARB(name));
}

TEST_F(VertexBuffers, DrawsFromBufferObjectsAndFromSystemMemory) {
    for (int keep = 0; keep <= 1; ++keep) {
        TVBO vertices, indices;
        vertices.Init(0x003, 0x003);
        indices.Init(0x100, 0x100);
        // A different colour for each path, so that the picture of the first pass cannot pass for
        // that of the second.
        const std::vector<Vertex16> quad = keep ? Quad(0, 255, 0) : Quad(255, 0, 0);
        vertices.SetData(quad.data(), 4, keep);
        indices.SetData(quadIndices.data(), 6, keep);
        EXPECT_EQ(vertices.systemCopy != nullptr, keep == 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        TVBOBinding binding(&vertices, &indices, 0, 6);
        binding.DrawAll(-1);
        gl.Finish();
        EXPECT_EQ(Middle(), keep ? std::vector<int>({0, 255, 0}) : std::vector<int>({255, 0, 0})) << keep;
        // The statistics are not cleared between the passes: 2 after the first, 4 after the
        // second.
        EXPECT_EQ(FrameStats[5], 2 * (keep + 1)) << "two triangles a draw";
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        vertices.Free();
        indices.Free();
    }
}

TEST_F(VertexBuffers, DrawRangeBoundsTheIndicesAndCountsTriangles) {
    // Static because a lambda used as a plain function pointer cannot capture. It outlives the
    // test body, hence the clear.
    static std::vector<std::string> calls;
    calls.clear();
    GLProcs.glDrawRangeElementsEXT = [](GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum, const void*) {
        calls.push_back(std::to_string(mode) + " " + std::to_string(start) + ".." + std::to_string(end) + " " +
                        std::to_string(count));
    };
    TVBO vertices, indices;
    vertices.Init(0x003, 0x003);
    indices.Init(0x100, 0x100);
    const std::vector<Vertex16> quad = Quad(1, 2, 3);
    vertices.SetData(quad.data(), 4, 1);
    // The index values do not matter, as the replaced entry point only records the call.
    std::vector<uint16_t> many(300, 0);
    indices.SetData(many.data(), 300, 1);
    TVBOBinding binding(&vertices, &indices, 0, 300);

    // The upper bound passed to GL is the vertex count less one: 4 gives 0..3 and 10 gives 0..9,
    // although the buffer holds only 4 vertices. A count of 0 or below falls back to the buffer's
    // own. A triangle list counts a third of its indices, 300 / 3 = 100.
    struct Case {
        int count;
        int vertexCount;
        GLenum mode;
        int triangles;
        const char* call;
    } cases[] = {
        {300, 4, GL_TRIANGLES, 100, "4 0..3 300"},
        {300, 4, GL_TRIANGLE_STRIP, 150, "5 0..3 300"},
        {300, 0, GL_TRIANGLES, 100, "4 0..3 300"},   // 0: the vertex buffer's count
        {300, -1, GL_TRIANGLES, 100, "4 0..3 300"},  // as 0
        {300, 10, GL_TRIANGLES, 100, "4 0..9 300"},
        {0, 4, GL_TRIANGLES, 0, nullptr},            // nothing drawn, nothing counted
    };
    for (const Case& c : cases) {
        calls.clear();
        std::memset(FrameStats, 0, sizeof FrameStats);
        EXPECT_EQ(binding.DrawRange(0, c.count, c.vertexCount, c.mode), c.triangles);
        EXPECT_EQ(FrameStats[5], c.triangles);
        if (c.call) {
            EXPECT_EQ(calls, std::vector<std::string>({c.call}));
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
    // Draw uses the binding's own range; without an index buffer nothing.
    calls.clear();
    // The recorded text shows the count of 6 but not the start, because the fake ignores the index
    // pointer.
    binding.first = 3;
    binding.count = 6;
    binding.Draw(0, GL_TRIANGLES);
    EXPECT_EQ(calls, std::vector<std::string>({"4 0..3 6"}));
    calls.clear();
    // DrawRange must cope with a missing index buffer: it returns 0 and makes no GL call.
    TVBOBinding unindexed(&vertices, nullptr, 0, 6);
    unindexed.Draw(0, GL_TRIANGLES);
    EXPECT_EQ(unindexed.DrawRange(0, 6, 0, GL_TRIANGLES), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(VertexBuffers, RenderArrayCountsQuadsByTwo) {
    TVBO vertices;
    vertices.Init(0x003, 0x003);
    const std::vector<Vertex16> quad = Quad(0, 0, 255);
    vertices.SetData(quad.data(), 4, 1);
    TVBOBinding binding(&vertices, nullptr, 0, 4);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // RenderArray draws from the arrays that StartData has pointed, so it belongs between
    // StartData and StopData. It needs no index buffer.
    binding.StartData();
    binding.RenderArray(GL_QUADS, 0, 4);
    binding.RenderArray(GL_TRIANGLES, 0, 3);
    binding.StopData();
    gl.Finish();
    // Four vertices as quads count as two triangles, three as a list count as one.
    EXPECT_EQ(FrameStats[5], 2 + 1);
    EXPECT_EQ(Middle(), std::vector<int>({0, 0, 255}));
}

// The client arrays that StartData points, with their pointers.
struct Pointer {
    std::string array;
    int size;
    int stride;
    const void* pointer;
};
// At namespace scope because the capturing functions are lambdas without captures, turned into
// plain function pointers. Each case clears it.
std::vector<Pointer> pointed;

TEST_F(VertexBuffers, StartDataPointsTheEnabledAttributesAtTheirOffsets) {
    // The fixture restores only GLProcs, so the core table changed here is kept and put back by
    // the test itself.
    const wvk::GLTable kept = wvk::gl;
    // In front of the recorder's own entries.
    auto capture = [] {
        wvk::gl.VertexPointer = [](GLint size, GLenum, GLsizei stride, const GLvoid* p) {
            pointed.push_back({"vertex", size, stride, p});
        };
        wvk::gl.ColorPointer = [](GLint size, GLenum, GLsizei stride, const GLvoid* p) {
            pointed.push_back({"colour", size, stride, p});
        };
        wvk::gl.TexCoordPointer = [](GLint size, GLenum, GLsizei stride, const GLvoid* p) {
            pointed.push_back({"texcoord", size, stride, p});
        };
    };
    // Offsets depend on the layout, while the arrays pointed depend on layout and enabled
    // together: 0x00B with 0x009 skips the colour but still finds the texture set at 16. The last
    // row names two arrays and counts three, because the second colour's pointer goes through an
    // entry that is not captured here.
    struct Case {
        uint32_t layout;
        uint32_t enabled;
        std::vector<std::string> arrays;
        std::vector<int> offsets;
        size_t arraysOn;  // client arrays, the second colour's included
        const char* why;
    } cases[] = {
        {0x00B, 0x00B, {"vertex", "colour", "texcoord"}, {0, 12, 16}, 3, "all on"},
        {0x00B, 0x009, {"vertex", "texcoord"}, {0, 16}, 2, "colour off still takes its room"},
        {0x001, 0x003, {"vertex"}, {0}, 1, "an enabled bit without its layout bit enables nothing"},
        {0x086, 0x086, {"vertex", "colour"}, {0, 8}, 3, "packed position, colour and second colour"},
    };
    for (const Case& c : cases) {
        TVBO buffer;
        buffer.Init(c.layout, c.enabled);
        std::vector<uint8_t> data(static_cast<size_t>(buffer.stride) * 2, 0);
        // Kept in system memory so that the pointers are real addresses; subtracting systemCopy
        // then gives the offset within an element.
        buffer.SetData(data.data(), 2, 1);
        pointed.clear();
        GLRecorder recorder;
        capture();
        TVBOBinding binding(&buffer, nullptr, 0, 0);
        binding.StartData();
        binding.StopData();
        std::vector<std::string> arrays;
        std::vector<int> offsets;
        for (const Pointer& p : pointed) {
            arrays.push_back(p.array);
            offsets.push_back(static_cast<int>(static_cast<const uint8_t*>(p.pointer) - buffer.systemCopy));
            EXPECT_EQ(p.stride, buffer.stride) << c.why;
        }
        EXPECT_EQ(arrays, c.arrays) << c.why;
        EXPECT_EQ(offsets, c.offsets) << c.why;
        EXPECT_EQ(recorder.Named("EnableClientState").size(), c.arraysOn) << c.why;
        // As many arrays switched off as on: StopData must not leave one enabled for later
        // drawing.
        EXPECT_EQ(recorder.Named("DisableClientState").size(), c.arraysOn) << c.why;
        buffer.Free();
    }
    wvk::gl = kept;
}

TEST_F(VertexBuffers, SystemCopyThatCannotBeHadLeavesNothingToDraw) {
    TVBO buffer;
    buffer.Init(0x003, 0x003);
    const std::vector<Vertex16> quad = Quad(1, 1, 1);
    buffer.SetData(quad.data(), 4, 1);
    ASSERT_EQ(buffer.count, 4);
    // 2^27 elements of 16 bytes pass the 2 GB a block may have.
    buffer.SetData(quad.data(), 1 << 27, 1);
    EXPECT_EQ(buffer.count, 0);
    EXPECT_EQ(buffer.systemCopy, nullptr);
    // The next upload makes a copy again.
    buffer.SetData(quad.data(), 4, 1);
    ASSERT_NE(buffer.systemCopy, nullptr);
    EXPECT_EQ(std::memcmp(buffer.systemCopy, quad.data(), 64), 0);
    buffer.Free();
}

// ---- The ATI object-buffer back-end, by recording fakes ----

std::vector<std::string> atiCalls;
// Handles start at 1, as 0 stands for no buffer. SetUp sets it back, which lets the tests expect
// fixed numbers.
GLuint nextAtiBuffer = 1;

// Logs the byte size and the handle it is about to return. The data is not kept, so these tests
// check the sequence of calls and not the contents.
GLuint APIENTRY FakeNewObjectBuffer(GLsizei size, const void*, GLenum) {
    atiCalls.push_back("New " + std::to_string(size) + " -> " + std::to_string(nextAtiBuffer));
    return nextAtiBuffer++;
}
void APIENTRY FakeUpdateObjectBuffer(GLuint buffer, GLuint offset, GLsizei size, const void*, GLenum) {
    atiCalls.push_back("Update " + std::to_string(buffer) + " " + std::to_string(offset) + " " + std::to_string(size));
}
void APIENTRY FakeFreeObjectBuffer(GLuint buffer) { atiCalls.push_back("Free " + std::to_string(buffer)); }
// The text gives the array in hexadecimal, then size, stride, buffer and byte offset in decimal.
void APIENTRY FakeArrayObject(GLenum array, GLint size, GLenum, GLsizei stride, GLuint buffer, GLuint offset) {
    atiCalls.push_back("Array 0x" + [&] {
        char text[16];
        std::snprintf(text, sizeof text, "%X", array);
        return std::string(text);
    }() + " " + std::to_string(size) + " " + std::to_string(stride) + " " + std::to_string(buffer) + " " +
                       std::to_string(offset));
}
// This draw takes no index pointer: it uses the element array pointed last, so the Array line
// before it in the log tells which indices are meant.
void APIENTRY FakeDrawRangeElementArray(GLenum mode, GLuint start, GLuint end, GLsizei count) {
    atiCalls.push_back("DrawRange " + std::to_string(mode) + " " + std::to_string(start) + ".." + std::to_string(end) +
                       " " + std::to_string(count));
}

// Runs the same buffer class on its ATI back-end. The forced extension list leaves out ARB buffer
// objects, and the fakes stand in for the driver's functions.
class AtiBuffers : public VertexBuffers {
protected:
    void SetUp() override {
        VertexBuffers::SetUp();
        WvkTest_ForceExtensions(
            "GL_ARB_multitexture GL_EXT_secondary_color GL_EXT_draw_range_elements GL_ATI_vertex_array_object "
            "GL_ATI_element_array GL_ATI_map_object_buffer");
        WvkTest_SetProc("glNewObjectBufferATI", reinterpret_cast<wvk::AnyProc>(&FakeNewObjectBuffer));
        WvkTest_SetProc("glUpdateObjectBufferATI", reinterpret_cast<wvk::AnyProc>(&FakeUpdateObjectBuffer));
        WvkTest_SetProc("glFreeObjectBufferATI", reinterpret_cast<wvk::AnyProc>(&FakeFreeObjectBuffer));
        WvkTest_SetProc("glArrayObjectATI", reinterpret_cast<wvk::AnyProc>(&FakeArrayObject));
        WvkTest_SetProc("glDrawRangeElementArrayATI", reinterpret_cast<wvk::AnyProc>(&FakeDrawRangeElementArray));
        // Load reads the extension list and the function addresses, so both have to be forced
        // before it.
        GLExtensions.Load();
        ASSERT_TRUE(VboUsesAtiObjects());
        atiCalls.clear();
        nextAtiBuffer = 1;
    }
    void TearDown() override {
        WvkTest_ResetForced();
        // Loaded again after the forcing is lifted, so that the extension flags describe the real
        // context for later tests.
        GLExtensions.Load();
        VertexBuffers::TearDown();
    }
};

TEST_F(AtiBuffers, ObjectBufferIsRemadeOnlyWhenTheCountChanges) {
    TVBO buffer;
    buffer.Init(0x003, 0x003);
    EXPECT_EQ(buffer.name, 0u) << "no handle before data";
    const std::vector<Vertex16> quad = Quad(1, 2, 3);
    // A first upload creates the object and then fills it by an update. The same count again needs
    // only the update. Going from 4 to 3 frees buffer 1 and creates one of 3 * 16 = 48 bytes, and
    // an upload of 0 elements frees without creating.
    buffer.SetData(quad.data(), 4, 0);
    buffer.SetData(quad.data(), 4, 0);
    buffer.SetData(quad.data(), 3, 0);
    buffer.SetData(nullptr, 0, 0);
    buffer.SetData(quad.data(), 2, 0);
    buffer.Free();
    EXPECT_EQ(atiCalls, std::vector<std::string>({"New 64 -> 1", "Update 1 0 64", "Update 1 0 64", "Free 1",
                                                  "New 48 -> 2", "Update 2 0 48", "Free 2", "New 32 -> 3",
                                                  "Update 3 0 32", "Free 3"}));
    EXPECT_EQ(buffer.count, 0);
}

TEST_F(AtiBuffers, RangesArePointedAtTheirOwnOffset) {
    TVBO vertices, indices;
    vertices.Init(0x003, 0x003);
    indices.Init(0x100, 0x100);
    const std::vector<Vertex16> quad = Quad(1, 2, 3);
    vertices.SetData(quad.data(), 4, 0);
    std::vector<uint16_t> many(90, 0);
    indices.SetData(many.data(), 90, 0);
    // Drops the calls made by the uploads, leaving only those of the binding.
    atiCalls.clear();
    TVBOBinding binding(&vertices, &indices, 0, 90);
    binding.StartData();
    // The element array is pointed anew for every range, even when it returns to an earlier one.
    // Index 30 lies at byte 60, as an index takes 2 bytes. The -1 takes the vertex buffer's count
    // of 4, hence 0..3.
    binding.DrawRange(0, 30, -1, GL_TRIANGLES);
    binding.DrawRange(30, 30, -1, GL_TRIANGLES);
    binding.DrawRange(0, 30, -1, GL_TRIANGLES);
    binding.StopData();
    // Vertices at 0 and colours at 12 of 16-byte elements of buffer 1; the
    // elements of buffer 2 at offset 0, 60 (index 30), then 0 again.
    EXPECT_EQ(atiCalls, std::vector<std::string>({"Array 0x8074 3 16 1 0", "Array 0x8076 4 16 1 12",
                                                  "Array 0x8768 1 0 2 0", "DrawRange 4 0..3 30",
                                                  "Array 0x8768 1 0 2 60", "DrawRange 4 0..3 30",
                                                  "Array 0x8768 1 0 2 0", "DrawRange 4 0..3 30"}));
    // Three ranges of 30 indices, ten triangles each.
    EXPECT_EQ(FrameStats[5], 30);
    vertices.Free();
    indices.Free();
}

TEST_F(AtiBuffers, SystemCopiesAreDrawnFromClientMemory) {
    static int ranges = 0;
    ranges = 0;
    // Set after SetUp has loaded the ATI entry points, so that loading cannot overwrite it.
    GLProcs.glDrawRangeElementsEXT = [](GLenum, GLuint, GLuint, GLsizei, GLenum, const void*) { ++ranges; };
    TVBO vertices, indices;
    vertices.Init(0x003, 0x003);
    indices.Init(0x100, 0x100);
    const std::vector<Vertex16> quad = Quad(1, 2, 3);
    vertices.SetData(quad.data(), 4, 1);
    indices.SetData(quadIndices.data(), 6, 1);
    atiCalls.clear();
    // The choice of path is made by the buffers and not by the extensions alone: with system
    // copies no ATI function may be called, and the indices go through the ordinary range draw
    // once.
    TVBOBinding(&vertices, &indices, 0, 6).DrawAll(-1);
    // The message is evaluated only if the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(atiCalls.empty()) << atiCalls.front();
    EXPECT_EQ(ranges, 1);
}

}  // namespace
