// TTexture2D as a named object: loading from a file, reloading, the
// parameter block and Apply's draw state.
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/MaterialLayer.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureState.h"

#include "GLRecorder.h"
#include "TextureFixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::ReadLevel;

// Adds nothing to the fixture; it only gives these tests their suite name.
class Textures : public fixtures::TextureTest {};

TEST_F(Textures, LoadsByNameWithThePendingLayerFlags) {
    const Bytes pixels = fixtures::Ramp(4, 4, 10);
    Put("t/a.tga", fixtures::TgaOf(2, 2, 4, pixels));
    // The loader takes its layer flags from this global, so it is set just before the request and
    // cleared after it, or later loads would inherit the flags.
    PendingTexFlags = tfMipMap | tfWrapX;
    auto* t = GetAs<TTexture2D>("t/a.tga");
    PendingTexFlags = 0;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetCppClassRec()->name, "TTexture2D");
    EXPECT_EQ(t->layerFlags, tfMipMap | tfWrapX);
    // The image flags combine the kind, from the 4 bytes per pixel, with the mipmap bit of the
    // layer flags. Wrapping is a matter of drawing and stays in layerFlags alone.
    EXPECT_EQ(t->TexImageFlags, kTexKindRGBA | kTexImageMipMap);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(ReadLevel(t->glName, 0, GL_RGBA), pixels);
    // The mipmap flag makes a 2 x 2 picture get its next level.
    EXPECT_EQ(fixtures::LevelSize(t->glName, 1), "1x1");
    // A second request shares the texture.
    EXPECT_EQ(Get("T/A.TGA"), t);
}

TEST_F(Textures, KindsOfPictures) {
    struct Case {
        int bytesPerPixel;
        uint32_t kind;
    };
    const Case cases[] = {{1, kTexKindAlpha}, {3, kTexKindRGB}, {4, kTexKindRGBA}};
    for (const Case& c : cases) {
        const std::string name = "k" + std::to_string(c.bytesPerPixel) + ".tga";
        Put(name, fixtures::TgaOf(2, 1, c.bytesPerPixel, fixtures::Ramp(2, c.bytesPerPixel)));
        auto* t = GetAs<TTexture2D>(name.c_str());
        ASSERT_NE(t, nullptr) << name;
        // With no pending flags the image word is the kind alone, so exact equality also shows
        // that no option bit slipped in.
        EXPECT_EQ(t->TexImageFlags, c.kind) << name;
    }
}

TEST_F(Textures, FailedLoadsReportAndGiveNothing) {
    std::string printed;
    EXPECT_EQ(Get("missing.tga", &printed), nullptr);
    EXPECT_NE(printed.find("Can't open file 'missing.tga'"), std::string::npos) << printed;
    // A failed request leaves two lines, the cause from the file and the warning that names the
    // object and its class.
    EXPECT_NE(printed.find("WARNING: object 'missing.tga' of class 'TTexture2D' not loaded"), std::string::npos);

    // Larger than buffer A.
    Put("big.tga", fixtures::TgaOf(1100, 1000, 4, Bytes(1100 * 1000 * 4, 1)));
    // The limit applies to the unpacked picture: 1100 x 1000 x 4 = 4400000 bytes against 4202496.
    // With 3 bytes per pixel the same sides would fit.
    EXPECT_EQ(Get("big.tga", &printed), nullptr);
    EXPECT_NE(printed.find("INTERNAL ERROR: Texture Buffer (limit 4202496 Bytes)is to small to fit 4400000 Bytes!"),
              std::string::npos)
        << printed;
}

TEST_F(Textures, LargeSkinsTakeTheirTgbFile) {
    Put("p/skin1o.tga", fixtures::TgaOf(1, 1, 3, {1, 2, 3}));
    Put("p/skin1o.tgb", fixtures::TgaOf(1, 1, 3, {7, 8, 9}));
    // Only with the large textures on and the best quality.
    RenderManager.sliderTexLarge->current = 1;
    // One step below the best quality the .tga is still taken, although the slider is on.
    SetTexQual(2);
    auto* small = GetAs<TTexture2D>("p/Skin1o.tga");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(ReadLevel(small->glName, 0, GL_RGB), (Bytes{1, 2, 3}));
    // While the texture is alive a request by the same name shares it, and the new quality would
    // not show. It has to be gone before the second load.
    small->Release();
    held.clear();
    SetTexQual(3);
    auto* large = GetAs<TTexture2D>("p/Skin1o.tga");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(ReadLevel(large->glName, 0, GL_RGB), (Bytes{7, 8, 9}));
}

TEST_F(Textures, ReLoadTakesANewNameAndItsOwnLoadBits) {
    Put("r.tga", fixtures::TgaOf(2, 2, 3, fixtures::Ramp(4, 3)));
    PendingTexFlags = tfMipMap | tfNoDegradation;
    auto* t = GetAs<TTexture2D>("r.tga");
    PendingTexFlags = 0;
    ASSERT_NE(t, nullptr);
    // Kept for comparison: a reload makes a new GL name, so nobody may hold on to the old one
    // across it.
    const uint32_t before = t->glName;
    // A bit the host ORed in is asked for at the reload.
    t->TexImageFlags |= kTexImageTranspBorder;
    Put("r.tga", fixtures::TgaOf(1, 1, 3, {5, 6, 7}));
    EXPECT_TRUE(t->ReLoad());
    EXPECT_NE(t->glName, before);
    // ReLoad turns the option bits of TexImageFlags back into layer flags for the load, which is
    // how the added border bit reaches both words.
    EXPECT_EQ(t->layerFlags, tfMipMap | tfNoDegradation | tfTranspBorder);
    EXPECT_EQ(t->TexImageFlags, kTexKindRGB | kTexImageMipMap | kTexImageNoDegradation | kTexImageTranspBorder);
    EXPECT_EQ(ReadLevel(t->glName, 0, GL_RGB), (Bytes{5, 6, 7}));
    // The pending word is left clear, so the next texture does not load with this one's options.
    EXPECT_EQ(PendingTexFlags, 0u);

    // A file gone: the texture holds nothing and is drawn untextured.
    dir.Write("r.tga", "");
    // The capture only keeps the expected failure lines out of the test output; their text is
    // dropped.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t->ReLoad());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(t->TexImageFlags, 0u);
    MaterialLayer layer;
    layer.texFlags = tfModulate;
    GLRecorder recorder;
    t->Apply(&layer);
    // Apply takes over the layer's flags and adds tfNoTexture because the image word is 0. The
    // Disable call below is for GL_TEXTURE_2D, 0xDE1.
    EXPECT_EQ(t->layerFlags, tfModulate | tfNoTexture);
    EXPECT_EQ(recorder.Count("Disable(0xDE1)"), 1);
}

TEST_F(Textures, ParameterBlock) {
    // Layer flags, render flags -> the filter and wrap calls.
    struct Case {
        uint32_t layer;
        uint32_t render;
        std::vector<std::string> calls;
    };
    // The mip filter is a number stored in a field of the render flags, so it is shifted into
    // place; the cases use 1, 2 and 3.
    const uint32_t trilinear = 2u << kRfMipFilterShift, aniso = 3u << kRfMipFilterShift;
    // The clamp mode depends on the extensions found, so the expected text is built from the value
    // in use.
    const uint32_t clamp = GLExtensions.clampMode;
    const std::string c = std::to_string(static_cast<int>(clamp));
    // The calls are compared in order: wrap across, wrap down, magnifying filter, minifying
    // filter, then anisotropy if its flag is set. The mip filter counts only with both tfMipMap
    // and tfMinLinear: trilinear gives 9987 with the two, but 9984 without tfMinLinear.
    const Case cases[] = {
        {0, 0, {"TexParameteri(0xDE1, 0x2802, " + c + ")", "TexParameteri(0xDE1, 0x2803, " + c + ")",
                "TexParameteri(0xDE1, 0x2800, 9728)", "TexParameteri(0xDE1, 0x2801, 9728)"}},
        {tfWrapX | tfWrapY | tfMagLinear | tfMinLinear, 0,
         {"TexParameteri(0xDE1, 0x2802, 10497)", "TexParameteri(0xDE1, 0x2803, 10497)",
          "TexParameteri(0xDE1, 0x2800, 9729)", "TexParameteri(0xDE1, 0x2801, 9729)"}},
        // Mipmapped: the mip filter's row.
        {tfMipMap | tfMinLinear, 1u << kRfMipFilterShift,
         {"TexParameteri(0xDE1, 0x2802, " + c + ")", "TexParameteri(0xDE1, 0x2803, " + c + ")",
          "TexParameteri(0xDE1, 0x2800, 9728)", "TexParameteri(0xDE1, 0x2801, 9985)"}},
        {tfMipMap | tfMinLinear | tfMagLinear, trilinear,
         {"TexParameteri(0xDE1, 0x2802, " + c + ")", "TexParameteri(0xDE1, 0x2803, " + c + ")",
          "TexParameteri(0xDE1, 0x2800, 9729)", "TexParameteri(0xDE1, 0x2801, 9987)"}},
        {tfMipMap, trilinear,
         {"TexParameteri(0xDE1, 0x2802, " + c + ")", "TexParameteri(0xDE1, 0x2803, " + c + ")",
          "TexParameteri(0xDE1, 0x2800, 9728)", "TexParameteri(0xDE1, 0x2801, 9984)"}},
        // Point sampling keeps only the mipmap bit: nearest filters.
        {tfMipMap | tfMinLinear | tfMagLinear | tfWrapX, trilinear | kRfPointSampling,
         {"TexParameteri(0xDE1, 0x2802, 10497)", "TexParameteri(0xDE1, 0x2803, " + c + ")",
          "TexParameteri(0xDE1, 0x2800, 9728)", "TexParameteri(0xDE1, 0x2801, 9984)"}},
        // Anisotropy: the maximum only on the anisotropic row, else 1.
        {tfMipMap | tfMinLinear, aniso | kRfTexAnisotropicExt,
         {"TexParameteri(0xDE1, 0x2802, " + c + ")", "TexParameteri(0xDE1, 0x2803, " + c + ")",
          "TexParameteri(0xDE1, 0x2800, 9728)", "TexParameteri(0xDE1, 0x2801, 9987)",
          "TexParameterf(0xDE1, 0x84FE, 16)"}},
        {tfMinLinear, aniso | kRfTexAnisotropicExt,
         {"TexParameteri(0xDE1, 0x2802, " + c + ")", "TexParameteri(0xDE1, 0x2803, " + c + ")",
          "TexParameteri(0xDE1, 0x2800, 9728)", "TexParameteri(0xDE1, 0x2801, 9729)",
          "TexParameterf(0xDE1, 0x84FE, 1)"}},
    };
    // Set by hand so that the expected 16 does not depend on the graphics driver.
    GLExtensions.maxAnisotropy = 16.0f;
    for (const Case& k : cases) {
        // A fresh texture for each case, since one remembers whether its parameters are current.
        auto* t = new TTexture2D;
        t->layerFlags = k.layer;
        RenderFlags = k.render;
        GLRecorder recorder;
        t->SetParameters();
        std::vector<std::string> calls;
        for (const std::string& text : recorder.Texts()) {
            // The prefix matches both the integer and the float form, and leaves out other calls
            // such as the bind.
            if (text.rfind("TexParameter", 0) == 0) calls.push_back(text);
        }
        EXPECT_EQ(calls, k.calls) << std::hex << k.layer << " " << k.render;
        EXPECT_TRUE(t->ParametersCurrent());
        // A filter setting that changes asks every texture again.
        MarkTexturesForUpload();
        // Marking sends nothing to GL; it only makes the texture's parameters count as out of date
        // until they are set again.
        EXPECT_FALSE(t->ParametersCurrent());
        t->Release();
    }
}

TEST_F(Textures, ApplyTouchesOnlyWhatChanged) {
    auto* t = new TTexture2D;
    // Without a kind the texture would count as empty, and Apply would switch texturing off.
    t->TexImageFlags = kTexKindRGB;
    MaterialLayer layer;
    layer.texFlags = tfModulate | tfBlend | tfTestZ;
    GLRecorder recorder;
    t->Apply(&layer);
    EXPECT_EQ(recorder.Named("BindTexture").size(), 1u);
    EXPECT_FALSE(recorder.Named("TexParameteri").empty());
    // The factors are GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, ordinary transparency.
    EXPECT_EQ(recorder.Named("BlendFunc"), std::vector<std::string>{"BlendFunc(0x302, 0x303)"});
    EXPECT_EQ(AppliedTexFlags, static_cast<int32_t>(tfModulate | tfBlend | tfTestZ));

    // The same layer again: only the bind.
    recorder.Clear();
    t->Apply(&layer);
    // The bind is sent even though this texture is already bound; every other call depends on a
    // difference from the last state.
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"BindTexture(0xDE1, 0x" + [&] {
                                                              char hex[16];
                                                              std::snprintf(hex, sizeof hex, "%X", t->glName);
                                                              return std::string(hex);
                                                          }() + ")"});
    EXPECT_EQ(RenderManager.glState.boundTexture, t->glName);

    // A wrap bit changes: parameters again; a blend bit: only the blend group.
    layer.texFlags = tfModulate | tfBlend | tfBlendAdd | tfTestZ | tfWrapX;
    // Cleared so that only the calls caused by the changed bits are compared.
    recorder.Clear();
    t->Apply(&layer);
    EXPECT_FALSE(recorder.Named("TexParameteri").empty());
    // Together with tfBlend the add bit changes only the second factor, to GL_ONE.
    EXPECT_EQ(recorder.Named("BlendFunc"), std::vector<std::string>{"BlendFunc(0x302, 0x1)"});
    // Modulation and the depth test are the same in both words, so their groups stay silent.
    EXPECT_TRUE(recorder.Named("TexEnvf").empty());
    EXPECT_TRUE(recorder.Named("DepthFunc").empty());
    t->Release();
}

TEST_F(Textures, DrawStateGroups) {
    // Layer word -> the calls of every group (AppliedTexFlags at -1).
    struct Case {
        uint32_t flags;
        std::vector<std::string> calls;
    };
    const uint32_t level2 = 2u << kTfAlphaTestLevelShift;
    // Without tfTestZ the depth test stays enabled with GL_ALWAYS, 0x207, as long as depth is
    // written, because OpenGL writes no depth while the test is disabled. Only tfNoWriteZ without
    // tfTestZ disables it, and then no DepthFunc follows. The alpha level is a number in its own
    // field: 2 compares with 0.5 and 3 with 0.9.
    const Case cases[] = {
        {0,
         {"Enable(0xDE1)", "Disable(0xBE2)", "Disable(0xBC0)", "TexEnvf(0x2300, 0x2200, 8449)", "Enable(0xB71)",
          "DepthFunc(0x207)", "DepthMask(0x1)"}},
        {tfNoTexture | tfBlendAdd | tfTestA | tfTestA_CmpLE | level2 | tfModulate | tfTestZ | tfTestZEqual,
         {"Disable(0xDE1)", "Color4f(1, 1, 1, 1)", "Enable(0xBE2)", "BlendFunc(0x306, 0x300)", "Enable(0xBC0)",
          "AlphaFunc(0x203, 0.5)", "TexEnvf(0x2300, 0x2200, 8448)", "Enable(0xB71)", "DepthFunc(0x202)",
          "DepthMask(0x1)"}},
        {tfTestA | (3u << kTfAlphaTestLevelShift) | tfNoWriteZ,
         {"Enable(0xDE1)", "Disable(0xBE2)", "Enable(0xBC0)", "AlphaFunc(0x204, 0.9)", "TexEnvf(0x2300, 0x2200, 8449)",
          "Disable(0xB71)", "DepthMask(0x0)"}},
        {tfTestZ | tfNoWriteZ,
         {"Enable(0xDE1)", "Disable(0xBE2)", "Disable(0xBC0)", "TexEnvf(0x2300, 0x2200, 8449)", "Enable(0xB71)",
          "DepthFunc(0x203)", "DepthMask(0x0)"}},
    };
    for (const Case& c : cases) {
        // Reset for each case, or groups that match the previous case would send nothing and be
        // missing from the list.
        AppliedTexFlags = -1;
        GLRecorder recorder;
        // GL_SRC_COLOR is 0x300, the second blend factor expected in the case with tfBlendAdd.
        ApplyTexFlagState(c.flags, GL_SRC_COLOR);
        EXPECT_EQ(recorder.Texts(), c.calls) << std::hex << c.flags;
        EXPECT_EQ(AppliedTexFlags, static_cast<int32_t>(c.flags));
    }
    // DisableTextures in the render flags draws untextured.
    auto* t = new TTexture2D;
    t->TexImageFlags = kTexKindRGB;
    MaterialLayer layer;
    RenderFlags = kRfDisableTextures;
    AppliedTexFlags = -1;
    t->Apply(&layer);
    EXPECT_EQ(static_cast<uint32_t>(AppliedTexFlags), tfNoTexture);
    // The render flag affects only the state that is applied. The texture's own flags stay as the
    // layer gave them, unlike those of a texture that holds no picture.
    EXPECT_EQ(t->layerFlags, 0u);
    t->Release();
}

TEST_F(Textures, DeletingTextureNames) {
    auto* t = new TTexture2D;
    const uint32_t name = t->glName;
    // Bound first, so that the recorded binding has something to lose.
    t->Bind();
    ASSERT_EQ(RenderManager.glState.boundTexture, name);
    TextureDeleteEnabled = 0;
    GLRecorder recorder;
    DeleteTextureID(name);
    // The recorded binding is cleared even while deleting is disabled, so the state never names a
    // texture given up for deletion.
    EXPECT_EQ(RenderManager.glState.boundTexture, 0u);
    EXPECT_TRUE(recorder.Named("DeleteTextures").empty());
    // Deleting must be on again before the release. The name still exists, since the call above
    // sent nothing to GL, and the release deletes it exactly once.
    TextureDeleteEnabled = 1;
    t->Release();
    EXPECT_EQ(recorder.Named("DeleteTextures").size(), 1u);
}

}  // namespace
