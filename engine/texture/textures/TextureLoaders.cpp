/*
 * Loads pictures into plain GL textures through one scratch TTexture2D, which carries the flags,
 * size, palette and GL name of the current upload. A file load prepares it, opens the picture,
 * reads pixels into a shared buffer, sets the GL name and calls Upload. The next load overwrites
 * all of this, so loads must run one after another. A landscape picture can be shaded by a height
 * map on the way, and a large picture can be cut into overlapping tiles strip by strip. Failures
 * during a load are caught, and a GL name made for it is deleted.
 */
#include "texture/textures/TextureLoaders.h"

#include "foundation/files/BufFile.h"
#include "foundation/host/ErrorReport.h"
#include "render/gl/GL.h"
#include "render/manager/RenderManager.h"
#include "texture/images/Decoder.h"
#include "texture/textures/BumpShading.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureBuffers.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

TBumpLight BumpLight = {{0.0f, 0.0f, 1.0f}, 0, 0};
int32_t ReuseTextureName = 0;
int32_t BumpApplied = 0;

namespace {

// Keeps the state of the last load, including a GL name that belongs to that load's caller; the
// loaders therefore start with PrepareScratch.
TTexture2D* scratchTexture = nullptr;

// The scratch texture set up for one upload.
TTexture2D* PrepareScratch(uint32_t layerFlags) {
    TTexture2D* t = GetTxrForLoading();
    t->layerFlags = layerFlags;
    // OpenImage replaces the palette only when the picture has one, so one left from the last load
    // must go here.
    t->HoldPalette(nullptr);
    t->paramsSet = 0;
    return t;
}

// Ignores 0, so a handler can call it whether or not a name was made.
void DeleteNewName(uint32_t name) {
    if (!name) return;
    // GL itself goes back to texture 0 when the bound one is deleted, and it may give the same
    // name out again; the record has to follow.
    if (RenderManager.glState.boundTexture == name) RenderManager.glState.boundTexture = 0;
    const GLuint glName = name;
    gl.DeleteTextures(1, &glName);
}

// A power of two shares no bit with its predecessor: 64 & 63 is 0, while 96 & 95 is 64.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

std::string Lower(const char* text) {
    std::string lower = text ? text : "";
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which it is
    // undefined.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The lower-cased name with its ".tga" replaced by 'ending' (the name ends
// there); "" without ".tga".
std::string ReplaceTga(const char* name, const char* ending) {
    std::string lower = Lower(name);
    const size_t at = lower.find(".tga");
    if (at == std::string::npos) return "";
    // Whatever follows the first ".tga" is dropped and the ending keeps its case: "Land/Rock.TGA"
    // with ".BumpH" gives "land/rock.BumpH".
    return lower.substr(0, at) + ending;
}

// The height map of a colour picture, while bump shading is on: n x n bytes,
// or null (nothing beside the picture, or a map that cannot serve: warned).
std::unique_ptr<uint8_t[]> LoadHeightMap(const char* fileName, TTexture2D* t, int* side, std::string* bumpName) {
    *side = 0;
    *bumpName = ReplaceTga(fileName, ".BumpH");
    if (bumpName->empty() || !BufFile::Exists(bumpName->c_str())) return nullptr;
    std::unique_ptr<uint8_t[]> heights;
    try {
        Decoder decoder;
        int64_t size = 0;
        int w = 0, h = 0;
        // Opening the map writes its size, kind and palette into the scratch texture, so the
        // caller has to set that up again afterwards.
        const uint32_t kind = t->OpenImage(decoder, bumpName->c_str(), &size, &w, &h) & kTexKindMask;
        if (kind != kTexKindAlpha) ErrInternal("Invalid image type (need in 8 bit alpha).");
        if (w != h) ErrInternal("Size must be quared");
        // The limit keeps w * h within the int that Read takes. Both a map beyond it and a failed
        // allocation leave the pointer null for the check below.
        if (int64_t{w} * h <= 0x7fffffff) heights.reset(new (std::nothrow) uint8_t[int64_t{w} * h]);
        if (!heights) ErrNoMemory("%s", bumpName->c_str());
        decoder.Read(heights.get(), w * h, 0, h);
        *side = w;
        return heights;
    } catch (...) {
        // A bad map only costs the shading: the caller gets null and still loads the colour
        // picture.
        ErrWarning("TGAFile_LoadTexture('%s')-Bump loading problem", bumpName->c_str());
        *side = 0;
        return nullptr;
    }
}

// The picture a landscape texture reads: with the large landscape textures
// and the best landscape quality, ".tgb" beside the ".tga" when it exists.
std::string LandTextureFile(const char* fileName) {
    const TSliderStates* large = RenderManager.sliderTexLandLarge;
    const TSliderStates* quality = RenderManager.sliderTexLandQual;
    if (large && quality && large->current > 0 && quality->current == quality->last) {
        const std::string tgb = ReplaceTga(fileName, ".tgb");
        if (!tgb.empty() && BufFile::Exists(tgb.c_str())) return tgb;
    }
    return fileName;
}

}  // namespace

TTexture2D* GetTxrForLoading() {
    if (!scratchTexture) {
        try {
            scratchTexture = new TTexture2D;
        } catch (...) {
            scratchTexture = nullptr;
        }
        // Raised outside the try, so it reaches the caller. The pointer stays null, and the next
        // call tries again.
        if (!scratchTexture) ErrInternal("GetTxrForLoading(): No Memory for createTexture");
    }
    return scratchTexture;
}

int LoadTextureFromData(uint32_t layerFlags, uint8_t* pixels, int kind, int width, int height, uint32_t glName) {
    try {
        TTexture2D* t = PrepareScratch(layerFlags);
        // A kind outside 1 to 6 has 0 bytes per pixel, which raises here, so the result is 0
        // before anything is uploaded.
        t->TexImageFlags = TexKindFromLayerFlags(layerFlags, TexKindBytes(kind), false);
        t->width = width;
        t->height = height;
        t->glName = glName;
        t->Upload(pixels, nullptr);
        return 1;
    } catch (...) {
        return 0;
    }
}

int CreateTextureFromData(uint32_t layerFlags, uint8_t* pixels, int kind, int width, int height, uint32_t* outName) {
    const uint32_t name = GenTextureName();
    *outName = name;
    if (LoadTextureFromData(layerFlags, pixels, kind, width, height, name)) return 1;
    DeleteNewName(name);
    *outName = 0;
    return 0;
}

int TextureImageInfo(const char* fileName, int* outWidth, int* outHeight, int* outKind) {
    *outWidth = *outHeight = *outKind = 0;
    try {
        Decoder decoder;
        PrepareTextureDecoder(decoder);
        decoder.Open(fileName);
        const int w = decoder.Width();
        const int h = decoder.Height();
        const int64_t size = decoder.DataSize();
        const bool hasPalette = decoder.Palette() != nullptr;
        if (hasPalette && decoder.PaletteSize() != 256) ErrWarning("TGAFile: '%s' Palette table elements != 256", fileName);
        // Layer flags of 0 leave the load bits clear, so the word is the bare pixel kind.
        const uint32_t kind = TexKindFromLayerFlags(0, size / (int64_t{w} * h), hasPalette);
        *outWidth = w;
        *outHeight = h;
        *outKind = static_cast<int>(kind);
        return 1;
    } catch (...) {
        *outWidth = *outHeight = *outKind = 0;
        return 0;
    }
}

void SetBumpLightDir(const float* direction) {
    if (!direction) {
        // The stored direction stays as it was; only the switch changes.
        BumpLight.enabled = 0;
        return;
    }
    float x = direction[0], y = direction[1], z = direction[2];
    const float length = std::sqrt(x * x + y * y + z * z);
    // A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A shorter one than the
    // limit is stored as given, which avoids dividing by almost nothing.
    if (length > 0.001f) {
        x /= length;
        y /= length;
        z /= length;
    }
    BumpLight.direction[0] = x;
    BumpLight.direction[1] = y;
    BumpLight.direction[2] = z;
    BumpLight.enabled = 1;
}

void SetBumpAverageMode(int on) { BumpLight.averageMode = on; }

int TGAFile_LoadTexture(const char* fileName, uint32_t layerFlags, uint32_t* glName, int* outWidth, int* outHeight) {
    BumpApplied = 0;
    // Stays 0 while the caller's own name is being filled, so the handler deletes only a name made
    // here.
    uint32_t madeName = 0;
    try {
        TTexture2D* t = PrepareScratch(layerFlags);
        int side = 0;
        std::string bumpName;
        std::unique_ptr<uint8_t[]> heights;
        // Comes before the colour picture because both go through the scratch texture. The heights
        // get memory of their own, as the shared buffer is needed for the colours.
        if (BumpLight.enabled) heights = LoadHeightMap(fileName, t, &side, &bumpName);

        // Set again because loading the height map may have left its palette in the scratch
        // texture.
        t->layerFlags = layerFlags;
        t->HoldPalette(nullptr);
        const std::string file = LandTextureFile(fileName);
        Decoder decoder;
        int64_t size = 0;
        int w = 0, h = 0;
        const uint32_t kind = t->OpenImage(decoder, file.c_str(), &size, &w, &h) & kTexKindMask;
        *outWidth = w;
        *outHeight = h;
        // Only a warning; loading goes on with these dimensions.
        if (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) {
            ErrWarning("Texture '%s' - has non power of 2 dimensions (%i x %i)", file.c_str(), w, h);
        }
        // The reported size is shifted with a floor of 1: 1024 x 4 at shift 3 is reported as 128 x
        // 1. The texture below still gets the full w and h, which describe the pixels handed to
        // Upload.
        if (!(layerFlags & tfNoDegradation)) {
            const int shift = QualityShift(RenderManager.sliderTexLandQual);
            *outWidth = (w >> shift) > 0 ? w >> shift : 1;
            *outHeight = (h >> shift) > 0 ? h >> shift : 1;
        }
        uint8_t* pixels = TextureBuffers::ForPicture(size);
        decoder.Read(pixels, static_cast<int>(size), 0, h);

        // Shading needs a square picture with colour channels. The map may have another side
        // length, so both sides are passed on.
        if (heights && (kind == kTexKindRGB || kind == kTexKindRGBA) && w == h && w > 1) {
            ApplyBumpShading(pixels, w, static_cast<int>(kind), heights.get(), side, BumpLight, bumpName.c_str());
            BumpApplied = 1;
        }
        heights.reset();

        t->width = w;
        t->height = h;
        if (ReuseTextureName) {
            t->glName = *glName;
        } else {
            madeName = GenTextureName();
            *glName = madeName;
            t->glName = madeName;
        }
        // Whatever name is filled, its wrap and filters count as not given yet.
        t->paramsSet = 0;
        t->Upload(pixels, nullptr);
        return 1;
    } catch (...) {
        DeleteNewName(madeName);
        // A reused name is left with the caller, who still owns it.
        if (madeName) *glName = 0;
        *outWidth = *outHeight = 0;
        return 0;
    }
}

uint32_t* TGAFile_LoadTextureAsArray(const char* fileName, uint32_t layerFlags, int tileWidth, int tileHeight,
                                     int border, int* outCount, int* outWidth, int* outHeight) {
    // Declared outside the try so that the handler can still reach the names made before a
    // failure.
    std::unique_ptr<uint32_t[]> names;
    int64_t made = 0;
    try {
        TTexture2D* t = PrepareScratch(layerFlags);
        Decoder decoder;
        int64_t size = 0;
        int W = 0, H = 0;
        t->OpenImage(decoder, fileName, &size, &W, &H);
        *outWidth = W;
        *outHeight = H;
        const int p = static_cast<int>(size / (int64_t{W} * H));
        const int e = border;
        // Tiles must advance: twice the border below both sides.
        if (e < 0 || 2 * int64_t{e} >= tileWidth || 2 * int64_t{e} >= tileHeight) {
            ErrInternal("TGAFile_LoadTextureAsArray():Border (%i) and/or TxrSizes (%i x %i) are wrong", e, tileWidth,
                        tileHeight);
        }
        // Neighbouring tiles share twice the border, so a 66 texel tile with border 1 advances by
        // 64.
        const int stepX = tileWidth - 2 * e;
        const int stepY = tileHeight - 2 * e;
        // Rounds up so that a partly filled last tile is kept: a width of 256 with step 64 gives
        // 319 / 64 = 4 tiles, a width of 257 gives 5.
        const int64_t across = (W + int64_t{stepX} - 1) / stepX;
        const int64_t down = (H + int64_t{stepY} - 1) / stepY;
        const int64_t count = across * down;
        const int64_t tileBytes = int64_t{tileWidth} * tileHeight * p;
        // Upload overwrites the tile's pixels, so the loop below builds each tile afresh from the
        // strip, which is kept in separate memory.
        uint8_t* tile = TextureBuffers::ForPicture(tileBytes);
        const int64_t rowBytes = int64_t{W} * p;
        // Keeps the byte size of the name array, and with it the count returned as an int, within
        // 31 bits.
        if (count > 0x7fffffff / 4) ErrNoMemory("TGAFile_LoadTextureAsArray(): %s", fileName);
        names.reset(new (std::nothrow) uint32_t[count]);
        // Holds full picture rows for one row of tiles, so the whole picture never has to be in
        // memory.
        std::unique_ptr<uint8_t[]> strip(new (std::nothrow) uint8_t[rowBytes * tileHeight]);
        if (!names || !strip) ErrNoMemory("TGAFile_LoadTextureAsArray(): %s", fileName);

        int nextRow = 0;  // the next picture row to read: each is read once, in order
        for (int64_t j = 0; j < down; ++j) {
            // Strip row k holds picture row j * stepY - e + k, clamped to the picture.
            int k = 0;
            if (j > 0) {
                // The last 2 * e rows of the previous strip are the first of this one and cannot
                // be read again. With height 66 and border 1, strip rows 64 and 65 (picture rows
                // 63 and 64) move to the top. The ranges can overlap when the border is wide,
                // hence memmove.
                std::memmove(strip.get(), strip.get() + (tileHeight - 2 * e) * rowBytes, 2 * e * rowBytes);
                k = 2 * e;
            }
            for (; k < tileHeight; ++k) {
                const int64_t row = j * stepY - e + k;
                uint8_t* to = strip.get() + k * rowBytes;
                if (row < 0) continue;  // filled from picture row 0 below
                if (row < nextRow || nextRow >= H) {
                    // Below the picture the row above is repeated, which carries the last picture
                    // row down to the end of the strip.
                    std::memcpy(to, to - rowBytes, static_cast<size_t>(rowBytes));
                    continue;
                }
                decoder.Read(to, static_cast<int>(rowBytes), nextRow, 1);
                ++nextRow;
            }
            if (j == 0) {
                // Strip row e holds picture row 0. It can be copied upwards only now, after the
                // loop above has read it.
                for (k = 0; k < e && k < tileHeight; ++k) {
                    std::memcpy(strip.get() + k * rowBytes, strip.get() + e * rowBytes, static_cast<size_t>(rowBytes));
                }
            }
            for (int64_t i = 0; i < across; ++i) {
                const int64_t left = i * stepX - e;
                for (int y = 0; y < tileHeight; ++y) {
                    const uint8_t* from = strip.get() + y * rowBytes;
                    uint8_t* to = tile + int64_t{y} * tileWidth * p;
                    for (int x = 0; x < tileWidth; ++x) {
                        int64_t column = left + x;
                        // Repeats the edge texels: with width 256, step 64 and border 1, the first
                        // tile starts at column -1, taken as 0, and the fourth ends at column 256,
                        // taken as 255.
                        column = column < 0 ? 0 : column >= W ? W - 1 : column;
                        std::memcpy(to + int64_t{x} * p, from + column * p, static_cast<size_t>(p));
                    }
                }
                const uint32_t name = GenTextureName();
                // Recorded before the upload, so a failure in Upload still gets this name deleted.
                names[made++] = name;
                t->glName = name;
                t->width = tileWidth;
                t->height = tileHeight;
                t->paramsSet = 0;
                t->Upload(tile, nullptr);
            }
        }
        *outCount = static_cast<int>(count);
        return names.release();
    } catch (...) {
        // If the array was never allocated, made is still 0 and names is not touched.
        for (int64_t i = 0; i < made; ++i) DeleteNewName(names[i]);
        *outCount = *outWidth = *outHeight = 0;
        return nullptr;
    }
}
