// The Linux wvk's WGL stand-ins: contexts made current and shared, and
// pbuffers as further OSMesa contexts whose image reaches a texture of the
// host's context by render-to-texture binding or by a copy in the pbuffer's
// own context; and no context left undestroyed.
#include "platform/WvkTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The cast is unchecked, so F has to be the type that belongs to the name. An unknown name comes
// back null, which SetUp asserts against for the names it looks up.
template <class F>
F Proc(const char* name) {
    return reinterpret_cast<F>(wglGetProcAddress(name));
}

// A test starts with the host's 8 x 8 context current and the WGL extension calls looked up. It
// may call MakePbuffer for a second context and switch between the two pairs, but it has to delete
// what it made: TearDown takes down only the host's context.
class WvkPbuffer : public ::testing::Test {
protected:
    void SetUp() override {
        WvkTest_ResetForced();
        ASSERT_EQ(WvkTest_CreateContext(8, 8), 1);
        mainDC = wglGetCurrentDC();
        mainRC = wglGetCurrentContext();
        ASSERT_NE(mainDC, nullptr);
        ASSERT_NE(mainRC, nullptr);
        choose = Proc<wvk::PfnChoosePixelFormatARB>("wglChoosePixelFormatARB");
        create = Proc<wvk::PfnCreatePbufferARB>("wglCreatePbufferARB");
        getDC = Proc<wvk::PfnGetPbufferDCARB>("wglGetPbufferDCARB");
        releaseDC = Proc<wvk::PfnReleasePbufferDCARB>("wglReleasePbufferDCARB");
        destroy = Proc<wvk::PfnDestroyPbufferARB>("wglDestroyPbufferARB");
        query = Proc<wvk::PfnQueryPbufferARB>("wglQueryPbufferARB");
        bind = Proc<wvk::PfnBindTexImageARB>("wglBindTexImageARB");
        release = Proc<wvk::PfnReleaseTexImageARB>("wglReleaseTexImageARB");
        makeCurrent = Proc<wvk::PfnMakeContextCurrentARB>("wglMakeContextCurrentARB");
        // One missing entry point stops the test here, so the test bodies call these pointers
        // without checks.
        ASSERT_TRUE(choose && create && getDC && releaseDC && destroy && query && bind && release && makeCurrent);
    }
    void TearDown() override {
        WvkTest_DestroyContext();
        WvkTest_ResetForced();
    }

    // A 4 x 2 pbuffer bindable as an RGBA texture, with its own context
    // sharing the host's lists.
    void MakePbuffer(const int* attributes) {
        const int formatAttributes[] = {WGL_DRAW_TO_PBUFFER_ARB, 1, WGL_BIND_TO_TEXTURE_RGBA_ARB, 1,
                                        WGL_RED_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, 24, WGL_STENCIL_BITS_ARB, 8, 0};
        int format = 0;
        unsigned int count = 0;
        ASSERT_EQ(choose(mainDC, formatAttributes, nullptr, 1024, &format, &count), 1);
        ASSERT_EQ(count, 1u);
        // With null attributes the pbuffer later refuses bind; the texture format and target in
        // the list are what make it bindable.
        pbuffer = create(mainDC, format, 4, 2, attributes);
        ASSERT_NE(pbuffer, nullptr);
        pbufferDC = getDC(pbuffer);
        pbufferRC = wglCreateContext(pbufferDC);
        ASSERT_NE(pbufferRC, nullptr);
        // Sharing has to come before pbufferRC is first made current: afterwards wglShareLists
        // answers 0, as RefusalsLeaveTheCurrentPair checks.
        ASSERT_EQ(wglShareLists(mainRC, pbufferRC), 1);
    }

    // Clears the pbuffer to a colour in its own context and returns to the
    // host's.
    void PaintPbuffer(float r, float g, float b, float a) {
        ASSERT_EQ(wglMakeCurrent(pbufferDC, pbufferRC), 1);
        EXPECT_EQ(wglGetCurrentDC(), pbufferDC);
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
        // Without the switch back, the caller's next texture calls would run in the pbuffer's
        // context. An ASSERT that fails in this helper returns from the helper only, not from the
        // test.
        ASSERT_EQ(wglMakeCurrent(mainDC, mainRC), 1);
    }

    // n has to cover the whole of level 0, because glGetTexImage writes the full image whatever
    // the vector's size: a 4 x 2 texture needs n = 8, so 32 bytes. The texture is left bound in
    // the current context.
    static std::vector<uint8_t> Texels(GLuint texture, int n) {
        std::vector<uint8_t> texels(static_cast<size_t>(n) * 4, 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    // The host's pair as SetUp found it, to go back to after work in another context.
    HDC mainDC = nullptr;
    HGLRC mainRC = nullptr;
    // Null until MakePbuffer fills it, as are the DC and context below.
    wvk::HPbuffer pbuffer = nullptr;
    HDC pbufferDC = nullptr;
    HGLRC pbufferRC = nullptr;
    wvk::PfnChoosePixelFormatARB choose = nullptr;
    wvk::PfnCreatePbufferARB create = nullptr;
    wvk::PfnGetPbufferDCARB getDC = nullptr;
    wvk::PfnReleasePbufferDCARB releaseDC = nullptr;
    wvk::PfnDestroyPbufferARB destroy = nullptr;
    wvk::PfnQueryPbufferARB query = nullptr;
    wvk::PfnBindTexImageARB bind = nullptr;
    wvk::PfnReleaseTexImageARB release = nullptr;
    wvk::PfnMakeContextCurrentARB makeCurrent = nullptr;
};

TEST_F(WvkPbuffer, BoundAsTextureItsImageReachesTheHostsTexture) {
    const int attributes[] = {WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_RGBA_ARB, WGL_TEXTURE_TARGET_ARB,
                              WGL_TEXTURE_2D_ARB, 0};
    MakePbuffer(attributes);
    int width = 0, height = 0;
    EXPECT_EQ(query(pbuffer, WGL_PBUFFER_WIDTH_ARB, &width), 1);
    EXPECT_EQ(query(pbuffer, WGL_PBUFFER_HEIGHT_ARB, &height), 1);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    PaintPbuffer(1.0f, 0.0f, 0.0f, 1.0f);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texels are read only after the release, so the image has to stay in the host's texture
    // once the pbuffer is let go.
    EXPECT_EQ(bind(pbuffer, WGL_FRONT_LEFT_ARB), 1);
    EXPECT_EQ(release(pbuffer, WGL_FRONT_LEFT_ARB), 1);
    const std::vector<uint8_t> texels = Texels(texture, 8);
    for (int i = 0; i < 8; ++i) {
        // Texel i starts at byte 4 * i, in the order red, green, blue, alpha: texel 2 has its red
        // at 8 and its alpha at 11.
        EXPECT_EQ(texels[4 * i], 255);
        EXPECT_EQ(texels[4 * i + 1], 0);
        EXPECT_EQ(texels[4 * i + 3], 255);
    }
    EXPECT_EQ(bind(pbuffer, WGL_DEPTH_COMPONENT_NV), 0) << "no depth images";
    glDeleteTextures(1, &texture);

    // Taken down from the inside out: the context, the DC it was made on, then the pbuffer. The
    // host's context has to stay current throughout.
    wglDeleteContext(pbufferRC);
    EXPECT_EQ(releaseDC(pbuffer, pbufferDC), 1);
    EXPECT_EQ(destroy(pbuffer), 1);
    EXPECT_EQ(wglGetCurrentContext(), mainRC);
}

TEST_F(WvkPbuffer, ItsContextSharesTexturesWithTheHostsForACopy) {
    MakePbuffer(nullptr);
    PaintPbuffer(0.0f, 0.0f, 1.0f, 1.0f);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // glCopyTexSubImage2D only replaces texels of an image that exists, so storage of the
    // pbuffer's size is made first.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(bind(pbuffer, WGL_FRONT_LEFT_ARB), 0) << "not made for render-to-texture";

    // The copy runs in the pbuffer's context on the host's texture name.
    ASSERT_EQ(makeCurrent(pbufferDC, pbufferDC, pbufferRC), 1);
    // Sharing covers the texture's name and image but not the binding, which belongs to each
    // context, so it is bound again here.
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 4, 2);
    ASSERT_EQ(makeCurrent(mainDC, mainDC, mainRC), 1);

    const std::vector<uint8_t> texels = Texels(texture, 8);
    // The texture was given no data of its own, so red 0 and blue 255 can only come from the
    // copied blue pbuffer.
    EXPECT_EQ(texels[0], 0);
    EXPECT_EQ(texels[2], 255);
    glDeleteTextures(1, &texture);
    wglDeleteContext(pbufferRC);
    destroy(pbuffer);
}

TEST_F(WvkPbuffer, RefusalsLeaveTheCurrentPair) {
    MakePbuffer(nullptr);
    // One turn in the pbuffer's context is enough for its sharing to be refused below, while a
    // context that has not been current is still accepted.
    ASSERT_EQ(wglMakeCurrent(pbufferDC, pbufferRC), 1);
    ASSERT_EQ(wglMakeCurrent(mainDC, mainRC), 1);
    HGLRC other = wglCreateContext(mainDC);
    EXPECT_EQ(wglShareLists(mainRC, pbufferRC), 0) << "the pbuffer's context has been current";
    EXPECT_EQ(wglShareLists(mainRC, other), 1);
    EXPECT_EQ(wglMakeCurrent(nullptr, pbufferRC), 0);
    EXPECT_EQ(makeCurrent(pbufferDC, mainDC, pbufferRC), 0) << "reading elsewhere is not offered";
    EXPECT_EQ(wglGetCurrentDC(), mainDC);
    EXPECT_EQ(wglGetCurrentContext(), mainRC);
    wglDeleteContext(other);

    const int depthTexture[] = {WGL_DEPTH_TEXTURE_FORMAT_NV, WGL_TEXTURE_DEPTH_COMPONENT_NV, 0};
    int format = 1;
    // A depth texture, a width of 0 and pixel format 2 are each refused with a null pbuffer.
    EXPECT_EQ(create(mainDC, format, 4, 4, depthTexture), nullptr);
    EXPECT_EQ(create(mainDC, format, 0, 4, nullptr), nullptr);
    EXPECT_EQ(create(mainDC, 2, 4, 4, nullptr), nullptr);
    const int floatColour[] = {WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_FLOAT_ATI, 0};
    // Starts at 9 so that the 0 checked below must have been written by the call. Finding no
    // format still counts as success, so a caller has to look at the count too.
    unsigned int count = 9;
    EXPECT_EQ(choose(mainDC, floatColour, nullptr, 1, &format, &count), 1);
    EXPECT_EQ(count, 0u);

    // Destroying the pbuffer that is current leaves nothing current.
    ASSERT_EQ(wglMakeCurrent(pbufferDC, pbufferRC), 1);
    destroy(pbuffer);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    wglDeleteContext(pbufferRC);
    ASSERT_EQ(wglMakeCurrent(mainDC, mainRC), 1);
}

// Mesa's allocations are left out of the leak reports: a context never
// destroyed shows only in the count of those made and not destroyed.
TEST_F(WvkPbuffer, EveryContextMadeIsDestroyed) {
    const int before = WvkTest_MesaContexts();
    EXPECT_GE(before, 1) << "the host's";
    MakePbuffer(nullptr);
    PaintPbuffer(0.0f, 1.0f, 0.0f, 1.0f);
    HGLRC other = wglCreateContext(mainDC);
    ASSERT_EQ(wglMakeCurrent(mainDC, other), 1);
    // PaintPbuffer made pbufferRC current and the line above did the same for other, hence two
    // more than before.
    EXPECT_EQ(WvkTest_MesaContexts(), before + 2);
    HGLRC unused = wglCreateContext(mainDC);
    EXPECT_EQ(WvkTest_MesaContexts(), before + 2) << "made when first current";

    EXPECT_EQ(wglDeleteContext(other), 1) << "current";
    EXPECT_EQ(wglDeleteContext(pbufferRC), 1);
    EXPECT_EQ(wglDeleteContext(unused), 1);
    destroy(pbuffer);
    EXPECT_EQ(WvkTest_MesaContexts(), before);

    // The host's context made again and again: the one before goes each time.
    for (int round = 0; round < 3; ++round) {
        // This replaces the host's context, so mainDC and mainRC from SetUp are out of date from
        // here on.
        ASSERT_EQ(WvkTest_CreateContext(8, 8), 1);
        EXPECT_EQ(WvkTest_MesaContexts(), 1) << "round " << round << " (or a context an earlier case left)";
    }
    WvkTest_DestroyContext();
    EXPECT_EQ(WvkTest_MesaContexts(), 0);
}

}  // namespace
