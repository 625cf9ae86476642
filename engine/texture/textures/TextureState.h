// State of the texture module that the render manager and its settings
// change.
#pragma once

#include <cstdint>

class TVirtualTexture2D;

// Upload options: 0x2 full 32-bit internal formats (clear: 16-bit), 0x4 ARB
// compression wanted, 0x200 drop alpha, 0x800000 convert to grey. 2 at load.
extern int32_t TexUploadOptions;

// The texture applied last (null after every state reset).
extern TVirtualTexture2D* CurrentTexture;

// Marks every loaded texture for upload again with the current filter
// settings: the stamp moves on, and a texture whose own stamp differs gives
// its parameters to GL again before it is next applied.
void MarkTexturesForUpload();
extern int32_t TextureUploadStamp;
