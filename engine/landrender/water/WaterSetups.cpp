/*
 * Turns the current sun, fog haze and water colour into constants of the water's fragment
 * programs. A pass set-up picks its program, binds and enables it, then uploads the constants, and
 * leaves quietly when the program did not load. Small helpers reduce the sun and haze state to
 * numbers that several set-ups share. Some programs are picked by WaterLevel, so it must stay the
 * same between switching a pass on and off.
 */
#include "landrender/water/WaterSetups.h"

#include "foundation/math/Matrix4f.h"
#include "land/LandState.h"
#include "land/light/LightLevels.h"
#include "land/map/LandPrograms.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "render/gl/GL.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include <algorithm>

int32_t CausticStateARB = -1;

namespace {

// Sets the program current and on; null when it did not load.
const GpuProgramDesc* Use(LandProgram which) {
    const GpuProgramDesc* desc = &LandPrograms[which];
    if (!desc->loaded) return nullptr;
    desc->Bind();
    desc->Enable(1);
    return desc;
}

void Off(LandProgram which) {
    const GpuProgramDesc& desc = LandPrograms[which];
    if (desc.loaded) desc.Enable(0);
}

LandProgram SunLightProgram() {
    return WaterLevel <= 0 ? kFpWaterSunLightFast : WaterLevel == 1 ? kFpWaterSunLight : kFpWaterSunLightBest;
}

}  // namespace

float FogHazeFraction() {
    TSliderStates* haze = RenderManager.sliderFogHaze;
    if (!haze) return 0.0f;
    const int n = haze->CountStates();
    return n > 1 ? static_cast<float>(haze->current) / static_cast<float>(n - 1) : 0.0f;
}

void WaterSunColour(float* rgb) {
    const uint32_t colour = LandLightColorRGB();
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>((colour >> (8 * i)) & 0xFFu) / 255.0f;
}

void PackedSunVector(float* xyz) {
    const Vec3f& s = SunState.sunLightRaw;
    xyz[0] = (1.0f - s.x) / 2.0f;
    xyz[1] = (1.0f - s.y) / 2.0f;
    xyz[2] = (1.0f - s.z) / 2.0f;
}

// When the sunlight travels upward (z above 0) the direct part drops out and the ambient remains.
float WaterLandLight() { return LandAmbient + std::max(0.0f, -SunState.sunLightRaw.z) * LandDirect; }

void SetupWaterSunLightARB(int enable, float k0, float k1) {
    const LandProgram which = SunLightProgram();
    if (!enable) {
        Off(which);
        return;
    }
    const GpuProgramDesc* p = Use(which);
    if (!p) return;
    const float L = SunState.sunDiffuse;
    // Haze counts as at least 0.1, so E is 0.55 L without haze and L at full haze.
    const float h = std::max(FogHazeFraction(), 0.1f);
    const float E = (h + 1.0f) / 2.0f * L;
    const Vec3f& s = SunState.sunLightRaw;
    p->SetParam4f(0, E * WaterColorATI[0], E * WaterColorATI[1], E * WaterColorATI[2], 0.0f);
    if (WaterLevel > 0) {
        // In total darkness the reciprocal is given as 0 instead of dividing by zero.
        const float I = WaterLandLight();
        p->SetParam4f(1, I > 0.0f ? 1.0f / I : 0.0f, 0.5f, 0.0f, 0.0f);
    }
    p->SetParam4f(2, -s.x, -s.y, -s.z, 0.0f);
    p->SetParam4f(3, 0.1f * h, 0.145f * (1.0f - h) + 0.55f * h - 0.1f * h, -0.05f * h,
                  2.0f * (0.1f * (1.0f - h) + 4.0f * h));
    if (WaterLevel > 0) p->SetParam4f(4, k0, k1, WaterLevel >= 2 ? 0.9f : 0.5f, k0);
    if (WaterLevel > 1) {
        p->SetParam4f(5, 0.45f * E, 0.45f * E, 0.45f * E, 0.35f * SunState.sunAmbient);
        float projection[16], modelview[16];
        gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
        gl.GetFloatv(GL_MODELVIEW_MATRIX, modelview);
        Matrix4f P, V, m;
        std::copy(projection, projection + 16, P.m);
        std::copy(modelview, modelview + 16, V.m);
        m.Mul(P, V);
        const float* M = m.m;
        // Rows x and w of the column-major product, with z mirrored and the translation left out,
        // so the constants transform directions. Half of x plus half of w gives 0..1 after the
        // divide; the 0.985 in the next constant puts the image's middle at 0.4925 in y.
        p->SetParam4f(6, (M[0] + M[3]) / 2.0f, (M[4] + M[7]) / 2.0f, (-M[8] - M[11]) / 2.0f, 0.0f);
        p->SetParam4f(7, (M[1] + 0.985f * M[3]) / 2.0f, (M[5] + 0.985f * M[7]) / 2.0f,
                      (-M[9] - 0.985f * M[11]) / 2.0f, 0.0f);
        p->SetParam4f(8, M[3], M[7], -M[11], 0.0f);
    }
}

void SetupCoastBumpARB(int enable) {
    if (!enable) {
        Off(kFpCoastBump);
        return;
    }
    const GpuProgramDesc* p = Use(kFpCoastBump);
    if (!p) return;
    const float L = SunState.sunDiffuse;
    // The colour follows the sun's strength, while the alpha stays at 0.45.
    p->SetParam4f(0, 0.95f * L / 4.0f, 0.85f * L / 4.0f, 0.5f * L / 4.0f, 0.45f);
    p->SetParam4f(1, 0.35f, 0.35f, 0.35f, 0.35f);
    p->SetParam4f(2, 0.5f, 0.5f, 0.5f, 0.5f);
}

void SetupCoastFoamARB(int enable) {
    const LandProgram which = WaterLevel < 2 ? kFpCoastFoamFast : kFpCoastFoam;
    if (!enable) {
        Off(which);
        return;
    }
    const GpuProgramDesc* p = Use(which);
    if (!p) return;
    const float f = FogHazeFraction();
    // Haze lowers m from 0.16 to 0.064, which takes the first value of constant 4 from 0.32 to
    // 0.128.
    const float m = 0.16f - 0.096f * f;
    const float t = WaterLevel > 1 ? 0.7f : 0.35f * WaterLandLight();
    p->SetParam4f(0, 8.3333333f, 8.3333333f, 8.3333333f, 8.3333333f);
    p->SetParam4f(1, -4.4166665f, -4.1666665f, -4.4166665f, -4.3333335f);
    p->SetParam4f(2, -200.0f, -200.0f, -200.0f, -200.0f);
    p->SetParam4f(3, 122.0f, 118.0f, 122.0f, 120.0f);
    p->SetParam4f(4, 2.0f * m, -0.253f - 0.0985f * f - m, 2.0f * t, 0.005f);
}

void SetupCausticsARB(int enable, int type) {
    if (enable == -1) {
        CausticStateARB = -1;
        return;
    }
    const LandProgram which = type == 3 ? kFpCaustic : kFpCausticSimple;
    if (!enable) {
        // The type last set is not consulted, so both programs are switched off.
        Off(kFpCaustic);
        Off(kFpCausticSimple);
        CausticStateARB = -1;
        return;
    }
    // Recorded before the load check, so the state holds the type even when its program did not
    // load.
    CausticStateARB = type;
    const GpuProgramDesc* p = Use(which);
    if (!p) return;
    if (type == 1) {
        p->SetParam4f(0, 7.8f, -3.25f, 7.8f, -3.25f);
    } else {
        p->SetParam4f(0, 1.5f, 0.0f, 7.8f, -3.25f);
    }
}

void SetupReflectionTexMatrix(float* out) {
    float projection[16], modelview[16];
    // The matrices come from GL, so the camera's must already be set when this is called.
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
    gl.GetFloatv(GL_MODELVIEW_MATRIX, modelview);
    Matrix4f P, V, M;
    std::copy(projection, projection + 16, P.m);
    std::copy(modelview, modelview + 16, V.m);
    M.Mul(P, V);
    // Rows x and y: half of them plus half of row w.
    for (int c = 0; c < 4; ++c) {
        // Clip x = -w becomes 0 and x = w becomes w, which are 0 and 1 after the projective
        // divide; y goes the same way.
        out[c * 4 + 0] = 0.5f * M.m[c * 4 + 0] + 0.5f * M.m[c * 4 + 3];
        out[c * 4 + 1] = 0.5f * M.m[c * 4 + 1] + 0.5f * M.m[c * 4 + 3];
        out[c * 4 + 2] = M.m[c * 4 + 2];
        out[c * 4 + 3] = M.m[c * 4 + 3];
    }
}
