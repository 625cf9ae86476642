// TTexture2D::Upload: the pixel kind's conversions, the choice of internal
// format, degradation by the texture-quality setting, grey conversion and
// the mip chain.
#include "foundation/host/ErrorReport.h"
#include "render/gl/GL.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Palette.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureBuffers.h"

#include <cstring>

#ifndef GL_COLOR_INDEX8_EXT
#define GL_COLOR_INDEX8_EXT 0x80E5
#endif

namespace {

// Columns of the format table.
enum Column { k32Bit, kCompressedARB, k16BitMajorAlpha, k16Bit, kColumns };

const GLenum kFormat[7] = {0, GL_ALPHA, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA, GL_COLOR_INDEX, GL_COLOR_INDEX};

const GLint kInternalFormat[7][kColumns] = {
    {0, 0, 0, 0},
    {GL_ALPHA8, GL_COMPRESSED_ALPHA_ARB, GL_ALPHA4, GL_ALPHA4},
    {GL_LUMINANCE4_ALPHA4, GL_LUMINANCE4_ALPHA4, GL_LUMINANCE4_ALPHA4, GL_RGB5_A1},
    {GL_RGB8, GL_COMPRESSED_RGB_ARB, GL_RGB5, GL_RGB5},
    {GL_RGBA8, GL_COMPRESSED_RGBA_ARB, GL_RGBA4, GL_RGB5_A1},
    {GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX8_EXT},
    {GL_RGBA8, GL_COMPRESSED_RGBA_ARB, GL_RGBA4, GL_RGB5_A1},
};

// A picture in one of the two halving buffers, with the room it has.
struct Picture {
    uint8_t* pixels;
    int64_t capacity;
};

// The buffer a picture is not in: B for A, A for B or the caller's memory.
Picture OtherBuffer(const uint8_t* pixels) {
    if (pixels == TextureBuffers::A()) return {TextureBuffers::B(), TextureBuffers::kBBytes};
    return {TextureBuffers::A(), TextureBuffers::kABytes};
}

// RGBA pixels made from n one-byte values end in buffer A: in place when the
// values are there already (walking backwards, so no value is overwritten
// before it is read), else written there. Pictures whose RGBA form A cannot
// hold are refused with the buffer message.
template <class Expand>
uint8_t* ExpandToRGBA(const uint8_t* values, int64_t n, Expand expand) {
    TextureBuffers::RequireFitsA(4 * n);
    uint8_t* out = TextureBuffers::A();
    for (int64_t i = n - 1; i >= 0; --i) expand(values[i], out + 4 * i);
    return out;
}

// The last byte of every border pixel (first and last row and column) := 0.
void ClearBorder(uint8_t* pixels, int w, int h, int p) {
    if (w <= 0 || h <= 0) return;
    const int64_t row = int64_t{w} * p;
    for (int x = 0; x < w; ++x) {
        pixels[x * p + p - 1] = 0;
        pixels[(h - 1) * row + x * p + p - 1] = 0;
    }
    for (int y = 0; y < h; ++y) {
        pixels[y * row + p - 1] = 0;
        pixels[y * row + row - 1] = 0;
    }
}

}  // namespace

int QualityShift(const TSliderStates* quality) {
    if (!quality) return 0;
    const int states = quality->last - quality->first + 1;
    const int shift = states - quality->first - quality->current - 1;
    return shift > 0 ? shift : 0;
}

void TTexture2D::Upload(uint8_t* pixels, TPalette* paletteObject) {
    Bind();
    SetParameters();
    if (!pixels) return;

    int kind = static_cast<int>(TexImageFlags & kTexKindMask);
    if (TexKindBytes(kind) == 0) ErrRaise(kLevelInternal, "Texture2D: pix sz");
    bool majorAlpha = (TexImageFlags & kTexImageCompressMajorAlpha) || kind == kTexKindAlpha;
    const int64_t n = int64_t{width} * height;
    Picture data{pixels, TextureBuffers::CapacityOf(pixels)};
    // The caller's memory holds the first level; the halved ones are smaller.
    if (data.capacity == 0) data.capacity = n * TexKindBytes(kind);

    if (kind == kTexKindAlpha && !(RenderFlags & kRfUseAlpha)) {
        data.pixels = ExpandToRGBA(data.pixels, n, [](uint8_t v, uint8_t* out) {
            out[0] = out[1] = out[2] = 255;
            out[3] = v;
        });
        data.capacity = TextureBuffers::kABytes;
        kind = kTexKindRGBA;
    }

    if (kind == kTexKindPalette) {
        if (paletteObject && paletteObject != palette) HoldPalette(paletteObject);
        if (palette && (RenderFlags & kRfUsePaletteExt)) LoadColorTable();
        if (!palette) return;
        if (!(RenderFlags & kRfUsePaletteExt)) {
            const uint32_t* colours = palette->Colours();
            if (RenderFlags & kRfUseIndex) {
                // Each channel in the top byte of its map entry.
                GLuint map[TPalette::kEntries];
                static const GLenum kMaps[4] = {GL_PIXEL_MAP_I_TO_R, GL_PIXEL_MAP_I_TO_G, GL_PIXEL_MAP_I_TO_B,
                                                GL_PIXEL_MAP_I_TO_A};
                for (int channel = 0; channel < 4; ++channel) {
                    for (int i = 0; i < TPalette::kEntries; ++i) map[i] = ((colours[i] >> (8 * channel)) & 0xffu) << 24;
                    gl.PixelMapuiv(kMaps[channel], TPalette::kEntries, map);
                }
                kind = kTexKindPixelMap;
            } else {
                data.pixels = ExpandToRGBA(data.pixels, n, [colours](uint8_t v, uint8_t* out) {
                    const uint32_t c = colours[v];
                    out[0] = static_cast<uint8_t>(c);
                    out[1] = static_cast<uint8_t>(c >> 8);
                    out[2] = static_cast<uint8_t>(c >> 16);
                    out[3] = static_cast<uint8_t>(c >> 24);
                });
                data.capacity = TextureBuffers::kABytes;
                kind = kTexKindRGBA;
            }
        }
    }

    if ((TexUploadOptions & kUploadDropAlpha) && kind == kTexKindRGBA) {
        uint8_t* p = data.pixels;
        for (int64_t i = 0; i < n; ++i) std::memmove(p + 3 * i, p + 4 * i, 3);
        kind = kTexKindRGB;
        majorAlpha = false;
    }

    int column;
    if ((TexUploadOptions & kUploadCompressARB) && (RenderFlags & kRfTexCompressARBExt)) {
        column = (TexImageFlags & kTexImageNoCompressARB) ? k16Bit : kCompressedARB;
    } else {
        column = (TexUploadOptions & kUploadFull32Bit) ? k32Bit : k16Bit;
    }
    if (column == k16Bit) {
        if (TexImageFlags & kTexImageNoCompress16Bit) {
            column = k32Bit;
        } else if (majorAlpha) {
            column = k16BitMajorAlpha;
        }
    }
    const GLenum format = kFormat[kind];
    const GLint internalFormat = kInternalFormat[kind][column];
    const int p = TexKindBytes(kind);

    const int shift = (TexImageFlags & kTexImageNoDegradation) ? 0 : QualityShift(RenderManager.sliderTexQual);

    if (TexUploadOptions & kUploadGrey) {
        if (p == 3 || p == 4) GreyscaleRGB(data.pixels, width, height, data.pixels, p);
        TexImageFlags |= kTexImageGrey;
    } else {
        TexImageFlags &= ~kTexImageGrey;
    }

    // A side smaller than the shift allows still gets its one texel, so that
    // small pictures are uploaded at the lowest qualities too.
    const int limitW = (width >> shift) > 0 ? width >> shift : 1;
    const int limitH = (height >> shift) > 0 ? height >> shift : 1;
    const int maxSize = GLExtensions.maxTextureSize;
    const bool mipmapped = (TexImageFlags & kTexImageMipMap) != 0;
    // Palette indices are never averaged.
    const bool pointSample = format == GL_COLOR_INDEX;
    Picture scratch = OtherBuffer(data.pixels);
    int w = width, h = height, level = 0;
    for (;;) {
        if (w <= limitW && h <= limitH && w <= maxSize && h <= maxSize) {
            if ((layerFlags & tfTranspBorder) && p != 3) ClearBorder(data.pixels, w, h, p);
            gl.TexImage2D(GL_TEXTURE_2D, level, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, data.pixels);
            if (!mipmapped) break;
            ++level;
        }
        if (w == 1 && h == 1) break;
        const int halfW = w / 2 > 0 ? w / 2 : 1;
        const int halfH = h / 2 > 0 ? h / 2 : 1;
        const int64_t halfBytes = int64_t{halfW} * halfH * p;
        if (halfBytes > scratch.capacity) {
            ErrInternal("Texture Buffer (limit %i Bytes)is to small to fit %i Bytes!", static_cast<int>(scratch.capacity),
                        static_cast<int>(halfBytes > 0x7fffffff ? 0x7fffffff : halfBytes));
        }
        ImageHalve(data.pixels, w, h, scratch.pixels, p, pointSample);
        w = halfW;
        h = halfH;
        const Picture halved = scratch;
        scratch = data;
        data = halved;
    }
}
