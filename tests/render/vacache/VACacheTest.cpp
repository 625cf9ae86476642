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
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "render/vacache/ObjectVACache.h"
#include "texture/textures/TexFlags.h"

#include "DrawFixture.h"
#include "GLRecorder.h"

#include <cstring>

namespace {

using drawtest::DrawTest;
using drawtest::Pixel;

// Plain runs: the modelview and projection place the mesh; the colour is
// the layer's (parameter 13).
const char kPlainProgram[] =
    "!!ARBvp1.0\n"
    "PARAM mvp[4] = { state.matrix.mvp };\n"
    "DP4 result.position.x, mvp[0], vertex.position;\n"
    "DP4 result.position.y, mvp[1], vertex.position;\n"
    "DP4 result.position.z, mvp[2], vertex.position;\n"
    "DP4 result.position.w, mvp[3], vertex.position;\n"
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

GLuint LoadProgram(const char* text) {
    GLuint name = 0;
    GLProcs.glGenProgramsARB(1, &name);
    GLProcs.glBindProgramARB(GL_VERTEX_PROGRAM_ARB, name);
    GLProcs.glProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                               static_cast<GLsizei>(std::strlen(text)), text);
    return name;
}

// A square of side 'size' at the origin made of n x n cells (packed
// vertices: position, normal, texture coordinates).
struct Mesh {
    std::vector<float> packed;
    std::vector<uint16_t> faces;
    int vertices = 0;
    int faceCount = 0;

    Mesh(int n, float size) {
        for (int y = 0; y <= n; ++y) {
            for (int x = 0; x <= n; ++x) {
                const float px = size * (static_cast<float>(x) / n - 0.5f);
                const float py = size * (static_cast<float>(y) / n - 0.5f);
                packed.insert(packed.end(), {px, py, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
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

TEST_F(VACache, MeshesWithoutArraysOfTheirOwnAreNotCached) {
    RenderManager.VAMeshes_Begin(0);
    Mesh mesh(1, 1.0f);
    VAVertexStream stream = PackedVertexStream(mesh.packed.data());
    stream.packed = nullptr;
    const Matrix4f where = Placed(0, 0, -5);
    GLRecorder recorder;
    EXPECT_EQ(RenderManager.vaCache[1]->Draw(&mesh, material, mesh.faceCount, mesh.vertices, mesh.faces.data(),
                                            stream, &where, 1),
              1);
    EXPECT_EQ(RenderManager.vaCache[1]->entries.count, 0);
    EXPECT_EQ(Counts(recorder), std::vector<std::string>{"6"});
    EXPECT_EQ(AtEye(0.0f, 0.0f, -5.0f), (Pixel{0, 255, 0, 255}));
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

}  // namespace
