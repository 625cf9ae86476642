// The object vertex-array cache: the decision to make it, replication and
// batches, client memory in the frame of an addition and buffer objects
// after it, the periodic clear of a full buffer, the vertex program's
// parameters (an ARB program of our own on Mesa; the NV and ATI paths Mesa
// lacks through recording fakes), and instances read back.
#include "land/GpuProgramDesc.h"
#include "land/LandState.h"
#include "land/map/LandPrograms.h"
#include "land/map/Landscape.h"
#include "landrender/CombinerColour.h"
#include "render/gl/AtiFragmentShader.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"
#include "texture/textures/TexFlags.h"

#include "DrawFixture.h"
#include "GLRecorder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using drawtest::DrawTest;
using drawtest::Pixel;

// Plain runs: the modelview and projection place the mesh; the colour is
// the layer's (parameter 13).
const char kPlainProgram[] =
    "!!ARBvp1.0\n" DRAWTEST_MVP_POSITION
    "MOV result.color, program.local[13];\n"
    "MOV result.texcoord[0], vertex.texcoord[0];\n"
    "END\n";

// Instanced runs: the copy index (fourth colour byte, 8 i + 1) picks the
// instance rows from parameter 18 on.
const char kInstancedProgram[] =
    "!!ARBvp1.0\n"
    "PARAM mvp[4] = { state.matrix.mvp };\n"
    "PARAM rows[72] = { program.local[18..89] };\n"
    "ADDRESS a;\n"
    "TEMP i, p;\n"
    "MUL i.x, vertex.color.w, 255;\n"
    "SUB i.x, i.x, 1;\n"
    "MAD i.x, i.x, 0.375, 0.5;\n"
    "ARL a.x, i.x;\n"
    "DP4 p.x, rows[a.x + 0], vertex.position;\n"
    "DP4 p.y, rows[a.x + 1], vertex.position;\n"
    "DP4 p.z, rows[a.x + 2], vertex.position;\n"
    "MOV p.w, 1;\n"
    "DP4 result.position.x, mvp[0], p;\n"
    "DP4 result.position.y, mvp[1], p;\n"
    "DP4 result.position.z, mvp[2], p;\n"
    "DP4 result.position.w, mvp[3], p;\n"
    "MOV result.color, {1, 1, 1, 1};\n"
    "MOV result.texcoord[0], vertex.texcoord[0];\n"
    "END\n";

GLuint LoadProgram(const char* text) { return drawtest::LoadVertexProgram(text); }

// A square of side 'size' at the origin made of n x n cells (packed
// vertices: position, normal, texture coordinates).
struct Mesh {
    std::vector<float> packed;
    std::vector<uint16_t> faces;
    int vertices = 0;
    int faceCount = 0;

    // Its normal (0, 0, nz) in its own axes.
    Mesh(int n, float size, float nz = 1.0f) {
        for (int y = 0; y <= n; ++y) {
            for (int x = 0; x <= n; ++x) {
                const float px = size * (static_cast<float>(x) / n - 0.5f);
                const float py = size * (static_cast<float>(y) / n - 0.5f);
                packed.insert(packed.end(), {px, py, 0.0f, 0.0f, 0.0f, nz, 0.0f, 0.0f});
            }
        }
        vertices = (n + 1) * (n + 1);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const auto a = static_cast<uint16_t>(y * (n + 1) + x);
                const auto b = static_cast<uint16_t>(a + 1);
                const auto c = static_cast<uint16_t>(a + n + 1);
                const auto d = static_cast<uint16_t>(c + 1);
                faces.insert(faces.end(), {a, b, d, a, d, c});
            }
        }
        faceCount = 2 * n * n;
    }
};

Matrix4f Placed(float x, float y, float z) {
    Matrix4f m;
    m.SetIdentity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

class VACache : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        LandLoaded = 1;
        LandTLMode = 1;
        SetSlider("HardwareShaders", 1);
        SetSlider("LandShading", 3);
        // Our own texts in the landscape's two object programs.
        LandPrograms[kVpVAObjectsL0].program = LoadProgram(kPlainProgram);
        LandPrograms[kVpVAObjectsN].program = LoadProgram(kInstancedProgram);
        LandPrograms[kVpVAObjectsL0].loaded = LandPrograms[kVpVAObjectsN].loaded = 1;
        ASSERT_EQ(EnsureObjectVACache(), 1);
        material = Material({tfModulate | tfTestZ | tfIdentityCoords});
        material->layers[0]->colorScale = 0xFF00FF00u;
    }
    void TearDown() override {
        VAMeshes_End();
        LandPrograms[kVpVAObjectsL0].Release();
        LandPrograms[kVpVAObjectsN].Release();
        LandTLMode = 0;
        SetSlider("HardwareShaders", 0);
        DrawTest::TearDown();
    }
    int Draw(const Mesh& mesh, const std::vector<Matrix4f>& instances) {
        return RenderManager.DrawObjectVA(&mesh, material, mesh.faceCount, mesh.vertices, mesh.faces.data(),
                                          mesh.packed.data(), instances.data(), static_cast<int>(instances.size()));
    }
    // The glDrawRangeElementsEXT index counts.
    static std::vector<std::string> Counts(const GLRecorder& recorder) {
        std::vector<std::string> counts;
        for (const std::string& text : recorder.Named("glDrawRangeElementsEXT")) {
            // glDrawRangeElementsEXT(mode, start, end, count, type, indices)
            size_t at = 0;
            for (int comma = 0; comma < 3; ++comma) at = text.find(", ", at) + 2;
            counts.push_back(text.substr(at, text.find(',', at) - at));
        }
        return counts;
    }
    void EndFrame() {
        VAMeshes_End();
        RenderManager.PostRenders();
        RenderManager.PrePreRenders();
        RenderManager.PostPreRenders();
    }
    TMaterial* material = nullptr;
};

TEST_F(VACache, TheDecisionWaitsForAMap) {
    PrintedLines([] { ObjectVACache_Clear(); });
    EXPECT_EQ(RenderManager.vaCacheState, -1);
    LandLoaded = 0;
    EXPECT_EQ(EnsureObjectVACache(), -1);
    EXPECT_EQ(RenderManager.vaCacheState, -1) << "left undecided";
    LandLoaded = 1;
    SetSlider("HardwareShaders", 0);
    EXPECT_EQ(EnsureObjectVACache(), 0);
    EXPECT_EQ(RenderManager.vaCache[1], nullptr);
    SetSlider("HardwareShaders", 1);
    EXPECT_EQ(EnsureObjectVACache(), 0) << "decided until the next clear";
}

TEST_F(VACache, ClearingReportsTheBuffers) {
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    Draw(mesh, {Placed(0, 0, -5)});
    const auto lines = PrintedLines([] { ObjectVACache_Clear(); });
    EXPECT_EQ(Warned(lines, "ObjectVACache_Clear()"), 1);
    EXPECT_EQ(Warned(lines, "* Buf1 : Obj: 1,  Vert 4,  Ind 6"), 1);
    EXPECT_EQ(Warned(lines, "* Buf0 : Obj: 0,  Vert 0,  Ind 0"), 1);
    EXPECT_EQ(RenderManager.vaCache[1], nullptr);
    EXPECT_EQ(RenderManager.vaCacheState, -1);
}

TEST_F(VACache, SmallMeshesAreReplicatedAndDrawnInBatches) {
    RenderManager.VAMeshes_Begin(kVARunInstanced);
    EXPECT_EQ(RenderManager.vaCacheBuffer, 2);
    Mesh mesh(5, 1.0f);  // 36 vertices, 50 faces
    ASSERT_LT(mesh.vertices, 64);
    std::vector<Matrix4f> instances(50, Placed(0, 0, -5));
    GLRecorder recorder;
    EXPECT_EQ(Draw(mesh, instances), 1);
    ObjectVACache& cache = *RenderManager.vaCache[2];
    EXPECT_EQ(cache.vertices.count, 24 * mesh.vertices);
    EXPECT_EQ(cache.entries[0].copies, 24);
    // The copy index rides in the fourth colour byte: 8 i + 1.
    EXPECT_EQ(cache.vertices[mesh.vertices * 3].packed >> 24, 25u);
    const std::string full = std::to_string(24 * mesh.faceCount * 3);
    EXPECT_EQ(Counts(recorder), (std::vector<std::string>{full, full, std::to_string(2 * mesh.faceCount * 3)}));
    EXPECT_EQ(ReplicationFor(63), 24);
    EXPECT_EQ(ReplicationFor(64), 16);
    EXPECT_EQ(ReplicationFor(1023), 2);
    EXPECT_EQ(ReplicationFor(2000), 1);
}

TEST_F(VACache, LargeMeshesAreNotReplicated) {
    RenderManager.VAMeshes_Begin(kVARunInstanced);
    Mesh mesh(44, 1.0f);  // 2025 vertices
    std::vector<Matrix4f> instances(3, Placed(0, 0, -5));
    GLRecorder recorder;
    EXPECT_EQ(Draw(mesh, instances), 1);
    EXPECT_EQ(RenderManager.vaCache[2]->entries[0].copies, 1);
    EXPECT_EQ(Counts(recorder).size(), 3u) << "one draw an instance";
}

TEST_F(VACache, InstancesAreDrawnWhereTheirMatricesPutThem) {
    RenderManager.VAMeshes_Begin(kVARunInstanced);
    Mesh mesh(2, 0.5f);
    EXPECT_EQ(Draw(mesh, {Placed(-1.5f, 0, -5), Placed(0, 0, -5), Placed(1.5f, 0, -5)}), 1);
    VAMeshes_End();
    for (float x : {-1.5f, 0.0f, 1.5f}) EXPECT_EQ(AtEye(x, 0.0f, -5.0f), (Pixel{255, 255, 255, 255})) << x;
    EXPECT_EQ(AtEye(-0.75f, 0.0f, -5.0f), (Pixel{0, 0, 0, 255})) << "between two instances";
}

// Mesh placements are relative to the camera's virtual origin, as the
// camera's relative view takes them; far from the world's origin the world
// view would put them kilometres away.
TEST_F(VACache, PlacementsRelativeToTheVirtualOriginUnderTheRelativeView) {
    RenderManager.view.SetIdentity();
    RenderManager.view.m[12] = -5000.0f;
    RenderManager.view.m[13] = -3000.0f;
    RenderManager.viewAlt.SetIdentity();
    Mesh mesh(2, 0.5f);
    for (int run : {0, static_cast<int>(kVARunInstanced)}) {
        ClearScreen(0.0f, 0.0f, 0.0f);
        RenderManager.VAMeshes_Begin(run);
        EXPECT_EQ(Draw(mesh, {Placed(0, 0, -5)}), 1);
        VAMeshes_End();
        // Green through the plain program's colour scale, white through the
        // instanced one's.
        const Pixel want = run ? Pixel{255, 255, 255, 255} : Pixel{0, 255, 0, 255};
        EXPECT_EQ(AtEye(0.0f, 0.0f, -5.0f), want) << (run ? "instanced" : "single");
    }
    RenderManager.view.SetIdentity();
}

TEST_F(VACache, ClientMemoryInTheFrameOfAnAdditionBufferObjectsAfter) {
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    GLRecorder recorder;
    Draw(mesh, {Placed(0, 0, -5)});
    EXPECT_EQ(recorder.Count("glDrawRangeElementsEXT(0x4, 0x0, 0x3, 6, 0x1405, ptr)"), 1);
    EXPECT_EQ(AtEye(0.0f, 0.0f, -5.0f), (Pixel{0, 255, 0, 255})) << "the layer's colour";
    recorder.Clear();
    EndFrame();
    EXPECT_EQ(recorder.Named("glBufferDataARB").size(), 2u) << "vertices and indices uploaded whole";
    const ObjectVACache& cache = *RenderManager.vaCache[1];
    EXPECT_EQ(cache.uploadedVertices, 4);
    EXPECT_NE(cache.vertexBuffer, 0u);
    recorder.Clear();
    ClearScreen(0, 0, 0);
    RenderManager.VAMeshes_Begin(0);
    Draw(mesh, {Placed(0, 0, -5)});
    EXPECT_EQ(recorder.Count("glDrawRangeElementsEXT(0x4, 0x0, 0x3, 6, 0x1405, null)"), 1) << "offset 0 in the buffer";
    EXPECT_GE(recorder.Named("glBindBufferARB").size(), 2u);
    EXPECT_EQ(AtEye(0.0f, 0.0f, -5.0f), (Pixel{0, 255, 0, 255}));
    // What is added later goes up as one sub-data upload.
    Mesh other(2, 1.0f);
    Draw(other, {Placed(0, 0, -5)});
    recorder.Clear();
    EndFrame();
    EXPECT_EQ(recorder.Count("glBufferSubDataARB(0x8892, 96, 216, ptr)"), 1) << "9 vertices of 24 bytes after 4";
}

TEST_F(VACache, AFullBufferIsClearedEvery64Frames) {
    ObjectVACache& cache = *RenderManager.vaCache[1];
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    Draw(mesh, {Placed(0, 0, -5)});
    VAMeshes_End();
    cache.full = 1;
    auto lines = PrintedLines([&] { cache.Update(100); });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(cache.entries.count, 1);
    lines = PrintedLines([&] { cache.Update(128); });
    EXPECT_EQ(Warned(lines, "Clear VBuf 4"), 1);
    EXPECT_EQ(Warned(lines, "Clear IBuf 6"), 1);
    EXPECT_EQ(cache.entries.count, 0);
    EXPECT_EQ(cache.full, 0);
    EXPECT_EQ(cache.uploadedVertices, 0);
}

TEST_F(VACache, AFullCacheRefusesNewMeshes) {
    ObjectVACache& cache = *RenderManager.vaCache[1];
    cache.vertices.count = cache.vertices.capacity - 2;
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    EXPECT_EQ(Draw(mesh, {Placed(0, 0, -5)}), 0);
    EXPECT_EQ(cache.full, 1);
    cache.vertices.count = 0;
}

// A mesh without arrays of its own (a skin level's streams) is kept like
// the others unless its vertices change from draw to draw (bit 2) or the
// cache is full: then it is drawn from scratch copies and not kept.
TEST_F(VACache, MeshesWithoutArraysOfTheirOwn) {
    Mesh mesh(1, 1.0f);
    VAVertexStream stream = PackedVertexStream(mesh.packed.data());
    stream.packed = nullptr;
    const Matrix4f where = Placed(0, 0, -5);
    struct Case {
        int run;
        int buffer;
        int full;
        int kept;
        const char* why;
    } cases[] = {
        {0, 1, 0, 1, "a static level of a plain run"},
        {kVARunUncached, 1, 0, 0, "dynamic vertices"},
        {kVARunShadow | 8, 0, 0, 1, "a static shadow"},
        {kVARunShadow | 8 | kVARunUncached, 0, 0, 0, "a dynamic shadow"},
        {0, 1, 1, 0, "a full cache"},
        {kVARunInstanced, 2, 1, 0, "an instanced draw into a full cache is still drawn"},
    };
    SetSlider("Shadows", 2);
    for (const Case& c : cases) {
        PrintedLines([] { ObjectVACache_Clear(); });
        ASSERT_EQ(EnsureObjectVACache(), 1);
        ObjectVACache& cache = *RenderManager.vaCache[c.buffer];
        cache.full = c.full;
        ClearScreen(0, 0, 0);
        RenderManager.VAMeshes_Begin(c.run);
        ASSERT_EQ(RenderManager.vaCacheBuffer, c.buffer);
        GLRecorder recorder;
        EXPECT_EQ(cache.Draw(&mesh, material, mesh.faceCount, mesh.vertices, mesh.faces.data(), stream, &where, 1), 1)
            << c.why;
        EXPECT_EQ(cache.entries.count, c.kept) << c.why;
        EXPECT_EQ(cache.vertices.count, 4 * c.kept) << c.why;
        EXPECT_EQ(Counts(recorder), std::vector<std::string>{"6"}) << c.why;
        if (!(c.run & kVARunShadow)) {
            // Green through the plain program's colour scale, white through
            // the instanced one's.
            const Pixel want = c.run & kVARunInstanced ? Pixel{255, 255, 255, 255} : Pixel{0, 255, 0, 255};
            EXPECT_EQ(AtEye(0.0f, 0.0f, -5.0f), want) << c.why;
        }
        VAMeshes_End();
        if (!c.kept) continue;
        // The next frame draws it from the buffer objects, without a new entry.
        EndFrame();
        recorder.Clear();
        RenderManager.VAMeshes_Begin(c.run);
        EXPECT_EQ(cache.Draw(&mesh, material, mesh.faceCount, mesh.vertices, mesh.faces.data(), stream, &where, 1), 1);
        EXPECT_EQ(recorder.Count("glDrawRangeElementsEXT(0x4, 0x0, 0x3, 6, 0x1405, null)"), 1) << c.why;
        EXPECT_EQ(cache.entries.count, 1) << c.why;
        EXPECT_EQ(cache.hits, 1) << c.why;
        VAMeshes_End();
    }
    SetSlider("Shadows", 1);
}

// Instances of a mesh the cache holds share their draw calls, 24 a call,
// whether the cache is full or not; a mesh a full cache lacks is drawn from
// its own vertices, one call an instance.
TEST_F(VACache, AFullCacheStillDrawsWhatItHoldsInBatches) {
    Mesh mesh(5, 1.0f), other(4, 1.0f);  // 36 and 25 vertices: 24 copies each
    // Streams without arrays of their own, as the shared batches give them.
    VAVertexStream stream = PackedVertexStream(mesh.packed.data());
    VAVertexStream otherStream = PackedVertexStream(other.packed.data());
    stream.packed = otherStream.packed = nullptr;
    const std::vector<Matrix4f> instances(50, Placed(0, 0, -5));
    ObjectVACache& cache = *RenderManager.vaCache[2];
    RenderManager.VAMeshes_Begin(kVARunInstanced);
    for (int full : {0, 1}) {
        cache.full = full;
        GLRecorder recorder;
        EXPECT_EQ(cache.Draw(&mesh, material, mesh.faceCount, mesh.vertices, mesh.faces.data(), stream,
                             instances.data(), 50),
                  1);
        EXPECT_EQ(recorder.Named("glDrawRangeElementsEXT").size(), 3u) << "full " << full;
        EXPECT_EQ(cache.entries.count, 1) << "full " << full;
    }
    EXPECT_EQ(cache.hits, 1);
    GLRecorder recorder;
    EXPECT_EQ(cache.Draw(&other, material, other.faceCount, other.vertices, other.faces.data(), otherStream,
                         instances.data(), 50),
              1);
    EXPECT_EQ(recorder.Named("glDrawRangeElementsEXT").size(), 50u) << "not held: one instance a call";
    EXPECT_EQ(cache.entries.count, 1);
}

TEST_F(VACache, ProgramParametersOfAPlainRun) {
    SunState.toSun = Vec3f{0.0f, 0.6f, 0.8f};
    SunState.sunDiffuse = 0.5f;
    material->diffuse = 1.0f;
    material->ambient = 0.5f;
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    GLRecorder recorder;
    Draw(mesh, {Placed(0, 0, -5)});
    // Halved by the hardware shaders: diffuse 0.5 x 0.5 = 0.25, ambient 0.25.
    EXPECT_EQ(recorder.Count("glProgramLocalParameter4fARB(0x8620, 0x9, 0, 0.15, 0.2, 0.125)"), 1);
    EXPECT_EQ(recorder.Count("glProgramLocalParameter4fARB(0x8620, 0xA, 0, 0, 0, 1)"), 1);
    EXPECT_EQ(recorder.Count("glProgramLocalParameter4fARB(0x8620, 0xD, 0, 1, 0, 1)"), 1) << "the layer colour";
    EXPECT_EQ(recorder.Count("glProgramLocalParameter4fARB(0x8620, 0x0, 1, 0, 0, 0)"), 1) << "instance row 0";
}

TEST_F(VACache, ShadowRunsSetTheirStencilOnceAndNeedShadows) {
    SetSlider("Shadows", 2);
    RenderManager.VAMeshes_Begin(kVARunShadow);
    EXPECT_EQ(RenderManager.vaCacheBuffer, 0);
    Mesh mesh(1, 1.0f);
    GLRecorder recorder;
    Draw(mesh, {Placed(0, 0, -5)});
    Draw(mesh, {Placed(1, 0, -5)});
    EXPECT_EQ(recorder.Count("Enable(0xB90)"), 1);
    EXPECT_EQ(recorder.Count("glProgramLocalParameter4fARB(0x8620, 0x9, 0, 0, 0, 0)"), 2);
    VAMeshes_End();
    EXPECT_EQ(recorder.Count("Disable(0xB90)"), 1);
    SetSlider("Shadows", 0);
    recorder.Clear();
    RenderManager.VAMeshes_Begin(kVARunShadow);
    Draw(mesh, {Placed(0, 0, -5)});
    EXPECT_TRUE(Counts(recorder).empty());
}

// A shadow run darkens as the projective shadows do: stencilled in the
// transparent mode, whatever the stipple flag says; stippled only in the
// plain projective mode.
TEST_F(VACache, ShadowRunsStencilOrStippleAsTheProjectiveShadows) {
    struct Case {
        int shadows;
        uint32_t flags;
        int stencil, stipple;
    } cases[] = {
        {2, kRfPolygonStipple, 1, 0},
        {2, 0, 1, 0},
        {1, kRfPolygonStipple, 0, 1},
        {1, 0, 0, 0},
    };
    Mesh mesh(1, 1.0f);
    for (const Case& c : cases) {
        SetSlider("Shadows", c.shadows);
        SetFlagWord(c.flags);
        GLRecorder recorder;
        RenderManager.VAMeshes_Begin(kVARunShadow);
        EXPECT_EQ(Draw(mesh, {Placed(0, 0, -5)}), 1);
        EXPECT_EQ(recorder.Count("Enable(0xB90)"), c.stencil) << c.shadows << " " << c.flags;
        EXPECT_EQ(recorder.Count("Enable(0xB42)"), c.stipple) << c.shadows << " " << c.flags;
        VAMeshes_End();
    }
    SetFlagWord(0);
}

TEST_F(VACache, WarningsWithoutProgramOrMaterial) {
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    material = nullptr;
    auto lines = PrintedLines([&] { Draw(mesh, {Placed(0, 0, -5)}); });
    EXPECT_EQ(Warned(lines, "Nul Mat!"), 1);
    VAMeshes_End();
    material = Material({tfModulate});
    LandTLMode = 0;
    RenderManager.VAMeshes_Begin(0);
    lines = PrintedLines([&] { Draw(mesh, {Placed(0, 0, -5)}); });
    EXPECT_EQ(Warned(lines, "Can not set vpVAProgram!!!"), 1);
}

TEST_F(VACache, AProgramTheMapLoadLeftUnloadedIsNotUsed) {
    LandPrograms[kVpVAObjectsL0].loaded = 0;
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    const auto lines = PrintedLines([&] { Draw(mesh, {Placed(0, 0, -5)}); });
    EXPECT_EQ(Warned(lines, "Can not set vpVAProgram!!!"), 1);
    VAMeshes_End();
    GLRecorder recorder;
    EXPECT_EQ(SetupVAObjectsProgram(1, 2), &LandPrograms[kVpVAObjectsN]) << "the instanced one is loaded";
    EXPECT_EQ(SetupVAObjectsProgram(0, 0x100), nullptr);
    EXPECT_EQ(recorder.Count("Disable(0x8620)"), 1) << "switched off again";
}

TEST_F(VACache, ARunOfAnotherModeIsClosedFirst) {
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    Draw(mesh, {Placed(0, 0, -5)});
    EXPECT_NE(VARun.program, nullptr);
    RenderManager.VAMeshes_Begin(kVARunUncached);
    EXPECT_NE(VARun.program, nullptr) << "only the uncached bit differs: the run goes on";
    GLRecorder recorder;
    RenderManager.VAMeshes_Begin(kVARunInstanced);
    EXPECT_EQ(VARun.program, nullptr);
    EXPECT_EQ(recorder.Count("PopMatrix()"), 1);
    EXPECT_EQ(VARun.mode, kVARunInstanced);
}

TEST_F(VACache, NvFragmentProgramsTakeNamedParameters) {
    // A card with NV fragment programs (Mesa has none: the fake records).
    WvkTest_ForceExtensions("GL_ARB_vertex_program GL_ARB_fragment_program GL_NV_fragment_program");
    PrintedLines([] { GLExtensions.Init(); });
    ASSERT_EQ(GLExtensions.fragmentProgramNV, 1);
    GpuProgramDesc nv;
    nv.program = 7;
    nv.target = GL_FRAGMENT_PROGRAM_ARB;
    nv.nvFragment = 1;
    GLRecorder recorder;
    nv.SetParam4f(9, 1.0f, 2.0f, 3.0f, 4.0f);
    nv.SetParamColor(13, 0xFF0000FFu);
    EXPECT_EQ(recorder.Count("glProgramNamedParameter4fNV(0x7, c9, 1, 2, 3, 4)"), 1);
    EXPECT_EQ(recorder.Count("glProgramNamedParameter4fNV(0x7, c13, 1, 0, 0, 1)"), 1);
    GpuProgramDesc::ResetCaches();
}

TEST_F(VACache, TheCombinerColourDuringLandscapePasses) {
    // Mesa has the ATI fragment shader: its constant, through the fakes.
    GLRecorder::InstallAtiFakes();
    PrintedLines([] { GLExtensions.Init(); });
    LandPassCode = 1;
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    GLRecorder recorder;
    Draw(mesh, {Placed(0, 0, -5)});
    EXPECT_EQ(recorder.Named("glSetFragmentShaderConstantATI"),
              (std::vector<std::string>{"glSetFragmentShaderConstantATI(0x8941, 1, 1, 1, 1)",
                                        "glSetFragmentShaderConstantATI(0x8941, 0, 0, 0, 0)"}));
    // A card with NV register combiners.
    ForceCard(kNvCard);
    PrintedLines([] { GLExtensions.Init(); });
    recorder.Clear();
    SetConstantColor0(1);
    EXPECT_EQ(recorder.Count("glCombinerParameterfvNV(0x852A, ptr)"), 1);
    LandPassCode = 0;
}

// The object program carries the landscape's fog: the far fade, the fog
// layers (zeros without fog), the colour map's scale, and the colour map on
// unit 1; switching off leaves unit 1 off.
TEST_F(VACache, TheObjectProgramTakesTheLandscapeFog) {
    const FogLayers savedLayers = FogLayerTable;
    const int32_t savedFog = RenderManager.fogEnabled;
    FogColorMap& map = Landscape.Light.FogMap;
    const int32_t savedMap = map.FrontTex[6], savedFace = map.FrontTex[0], savedCurrent = map.FrontCurrent;
    FogLayerTable.h[0] = 10.0f;
    FogLayerTable.h[1] = 200.0f;
    FogLayerTable.h[2] = 1000.0f;
    FogLayerTable.slope[0] = 0.002f;
    FogLayerTable.slope[1] = 0.001f;
    FogLayerTable.offset[0] = 0.25f;
    FogLayerTable.offset[1] = 0.125f;
    // The fog colour map is the drawn set's seventh texture, after the six
    // sky-cube faces; the set's first name is a face.
    map.FrontTex[6] = 7;
    map.FrontTex[0] = map.FrontCurrent = 9;
    struct Case {
        int fog;
        const char* fade;
        const char* layers;
    } cases[] = {
        {1, "glProgramLocalParameter4fARB(0x8620, 0x5, 4e+08, 1.60256e-09, 0, 0)",
         "glProgramLocalParameter4fARB(0x8620, 0x7, 0.001, 0.25, 0.0005, 0.125)"},
        {0, "glProgramLocalParameter4fARB(0x8620, 0x5, 1e+10, 1.60256e-09, 0, 0)",
         "glProgramLocalParameter4fARB(0x8620, 0x7, 0, 0, 0, 0)"},
    };
    for (const Case& c : cases) {
        RenderManager.fogEnabled = c.fog;
        GpuProgramDesc::ResetCaches();
        GLRecorder recorder;
        EXPECT_EQ(SetupVAObjectsProgram(1, 0), &LandPrograms[kVpVAObjectsL0]);
        EXPECT_EQ(recorder.Count(c.fade), 1) << c.fog;
        EXPECT_EQ(recorder.Count("glProgramLocalParameter4fARB(0x8620, 0x6, 10, 200, 200, 1000)"), 1) << c.fog;
        EXPECT_EQ(recorder.Count(c.layers), 1) << c.fog;
        EXPECT_EQ(recorder.Count("glProgramLocalParameter4fARB(0x8620, 0x8, 1.31579e-05, 1.31579e-05, "
                                 "1.31579e-05, 1.31579e-05)"),
                  1);
        const std::vector<std::string> texts = recorder.Texts();
        const auto unit1 = std::find(texts.begin(), texts.end(), "glActiveTextureARB(0x84C1)");
        ASSERT_NE(unit1, texts.end());
        EXPECT_EQ(*(unit1 + 1), "Enable(0xDE1)");
        EXPECT_EQ(*(unit1 + 2), "BindTexture(0xDE1, 0x7)") << "the fog colour map";
        EXPECT_EQ(*(unit1 + 3), "glActiveTextureARB(0x84C0)");
        EXPECT_EQ(recorder.Count("Disable(0x8458)"), 1) << "no colour sum";
        recorder.Clear();
        EXPECT_EQ(SetupVAObjectsProgram(0, 0x100), nullptr);
        EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"glActiveTextureARB(0x84C1)", "Disable(0xDE1)",
                                                               "glActiveTextureARB(0x84C0)", "Disable(0x8620)"}));
    }
    FogLayerTable = savedLayers;
    RenderManager.fogEnabled = savedFog;
    map.FrontTex[6] = savedMap;
    map.FrontTex[0] = savedFace;
    map.FrontCurrent = savedCurrent;
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// On a card with texture shaders the object fog takes the combiners: the
// alpha of untextured shadows from the colour alone, and the clip plane
// moved into unit 3 (and back) when it was on or the run asks for it.
TEST_F(VACache, TheObjectFogOnTheTextureShaderPath) {
    ForceCard(kNvCard);
    PrintedLines([] { GLExtensions.Init(); });
    ASSERT_TRUE(GLExtensions.registerCombinersNV && GLExtensions.textureShaderNV);
    WaterAtiShaders = 0;
    const std::string cull = "TexEnvf(0x86DE, 0x86DF, 34535)";
    const std::string texelAlpha = "glCombinerInputNV(0x8550, 0x1906, 0x8523, 0x84C0, 0x8536, 0x1906)";
    const std::string oneAlpha = "glCombinerInputNV(0x8550, 0x1906, 0x8523, 0x0, 0x8537, 0x1906)";
    struct Case {
        int flags;
        bool plane, culls, texel;
    } cases[] = {
        {0, false, false, true},
        {kVARunShadow, false, false, false},
        {kVARunInstanced | 8, false, true, true},
        {0, true, true, true},
    };
    for (const Case& c : cases) {
        const std::string what = "flags " + std::to_string(c.flags) + (c.plane ? " plane" : "");
        if (c.plane) gl.Enable(GL_CLIP_PLANE0);
        GpuProgramDesc::ResetCaches();
        GLRecorder recorder;
        ASSERT_NE(SetupVAObjectsProgram(1, c.flags), nullptr) << what;
        EXPECT_EQ(recorder.Count("Enable(0x86DE)"), 1) << what;
        EXPECT_EQ(recorder.Count("Enable(0x8522)"), 1) << what;
        EXPECT_EQ(recorder.Count("Disable(0x3000)"), 1) << what;
        EXPECT_EQ(recorder.Count("TexEnvf(0x86DE, 0x86DF, 34534)"), 1) << "unit 2 passes its coordinates " << what;
        EXPECT_EQ(recorder.Count(cull), c.culls ? 1 : 0) << what;
        EXPECT_EQ(recorder.Count(texelAlpha), c.texel ? 1 : 0) << what;
        EXPECT_EQ(recorder.Count(oneAlpha), c.texel ? 0 : 1) << what;
        recorder.Clear();
        EXPECT_EQ(SetupVAObjectsProgram(0, 0x100), nullptr);
        EXPECT_EQ(recorder.Count("Disable(0x86DE)"), 1) << what;
        EXPECT_EQ(recorder.Count("Disable(0x8522)"), 1) << what;
        EXPECT_EQ(recorder.Count("Enable(0x3000)"), c.plane ? 1 : 0) << "the clip plane back " << what;
        gl.Disable(GL_CLIP_PLANE0);
        while (gl.GetError() != GL_NO_ERROR) {
        }
    }
}

// With the ATI path the object fog is one fragment shader, built once, whose
// constants carry the mode and the clip flag.
TEST_F(VACache, TheObjectFogOnTheAtiPath) {
    GLRecorder::InstallAtiFakes();
    PrintedLines([] { GLExtensions.Init(); });
    const int32_t savedAti = WaterAtiShaders;
    WaterAtiShaders = 1;
    GLRecorder recorder;
    ASSERT_NE(SetupVAObjectsProgram(1, kVARunShadow | kVARunInstanced | 8), nullptr);
    EXPECT_EQ(recorder.Named("glSetFragmentShaderConstantATI"),
              (std::vector<std::string>{"glSetFragmentShaderConstantATI(0x8941, 1, 1, 1, 1)",
                                        "glSetFragmentShaderConstantATI(0x8942, 1, 1, 1, 1)",
                                        "glSetFragmentShaderConstantATI(0x8943, 1, 0, 0, 0)",
                                        "glSetFragmentShaderConstantATI(0x8944, 0, 0, 0, 0)"}));
    SetupVAObjectsProgram(0, 0x100);
    recorder.Clear();
    ASSERT_NE(SetupVAObjectsProgram(1, kVARunShadow), nullptr);
    EXPECT_EQ(recorder.Count("glGenFragmentShadersATI(0x1)"), 0) << "built once";
    EXPECT_EQ(recorder.Count("glSetFragmentShaderConstantATI(0x8941, 1, 1, 1, 0)"), 1);
    EXPECT_EQ(recorder.Count("glSetFragmentShaderConstantATI(0x8943, 0, 0, 0, 0)"), 1);
    recorder.Clear();
    SetupVAObjectsProgram(0, 0x100);
    EXPECT_EQ(recorder.Count("Disable(0x8920)"), 1) << "the shader off";
    Landscape.AtiPrograms[2]->Delete();
    delete Landscape.AtiPrograms[2];
    Landscape.AtiPrograms[2] = nullptr;
    WaterAtiShaders = savedAti;
}

}  // namespace

// The table's own object programs on Mesa's ATI fragment shader: a square
// facing the eye along +y, drawn once without the fog (its plain colour) and
// once with it; the fogged pixel lies toward the fog colour map's blue by the
// landscape's own opacity at the square's centre (layered fog and far fade).
class VAObjectFog : public VACache {
protected:
    void SetUp() override {
        VACache::SetUp();
        saved = {GpuLevel, WaterAtiShaders, RenderManager.fogEnabled, Landscape.Light.FogTexture()};
        savedLayers = FogLayerTable;
        savedEye = Landscape.LandEyePos;
        LandPrograms[kVpVAObjectsL0].Release();
        LandPrograms[kVpVAObjectsN].Release();
        PrintedLines([] { CompileLandPrograms(); });
        ASSERT_TRUE(LandPrograms[kVpVAObjectsL0].loaded && LandPrograms[kVpVAObjectsN].loaded);
        ASSERT_EQ(GLExtensions.fragmentShaderATI, 1) << "Mesa's ATI fragment shader";
        WaterAtiShaders = 1;
        Landscape.LandEyePos = Vec3f{0.0f, 0.0f, 0.0f};
        Landscape.Light.FogMap.FrontTex[6] = static_cast<int32_t>(Texture(0xFFFF0000u, 4, 4)->glName);
        // The eye looks along +y, z up; far enough for the far fade.
        Matrix4f& view = RenderManager.viewAlt;
        view.SetIdentity();
        view.m[5] = 0.0f;
        view.m[6] = -1.0f;
        view.m[9] = 1.0f;
        view.m[10] = 0.0f;
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        gl.Frustum(-1.0, 1.0, -0.75, 0.75, 1.0, 60000.0);
        gl.MatrixMode(GL_MODELVIEW);
        material->ambient = 1.0f;
    }
    void TearDown() override {
        ReleaseLandPrograms();
        if (Landscape.AtiPrograms[2]) {
            Landscape.AtiPrograms[2]->Delete();
            delete Landscape.AtiPrograms[2];
            Landscape.AtiPrograms[2] = nullptr;
        }
        GpuLevel = saved.level;
        WaterAtiShaders = saved.ati;
        RenderManager.fogEnabled = saved.fog;
        Landscape.Light.FogMap.FrontTex[6] = saved.map;
        FogLayerTable = savedLayers;
        Landscape.LandEyePos = savedEye;
        VACache::TearDown();
    }
    // A square of side d / 2 at distance d ahead (its normal toward the
    // eye), drawn alone through a run of the mode; the pixel at its centre.
    Pixel Square(float d, int fog, int run) {
        RenderManager.fogEnabled = fog;
        GpuProgramDesc::ResetCaches();
        ClearScreen(0.0f, 0.0f, 0.0f);
        // One mesh for all (the cache knows it), scaled by its matrix.
        const float size = 0.5f * d;
        Matrix4f at;
        at.SetIdentity();
        at.m[0] = size;
        at.m[5] = 0.0f;
        at.m[6] = size;
        at.m[9] = -size;
        at.m[10] = 0.0f;
        at.m[13] = d;
        RenderManager.VAMeshes_Begin(run);
        EXPECT_EQ(Draw(square, {at}), 1);
        VAMeshes_End();
        gl.Finish();
        return At(kWidth / 2, kHeight / 2);
    }
    Mesh square{2, 1.0f};
    struct {
        int32_t level, ati, fog, map;
    } saved{};
    FogLayers savedLayers{};
    Vec3f savedEye;
};

TEST_F(VAObjectFog, MeshesTakeTheLandscapesFogOnTheAtiPath) {
    struct Case {
        float density, distance;
        int fog;
        const char* what;
    } cases[] = {
        {0.002f, 20.0f, 1, "near: almost clear"},
        {0.002f, 400.0f, 1, "the layered fog half way"},
        {0.002f, 2000.0f, 1, "the layered fog nearly whole"},
        {0.002f, 2000.0f, 0, "no fog without the switch"},
        {0.0f, 26683.0f, 1, "the far fade alone, half way"},
    };
    for (const Case& c : cases) {
        FogLayerTable = FogLayers{{-1000.0f, 500.0f, 4000.0f}, {}, {0.0f, 0.0f}, {c.density, c.density}};
        for (int run : {0, static_cast<int>(kVARunInstanced)}) {
            const std::string what = std::string(c.what) + (run ? " (instanced)" : "");
            const Pixel plain = Square(c.distance, 0, run);
            ASSERT_GT(plain.g, 60) << what << " " << PrintTo(plain);
            ASSERT_LT(plain.b, 160) << what << " " << PrintTo(plain);
            const Pixel fogged = Square(c.distance, c.fog, run);
            RenderManager.fogEnabled = c.fog;
            const float a = Landscape.FogAlpha(Vec3f{0.0f, c.distance, 0.0f});
            EXPECT_NEAR(fogged.r, plain.r * (1.0f - a), 6.0) << what << " " << PrintTo(fogged);
            EXPECT_NEAR(fogged.g, plain.g * (1.0f - a), 6.0) << what << " " << PrintTo(fogged);
            EXPECT_NEAR(fogged.b, plain.b + a * (255 - plain.b), 6.0) << what << " " << PrintTo(fogged);
        }
    }
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The sun lights the side of a mesh that faces it, whatever the signs of its
// normal in the mesh's own axes: the square's normal (0, 0, 1) or (0, 0, -1)
// turned by its matrix to face the eye (-y) or away from it (+y); with the sun
// toward the normal it is lit, with the sun behind it only the ambient light
// falls on it, for a single and an instanced run alike.
TEST_F(VAObjectFog, TheSunLightsTheSideItFacesWhateverTheNormalsSigns) {
    const SunStateRec savedSun = SunState;
    SunState.sunAmbient = 0.4f;
    SunState.sunDiffuse = 0.4f;
    SunState.sunSpecular = 0.0f;
    material->ambient = 1.0f;
    material->diffuse = 1.0f;
    for (const float nz : {1.0f, -1.0f}) {
        const Mesh mesh(2, 1.0f, nz);
        // The world normal: object z goes to -y under the square's matrix.
        const float normalY = -nz;
        for (int run : {0, static_cast<int>(kVARunInstanced)}) {
            int green[2] = {};
            for (int toward = 0; toward < 2; ++toward) {
                SunState.toSun = Vec3f{0.0f, toward ? normalY : -normalY, 0.0f};
                PrintedLines([] { ObjectVACache_Clear(); });
                ASSERT_EQ(EnsureObjectVACache(), 1);
                GpuProgramDesc::ResetCaches();
                ClearScreen(0.0f, 0.0f, 0.0f);
                Matrix4f at;
                at.SetIdentity();
                at.m[0] = 5.0f;
                at.m[5] = 0.0f;
                at.m[6] = 5.0f;
                at.m[9] = -5.0f;
                at.m[10] = 0.0f;
                at.m[13] = 10.0f;
                RenderManager.VAMeshes_Begin(run);
                ASSERT_EQ(RenderManager.DrawObjectVA(&mesh, material, mesh.faceCount, mesh.vertices, mesh.faces.data(),
                                                     mesh.packed.data(), &at, 1),
                          1);
                VAMeshes_End();
                gl.Finish();
                green[toward] = At(kWidth / 2, kHeight / 2).g;
            }
            const std::string what = std::string(nz > 0 ? "normal +z" : "normal -z") + (run ? ", instanced" : "");
            // Ambient 0.2 and diffuse 0.2 (halved by the hardware shaders), doubled by the fragment stage.
            EXPECT_NEAR(green[0], 0.4 * 255, 8) << what << ": the sun behind it";
            EXPECT_NEAR(green[1], 0.8 * 255, 8) << what << ": the sun toward it";
        }
    }
    SunState = savedSun;
}

// What the texture shaders and combiners of the NV path make of the object
// programs' outputs (Mesa has neither; a fragment program does their
// arithmetic): unit 3 culls below height 0, unit 2's coordinates weigh the
// fog colour of unit 1 against 2 T p + q. A square straddling height 0 keeps
// only its upper half, fogged as the landscape fogs its point.
const char kTextureShaderStage[] =
    "!!ARBfp1.0\n"
    "PARAM two = { 2, 2, 2, 2 };\n"
    "TEMP t0, t1, t2;\n"
    "KIL fragment.texcoord[3];\n"
    "TEX t0, fragment.texcoord[0], texture[0], 2D;\n"
    "TEX t1, fragment.texcoord[1], texture[1], 2D;\n"
    "MOV_SAT t2, fragment.texcoord[2];\n"
    "MUL t0, t0, fragment.color;\n"
    "MUL_SAT t0.xyz, t0, two;\n"
    "ADD_SAT t0.xyz, t0, fragment.color.secondary;\n"
    "LRP result.color.xyz, t2, t1, t0;\n"
    "MOV result.color.w, t0.w;\n"
    "END\n";

TEST_F(VAObjectFog, TheTextureShaderPathCullsBelowHeightZeroAndFogs) {
    WaterAtiShaders = 0;
    GLuint stage = 0;
    GLProcs.glGenProgramsARB(1, &stage);
    GLProcs.glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, stage);
    GLProcs.glProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                               static_cast<GLsizei>(std::strlen(kTextureShaderStage)), kTextureShaderStage);
    ASSERT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    const float d = 400.0f;
    FogLayerTable = FogLayers{{-1000.0f, 500.0f, 4000.0f}, {}, {0.0f, 0.0f}, {0.002f, 0.002f}};
    // Four rows up and down from the centre: 50 m above and below height 0.
    const float rise = 4.0f * 0.75f * d / (kHeight / 2);
    for (int run : {8, static_cast<int>(kVARunInstanced) | 8}) {
        gl.Enable(GL_FRAGMENT_PROGRAM_ARB);
        Square(d, 0, run);
        const Pixel plain = At(kWidth / 2, kHeight / 2 + 4);
        const Pixel plainBelow = At(kWidth / 2, kHeight / 2 - 4);
        Square(d, 1, run);
        gl.Disable(GL_FRAGMENT_PROGRAM_ARB);
        const Pixel above = At(kWidth / 2, kHeight / 2 + 4);
        const Pixel below = At(kWidth / 2, kHeight / 2 - 4);
        const std::string what = run & kVARunInstanced ? "instanced" : "single";
        ASSERT_GT(plain.g, 60) << what << " " << PrintTo(plain);
        EXPECT_EQ(plainBelow, (Pixel{0, 0, 0, 255})) << what << " culled below height 0";
        EXPECT_EQ(below, (Pixel{0, 0, 0, 255})) << what << " culled below height 0";
        const float a = Landscape.FogAlpha(Vec3f{0.0f, d, rise});
        EXPECT_NEAR(above.g, plain.g * (1.0f - a), 6.0) << what << " " << PrintTo(above);
        EXPECT_NEAR(above.b, plain.b + a * (255 - plain.b), 6.0) << what << " " << PrintTo(above);
    }
    GLProcs.glDeleteProgramsARB(1, &stage);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The instanced program reads each copy's rows by the copy index in the
// colour's fourth byte: 30 squares (a batch of 24 and one of 6) each where
// its matrix puts it, nothing between them.
TEST_F(VAObjectFog, TheInstancedProgramPlacesEveryCopy) {
    const float d = 10.0f;
    std::vector<Matrix4f> instances;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column) {
            Matrix4f at;
            at.SetIdentity();
            at.m[0] = 1.5f;
            at.m[5] = 0.0f;
            at.m[6] = 1.5f;
            at.m[9] = -1.5f;
            at.m[10] = 0.0f;
            at.m[12] = 3.0f * column - 7.5f;
            at.m[13] = d;
            at.m[14] = 3.0f * row - 6.0f;
            instances.push_back(at);
        }
    }
    RenderManager.VAMeshes_Begin(kVARunInstanced);
    ASSERT_EQ(Draw(square, instances), 1);
    VAMeshes_End();
    gl.Finish();
    for (const Matrix4f& at : instances) {
        const float x = at.m[12], z = at.m[14];
        EXPECT_GT(AtEye(x, z, -d).g, 60) << x << " " << z;
        EXPECT_EQ(AtEye(x + 1.5f, z, -d), (Pixel{0, 0, 0, 255})) << "between, " << x << " " << z;
    }
}

// Uncached shadow vertices carry 255 in the byte of the copy index; the
// instanced program then reads the one instance's rows (copy 0), not rows
// beyond its array.
TEST_F(VAObjectFog, UncachedInstancedShadowsReadTheFirstCopy) {
    SetSlider("Shadows", 1);
    RenderManager.VAMeshes_Begin(kVARunInstanced | kVARunShadow | kVARunUncached);
    VAVertexStream stream = PackedVertexStream(square.packed.data());
    stream.packed = nullptr;
    Matrix4f at;
    at.SetIdentity();
    at.m[0] = 2.0f;
    at.m[5] = 0.0f;
    at.m[6] = 2.0f;
    at.m[9] = -2.0f;
    at.m[10] = 0.0f;
    at.m[13] = 10.0f;
    ClearScreen(1.0f, 1.0f, 1.0f);
    ObjectVACache& cache = *RenderManager.vaCache[RenderManager.vaCacheBuffer];
    EXPECT_EQ(cache.Draw(&square, material, square.faceCount, square.vertices, square.faces.data(), stream, &at, 1), 1);
    VAMeshes_End();
    gl.Finish();
    EXPECT_FALSE(AtEye(0.0f, 0.0f, -10.0f) == (Pixel{255, 255, 255, 255})) << "the shadow drawn at its matrix";
    EXPECT_EQ(AtEye(5.0f, 0.0f, -10.0f), (Pixel{255, 255, 255, 255}));
    SetSlider("Shadows", 0);
}
