/*
 * Supplies the two halves of the fog calculation: density over a height range, and opacity from a
 * squared optical depth. A caller adds FogLayerIntegral for both layers and divides by the height
 * difference to get a mean density, or takes FogDensityAt when the heights nearly match. Squared
 * distance times squared mean density then goes to FogAlphaFromDepth, which spares the caller a
 * square root. FogLayerTable is read on each call, so it must be filled beforehand.
 */
#include "land/fog/FogLayers.h"

#include "land/map/Landscape.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace {

// The squared optical depth at which the opacity reaches 255/256.
const float kDepthLimit = static_cast<float>(std::log(256.0) * std::log(256.0));

struct FogAlphaTables {
    float DepthLimit;
    float InvDepthLimit;
    float FarTable[256];   // 1 - exp(-sqrt(DepthLimit i / 255))
    float NearTable[256];  // 1 - exp(-sqrt(i / 510))

    FogAlphaTables() : DepthLimit(kDepthLimit), InvDepthLimit(1.0f / kDepthLimit) {
        for (int i = 0; i < 256; ++i) {
            FarTable[i] = static_cast<float>(1.0 - std::exp(-std::sqrt(double{DepthLimit} * i / 255.0)));
            NearTable[i] = static_cast<float>(1.0 - std::exp(-std::sqrt(i / 510.0)));
        }
    }
};

const FogAlphaTables& Tables() {
    static const FogAlphaTables tables;
    return tables;
}

// The index scales by 256 (the colour-to-byte rule) while the fraction scales
// by 255, so the fraction may leave 0..1 a little: the lookup then
// extrapolates from entry j.
float Lookup(const float* table, float q) {
    if (q <= 0.0f) return table[0];
    const int j = ColorToByte(q);
    // Entry j + 1 must exist for the blend below; for q = 0.5, j is 128 and f is -0.5, which lands
    // on position 127.5.
    if (j + 1 >= 256) return table[255];
    const float f = 255.0f * q - static_cast<float>(j);
    return (1.0f - f) * table[j] + f * table[j + 1];
}

}  // namespace

float FogDensityAt(float z) {
    const FogLayers& f = FogLayerTable;
    z = std::clamp(z, f.h[0], f.h[2]);
    const int layer = z < f.h[1] ? 0 : 1;
    return f.slope[layer] * z + f.offset[layer];
}

float FogLayerIntegral(float za, float zb, int layer) {
    const FogLayers& f = FogLayerTable;
    const float low = f.h[layer], high = f.h[layer + 1];
    const float slope = f.slope[layer], offset = f.offset[layer];
    auto F = [&](float z) { return z * (0.5f * slope * z + offset); };
    // Clamping follows the direction of travel, so swapping za and zb only flips the sign. A range
    // wholly outside the layer comes out reversed after clamping and gives 0.
    if (za < zb) {
        if (za < low) za = low;
        if (zb > high) zb = high;
        if (za > zb) return 0.0f;
    } else {
        if (za > high) za = high;
        if (zb < low) zb = low;
        if (za < zb) return 0.0f;
    }
    return F(zb) - F(za);
}

float FogAlphaFromDepth(float d) {
    const FogAlphaTables& t = Tables();
    if (d >= 0.4921875f) {
        if (d >= t.DepthLimit) return 1.0f;
        return Lookup(t.FarTable, d * t.InvDepthLimit);
    }
    // The square root is steepest near 0, where straight lines between table entries would follow
    // it poorly.
    if (d < 1.0f / 64.0f) return 1.0f - std::exp(-std::sqrt(d));
    return Lookup(t.NearTable, 2.0f * d);
}
