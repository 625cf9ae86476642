#include "land/fog/FogColorMap.h"

uint32_t FogColorMap::Sample(float u, float v) const {
    const Rgb8 c = FogPixels.SampleRGB(u, v);
    return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16;
}
