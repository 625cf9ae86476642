// HierMesh.RenderShadowPairs through a real JVM: the pair limit checked
// before any GL call, handles that are no hierarchical mesh, short arrays;
// the modelview matrix is popped and the stencil reference reset whatever
// happens.
#include "foundation/config/GenericSlider.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include "GLRecorder.h"
#include "HierMeshJni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HierMeshShadowPairs : public HierMeshJni {
protected:
    void SetUp() override {
        HierMeshJni::SetUp();
        savedStencilBits = GLExtensions.stencilBits;
        GLExtensions.stencilBits = 8;
        // The host's render setup makes the settings; this suite has none.
        // A slider of the case's own: it registers itself, and the render
        // settings' unload at the end of the case releases it.
        savedSlider = RenderManager.sliderShadows;
        RenderManager.sliderShadows = new TSliderStates(0, 3, 1, 0, "ShadowPairsSuite", nullptr);
    }
    void TearDown() override {
        GLExtensions.stencilBits = savedStencilBits;
        RenderManager.sliderShadows = savedSlider;
        HierMeshJni::TearDown();
    }
    void Pairs(jint n, jintArray pairs) { HVoid("RenderShadowPairs", "(I[I)V", n, pairs); }
    int32_t savedStencilBits = 0;
    TSliderStates* savedSlider = nullptr;
};

TEST_F(HierMeshShadowPairs, PairLimitAndHandles) {
    const jint h = LoadPlane();
    const std::string tooMany = "java.lang.RuntimeException: r_sh_p: too many objs";
    // Pairs of a mesh without receiver chunks.
    std::vector<jint> full(2 * 1025, h);
    for (const int slider : {2, 1, 3}) {
        RenderManager.sliderShadows->current = slider;
        GLRecorder recorder;
        Pairs(1025, Ints(full));
        EXPECT_EQ(testhost::TakeException(), tooMany) << slider;
        EXPECT_TRUE(recorder.calls.empty()) << "refused before any GL call";
        Pairs(1024, Ints(full));
        EXPECT_EQ(testhost::TakeException(), "") << slider;
        EXPECT_EQ(recorder.Count("PushMatrix()"), 1);
        EXPECT_EQ(recorder.Count("PopMatrix()"), 1);
    }

    RenderManager.sliderShadows->current = 2;
    struct Case {
        const char* what;
        jint n;
        std::vector<jint> pairs;
        std::string text;
    } cases[] = {
        {"a forged receiver", 2, {h, h, h + 1, h}, "java.lang.RuntimeException: internal pointer to object HierMesh is corrupted"},
        {"a mesh as receiver", 1, {0, h}, "java.lang.RuntimeException: internal pointer to object HierMesh is corrupted"},
        {"short pairs", 2, {h, h, h}, "java.lang.RuntimeException: HierMesh.RenderShadowPairs: array of 3 elements, 4 needed"},
        {"no pairs", 0, {}, ""},
    };
    for (const Case& c : cases) {
        GLRecorder recorder;
        Pairs(c.n, Ints(c.pairs));
        EXPECT_EQ(testhost::TakeException(), c.text) << c.what;
        EXPECT_EQ(recorder.Count("PushMatrix()"), recorder.Count("PopMatrix()")) << c.what;
        EXPECT_EQ(RenderManager.receiverStencilRef, 0) << c.what;
    }
}

}  // namespace
