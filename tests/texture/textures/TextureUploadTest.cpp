// TTexture2D's upload on the off-screen context: levels read back with
// glGetTexImage, and the choices pixels cannot show (internal formats, the
// paletted paths Mesa lacks) through the GL call recorder.
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Palette.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureBuffers.h"
#include "texture/textures/TextureState.h"

#include "GLRecorder.h"
#include "TextureFixtures.h"

#include <cstring>
#include <memory>

#ifndef GL_COLOR_INDEX8_EXT
// Fallback for GL headers without the paletted texture token. The value is 32997 in decimal, which
// is how it turns up in the recorded TexImage2D call of the palette test below.
#define GL_COLOR_INDEX8_EXT 0x80E5
#endif

namespace {

using fixtures::Bytes;
using fixtures::LevelSize;
using fixtures::ReadLevel;

// Fixture that makes textures and holds them until the test object itself is destroyed, which
// gtest does after TearDown. Their GL names therefore stay readable for the whole test body, after
// several uploads too.
class Upload : public fixtures::TextureTest {
protected:
    // A texture of w x h pixels of the given kind and load bits, its pixels
    // copied into 'where' (buffer A, B or the test's own memory).
    TTexture2D* Texture(int w, int h, uint32_t imageFlags, uint32_t layerFlags = 0) {
        // The texture is handed to 'owned' before anything else, so an early return from an ASSERT
        // does not leak it. Nothing reaches GL here; imageFlags carries the pixel kind together
        // with the load bits, and the test calls Upload itself.
        auto* t = new TTexture2D;
        owned.emplace_back(t);
        t->width = w;
        t->height = h;
        t->TexImageFlags = imageFlags;
        t->layerFlags = layerFlags;
        return t;
    }
    // The textures are given up through Release(), where a plain unique_ptr would call delete on
    // them.
    struct Releaser {
        void operator()(TTexture2D* t) const { t->Release(); }
    };
    std::vector<std::unique_ptr<TTexture2D, Releaser>> owned;
};

TEST_F(Upload, PicturesArriveAsTheyWereGiven) {
    struct Case {
        int kind;
        GLenum readFormat;
        GLint internalFormat;
    };
    const Case cases[] = {
        {kTexKindRGB, GL_RGB, GL_RGB8},
        {kTexKindRGBA, GL_RGBA, GL_RGBA8},
        {kTexKindLuminanceAlpha, GL_LUMINANCE_ALPHA, GL_LUMINANCE4_ALPHA4},
    };
    for (const Case& c : cases) {
        const int p = TexKindBytes(c.kind);
        Bytes pixels = fixtures::Ramp(4 * 2, p, 16);
        // Upload takes a writable pointer and may work in the caller's memory, so the comparison
        // needs a copy made beforehand.
        const Bytes given = pixels;
        TTexture2D* t = Texture(4, 2, static_cast<uint32_t>(c.kind));
        t->Upload(pixels.data(), nullptr);
        EXPECT_EQ(LevelSize(t->glName, 0), "4x2") << c.kind;
        EXPECT_EQ(fixtures::LevelParameter(t->glName, 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat) << c.kind;
        // Luminance with alpha is stored with 4 bits a channel, so its bytes need not come back as
        // given: 200 may return as 204, the nearest of the 16 steps. For this kind only size and
        // format are checked.
        if (c.kind != kTexKindLuminanceAlpha) {
            EXPECT_EQ(ReadLevel(t->glName, 0, c.readFormat), given) << c.kind;
        }
    }
}

TEST_F(Upload, AlphaPicturesBecomeWhiteWithoutUseAlpha) {
    Bytes values = {0, 50, 100, 255};
    // Without kRfUseAlpha one byte becomes four: the value goes to alpha and the colour is white,
    // so 50 reads back as 255, 255, 255, 50.
    TTexture2D* t = Texture(2, 2, kTexKindAlpha);
    t->Upload(values.data(), nullptr);
    EXPECT_EQ(fixtures::LevelParameter(t->glName, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_EQ(ReadLevel(t->glName, 0, GL_RGBA),
              (Bytes{255, 255, 255, 0, 255, 255, 255, 50, 255, 255, 255, 100, 255, 255, 255, 255}));

    RenderFlags = kRfUseAlpha;
    // Filled again because the first upload had write access to these bytes.
    values = {0, 50, 100, 255};
    TTexture2D* a = Texture(2, 2, kTexKindAlpha);
    a->Upload(values.data(), nullptr);
    EXPECT_EQ(fixtures::LevelParameter(a->glName, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA8);
    EXPECT_EQ(ReadLevel(a->glName, 0, GL_ALPHA), (Bytes{0, 50, 100, 255}));
}

// The formats are taken from the recorded calls, not from the texture: for the generic compressed
// formats the driver picks its own storage, so a query would not tell what was asked for.
TEST_F(Upload, InternalFormatTable) {
    // Kind, upload options, render flags, image load bits -> internal format.
    struct Case {
        int kind;
        int32_t options;
        uint32_t renderFlags;
        uint32_t imageBits;
        GLint expected;
    };
    const uint32_t arb = kRfTexCompressARBExt;
    const uint32_t no16 = kTexImageNoCompress16Bit;
    const uint32_t noArb = kTexImageNoCompressARB;
    // At 16 bits this bit trades colour depth for alpha depth: RGBA gets GL_RGBA4 in place of
    // GL_RGB5_A1, which has a single alpha bit.
    const uint32_t major = kTexImageCompressMajorAlpha;
    // The compression option is combined with full 32-bit, and that decides the fallback: without
    // the card's flag RGB ends at GL_RGB8. A layer that refuses compression still gets GL_RGB5,
    // unless it refuses 16-bit as well.
    const int32_t full = kUploadFull32Bit, s3tc = kUploadFull32Bit | kUploadCompressARB;
    const Case cases[] = {
        {kTexKindRGB, full, 0, 0, GL_RGB8},
        {kTexKindRGB, 0, 0, 0, GL_RGB5},
        {kTexKindRGB, 0, 0, no16, GL_RGB8},
        {kTexKindRGB, s3tc, arb, 0, GL_COMPRESSED_RGB_ARB},
        // S3TC refused by the layer: 16-bit, or 32-bit when 16-bit is refused too.
        {kTexKindRGB, s3tc, arb, noArb, GL_RGB5},
        {kTexKindRGB, s3tc, arb, noArb | no16, GL_RGB8},
        // Compression wanted but not offered by the card: the 32-bit choice.
        {kTexKindRGB, s3tc, 0, 0, GL_RGB8},
        {kTexKindRGBA, 0, 0, 0, GL_RGB5_A1},
        {kTexKindRGBA, 0, 0, major, GL_RGBA4},
        {kTexKindRGBA, s3tc, arb, 0, GL_COMPRESSED_RGBA_ARB},
        {kTexKindLuminanceAlpha, full, 0, 0, GL_LUMINANCE4_ALPHA4},
        {kTexKindLuminanceAlpha, 0, 0, 0, GL_RGB5_A1},
        {kTexKindLuminanceAlpha, 0, 0, major, GL_LUMINANCE4_ALPHA4},
        // Alpha pictures favour alpha by themselves (UseAlpha keeps them 1 byte).
        {kTexKindAlpha, 0, kRfUseAlpha, 0, GL_ALPHA4},
        {kTexKindAlpha, s3tc, kRfUseAlpha | arb, 0, GL_COMPRESSED_ALPHA_ARB},
        {kTexKindAlpha, full, kRfUseAlpha, 0, GL_ALPHA8},
        // Expanded to RGBA, the alpha picture still favours alpha.
        {kTexKindAlpha, 0, 0, 0, GL_RGBA4},
    };
    for (const Case& c : cases) {
        // Both globals are set anew for each row, so no row depends on the one before it.
        TexUploadOptions = c.options;
        RenderFlags = c.renderFlags;
        // 64 bytes are enough for 4 x 4 pixels of the widest kind; narrower kinds use only the
        // front part.
        Bytes pixels(4 * 4 * 4, 7);
        TTexture2D* t = Texture(4, 4, static_cast<uint32_t>(c.kind) | c.imageBits);
        GLRecorder recorder;
        t->Upload(pixels.data(), nullptr);
        // Comparing the whole list also proves that a texture without the mipmap bit makes exactly
        // one TexImage2D call.
        EXPECT_EQ(fixtures::RecordedInternalFormats(recorder), std::vector<int>{c.expected})
            << "kind " << c.kind << " options " << c.options << " flags " << c.renderFlags << " bits " << c.imageBits;
    }
}

TEST_F(Upload, TheCardAndTheSettingsChooseFormatsAndFilters) {
    // A card with texture compression and 8x anisotropy, its extensions
    // allowed: the settings alone choose.
    ForceCard(kNvCard);
    // Whatever Begin prints on stderr is dropped, as it has no bearing on the formats.
    testing::internal::CaptureStderr();
    RenderManager.Begin(32, 24);
    testing::internal::GetCapturedStderr();
    RenderManager.sliderTexFlags->flags &= ~static_cast<int32_t>(kRfDisableAPIExtensions);
    struct Case {
        int compress;
        int mipFilter;
        GLint format;
        // The one call expected, written as the recorder prints it; the last number is the
        // anisotropy, 8 with mip filter 3 and 1 with mip filter 1.
        const char* anisotropy;
    };
    const Case cases[] = {
        {2, 3, GL_COMPRESSED_RGB_ARB, "TexParameterf(0xDE1, 0x84FE, 8)"},
        {1, 1, GL_RGB5, "TexParameterf(0xDE1, 0x84FE, 1)"},
        {0, 3, GL_RGB8, "TexParameterf(0xDE1, 0x84FE, 8)"},
    };
    for (const Case& c : cases) {
        RenderManager.sliderTexCompress->SetState(c.compress);
        RenderManager.sliderTexMipFilter->SetState(c.mipFilter);
        // The sliders act on an upload only through the flags computed from them, so this has to
        // come after both SetState calls and before Upload.
        RenderManager.ComputeRenderFlags();
        // Stops here if the slider did not take the state, since the format below would then
        // belong to another setting.
        ASSERT_EQ(RenderManager.sliderTexCompress->current, c.compress);
        Bytes pixels(4 * 4 * 3, 1);
        TTexture2D* t = Texture(4, 4, kTexKindRGB | kTexImageMipMap, tfMipMap | tfMinLinear);
        GLRecorder recorder;
        t->Upload(pixels.data(), nullptr);
        const auto formats = fixtures::RecordedInternalFormats(recorder);
        // A mipmapped 4 x 4 picture has the levels 4 x 4, 2 x 2 and 1 x 1.
        ASSERT_EQ(formats.size(), 3u);
        EXPECT_EQ(formats[0], c.format) << c.compress;
        EXPECT_EQ(recorder.Named("TexParameterf"), std::vector<std::string>{c.anisotropy}) << c.mipFilter;
    }
}

TEST_F(Upload, DroppedAlphaUploadsRGB) {
    TexUploadOptions = kUploadFull32Bit | kUploadDropAlpha;
    Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // The fourth byte of each pixel goes: 1 2 3 4 5 6 7 8 is read back as 1 2 3 5 6 7. The major
    // alpha bit has no effect on the 32-bit format.
    TTexture2D* t = Texture(2, 1, kTexKindRGBA | kTexImageCompressMajorAlpha);
    t->Upload(pixels.data(), nullptr);
    EXPECT_EQ(fixtures::LevelParameter(t->glName, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
    EXPECT_EQ(ReadLevel(t->glName, 0, GL_RGB), (Bytes{1, 2, 3, 5, 6, 7}));

    // 16-bit: major alpha no longer counts once the alpha is gone.
    TexUploadOptions = kUploadDropAlpha;
    pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    TTexture2D* s = Texture(2, 1, kTexKindRGBA | kTexImageCompressMajorAlpha);
    GLRecorder recorder;
    s->Upload(pixels.data(), nullptr);
    // With its alpha kept, the same picture would get GL_RGBA4, as the table test shows.
    EXPECT_EQ(fixtures::RecordedInternalFormats(recorder), std::vector<int>{GL_RGB5});
}

TEST_F(Upload, DegradationAndTheMipChain) {
    // 1024 x 1024 in buffer A, mipmapped, at Downscaled4x: level 0 is 256 x 256.
    SetTexQual(1);
    // 1024 x 1024 x 4 is 4194304 bytes, which just fits the buffer's limit of 4202496. Quality 1
    // halves each side twice, 1024 to 256, and 256 = 2^8 gives 8 + 1 = 9 levels.
    const int side = 1024;
    std::memset(TextureBuffers::A(), 0x40, static_cast<size_t>(side) * side * 4);
    TTexture2D* t = Texture(side, side, kTexKindRGBA | kTexImageMipMap);
    GLRecorder recorder;
    t->Upload(TextureBuffers::A(), nullptr);
    EXPECT_EQ(fixtures::RecordedLevelSizes(recorder),
              (std::vector<std::string>{"256x256", "128x128", "64x64", "32x32", "16x16", "8x8", "4x4", "2x2", "1x1"}));
    EXPECT_EQ(LevelSize(t->glName, 0), "256x256");
    EXPECT_EQ(LevelSize(t->glName, 8), "1x1");

    // No degradation: the whole picture is level 0.
    std::memset(TextureBuffers::A(), 0x40, static_cast<size_t>(side) * side * 4);
    TTexture2D* full = Texture(side, side, kTexKindRGBA | kTexImageMipMap | kTexImageNoDegradation);
    // Without this the nine sizes of the first upload would still head the list.
    recorder.Clear();
    full->Upload(TextureBuffers::A(), nullptr);
    const auto sizes = fixtures::RecordedLevelSizes(recorder);
    ASSERT_EQ(sizes.size(), 11u);
    EXPECT_EQ(sizes.front(), "1024x1024");
    // 1024 = 2^10 gives 11 levels, so level 10 is the single last texel. The picture has one value
    // throughout, so averaging it down must leave 0x40.
    EXPECT_EQ(ReadLevel(full->glName, 10, GL_RGBA), (Bytes{0x40, 0x40, 0x40, 0x40}));
}

TEST_F(Upload, ShapesOfTheChain) {
    struct Case {
        int w, h;
        uint32_t bits;
        // Quality 3 keeps the full size and each step below it halves the sides once more: 8 x 8
        // at quality 2 becomes 4 x 4, and a side of 8 at quality 0 becomes 1.
        int quality;
        std::vector<std::string> levels;
    };
    // A side that has reached 1 stays there while the other goes on halving, so 8 x 2 runs 4 x 1,
    // 2 x 1, 1 x 1. The chain ends when both are 1.
    const Case cases[] = {
        {1, 8, kTexImageMipMap, 3, {"1x8", "1x4", "1x2", "1x1"}},
        {8, 2, kTexImageMipMap, 3, {"8x2", "4x1", "2x1", "1x1"}},
        {8, 8, 0, 2, {"4x4"}},
        // Sides smaller than the shift allows still get one texel.
        {4, 4, 0, 0, {"1x1"}},
        {2, 8, kTexImageMipMap, 0, {"1x1"}},
    };
    for (const Case& c : cases) {
        SetTexQual(c.quality);
        Bytes pixels(static_cast<size_t>(c.w) * c.h * 3, 9);
        TTexture2D* t = Texture(c.w, c.h, kTexKindRGB | c.bits);
        GLRecorder recorder;
        t->Upload(pixels.data(), nullptr);
        EXPECT_EQ(fixtures::RecordedLevelSizes(recorder), c.levels) << c.w << "x" << c.h;
    }
}

TEST_F(Upload, LargerThanTheCardIsHalvedUntilItFits) {
    WvkTest_ForceInteger(GL_MAX_TEXTURE_SIZE, 256);
    // The limit is kept in GLExtensions, so the forced value counts only once it is loaded again.
    GLExtensions.Load();
    ASSERT_EQ(GLExtensions.maxTextureSize, 256);
    const int w = 1024, h = 512;
    std::memset(TextureBuffers::A(), 0x33, static_cast<size_t>(w) * h * 3);
    TTexture2D* t = Texture(w, h, kTexKindRGB);
    GLRecorder recorder;
    t->Upload(TextureBuffers::A(), nullptr);
    // Both sides are halved together until the longer one fits: 1024 x 512, 512 x 256, 256 x 128.
    // The short side is taken below the limit too, which keeps the proportions.
    EXPECT_EQ(fixtures::RecordedLevelSizes(recorder), std::vector<std::string>{"256x128"});
}

TEST_F(Upload, TransparentBorderOnEveryLevel) {
    // RGB: nothing changes.
    Bytes rgb = fixtures::Ramp(16, 3, 1);
    const Bytes rgbGiven = rgb;
    TTexture2D* r = Texture(4, 4, kTexKindRGB, tfTranspBorder);
    r->Upload(rgb.data(), nullptr);
    EXPECT_EQ(ReadLevel(r->glName, 0, GL_RGB), rgbGiven);

    // RGBA: the outermost texels of each level lose their alpha.
    Bytes rgba(4 * 4 * 4, 200);
    TTexture2D* a = Texture(4, 4, kTexKindRGBA | kTexImageMipMap, tfTranspBorder);
    a->Upload(rgba.data(), nullptr);
    const Bytes level0 = ReadLevel(a->glName, 0, GL_RGBA);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // On a 4 x 4 level this leaves the four inner texels with their alpha; the colour of
            // the border stays 200.
            const bool border = x == 0 || y == 0 || x == 3 || y == 3;
            EXPECT_EQ(level0[(y * 4 + x) * 4 + 3], border ? 0 : 200) << x << "," << y;
            EXPECT_EQ(level0[(y * 4 + x) * 4], 200);
        }
    }
    // Averaging alone would not give 0: each 2 x 2 block of level 0 has three cleared texels and
    // one of 200, a mean of 50. The border is therefore cleared again on the smaller levels, where
    // every texel lies on it.
    EXPECT_EQ(ReadLevel(a->glName, 1, GL_RGBA)[3], 0);
    EXPECT_EQ(ReadLevel(a->glName, 2, GL_RGBA), (Bytes{200, 200, 200, 0}));
}

TEST_F(Upload, PicturesWithoutRowsOrColumnsKeepTheirBorderToThemselves) {
    // Guard bytes around an empty picture stay as they are.
    for (const auto& size : {std::pair<int, int>{4, 0}, std::pair<int, int>{0, 4}}) {
        // The picture starts in the middle, with 8 guard bytes on either side. Clearing a border
        // at row or column -1 would write before the start: with width 0 the alpha of column -1 is
        // byte 7 of this memory.
        Bytes memory(16, 0x55);
        TTexture2D* t = Texture(size.first, size.second, kTexKindRGBA, tfTranspBorder);
        t->Upload(memory.data() + 8, nullptr);
        EXPECT_EQ(memory, Bytes(16, 0x55)) << size.first << "x" << size.second;
    }
}

TEST_F(Upload, GreyConversionMarksTheImage) {
    TexUploadOptions = kUploadFull32Bit | kUploadGrey;
    Bytes pixels = {255, 0, 0, 9, 0, 255, 0, 9};
    TTexture2D* t = Texture(2, 1, kTexKindRGBA);
    t->Upload(pixels.data(), nullptr);
    // The channels are weighted differently: full red gives 75 and full green 149. Alpha 9 passes
    // through unchanged.
    EXPECT_EQ(ReadLevel(t->glName, 0, GL_RGBA), (Bytes{75, 75, 75, 9, 149, 149, 149, 9}));
    EXPECT_TRUE(t->TexImageFlags & kTexImageGrey);

    // 1-byte pictures are marked grey too; without the option the mark goes.
    Bytes alpha = {1, 2};
    RenderFlags = kRfUseAlpha;
    TTexture2D* a = Texture(2, 1, kTexKindAlpha);
    a->Upload(alpha.data(), nullptr);
    EXPECT_TRUE(a->TexImageFlags & kTexImageGrey);
    TexUploadOptions = kUploadFull32Bit;
    // The same texture is uploaded again, which shows that the mark follows the options of the
    // latest upload and does not stick.
    a->Upload(alpha.data(), nullptr);
    EXPECT_FALSE(a->TexImageFlags & kTexImageGrey);
}

TEST_F(Upload, PalettePicturesExpandThroughTheirPalette) {
    auto* palette = new TPalette;
    // On a little-endian machine the lowest byte of an entry is red and the highest alpha, so
    // 0x11223344 is read back as 44 33 22 11.
    palette->Colours()[0] = 0x11223344u;
    palette->Colours()[7] = 0xFF0000FFu;
    Bytes indices = {7, 0};
    TTexture2D* t = Texture(2, 1, kTexKindPalette);
    t->Upload(indices.data(), palette);
    palette->Release();  // the texture's link keeps it
    EXPECT_EQ(t->palette, palette);
    // The test has given up its own hold, so the one link left is the texture's. Releasing the
    // palette before the upload would leave nothing to link to.
    EXPECT_EQ(palette->linkCount, 1);
    EXPECT_EQ(fixtures::LevelParameter(t->glName, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_EQ(ReadLevel(t->glName, 0, GL_RGBA), (Bytes{0xFF, 0, 0, 0xFF, 0x44, 0x33, 0x22, 0x11}));

    // Without a palette nothing is uploaded.
    TTexture2D* none = Texture(2, 1, kTexKindPalette);
    GLRecorder recorder;
    none->Upload(indices.data(), nullptr);
    EXPECT_TRUE(recorder.Named("TexImage2D").empty());
}

// glColorTableEXT as a recording fake: Mesa has no paletted textures.
std::vector<std::string> colorTables;
// GL calls this through a plain function pointer, so it cannot capture anything and writes to the
// list above. An entry reads width:first colour:1, with 0 at the end if target, formats or type
// are not the expected ones.
void APIENTRY FakeColorTable(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,
                             const void* table) {
    const uint32_t first = *static_cast<const uint32_t*>(table);
    colorTables.push_back(std::to_string(width) + ":" + std::to_string(first) + ":" +
                          std::to_string(target == GL_TEXTURE_2D && internalFormat == GL_RGBA && format == GL_RGBA &&
                                         type == GL_UNSIGNED_BYTE));
}

TEST_F(Upload, PaletteExtensionAndPixelMaps) {
    // The list lives outside the fixture and is not emptied between tests.
    colorTables.clear();
    // Both the function and the extension name must be in place before Load, which looks them up
    // and sets palettedTexture.
    WvkTest_SetProc("glColorTableEXT", reinterpret_cast<wvk::AnyProc>(&FakeColorTable));
    WvkTest_ForceExtensions("GL_EXT_paletted_texture GL_ARB_multitexture");
    GLExtensions.Load();
    ASSERT_EQ(GLExtensions.palettedTexture, 1);

    auto* palette = new TPalette;
    palette->Colours()[0] = 0x80402010u;
    RenderFlags = kRfUsePaletteExt;
    Bytes indices(16, 0);
    TTexture2D* t = Texture(4, 4, kTexKindPalette | kTexImageMipMap);
    {
        // The inner block ends this recorder before the one for the pixel maps starts.
        GLRecorder recorder;
        t->Upload(indices.data(), palette);
        // Indices go up as they are, halved by point sampling.
        EXPECT_EQ(fixtures::RecordedInternalFormats(recorder),
                  (std::vector<int>{GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX8_EXT}));
        EXPECT_EQ(recorder.Named("TexImage2D").front(), "TexImage2D(0xDE1, 0, 32997, 4, 4, 0, 0x1900, 0x1401, ptr)");
    }
    EXPECT_EQ(colorTables, std::vector<std::string>{"256:" + std::to_string(0x80402010u) + ":1"});
    EXPECT_EQ(LastColorTable, palette);
    // The palette GL holds is not given again.
    t->Upload(indices.data(), nullptr);
    // The second upload passes no palette, so the texture uses the one it is linked to. As that is
    // still LastColorTable, the count stays at 1.
    EXPECT_EQ(colorTables.size(), 1u);

    // Pixel maps: each channel in the top byte of its entry.
    RenderFlags = kRfUseIndex;
    // Here the indices also go up unchanged, but the internal format is GL_RGBA8: GL turns them
    // into colours during the transfer, through one map of 256 entries for each of the four
    // channels.
    TTexture2D* m = Texture(4, 4, kTexKindPalette);
    GLRecorder recorder;
    m->Upload(indices.data(), palette);
    // Safe to give up only now, after the last upload that is handed the pointer.
    palette->Release();
    EXPECT_EQ(recorder.Named("PixelMapuiv"),
              (std::vector<std::string>{"PixelMapuiv(0xC72, 256, ptr)", "PixelMapuiv(0xC73, 256, ptr)",
                                        "PixelMapuiv(0xC74, 256, ptr)", "PixelMapuiv(0xC75, 256, ptr)"}));
    EXPECT_EQ(recorder.Named("TexImage2D"),
              std::vector<std::string>{"TexImage2D(0xDE1, 0, 32856, 4, 4, 0, 0x1900, 0x1401, ptr)"});
}

TEST_F(Upload, PicturesTooLargeForTheBuffersAreRefused) {
    // An 8-bit picture that fills A cannot be expanded to RGBA in it.
    const int w = 2048, h = 1024;
    std::memset(TextureBuffers::A(), 1, static_cast<size_t>(w) * h);
    TTexture2D* t = Texture(w, h, kTexKindAlpha);
    GLRecorder recorder;
    EXPECT_EQ(fixtures::Raised([&] { t->Upload(TextureBuffers::A(), nullptr); }),
              "INTERNAL ERROR: Texture Buffer (limit 4202496 Bytes)is to small to fit 8388608 Bytes!\n");
    // The size is checked before anything goes to GL, so a refused picture leaves no level behind.
    EXPECT_TRUE(recorder.Named("TexImage2D").empty());

    // Pixels of the caller whose halved level does not fit A.
    std::vector<uint8_t> big(static_cast<size_t>(4096) * 2048 * 4, 3);
    // The full picture lies in the caller's own 33554432 bytes, where the buffer limit does not
    // matter. Its first halving, 2048 x 1024 x 4, is 8388608 bytes and is what the message
    // reports.
    TTexture2D* m = Texture(4096, 2048, kTexKindRGBA | kTexImageMipMap);
    EXPECT_EQ(fixtures::Raised([&] { m->Upload(big.data(), nullptr); }),
              "INTERNAL ERROR: Texture Buffer (limit 4202496 Bytes)is to small to fit 8388608 Bytes!\n");
}

}  // namespace
