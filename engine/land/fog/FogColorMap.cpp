/*
 * Gets the face and fog buffers and both texture name sets ready for a refill from face 0, row 0,
 * and packs fog map samples into one integer.
 */
#include "land/fog/FogColorMap.h"

#include <initializer_list>

uint32_t FogColorMap::Sample(float u, float v) const {
    const Rgb8 c = FogPixels.SampleRGB(u, v);
    return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16;
}

int FogColorMap::Init(const int32_t* names, int size) {
    Size = size;
    Force = 1;
    Face = 0;
    Row = 0;
    for (TPixelBuffer* buffer : {&FacePixels, &FogPixels}) {
        // A buffer already of this size keeps its storage and pixels.
        if (buffer->data && (buffer->width != size || buffer->height != size)) buffer->Free();
        if (!buffer->data) buffer->Init(size, size, nullptr, 24);
    }
    for (int i = 0; i < 7; ++i) {
        FrontTex[i] = names[i];
        BackTex[i] = names[7 + i];
    }
    FrontCurrent = FrontTex[0];
    BackCurrent = BackTex[0];
    return size;
}
