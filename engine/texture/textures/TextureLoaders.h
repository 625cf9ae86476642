// Plain GL textures that no engine object owns: the landscape's layer, tile
// and detail textures and those the host asks for through Mat. They all
// upload through one scratch TTexture2D, so they share its upload (formats,
// mipmaps, degradation, compression); the caller keeps only the GL name and
// deletes it with DeleteTextureID. The scratch texture makes these loaders
// strictly sequential (engine thread only).
//
// Every loader catches its failures (already reported when they arose) and
// gives 0 or null; a GL name it made for a load that failed is deleted again.
#pragma once

#include <cstdint>

class TTexture2D;

// The scratch texture, made on first use ("GetTxrForLoading(): No Memory for
// createTexture" when it cannot be) and kept for the life of the library.
TTexture2D* GetTxrForLoading();

// Uploads pixels (kind 1 to 6, of which only the bytes per pixel count: 5
// and 6 upload as kind 1) into an existing GL name. 1, or 0 after a failure.
int LoadTextureFromData(uint32_t layerFlags, uint8_t* pixels, int kind, int width, int height, uint32_t glName);
// The same into a new GL name, stored through outName before the upload
// (0 again after a failure).
int CreateTextureFromData(uint32_t layerFlags, uint8_t* pixels, int kind, int width, int height, uint32_t* outName);

// Size and pixel kind of an image file without uploading it; the outs are 0
// first. A palette of other than 256 entries only warns. 1, or 0.
int TextureImageInfo(const char* fileName, int* outWidth, int* outHeight, int* outKind);

// ---- Bump shading of landscape textures ----
struct TBumpLight {
    float direction[3];
    int32_t enabled;
    int32_t averageMode;
};
// (0, 0, 1), off, not averaged at load.
extern TBumpLight BumpLight;
// While set, TGAFile_LoadTexture fills the GL name the caller passes in.
extern int32_t ReuseTextureName;
// 1 when the last TGAFile_LoadTexture shaded its texture.
extern int32_t BumpApplied;

// Stores the direction (normalised when longer than 0.001) and switches
// shading on; null switches it off.
void SetBumpLightDir(const float* direction);
void SetBumpAverageMode(int on);

// Loads a picture into a GL texture: a new name stored through glName, or
// the name there while ReuseTextureName is set. While shading is on, a
// height map beside it (the name's ".tga" replaced by ".BumpH") shades it.
// The outs are the picture's size, shifted by the landscape texture quality
// unless tfNoDegradation. 1, or 0 with both outs 0.
int TGAFile_LoadTexture(const char* fileName, uint32_t layerFlags, uint32_t* glName, int* outWidth, int* outHeight);

// Cuts a picture into tiles of tileWidth x tileHeight overlapping by twice
// the border (edge texels repeated beyond the picture) and loads each into a
// new GL name. Returns the names, tile rows top-down, each left to right
// (the caller deletes the array with delete[]), with their count and the
// picture's size; null and zeros after a failure.
uint32_t* TGAFile_LoadTextureAsArray(const char* fileName, uint32_t layerFlags, int tileWidth, int tileHeight,
                                     int border, int* outCount, int* outWidth, int* outHeight);
