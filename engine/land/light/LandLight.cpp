/*
 * Sets up the sky-light state and evaluates the sky colour along one direction. Compute mixes a
 * base colour by elevation, then adjusts that same Color for the low view, a low sun, the sun glow
 * and the moon glow, so the order of the steps matters. Direction, SunDir, MoonDir and the derived
 * sky colours must be set first. Direction has to be set anew for each query, since its z loses
 * its sign during the call.
 */
#include "land/light/LandLight.h"

#include "effects/CloudLayerState.h"
#include "land/map/Landscape.h"
#include "platform/CrtRand.h"

#include <cmath>

namespace {

const float kStarPairTable[TLandLight::kStarPairs][2] = {
    {0.0f, 1.0f},     {-0.09f, 0.98f}, {-0.2f, 0.95f},  {-0.34f, 0.87f}, {-0.26f, 0.86f},
    {-0.36f, 0.74f},  {-0.28f, 0.74f}, {-0.48f, 0.12f}, {-0.34f, 0.2f},  {-0.22f, 0.18f},
    {-0.06f, 0.18f},  {0.03f, 0.12f},  {0.17f, 0.34f},  {0.2f, 0.2f},
};

// How much of a vector's height is kept when the low view flattens it toward
// a light at height z: all of it while the light is at or below the horizon,
// half from 0.1 up.
float KeptHeight(float z) {
    if (z >= 0.1f) return 0.5f;
    // Joins the two constant cases without a jump: 1 at z = 0, 0.75 at 0.05 and 0.5 at 0.1.
    if (z >= 0.0f) return 1.0f - 5.0f * z;
    return 1.0f;
}

// The dot product of the view and the light after both are flattened by the
// light's height and normalised.
float FlatDot(const Vec3f& view, const Vec3f& light, Vec3f& flatView, Vec3f& flatLight) {
    // The factor comes from the light's height alone and applies to both vectors, so the view is
    // flattened differently for the sun and the moon.
    const float keep = KeptHeight(light.z);
    flatView = view;
    flatView.z *= keep;
    flatView.NormalizeGetLength();
    flatLight = light;
    flatLight.z *= keep;
    flatLight.NormalizeGetLength();
    return flatLight.Dot(flatView);
}

}  // namespace

const Vec3f TLandLight::kBaseColorTriples[4] = {
    {157.0f, 178.0f, 230.0f}, {101.0f, 129.0f, 178.0f}, {85.0f, 100.0f, 110.0f}, {0.0f, 8.0f, 80.0f}};

TLandLight::TLandLight()
    : Astronomic{0.0f, 0.0f, 0.0f, 12.0f, 0.5f},
      AverageFogColor{0.5f, 0.5f, 0.5f},
      LightDir{-0.1f, 1.0f, 0.5f} {
    LightDir.NormalizeGetLength();
    for (int i = 0; i < 4; ++i) ColorTriples[i] = kBaseColorTriples[i];
    for (int i = 0; i < kStarPairs; ++i) {
        StarPairs[i][0] = kStarPairTable[i][0];
        StarPairs[i][1] = kStarPairTable[i][1];
        StarDirs[i].SetXYZ(StarPairs[i][0], 1.0f, StarPairs[i][1]);
    }
    for (int i = kStarPairs; i < kStars; ++i) {
        // Separate statements fix the order of the draws, so the same rand sequence gives the same
        // stars. The third draw becomes a z of 0 to 0.5, which keeps these stars from falling
        // below the horizon.
        const float r1 = static_cast<float>(CrtRand()) / CRT_RAND_MAX;
        const float r2 = static_cast<float>(CrtRand()) / CRT_RAND_MAX;
        const float r3 = static_cast<float>(CrtRand()) / CRT_RAND_MAX;
        StarDirs[i].SetXYZ(r2 - 0.5f, r1 - 0.5f, 0.5f * r3);
    }
    for (Vec3f& star : StarDirs) star.NormalizeGetLength();
}

void TLandLight::Compute(int flag) {
    static const float K = static_cast<float>(std::tan(1.0) * std::tan(1.0));
    Vec3f& d = Direction;

    // Elevation weight: the angle above or below the horizon up to 1 radian,
    // stretched above 2000 m.
    const float horizontal = d.x * d.x + d.y * d.y;
    float m = 1.0f;
    // K is the squared tangent of 1 radian, so steeper directions skip the arctangent and keep m =
    // 1.
    if (d.z * d.z <= horizontal * K) {
        m = std::fabs(std::atan2(d.z, std::sqrt(horizontal)));
        // At 3000 m an angle of 0.5 becomes 0.75, so the horizon colour fades out at a lower
        // elevation.
        if (LastAltitude > 2000.0f) m *= LastAltitude * 0.0005f;
        if (m > 1.0f) m = 1.0f;
    }
    // L falls below 1 when the sun's z is within 1/7 of the horizon, on either side of it.
    const float L = std::fabs(SunDir.z) * 7.0f;
    // This needs the signed z, so it must come before z is made positive below.
    const bool low = d.z < HorizonBias && !WaterAtiShaders && !WaterFragPrograms;
    const Vec3f& base = low ? LowColor : ZenithColor;
    // G is 1 at the horizon, giving pure HorizonColor, and 0 from m = 1 up, giving the pure base
    // colour.
    const float G = (1.0f - m) * (1.0f - m);
    Color.SetXYZ(base.x + G * (HorizonColor.x - base.x), base.y + G * (HorizonColor.y - base.y),
                 base.z + G * (HorizonColor.z - base.z));
    d.z = std::fabs(d.z);
    // Rises from 0 at G = 0.8 to 1 at the horizon, which lifts the low view's factor s from 0.6 to
    // 0.75.
    const float boost = G > 0.8f ? (G - 0.8f) * 5.0f : 0.0f;

    float J, M;
    if (low) {
        J = FlatDot(d, SunDir, FlatView, FlatLight);
        // Overwrites the work vectors of the sun's call, so FlatView and FlatLight end up holding
        // the moon's values.
        M = FlatDot(d, MoonDir, FlatView, FlatLight);
        const float s = 0.6f + 0.15f * boost;
        if (PacificWater) {
            Color.SetXYZ(Color.x * s * 0.45f, Color.y * s * 0.4125f, Color.z * s * 0.3f);
        } else {
            Color.SetXYZ(Color.x * s * 0.9f, Color.y * s * 0.825f, Color.z * s * 0.6f);
        }
    } else {
        J = SunDir.Dot(d);
        M = MoonDir.Dot(d);
    }

    // A low sun warms the whole sky.
    if (L < 1.0f) {
        const float a = 1.0f - L;
        // The warming is strongest toward the sun and vanishes straight up. With a = 1 at the
        // horizon, N is 2 facing the sun and 0.7 facing away; N = 2 adds 160 red and 70 green and
        // takes 20 blue.
        const float N = J > 0.0f ? a * (std::fabs(J) + 1.0f) * std::fabs(1.0f - d.z)
                                 : a * (1.0f - 0.3f * std::fabs(J)) * std::fabs(1.0f - d.z);
        Color.x += 80.0f * N;
        Color.y += 25.0f * N + 20.0f * a;
        Color.z -= 10.0f * N;
    }

    // The sun glow starts at J = 0.65 and the moon's at M = 0.8; Q reaches 1.05 when looking
    // straight at the sun.
    const float Q = 3.0f * (J - 0.65f > 0.0f ? J - 0.65f : 0.0f);
    const float R = 4.0f * (M - 0.8f > 0.0f ? M - 0.8f : 0.0f);

    // Under an overcast layer neither glow shows.
    if (CloudTypeAtLoad > 4 && LastAltitude < CloudHeight) return;

    if (Q > 0.0f) {
        const float E = Q * Q;
        // These tint the glow by sun height: at L = 0 red rises to 1.2 while green drops to 0.5
        // and blue to 0.7.
        float h = 1.0f, q = 1.0f, w = 1.0f;
        if (L < 1.0f) {
            const float a = 1.0f - L;
            h = 1.0f + 0.2f * a;
            q = 1.0f - 0.5f * a;
            w = 1.0f - 0.3f * a;
        }
        if (low) {
            const float O = 0.7f * E * E + 0.4f * E;
            Color.x += 100.0f * h * O;
            Color.y += 90.0f * q * O;
            Color.z += 70.0f * w * O;
        } else {
            Color.x += 120.0f * h * E;
            Color.y += 110.0f * q * E;
            Color.z += 50.0f * w * E;
        }
        // A dot product of 0.99 is an angle of about 8 degrees. J = 0.995 gives 0.3, squared to
        // 0.09.
        if (flag == 0 && J > 0.99f) {
            float O = (J - 0.99f) * 60.0f;
            O *= O;
            if (O > 0.35f) O = 0.4f;
            Color.x += 80.0f * h * O;
            Color.y += 80.0f * q * O;
            Color.z += 50.0f * w * O;
        }
    }

    if (R > 0.0f) {
        // Not clamped: a sky brighter than 0.9 darkens around the moon.
        const float F = (1.0f - 2.0f * std::fabs(Astronomic[4] - 0.5f)) * (0.9f - Brightness) * 1.1111f;
        const float N = R * R * F;
        float discRed, discOther;
        if (low) {
            Color.x += 210.0f * N;
            Color.y += 255.0f * N;
            Color.z += 255.0f * N;
            discRed = 40.0f;
            discOther = 60.0f;
        } else {
            Color.x += 40.0f * N;
            Color.y += 95.0f * N;
            Color.z += 110.0f * N;
            discRed = 30.0f;
            discOther = 50.0f;
        }
        if (flag == 0 && M > 0.99f) {
            float P = (M - 0.99f) * 60.0f;
            P *= P;
            if (P > 0.35f) P = 0.38f;
            Color.x += F * P * discRed;
            Color.y += F * P * discOther;
            Color.z += F * P * discOther;
        }
    }
}

void TLandLight::ColorToUnit(Vec3f& out) const { Color.Scale(0.003921569f, out); }
