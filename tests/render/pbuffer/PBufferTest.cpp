// The pbuffer's image as a texture of the host's context: by render-to-
// texture binding or by a copy in the pbuffer's own context, the copy made
// once per binding, and failed context switches.
#include "render/manager/RenderManager.h"
#include "render/pbuffer/PBuffer.h"

#include "DrawFixture.h"
#include "GLRecorder.h"

#include <cstdio>

namespace {

using drawtest::DrawTest;

// Checks how the pbuffer's image reaches a texture of the main context, by the recorded GL calls,
// the texels read back and the context left current. Where a colour is compared, the pbuffer is
// first painted in its own context. Where calls are counted, the recorder starts after that, so it
// holds just the step under test. BindTexture(1) takes the image and BindTexture(0) releases it.
class PBuffers : public DrawTest {
protected:
    void TearDown() override {
        // Comes before the base fixture is taken down, and also runs for the test that made no
        // pbuffer.
        drawtest::DestroyPbuffer(pbuffer);
        DrawTest::TearDown();
    }
    // Clears the pbuffer to a colour in its own context.
    void Paint(float r, float g, float b) {
        // ASSERT_EQ leaves just this function, not the test that called it.
        ASSERT_EQ(pbuffer.Activate(1), 1);
        gl.ClearColor(r, g, b, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(pbuffer.Activate(0), 1);
    }
    static std::vector<uint8_t> Texels(GLuint texture, int n) {
        // n counts texels of four bytes: 8 x 8 is 64 texels and 256 bytes. It has to match the
        // texture's size, as GetTexImage writes the whole of level 0.
        std::vector<uint8_t> texels(static_cast<size_t>(n) * 4);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }
    TPBuffer pbuffer;
};

TEST_F(PBuffers, BindingACopiedImageCopiesOnce) {
    ASSERT_TRUE(drawtest::MakePbuffer(pbuffer, 8, 8, 0));
    Paint(0.0f, 1.0f, 0.0f);
    GLRecorder recorder;
    EXPECT_EQ(pbuffer.BindTexture(1), 1);
    // The image is already bound, so the answer is 0 and no second copy is made.
    EXPECT_EQ(pbuffer.BindTexture(1), 0);
    EXPECT_EQ(recorder.Named("CopyTexSubImage2D").size(), 1u);
    EXPECT_EQ(recorder.Count("CopyTexSubImage2D(0xDE1, 0, 0, 0, 0, 0, 8, 8)"), 1);
    EXPECT_EQ(wglGetCurrentContext(), pbuffer.mainRC) << "back in the main context";
    EXPECT_EQ(RenderManager.glState.boundTexture, pbuffer.colourTexture) << "the image is bound here too";
    const auto texels = Texels(pbuffer.colourTexture, 64);
    EXPECT_EQ(texels[1], 255);
    EXPECT_EQ(texels[0], 0);
    recorder.Clear();
    EXPECT_EQ(pbuffer.BindTexture(0), 1);
    EXPECT_TRUE(recorder.Named("CopyTexSubImage2D").empty()) << "releasing copies nothing";
}

TEST_F(PBuffers, RenderToTextureBindsTheImage) {
    ASSERT_TRUE(drawtest::MakePbuffer(pbuffer, 4, 4, TPBuffer::kRenderToTexture));
    Paint(0.0f, 0.0f, 1.0f);
    GLRecorder recorder;
    EXPECT_EQ(pbuffer.BindTexture(1), 1);
    char bind[48];
    // The recorder writes texture names in hexadecimal, so the expected call is built the same
    // way. Even with eight digits it takes 31 of the 48 bytes, the closing zero included.
    std::snprintf(bind, sizeof bind, "BindTexture(0xDE1, 0x%X)", pbuffer.colourTexture);
    EXPECT_EQ(recorder.Count(bind), 1);
    EXPECT_TRUE(recorder.Named("CopyTexSubImage2D").empty());
    EXPECT_EQ(Texels(pbuffer.colourTexture, 16)[2], 255);
    EXPECT_EQ(pbuffer.BindTexture(0), 1);
}

TEST_F(PBuffers, CopyToAnotherTexture) {
    ASSERT_TRUE(drawtest::MakePbuffer(pbuffer, 4, 4, 0));
    Paint(1.0f, 0.0f, 0.0f);
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // A sub-image copy writes into storage that exists already, so level 0 is allocated here, with
    // no data.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pbuffer.CopyToTexture(texture);
    EXPECT_EQ(Texels(texture, 16)[0], 255);
    gl.DeleteTextures(1, &texture);
}

TEST_F(PBuffers, AFailedSwitchWarnsAndStays) {
    ASSERT_TRUE(drawtest::MakePbuffer(pbuffer, 4, 4, 0));
    // Two failures: one for the plain Activate(1), one for the switch that BindTexture makes
    // before its copy.
    WvkTest_FailMakeCurrent(2);
    GLRecorder recorder;
    const auto lines = PrintedLines([&] {
        EXPECT_EQ(pbuffer.Activate(1), 0);
        EXPECT_EQ(pbuffer.BindTexture(1), 1);  // its copy goes on in the main context
    });
    EXPECT_EQ(Warned(lines, "Activate(1) fail"), 2) << "once alone, once for the copy";
    EXPECT_EQ(Warned(lines, "Activate(0) fail"), 0);
    EXPECT_EQ(wglGetCurrentContext(), pbuffer.mainRC);
    EXPECT_EQ(recorder.Named("CopyTexSubImage2D").size(), 1u);
}

TEST_F(PBuffers, AnAbsentPbufferLeavesTheMainContextCurrent) {
    // No pbuffer was made (no format, no WGL_ARB_pbuffer): nothing to switch to.
    const HGLRC mainRC = wglGetCurrentContext();
    GLRecorder recorder;
    // Binding still answers 1 without a pbuffer; what must not happen is a copy or a change of
    // context.
    EXPECT_EQ(pbuffer.BindTexture(1), 1);
    pbuffer.CopyToTexture(1);
    EXPECT_EQ(wglGetCurrentContext(), mainRC);
    EXPECT_TRUE(recorder.Named("CopyTexSubImage2D").empty());
}

}  // namespace
