/*
 * Decides how much sun and point light an object gets, and turns the quality settings into the
 * numbers for that decision. The value functions load ratio tables for a level into
 * LightingSettings, scale them by LightDetailFactor and settle whether dynamic lights are in
 * force. SetupObjectLighting compares an object's apparent size with those tables and leaves the
 * result in the one shared ObjectLightState, which has to be read before the next object is set
 * up. PreparePointLights weighs a list of lights by range and keeps the result in the lights.
 */
#include "render/lighting/Lighting.h"

#include "foundation/config/GenericSlider.h"
#include "foundation/math/FastMath.h"
#include "mesh/Skin.h"
#include "render/camera/Camera.h"
#include "render/lighting/LightPoint.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

LightingSettingsRec LightingSettings{};
ObjectLightStateRec ObjectLightState{};
float LightDetailFactor = 1.0f;
float MeshLodExponent = 1.0f;
int32_t DrawCollisionsMask = 1;

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The factor of the tables while LightDetailFactor is below 1.
bool DetailScale(float& factor) {
    if (!(LightDetailFactor < 1.0f)) return false;
    const float x = LightDetailFactor > 0.0f ? LightDetailFactor : 0.0f;
    // 0.5 gives 5.5, and 0 or less gives 10. Larger ratios are reached only nearer to the object,
    // so detail drops earlier.
    factor = (1.0f - x) * 9.0f + 1.0f;
    return true;
}

// Derived from dynamicLightsOff and specularLevel, so it has to run after each change to either.
void PublishPointLightOutputs() {
    LightingSettingsRec& s = LightingSettings;
    const bool on = s.dynamicLightsOff == 0 && s.specularLevel != 0;
    s.pointLightBoost = on ? 0.2f : 0.0f;
    s.pointLightsActive = on ? 1 : 0;
}

// The tail of the specular and diffuse value functions: once off, dynamic
// lights stay off until DynamicalLights is set to 1 again.
void RefreshDynamicLights() {
    LightingSettingsRec& s = LightingSettings;
    int state = s.dynamicLightsOff == 0 ? 1 : 0;
    if (state == 1 && s.diffuseLevel == 0) state = 0;
    s.dynamicLightsOff = 1 - state;
    PublishPointLightOutputs();
}

// Answers of a setting whose states 0..last are all available.
bool CommonQuery(int code, int last, int defaultState, int& answer) {
    if (code == -2) {
        answer = last;
        return true;
    }
    if (code == -3) {
        answer = defaultState;
        return true;
    }
    if (code < -3) {
        // -4 asks for state 0, -5 for state 1 and so on: with last = 2, -6 answers 1 and -7
        // answers 0.
        const int state = -code - 4;
        answer = state >= 0 && state <= last ? 1 : 0;
        return true;
    }
    return false;
}

const char* StateName(int code, const char* sliderName, const char* const* names, int last) {
    if (code == -1) return sliderName;
    return code >= 0 && code <= last ? names[code] : "";
}

const char* const kQualityNames[] = {"Disabled", "Low quality", "High quality"};
const char* const kDynamicNames[] = {"Disabled", "Enabled"};
const char* const kMeshDetailNames[] = {"LowQuality", "MediumQuality", "HighQuality"};
// The index is the mask itself: 5 = 1 + 4 is Meshes+CSpheres.
const char* const kDrawCollisionsNames[] = {"Nothing",          "Meshes",           "CMeshes",
                                            "Meshes+CMeshes",   "CSpheres",         "Meshes+CSpheres",
                                            "CMeshes+CSpheres", "Meshes+CMeshes+CSpheres"};

const char* SpecularLightName(int code) { return StateName(code, "SpecularLight", kQualityNames, 2); }
const char* DiffuseLightName(int code) { return StateName(code, "DiffuseLight", kQualityNames, 2); }
const char* DynamicalLightsName(int code) { return StateName(code, "DynamicalLights", kDynamicNames, 1); }
const char* MeshDetailName(int code) { return StateName(code, "MeshDetail", kMeshDetailNames, 2); }
const char* DrawCollisionsName(int code) { return StateName(code, "DrawCollisions", kDrawCollisionsNames, 7); }

SimpleSlider* MakeAndRegister(SimpleSlider::ValueFn value, SimpleSlider::NameFn name) {
    SimpleSlider* slider = new SimpleSlider(value, name);
    slider->Register();
    return slider;
}

// Length with the frame's square root (SSE while the frame allows it).
float Length(const Vec3f& v) { return FrameSqrt(v.LengthSq()); }

void ComputeSunDir(const Matrix4f& m) {
    // Dot products with the matrix's three axes, that is, the transpose of its rotation: this
    // takes a world direction into object space as long as the matrix has no scale.
    const Vec3f& t = SunState.toSun;
    ObjectLightState.sunDir.SetXYZ(t.x * m[0] + t.y * m[1] + t.z * m[2], t.x * m[4] + t.y * m[5] + t.z * m[6],
                                   t.x * m[8] + t.y * m[9] + t.z * m[10]);
}

}  // namespace

// ---- Value functions ----

int SpecularLightValue(int code) {
    LightingSettingsRec& s = LightingSettings;
    int answer;
    if (code == -1) return s.specularLevel;
    if (CommonQuery(code, 2, 2, answer)) return answer;
    const int level = Clamp(code, 0, 2);
    s.specularLevel = level;
    if (level == 0) {
        s.specularMode = 0;
    } else if (level == 1) {
        s.specularMode = 1;
        s.specularTable[0] = 1.0f / 6.0f;
        s.specularTable[1] = 1.0f / 12.0f;
        s.specularTable[2] = 0.05f;
        s.specularTable[3] = 1.0f / 30.0f;
    } else {
        s.specularMode = 2;
        // Read as radius over distance: mode A up to 10 radii away, the blend up to 21, mode C
        // beyond; the fade runs from 40 to 60 radii of uniform distance.
        s.specularTable[0] = 0.1f;
        s.specularTable[1] = 1.0f / 21.0f;
        s.specularTable[2] = 0.025f;
        s.specularTable[3] = 1.0f / 60.0f;
    }
    float factor;
    // Levels 1 and 2 have just written plain values, so the factor does not pile up over repeated
    // calls. At 0.5 the High T3 of 1/60 becomes 5.5/60, a limit at about 11 radii.
    if (DetailScale(factor)) {
        for (float& t : s.specularTable) t *= factor;
    }
    RefreshDynamicLights();
    return s.specularLevel;
}

int DiffuseLightValue(int code) {
    LightingSettingsRec& s = LightingSettings;
    int answer;
    if (code == -1) return s.diffuseLevel;
    if (CommonQuery(code, 2, 2, answer)) return answer;
    const int level = Clamp(code, 0, 2);
    s.diffuseLevel = level;
    if (level == 1) {
        s.diffuseTable[0] = 1.0f / 12.0f;
        s.diffuseTable[1] = 1.0f / 23.0f;
        s.pointFullRatio = 1.0f / 12.0f;
        s.pointCutRatio = 0.04f;
    } else if (level == 2) {
        s.pointFullRatio = 1.0f / 21.0f;
        s.pointCutRatio = 0.025f;
    }
    float factor;
    if (DetailScale(factor)) {
        s.diffuseTable[0] *= factor;
        s.diffuseTable[1] *= factor;
    }
    RefreshDynamicLights();
    return s.diffuseLevel;
}

int DynamicalLightsValue(int code) {
    LightingSettingsRec& s = LightingSettings;
    int answer;
    if (code == -1) return 1 - s.dynamicLightsOff;
    if (CommonQuery(code, 1, 1, answer)) return answer;
    int state = Clamp(code, 0, 1);
    // Point lights need diffuse light, so a request for 1 gives 0 while diffuse is off; the
    // returned value is what took effect.
    if (state == 1 && s.diffuseLevel == 0) state = 0;
    s.dynamicLightsOff = 1 - state;
    PublishPointLightOutputs();
    return state;
}

int MeshDetailValue(int code) {
    int answer;
    if (code == -1) {
        // The state is not stored but recognised from the exponent. The exact compares hold
        // because kExponents uses the same literals; another exponent reads as 2.
        if (MeshLodExponent == 1.5f) return 0;
        if (MeshLodExponent == 1.2f) return 1;
        return 2;
    }
    if (CommonQuery(code, 2, 2, answer)) return answer;
    const int state = Clamp(code, 0, 2);
    static const float kExponents[] = {1.5f, 1.2f, 1.0f};
    MeshLodExponent = kExponents[state];
    RemapAllSkinLods();
    return state;
}

int DrawCollisionsValue(int code) {
    int answer;
    if (code == -1) return DrawCollisionsMask;
    if (CommonQuery(code, 7, 1, answer)) return answer;
    DrawCollisionsMask = Clamp(code, 0, 7);
    return DrawCollisionsMask;
}

void SetLightDetailFactor(float x) {
    LightDetailFactor = x;
    // Sending each setting its current level takes it through its tables again with the new
    // factor. Dynamic lights that were off stay off.
    SpecularLightValue(LightingSettings.specularLevel);
    DiffuseLightValue(LightingSettings.diffuseLevel);
    DynamicalLightsValue(1 - LightingSettings.dynamicLightsOff);
}

void RegisterLightSliders() {
    MakeAndRegister(&SpecularLightValue, &SpecularLightName);
    MakeAndRegister(&DiffuseLightValue, &DiffuseLightName);
    MakeAndRegister(&DynamicalLightsValue, &DynamicalLightsName);
    SpecularLightValue(SpecularLightValue(-3));
    DiffuseLightValue(DiffuseLightValue(-3));
    // Has to come last. Starting from zeroed settings, the specular call finds diffuse level 0 and
    // switches dynamic lights off, and the diffuse call leaves them off.
    DynamicalLightsValue(1);
}

void RegisterMeshSliders() {
    MakeAndRegister(&MeshDetailValue, &MeshDetailName);
    MeshLodExponent = 1.0f;
    RemapAllSkinLods();
    MakeAndRegister(&DrawCollisionsValue, &DrawCollisionsName);
    DrawCollisionsMask = 1;
}

// ---- Per object ----

float SunViewFactor(float distance, const Vec3f& eye, float lo, float hi) {
    ObjectLightStateRec& o = ObjectLightState;
    // Reads sunDir, so ComputeSunDir must have run for the current object. lo and hi play no part
    // in this branch.
    if (o.sunElevationOnly) return o.sunDir.z > 0.0f ? o.sunDir.z : 0.0f;
    Vec3f v;
    if (distance < 0.001f) {
        v.SetXYZ(0.0f, 0.0f, 1.0f);
    } else {
        eye.Scale(1.0f / distance, v);
    }
    const float d = v.Dot(o.sunDir);
    // With lo = 0.15 and hi = 0.65, a view at 60 degrees to the sun (d = 0.5) gives 0.4, and a
    // view from the side away from it gives 0.15.
    return d <= 0.0f ? lo : lo + d * (hi - lo);
}

void SetupObjectLighting(float distance, float radius, const Matrix4f& m, const Vec3f& eye, int diffuseOn,
                         int specularOn) {
    ObjectLightStateRec& o = ObjectLightState;
    const LightingSettingsRec& s = LightingSettings;
    const float* T = s.specularTable;
    const float u = Camera.UniformDistance(distance);
    // Two size ratios, both capped at 1: t by uniform distance for the fade and the diffuse
    // folding, apparent by plain distance for the choice between modes A, B and C.
    const float t = u <= radius ? 1.0f : radius / u;
    const float apparent = distance <= radius ? 1.0f : radius / distance;
    float pending = 0.0f;

    // 1. Specular.
    if (!specularOn || SunState.sunSpecular <= 0.0f || s.specularMode == 0) {
        o.specular = 0.0f;
        // specularFade and halfVector keep the values of an earlier object in mode D, so readers
        // must go by the mode.
        o.mode = kLightModeD;
    } else {
        o.specular = SunState.sunSpecular;
        TSliderStates* shaders = RenderManager.sliderHardwareShaders;
        if (shaders && shaders->GetState() >= 1) {
            ComputeSunDir(m);
            o.specularFade = 1.0f;
            o.mode = kLightModeA;
        } else if (t <= T[3]) {
            o.specular = 0.0f;
            o.mode = kLightModeD;
        } else {
            ComputeSunDir(m);
            // At High, t = 0.02 lies between 1/60 and 0.025 and gives a fade of 0.4.
            o.specularFade = t >= T[2] ? 1.0f : (t - T[3]) / (T[2] - T[3]);
            if (apparent <= T[1]) {
                o.mode = kLightModeC;
            } else if (apparent >= T[0]) {
                o.mode = kLightModeA;
            } else {
                o.mode = kLightModeB;
                // Weight of the half vector, used in step 4: at High and 15 radii, apparent =
                // 0.0667 gives 0.636, which leaves 0.364 for the per-vertex part.
                pending = 1.0f - (apparent - T[1]) / (T[0] - T[1]);
            }
        }
    }

    // 2. Up.
    o.upDir.SetXYZ(m[2], m[6], m[10]);

    // 3. Diffuse.
    const float sunAmbient = SunState.sunAmbient, sunDiffuse = SunState.sunDiffuse;
    if (!diffuseOn || sunDiffuse == 0.0f) {
        o.ambient = o.ambientBase = sunAmbient;
        o.diffuse = 0.0f;
    } else if (s.diffuseLevel == 0) {
        o.diffuse = 0.0f;
        // Modes A to C have sunDir from step 1; without this call mode D would use the one of
        // another object.
        if (o.mode == kLightModeD) ComputeSunDir(m);
        o.ambientBase = sunAmbient;
        o.ambient = sunAmbient + sunDiffuse * SunViewFactor(distance, eye, 0.15f, 0.65f);
    } else {
        o.diffuse = sunDiffuse;
        o.ambient = o.ambientBase = sunAmbient;
        if (o.mode == kLightModeD) ComputeSunDir(m);
        const float D0 = s.diffuseTable[0], D1 = s.diffuseTable[1];
        if (s.diffuseLevel == 1 && t <= D0) {
            const float f = SunViewFactor(distance, eye, 0.15f, 0.85f);
            if (t > D1) {
                // w rises from 0 at D0 to 1 at D1. Halfway, w = 0.5 moves half the diffuse light,
                // times f, into ambient. Ambient has to be raised first, as the line after it
                // shrinks diffuse.
                const float w = 1.0f - (t - D1) / (D0 - D1);
                o.ambient += o.diffuse * f * w;
                o.diffuse *= 1.0f - w;
            } else {
                o.ambient += o.diffuse * f;
                o.diffuse = 0.0f;
            }
        }
    }

    // 4. Half vector.
    if (o.mode == kLightModeB || o.mode == kLightModeC) {
        Vec3f h = eye;
        const float length = Length(h);
        // An eye at the object's origin, or one exactly opposite to the sun, has no half vector:
        // zero is used instead of dividing by almost nothing.
        if (length < 1e-5f) {
            h.SetXYZ(0.0f, 0.0f, 0.0f);
        } else {
            h.Scale(1.0f / length, h);
            h.AddBy(o.sunDir);
            const float halfLength = Length(h);
            if (halfLength < 1e-5f) {
                h.SetXYZ(0.0f, 0.0f, 0.0f);
            } else {
                h.Scale(1.0f / halfLength, h);
            }
        }
        if (o.mode == kLightModeB) {
            h.Scale(pending, h);
            o.specularBlend = 1.0f - pending;
        }
        o.halfVector = h;
    }
}

int PreparePointLights(TLightPoint** lights, int count, float distance) {
    const LightingSettingsRec& s = LightingSettings;
    if (s.dynamicLightsOff == 1 || count <= 0 || !lights) return 0;
    if (distance <= 0.0001f) {
        for (int i = 0; i < count; ++i) lights[i]->effIntensity = lights[i]->intensity;
        return count;
    }
    const float u = Camera.UniformDistance(distance);
    const float R1 = s.pointFullRatio, R2 = s.pointCutRatio;
    int i = 0;
    while (i < count) {
        TLightPoint* light = lights[i];
        // Subtracted in double and narrowed afterwards: near 1,000,000 a float moves in steps of
        // 0.0625, too coarse for a position.
        light->rel[0] = static_cast<float>(light->pos[0] - Camera.virtOrigin.x);
        light->rel[1] = static_cast<float>(light->pos[1] - Camera.virtOrigin.y);
        light->rel[2] = static_cast<float>(light->pos[2]);
        bool drop = false;
        if (u <= light->range) {
            light->effIntensity = light->intensity;
        } else {
            const float r = light->range / u;
            if (r <= R2) {
                drop = true;
            } else if (r >= R1) {
                light->effIntensity = light->intensity;
            } else {
                // At High a light of range 10 keeps full intensity up to a uniform distance of 210
                // and is dropped from 400 on; at 300, r = 0.0333 gives 0.37 of it.
                light->effIntensity = (r - R2) * light->intensity / (R1 - R2);
                drop = !(light->effIntensity > 0.0f);
            }
        }
        if (drop) {
            // The last light fills the gap and i stays, so that it is tested next. The order is
            // lost, and entries from the returned count on are leftovers.
            lights[i] = lights[--count];
        } else {
            ++i;
        }
    }
    return count;
}
