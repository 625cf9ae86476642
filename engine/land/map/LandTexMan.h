// TLandTexMan: the owner of every GPU resource a map load makes (textures,
// the records of sun-shaded textures, vertex buffers, the two pbuffers), so
// that the next load, and library unload, release them all at once.
//
// Beside it the texture loaders of the map loader: LoadTextureFromTga (one
// picture into a new texture, recorded when it was shaded from its ".BumpH"
// height map) and its list variants, which also give the texture to the
// manager; and the 5-6-5 dithering of RGB pictures.
//
// Engine thread only.
#pragma once

#include "foundation/containers/TArray.h"
#include "render/pbuffer/PBuffer.h"
#include "texture/pixels/PixelBuffer.h"

#include <cstdint>
#include <string>

class TVBO;

// A texture shaded from its ".BumpH" height map with the light direction, to
// be shaded again when the sun moves.
struct TBumpListItem {
    static constexpr int kNameSize = 128;
    char name[kNameSize];
    int32_t texture;
    // TexReloadGroup at load: 1 for the animated water frames.
    int32_t group;
    int32_t flags;
};

class TLandTexMan : public TArray<int32_t> {
public:
    TLandTexMan();
    ~TLandTexMan() override;

    // Appends texture names to the owned list; returns the name.
    int32_t Push(int32_t texture);
    void Append(const int32_t* textures, int n);
    // A new GL texture name, owned.
    int32_t NewTexture();
    // Adds a vertex buffer to free at the next release.
    void AddBuffer(TVBO* buffer);

    // Deletes every owned texture, empties the display-list, query and record
    // lists, frees every listed vertex buffer and destroys both pbuffers (GL
    // objects only while a GL context exists).
    void Release();

    TArray<TBumpListItem> records;
    // Lists the engine never fills (emptied with the others).
    TArray<int32_t> displayLists;
    TArray<int32_t> queries;
    TArray<TVBO*> buffers;
    TPBuffer reflection;
    TPBuffer cube;
};

extern TLandTexMan LandTexMan;

// Landscape-wide group number written into the bump records: 1 while the
// map loader loads the animated water, else 0.
extern int32_t TexReloadGroup;
// The sun direction the last map load shaded its textures with (0 at load).
extern float LastBumpLightDir[3];

// One picture into a new texture with a texture flag word; a texture shaded
// from its height map gets a bump record. The texture is not owned: the
// caller pushes it. A failed load raises "LoadTextureFromTga('%s')".
int32_t LoadTextureFromTga(const char* name, uint32_t flags);

// The list variants: flags chosen by the variant and mip, the texture owned.
//   A 1F / 0F (water noise, water), B 2001F / 2000F (reflection map),
//   C 8000201F / 8000200F (roads), D 1C / 0C (flash light map).
enum class TexList { A, B, C, D };
int32_t LoadTextureFromTga(const char* name, TexList variant, int mip);
uint32_t TexListFlags(TexList variant, int mip);

// The folder of every landscape texture name, and a name's file in it.
extern const char* const kLandTexDir;
std::string LandTexPath(const std::string& name);
// A name in lower case (the loader finds and cuts name endings so).
std::string LowerName(const char* name);
// Binds a texture to GL_TEXTURE_2D; the render manager's bound texture
// follows.
void BindLandTexture(uint32_t name);

// Error diffusion of an RGB picture (rows of width x 3 bytes) to 5-6-5
// levels in place. Rows wider than 512 pixels: a warning, and only the first
// 512 columns are dithered.
void DitherRGBToHiColor(uint8_t* rgb, int width, int rows);
// The bit of the dither's noise constant that the next pixel takes (0..30):
// one counter for all calls, advancing by one a pixel and channel.
extern int32_t DitherNoiseBit;

// The texture flags of the landscape's computed pictures (sky cube faces,
// fog colour map, light map): linear filters, no mipmaps, clamped, never
// degraded or compressed.
constexpr uint32_t kSkyTexFlags = 0x8040200Cu;
// Uploads an RGB pixel buffer into the texture with kSkyTexFlags, first
// dithered to 5-6-5 levels when asked. Nothing for texture 0 or an empty
// buffer.
void UploadPixelBuffer(int32_t texture, TPixelBuffer& buffer, int dither);
