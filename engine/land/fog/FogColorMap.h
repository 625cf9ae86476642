// The sky-light cube and the fog colour map of the landscape light state:
// RGB images of the colours seen around the eye. The fog colour map is
// centred under the eye; a world offset (dx, dy) from the eye maps to the
// normalised position (dx k + 0.5, dy k + 0.5).
#pragma once

#include "texture/pixels/PixelBuffer.h"

#include <cstdint>

class FogColorMap {
public:
    // Side of the cube faces.
    int32_t Size = 256;
    TPixelBuffer FacePixels;  // one face being computed, RGB
    TPixelBuffer FogPixels;   // the fog colour map, RGB
    // Texture names of the six cube faces and the fog colour map: the set
    // drawn and the set being filled.
    int32_t FrontTex[7] = {};
    int32_t BackTex[7] = {};
    // The first name of each set (the set's "current" texture).
    int32_t FrontCurrent = 0;
    int32_t BackCurrent = 0;
    // Position of the incremental update.
    int32_t Face = 0;
    int32_t Row = 0;
    // Set when the colours must be computed again from the start.
    uint8_t Force = 0;
    // The running cycle computes (decided at its start).
    uint8_t Recompute = 0;

    // A new map's start: the face size, the map marked for refilling, the
    // update position cleared; each pixel buffer of another size freed, each
    // missing one made (size x size RGB; a side that is no power of two
    // raises "TPixelBuffer:: Init() - sizes are Not power of 2"); names 0..6
    // the front set and 7..13 the back set. Returns the size.
    int Init(const int32_t* names, int size);

    // Packed RGB (red in the low byte) of the fog colour map at normalised
    // (u, v), bilinear with 8-bit fractions, clamped to the map's edge; black
    // while the map has no pixels.
    uint32_t Sample(float u, float v) const;
};
