// TPixelMap: an 8-bit image layer of the landscape (heights, land types,
// masks and noise), one byte per pixel, row 0 first as the image file stores
// it top-down.
#pragma once

#include "land/layers/TArray2D.h"

#include <cstdint>

class TPixelMap : public TArray2D<uint8_t> {
public:
    // Reads an 8-bit single-channel image file (any format the decoder
    // reads) into the map through the texture loaders' shared reader
    // (GetTxrForLoading, made on first use; failing to make it raises). 1 on
    // success; on any other failure the warning "TPixelMap::Load('%s')-Error"
    // and 0, the map then holding whatever the failed read left.
    int Load(const char* path);
};
