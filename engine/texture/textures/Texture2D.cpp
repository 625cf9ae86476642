/*
 * Turns an image file into a GL texture and brings GL in step with a material layer's flag word.
 * Load picks the file name, OpenImage takes size, palette and kind from the decoder, the pixels
 * are read into a shared buffer and Upload passes them to GL. Apply is the drawing path: it takes
 * over the layer's flags, binds, and gives wrap and filters again only when they are out of date.
 * ApplyTexFlagState remembers the last word in AppliedTexFlags, so that unless it was reset only
 * the groups of state that differ reach GL.
 */
#include "texture/textures/Texture2D.h"

#include "foundation/files/BufFile.h"
#include "foundation/host/ErrorReport.h"
#include "platform/ByteOrder.h"
#include "render/gl/GL.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/images/Decoder.h"
#include "texture/materials/MaterialLayer.h"
#include "texture/materials/Palette.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/TextureBuffers.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

CppClassRec textureRec("TTexture2D");
JavaClassRec texturePeer("com/qorvex/ux7/engine/FObj");

class TTexture2DLink : public FObjLink {
public:
    TTexture2DLink() : FObjLink(&textureRec, "tga") {}
    // Needs a current GL context, because the constructor asks GL for a name at once.
    FObj* Create(const char*) override { return new TTexture2D; }
};

TTexture2DLink textureLink;

// The file a texture of that name reads: with the large-texture setting on
// and the best texture quality, "skin1o.tga" gives way to "skin1o.tgb" when
// that file exists.
std::string TextureFileName(const char* name) {
    std::string file = name ? name : "";
    const TSliderStates* large = RenderManager.sliderTexLarge;
    const TSliderStates* quality = RenderManager.sliderTexQual;
    // Without the sliders, or with quality below its last state, the name passes through
    // unchanged.
    if (!large || !quality || large->current <= 0 || quality->current != quality->last) return file;
    // Lower case serves only the search; the result keeps the spelling of the given name.
    std::string lower = file;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char kSkin[] = "skin1o.tga";
    const size_t at = lower.find(kSkin);
    if (at == std::string::npos) return file;
    std::string large2 = file;
    // sizeof counts the closing zero, so it is 11 here and the offset is 9, the final 'a' of
    // "skin1o.tga".
    large2[at + sizeof kSkin - 2] = 'b';
    return BufFile::Exists(large2.c_str()) ? large2 : file;
}

}  // namespace

void PrepareTextureDecoder(Decoder& decoder) {
    decoder.SetStore(32, 32, GL_RGBA8, 0);
    decoder.SetAlpha(-1);
    decoder.SetStore(24, 24, GL_RGB8, 0);
    decoder.SetAlpha(-1);
    decoder.SetStore(8, 8, GL_ALPHA8, 0);
    decoder.SetAlpha(-1);
}

uint32_t GenTextureName() {
    GLuint name = 0;
    gl.GenTextures(1, &name);
    return name;
}

TTexture2D::TTexture2D() : glName(GenTextureName()) {}

TTexture2D::~TTexture2D() noexcept(false) {
    DeleteTextureID(glName);
    HoldPalette(nullptr);
}

JavaClassRec* TTexture2D::GetJavaClassRec() { return &texturePeer; }

CppClassRec* TTexture2D::GetCppClassRec() { return &textureRec; }

void TTexture2D::HoldPalette(TPalette* next) {
    // The new link is taken before the old one is dropped, so holding the same palette again
    // cannot destroy it in between.
    if (next) next->AddRef();
    TPalette* old = palette;
    palette = next;
    if (old) old->Release();
}

uint32_t TTexture2D::OpenImage(Decoder& decoder, const char* fileName, int64_t* dataSize, int* outWidth,
                               int* outHeight) {
    PrepareTextureDecoder(decoder);
    decoder.Open(fileName);
    const int w = decoder.Width();
    const int h = decoder.Height();
    const int64_t size = decoder.DataSize();
    *outWidth = w;
    *outHeight = h;
    *dataSize = size;
    TPalette* loaded = nullptr;
    // A picture without a palette leaves a palette already held in place, which is why ReLoad and
    // the scratch loaders drop theirs first.
    if (const uint8_t* colours = decoder.Palette()) {
        if (decoder.PaletteSize() != TPalette::kEntries) ErrInternal("Palette table elements != 256");
        loaded = new TPalette;
        for (int i = 0; i < TPalette::kEntries; ++i) loaded->Colours()[i] = LoadLe32(colours + 4 * i);
        HoldPalette(loaded);
        // Drops the creator's link; the one taken by HoldPalette keeps the palette alive.
        loaded->Release();
    }
    // The kind follows from the bytes per pixel: 393216 bytes for 512 x 256 pixels give 3, which
    // is RGB when there is no palette.
    width = w;
    height = h;
    // The readers refuse pictures without pixels, so w x h is not 0.
    TexImageFlags = TexKindFromLayerFlags(layerFlags, size / (int64_t{w} * h), loaded != nullptr);
    return TexImageFlags;
}

bool TTexture2D::Load() {
    try {
        layerFlags = PendingTexFlags;
        const std::string file = TextureFileName(Name());
        Decoder decoder;
        int64_t size = 0;
        int w = 0, h = 0;
        OpenImage(decoder, file.c_str(), &size, &w, &h);
        // The buffer is shared by all loads, so its content counts only until Upload returns. A
        // picture larger than buffer A raises here and ends in the handler below.
        uint8_t* pixels = TextureBuffers::ForPicture(size);
        decoder.Read(pixels, static_cast<int>(size), 0, h);
        Upload(pixels, nullptr);
        return true;
    } catch (...) {
        return false;
    }
}

bool TTexture2D::ReLoad() {
    // The old image word must be turned into layer flags first: Load takes its flags from
    // PendingTexFlags and then overwrites TexImageFlags.
    PendingTexFlags = LayerFlagsFromTexImage(TexImageFlags);
    DeleteTextureID(glName);
    HoldPalette(nullptr);
    width = height = 0;
    // The new GL name has none of the old one's wrap and filter settings.
    paramsSet = 0;
    glName = GenTextureName();
    const bool loaded = Load();
    // Kind 0 makes Apply add tfNoTexture, so the object stays usable without a picture.
    if (!loaded) TexImageFlags = 0;
    PendingTexFlags = 0;
    return loaded;
}

void TTexture2D::Bind() {
    RenderManager.glState.boundTexture = glName;
    gl.BindTexture(GL_TEXTURE_2D, glName);
}

void TTexture2D::SetParameters() {
    // Stays 0 until the whole block is given, so leaving early makes ParametersCurrent ask for it
    // again.
    paramsSet = 0;
    const GLint clamp = static_cast<GLint>(GLExtensions.clampMode ? GLExtensions.clampMode : GL_CLAMP);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (layerFlags & tfWrapX) ? GL_REPEAT : clamp);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (layerFlags & tfWrapY) ? GL_REPEAT : clamp);
    // Point sampling drops the linear bits but keeps tfMipMap, so mip levels are still used, each
    // with nearest filtering.
    const uint32_t f = (RenderFlags & kRfPointSampling) ? (layerFlags & tfMipMap) : layerFlags;
    // Without tfMipMap the row is 0: a mipmap filter on a texture lacking its chain would make it
    // incomplete, and GL would draw as if untextured.
    const int mip = (f & tfMipMap) ? static_cast<int>((RenderFlags >> kRfMipFilterShift) & 3u) : 0;
    // Rows: none, bilinear, trilinear, anisotropic; columns: nearest, linear.
    static const GLint kMinFilter[4][2] = {
        {GL_NEAREST, GL_LINEAR},
        {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST},
        {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
        {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},
    };
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (f & tfMagLinear) ? GL_LINEAR : GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kMinFilter[mip][(f & tfMinLinear) ? 1 : 0]);
    // The 1.0 matters too: it takes anisotropy back when the filter setting falls from row 3 to a
    // lower one.
    if (RenderFlags & kRfTexAnisotropicExt) {
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, mip == 3 ? GLExtensions.maxAnisotropy : 1.0f);
    }
    paramsSet = 1;
    // A later change of TextureUploadStamp makes ParametersCurrent false, and the texture gets its
    // parameters again at its next Apply.
    paramsStamp = TextureUploadStamp;
}

void TTexture2D::LoadColorTable() {
    if (!palette || palette == LastColorTable || !GLProcs.glColorTableEXT) return;
    GLProcs.glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, TPalette::kEntries, GL_RGBA, GL_UNSIGNED_BYTE, palette->Colours());
    LastColorTable = palette;
}

void TTexture2D::Apply(const MaterialLayer* layer) {
    if (!layer) return;
    // Must be worked out before layerFlags is overwritten. Only wrap, filter and mipmap bits
    // count, as the others are not stored in the GL texture object.
    const bool changed = ((layer->texFlags ^ layerFlags) & kTfParameterBits) != 0;
    layerFlags = layer->texFlags | ((TexImageFlags & kTexKindMask) == 0 ? tfNoTexture : 0u);
    Bind();
    if ((layerFlags & tfAnimatePalette) && (TexImageFlags & kTexKindMask) == kTexKindPalette &&
        (RenderFlags & kRfUsePaletteExt)) {
        LoadColorTable();
    }
    // Relies on the Bind above, since glTexParameter acts on the bound texture.
    if (changed || !ParametersCurrent()) SetParameters();
    // The setting that disables textures goes only into the word passed on, not into layerFlags,
    // so texturing returns as soon as it is switched off.
    ApplyTexFlagState(layerFlags | ((RenderFlags & kRfDisableTextures) ? tfNoTexture : 0u), GL_SRC_COLOR);
}

uint32_t ApplyTexFlagState(uint32_t s, uint32_t multiplyDestination) {
    const bool all = AppliedTexFlags == -1;
    const uint32_t before = static_cast<uint32_t>(AppliedTexFlags);
    if (!all && s == before) return 0;
    // After a reset each group counts as different, because the state GL is in is then unknown.
    auto differs = [&](uint32_t bits) { return all || ((s ^ before) & bits) != 0; };

    if (differs(tfNoTexture)) {
        if (s & tfNoTexture) {
            gl.Disable(GL_TEXTURE_2D);
            gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
        } else {
            gl.Enable(GL_TEXTURE_2D);
        }
    }
    if (differs(tfBlend | tfBlendAdd)) {
        switch (s & (tfBlend | tfBlendAdd)) {
        case tfBlend:
            gl.Enable(GL_BLEND);
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case tfBlend | tfBlendAdd:
            gl.Enable(GL_BLEND);
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case tfBlendAdd:
            gl.Enable(GL_BLEND);
            // With GL_ZERO the result is source times destination. With GL_SRC_COLOR it is twice
            // that, so a texel of 0.5 leaves the picture unchanged and brighter texels lighten it.
            gl.BlendFunc(GL_DST_COLOR, static_cast<GLenum>(multiplyDestination));
            break;
        default: gl.Disable(GL_BLEND); break;
        }
    }
    if (differs(tfTestA | tfTestA_CmpLE | kTfAlphaTestLevelMask)) {
        if (s & tfTestA) {
            gl.Enable(GL_ALPHA_TEST);
            // The two level bits give an index from 0 to 3, which fits the four references:
            // 0x4000000 >> 25 is 2.
            gl.AlphaFunc((s & tfTestA_CmpLE) ? GL_LEQUAL : GL_GREATER,
                         AlphaTestLevels[(s & kTfAlphaTestLevelMask) >> kTfAlphaTestLevelShift]);
        } else {
            gl.Disable(GL_ALPHA_TEST);
        }
    }
    if (differs(tfModulate)) {
        gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>((s & tfModulate) ? GL_MODULATE : GL_DECAL));
    }
    if (differs(tfTestZ | tfTestZEqual | tfNoWriteZ)) {
        if (s & tfTestZ) {
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthFunc((s & tfTestZEqual) ? GL_EQUAL : GL_LEQUAL);
        } else if (s & tfNoWriteZ) {
            gl.Disable(GL_DEPTH_TEST);
        } else {
            // GL writes depth only while the depth test is enabled, so a layer that writes without
            // testing needs the test on with GL_ALWAYS.
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthFunc(GL_ALWAYS);
        }
        gl.DepthMask((s & tfNoWriteZ) ? GL_FALSE : GL_TRUE);
    }
    AppliedTexFlags = static_cast<int32_t>(s);
    return all ? 0xFFFFFFFFu : s ^ before;
}
