// State of the texture module that the render manager, the materials and the
// natives share.
#pragma once

#include <cstdint>

class TPalette;

// Upload options: 0x2 full 32-bit internal formats (clear: 16-bit), 0x4 ARB
// compression wanted, 0x200 drop alpha, 0x800000 convert to grey. 2 at load.
extern int32_t TexUploadOptions;

enum : int32_t {
    kUploadFull32Bit = 0x2,
    kUploadCompressARB = 0x4,
    kUploadDropAlpha = 0x200,
    kUploadGrey = 0x800000,
};

// The layer flags a texture loaded by name is created with: set while a
// material, Mat.Set or a ReLoad loads one; 0 at all other times.
extern uint32_t PendingTexFlags;

// The palette last given to GL with glColorTableEXT (null after every state
// reset). Only compared, never read through.
extern TPalette* LastColorTable;

// GL texture names are deleted only while this is on (Mat.enableDeleteTextureID).
extern int32_t TextureDeleteEnabled;

// Marks every loaded texture for upload again with the current filter
// settings: the stamp moves on, and a texture whose own stamp differs gives
// its parameters to GL again before it is next applied.
void MarkTexturesForUpload();
extern int32_t TextureUploadStamp;

// Forgets the name as the bound texture of the render manager's state cache
// and, while TextureDeleteEnabled, deletes it.
void DeleteTextureID(uint32_t glName);
