// Pbuffers on the stand-in's WGL: made with their textures and a context
// that shares the main one's, drawn into and read back through their
// texture by copy and by render to texture, absent without pbuffer support
// or a pixel format, and destroyed.
#include "render/pbuffer/PBuffer.h"

#include "render/gl/GLExtensions.h"
#include "texture/textures/TextureState.h"

#include "TextureFixtures.h"

#include <string>

namespace {

// The full set of WGL extensions; the cases that succeed run with exactly this list.
constexpr const char* kAllPbuffers =
    "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_pbuffer WGL_ARB_make_current_read "
    "WGL_ARB_render_texture";

class PBuffers : public fixtures::TextureTest {
protected:
    // The extension list is forced only after the base start-up, and GLExtensions is loaded again
    // so that it takes up the new list.
    void SetUp() override {
        TextureTest::SetUp();
        WvkTest_ForceWglExtensions(kAllPbuffers);
        GLExtensions.Load();
    }
    // The pbuffer goes first, while the base fixture's context still exists.
    void TearDown() override {
        pbuffer.Destroy();
        TextureTest::TearDown();
    }
    std::string Create(int w, int h, uint32_t flags) {
        testing::internal::CaptureStderr();
        pbuffer.Create(w, h, flags);
        return testing::internal::GetCapturedStderr();
    }
    // Clears the pbuffer to a colour in its own context.
    void Fill(float r, float g, float b) {
        // The clear reaches the pbuffer only while its own context is current. The main context is
        // made current again afterwards, because the texture calls of the cases run there.
        ASSERT_TRUE(wglMakeCurrent(pbuffer.pbufferDC, pbuffer.pbufferRC));
        gl.ClearColor(r, g, b, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(wglMakeCurrent(pbuffer.mainDC, pbuffer.mainRC));
    }
    TPBuffer pbuffer;
};

TEST_F(PBuffers, MadeWithItsTexturesAndASharingContext) {
    // Bit 0x04 asks for the mipmapped filter checked below. Bit 0x02 is not set, so no depth
    // texture is made; the 0x03 case further down gets one.
    const std::string printed = Create(64, 32, 0x05);
    ASSERT_EQ(pbuffer.IsValid(), 1) << printed;
    EXPECT_EQ(printed, "PBuffer: suitable formats: 1\n\nCreated a 64x32 RenderTexture with BPP(8, 8, 8, 8)\n"
                       " Depth = 24, stencil = 8\n");
    EXPECT_EQ(pbuffer.width, 64);
    EXPECT_EQ(pbuffer.height, 32);
    EXPECT_EQ(pbuffer.mainRC, wglGetCurrentContext()) << "the main context stays current";
    EXPECT_EQ(pbuffer.boundAsTexture, 0);
    EXPECT_EQ(pbuffer.depthTexture, 0u);
    EXPECT_EQ(fixtures::LevelSize(pbuffer.colourTexture, 0), "64x32");
    EXPECT_EQ(fixtures::LevelParameter(pbuffer.colourTexture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    GLint filter = 0;
    gl.BindTexture(GL_TEXTURE_2D, pbuffer.colourTexture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR) << "flag 0x04";
    EXPECT_EQ(wglShareLists(pbuffer.mainRC, pbuffer.pbufferRC), 1);
    // The pbuffer's context sees the main context's textures.
    ASSERT_TRUE(wglMakeCurrent(pbuffer.pbufferDC, pbuffer.pbufferRC));
    EXPECT_TRUE(glIsTexture(pbuffer.colourTexture));
    ASSERT_TRUE(wglMakeCurrent(pbuffer.mainDC, pbuffer.mainRC));
}

TEST_F(PBuffers, ImageCopiedIntoItsTexture) {
    Create(16, 16, 0x01);
    ASSERT_EQ(pbuffer.IsValid(), 1);
    Fill(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(pbuffer.BindTexture(1), 1);
    EXPECT_EQ(pbuffer.BindTexture(1), 0) << "already bound";
    const fixtures::Bytes texels = fixtures::ReadLevel(pbuffer.colourTexture, 0, GL_RGBA);
    // One texel is enough, since the clear gave the whole image one colour: 1.0 in red and alpha
    // reads back as 255.
    EXPECT_EQ(fixtures::Bytes(texels.begin(), texels.begin() + 4), fixtures::Bytes({255, 0, 0, 255}));
    EXPECT_EQ(pbuffer.BindTexture(0), 1);
}

TEST_F(PBuffers, ImageBoundAsTheTextureByRenderToTexture) {
    Create(8, 8, 0x21);
    ASSERT_EQ(pbuffer.IsValid(), 1);
    // Bit 0x20 selects render to texture: the texture has no level 0 of its own until
    // BindTexture(1) attaches the pbuffer's image.
    EXPECT_EQ(fixtures::LevelSize(pbuffer.colourTexture, 0), "0x0") << "no image of its own";
    Fill(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(pbuffer.BindTexture(1), 1);
    const fixtures::Bytes texels = fixtures::ReadLevel(pbuffer.colourTexture, 0, GL_RGBA);
    ASSERT_EQ(texels.size(), 8u * 8 * 4);
    // The last four bytes of the 256 are texel (7, 7), so the image is shown to reach its far
    // corner.
    EXPECT_EQ(fixtures::Bytes(texels.end() - 4, texels.end()), fixtures::Bytes({0, 0, 255, 255}));
    EXPECT_EQ(pbuffer.BindTexture(0), 1);
}

TEST_F(PBuffers, AbsentWithoutSupportOrFormat) {
    struct Case {
        const char* wgl;
        const char* floatExtension;
        uint32_t flags;
        const char* printed;
        const char* why;
    } cases[] = {
        {"WGL_ARB_extensions_string", nullptr, 0x05, "PBuffer: Not avaible!\n", "no WGL_ARB_pbuffer"},
        {nullptr, "WGL_ATI_pixel_format_float", 0x09, "PBuffer: suitable formats: 0\n\nPBuffer: Not avaible!\n",
         "floating-point colour: no such format here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A case with a float extension appends it to the full list; the other case uses its own
        // short list. The null wgl pointer is therefore never turned into a string.
        const std::string wgl = c.floatExtension ? std::string(kAllPbuffers) + " " + c.floatExtension : c.wgl;
        WvkTest_ForceWglExtensions(wgl.c_str());
        GLExtensions.Load();
        EXPECT_EQ(Create(32, 32, c.flags), c.printed);
        // A failed Create leaves no texture behind, and the same object is used again by the next
        // case and by the successful Create after the loop.
        EXPECT_EQ(pbuffer.IsValid(), 0);
        EXPECT_EQ(pbuffer.colourTexture, 0u);
    }
    // Without WGL_ATI_pixel_format_float the float bit is dropped.
    WvkTest_ForceWglExtensions(kAllPbuffers);
    GLExtensions.Load();
    // 0x09 is 0x01 plus the float bit 0x08. With the float extension gone from the list the
    // request is reduced to 0x01, and creation succeeds where the second case above failed.
    Create(32, 32, 0x09);
    EXPECT_EQ(pbuffer.IsValid(), 1);
    EXPECT_EQ(pbuffer.flags, 0x01u);
}

TEST_F(PBuffers, DestroyReleasesTheContextAndTextures) {
    Create(16, 16, 0x03);
    ASSERT_EQ(pbuffer.IsValid(), 1);
    ASSERT_NE(pbuffer.depthTexture, 0u);
    EXPECT_EQ(fixtures::LevelParameter(pbuffer.depthTexture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_DEPTH_COMPONENT24);
    // The names are kept in locals so that GL can still be asked about them after Destroy,
    // whatever it does to the members.
    const uint32_t colour = pbuffer.colourTexture, depth = pbuffer.depthTexture;
    TextureDeleteEnabled = 1;
    pbuffer.Destroy();
    EXPECT_EQ(pbuffer.IsValid(), 0);
    EXPECT_FALSE(glIsTexture(colour));
    EXPECT_FALSE(glIsTexture(depth));
    EXPECT_EQ(wglGetCurrentContext(), pbuffer.mainRC);
}

}  // namespace
