/*
 * Loads an 8-bit image into the map, turning a failure while opening, checking or decoding into a
 * warning and a 0 result.
 */
#include "land/layers/PixelMap.h"

#include "texture/images/Decoder.h"
#include "texture/textures/TexFlags.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureLoaders.h"

int TPixelMap::Load(const char* path) {
    // The texture loaders' shared reader ("GetTxrForLoading(): No Memory for
    // createTexture" when it cannot be made).
    TTexture2D* reader = GetTxrForLoading();
    try {
        Decoder decoder;
        int64_t size = 0;
        int w = 0, h = 0;
        const uint32_t kind = reader->OpenImage(decoder, path, &size, &w, &h) & kTexKindMask;
        // This check precedes Create, so an image of the wrong kind leaves the map's old size and
        // contents in place.
        if (kind != kTexKindAlpha) ErrInternal("Invalid image type (need in 8 bit alpha).");
        Create(w, h);
        decoder.Read(data, w * h, 0, h);
    } catch (...) {
        ErrWarning("TPixelMap::Load('%s')-Error", path);
        return 0;
    }
    return 1;
}
