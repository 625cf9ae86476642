// TLandLight: the landscape's light state. It holds what the host says of the
// sky (astronomic values, sun and moon directions), the colours of the sky
// cycle and the fog colour map, and computes the colour of the sky and of the
// light seen along one direction (Compute): a blend of a zenith and a horizon
// colour by elevation, warmed near a low sun, with glows around the sun and
// the moon. Colours are 0..255 per component.
#pragma once

#include "foundation/math/Vec3f.h"
#include "land/fog/FogColorMap.h"

#include <cstdint>

class TLandLight {
public:
    static constexpr int kStarPairs = 14;
    static constexpr int kStars = 100;

    TLandLight();

    // The five values of Landscape.setAstronomic; the fifth is the moon phase
    // (0..1, full at 0.5).
    float Astronomic[5];
    // The map's water is the Pacific kind.
    int32_t PacificWater = 0;
    // Average fog colour of the frame (0..1) and the haze of the fog density.
    float AverageFogColor[3];
    float Haze = 0.0f;
    int32_t SkyTexturesChanged = 0;
    FogColorMap FogMap;
    // Altitude of the last recomputation of the sky colours (0..8000 m).
    float LastAltitude = 0.0f;
    // Brightness factor of the sky colours (0.075..1).
    float Brightness = 0.0f;
    // Horizon bias of the low view: +-0.01 while cube faces are computed.
    float HorizonBias = 0.0f;
    // The base colour triples: horizon, zenith at sea level, low view, zenith
    // at 8000 m; a new light starts with kBaseColorTriples.
    Vec3f ColorTriples[4];
    static const Vec3f kBaseColorTriples[4];
    // Derived by the sky cycle: first triple x brightness, the zenith blend x
    // brightness, the plain third triple.
    Vec3f HorizonColor{0.0f, 0.0f, 0.0f};
    Vec3f ZenithColor{0.0f, 0.0f, 0.0f};
    Vec3f LowColor{0.0f, 0.0f, 0.0f};
    Vec3f LightDir;
    // Star directions: the first kStarPairs from fixed (p, q) as (p, 1, q),
    // the rest from the run time's rand; unit vectors.
    float StarPairs[kStarPairs][2];
    Vec3f StarDirs[kStars];

    // The query direction (unit; Compute replaces its z by |z|), the sun and
    // moon directions (unit).
    Vec3f Direction{0.0f, 0.0f, 1.0f};
    Vec3f SunDir{0.0f, 0.0f, 1.0f};
    Vec3f MoonDir{0.0f, 0.0f, 1.0f};
    // Work vectors: the flattened view and sun or moon directions.
    Vec3f FlatView{0.0f, 0.0f, 0.0f};
    Vec3f FlatLight{0.0f, 0.0f, 0.0f};
    // The colour computed last.
    Vec3f Color{0.0f, 0.0f, 0.0f};

    // The time of the last recomputation of the sky colours (seconds of the
    // frame's real time), taken at the first step of the cycle.
    float LastSkyTime = 0.0f;
    int32_t SkyTimeSet = 0;

    // The colour along Direction into Color; flag 1 leaves out the sun and
    // moon discs.
    void Compute(int flag);
    // Color / 255.
    void ColorToUnit(Vec3f& out) const;

    // One step of the sky-light cycle (land/light/SkyLightCycle.cpp): eight
    // rows of a cube face, or at the cycle's end the horizon rings, the
    // average fog colour and the fog colour map; the filled set replaces the
    // drawn one when the cycle recomputed. Whether it recomputes is decided
    // at the cycle's start: forced, the eye more than 200 m from the altitude
    // of the last recomputation, or more than 120 s since it. Without pixel
    // buffers (no map yet) the cycle only counts its rows.
    void UpdateSkyAndLight(float altitude);
    // No cycle in progress (face and row 0).
    int IsCubeUpdated() const { return FogMap.Face == 0 && FogMap.Row == 0 ? 1 : 0; }
    // The drawn set's fog colour map texture (the seventh of the set, after
    // the six cube faces).
    int32_t FogTexture() const { return FogMap.FrontTex[6]; }
};

// Each of the three components (0..255) / 255 as a byte by ColorToByte.
void ColorToBytes3(const Vec3f& colour, uint8_t* out);
