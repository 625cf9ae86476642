// Shadows of hierarchical meshes on the receiver chunks of others, in an
// off-screen frame with the GL calls recorded: receiver chunks numbered
// without gaps, the stencil reference of each marked receiver (at most
// 254), pairs in any order, the Shadows setting, and the caster's shadow
// darkening only the marked receiver.
#include "mesh/objects/HierMeshShadowPairs.h"

#include "mesh/objects/HierMeshObj.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "MeshDraw.h"
#include "Raised.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace meshtest;

namespace {

using drawtest::Pixel;

class ShadowPairs : public MeshDrawTest {
protected:
    void SetUp() override {
        MeshDrawTest::SetUp();
        savedStencilBits = GLExtensions.stencilBits;
        GLExtensions.stencilBits = 8;
        savedSun = SunState;
        SunState.sunLight = SunState.sunLightRaw = Vec3f{0.0f, 0.0f, -1.0f};
        // Receivers: ShdwRcv0 at the origin, ShdwRcv2 (after a gap) at x 3;
        // the wing mesh's shadow triangle (0, 0), (1, 0), (0, 1) faces up.
        Put("h/deck.him", "[_ROOT_]\nVisibilitySphere 10\n" + HimChunk("Hull", "_ROOT_", "gear", 0, 0, -1) +
                              HimChunk("ShdwRcv0", "Hull", "wing", 0, 0, 1) +
                              HimChunk("ShdwRcv2", "Hull", "wing", 3, 0, 1));
        std::string all = "[_ROOT_]\nVisibilitySphere 10\n";
        for (int k = 0; k < 14; ++k) all += HimChunk("ShdwRcv" + std::to_string(k), "_ROOT_", "wing", 0, 0, 0);
        Put("h/deck14.him", all);
        // Looking straight down from 5 above (the receivers' first level).
        PlaceCamera(0.5, 0.5, 5.0, 0.0f, -90.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        SetSlider("Shadows", 2);
        ClearScreen(0.5f, 0.5f, 0.5f);
    }
    void TearDown() override {
        for (HierMeshObj* o : objects) o->Release();
        GLExtensions.stencilBits = savedStencilBits;
        SunState = savedSun;
        MeshDrawTest::TearDown();
    }
    HierMeshObj* Load(const char* name, double x, double y, double z) {
        auto* o = new HierMeshObj;
        objects.push_back(o);
        EXPECT_EQ(RaisedText([&] { o->LoadHIM(name); }), "(nothing raised)");
        o->placement.SetPosition(x, y, z);
        return o;
    }
    // The plane's body alone, at height z over (x, y).
    HierMeshObj* Caster(double x, double y, double z) {
        HierMeshObj* o = Load("h/plane.him", x, y, z);
        o->HideChunksInSubtrees("Wing", nullptr, 0);
        o->HideChunksInSubtrees("Gear", nullptr, 0);
        return o;
    }
    void Render(const std::vector<jint>& pairs) {
        RenderShadowPairs(pairs.data(), static_cast<int>(pairs.size() / 2));
    }
    // The stencil references the receiver marks were drawn with.
    static std::vector<int> Marks(const GLRecorder& recorder) {
        std::vector<int> refs;
        const std::string always = "StencilFunc(0x207, ";
        for (const std::string& text : recorder.Named("StencilFunc")) {
            if (text.compare(0, always.size(), always) == 0) refs.push_back(std::atoi(text.c_str() + always.size()));
        }
        return refs;
    }
    Pixel Under(float x, float y, float z = 0.0f) {
        Vec3f eye;
        Camera.virtView.TransformPoint(Vec3f{x, y, z}, eye);
        return AtEye(eye.x, eye.y, eye.z);
    }

    std::vector<HierMeshObj*> objects;
    int32_t savedStencilBits = 0;
    SunStateRec savedSun{};
    const Pixel grey{128, 128, 128, 255};
};

TEST_F(ShadowPairs, OnlyTheMarkedReceiverTakesTheShadow) {
    HierMeshObj* deck = Load("h/deck.him", 0, 0, 0);
    HierMeshObj* over0 = Caster(0, 0, 2);
    HierMeshObj* over2 = Caster(3, 0, 2);
    GLRecorder recorder;
    Render({deck->Handle(), over0->Handle(), deck->Handle(), over2->Handle()});
    // ShdwRcv0 only: the search ends at the missing ShdwRcv1.
    EXPECT_EQ(Marks(recorder), (std::vector<int>{1}));
    EXPECT_EQ(recorder.Count("PushMatrix()"), recorder.Count("PopMatrix()"));
    EXPECT_EQ(RenderManager.receiverStencilRef, 0);
    const Pixel shadowed = Under(0.25f, 0.25f);
    EXPECT_LT(shadowed.r, grey.r) << "the body's shadow on ShdwRcv0";
    EXPECT_EQ(Under(3.25f, 0.25f), grey) << "ShdwRcv2 is never a receiver";
    EXPECT_EQ(Under(0.75f, 0.75f), grey) << "outside the receiver's triangle";
}

// In flight the camera is far from the world's origin: the receiver's mark
// and the caster's shadow must land on the same pixels wherever it is.
TEST_F(ShadowPairs, AwayFromTheWorldsOrigin) {
    const struct {
        double x, y;
    } origins[] = {{0.0, 0.0}, {1000.0, 0.0}, {1000.0, 1000.0}, {-2500.0, 12345.0}, {80000.0, 160000.0}};
    for (const auto& o : origins) {
        ClearScreen(0.5f, 0.5f, 0.5f);
        PlaceCamera(o.x + 0.5, o.y + 0.5, 5.0, 0.0f, -90.0f);
        Camera.uniformScale = 1.0f;
        Camera.uniformOffset = 0.0f;
        HierMeshObj* deck = Load("h/deck.him", o.x, o.y, 0);
        HierMeshObj* caster = Caster(o.x, o.y, 2);
        GLRecorder recorder;
        Render({deck->Handle(), caster->Handle()});
        EXPECT_EQ(Marks(recorder), (std::vector<int>{1})) << o.x << " " << o.y;
        // Points of the receiver's triangle given relative to the camera's
        // virtual origin.
        const float dx = static_cast<float>(o.x - Camera.virtOrigin.x);
        const float dy = static_cast<float>(o.y - Camera.virtOrigin.y);
        EXPECT_LT(Under(dx + 0.25f, dy + 0.25f).r, grey.r) << "the shadow on ShdwRcv0 at " << o.x << " " << o.y;
        EXPECT_EQ(Under(dx + 0.75f, dy + 0.75f), grey) << "outside the receiver at " << o.x << " " << o.y;
    }
}

TEST_F(ShadowPairs, TheShadowsSettingAndTheStencil) {
    HierMeshObj* deck = Load("h/deck.him", 0, 0, 0);
    HierMeshObj* caster = Caster(0, 0, 2);
    struct Case {
        int slider, stencilBits;
        size_t marks;
    } cases[] = {{2, 8, 1}, {1, 8, 0}, {3, 8, 0}, {0, 8, 0}, {2, 4, 0}};
    for (const Case& c : cases) {
        SetSlider("Shadows", c.slider);
        GLExtensions.stencilBits = c.stencilBits;
        GLRecorder recorder;
        Render({deck->Handle(), caster->Handle()});
        EXPECT_EQ(Marks(recorder).size(), c.marks) << c.slider << " " << c.stencilBits;
        EXPECT_EQ(recorder.Count("PushMatrix()"), recorder.Count("PopMatrix()"));
    }
}

TEST_F(ShadowPairs, PairsInAnyOrderAndTwice) {
    HierMeshObj* deck = Load("h/deck.him", 0, 0, 0);
    HierMeshObj* deck14 = Load("h/deck14.him", 0, 0, 0);
    HierMeshObj* caster = Caster(0, 0, 2);
    HierMeshObj* far = Caster(500, 500, 2);
    GLRecorder recorder;
    // Grouped by receiver after sorting; the far caster is culled.
    Render({deck14->Handle(), caster->Handle(), deck->Handle(), caster->Handle(), deck14->Handle(), far->Handle()});
    const std::vector<int> marks = Marks(recorder);
    EXPECT_EQ(marks.size(), 15u) << "one receiver chunk of deck, fourteen of deck14";
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i], static_cast<int>(i) + 1);

    // A duplicate pair draws the caster twice on one mark.
    recorder.Clear();
    const int drawsBefore = recorder.Count("StencilFunc(0x202, 1, 0xFFFFFFFF)");
    Render({deck->Handle(), caster->Handle(), deck->Handle(), caster->Handle()});
    EXPECT_EQ(Marks(recorder).size(), 1u);
    EXPECT_EQ(recorder.Count("StencilFunc(0x202, 1, 0xFFFFFFFF)") - drawsBefore, 2) << "two shadow draws on ref 1";
}

TEST_F(ShadowPairs, TheReferenceStopsAt254) {
    HierMeshObj* caster = Caster(0, 0, 2);
    std::vector<jint> pairs;
    for (int i = 0; i < 22; ++i) {
        pairs.push_back(Load("h/deck14.him", 0, 0, 0)->Handle());
        pairs.push_back(caster->Handle());
    }
    GLRecorder recorder;
    Render(pairs);
    const std::vector<int> marks = Marks(recorder);
    ASSERT_EQ(marks.size(), 22u * 14u);
    EXPECT_EQ(marks[252], 253);
    EXPECT_EQ(marks[253], 254);
    EXPECT_EQ(marks.back(), 254);
    EXPECT_EQ(RenderManager.receiverStencilRef, 0) << "reset at the end";
}

TEST_F(ShadowPairs, NoReceiverChunksOrNoLight) {
    HierMeshObj* plane = Load("h/plane.him", 0, 0, 0);
    HierMeshObj* deck = Load("h/deck.him", 0, 0, 0);
    HierMeshObj* caster = Caster(0, 0, 2);
    GLRecorder recorder;
    Render({plane->Handle(), caster->Handle()});
    EXPECT_TRUE(Marks(recorder).empty()) << "a mesh without receiver chunks";
    // Light from below: the receiver's face is not lit.
    SunState.sunLight = Vec3f{0.0f, 0.0f, 1.0f};
    Render({deck->Handle(), caster->Handle()});
    EXPECT_TRUE(Marks(recorder).empty());
    // A receiver seen from below faces away from the camera.
    SunState.sunLight = Vec3f{0.0f, 0.0f, -1.0f};
    PlaceCamera(0.5, 0.5, -5.0, 0.0f, 90.0f);
    Render({deck->Handle(), caster->Handle()});
    EXPECT_TRUE(Marks(recorder).empty());
}

}  // namespace
