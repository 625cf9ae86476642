/*
 * Computes textures and masks for a landscape load, on the CPU or from small raw and image files,
 * and uploads them through the shared GL context. Finished pixel arrays go through Upload, while
 * cube maps, mip chains and float textures take a name from LandTexMan and fill it directly.
 * Results reach the caller as returned texture names, as fields of TLandscape or in the global
 * mask tables. Order matters in places: the mini-mask atlas reads rows that LoadWoodMiniMasks
 * stores, and the displacement maps rely on the frame count that LoadAnimatedWater has just found.
 */
#include "land/map/GeneratedTextures.h"

#include "foundation/files/BufFile.h"
#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "land/layers/PixelMap.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "platform/CrtRand.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"
#include "texture/pixels/PixelOps.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureLoaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

TFieldTreeMask FieldTreeMask[32];
int32_t FieldFlag[32] = {};
TMiniMaskSlot MiniMaskSlots[256];
int32_t TreeLightBuilt = 0;

namespace {

// The format must take two strings, an int and a string, in that order, since the arguments are
// passed on unchecked. Results longer than 599 characters are cut by snprintf.
std::string Printf(const char* format, const char* a, const char* b, int n, const char* suffix) {
    char text[600];
    std::snprintf(text, sizeof text, format, a, b, n, suffix);
    return text;
}

// The whole of a file of exactly n bytes ("%s" too short raises the file's
// read error).
std::vector<uint8_t> ReadRaw(const std::string& name, int n) {
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    BufFile file;
    file.Open(name.c_str(), 0);
    file.Read(bytes.data(), n);
    file.Close();
    return bytes;
}

// A new owned texture from pixels (kind: bytes per pixel).
int32_t Upload(uint32_t flags, uint8_t* pixels, int kind, int width, int height) {
    uint32_t name = 0;
    if (!CreateTextureFromData(flags, pixels, kind, width, height, &name)) {
        ErrInternal("Landscape: texture upload failed (%i x %i)", width, height);
    }
    return LandTexMan.Push(static_cast<int32_t>(name));
}

// Each call takes one number from the CrtRand sequence, so adding, dropping or reordering calls
// changes the noise in everything generated afterwards.
float RandUnit() { return static_cast<float>(CrtRand()) / static_cast<float>(CRT_RAND_MAX); }
float RandSigned() { return RandUnit() * 2.0f - 1.0f; }

// v & (v - 1) clears the lowest set bit, so a power of two leaves nothing: 8 & 7 is 0, but 6 & 5
// is 4. The v > 0 test is needed because zero would pass as well.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// ---- Cube maps ----

// Direction of texel (s, t) in -1..1 of a cube face, by the conventions of
// ARB_texture_cube_map (faces +X, -X, +Y, -Y, +Z, -Z).
void CubeDirection(int face, float s, float t, float* d) {
    // The result is not of unit length; FillNormCube normalises it after adding noise. The centre
    // of face 0 (s = t = 0) gives (1, 0, 0), while its corners have length sqrt(3). The case order
    // must match the GL face constants, which callers form as POSITIVE_X + face.
    switch (face) {
    case 0: d[0] = 1.0f; d[1] = -t; d[2] = -s; break;
    case 1: d[0] = -1.0f; d[1] = -t; d[2] = s; break;
    case 2: d[0] = s; d[1] = 1.0f; d[2] = t; break;
    case 3: d[0] = s; d[1] = -1.0f; d[2] = -t; break;
    case 4: d[0] = s; d[1] = -t; d[2] = 1.0f; break;
    default: d[0] = -s; d[1] = -t; d[2] = -1.0f; break;
    }
}

// Acts on whichever cube map is bound, so the caller must bind its own first. Clamping keeps
// filtering at a face border from wrapping round to the opposite edge.
void CubeEdgeClamp() {
    const GLint clamp = static_cast<GLint>(GLExtensions.clampMode);
    gl.TexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_S, clamp);
    gl.TexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_T, clamp);
    gl.TexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_R, clamp);
}

// The normalisation cube: 512 x 512 a face, each texel its direction with a
// little noise.
void FillNormCube(uint32_t name) {
    constexpr int kSide = 512;
    // Without either shader path each component gets a second random offset of up to 0.02 on top
    // of the first 0.01.
    const bool moreNoise = !WaterAtiShaders && !WaterFragPrograms;
    std::vector<uint8_t> face(static_cast<size_t>(kSide) * kSide * 4);
    gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, name);
    for (int f = 0; f < 6; ++f) {
        uint8_t* p = face.data();
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c, p += 4) {
                // The half texel samples at texel centres, so the 512 columns run from -0.998 to
                // 0.998 and never touch the face edge itself.
                const float s = (static_cast<float>(c) + 0.5f) / kSide * 2.0f - 1.0f;
                const float t = (static_cast<float>(r) + 0.5f) / kSide * 2.0f - 1.0f;
                float d[3];
                CubeDirection(f, s, t, d);
                // Noise goes in before the normalisation, so the stored vectors still have unit
                // length up to rounding.
                d[2] += RandSigned() * 0.01f;
                d[1] += RandSigned() * 0.01f;
                d[0] += RandSigned() * 0.01f;
                if (moreNoise) {
                    d[2] += RandSigned() * 0.02f;
                    d[1] += RandSigned() * 0.02f;
                    d[0] += RandSigned() * 0.02f;
                }
                const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // Packs -1..1 into 1..255 with zero at 128: -1 gives 1, 0 gives 128 and 1 gives
                // 255. The result cannot leave the byte range because d / length is at most 1 in
                // size.
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(static_cast<int>(d[k] / length * 127.0f + 128.0f));
                p[3] = 255;
            }
        }
        // GL copies the pixels during the call, so the one face buffer can be refilled for the
        // next face.
        gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + f, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      face.data());
    }
    // Only level 0 is uploaded, so the minifying filter must not use mipmaps; GL's default one
    // does and would leave the cube incomplete.
    gl.TexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    CubeEdgeClamp();
}

// The two white environment cubes of the reflecting water paths.
void BuildEnvCubes(TLandscape& land) {
    constexpr int kSide = 256;
    const std::vector<uint8_t> white(static_cast<size_t>(kSide) * kSide * 3, 255);
    for (int32_t& cube : land.TexEnvCube) {
        cube = LandTexMan.NewTexture();
        gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, static_cast<GLuint>(cube));
        gl.TexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (WaterAtiShaders) {
            gl.TexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        } else {
            gl.TexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            // Automatic generation has to be switched on before the faces are uploaded, because it
            // is the change of level 0 that builds the smaller levels.
            if (GLExtensions.generateMipmap) gl.TexParameteri(GL_TEXTURE_CUBE_MAP_ARB, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
            if (RenderFlags & kRfTexAnisotropicExt) {
                gl.TexParameterf(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                 std::min(GLExtensions.maxAnisotropy, 2.0f));
            }
        }
        CubeEdgeClamp();
        for (int f = 0; f < 6; ++f) {
            gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + f, 0, GL_RGB8, kSide, kSide, 0, GL_RGB, GL_UNSIGNED_BYTE,
                          white.data());
        }
    }
}

// The cube and reflection pbuffers of the reflecting water paths.
void CreateWaterPBuffers(TLandscape& land) {
    if (GLExtensions.pbuffer) {
        LandTexMan.cube.Create(256, 256, WaterAtiShaders ? 0x01u : 0x21u);
        // The NV vertex program test comes first, so it decides the flags even when the ATI
        // shaders are on as well.
        const uint32_t reflectionFlags = GLExtensions.vertexProgram3NV ? 0x25u : WaterAtiShaders ? 0x01u : 0x05u;
        LandTexMan.reflection.Create(512, 512, reflectionFlags);
    }
    // The cube pbuffer is the one the render manager draws shadow quads into.
    LandCubePBuffer = LandTexMan.cube.IsValid() ? &LandTexMan.cube : nullptr;
    // These are copies of the pbuffer's texture names, so they must be taken after Create and
    // taken again if the pbuffer is ever recreated.
    land.TexReflection = static_cast<int32_t>(LandTexMan.reflection.colourTexture);
    land.TexReflectionDepth = static_cast<int32_t>(LandTexMan.reflection.depthTexture);
}

// ---- Displacement maps ----

constexpr int kMaxDisplacementFrames = 16;  // 4 maps a frame into 64 slots

// The source pictures of one animation frame. BuildDisplacementMaps holds two of these and swaps
// pointers to them, so moving on a frame loads one new pair instead of two.
struct WaterMaps {
    TPixelMap height;
    TPixelMap foam;
};

// The height and foam maps of a frame, of one square power-of-two size.
void ReadWaterMaps(int frame, WaterMaps& maps, int* side) {
    char name[300];
    std::snprintf(name, sizeof name, "%sWater/Animated/WaterNoise%02i.BumpH", kLandTexDir, frame);
    maps.height.Load(name);
    std::snprintf(name, sizeof name, "%sWater/Animated/WaterNoiseFoam%02i.tga", kLandTexDir, frame);
    maps.foam.Load(name);
    // A map that did not load has no pixels.
    if (maps.height.Empty() || maps.foam.Empty()) ErrInternal("TArray2D::Create()-Invalid size");
    const int s = maps.height.SizeX;
    // *side carries the size from frame to frame: it is 0 on the first call, which accepts any
    // power of two, and every later frame must match it. Equal sizes let the maps be blended index
    // by index, and the power of two lets coordinates wrap with a bit mask.
    const bool fits = maps.height.SizeY == s && maps.foam.SizeX == s && maps.foam.SizeY == s && IsPowerOfTwo(s) &&
                      (*side == 0 || *side == s);
    if (!fits) ErrInternal("Water displacement maps of frame %i: not all %i x %i", frame, *side ? *side : s, *side ? *side : s);
    *side = s;
}

// Makes four steps for each source frame, blending it with the following one, and stores a
// displacement and a normal texture for each step. The last frame blends into frame 0, so the
// animation loops. With 3 frames, step 6 is half of frame 1 and half of frame 2, and step 11 is a
// quarter of frame 2 and three quarters of frame 0.
void BuildDisplacementMaps(TLandscape& land) {
    GLint units = 0;
    // The unit count is only logged; nothing below depends on it.
    gl.GetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS_ARB, &units);
    ErrMessage("VS3.0: Vertex texture units: %d\n", static_cast<int>(units));
    land.TexFoamNV40 = LandTexMan.Push(LoadTextureFromTga(LandTexPath("Water/FoamNV40.tga").c_str(), 0x2001Fu));

    // Only the count comes from the loaded frames. The pictures are read under the fixed
    // WaterNoise names in ReadWaterMaps, whatever prefix the map uses, so that many of them must
    // exist.
    int frames = land.WaterFrames;
    if (frames > kMaxDisplacementFrames) {
        ErrWarning("Loading Map: '%s': %i animated water frames, displacement maps made for the first %i", land.MapName,
                   frames, kMaxDisplacementFrames);
        frames = kMaxDisplacementFrames;
    }
    if (frames < 1) return;
    WaterMaps a, b;
    WaterMaps* current = &a;
    WaterMaps* next = &b;
    int S = 0;
    std::vector<uint8_t> heights, foams;
    std::vector<float> texels, level;
    for (int W = 0; W < 4 * frames; ++W) {
        const int k = W / 4;
        const float f = static_cast<float>(W % 4) * 0.25f;
        if (W == 0) ReadWaterMaps(0, *current, &S);
        if (W % 4 == 0) {
            // The former next frame becomes the current one, and the older pair is then
            // overwritten by the load below. Step 0 skips the swap because it has just loaded
            // current itself.
            if (W > 0) std::swap(current, next);
            ReadWaterMaps((k + 1) % frames, *next, &S);
        }
        const size_t n = static_cast<size_t>(S) * S;
        heights.resize(n);
        foams.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const float h = (next->height.data[i] * f + current->height.data[i] * (1.0f - f)) / 255.0f;
            // The power lowers middle heights and keeps 0 and 1 in place: 0.5 becomes about 0.31.
            // Both textures are built from these rounded bytes, so they agree with each other.
            heights[i] = ColorToByte(std::pow(h, 1.7f));
            foams[i] = ColorToByte((next->foam.data[i] * f + current->foam.data[i] * (1.0f - f)) / 255.0f);
        }
        const int mask = S - 1;
        // Masking wraps coordinates at both ends: with S = 512, x = -1 reads column 511 and x =
        // 512 reads column 0. This matches the GL_REPEAT wrapping and holds only because S is a
        // power of two.
        auto H = [&](int x, int y) { return heights[static_cast<size_t>(y & mask) * S + (x & mask)] / 255.0f; };

        // Displacement: (h, h right, h below, h right-below), a level at a time.
        const uint32_t disp = static_cast<uint32_t>(LandTexMan.NewTexture());
        land.TexWaterDisp[W] = static_cast<int32_t>(disp);
        BindLandTexture(disp);
        // Nearest filtering keeps the four packed heights exact. One fetch then returns all four
        // corners a shader needs to interpolate by itself.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        level.assign(n, 0.0f);
        for (int y = 0; y < S; ++y) {
            for (int x = 0; x < S; ++x) level[static_cast<size_t>(y) * S + x] = H(x, y);
        }
        // The limit of ten levels covers a 512-sided map down to 1 x 1.
        for (int L = 0, side = S; L < 10 && side >= 1; ++L, side /= 2) {
            if (L > 0) {
                // Each h the mean of the 2 x 2 under it.
                const int below = side * 2;
                // The reduction works in place: the write index y * side + x never passes the
                // first read index 4 * y * side + 2 * x, so no value is overwritten before it is
                // used. Going backwards through the rows would break this.
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        const size_t at = static_cast<size_t>(2 * y) * below + 2 * x;
                        level[static_cast<size_t>(y) * side + x] =
                            (level[at] + level[at + 1] + level[at + below] + level[at + below + 1]) * 0.25f;
                    }
                }
            }
            // The wrap mask shrinks with the level. At side 1 it is 0, so all four components hold
            // the same height.
            const int m = side - 1;
            auto L0 = [&](int x, int y) { return level[static_cast<size_t>(y & m) * side + (x & m)]; };
            texels.resize(static_cast<size_t>(side) * side * 4);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    float* t = &texels[(static_cast<size_t>(y) * side + x) * 4];
                    t[0] = L0(x, y);
                    t[1] = L0(x + 1, y);
                    t[2] = L0(x, y + 1);
                    t[3] = L0(x + 1, y + 1);
                }
            }
            gl.TexImage2D(GL_TEXTURE_2D, L, GL_RGBA32F_ARB, side, side, 0, GL_RGBA, GL_FLOAT, texels.data());
        }

        // Normal map: (h, gx, gy, foam).
        texels.resize(n * 4);
        for (int y = 0; y < S; ++y) {
            for (int x = 0; x < S; ++x) {
                float* t = &texels[(static_cast<size_t>(y) * S + x) * 4];
                t[0] = H(x, y);
                // Central differences lie in -1..1, so the stored slopes lie in 0.25..0.75 and
                // flat water gives 0.5. Keeping them inside 0..1 lets them survive the 8-bit
                // format used when float textures are not available.
                t[1] = (H(x + 1, y) - H(x - 1, y)) * 0.25f + 0.5f;
                t[2] = (H(x, y + 1) - H(x, y - 1)) * 0.25f + 0.5f;
                t[3] = foams[static_cast<size_t>(y) * S + x] / 255.0f;
            }
        }
        const uint32_t normal = static_cast<uint32_t>(LandTexMan.NewTexture());
        land.TexWaterNormal[W] = static_cast<int32_t>(normal);
        BindLandTexture(normal);
        // Must be set before the upload below, which triggers the building of the smaller levels
        // the minifying filter needs.
        if (GLExtensions.generateMipmap) gl.TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (RenderFlags & kRfTexAnisotropicExt) {
            gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(GLExtensions.maxAnisotropy, 2.0f));
        }
        gl.TexImage2D(GL_TEXTURE_2D, 0, GLExtensions.textureFloatATI ? GL_RGBA16F_ARB : GL_RGBA8, S, S, 0, GL_RGBA,
                      GL_FLOAT, texels.data());
    }
    CheckGLError("DMap");
}

// The level-0 RGBA pixels of a 2-D texture with their size.
std::vector<uint8_t> ReadTexture(uint32_t name, int* width, int* height) {
    BindLandTexture(name);
    GLint w = 0, h = 0;
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    *width = w;
    *height = h;
    // A texture without a level 0 reports size 0; the vector is then empty and nothing is read
    // back.
    std::vector<uint8_t> pixels(static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0) * 4);
    if (!pixels.empty()) gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace

void TFieldTreeMask::Clear() {
    bits.Clear();
    width = height = 0;
}

// All checks run before the mask is touched, so an early return leaves whatever the slot held
// before. A new load has to call Clear to be rid of an old mask. The code is used as an index
// unchecked and must be 0 to 31.
void BuildFieldTreeMask(int code, const char* fieldName) {
    TFieldTreeMask& mask = FieldTreeMask[code];
    std::string name = LowerName(fieldName);
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".tga") != 0) return;
    name = LandTexPath(name.substr(0, name.size() - 4) + ".tree.tga");
    if (!BufFile::Exists(name.c_str())) return;
    TPixelMap image;
    if (!image.Load(name.c_str()) || image.SizeX != 512 || image.SizeY != 512) return;
    mask.bits.Reset(512 * 64);
    mask.bits.count = 512 * 64;
    // The loop below only sets bits, so the bytes must start at zero. Each row takes 512 / 8 = 64
    // bytes.
    std::memset(mask.bits.data, 0, 512 * 64);
    for (int r = 0; r < 512; ++r) {
        for (int c = 0; c < 512; ++c) {
            // Column 13 goes to byte 1, bit 5 of its row, the layout that TFieldTreeMask::Bit
            // reads back. Pixel values of 128 and above set the bit.
            if (*image.At(c, r) >= 128) mask.bits.data[r * 64 + c / 8] |= static_cast<uint8_t>(1u << (c & 7));
        }
    }
    mask.width = mask.height = 512;
}

void BuildFieldSamples(TLandscape& land) {
    for (int m = 0; m < 32; ++m) {
        const float scale = land.FieldScale[m];
        // A scale of 0.5 gives 64 texels a side and a scale of 2 gives 16. The test for a positive
        // scale avoids dividing by zero and falls back to 32.
        const int t = scale > 0.0f ? static_cast<int>(32.0f / scale) : 32;
        TPixelBuffer& samples = land.FieldSamples[m];
        samples.Init(t, t, nullptr, 32);
        // The white fill is what remains when the texture has no square level of side t.
        std::memset(samples.data, 0xFF, static_cast<size_t>(t) * t * 4);
        BindLandTexture(static_cast<uint32_t>(land.FieldTex[m]));
        // Walks down the mip chain to the level whose width is t: for a 256-wide texture and t =
        // 64 that is level 2. A level that does not exist reports width 0, which ends the search.
        for (int level = 0; level < 16; ++level) {
            GLint w = 0, h = 0;
            gl.GetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
            if (w < 2) break;
            if (w != t) continue;
            // Only a square level fills the buffer exactly.
            gl.GetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
            if (h == t) gl.GetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, samples.data);
            break;
        }
    }
}

// The two variants share only their size. With fragment programs the texture is a lookup table
// over two independent coordinates; without them it is a vertical brightness ramp with a wavy
// alpha.
int32_t BuildFoamCurve() {
    constexpr int kSide = 512;
    std::vector<uint8_t> texels(static_cast<size_t>(kSide) * kSide * 4);
    if (WaterFragPrograms) {
        // The 1024 bytes are 512 pairs. Red and blue take the pair of the column, green and alpha
        // that of the row, so a single fetch at (u, t) looks up the curve for two inputs at once.
        const std::vector<uint8_t> pairs = ReadRaw(LandTexPath("Water/FoamCurve3.raw"), 1024);
        for (int t = 0; t < kSide; ++t) {
            for (int u = 0; u < kSide; ++u) {
                uint8_t* p = &texels[(static_cast<size_t>(t) * kSide + u) * 4];
                p[0] = pairs[2 * u];
                p[1] = pairs[2 * t];
                p[2] = pairs[2 * u + 1];
                p[3] = pairs[2 * t + 1];
            }
        }
    } else {
        for (int t = 0; t < kSide; ++t) {
            // The factor is 1 / 511, so the ramp reaches exactly 0 in the first row and about 1 in
            // the last.
            const uint8_t v = ColorToByte(static_cast<float>(t) * 0.0019569471f);
            for (int u = 0; u < kSide; ++u) {
                // The sine completes one period over the 512 columns, so the left and right edges
                // join without a seam. Alpha swings between 0.5 and 0.6.
                const float w = 0.5f + 0.05f * (1.0f + std::sin(static_cast<float>(u) * 0.0122718463f));
                uint8_t* p = &texels[(static_cast<size_t>(t) * kSide + u) * 4];
                p[0] = p[1] = p[2] = v;
                p[3] = ColorToByte(w);
            }
        }
    }
    return Upload(WaterFragPrograms ? 0x8040600Fu : 0x8040600Du, texels.data(), 4, kSide, kSide);
}

int32_t BuildPatternTexture(int wide) {
    const int width = wide ? 256 : 128, height = wide ? 128 : 64;
    const int cell = wide ? 8 : 4, inset = wide ? 2 : 0;
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height, 0);
    for (int n = 0; n < 512; ++n) {
        // The 512 patterns fill 32 columns by 16 rows. Pattern 37 is in column 5, row 1, so it
        // starts at texel (20, 4) in the small layout and at (42, 10) in the wide one.
        const int column = cell * (n % 32) + inset, row = cell * (n / 32) + inset;
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // Bit 3 * j + i lights column i of row j. Pattern 37 has bits 0, 2 and 5 set,
                // which light (0, 0), (2, 0) and (2, 1).
                if (n & (1 << (3 * j + i))) texels[static_cast<size_t>(row + j) * width + column + i] = 255;
            }
        }
    }
    return Upload(0x8040600Cu, texels.data(), 1, width, height);
}

void LoadWoodMiniMasks(TLandscape& land, const char* fileName) {
    TPixelMap masks;
    if (!masks.Load(fileName) || masks.SizeX != 16 || masks.SizeY != 256) {
        ErrInternal("WoodMiniMasks Load error ('%s' must be 16 x 256)", fileName);
    }
    for (int s = 0; s < 16; ++s) {
        // The image is a column of 16 masks, each 16 rows high, so row u of mask s is image row 16
        // * s + u. BuildMiniMaskAtlas finds its rows by the same index.
        for (int u = 0; u < 16; ++u) std::memcpy(land.WoodMiniMaskRows[16 * s + u], masks.At(0, u + 16 * s), 16);
    }
}

int MiniMaskClass(int index) {
    static const int T[16] = {0, 0, 0, 1, 0, 0, 2, 3, 0, 4, 0, 5, 6, 7, 8, 9};
    // Each half of the index gives a digit from 0 to 9, so classes run from 0 to 99. Index 0x73
    // gives T[3] + 10 * T[7] = 1 + 30 = 31. The masks keep the table lookups in range for any int.
    return T[index & 15] + 10 * T[(index >> 4) & 15];
}

// LoadWoodMiniMasks must have run, since the pixels come from WoodMiniMaskRows. The 256 pairs fall
// into 100 classes, and the first pair of a class, in index order, supplies the picture for all
// the others in it.
int32_t BuildMiniMaskAtlas(const TLandscape& land) {
    constexpr int kWidth = 256, kHeight = 512;
    std::vector<uint8_t> atlas(static_cast<size_t>(kWidth) * kHeight, 0);
    for (TMiniMaskSlot& s : MiniMaskSlots) s = TMiniMaskSlot{-1, 0, 0.0f, 0.0f};
    int nextSlot = 0;
    for (int W = 0; W < 256; ++W) {
        const int kind = MiniMaskClass(W);
        bool shared = false;
        for (int earlier = 0; earlier < W; ++earlier) {
            if (MiniMaskSlots[earlier].slot >= 0 && MiniMaskClass(earlier) == kind) {
                // Copies the whole slot, texture coordinates included, so readers need not know
                // that a picture is shared.
                MiniMaskSlots[W] = MiniMaskSlots[earlier];
                shared = true;
                break;
            }
        }
        if (shared) continue;
        const int k = nextSlot++;
        // Slots are 32 x 32, set 34 apart across and 33 down, so empty texels separate neighbours
        // when the atlas is filtered. Slot 9 is at column 68, row 34, giving u = 0.265625 and v =
        // 0.06640625. The last slot, 99, ends at row 494, inside the 512.
        const int column = 34 * (k % 7), row = 33 * (k / 7) + 1;
        const int a = W & 15, b = W >> 4;
        for (int r = 0; r < 32 && row + r < kHeight; ++r) {
            if (r >= 16) continue;  // rows 16..31 of a slot stay 0
            uint8_t* to = &atlas[static_cast<size_t>(row + r) * kWidth + column];
            // The mask of the low four index bits fills the left half of the slot and that of the
            // high four the right half.
            std::memcpy(to, land.WoodMiniMaskRows[16 * a + r], 16);
            std::memcpy(to + 16, land.WoodMiniMaskRows[16 * b + r], 16);
        }
        MiniMaskSlots[W] = TMiniMaskSlot{k, 0, static_cast<float>(column) / kWidth, static_cast<float>(row) / kHeight};
    }
    return Upload(0x8040400Cu, atlas.data(), 1, kWidth, kHeight);
}

int32_t BuildTreeLightMap() {
    constexpr int kSide = 256;
    std::vector<uint8_t> texels = ReadRaw(LandTexPath("Trees/LM4.raw"), kSide * kSide * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        uint8_t* p = &texels[i];
        // Texels with all four bytes 0x80 are kept as they are. Every other texel gets alpha 255
        // below, so the two kinds stay distinguishable.
        if (p[0] == 0x80 && p[1] == 0x80 && p[2] == 0x80 && p[3] == 0x80) continue;
        float n[3] = {p[0] / 128.0f - 1.0f, p[1] / 128.0f - 1.0f, p[2] / 128.0f - 1.0f};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A vector this short has no usable direction, and dividing by its length could divide by
        // zero. It is left as it is and packs to about 128 in each component.
        if (length > 0.001f) {
            for (float& v : n) v /= length;
        }
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(static_cast<int>(n[k] * 127.0f + 128.0f));
        p[3] = 255;
    }
    const int32_t texture = Upload(0x8040401Cu, texels.data(), 4, kSide, kSide);
    TreeLightBuilt = 1;
    return texture;
}

// Each level is computed afresh from the full-size picture instead of from the level above it. A
// texel looks at the 5 x 5 source pixels around its position, wrapping at the borders so that the
// result tiles.
void MakeOffsetTexture(uint32_t texture, int W, int H, const uint8_t* pixels, GLenum format) {
    if (W < 1 || H < 1) return;
    // Sized for level 0 and reused by the smaller levels, which are packed tightly from its start.
    std::vector<int8_t> buffer(static_cast<size_t>(W) * H * 2, 0);
    BindLandTexture(texture);
    auto blue = [&](int x, int y) {
        // In C++ the remainder keeps the sign of the dividend, so W is added and the remainder
        // taken again: with W = 64, x = -1 becomes 63.
        x = ((x % W) + W) % W;
        y = ((y % H) + H) % H;
        return static_cast<float>(pixels[(static_cast<size_t>(y) * W + x) * 4 + 2]) - 128.0f;
    };
    auto unit = [](float* v) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length > 0.0f) {
            for (int k = 0; k < 3; ++k) v[k] /= length;
        }
    };
    // (u x v) added into n.
    auto addCross = [](const float* u, const float* v, float* n) {
        n[0] += u[1] * v[2] - u[2] * v[1];
        n[1] += u[2] * v[0] - u[0] * v[2];
        n[2] += u[0] * v[1] - u[1] * v[0];
    };
    int level = 0;
    for (int w = W, h = H; w >= 1 && h >= 1; w /= 2, h /= 2, ++level) {
        // Offsets weaken with the square root of the size ratio: level 2, a quarter as wide, is
        // scaled by 0.5.
        const float f = std::sqrt(static_cast<float>(w) / static_cast<float>(W));
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                // Maps the level's texel back to the picture: at level 1 of a 256-wide one, column
                // 3 reads around column 6.
                const int X = c * W / w, Y = r * H / h;
                float S[5][5][3];
                for (int j = -2; j <= 2; ++j) {
                    for (int i = -2; i <= 2; ++i) {
                        float* s = S[j + 2][i + 2];
                        s[0] = static_cast<float>(i);
                        s[1] = static_cast<float>(j);
                        s[2] = blue(X + i, Y + j);
                    }
                }
                float N[3] = {0.0f, 0.0f, 0.0f};
                for (int j = -2; j <= 1; ++j) {
                    for (int i = -2; i <= 1; ++i) {
                        const float* P = S[j + 2][i + 2];
                        const float* Q = S[j + 2][i + 3];
                        const float* R = S[j + 3][i + 2];
                        const float* T = S[j + 3][i + 3];
                        float a[3], b[3], c2[3], d[3];
                        for (int k = 0; k < 3; ++k) {
                            a[k] = R[k] - P[k];
                            b[k] = Q[k] - P[k];
                            c2[k] = R[k] - T[k];
                            d[k] = Q[k] - T[k];
                        }
                        unit(a);
                        unit(b);
                        unit(c2);
                        unit(d);
                        addCross(a, b, N);
                        addCross(c2, d, N);
                    }
                }
                int8_t* out = &buffer[(static_cast<size_t>(r) * w + c) * 2];
                out[0] = static_cast<int8_t>(static_cast<int>(N[0] * f * 6.25f) & 0xFF);
                out[1] = static_cast<int8_t>(static_cast<int>(N[1] * f * 6.25f) & 0xFF);
            }
        }
        gl.TexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), w, h, 0, format, GL_BYTE, buffer.data());
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

// Loads the frames first, because their count steers the later stages. A missing or unreadable
// file ends the sequence without raising an error here.
void LoadAnimatedWater(TLandscape& land, const char* prefix) {
    const bool tl = LandTLMode != 0;
    // Frames: each complete frame has its noise (unless fragment programs
    // make the water), and on the vertex-buffer path its Dot3 and caustic maps.
    land.WaterFrames = 0;
    for (int m = 0; m < 32; ++m) {
        const std::string frame = Printf("%s%s%02i%s", kLandTexDir, prefix, m, ".tga");
        const std::string dot3 = Printf("%s%s%02i%s", kLandTexDir, prefix, m, "Dot3.tga");
        const std::string caustic = Printf("%s%s%02i%s", kLandTexDir, prefix, m, "Caustic.tga");
        // The files of the frame with their textures and flags, in order.
        struct Part {
            const std::string* name;
            int32_t* texture;
            uint32_t flags;
        };
        std::vector<Part> parts;
        if (!WaterFragPrograms) parts.push_back({&frame, &land.TexWaterFrame[m], 0x1Fu});
        if (tl) {
            parts.push_back({&dot3, &land.TexWaterDot3[m], 0x8000201Fu});
            parts.push_back({&caustic, &land.TexWaterCaustic[m], 0x1Fu});
        }
        const std::string* failed = nullptr;
        // A frame counts only when all its parts load. If one fails, textures already loaded for
        // that frame stay with LandTexMan, but their slots lie beyond WaterFrames.
        for (const Part& part : parts) {
            try {
                if (!BufFile::Exists(part.name->c_str())) {
                    failed = part.name;
                    break;
                }
                *part.texture = LandTexMan.Push(LoadTextureFromTga(part.name->c_str(), part.flags));
            } catch (const EngineError&) {
                failed = part.name;
                break;
            }
        }
        if (failed) {
            // Only a failure at frame 0 is worth a warning; a later one is how the end of the
            // sequence is found. If frame 5 is missing, WaterFrames stays at 5 for frames 0 to 4.
            if (m == 0) {
                ErrWarning("Loading Map: '%s', sections [APPENDIX]: animated water noise load failed at '%s'!",
                           land.MapName, failed->c_str());
            }
            break;
        }
        land.WaterFrames = m + 1;
    }
    if (!tl) return;

    // Offset maps of the texture-shader and ATI paths.
    if (land.WaterFrames >= 1 && ((RenderFlags & kRfTextureShaderNV) || WaterAtiShaders) && !WaterFragPrograms) {
        for (int m = 0; m < land.WaterFrames; ++m) {
            int w = 0, h = 0;
            const std::vector<uint8_t> pixels = ReadTexture(static_cast<uint32_t>(land.TexWaterFrame[m]), &w, &h);
            const int32_t offset = LandTexMan.NewTexture();
            MakeOffsetTexture(static_cast<uint32_t>(offset), w, h, pixels.data(),
                              WaterAtiShaders ? GL_DUDV_ATI : GL_DSDT_NV);
            land.TexWaterOffset[m] = offset;
        }
    }

    land.TexNormCube = LandTexMan.NewTexture();
    // Zero stands for no cube on the paths that skip BuildEnvCubes.
    land.TexEnvCube[0] = land.TexEnvCube[1] = 0;
    if (WaterAtiShaders || WaterFragPrograms) {
        BuildEnvCubes(land);
        CreateWaterPBuffers(land);
        // Needs WaterFrames from the loop above, and makes nothing when it is 0.
        if (GLExtensions.vertexProgram3NV) BuildDisplacementMaps(land);
    }
    FillNormCube(static_cast<uint32_t>(land.TexNormCube));
    for (int32_t& word : land.CubeWork) word = 0;
}

// Works in two passes, because each output texel also holds its right and lower neighbours, noise
// included. Those values must all be final before they are packed.
int32_t BuildShoreMap(TLandscape& land) {
    constexpr int kSide = 512;
    const float P = land.PixelSize;
    const int W = land.SizeXpix(), Hh = land.SizeYpix();
    std::vector<float> s(static_cast<size_t>(kSide) * kSide);
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const float x = land.PixelToWorldX(static_cast<float>(c) * static_cast<float>(W) / kSide);
            // Rows are flipped: row 0 samples the high end of the map's pixel rows and row 511
            // samples pixel row 0.
            const float y = land.PixelToWorldY(static_cast<float>(kSide - 1 - r) * static_cast<float>(Hh) / kSide);
            // The centre weighs 4 and the four points one map pixel away weigh 1 each, hence the
            // division by 8. Dividing by 255 as well turns five readings of 255 into 1.
            float v = (4.0f * land.NoWaterAt(x, y) + land.NoWaterAt(x, y + P) + land.NoWaterAt(x, y - P) +
                       land.NoWaterAt(x + P, y) + land.NoWaterAt(x - P, y)) /
                      8.0f / 255.0f;
            // Noise fades as the land share grows: up to 0.25 at v = 0, up to 0.125 at v = 0.25
            // and none from 0.5 on. RandUnit is called for every texel even where its factor is 0,
            // so the amount of random numbers used does not depend on the map.
            v += std::clamp(1.0f - 2.0f * v, 0.0f, 1.0f) * RandUnit() * 0.25f;
            s[static_cast<size_t>(r) * kSide + c] = v;
        }
    }
    std::vector<float> texels(s.size() * 4);
    // Neighbours beyond the last row or column repeat the edge texel instead of wrapping, since
    // opposite sides of a map are unrelated.
    auto S = [&](int c, int r) { return s[static_cast<size_t>(std::min(r, kSide - 1)) * kSide + std::min(c, kSide - 1)]; };
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            float* t = &texels[(static_cast<size_t>(r) * kSide + c) * 4];
            t[0] = S(c, r);
            t[1] = S(c + 1, r);
            t[2] = S(c, r + 1);
            t[3] = S(c + 1, r + 1);
        }
    }
    const int32_t texture = LandTexMan.NewTexture();
    BindLandTexture(static_cast<uint32_t>(texture));
    // Unfiltered fetches keep the four packed values apart, and a filter without mipmaps is
    // required because only level 0 is uploaded.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, kSide, kSide, 0, GL_RGBA, GL_FLOAT, texels.data());
    return texture;
}
