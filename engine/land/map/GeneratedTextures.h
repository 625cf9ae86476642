// The textures and masks a map load computes rather than reads: tree masks of
// field textures, colour samples of the land-type textures, the foam curve,
// the bit-pattern textures, the wood mini-mask atlas, the tree light map, the
// animated water (frames, offset maps, environment and normalisation cubes,
// displacement maps) and the shore map. Every texture made here is owned by
// the landscape texture manager. The map loader says when each is built.
//
// Names of textures under "MAPS/_Tex/" are given without that prefix. A
// missing input file raises the file's error (the load ends), except where
// a function says otherwise. Engine thread, main context current.
#pragma once

#include "foundation/containers/TArray.h"
#include "render/gl/GL.h"

#include <cstdint>

class TLandscape;

// Bit masks of where trees may stand on a field texture (512 x 512, rows of
// 64 bytes, bit c & 7 of byte r x 64 + c / 8), per land type code.
struct TFieldTreeMask {
    TArray<uint8_t> bits;
    int32_t width = 0;
    int32_t height = 0;

    int Bit(int c, int r) const { return (bits.data[r * 64 + c / 8] >> (c & 7)) & 1; }
    void Clear();
};
extern TFieldTreeMask FieldTreeMask[32];
// 1 for a land-type texture whose lower-cased name holds "field" and not "air".
extern int32_t FieldFlag[32];

// The atlas slot of each pair of wood mini masks (index W: masks W & 15 and
// W >> 4): slot (-1 none), a second int (0) and the slot's texture
// coordinates.
struct TMiniMaskSlot {
    int32_t slot;
    int32_t second;
    float u;
    float v;
};
extern TMiniMaskSlot MiniMaskSlots[256];
// 1 once the tree light map was built.
extern int32_t TreeLightBuilt;

// The tree mask of a code from the ".tree.tga" beside its texture (the
// lower-cased name with its final ".tga" replaced); nothing when there is
// none or it is not 512 x 512.
void BuildFieldTreeMask(int code, const char* fieldName);
// FieldSamples[m]: (32 / FieldScale[m])-sided RGBA buffers filled with
// 0xFFFFFFFF, then with the mip level of that size of FieldTex[m].
void BuildFieldSamples(TLandscape& land);
// The 512 x 512 foam curve (from "Water/FoamCurve3.raw" with water fragment
// programs, else computed). Returns the texture.
int32_t BuildFoamCurve();
// The 3 x 3 bit patterns of the 512 indices: cells of 4 x 4 in 128 x 64
// texels, or of 8 x 8 (the pattern at (2, 2)) in 256 x 128. Returns the
// texture.
int32_t BuildPatternTexture(int wide);
// WoodMiniMaskRows from the 16 x 256 WoodMiniMasks image of the map.
void LoadWoodMiniMasks(TLandscape& land, const char* fileName);
// T[W & 15] + 10 T[W >> 4], the class of a mini-mask pair.
int MiniMaskClass(int index);
// The 256 x 512 atlas of the mini-mask pairs, one slot per class, and
// MiniMaskSlots. Returns the texture.
int32_t BuildMiniMaskAtlas(const TLandscape& land);
// The tree light map from "Trees/LM4.raw". Returns the texture.
int32_t BuildTreeLightMap();
// A two-component signed offset texture (GL_DSDT_NV or GL_DUDV_ATI) with its
// mip chain from the blue channel of a W x H RGBA picture.
void MakeOffsetTexture(uint32_t texture, int W, int H, const uint8_t* pixels, GLenum format);
// The animated water of a map whose WaterNoiseAnimStart names a "00.tga"
// frame sequence, 'prefix' being the lower-cased name cut before "00.tga":
// frames, offset maps, cube maps, pbuffers and displacement maps, each under
// its own conditions (the classic path loads only the frames).
void LoadAnimatedWater(TLandscape& land, const char* prefix);
// The shore map (512 x 512 float texels of the land share around each
// point). Returns the texture.
int32_t BuildShoreMap(TLandscape& land);
