// The ATI fragment-shader builder, checked by the calls it makes (fakes of
// the extension's entry points record them).
#include "render/gl/AtiFragmentShader.h"
#include "render/gl/GLExtensions.h"

#include "GLRecorder.h"
#include "HostContext.h"

#include <string>
#include <vector>

namespace {

class AtiShaderTest : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        GLRecorder::InstallAtiFakes();
        GLExtensions.Init();
        ASSERT_EQ(GLExtensions.fragmentShaderATI, 1);
        recorder = new GLRecorder();
    }
    void TearDown() override {
        delete recorder;
        // A shader a test left open is finished here, not by the next test.
        AtiFsProgram.End();
        // Nothing left for the library's unload to free.
        AtiFsProgram.name = 0;
        GLExtensions.fragmentShaderATI = 0;
        HostContextTest::TearDown();
    }
    std::vector<std::string> Calls() const { return recorder->Texts(); }
    GLRecorder* recorder = nullptr;
};

const std::vector<std::string> kOpen = {"glGenFragmentShadersATI(0x1)", "glBindFragmentShaderATI(0x1)",
                                        "glBeginFragmentShaderATI()"};

std::vector<std::string> Opened(std::vector<std::string> rest) {
    std::vector<std::string> all = kOpen;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

TEST_F(AtiShaderTest, EndWithoutEmittersMakesAnEmptyShader) {
    EXPECT_EQ(AtiFsProgram.End(), 0);
    EXPECT_EQ(Calls(), Opened({"glEndFragmentShaderATI()"}));
    EXPECT_EQ(AtiFsProgram.name, 1u);
}

TEST_F(AtiShaderTest, MovesUseTheColourOrTheAlphaInstruction) {
    TAtiFsOperand c1 = AtiFsConst[1][4];  // c1.aaaa
    c1.modifier = 2;                       // negate
    TAtiFsReg::Mov(AtiFsReg[0][0], c1);
    TAtiFsReg::Mov(AtiFsReg[2][4], AtiFsPrimary[0]);
    TAtiFsReg::Mov(AtiFsReg[3][5], AtiFsSecondary[1]);
    AtiFsProgram.End();
    EXPECT_EQ(Calls(), Opened({
                           "glColorFragmentOp1ATI(0x8961, 0x8921, 0x0, 0x0, 0x8942, 0x1906, 0x4)",
                           "glAlphaFragmentOp1ATI(0x8961, 0x8923, 0x0, 0x8577, 0x0, 0x0)",
                           // red and green of r3 from the secondary interpolator's red
                           "glColorFragmentOp1ATI(0x8961, 0x8924, 0x3, 0x0, 0x896D, 0x1903, 0x0)",
                           "glEndFragmentShaderATI()",
                       }));
}

TEST_F(AtiShaderTest, ArithmeticOfTwoAndThreeArguments) {
    TAtiFsInstr mul{3, 10, {AtiFsConst[0][0], AtiFsConst[2][0], AtiFsZero}};
    mul.src[0] = TAtiFsOperand{kAtiTexture, 0, 0, 0};
    TAtiFsReg::Arith(AtiFsReg[1][6], mul);  // r1.rb = sat(t0 * c2)
    TAtiFsInstr mad{8, 1, {AtiFsReg[0][0], AtiFsReg[1][0], AtiFsOne}};
    mad.src[1].modifier = 3;  // complement
    TAtiFsReg::Arith(AtiFsReg[0][4], mad);  // r0.a = 2x (r0 * (1 - r1) + 1)
    TAtiFsInstr lerp{9, 0, {AtiFsPrimary[0], AtiFsReg[4][0], AtiFsReg[5][0]}};
    TAtiFsReg::Arith(AtiFsReg[2][0], lerp);
    AtiFsProgram.End();
    EXPECT_EQ(Calls(), Opened({
                           "glColorFragmentOp2ATI(0x8964, 0x8922, 0x5, 0x40, 0x84C0, 0x0, 0x0, 0x8943, 0x0, 0x0)",
                           "glAlphaFragmentOp3ATI(0x8968, 0x8921, 0x1, 0x8921, 0x0, 0x0, 0x8922, 0x0, 0x2, 0x1, 0x0, "
                           "0x0)",
                           "glColorFragmentOp3ATI(0x8969, 0x8923, 0x0, 0x0, 0x8577, 0x0, 0x0, 0x8925, 0x0, 0x0, "
                           "0x8926, 0x0, 0x0)",
                           "glEndFragmentShaderATI()",
                       }));
}

TEST_F(AtiShaderTest, OperationsWithoutAGLCounterpartEmitNothingButOpenTheShader) {
    for (int op : {0, 1, 7, 13, -1}) {
        TAtiFsInstr none{op, 0, {AtiFsReg[0][0], AtiFsReg[1][0], AtiFsReg[2][0]}};
        TAtiFsReg::Arith(AtiFsReg[0][0], none);
    }
    EXPECT_EQ(Calls(), kOpen);
    AtiFsProgram.End();
    EXPECT_EQ(Calls().back(), "glEndFragmentShaderATI()");
}

TEST_F(AtiShaderTest, TextureReads) {
    TAtiFsReg::Sample(AtiFsReg[0][0], AtiFsSampleTex[1]);
    TAtiFsReg::Sample(AtiFsReg[1][0], TAtiFsRead{kAtiReadSample, kAtiRegister, 3, 1});
    TAtiFsReg::Sample(AtiFsReg[2][0], TAtiFsRead{kAtiReadPass, kAtiTexture, 2, 5});
    TAtiFsReg::Sample(AtiFsReg[3][0], TAtiFsRead{kAtiReadPass, kAtiRegister, 0, 0});  // no such read
    TAtiFsReg::Sample(AtiFsReg[3][0], TAtiFsRead{18, kAtiTexture, 0, 0});
    TAtiFsReg::Sample(AtiFsReg[3][0], TAtiFsRead{kAtiReadSample, kAtiTexture, 0, 6});  // no such swizzle
    EXPECT_EQ(Calls(), Opened({
                           "glSampleMapATI(0x8921, 0x84C1, 0x8976)",
                           "glSampleMapATI(0x8922, 0x8924, 0x8977)",
                           "glPassTexCoordATI(0x8923, 0x84C2, 0x897B)",
                       }));
}

TEST_F(AtiShaderTest, ProgramsAreBuiltOneAfterAnother) {
    TAtiFsReg::Mov(AtiFsReg[0][0], AtiFsOne);
    TAtiFsProgram first;
    first.End();
    TAtiFsReg::Mov(AtiFsReg[0][0], AtiFsZero);
    TAtiFsProgram second;
    second.End();
    EXPECT_EQ(first.name, 1u);
    EXPECT_EQ(second.name, 2u);
    EXPECT_EQ(recorder->Named("glGenFragmentShadersATI").size(), 2u);
    EXPECT_EQ(recorder->Named("glBindFragmentShaderATI"),
              (std::vector<std::string>{"glBindFragmentShaderATI(0x1)", "glBindFragmentShaderATI(0x2)"}));
}

TEST_F(AtiShaderTest, ConstantsDoNotOpenAShader) {
    TAtiFsReg::SetConst4f(AtiFsConst[2][0], 0.5f, 0.25f, 1.0f, 0.0f);
    const float rgba[4] = {1, 2, 3, 4};
    TAtiFsReg::SetConst(AtiFsConst[7][3], rgba);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"glSetFragmentShaderConstantATI(0x8943, 0.5, 0.25, 1, 0)",
                                                 "glSetFragmentShaderConstantATI(0x8948, 1, 2, 3, 4)"}));
}

TEST_F(AtiShaderTest, EnableDisableAndDelete) {
    AtiFsProgram.End();
    recorder->Clear();
    AtiFsProgram.Enable();
    AtiFsProgram.Disable();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Enable(0x8920)", "glBindFragmentShaderATI(0x1)",
                                                 "Disable(0x8920)"}));
    recorder->Clear();
    AtiFsProgram.Delete();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"glDeleteFragmentShaderATI(0x1)"}));
    EXPECT_EQ(AtiFsProgram.name, 0u);
}

TEST_F(AtiShaderTest, WithoutTheExtensionOrAContextNothingIsFreed) {
    AtiFsProgram.End();
    recorder->Clear();
    GLExtensions.fragmentShaderATI = 0;
    AtiFsProgram.Disable();
    AtiFsProgram.Delete();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(AtiFsProgram.name, 0u);

    GLExtensions.fragmentShaderATI = 1;
    AtiFsProgram.name = 5;
    WvkTest_DestroyContext();
    AtiFsProgram.Delete();
    EXPECT_TRUE(recorder->Named("glDeleteFragmentShaderATI").empty());
    EXPECT_EQ(AtiFsProgram.name, 0u);
}

TEST_F(AtiShaderTest, OperandValues) {
    EXPECT_EQ(AtiFsReg[5][0].GLValue(), 0x8926u);
    EXPECT_EQ(AtiFsConst[7][0].GLValue(), 0x8948u);
    EXPECT_EQ(AtiFsPrimary[2].GLValue(), 0x8577u);
    EXPECT_EQ(AtiFsSecondary[0].GLValue(), 0x896Du);
    EXPECT_EQ(AtiFsOne.GLValue(), 1u);
    EXPECT_EQ(AtiFsZero.GLValue(), 0u);
    EXPECT_EQ((TAtiFsOperand{kAtiTexture, 0, 0, 7}).GLValue(), 0x84C7u);
}

}  // namespace
