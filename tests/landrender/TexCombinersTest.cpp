// The combiner descriptors and the cached two-unit switch, through the GL
// call recorder (the texture-environment state cannot be read back).
#include "landrender/TexCombiners.h"

#include "render/gl/GLExtensions.h"

#include "GLRecorder.h"
#include "HostContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every test here begins and ends with the two-unit switch reset, because TexEnvCombine2Flags is
// global and would carry one test's setting into the next. The entry points are copied when the
// fixture is constructed, before SetUp installs the recorders, so TearDown can put the earlier
// table back.
class TexCombiners : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        GLRecorder::InstallExtensionRecorders();
        GLExtensions.Init();
        // The reset issues GL calls of its own, so it has to wait for the context and the entry
        // points.
        ResetTexEnvCombine2();
    }
    void TearDown() override {
        // Reset first, while the context and this test's entry points are still in place.
        ResetTexEnvCombine2();
        GLProcs = saved;
        HostContextTest::TearDown();
    }
    // Matches a whole recorded text at any position, so it proves that a call was made but not
    // when.
    static bool Has(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    TGLEntryPoints saved = GLProcs;
};

TEST_F(TexCombiners, SourceCodesGiveSourcesAndOperands) {
    // The operand follows from the two flag bits: 768 plain, 769 with kSrcOneMinus, 770 with
    // kSrcAlpha, 771 with both. The source value depends on the kSrc... base alone, as the two
    // texture rows show.
    const struct {
        int32_t code;
        const char* source;
        const char* operand;
    } cases[] = {
        {kSrcTexture | kSrcAlpha | kSrcOneMinus, "TexEnvf(0x2300, 0x8580, 5890)", "TexEnvf(0x2300, 0x8590, 771)"},
        {kSrcTexture, "TexEnvf(0x2300, 0x8580, 5890)", "TexEnvf(0x2300, 0x8590, 768)"},
        {kSrcPrimary | kSrcOneMinus, "TexEnvf(0x2300, 0x8580, 34167)", "TexEnvf(0x2300, 0x8590, 769)"},
        {kSrcPrevious | kSrcAlpha, "TexEnvf(0x2300, 0x8580, 34168)", "TexEnvf(0x2300, 0x8590, 770)"},
        {kSrcConstant, "TexEnvf(0x2300, 0x8580, 34166)", "TexEnvf(0x2300, 0x8590, 768)"},
    };
    for (const auto& c : cases) {
        // A copy, so the op and source set here do not leak into the global descriptor that other
        // tests read.
        TexCombinerDesc d = TexUnit1.rgb;
        d.op = kCombDot3Rgb;
        d.source0 = c.code;
        GLRecorder recorder;
        d.Apply();
        const std::vector<std::string> texts = recorder.Texts();
        // Fatal on purpose: the next two checks index the list directly.
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0], "TexEnvf(0x2300, 0x2200, 34160)") << "combine mode on the active unit first";
        EXPECT_EQ(texts[1], "glActiveTextureARB(0x84C1)");
        EXPECT_TRUE(Has(texts, "TexEnvf(0x2300, 0x8571, 34478)")) << "the dot product";
        EXPECT_TRUE(Has(texts, c.source)) << c.code;
        EXPECT_TRUE(Has(texts, c.operand)) << c.code;
        EXPECT_TRUE(Has(texts, "TexEnvf(0x2300, 0x8573, 1)")) << "RGB scale";
    }
}

TEST_F(TexCombiners, TheAlphaPartProgramsTheAlphaNames) {
    // The same kind of descriptor as the RGB one, but its settings must go to the alpha names:
    // function 0x8572 instead of 0x8571, source 0x8588 instead of 0x8580, operand 0x8598 instead
    // of 0x8590, scale 0xD1C instead of 0x8573. source2 is left as the global holds it, which the
    // last check relies on.
    TexCombinerDesc d = TexUnit2.alpha;
    d.op = kCombModulate;
    d.source0 = TexSrcTexture[2];
    d.source1 = TexSrcPrimary[2];
    d.scale = 4;
    GLRecorder recorder;
    d.Apply();
    const std::vector<std::string> texts = recorder.Texts();
    EXPECT_TRUE(Has(texts, "glActiveTextureARB(0x84C2)"));
    EXPECT_TRUE(Has(texts, "TexEnvf(0x2300, 0x8572, 8448)")) << "alpha function modulate";
    EXPECT_TRUE(Has(texts, "TexEnvf(0x2300, 0x8588, 5890)"));
    EXPECT_TRUE(Has(texts, "TexEnvf(0x2300, 0x8589, 34167)"));
    EXPECT_TRUE(Has(texts, "TexEnvf(0x2300, 0x8598, 770)"));
    EXPECT_TRUE(Has(texts, "TexEnvf(0x2300, 0xD1C, 4)")) << "alpha scale";
    EXPECT_EQ(recorder.Named("TexEnvfv").size(), 0u) << "no constant needed";
    // The third source given as a colour still reads its alpha.
    EXPECT_TRUE(Has(texts, "TexEnvf(0x2300, 0x859A, 770)"));
}

// Apply uploads the constant colour with TexEnvfv only when a source asks for the constant's
// alpha, inverted or not. A plain kSrcConstant uses whatever constant the unit already has.
TEST_F(TexCombiners, TheConstantIsLoadedForTheConstantsAlpha) {
    const struct {
        int32_t code;
        size_t loads;
    } cases[] = {{kSrcConstant | kSrcAlpha, 1}, {kSrcConstant | kSrcAlpha | kSrcOneMinus, 1}, {kSrcConstant, 0}};
    for (const auto& c : cases) {
        TexCombinerDesc d = TexUnit0.rgb;
        d.op = kCombInterpolate;
        // Only the third source varies. The last case expects no load at all, so the two untouched
        // sources must not cause one either.
        d.source2 = c.code;
        GLRecorder recorder;
        d.Apply();
        EXPECT_EQ(recorder.Named("TexEnvfv").size(), c.loads) << c.code;
    }
}

TEST_F(TexCombiners, AFreeValueAppliesNothing) {
    TexCombinerDesc d = TexUnit1.rgb;
    // Reset makes the descriptor belong to no unit and no part, both -1, and Apply then returns
    // without touching GL.
    d.Reset();
    EXPECT_EQ(d.unit, -1);
    EXPECT_EQ(d.alphaPart, -1);
    EXPECT_EQ(d.scale, 1);
    TexBinding none;
    GLRecorder recorder;
    d.Apply();
    none.Apply();
    EXPECT_TRUE(recorder.calls.empty());

    // AssignApply keeps its own unit and part.
    TexCombinerDesc target = TexUnit3.rgb, source;
    source.op = kCombAdd;
    source.scale = 2;
    recorder.Clear();
    // Had the target taken over the source's unit as well, the switch to 0x84C3 would be missing
    // from the recorded calls.
    target.AssignApply(source);
    EXPECT_EQ(target.unit, 3);
    EXPECT_EQ(target.alphaPart, 0);
    EXPECT_EQ(target.op, kCombAdd);
    EXPECT_TRUE(Has(recorder.Texts(), "glActiveTextureARB(0x84C3)"));
    EXPECT_TRUE(Has(recorder.Texts(), "TexEnvf(0x2300, 0x8571, 260)"));
}

// Both lists are exact, so they fix the order too: bind before enabling, disable before binding 0.
// The binding's unit stays active afterwards; nothing switches back to unit 0.
TEST_F(TexCombiners, BindingsSwitchTexturingPerUnit) {
    TexBinding b = TexUnit1.binding;
    b.texture = 7;
    GLRecorder recorder;
    b.Apply();
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"glActiveTextureARB(0x84C1)", "BindTexture(0xDE1, 0x7)", "Enable(0xDE1)"}));
    b.texture = 0;
    recorder.Clear();
    b.Apply();
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"glActiveTextureARB(0x84C1)", "Disable(0xDE1)", "BindTexture(0xDE1, 0x0)"}));
}

TEST_F(TexCombiners, TheTwoUnitSwitchUndoesWhatItSet) {
    // Alpha scale alone: undone alone.
    {
        GLRecorder recorder;
        // The flags are remembered in TexEnvCombine2Flags, and the reset undoes only what they
        // name. With 0x2 alone that is the alpha scale, back from 2 to 1.
        SetTexEnvCombine2(0x2);
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0xD1C, 2)"), 1);
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8580, 34168)"), 0) << "no pass-through without 0x8";
        EXPECT_EQ(TexEnvCombine2Flags, 0x2);
        recorder.Clear();
        ResetTexEnvCombine2();
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0xD1C, 1)"), 1);
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8580, 5890)"), 0) << "sources untouched";
        EXPECT_EQ(recorder.Texts().back(), "TexEnvf(0x2300, 0x2200, 8448)") << "unit 0 modulates";
    }
    // Pass-through on both units, then undone.
    {
        GLRecorder recorder;
        // The counts tell the units apart: a pass-through text occurs twice, once for each unit,
        // while the RGB scale occurs once.
        SetTexEnvCombine2(0x1 | 0x2 | 0x4 | 0x8);
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8573, 2)"), 1) << "unit 1 RGB scale 2";
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8580, 34168)"), 2) << "both units take the previous colour";
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8571, 7681)"), 2) << "and replace";
        EXPECT_EQ(recorder.Named("glActiveTextureARB").back(), "glActiveTextureARB(0x84C0)") << "unit 0 active";
        recorder.Clear();
        ResetTexEnvCombine2();
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8580, 5890)"), 2);
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8571, 8448)"), 2);
        EXPECT_EQ(recorder.Count("TexEnvf(0x2300, 0x8573, 1)"), 1);
        // The remembered flags must drop to 0 with the state, or the next reset would undo
        // settings that are no longer there.
        EXPECT_EQ(TexEnvCombine2Flags, 0);
    }
}

TEST_F(TexCombiners, UnitOneTexture) {
    GLRecorder recorder;
    // The first argument decides between enabling and disabling. Unit 0 is made active again in
    // both cases, so code that follows can go on without selecting a unit.
    SetUnit1Texture(1, 9);
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"glActiveTextureARB(0x84C1)", "Enable(0xDE1)",
                                                          "TexEnvf(0x2300, 0x2200, 8448)", "BindTexture(0xDE1, 0x9)",
                                                          "glActiveTextureARB(0x84C0)"}));
    recorder.Clear();
    // With 0 the texture name is ignored: unit 1 is only disabled and 9 is never bound.
    SetUnit1Texture(0, 9);
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"glActiveTextureARB(0x84C1)", "Disable(0xDE1)", "glActiveTextureARB(0x84C0)"}));
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
