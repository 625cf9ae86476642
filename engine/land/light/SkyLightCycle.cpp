// The sky-light cycle: the colours of the six sky cube faces and of the fog
// colour map around the eye, computed with the light model a few rows a
// frame into the set of textures being filled, which replaces the drawn set
// when a whole cycle is done.
//
// A cycle is 6 x n / 8 face steps (n the face side) and one final step. Only
// a cycle that starts with a reason to recompute does the work; the others
// only count their rows, so the decision is never taken mid-cycle.
#include "effects/CloudLayerState.h"
#include "foundation/sys/EngineTime.h"
#include "land/LandState.h"
#include "land/light/LandLight.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRingSize = 1024;
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr int kRowsPerStep = 8;

// The direction of texel (j, i) of a face before normalising; b = n / 2.
Vec3f FaceDirection(int face, float b, float j, float i) {
    switch (face) {
    case 0: return Vec3f{b - j, b - i, b};
    case 1: return Vec3f{b - j, i - b, -b};
    case 2: return Vec3f{j - b, b, b - i};
    case 3: return Vec3f{b - j, -b, b - i};
    case 4: return Vec3f{-b, j - b, b - i};
    default: return Vec3f{b, b - j, b - i};
    }
}

}  // namespace

void ColorToBytes3(const Vec3f& colour, uint8_t* out) {
    constexpr float k = 1.0f / 255.0f;
    out[0] = ColorToByte(colour.x * k);
    out[1] = ColorToByte(colour.y * k);
    out[2] = ColorToByte(colour.z * k);
}

void TLandLight::UpdateSkyAndLight(float a) {
    FogColorMap& map = FogMap;
    const int n = map.Size;
    const float b = static_cast<float>(n / 2);
    SkyTexturesChanged = 0;
    HorizonBias = 0.0f;

    if (map.Face == 0 && map.Row == 0) {
        const float t = static_cast<float>(TimeNow(1)) * 0.001f;
        if (!SkyTimeSet) {
            LastSkyTime = t;
            SkyTimeSet = 1;
        }
        map.Recompute = map.Force || std::fabs(LastAltitude - a) > 200.0f || std::fabs(LastSkyTime - t) > 120.0f;
        if (map.Recompute) {
            LastSkyTime = t;
            LastAltitude = std::clamp(a, 0.0f, 8000.0f);
            const float g = std::clamp((SunDir.z + 0.11f) * 3.2f, -0.85f, 1.0f);
            Brightness = (g + 1.0f) * 0.5f;
            const float off = std::fabs(SunDir.z - 0.15f);
            Haze = off < 0.25f ? 1.0f - 4.0f * off : 0.0f;
            if (Astronomic[3] > 12.0f) Haze = 0.0f;
        }
    }
    const bool recompute = map.Recompute != 0;

    if (recompute) {
        ZenithColor.Lerp(ColorTriples[1], ColorTriples[3], LastAltitude / 8000.0f);
        ZenithColor.Scale(Brightness, ZenithColor);
        LowColor = ColorTriples[2];
        ColorTriples[0].Scale(Brightness, HorizonColor);
    }

    if (map.Face < 6) {
        const int last = std::min(map.Row + kRowsPerStep, n);
        if (recompute) {
            HorizonBias = LandTLMode ? -0.01f : 0.01f;
            if (map.FacePixels.data) {
                for (int i = map.Row; i < last; ++i) {
                    for (int j = 0; j < n; ++j) {
                        Vec3f d = FaceDirection(map.Face, b, static_cast<float>(j), static_cast<float>(i));
                        if (d.LengthSq() > 0.001f * 0.001f) d.Normalize();
                        Direction = d;
                        Compute(0);
                        ColorToBytes3(Color, map.FacePixels.AtWrapped(j, i));
                    }
                }
            }
            HorizonBias = 0.0f;
            if (last >= n) UploadPixelBuffer(map.BackTex[map.Face], map.FacePixels, 0);
        }
        if (last >= n) {
            map.Face++;
            map.Row = 0;
        } else {
            map.Row = last;
        }
        return;
    }

    // The cycle's final step.
    const float ring = CloudTypeAtLoad > 4 ? 0.6f : 1.0f;
    if (recompute) {
        // The horizon colour as a start; the rings below replace it.
        AverageFogColor[0] = HorizonColor.x / 255.0f;
        AverageFogColor[1] = HorizonColor.y / 255.0f;
        AverageFogColor[2] = HorizonColor.z / 255.0f;

        static uint8_t ringA[kRingSize][3];
        static uint8_t ringB[kRingSize][3];
        int sum[3] = {0, 0, 0};
        for (int k = 0; k < kRingSize; ++k) {
            const float theta = static_cast<float>(k) * kTwoPi / static_cast<float>(kRingSize);
            for (int flag = 0; flag < 2; ++flag) {
                Direction.SetXYZ(std::cos(theta), std::sin(theta), 0.0f);
                Compute(flag);
                Vec3f c;
                Color.Scale(ring, c);
                uint8_t* out = flag ? ringB[k] : ringA[k];
                ColorToBytes3(c, out);
                for (int m = 0; m < 3; ++m) sum[m] += out[m];
            }
        }
        uint8_t average[3];
        for (int m = 0; m < 3; ++m) {
            average[m] = static_cast<uint8_t>(sum[m] / (2 * kRingSize));
            AverageFogColor[m] = static_cast<float>(average[m]) / 255.0f;
        }

        TPixelBuffer& fog = map.FogPixels;
        if (fog.data) {
            const int w = fog.width, h = fog.height;
            const float G = 1.5f * LastAltitude;
            const float span = 2.0f * LastAltitude + 1000.0f - G;
            for (int v = 0; v < h; ++v) {
                const float y = 28000.0f / static_cast<float>(h) * static_cast<float>(2 * v - h);
                for (int u = 0; u < w; ++u) {
                    const float x = 28000.0f / static_cast<float>(w) * static_cast<float>(2 * u - w);
                    const int index =
                        static_cast<int>((std::atan2(y, x) + kTwoPi) / kTwoPi * static_cast<float>(kRingSize)) &
                        (kRingSize - 1);
                    const float d = std::sqrt(x * x + y * y);
                    const float F = std::clamp((d - 10000.0f) * 0.0001f, 0.0f, 1.0f);
                    uint8_t* texel = fog.AtWrapped(u, v);
                    texel[0] = ringA[index][0];
                    texel[1] = ringA[index][1];
                    texel[2] = ringA[index][2];
                    LerpColor3ub(texel, ringB[index], 1.0f - F);
                    LerpColor3ub(texel, average, 1.0f - (d - G) / span);
                }
            }
            UploadPixelBuffer(map.BackTex[6], fog, 0);
        }
    }

    map.Face = 0;
    map.Row = 0;
    if (recompute) {
        for (int i = 0; i < 7; ++i) std::swap(map.FrontTex[i], map.BackTex[i]);
        std::swap(map.FrontCurrent, map.BackCurrent);
        SkyTexturesChanged = 1;
        CubeState = 7;
    }
    map.Force = 0;
}
