// The capability record read from the current context, under Mesa's own
// strings and under forced ones.
#include "render/gl/GLExtensions.h"

#include "HostContext.h"

namespace {

using GLExtensionsTest = HostContextTest;

TEST_F(GLExtensionsTest, MesaContextHasTheExtensionsItAdvertises) {
    GLExtensions.Init();
    const TGLExtensions& x = GLExtensions;
    EXPECT_EQ(x.initialised, 1);
    EXPECT_EQ(x.multitexture, 1);
    EXPECT_GE(x.textureUnits, 2);
    EXPECT_EQ(x.stencilBits, 8);
    EXPECT_EQ(x.fragmentShaderATI, 1);
    EXPECT_EQ(x.vertexProgramARB, 1);
    EXPECT_EQ(x.fragmentProgramARB, 1);
    EXPECT_EQ(x.vertexBufferObject, 1);
    EXPECT_EQ(x.registerCombinersNV, 0);
    EXPECT_EQ(x.vertexArrayObjectATI, 0);
    EXPECT_EQ(x.clampMode, static_cast<uint32_t>(GL_CLAMP_TO_EDGE));
    // Listed by Mesa, but compiled vertex arrays are never used.
    EXPECT_TRUE(HasExtension("GL_EXT_compiled_vertex_array"));
    EXPECT_EQ(x.compiledVertexArray, 0);
    // The stand-in's WGL offers pbuffers (further OSMesa contexts).
    EXPECT_EQ(x.pbuffer, 1);
    EXPECT_EQ(x.pixelFormatWGL, 1);
    EXPECT_NE(GLProcs.wglCreatePbufferARB, nullptr);
    EXPECT_NE(GLProcs.wglBindTexImageARB, nullptr);
    EXPECT_NE(GLProcs.wglChoosePixelFormatARB, nullptr);
    EXPECT_NE(GLProcs.glActiveTextureARB, nullptr);
    EXPECT_NE(GLProcs.glBindBufferARB, nullptr);
    EXPECT_NE(GLProcs.glSampleMapATI, nullptr);
    EXPECT_NE(GLProcs.wglGetExtensionsStringARB, nullptr);
}

TEST_F(GLExtensionsTest, ExtensionNamesMatchWholeWordsOnly) {
    WvkTest_ForceExtensions("GL_ARB_multitexture_foo GL_EXT_secondary_color  GL_EXT_blend_color");
    EXPECT_FALSE(HasExtension("GL_ARB_multitexture"));
    EXPECT_FALSE(HasExtension("GL_EXT_secondary"));
    EXPECT_FALSE(HasExtension(""));
    EXPECT_TRUE(HasExtension("GL_EXT_secondary_color"));
    EXPECT_TRUE(HasExtension("GL_EXT_blend_color"));
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.multitexture, 0);
    EXPECT_EQ(GLExtensions.textureUnits, 0);
    EXPECT_EQ(GLExtensions.secondaryColor, 1);
    EXPECT_EQ(GLExtensions.blendColor, 1);
}

TEST_F(GLExtensionsTest, SmallTextureLimitIsRaisedTo256AndDropsTheStencil) {
    WvkTest_ForceInteger(GL_MAX_TEXTURE_SIZE, 128);
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.maxTextureSize, 256);
    EXPECT_EQ(GLExtensions.stencilBits, 0);
}

TEST_F(GLExtensionsTest, OneTextureUnitClearsMultitexturingButCombinersAreStillTested) {
    WvkTest_ForceExtensions("GL_ARB_multitexture GL_EXT_texture_env_combine GL_EXT_texture_env_dot3");
    WvkTest_ForceInteger(GL_MAX_TEXTURE_UNITS_ARB, 1);
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.multitexture, 0);
    EXPECT_EQ(GLExtensions.textureUnits, 1);
    EXPECT_EQ(GLExtensions.texEnvCombine, 1);
    EXPECT_EQ(GLExtensions.texEnvDot3, 1);
    EXPECT_EQ(GLExtensions.texEnvCombine4NV, 0);
}

TEST_F(GLExtensionsTest, CombinersCountOnlyWithMultitexturing) {
    WvkTest_ForceExtensions("GL_EXT_texture_env_combine GL_NV_texture_env_combine4");
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.texEnvCombine, 0);
    EXPECT_EQ(GLExtensions.texEnvCombine4NV, 0);
}

TEST_F(GLExtensionsTest, FragmentProgramsNeedTheArbVertexProgram) {
    struct Case {
        const char* extensions;
        int arb;
        int nv;
    } cases[] = {
        {"GL_NV_fragment_program GL_ARB_fragment_program", 0, 0},
        {"GL_NV_fragment_program GL_ARB_vertex_program", 0, 0},
        {"GL_NV_fragment_program GL_ARB_fragment_program GL_ARB_vertex_program", 1, 1},
        {"GL_ARB_fragment_program GL_ARB_vertex_program", 1, 0},
    };
    for (const Case& c : cases) {
        WvkTest_ForceExtensions(c.extensions);
        GLExtensions.Init();
        EXPECT_EQ(GLExtensions.fragmentProgramARB, c.arb) << c.extensions;
        EXPECT_EQ(GLExtensions.fragmentProgramNV, c.nv) << c.extensions;
    }
    EXPECT_NE(GLProcs.glProgramNamedParameter4fNV, nullptr);
}

TEST_F(GLExtensionsTest, WglExtensionsAreWholeWordsOfTheWglString) {
    GLExtensions.Init();
    WvkTest_ForceWglExtensions("WGL_ARB_pbufferX WGL_ARB_pixel_format WGL_ATI_pixel_format_float");
    EXPECT_FALSE(HasWglExtension("WGL_ARB_pbuffer"));
    EXPECT_TRUE(HasWglExtension("WGL_ARB_pixel_format"));
    EXPECT_TRUE(HasWglExtension("WGL_ATI_pixel_format_float"));
    EXPECT_FALSE(HasWglExtension("WGL_ARB_pixel"));
    EXPECT_FALSE(HasWglExtension(""));
    EXPECT_FALSE(HasWglExtension("WGL_ARB_pixel_format WGL_ATI_pixel_format_float"));
}

TEST_F(GLExtensionsTest, PbuffersNeedAllFourWglExtensions) {
    WvkTest_ForceWglExtensions("WGL_ARB_pbuffer WGL_ARB_make_current_read WGL_ARB_render_texture");
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.pbuffer, 0) << "no WGL_ARB_pixel_format";
    EXPECT_EQ(GLExtensions.pixelFormatWGL, 0);
    WvkTest_ForceWglExtensions(
        "WGL_ARB_pbuffer WGL_ARB_make_current_read WGL_ARB_render_texture WGL_ARB_pixel_format");
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.pbuffer, 1);
    EXPECT_EQ(GLExtensions.pixelFormatWGL, 1);
}

TEST_F(GLExtensionsTest, WithoutTheWglStringFunctionNoWglExtensionIsFound) {
    WvkTest_ForceWglExtensions(
        "WGL_ARB_pbuffer WGL_ARB_make_current_read WGL_ARB_render_texture WGL_ARB_pixel_format");
    WvkTest_SetProc("wglGetExtensionsStringARB", nullptr);
    GLExtensions.Init();
    EXPECT_EQ(GLProcs.wglGetExtensionsStringARB, nullptr);
    EXPECT_FALSE(HasWglExtension("WGL_ARB_pixel_format"));
    EXPECT_EQ(GLExtensions.pbuffer, 0);
    EXPECT_EQ(GLExtensions.pixelFormatWGL, 0);
}

TEST_F(GLExtensionsTest, ExtensionsThatNeedTheirEntryPointsAreClearedWithoutThem) {
    WvkTest_ForceExtensions(
        "GL_EXT_paletted_texture GL_EXT_draw_range_elements GL_NV_vertex_array_range GL_NV_vertex_array_range2");
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.palettedTexture, 1);
    EXPECT_EQ(GLExtensions.drawRangeElements, 1);
    // wglAllocateMemoryNV is not offered by the stand-in.
    EXPECT_EQ(GLExtensions.vertexArrayRange, 0);
    EXPECT_EQ(GLProcs.glVertexArrayRangeNV, nullptr);
    EXPECT_EQ(GLProcs.wglAllocateMemoryNV, nullptr);

    WvkTest_SetProc("glColorTableEXT", nullptr);
    WvkTest_SetProc("glDrawRangeElementsEXT", nullptr);
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.palettedTexture, 0);
    EXPECT_EQ(GLExtensions.drawRangeElements, 0);
    EXPECT_EQ(GLProcs.glDrawRangeElementsEXT, nullptr);
}

TEST_F(GLExtensionsTest, AnisotropyOfOneIsNoAnisotropy) {
    WvkTest_ForceExtensions("GL_EXT_texture_filter_anisotropic");
    WvkTest_ForceFloat(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.anisotropic, 0);
    EXPECT_EQ(GLExtensions.maxAnisotropy, 1.0f);
    WvkTest_ForceFloat(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 4.0f);
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.anisotropic, 1);
    EXPECT_EQ(GLExtensions.maxAnisotropy, 4.0f);
}

TEST_F(GLExtensionsTest, EntryPointsOfAnExtensionThatIsGoneKeepTheirValues) {
    GLExtensions.Init();
    ASSERT_NE(GLProcs.glSampleMapATI, nullptr);
    WvkTest_ForceExtensions("GL_ARB_multitexture");
    WvkTest_ForceWglExtensions("");
    GLExtensions.Init();
    EXPECT_EQ(GLExtensions.fragmentShaderATI, 0);
    EXPECT_NE(GLProcs.glSampleMapATI, nullptr);
    EXPECT_EQ(GLExtensions.clampMode, static_cast<uint32_t>(GL_CLAMP));
}

TEST_F(GLExtensionsTest, CheckGLErrorWarnsWithTheCodeAndTheLabel) {
    EXPECT_TRUE(PrintedLines([] { CheckGLError("nothing pending"); }).empty());
    gl.Enable(0x1234);  // not a capability: GL_INVALID_ENUM
    const auto lines = PrintedLines([] { CheckGLError("flush"); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "WARNING: ***( GL error: 0x0500 (flush)");
    EXPECT_TRUE(PrintedLines([] { CheckGLError("again"); }).empty());
}

}  // namespace
