// Projective shadows: the modes and their results, the shadow's colour,
// stencil and stipple, the clip by the receiving plane, the soft border's
// width and outline, and shadows read back from the off-screen buffer.
#include "render/camera/Camera.h"
#include "render/lighting/Sun.h"
#include "render/lists/PackedColour.h"
#include "render/manager/RenderManager.h"
#include "render/shadows/ShadowFringe.h"
#include "render/shadows/ShadowState.h"
#include "texture/pixels/PixelOps.h"

#include "DrawFixture.h"
#include "GLRecorder.h"

#include <cmath>

namespace {

using drawtest::DrawTest;
using drawtest::Pixel;
using drawtest::TheGround;

// Flattens eye space onto the plane z = -3 (facing the camera).
Matrix4f OntoPlane() {
    Matrix4f m;
    m.SetIdentity();
    // The matrix is column-major: m[10] scales z and m[14] is added to it, so z becomes 0 x z - 3
    // while x and y pass through. (2, 1, -7) lands at (2, 1, -3).
    m.m[10] = 0.0f;
    m.m[14] = -3.0f;
    return m;
}

// Sets up a caster for the projective path. A test picks the mode with the Shadows slider, calls
// ShadowProjective_Begin with the flattening matrix, appends triangles with Add and draws them
// with ShadowProjective_Flush. Begin works out the colour, the clip and the border from the
// slider, the sun and the caster, so those have to be set before it.
class ProjectiveShadows : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        RenderManager.casterCentre = Vec3f{0.0f, 0.0f, -2.0f};
        RenderManager.casterRadius = 0.5f;
        RenderManager.casterEyeIdentity = 1;
    }
    // Caster faces already in eye space.
    void Add(std::vector<TRenderTriangleVertex_V> v, std::vector<uint16_t> f, int reversed = 0) {
        RenderManager.TriangleList_ProjectiveShadow(0, v.data(), 16, static_cast<int>(v.size()), f.data(), 6,
                                                    static_cast<int>(f.size() / 3), reversed);
    }
    static TRenderTriangleVertex_V P(float x, float y, float z) { return TRenderTriangleVertex_V{x, y, z, 0}; }
};

TEST_F(ProjectiveShadows, ModesAndTheirResults) {
    // begin tells whether shadows are to be projected; flush is 0 when nothing is left to do,
    // otherwise a mode bit, 256 for volumes and 128 for projection. The third row begins with 1
    // and still draws nothing, as slider 1 cannot serve a marked receiver.
    struct Case {
        int state;
        int ref;
        int begin;
        int flush;
        const char* why;
    } cases[] = {
        {0, 0, 0, 0, "None"},
        {3, 0, 0, 256, "Volumetric: the volumes draw"},
        {1, 1, 1, 128, "a marked receiver needs the transparent mode"},
        {1, 0, 1, 0, "Projective"},
        {2, 1, 1, 0, "ProjectiveTransparent onto the receiver"},
    };
    for (const Case& c : cases) {
        SetSlider("Shadows", c.state);
        RenderManager.receiverStencilRef = c.ref;
        EXPECT_EQ(RenderManager.ShadowProjective_Begin(OntoPlane()), c.begin) << c.why;
        GLRecorder recorder;
        EXPECT_EQ(RenderManager.ShadowProjective_Flush(), c.flush) << c.why;
        // The last two rows may set GL state even with no triangles added, so their calls are not
        // checked.
        if (c.flush != 0 || c.begin == 0) {
            EXPECT_TRUE(recorder.calls.empty()) << c.why;
        }
        EXPECT_EQ(RenderManager.ShadowMode(), c.state == 0 ? 0 : (c.state == 3 ? 256 : 128));
    }
}

TEST_F(ProjectiveShadows, TheShadowColourFollowsTheSun) {
    SetSlider("Shadows", 1);
    SunState.sunAmbient = 0.1f;  // grey 0.5
    RenderManager.ShadowProjective_Begin(OntoPlane());
    EXPECT_EQ(ShadowColor, ModulateColour(0xFF0C0B0Bu, 0xFF808080u));
    SunState.sunAmbient = 0.5f;
    SunState.sunDiffuse = 0.5f;
    SetSlider("Shadows", 2);
    RenderManager.ShadowProjective_Begin(OntoPlane());
    EXPECT_EQ(ShadowColor, 0x3F000000u) << "black, alpha (255 x 64) >> 8";
    // Fog moves it toward the fog colour.
    RenderManager.fogEnabled = 1;
    // The fog word holds its amount in the alpha byte and red in the lowest one. Alpha 0x80 is
    // about half, so the black shadow's red goes from 0 to 0x80.
    TheGround.fog = 0x800000FFu;
    RenderManager.ShadowProjective_Begin(OntoPlane());
    EXPECT_EQ(ShadowColor & 0xFFu, 0x80u) << "half way to red";
}

TEST_F(ProjectiveShadows, StipplePatternsByAlphaLevel) {
    // Even rows are 0xAA, half their bits. Odd rows of 0xFF, 0x55 and 0x00 then cover three
    // quarters, a half and a quarter of the pixels. 84 and 85 stand on either side of one step,
    // 232 and 235 on either side of the change to solid.
    struct Case {
        uint32_t alpha;
        bool stippled;
        uint8_t odd;
    } cases[] = {
        {235, false, 0}, {232, true, 0xFF}, {200, true, 0xFF}, {128, true, 0x55}, {85, true, 0x55}, {84, true, 0x00},
        {51, true, 0x00},
    };
    for (const Case& c : cases) {
        uint32_t colour = c.alpha << 24;
        GLRecorder recorder;
        EXPECT_EQ(EnableStippleFor(&colour), c.stippled) << c.alpha;
        // The colour is changed through the pointer: where a pattern is set it carries the
        // transparency, so the alpha is no longer needed.
        EXPECT_EQ(colour >> 24, 255u) << "opaque either way";
        if (!c.stippled) continue;
        // The pattern is 32 rows of 4 bytes: byte 0 starts row 0, byte 4 starts row 1 and byte 127
        // ends row 31, an odd row.
        const auto pattern = GLRecorder::LastStipple();
        EXPECT_EQ(pattern[0], 0xAA);
        EXPECT_EQ(pattern[3], 0xAA);
        EXPECT_EQ(pattern[4], c.odd) << c.alpha;
        EXPECT_EQ(pattern[127], c.odd);
        EXPECT_EQ(recorder.Count("Enable(0xB42)"), 1);
    }
}

TEST_F(ProjectiveShadows, APlainShadowDarkensTheReceiverOnce) {
    SetSlider("Shadows", 1);
    ClearScreen(1.0f, 1.0f, 1.0f);
    ASSERT_EQ(RenderManager.ShadowProjective_Begin(OntoPlane()), 1);
    EXPECT_FALSE(ShadowClipNeeded) << "the caster stays 0.85 above the plane";
    Add({P(-1, -1, -3), P(1, -1, -3), P(0, 1, -3)}, {0, 1, 2});
    EXPECT_EQ(RenderManager.ShadowProjective_Flush(), 0);
    // Red is the lowest byte of a packed colour, so 0x0C0B0B reads back as 11, 11, 12.
    EXPECT_EQ(AtEye(0.0f, 0.0f, -3.0f), (Pixel{11, 11, 12, 255}));
    EXPECT_EQ(AtEye(-1.5f, 0.8f, -3.0f), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(FrameStats[6], 1);
}

TEST_F(ProjectiveShadows, TransparentShadowsOnlyOnMarkedReceivers) {
    SetSlider("Shadows", 2);
    ClearScreen(1.0f, 1.0f, 1.0f);
    // The receiver: the left half of the view, marked with 1.
    RenderManager.receiverStencilRef = 1;
    Matrix4f identity;
    identity.SetIdentity();
    // The receiver is placed relative to the camera's virtual origin: the
    // relative view takes it, not the world view of a camera far away.
    RenderManager.viewAlt.SetIdentity();
    RenderManager.view.SetIdentity();
    RenderManager.view.m[12] = -5000.0f;
    RenderManager.view.m[13] = -3000.0f;
    std::vector<TRenderTriangleVertex_V> receiver = {P(-5, -5, -3), P(0, -5, -3), P(0, 5, -3), P(-5, 5, -3)};
    std::vector<uint16_t> halves = {0, 1, 2, 0, 2, 3};
    // Writes the mark into the stencil buffer; the shadow is later let through just where it
    // stands, so this comes before the shadow is drawn.
    RenderManager.StartShadowReceiver(identity, receiver.data(), 16, 4, halves.data(), 6, 2);
    EXPECT_EQ(AtEye(-1.0f, 0.0f, -3.0f), (Pixel{255, 255, 255, 255})) << "colour writes were off";

    ASSERT_EQ(RenderManager.ShadowProjective_Begin(OntoPlane()), 1);
    // Two overlapping triangles across both halves.
    Add({P(-2, -1, -3), P(2, -1, -3), P(0, 1, -3), P(-2, -0.5f, -3), P(2, -0.5f, -3), P(0, 1.2f, -3)},
        {0, 1, 2, 3, 4, 5});
    EXPECT_EQ(RenderManager.ShadowProjective_Flush(), 0);
    // At y = 0 the first triangle reaches from x = -1 to 1 and the second from about -1.4 to 1.4,
    // so this point lies in both. Darkened twice it would read about 64.
    const Pixel left = AtEye(-0.3f, 0.0f, -3.0f);
    EXPECT_NEAR(left.r, 128, 1) << "darkened once where both triangles cover it";
    EXPECT_EQ(AtEye(0.3f, 0.0f, -3.0f), (Pixel{255, 255, 255, 255})) << "not a receiver";
    RenderManager.view.SetIdentity();
}

TEST_F(ProjectiveShadows, ReceiverStridesAreChecked) {
    Matrix4f identity;
    identity.SetIdentity();
    // Twelve floats are enough for three records of 16 bytes, so it is the stride of 12 alone that
    // gets the list refused.
    std::vector<float> v(12, 0.0f);
    std::vector<uint16_t> f = {0, 1, 2};
    GLRecorder recorder;
    const auto lines = PrintedLines([&] {
        RenderManager.StartShadowReceiver(identity, reinterpret_cast<TRenderTriangleVertex_V*>(v.data()), 12, 3,
                                          f.data(), 6, 1);
    });
    EXPECT_EQ(Warned(lines, "StartShadowReceiver() -  Bad Strides!"), 1);
    EXPECT_TRUE(recorder.Named("Begin").empty()) << "records narrower than 16 bytes are not read";
    EXPECT_EQ(recorder.Count("Disable(0xB90)"), 1) << "the state is put back";
}

TEST_F(ProjectiveShadows, CasterListsAreCheckedAndCounted) {
    SetSlider("Shadows", 1);
    RenderManager.ShadowProjective_Begin(OntoPlane());
    std::vector<TRenderTriangleVertex_V> v = {P(0, 0, -3), P(1, 0, -3), P(0, 1, -3)};
    // Faces are read at a stride of 8 bytes here, three indices and one to skip. The 7 names no
    // vertex and must not reach ShadowIndexBuffer.
    std::vector<uint16_t> f = {0, 1, 2, 7};
    auto lines = PrintedLines([&] { RenderManager.TriangleList_ProjectiveShadow(0, v.data(), 12, 3, f.data(), 8, 1, 0); });
    EXPECT_EQ(Warned(lines, "TRenderManager::TriangleList_ProjectiveShadow() - Works only with stride = 4*sizeof(float)"),
              1);
    // 6200 faces need 18600 indices, but f holds one face: the size is checked before the list is
    // read.
    lines = PrintedLines([&] { RenderManager.TriangleList_ProjectiveShadow(0, v.data(), 16, 3, f.data(), 8, 6200, 0); });
    EXPECT_EQ(Warned(lines, "TRenderManager::TriangleList_ProjectiveShadow()- internal buffer overflow."), 1);
    RenderManager.TriangleList_ProjectiveShadow(0, v.data(), 16, 3, f.data(), 8, 1, 0);
    EXPECT_EQ(RenderManager.shadowVertices.count, 3);
    EXPECT_EQ(ShadowIndexBuffer.count, 3);
    // A list of reversed faces only is appended whole.
    RenderManager.TriangleList_ProjectiveShadow(0, v.data(), 16, 3, f.data(), 8, 1, 1);
    EXPECT_EQ(RenderManager.shadowVertices.count, 6);
    // Indices are shifted by the vertices already there: the second list's 0 becomes 0 + 3.
    EXPECT_EQ(ShadowIndexBuffer[3], 3);
}

TEST_F(ProjectiveShadows, TheClipByThePlane) {
    // Plane z >= 0 keeps; one vertex below gives a quad, two a triangle.
    const float plane[4] = {0, 0, 1, 0};
    // behind is the number of vertices below the plane and also the result of the call. With one
    // below, two are kept and two crossings added, 4 vertices in 2 faces; with two below, 1 + 2
    // vertices make 1 face.
    struct Case {
        std::vector<float> z;
        int behind;
        int vertices;
        int faces;
    } cases[] = {
        {{1, 1, 1}, 0, 0, 0}, {{1, 1, -1}, 1, 4, 2}, {{1, -1, -1}, 2, 3, 1}, {{-1, -1, -1}, 3, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<TRenderTriangleVertex_V> v = {{0, 0, c.z[0], 0}, {1, 0, c.z[1], 0}, {0, 1, c.z[2], 0}};
        TShadowClipFace face{{0, 1, 2, 0}};
        // Goes in as the number of leading faces with their own winding and comes back as the
        // number of output faces cut from them.
        int own = 1;
        EXPECT_EQ(ClipTrianglesByPlane(plane, ShadowClipOutput, v.data(), 3, &face, 1, &own), c.behind);
        if (c.behind == 0 || c.behind == 3) continue;
        EXPECT_EQ(ShadowClipOutput.vertices.count, c.vertices) << c.behind;
        EXPECT_EQ(ShadowClipOutput.faces.count, c.faces) << c.behind;
        EXPECT_EQ(own, c.faces) << "the faces came from an own-winding face";
        for (int i = 0; i < ShadowClipOutput.vertices.count; ++i) {
            EXPECT_GE(ShadowClipOutput.vertices[i].z, 0.0f);
        }
    }
    // A behind vertex remembers its last crossing: the next face that asks
    // for the same edge reuses it.
    std::vector<TRenderTriangleVertex_V> v = {{0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, -1, 0}, {-1, 1, 1, 0}};
    TShadowClipFace faces[2] = {{{0, 1, 2, 0}}, {{0, 2, 3, 0}}};
    int own = 1;
    // Vertex 2 belongs to both faces but counts once as behind. Both faces cross the plane twice,
    // so without the reuse of edge 0-2 there would be 3 + 4 vertices.
    EXPECT_EQ(ClipTrianglesByPlane(plane, ShadowClipOutput, v.data(), 4, faces, 2, &own), 1);
    EXPECT_EQ(ShadowClipOutput.vertices.count, 3 + 3) << "three kept, the crossings of 1-2, 0-2 (once) and 3-2";
    EXPECT_EQ(ShadowClipOutput.faces.count, 4);
    EXPECT_EQ(own, 2) << "the output faces of the first input face";
}

TEST_F(ProjectiveShadows, ACasterDippingBelowThePlaneIsClipped) {
    SetSlider("Shadows", 1);
    RenderManager.casterCentre = Vec3f{0.0f, 0.0f, -2.9f};
    RenderManager.casterMatrix.SetIdentity();
    RenderManager.ShadowProjective_Begin(OntoPlane());
    EXPECT_TRUE(ShadowClipNeeded);
    // The caster's triangle crosses the clip plane, which the caster's
    // plane . T + d + 0.15 puts 0.15 on the far side of the receiving plane
    // (z = -3.15): what lies beyond it is cut.
    Add({P(-1, -1, -3.5f), P(1, -1, -3.5f), P(0, 1, -2.0f)}, {0, 1, 2});
    // On the way down from z = -2 to -3.5 the clip plane is met after 1.15 / 1.5 of the distance,
    // so the crossings lie at about (-0.77, -0.53) and (0.77, -0.53).
    EXPECT_EQ(RenderManager.shadowVertices.count, 3) << "one kept vertex and two crossings";
    for (int i = 0; i < RenderManager.shadowVertices.count; ++i) {
        EXPECT_GE(RenderManager.shadowVertices[i].z, -3.15f - 1e-4f);
    }
}

TEST_F(ProjectiveShadows, SoftBorderWidth) {
    SetSlider("Shadows", 1);
    RenderManager.sliderShadowsFlags->flags = 1;
    // A light nearly along the ground: n . L = 0.05, counted as 0.1.
    SunState.sunLight = Vec3f{0.0f, std::sqrt(1.0f - 0.0025f), -0.05f};
    RenderManager.casterCentre = Vec3f{0.0f, 0.0f, -13.0f};
    Matrix4f m = OntoPlane();
    m.m[14] = -3.0f;
    RenderManager.ShadowProjective_Begin(m);
    ASSERT_TRUE(ShadowSmoothBorder);
    // Without the floor of 0.1 the width would come out twice as large, 0.24.
    EXPECT_NEAR(ShadowFringeWidth, (2.0f / 0.1f) * 20.0f * 0.0003f, 1e-6f) << "0.12";
    // Thinner than a pixel: no border.
    Camera.uniformScale = 100000.0f;
    RenderManager.ShadowProjective_Begin(m);
    EXPECT_FALSE(ShadowSmoothBorder);
    EXPECT_EQ(ShadowFringeWidth, 0.0f);
    RenderManager.sliderShadowsFlags->flags = 0;
}

TEST_F(ProjectiveShadows, TheOutlineIsWhatNoSecondFaceShares) {
    SetSlider("Shadows", 1);
    RenderManager.sliderShadowsFlags->flags = 1;
    RenderManager.ShadowProjective_Begin(OntoPlane());
    ASSERT_TRUE(ShadowSmoothBorder);
    // An open sheet of two triangles: four outline edges.
    Add({P(0, 0, -3), P(1, 0, -3), P(1, 1, -3), P(0, 1, -3)}, {0, 1, 2, 0, 2, 3});
    // One triangle walks the diagonal from 2 to 0 and the other from 0 to 2, so it cancels, and
    // 0-1, 1-2, 2-3 and 3-0 remain of the six edges.
    BuildShadowOutline();
    int edges = 0;
    for (int i = 0; i < 4; ++i) {
        // An edge is listed at both its ends with opposite signs; counting the positive balances
        // takes it once.
        for (int k = 0; k < ShadowEdgeRecords[i].count; ++k) edges += ShadowEdgeRecords[i].balance[k] > 0 ? 1 : 0;
        EXPECT_EQ(ShadowEdgeRecords[i].count, 2) << "each corner meets two outline edges";
    }
    EXPECT_EQ(edges, 4);

    // A closed tetrahedron: every edge cancels.
    RenderManager.ShadowProjective_Begin(OntoPlane());
    // The faces are wound alike, so each of the six edges is walked once in either direction: face
    // 0-2-1 goes from 0 to 2, face 2-0-3 from 2 to 0.
    Add({P(0, 0, -3), P(1, 0, -3), P(0, 1, -3), P(0, 0, -2.5f)}, {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3});
    BuildShadowOutline();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ShadowEdgeRecords[i].count, 0) << i;

    // The soft border is drawn around the sheet, fading outward.
    ClearScreen(1.0f, 1.0f, 1.0f);
    RenderManager.ShadowProjective_Begin(OntoPlane());
    // Set after Begin, which works the width out anew. At 0.3 the border above the sheet goes from
    // y = 1 to 1.3, and y = 1.15 is its middle.
    ShadowFringeWidth = 0.3f;
    Add({P(-1, -1, -3), P(1, -1, -3), P(1, 1, -3), P(-1, 1, -3)}, {0, 1, 2, 0, 2, 3});
    GLRecorder recorder;
    RenderManager.ShadowProjective_Flush();
    EXPECT_EQ(recorder.Named("Begin").size(), 3u) << "the body, the corners and the edges (no junction)";
    EXPECT_EQ(AtEye(0.0f, 0.0f, -3.0f).r, 11);
    const Pixel rim = AtEye(0.0f, 1.15f, -3.0f);
    EXPECT_GT(rim.r, 11);
    EXPECT_LT(rim.r, 255) << "half way out the border";
    RenderManager.sliderShadowsFlags->flags = 0;
}

TEST_F(ProjectiveShadows, EdgeRecordsCoverTheFirst1024Vertices) {
    ClearShadowEdges();
    const auto lines = PrintedLines([] {
        // One end below 1024 is enough for an edge to be recorded, at that end and without a
        // warning. With both ends beyond, it is dropped with the warning.
        ShadowEdges_Add(0, 1500);
        ShadowEdges_Add(1500, 1501);
    });
    EXPECT_EQ(Warned(lines, "ShadowEdges_Add(): Number of edges at given vertex is greater than 1024!"), 1);
    EXPECT_EQ(ShadowEdgeRecords[0].count, 1);
    // A record lists at most 11 neighbours of its own.
    for (int j = 1; j <= 14; ++j) ShadowEdges_Add(2, 2 + j);
    EXPECT_EQ(ShadowEdgeRecords[2].count, 11);
}

TEST_F(ProjectiveShadows, TheCasterFindsItsGround) {
    TheGround.height = 0.0f;
    EXPECT_EQ(RenderManager.SetShadowCaster(Vec3f{0, 0, 10}, 2.0f), 1);
    // The lower end is the ground less 1. The upper end is the lower of the caster's bottom, 10 -
    // 2 = 8, and the ground plus 25.
    EXPECT_EQ(RenderManager.shadowHeightRange[0], -1.0f);
    EXPECT_EQ(RenderManager.shadowHeightRange[1], 8.0f) << "the caster's bottom below hit + 25";
    EXPECT_EQ(RenderManager.SetShadowCaster(Vec3f{0, 0, 100}, 2.0f), 1);
    EXPECT_EQ(RenderManager.shadowHeightRange[1], 25.0f);
    TheGround.height = 9.0f;
    EXPECT_EQ(RenderManager.SetShadowCaster(Vec3f{0, 0, 10}, 2.0f), 0) << "the bottom lies below the ground";
    TheGround.hits = false;
    EXPECT_EQ(RenderManager.SetShadowCaster(Vec3f{0, 0, 10}, 2.0f), 0);
    // With no ground the range is left upside down, its upper end below the lower, which the
    // shadow volumes take as empty.
    EXPECT_EQ(RenderManager.shadowHeightRange[0], -1.0f);
    EXPECT_EQ(RenderManager.shadowHeightRange[1], -2.0f);
}

TEST(ShadowHelpers, ColorToByteAndWrapInt) {
    EXPECT_EQ(ColorToByte(0.996f), 255);
    EXPECT_EQ(ColorToByte(-0.001f), 0);
    EXPECT_EQ(ColorToByte(0.5f), 128);
    // Both bounds belong to the range, so its length is hi - lo + 1. For 0 to 359 that is 360: 370
    // - 360 = 10 and -100000 + 278 x 360 = 80. For 1 to 3 it is 3: 5 - 3 = 2.
    struct Case {
        int x, lo, hi, out;
    } cases[] = {
        {370, 0, 359, 10}, {-1, 0, 359, 359}, {359, 0, 359, 359}, {-100000, 0, 359, 80}, {1000000, 0, 359, 280},
        {5, 1, 3, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapInt(c.x, c.lo, c.hi), c.out) << c.x;
}

}  // namespace
