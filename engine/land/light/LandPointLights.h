// The landscape's point lights: this frame's point lights (street lamps,
// fires) copied from the render manager's list when the landscape draws, so
// that its splats, the forest and the host's queries see the same lights for
// the rest of the frame. At most kCapacity; when full, the last record is
// overwritten.
#pragma once

#include "land/LandState.h"
#include "render/lighting/LightPoint.h"

#include <cstdint>

struct TLandPointLights {
    static constexpr int kCapacity = 32;
    // Copies of the frame's lights, and what the drawing asks of each.
    TLightPoint lights[kCapacity];
    LandPointLight views[kCapacity];
    int32_t count = 0;

    // The frame's lights (LightPoint_RenderList) into the list.
    void CopyFrameLights();
    void Clear() { count = 0; }
};

extern TLandPointLights LandLights;
