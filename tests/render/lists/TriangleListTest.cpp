// Triangle lists: what is drawn (read back from the off-screen buffer) and
// the decisions only the GL call sequence shows (fog, lighting modes, the
// layer loop, the state caches).
#include "render/camera/Camera.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TexFlags.h"

#include "DrawFixture.h"
#include "GLRecorder.h"

#include <algorithm>
#include <random>

namespace {

using drawtest::DrawTest;
using drawtest::Pixel;
using drawtest::TheGround;

// Small triangle lists go through RenderManager.TriangleList, and the tests judge them by pixels
// read back, by recorded GL calls, by captured warnings and by what the call wrote into the
// vertices. DrawQuad sets the current material, rebuilds the quad and returns the printed lines,
// while the sliders, the flag word and the fog settings choose the path the list takes. Materials
// that sort are not drawn at once but land in sortedFaces and sortedList. The last two tests check
// the packed colour arithmetic on its own.
class TriangleLists : public DrawTest {
protected:
    // One eye-space quad at depth -2 through the list with the material.
    std::vector<std::string> DrawQuad(TMaterial* m, uint32_t colour, uint32_t secondary = 0, int hint = 0) {
        RenderManager.material = m;
        // The vertices are rebuilt for each draw because TriangleList writes folded and fogged
        // colours back into the array it is given. Keeping them in a member lets a test inspect
        // those results afterwards.
        vertices = Quad(-1.0f, -1.0f, 1.0f, 1.0f, -2.0f, colour, secondary);
        faces = QuadFaces();
        return PrintedLines([&] {
            RenderManager.TriangleList(vertices.data(), 4, faces.data(), 2, hint, 0);
        });
    }
    std::vector<TRenderTriangleVertex> vertices;
    std::vector<uint32_t> faces;
};

TEST_F(TriangleLists, APlainLayerDrawsTheVertexColourTimesTheTexture) {
    TMaterial* m = Material({tfModulate | tfTestZ | tfIdentityCoords});
    DrawQuad(m, 0xFF2080F0u);
    EXPECT_EQ(AtEye(0.0f, 0.0f, -2.0f), (Pixel{0xF0, 0x80, 0x20, 0xFF}));
    EXPECT_EQ(At(1, 1), (Pixel{0, 0, 0, 255})) << "outside the quad";
}

TEST_F(TriangleLists, AtMost4096FacesAList) {
    TMaterial* m = Material({tfModulate});
    RenderManager.material = m;
    std::vector<TRenderTriangleVertex> v(3, V(0, 0, -2));
    for (int n : {4096, 4097}) {
        // Every index is 0, so the triangles are degenerate and cover no pixels. The test is about
        // the face count alone: 4096 is accepted, while 4097 is refused as a whole and not cut
        // down to the limit.
        std::vector<uint32_t> f(3 * static_cast<size_t>(n), 0);
        GLRecorder recorder;
        const auto lines = PrintedLines([&] { RenderManager.TriangleList(v.data(), 3, f.data(), n, 0, 0); });
        if (n == 4096) {
            EXPECT_EQ(recorder.Named("Begin").size(), 1u);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_TRUE(recorder.Named("Begin").empty());
            EXPECT_EQ(Warned(lines, "To many faces 4097"), 1);
        }
    }
}

TEST_F(TriangleLists, NothingWithoutMaterialVerticesOrVisibleLayers) {
    TMaterial* m = Material({tfModulate});
    std::vector<TRenderTriangleVertex> v = Quad(-1, -1, 1, 1, -2, 0xFFFFFFFFu);
    std::vector<uint32_t> f = QuadFaces();
    // One recorder spans the four calls, so a Begin from any of them fails the test. The visible
    // layers are cleared last because that changes the material the earlier calls use.
    GLRecorder recorder;
    RenderManager.material = nullptr;
    RenderManager.TriangleList(v.data(), 4, f.data(), 2, 0, 0);
    RenderManager.material = m;
    RenderManager.TriangleList(nullptr, 4, f.data(), 2, 0, 0);
    RenderManager.TriangleList(v.data(), 0, f.data(), 2, 0, 0);
    m->visibleLayers = 0;
    RenderManager.TriangleList(v.data(), 4, f.data(), 2, 0, 0);
    EXPECT_TRUE(recorder.Named("Begin").empty());
}

TEST_F(TriangleLists, FogOfTheObjectByItsAmount) {
    // Without the secondary colour the fog is GL's linear fog.
    TMaterial* m = Material({tfModulate | tfIdentityCoords});
    RenderManager.fogEnabled = 1;
    struct Case {
        uint32_t alpha;
        bool drawn;
        bool glFog;
        const char* why;
    } cases[] = {
        {253, true, true, "253 still draws"},
        {254, false, false, "254 is wholly fogged"},
        {255, false, false, "so is 255"},
        {8, true, true, "8 counts as fogged"},
        {7, true, false, "7 counts as no fog"},
    };
    for (const Case& c : cases) {
        // The reset switches fog off before the recorder exists, so its Disable(0xB60) is not
        // recorded and the fog left on by one case cannot hide the Enable expected in the next.
        RenderManager.ResetDynamicFlags();
        TheGround.fog = c.alpha << 24 | 0x102030u;
        GLRecorder recorder;
        DrawQuad(m, 0xFFFFFFFFu);
        EXPECT_EQ(!recorder.Named("Begin").empty(), c.drawn) << c.why;
        EXPECT_EQ(recorder.Count("Enable(0xB60)"), c.glFog ? 1 : 0) << c.why;
        if (c.glFog) {
            // Linear fog reaching the amount at the object's depth: the end
            // at the far distance, the start solved for it.
            const float t = std::min(static_cast<float>(c.alpha) / 255.0f, 0.99f);
            const float d = Camera.ViewDepth(RenderManager.drawPos);
            char start[64];
            // GL's linear fog amount at depth d is (d - start) / (end - start). Setting that to t
            // with the end at 100 and solving for the start gives this expression. At t = 0.99 it
            // is (99 - d) / -0.01, a start far behind the eye for a near object.
            std::snprintf(start, sizeof start, "Fogf(0xB63, %g)", static_cast<double>((100.0f * t - d) / (t - 1.0f)));
            EXPECT_EQ(recorder.Count("Fogf(0xB64, 100)"), 1) << c.why;
            EXPECT_EQ(recorder.Count(start), 1) << c.why;
        }
    }
}

TEST_F(TriangleLists, FogThroughTheSecondaryColour) {
    SetFlagWord(kRfSecondaryColorExt);
    TMaterial* m = Material({tfModulate | tfTestZ | tfIdentityCoords});
    RenderManager.fogEnabled = 1;
    TheGround.fog = 128u << 24 | 0x0000FFu;  // red fog, about half
    DrawQuad(m, 0xFF00FF00u);
    // Colour green x 127/256, plus red x 128/256.
    const Pixel p = AtEye(0.0f, 0.0f, -2.0f);
    EXPECT_NEAR(p.r, 127, 1);
    EXPECT_NEAR(p.g, 126, 1);
    EXPECT_EQ(p.b, 0);
    // Both results are written back into the caller's vertices. Red fog gives 255 * 128 / 256, cut
    // to 127 or 0x7F, and the green vertex colour gives 255 * 127 / 256, cut to 126 or 0x7E.
    EXPECT_EQ(vertices[0].secondary, 0xFF00007Fu);
    EXPECT_EQ(vertices[0].colour, 0xFF007E00u);
}

TEST_F(TriangleLists, SimpleSpecularFoldsSignificantSecondaryColours) {
    SetSlider("Specular", 1);
    TMaterial* m = Material({tfModulate | tfTestZ | tfIdentityCoords});
    struct Case {
        uint32_t secondary;
        uint32_t colour;
    } cases[] = {
        {0x00000040u, 0xFF000040u},  // folded into the colour
        {0x00010101u, 0xFF000000u},  // bytes of 0 and 1 count as black
        {0xFF0000FFu, 0xFF0000FFu},  // only RGB is added
    };
    for (const Case& c : cases) {
        // The base colour is black, so whatever shows up in the vertex colour came from the
        // secondary one. The third case has an alpha of 0xFF in both colours and still ends with
        // 0xFF.
        DrawQuad(m, 0xFF000000u, c.secondary, 1);
        EXPECT_EQ(vertices[0].colour, c.colour) << std::hex << c.secondary;
        EXPECT_EQ(vertices[0].secondary, 0u) << "no secondary colour left";
    }
}

TEST_F(TriangleLists, AdditiveSpecularIsASecondPass) {
    SetSlider("Specular", 2);
    TMaterial* m = Material({tfModulate | tfTestZ | tfIdentityCoords});
    GLRecorder recorder;
    DrawQuad(m, 0xFF000080u, 0x00004000u, 1);
    // The quad, then its specular added where the depth is equal.
    EXPECT_EQ(recorder.Named("Begin").size(), 2u);
    // 0x202 is GL_EQUAL, which limits the second pass to the pixels the first one won. The blend
    // of source alpha and one adds to what is there: red 0x80 comes from the first pass and green
    // 0x40 from the second.
    EXPECT_EQ(recorder.Count("DepthFunc(0x202)"), 1);
    EXPECT_EQ(recorder.Count("BlendFunc(0x302, 0x1)"), 1);
    const Pixel p = AtEye(0.0f, 0.0f, -2.0f);
    EXPECT_EQ(p.r, 0x80);
    EXPECT_EQ(p.g, 0x40);
}

TEST_F(TriangleLists, SecondaryExtensionDrawsSpecularInOnePass) {
    SetFlagWord(kRfSecondaryColorExt);
    SetSlider("Specular", 2);
    TMaterial* m = Material({tfModulate | tfTestZ | tfIdentityCoords});
    GLRecorder recorder;
    DrawQuad(m, 0xFF000080u, 0x00004000u, 1);
    // With the extension the secondary colour is summed while the quad is drawn, so the same
    // inputs as in the two-pass test reach the same green of 0x40 with a single Begin.
    EXPECT_EQ(recorder.Named("Begin").size(), 1u);
    EXPECT_EQ(recorder.Count("Enable(0x8458)"), 1) << "colour sum";
    EXPECT_EQ(AtEye(0.0f, 0.0f, -2.0f).g, 0x40);
}

TEST_F(TriangleLists, SpecularMapMustBeTheLastLayer) {
    SetSlider("Specular", 2);
    // Not last: warned and drawn as an ordinary layer; the lighting mode is
    // 0 after it, so the last layer has no specular pass.
    TMaterial* first = Material({tfSpecularMap | tfIdentityCoords, tfModulate | tfIdentityCoords});
    GLRecorder recorder;
    auto lines = DrawQuad(first, 0xFFFFFFFFu, 0x00404040u, 1);
    EXPECT_EQ(Warned(lines, "tfSpecularMap must be in the last layer"), 1);
    // Two Begins would also fit one layer plus a specular pass, so the missing DepthFunc(0x202) in
    // the next check is what tells the cases apart.
    EXPECT_EQ(recorder.Named("Begin").size(), 2u) << "the two layers, no specular pass";
    EXPECT_EQ(recorder.Count("DepthFunc(0x202)"), 0) << "no pass where the depth is equal";

    // Last, in a mode without specular: not drawn.
    SetSlider("Specular", 1);
    TMaterial* last = Material({tfModulate | tfIdentityCoords, tfSpecularMap | tfIdentityCoords});
    // The recorder is still the one from the first half, so its calls have to go before the second
    // draw is counted.
    recorder.Clear();
    lines = DrawQuad(last, 0xFFFFFFFFu, 0x00404040u, 1);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(recorder.Named("Begin").size(), 1u);
}

TEST_F(TriangleLists, MultiplyLayersNeedDoubleLandDetails) {
    // tfBlendAdd selects a multiply blend whatever its name says: SetTexFlags turns it into
    // BlendFunc(0x306, 0x0), destination colour times zero. In this list the second layer is drawn
    // from LandDetails 2 upwards, and without that blend call.
    TMaterial* m = Material({tfModulate | tfIdentityCoords, tfBlendAdd | tfIdentityCoords});
    for (int details : {0, 1, 2}) {
        SetSlider("LandDetails", details);
        GLRecorder recorder;
        DrawQuad(m, 0xFFFFFFFFu);
        EXPECT_EQ(recorder.Named("Begin").size(), details >= 2 ? 2u : 1u) << details;
        if (details >= 2) {
            EXPECT_EQ(recorder.Count("BlendFunc(0x306, 0x0)"), 0) << "the texture's own multiply";
        }
    }
}

TEST_F(TriangleLists, VertexArrayMeshesWarnOfUnsuitableMaterials) {
    // The mode stays on for both draws, so the single-layer material at the end shows that the
    // warnings come from the material and not from the mode itself.
    RenderManager.vaMeshMode = 1;
    TMaterial* two = Material({tfModulate, tfModulate});
    const auto lines = DrawQuad(two, 0xFFFFFFFFu);
    EXPECT_EQ(Warned(lines, "VA: Not allow MatName"), 1);
    EXPECT_EQ(Warned(lines, "RenderMan::TriangleList()- Unsupported type of material for vertex array mesh"), 1);
    EXPECT_EQ(Warned(lines, "MatName"), 1);
    TMaterial* one = Material({tfModulate | tfIdentityCoords});
    EXPECT_TRUE(DrawQuad(one, 0xFFFFFFFFu).empty());
}

TEST_F(TriangleLists, VertexArrayMeshSubObjectsAreFoggedEach) {
    // Two sub-objects of one merged list, the second wholly fogged.
    TMaterial* m = Material({tfModulate | tfTestZ | tfIdentityCoords});
    // Three doubles make up one position. The first sub-object stands at the origin and gets no
    // fog, the second at x = 50, past the x > 10 of fogAt, and gets an alpha of 255.
    const double positions[6] = {0, 0, 0, 50, 0, 0};
    RenderManager.vaObjects.positions = positions;
    RenderManager.vaObjects.count = 2;
    RenderManager.vaObjects.radius = 3.0f;
    RenderManager.vaMeshMode = 1;
    RenderManager.fogEnabled = 1;
    RenderLand.fogAt = [](const Vec3f& p) -> uint32_t { return p.x > 10.0f ? 0xFF000000u : 0u; };
    RenderManager.material = m;
    std::vector<TRenderTriangleVertex> v = Quad(-2, -1, -0.5f, 1, -2, 0xFFFFFFFFu);
    const auto right = Quad(0.5f, -1, 2, 1, -2, 0xFFFFFFFFu);
    v.insert(v.end(), right.begin(), right.end());
    std::vector<uint32_t> f = QuadFaces();
    // The right-hand quad was appended as vertices 4 to 7 of the shared array, so its faces are
    // built from a base of 4.
    const auto second = QuadFaces(4);
    f.insert(f.end(), second.begin(), second.end());
    // The index array is changed while the list is drawn and restored before the call returns, so
    // a copy is taken here to compare with. Callers can therefore reuse their indices, but must
    // not read them during the call.
    const std::vector<uint32_t> given = f;
    RenderManager.TriangleList(v.data(), 8, f.data(), 4, 0, 0);
    EXPECT_EQ(AtEye(-1.0f, 0.0f, -2.0f), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(AtEye(1.0f, 0.0f, -2.0f), (Pixel{0, 0, 0, 255})) << "fog 255: skipped";
    EXPECT_EQ(f, given) << "the lowered indices are put back";
    EXPECT_EQ(RenderManager.vaObjects.fogColours[1], 0xFF000000u);
    // The pointer refers to an array on this test's stack and would dangle once the test returns.
    RenderManager.vaObjects.positions = nullptr;
    RenderManager.vaObjects.count = 0;
}

TEST_F(TriangleLists, SetTexFlagsChangesOnlyWhatDiffers) {
    // A value of -1 means the GL state is unknown, so the next call applies everything and reports
    // all bits as changed. After that the return value holds just the bits that differ: 0 for a
    // repeat, tfTestZ when that is the one addition.
    AppliedTexFlags = -1;
    GLRecorder recorder;
    EXPECT_EQ(RenderManager.SetTexFlags(tfBlendAdd), 0xFFFFFFFFu);
    EXPECT_EQ(recorder.Count("BlendFunc(0x306, 0x0)"), 1) << "multiply: destination colour times zero";
    recorder.Clear();
    EXPECT_EQ(RenderManager.SetTexFlags(tfBlendAdd), 0u);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(RenderManager.SetTexFlags(tfBlendAdd | tfTestZ), static_cast<uint32_t>(tfTestZ));
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"Enable(0xB71)", "DepthFunc(0x203)", "DepthMask(0x1)"}));
    SetFlagWord(kRfDisableTextures);
    recorder.Clear();
    RenderManager.SetTexFlags(tfBlendAdd | tfTestZ);
    // The flag word forces tfNoTexture into the requested flags, and the cache keeps the combined
    // value. Code comparing AppliedTexFlags with what it asked for has to allow for that extra
    // bit.
    EXPECT_EQ(static_cast<uint32_t>(AppliedTexFlags), tfBlendAdd | tfTestZ | tfNoTexture);
    EXPECT_EQ(recorder.Count("Disable(0xDE1)"), 1);
}

TEST_F(TriangleLists, ArraysOrImmediateByTheFlagWord) {
    TMaterial* m = Material({tfModulate | tfIdentityCoords});
    GLRecorder recorder;
    DrawQuad(m, 0xFFFFFFFFu);
    // Immediate mode sends two faces of three corners, so 6 vertices although the quad has 4. The
    // array path below passes the same 6 as its index count, over the vertex range 0 to 3.
    EXPECT_EQ(recorder.Named("Vertex3fv").size(), 6u);
    EXPECT_TRUE(recorder.Named("DrawElements").empty());
    SetFlagWord(kRfUseVertexArrays);
    recorder.Clear();
    // This quad is red where the first was white, so the pixel check at the end proves that the
    // array path really drew.
    DrawQuad(m, 0xFF0000FFu);
    EXPECT_TRUE(recorder.Named("Vertex3fv").empty());
    // Mesa has draw range elements, so the range form draws.
    EXPECT_EQ(recorder.Count("glDrawRangeElementsEXT(0x4, 0x0, 0x3, 6, 0x1405, ptr)"), 1);
    EXPECT_EQ(recorder.Count("DisableClientState(0x8074)"), 1);
    EXPECT_EQ(AtEye(0.0f, 0.0f, -2.0f), (Pixel{255, 0, 0, 255}));
}

TEST_F(TriangleLists, DoubleBrightnessNeedsHardwareShaders) {
    TMaterial* m = Material({tfModulate | tfIdentityCoords});
    RenderManager.material = m;
    vertices = Quad(-1, -1, 1, 1, -2, 0xFF404040u);
    faces = QuadFaces();
    for (int shaders : {0, 1}) {
        SetSlider("HardwareShaders", shaders);
        GLRecorder recorder;
        RenderManager.TriangleList(vertices.data(), 4, faces.data(), 2, 0, 1);
        // The slider value is also the expected count: no scale call at 0 and one at 1. The call
        // sets GL_RGB_SCALE to 2 in the texture environment.
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8573, 2)"), shaders);
    }
    // The pixel belongs to the last pass of the loop, with shaders on, where 0x40 times 2 gives
    // 0x80.
    EXPECT_EQ(AtEye(0.0f, 0.0f, -2.0f).r, 0x80) << "doubled";
    SetSlider("HardwareShaders", 0);
}

// Double brightness and specular maps: a map out of place (not the last
// layer) is drawn as an ordinary layer, doubled like one; only the last
// layer drawn as the map is not doubled.
TEST_F(TriangleLists, DoubleBrightnessOfSpecularMapLayers) {
    SetSlider("HardwareShaders", 1);
    SetSlider("Specular", 2);
    const uint32_t plain = tfModulate | tfTestZ | tfIdentityCoords;
    struct Case {
        std::vector<uint32_t> layers;
        int doubled;
        const char* why;
    } cases[] = {
        {{plain | tfSpecularMap, plain}, 2, "out of place: both layers doubled"},
        {{plain, plain | tfSpecularMap}, 1, "last: the map itself is not"},
    };
    for (const Case& c : cases) {
        RenderManager.material = Material(c.layers);
        vertices = Quad(-1, -1, 1, 1, -2, 0xFF404040u, 0x00404040u);
        faces = QuadFaces();
        GLRecorder recorder;
        PrintedLines([&] { RenderManager.TriangleList(vertices.data(), 4, faces.data(), 2, 1, 1); });
        // Both materials draw two layers, so the number of Begins cannot separate them. The
        // difference lies in how many layers are given the scale of 2.
        EXPECT_EQ(recorder.Named("Begin").size(), 2u) << c.why;
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8573, 2)"), c.doubled) << c.why;
    }
    SetSlider("HardwareShaders", 0);
}

TEST_F(TriangleLists, SortingMaterialsWaitInTheSortedList) {
    TMaterial* m = Material({tfModulate | tfBlend}, tfShouldSort | tfDepthOffset | tfSortBias);
    RenderManager.fogEnabled = 0;
    GLRecorder recorder;
    DrawQuad(m, 0xFFFFFFFFu, 0x00000001u, 1);
    EXPECT_TRUE(recorder.Named("Begin").empty());
    ASSERT_EQ(RenderManager.sortedFaces.count, 2);
    ASSERT_EQ(RenderManager.sortedList.count, 2);
    const TSortedFace4& face = RenderManager.sortedFaces[0];
    // The key is the mean eye-space z of the three corners plus a small offset: the sum of -6
    // times a third is -2, and adding 0.0002 gives -1.9998.
    EXPECT_FLOAT_EQ(face.key, -2.0f * 3.0f * 0.33333334f + 0.0002f);
    EXPECT_EQ(face.Kind(), kSortKindFace);
    EXPECT_EQ(face.Layers(), 1u);
    // This is the value a face carries when fog is off. A stored face keeps its own fog colour,
    // since the object it came from is no longer current when the sorted list is drawn.
    EXPECT_EQ(face.fogColour, 0x7F7F7Fu);
    EXPECT_EQ(face.slot[0].secondary, 0u) << "0x000001 is not significant";
    EXPECT_EQ(FrameStats[4], 2);
}

TEST_F(TriangleLists, TheSortedListStopsAtItsCapacity) {
    TMaterial* m = Material({tfModulate}, tfShouldSort);
    RenderManager.material = m;
    // Both counts are raised without filling any entries, which leaves room for one face. Of the
    // three faces passed, one is taken and two are refused, yet the warning is printed once.
    RenderManager.sortedFaces.count = kSortedFaceCapacity - 1;
    RenderManager.sortedList.count = kSortedFaceCapacity - 1;
    std::vector<TRenderTriangleVertex> v(3, V(0, 0, -2));
    std::vector<uint32_t> f = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    const auto lines = PrintedLines([&] { RenderManager.TriangleList(v.data(), 3, f.data(), 3, 0, 0); });
    EXPECT_EQ(RenderManager.sortedFaces.count, kSortedFaceCapacity);
    EXPECT_EQ(Warned(lines, "Too many sortable objects: Faces 8192, Sprites 0"), 1);
}

TEST(PackedColours, Operations) {
    EXPECT_EQ(AddColorsSat(0x10203040u, 0), 0x10203040u);
    EXPECT_EQ(AddColorsSat(0, 0x10203040u), 0x10203040u);
    EXPECT_EQ(AddColorsSat(0x01010101u, 0x02020202u), 0x03030303u);
    // Each byte saturates by itself: 0xF0 + 0x20 stops at 0xFF and carries nothing into the byte
    // above, while 0x10 + 0x20 gives a plain 0x30.
    EXPECT_EQ(AddColorsSat(0x00F00010u, 0x00200020u), 0x00FF0030u);
    EXPECT_FALSE(IsSignificant(0x00010101u));
    EXPECT_FALSE(IsSignificant(0xFF000000u));
    EXPECT_TRUE(IsSignificant(0x00000002u));
    EXPECT_EQ(ModulateColour(0xFFFFFFFFu, 0x80402010u), 0x80402010u);
    EXPECT_EQ(ModulateColour(0x80402010u, 0xFFFFFFFFu), 0x80402010u);
    // Products are divided by 256 and cut, so 0xFF * 0x80 gives 0x7F and 0x80 * 0x40 gives 0x20.
    // The two checks before this show that an operand of all ones returns the other unchanged,
    // without that loss.
    EXPECT_EQ(ModulateColour(0xFF808080u, 0x80FF4020u), 0x7F7F2010u);
    EXPECT_EQ(PremultipliedFog(0x00FF8040u, 128), 0xFF7F4020u);
    // Inputs are clamped to a byte: 1.0 gives 255, -1.0 gives 0, 0.5 gives 0x80 and 1/256 gives 1.
    // Unpacking divides by 255, so 0.5 comes back as 128/255 and a round trip is not exact.
    EXPECT_EQ(PackColor4f(1.0f, 0.5f, -1.0f, 1.0f / 256.0f), 0x01008000u | 0xFFu);
    float out[4];
    UnpackColor4f(0xFF0080FFu, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}

TEST(PackedColours, Sse2ScalingGivesThePlainBytes) {
    std::mt19937 random(7);
    // 37 is odd, so a loop that takes vertices in twos or fours has some left over, and its tail
    // is tested too. The fixed seed makes a failure repeatable.
    std::vector<TRenderTriangleVertex> plain(37), sse;
    for (auto& v : plain) v.colour = static_cast<uint32_t>(random());
    sse = plain;
    for (uint32_t k : {0u, 1u, 127u, 255u, 256u}) {
        for (bool keep : {false, true}) {
            auto a = plain, b = plain;
            ScaleVertexColoursPlain(a.data(), static_cast<int>(a.size()), k, keep);
            ScaleVertexColoursSse2(b.data(), static_cast<int>(b.size()), k, keep);
            for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].colour, b[i].colour) << k << " " << i;
            // Comparing the two loops with each other would miss a mistake they share, so the
            // first vertex is also checked against the single-colour helpers. With keep set the
            // reference is ScaleRGB, otherwise ScaleBytes.
            EXPECT_EQ(a[0].colour, keep ? ScaleRGB(plain[0].colour, k) : ScaleBytes(plain[0].colour, k));
        }
    }
}

}  // namespace
