// The two flag words of textures.
//
// Layer texture-flag word: one per material layer, named as the material
// files spell the keys. It says how a layer's texture is loaded (mipmaps,
// border, degradation, compression) and how it is drawn (wrap, filters,
// blending, alpha and depth tests, environment mode). Bits 25-26 hold the
// alpha-test level, an index into AlphaTestLevels.
//
// Image flag word (TexImageFlags): what a texture holds. Low byte the pixel
// kind (kTexKind*), then the load bits 16-23 mapped from the layer word.
#pragma once

#include <cstdint>

enum : uint32_t {
    tfWrapX = 0x1,
    tfWrapY = 0x2,
    tfMinLinear = 0x4,
    tfMagLinear = 0x8,
    tfMipMap = 0x10,
    tfBlend = 0x20,
    tfBlendAdd = 0x40,
    tfTestA = 0x80,
    tfTranspBorder = 0x100,
    tfTestZ = 0x200,
    tfTestZEqual = 0x400,
    tfNoWriteZ = 0x800,
    tfNoCompress16Bit = 0x2000,
    tfModulate = 0x4000,
    tfNoTexture = 0x8000,
    tfAnimatePalette = 0x10000,
    tfCompressMajorAlpha = 0x20000,
    tfNoDegradation = 0x400000,
    tfTestA_CmpLE = 0x1000000,
    tfIdentityCoords = 0x10000000,
    tfSpecularMap = 0x20000000,
    tfNoCompressARB = 0x80000000u,

    kTfAlphaTestLevelShift = 25,
    kTfAlphaTestLevelMask = 0x6000000,
    // The bits whose change makes a texture give its wrap and filters again.
    kTfParameterBits = 0x1f,
};

// Alpha-test references of the four levels.
extern const float AlphaTestLevels[4];

// Pixel kinds (low byte of TexImageFlags).
enum : int {
    kTexKindAlpha = 1,           // 1 byte
    kTexKindLuminanceAlpha = 2,  // 2 bytes
    kTexKindRGB = 3,
    kTexKindRGBA = 4,
    kTexKindPalette = 5,         // 1-byte indices into a TPalette
    kTexKindPixelMap = 6,        // indices expanded by GL pixel maps (during an upload only)
};

enum : uint32_t {
    kTexKindMask = 0xff,
    kTexImageAnimated = 0x100,  // animated textures: the material advances them
    kTexImageMipMap = 0x10000,
    kTexImageTranspBorder = 0x20000,
    kTexImageNoDegradation = 0x80000,
    kTexImageNoCompress16Bit = 0x100000,
    kTexImageNoCompressARB = 0x200000,
    kTexImageCompressMajorAlpha = 0x400000,
    kTexImageGrey = 0x800000,  // the pixels were converted to grey
};

// Bytes per pixel of a kind 1..6; 0 for any other kind.
int TexKindBytes(int kind);

// The image flag word of a picture: the load bits of the layer word and the
// kind (5 with a palette, else the bytes per pixel). Bytes per pixel other
// than 1 to 4 raise "Texture2D: pix sz".
uint32_t TexKindFromLayerFlags(uint32_t layerFlags, int64_t bytesPerPixel, bool hasPalette);

// The layer word that asks for the load bits of an image word (the inverse
// of the mapping above).
uint32_t LayerFlagsFromTexImage(uint32_t imageFlags);
