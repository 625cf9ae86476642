// The landscape's light colour as the meshes and effects ask for it.
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "render/lighting/Sun.h"
#include "texture/pixels/PixelOps.h"

uint32_t LandLightColorRGB() {
    if (!LandIsLoaded()) return 0x00FFFFFFu;
    TLandLight& light = Landscape.Light;
    light.SunDir = SunState.toSun;
    light.SunDir.NormalizeGetLength();
    light.Compute(0);
    // Half the light colour (0..255) as bytes.
    const uint32_t r = ColorToByte(light.Color.x * (1.0f / 255.0f) * 0.5f);
    const uint32_t g = ColorToByte(light.Color.y * (1.0f / 255.0f) * 0.5f);
    const uint32_t b = ColorToByte(light.Color.z * (1.0f / 255.0f) * 0.5f);
    return 0xFF000000u | b << 16 | g << 8 | r;
}
