// TTexture2D: one GL texture name filled from an image file or from pixels
// in memory, with the per-texture choices that the layer texture-flag word
// drives (wrap, filters, mipmaps, palette, compression, grey conversion and
// degradation by the quality settings).
//
// Every picture passes through the two TextureBuffers; an upload halves its
// mip levels in them and uses the caller's pixel buffer as the second halving
// buffer, so the caller's pixels are overwritten. A texture holds its GL name
// from construction to destruction (ReLoad replaces it); GL errors are not
// checked here.
#pragma once

#include "texture/textures/TextureState.h"
#include "texture/textures/VirtualTexture2D.h"

#include <cstdint>

class Decoder;
class TSliderStates;
class TPalette;

class TTexture2D : public TVirtualTexture2D {
public:
    // Asks GL for a new texture name.
    TTexture2D();
    // Deletes the name (DeleteTextureID) and drops the palette's link.
    ~TTexture2D() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/FObj
    CppClassRec* GetCppClassRec() override;    // "TTexture2D"
    // Reads the file of the object's name with the layer flags PendingTexFlags
    // and uploads it; false after any failure (already reported).
    bool Load() override;
    // Loads again into a new GL name with the layer flags that the image flag
    // word asks for; a failure leaves TexImageFlags 0 (drawn untextured).
    bool ReLoad() override;
    void Apply(const MaterialLayer* layer) override;

    // Prepares the decoder's stores for textures, opens the file and takes
    // its size, data size and palette (which must have 256 entries). Sets
    // width, height and TexImageFlags (from the layer flags) and returns the
    // image flag word.
    uint32_t OpenImage(Decoder& decoder, const char* fileName, int64_t* dataSize, int* outWidth, int* outHeight);
    // Binds the texture and gives GL its wrap and filters; with pixels also
    // uploads them with the mipmap chain. A palette given replaces the
    // texture's (kind 5).
    void Upload(uint8_t* pixels, TPalette* paletteObject);

    // Holds 'next' (one more link) in place of the current palette.
    void HoldPalette(TPalette* next);
    // Binds the texture (the render manager's bound texture follows).
    void Bind();
    // The parameter block: wrap, filters and anisotropy by the layer flags.
    void SetParameters();
    // True while the parameters were given with the current layer flags and
    // no setting has asked for them again since.
    bool ParametersCurrent() const { return paramsSet && paramsStamp == TextureUploadStamp; }

    TPalette* palette = nullptr;
    uint32_t glName = 0;
    uint32_t layerFlags = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t paramsSet = 0;
    int32_t paramsStamp = 0;

    // glColorTableEXT of the palette, unless GL holds it already.
    void LoadColorTable();
};

// The decoder's stores for textures: 32-bit pictures as RGBA, 24-bit ones as
// RGB, 8-bit grey ones as 8-bit, each with its own alpha; the other kinds
// keep the decoder's defaults (colour-mapped pictures arrive as RGB, 15- and
// 16-bit ones as 8-bit).
void PrepareTextureDecoder(Decoder& decoder);

// The degradation shift of a texture-quality setting: (number of states -
// first - current - 1), 3 for Downscaled8x down to 0 for Original; 0 before
// the settings exist.
int QualityShift(const TSliderStates* quality);

// A new texture name from GL.
uint32_t GenTextureName();

// The draw state of a layer word (texturing, blending, alpha test,
// environment mode, depth test and writes): every group when AppliedTexFlags
// is -1, else the groups whose bits differ from it; AppliedTexFlags := flags.
// A multiply layer (tfBlendAdd alone) blends with (GL_DST_COLOR,
// multiplyDestination): a texture applying itself gives GL_SRC_COLOR, the
// render manager's SetTexFlags GL_ZERO. Returns the bits that changed (all
// ones after a reset).
uint32_t ApplyTexFlagState(uint32_t flags, uint32_t multiplyDestination);
