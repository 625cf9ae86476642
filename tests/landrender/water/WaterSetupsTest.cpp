// The fragment-program set-ups of the shaded water on the sample map loaded
// for the vertex-buffer path, through the GL call recorder: the surface's
// constants with the haze at its lowest, the coast foam under a sun below
// the horizon, the caustics by type and the call that only records, the
// reflection image's matrix; the sunlit surface of the register combiners
// (run by a small model of the combiners over the recorded set-up) and the
// constants of the ATI fragment shader.
#include "landrender/water/WaterSetups.h"

#include "land/light/LightLevels.h"
#include "land/map/LandPrograms.h"
#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "render/gl/AtiFragmentShader.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include "land/LandState.h"

#include "GLRecorder.h"
#include "map/MapTest.h"
#include "platform/WvkTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- A model of the register combiners, fed by fake entry points ----

using Rgba = std::array<float, 4>;

struct CombinerInput {
    GLenum input = GL_ZERO, mapping = GL_UNSIGNED_IDENTITY_NV, component = GL_RGB;
};
struct CombinerOutput {
    GLenum ab = GL_DISCARD_NV, cd = GL_DISCARD_NV, sum = GL_DISCARD_NV, scale = GL_NONE, bias = GL_NONE;
    bool abDot = false, cdDot = false;
};
struct Combiners {
    int stages = 1;
    int sumClamp = 1;
    CombinerInput in[8][2][4];  // colour and alpha portions, variables A..D
    CombinerOutput out[8][2];
    CombinerInput final[7];  // A..G
    std::map<GLenum, Rgba> constants;
};
Combiners model;

void APIENTRY ModelParameteri(GLenum p, GLint v) {
    if (p == GL_NUM_GENERAL_COMBINERS_NV) model.stages = v;
    if (p == GL_COLOR_SUM_CLAMP_NV) model.sumClamp = v;
}
void APIENTRY ModelParameterfv(GLenum p, const GLfloat* v) { model.constants[p] = Rgba{v[0], v[1], v[2], v[3]}; }
void APIENTRY ModelInput(GLenum stage, GLenum portion, GLenum variable, GLenum input, GLenum mapping, GLenum component) {
    model.in[stage - GL_COMBINER0_NV][portion == GL_RGB ? 0 : 1][variable - GL_VARIABLE_A_NV] =
        CombinerInput{input, mapping, component};
}
void APIENTRY ModelOutput(GLenum stage, GLenum portion, GLenum ab, GLenum cd, GLenum sum, GLenum scale, GLenum bias,
                         GLboolean abDot, GLboolean cdDot, GLboolean) {
    model.out[stage - GL_COMBINER0_NV][portion == GL_RGB ? 0 : 1] =
        CombinerOutput{ab, cd, sum, scale, bias, abDot != 0, cdDot != 0};
}
void APIENTRY ModelFinal(GLenum variable, GLenum input, GLenum mapping, GLenum component) {
    model.final[variable - GL_VARIABLE_A_NV] = CombinerInput{input, mapping, component};
}

// Binds the model as the combiners' entry points.
void InstallCombinerModel() {
    model = Combiners{};
    GLExtensions.registerCombinersNV = 1;
    GLProcs.glCombinerParameteriNV = &ModelParameteri;
    GLProcs.glCombinerParameterfvNV = &ModelParameterfv;
    GLProcs.glCombinerInputNV = &ModelInput;
    GLProcs.glCombinerOutputNV = &ModelOutput;
    GLProcs.glFinalCombinerInputNV = &ModelFinal;
}

float Mapped(float x, GLenum mapping) {
    const float u = std::clamp(x, 0.0f, 1.0f);
    switch (mapping) {
        case GL_UNSIGNED_IDENTITY_NV: return u;
        case GL_UNSIGNED_INVERT_NV: return 1.0f - u;
        case GL_EXPAND_NORMAL_NV: return 2.0f * u - 1.0f;
        case GL_EXPAND_NEGATE_NV: return 1.0f - 2.0f * u;
        case GL_HALF_BIAS_NORMAL_NV: return u - 0.5f;
        case GL_HALF_BIAS_NEGATE_NV: return 0.5f - u;
        case GL_SIGNED_IDENTITY_NV: return x;
        case GL_SIGNED_NEGATE_NV: return -x;
        default: ADD_FAILURE() << "mapping " << mapping; return 0.0f;
    }
}

// The registers of one fragment: textures 0..3, the two colours, the fog
// colour, the two constants and the spare registers.
struct Fragment {
    Rgba t[4] = {};
    Rgba primary = {}, secondary = {}, fog = {};
};

// The colour and alpha the combiners give for a fragment.
Rgba RunCombiners(const Fragment& f) {
    std::map<GLenum, Rgba> reg;
    for (int i = 0; i < 4; ++i) reg[GL_TEXTURE0_ARB + static_cast<GLenum>(i)] = f.t[i];
    reg[GL_PRIMARY_COLOR_NV] = f.primary;
    reg[GL_SECONDARY_COLOR_NV] = f.secondary;
    reg[GL_FOG] = f.fog;
    reg[GL_CONSTANT_COLOR0_NV] = model.constants[GL_CONSTANT_COLOR0_NV];
    reg[GL_CONSTANT_COLOR1_NV] = model.constants[GL_CONSTANT_COLOR1_NV];
    reg[GL_SPARE0_NV] = Rgba{0, 0, 0, f.t[0][3]};
    reg[GL_SPARE1_NV] = Rgba{};
    reg[GL_ZERO] = Rgba{};
    // Channels 0..2 the colour portion, 3 the alpha portion (its inputs
    // the alpha, or the blue with GL_BLUE).
    const auto value = [&reg](const CombinerInput& in, int portion) {
        const Rgba& r = reg[in.input];
        std::array<float, 3> v;
        for (int c = 0; c < 3; ++c) {
            const float x = portion == 1 ? (in.component == GL_BLUE ? r[2] : r[3])
                                         : (in.component == GL_ALPHA ? r[3] : r[c]);
            v[c] = Mapped(x, in.mapping);
        }
        return v;
    };
    for (int n = 0; n < model.stages; ++n) {
        std::vector<std::pair<GLenum, std::array<float, 3>>> writes[2];
        for (int portion = 0; portion < 2; ++portion) {
            const CombinerOutput& o = model.out[n][portion];
            std::array<float, 3> v[4];
            for (int k = 0; k < 4; ++k) v[k] = value(model.in[n][portion][k], portion);
            const auto product = [](const std::array<float, 3>& a, const std::array<float, 3>& b, bool dot) {
                const float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
                return dot ? std::array<float, 3>{d, d, d}
                           : std::array<float, 3>{a[0] * b[0], a[1] * b[1], a[2] * b[2]};
            };
            const std::array<float, 3> ab = product(v[0], v[1], o.abDot), cd = product(v[2], v[3], o.cdDot);
            std::array<float, 3> sum;
            for (int c = 0; c < 3; ++c) sum[c] = ab[c] + cd[c];
            const float scale = o.scale == GL_SCALE_BY_TWO_NV        ? 2.0f
                                : o.scale == GL_SCALE_BY_FOUR_NV     ? 4.0f
                                : o.scale == GL_SCALE_BY_ONE_HALF_NV ? 0.5f
                                                                     : 1.0f;
            const float bias = o.bias == GL_BIAS_BY_NEGATIVE_ONE_HALF_NV ? -0.5f : 0.0f;
            const auto finish = [&](std::array<float, 3> x) {
                for (float& c : x) c = std::clamp((c + bias) * scale, -1.0f, 1.0f);
                return x;
            };
            if (o.ab != GL_DISCARD_NV) writes[portion].push_back({o.ab, finish(ab)});
            if (o.cd != GL_DISCARD_NV) writes[portion].push_back({o.cd, finish(cd)});
            if (o.sum != GL_DISCARD_NV) writes[portion].push_back({o.sum, finish(sum)});
        }
        for (const auto& w : writes[0]) {
            for (int c = 0; c < 3; ++c) reg[w.first][c] = w.second[c];
        }
        for (const auto& w : writes[1]) reg[w.first][3] = w.second[0];
    }
    const auto finalValue = [&](const CombinerInput& in) {
        std::array<float, 3> v;
        for (int c = 0; c < 3; ++c) {
            float x;
            if (in.input == GL_E_TIMES_F_NV) {
                const Rgba& e = reg[model.final[4].input];
                const Rgba& g = reg[model.final[5].input];
                x = std::clamp(e[c], 0.0f, 1.0f) * std::clamp(g[c], 0.0f, 1.0f);
            } else if (in.input == GL_SPARE0_PLUS_SECONDARY_COLOR_NV) {
                x = std::max(reg[GL_SPARE0_NV][c], 0.0f) + std::max(reg[GL_SECONDARY_COLOR_NV][c], 0.0f);
                if (model.sumClamp) x = std::min(x, 1.0f);
            } else {
                const Rgba& r = reg[in.input];
                x = in.component == GL_ALPHA ? r[3] : r[c];
            }
            v[c] = Mapped(x, in.mapping);
        }
        return v;
    };
    const auto A = finalValue(model.final[0]), B = finalValue(model.final[1]), C = finalValue(model.final[2]),
               D = finalValue(model.final[3]), G = finalValue(model.final[6]);
    Rgba result;
    for (int c = 0; c < 3; ++c) result[c] = std::clamp(A[c] * B[c] + (1.0f - A[c]) * C[c] + D[c], 0.0f, 1.0f);
    result[3] = G[0];
    return result;
}

Rgba Packed(float x, float y, float z, float a = 1.0f) { return Rgba{(x + 1) / 2, (y + 1) / 2, (z + 1) / 2, a}; }

class WaterSetups : public landtest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        GLRecorder::InstallExtensionRecorders();
        GLExtensions.Init();
        UseVertexBuffers(true);
        ASSERT_EQ(Load(), 1) << printed;
        ASSERT_EQ(LandTLMode, 1);
        savedLevel = WaterLevel;
        savedHaze = RenderManager.sliderFogHaze->current;
    }
    void TearDown() override {
        WaterLevel = savedLevel;
        RenderManager.sliderFogHaze->current = savedHaze;
        for (const GpuProgramDesc& p : LandPrograms) {
            if (p.loaded) p.Enable(0);
        }
        MapTest::TearDown();
    }
    // The four values of local parameter n of the recorded calls (the last
    // one set).
    static std::vector<float> Param(const GLRecorder& recorder, int n) {
        std::vector<float> values;
        for (const std::string& call : recorder.Named("glProgramLocalParameter4fARB")) {
            unsigned target = 0;
            unsigned index = 99;
            float v[4];
            if (std::sscanf(call.c_str(), "glProgramLocalParameter4fARB(0x%x, 0x%x, %g, %g, %g, %g)", &target, &index,
                            &v[0], &v[1], &v[2], &v[3]) == 6 &&
                index == static_cast<unsigned>(n)) {
                values.assign(v, v + 4);
            }
        }
        return values;
    }
    static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
        ASSERT_EQ(got.size(), 4u) << what;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " " << i;
    }
    int savedLevel = 2, savedHaze = 0;
};

TEST_F(WaterSetups, TheSurfaceTakesTheHazeNeverBelowATenth) {
    ASSERT_TRUE(LandPrograms[kFpWaterSunLightBest].loaded);
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    WaterLevel = 2;
    RenderManager.sliderFogHaze->current = 0;
    GLRecorder recorder;
    SetupWaterSunLightARB(1, 0.5f, 0.2f);
    // h = 0.1: E = 0.55 L with L the sun's level 0.6.
    const float E = 0.55f * 0.6f;
    ExpectNear(Param(recorder, 0), {E * WaterColorATI[0], E * WaterColorATI[1], E * WaterColorATI[2], 0.0f}, "c0");
    const Vec3f& s = SunState.sunLightRaw;
    ExpectNear(Param(recorder, 2), {-s.x, -s.y, -s.z, 0.0f}, "c2");
    ExpectNear(Param(recorder, 3), {0.01f, 0.1755f, -0.005f, 0.98f}, "c3");
    ExpectNear(Param(recorder, 4), {0.5f, 0.2f, 0.9f, 0.5f}, "c4");
    ExpectNear(Param(recorder, 5), {0.45f * E, 0.45f * E, 0.45f * E, 0.35f * 0.4f}, "c5");
    EXPECT_EQ(Param(recorder, 8).size(), 4u) << "the reflection mapping at the best level";

    // The fast program has no light or blend constants.
    WaterLevel = 0;
    GLRecorder fast;
    SetupWaterSunLightARB(1, 0.5f, 0.2f);
    EXPECT_TRUE(Param(fast, 1).empty());
    EXPECT_TRUE(Param(fast, 4).empty());
    EXPECT_EQ(Param(fast, 3).size(), 4u);
}

TEST_F(WaterSetups, CoastFoamUnderASunBelowTheHorizon) {
    ASSERT_TRUE(LandPrograms[kFpCoastFoamFast].loaded);
    SetSun(0.0f, 0.0f, -1.0f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);  // the light travels up
    LandAmbient = 0.3f;
    LandDirect = 0.5f;
    WaterLevel = 1;
    RenderManager.sliderFogHaze->current = 0;
    GLRecorder recorder;
    SetupCoastFoamARB(1);
    EXPECT_FLOAT_EQ(WaterLandLight(), 0.3f);
    const float m = 0.16f;
    ExpectNear(Param(recorder, 4), {2.0f * m, -0.253f - m, 2.0f * 0.35f * 0.3f, 0.005f}, "c4");
    ExpectNear(Param(recorder, 3), {122.0f, 118.0f, 122.0f, 120.0f}, "c3");
}

TEST_F(WaterSetups, CausticsByTypeAndTheCallThatOnlyRecords) {
    {
        GLRecorder recorder;
        SetupCausticsARB(-1);
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_EQ(CausticStateARB, -1);
    }
    struct Case {
        int type;
        std::vector<float> c0;
    } cases[] = {{1, {7.8f, -3.25f, 7.8f, -3.25f}}, {3, {1.5f, 0.0f, 7.8f, -3.25f}}, {2, {1.5f, 0.0f, 7.8f, -3.25f}}};
    for (const Case& c : cases) {
        GLRecorder recorder;
        SetupCausticsARB(1, c.type);
        EXPECT_EQ(CausticStateARB, c.type);
        if (LandPrograms[c.type == 3 ? kFpCaustic : kFpCausticSimple].loaded) ExpectNear(Param(recorder, 0), c.c0, "c0");
    }
    SetupCausticsARB(0);
    EXPECT_EQ(CausticStateARB, -1);
}

TEST_F(WaterSetups, TheReflectionMatrixMapsClipSpaceToTheImage) {
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Frustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    float m[16];
    SetupReflectionTexMatrix(m);
    // The point straight ahead lands in the image's middle, the near
    // window's corner at its corner.
    const auto image = [&m](float x, float y, float z) {
        const float s = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float t = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float q = m[3] * x + m[7] * y + m[11] * z + m[15];
        return std::vector<float>{s / q, t / q};
    };
    EXPECT_NEAR(image(0.0f, 0.0f, -5.0f)[0], 0.5f, 1e-5f);
    EXPECT_NEAR(image(0.0f, 0.0f, -5.0f)[1], 0.5f, 1e-5f);
    EXPECT_NEAR(image(1.0f, 1.0f, -1.0f)[0], 1.0f, 1e-5f);
    EXPECT_NEAR(image(-1.0f, -1.0f, -1.0f)[1], 0.0f, 1e-5f);
}

// The sunlit surface of the combiner path run for one fragment at a time:
// the water colour by n . sun, the glint (r . sun)^32 with r the view
// mirrored about n, both faded by the primary alpha, plus the secondary
// colour; alpha the primary alpha. Disabling leaves the pass-through.
TEST_F(WaterSetups, TheSunlitWaterThroughTheRegisterCombiners) {
    const TGLEntryPoints savedProcs = GLProcs;
    const int32_t savedCombiners = GLExtensions.registerCombinersNV;
    const int32_t savedLoaded = LandLoaded;
    InstallCombinerModel();
    LandLoaded = 0;  // the sun's light white
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f);
    const float water[3] = {0.2f, 0.4f, 0.6f};
    GLRecorder recorder;
    SetupWaterSunLightNV(1, water, 0.35f, 0.35f);
    EXPECT_EQ(recorder.Count("Enable(0x8522)"), 1);
    EXPECT_EQ(model.stages, 8);
    EXPECT_EQ(model.sumClamp, 0) << "the colour-sum clamp off";
    const Rgba K0 = model.constants[GL_CONSTANT_COLOR0_NV], K1 = model.constants[GL_CONSTANT_COLOR1_NV];
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(K0[c], 0.6f * water[c]);
        EXPECT_FLOAT_EQ(K1[c], 0.75f * 0.8f);
    }
    EXPECT_FLOAT_EQ(K0[3], 0.35f);
    EXPECT_FLOAT_EQ(K1[3], 0.35f);
    GLfloat fog[4];
    gl.GetFloatv(GL_FOG_COLOR, fog);
    // The fog colour read as 2v - 1 points toward the sun.
    EXPECT_NEAR(2.0f * fog[0] - 1.0f, 0.0f, 1e-6f);
    EXPECT_NEAR(2.0f * fog[1] - 1.0f, -0.6f, 1e-6f);
    EXPECT_NEAR(2.0f * fog[2] - 1.0f, 0.8f, 1e-6f);

    struct Case {
        const char* what;
        float n[3], v[3];  // unit normal, unit vector from the camera
        float fade, fogColour;
    } cases[] = {
        {"the glint", {0, 0, 1}, {0, -0.6f, -0.8f}, 0.0f, 0.0f},
        {"straight down", {0, 0, 1}, {0, 0, -1}, 0.0f, 0.0f},
        {"a wave turned from the sun", {0, 0.96f, 0.28f}, {0, 0, -1}, 0.0f, 0.0f},
        {"half faded", {0, 0, 1}, {0, -0.6f, -0.8f}, 0.5f, 0.2f},
        {"faded out", {0, 0, 1}, {0, -0.6f, -0.8f}, 1.0f, 0.4f},
    };
    const float toSun[3] = {0.0f, -0.6f, 0.8f};
    for (const Case& c : cases) {
        Fragment f;
        // The two bump layers agree on the normal; unit 0 takes no part.
        f.t[0] = Packed(1, 0, 0);
        f.t[1] = f.t[3] = Packed(c.n[0], c.n[1], c.n[2]);
        f.t[2] = Packed(c.v[0], c.v[1], c.v[2]);
        f.primary = Rgba{0.3f, 0.3f, 0.3f, c.fade};
        f.secondary = Rgba{c.fogColour * c.fade, c.fogColour * c.fade, c.fogColour * c.fade, 0};
        f.fog = Rgba{fog[0], fog[1], fog[2], fog[3]};
        const Rgba got = RunCombiners(f);
        float vn = 0, ns = 0;
        for (int k = 0; k < 3; ++k) {
            vn += c.v[k] * c.n[k];
            ns += c.n[k] * toSun[k];
        }
        float rs = 0;
        for (int k = 0; k < 3; ++k) rs += (c.v[k] - 2.0f * vn * c.n[k]) * toSun[k];
        const float glint = std::pow(std::max(rs, 0.0f), 32.0f);
        for (int k = 0; k < 3; ++k) {
            const float want = (1.0f - c.fade) * (K0[k] * std::max(ns, 0.0f) + K1[k] * glint) + c.fogColour * c.fade;
            EXPECT_NEAR(got[k], want, 1e-4f) << c.what << " " << k;
        }
        EXPECT_FLOAT_EQ(got[3], c.fade) << c.what;
    }

    // Off: constants and fog colour zero (the render manager told), the
    // combiners passing the primary alpha and the secondary colour on, then
    // disabled.
    recorder.Clear();
    RenderManager.glState.fogDirty = 0;
    SetupWaterSunLightNV(0, water, 0.35f, 0.35f);
    EXPECT_EQ(recorder.Count("Disable(0x8522)"), 1);
    EXPECT_EQ(RenderManager.glState.fogDirty, 1) << "the objects' fog colour sent again";
    for (GLenum k : {GL_CONSTANT_COLOR0_NV, GL_CONSTANT_COLOR1_NV}) {
        EXPECT_EQ(model.constants[k], (Rgba{0, 0, 0, 0}));
    }
    gl.GetFloatv(GL_FOG_COLOR, fog);
    EXPECT_EQ(fog[0] + fog[1] + fog[2] + fog[3], 0.0f);
    Fragment plain;
    plain.primary = Rgba{0.9f, 0.9f, 0.9f, 0.25f};
    plain.secondary = Rgba{0.5f, 0.25f, 0.0f, 0.0f};
    plain.fog = Rgba{0, 0, 0, 1};  // no fog
    const Rgba passed = RunCombiners(plain);
    EXPECT_NEAR(passed[0], 0.75f, 1e-6f);
    EXPECT_NEAR(passed[1], 0.5f, 1e-6f);
    EXPECT_NEAR(passed[2], 0.25f, 1e-6f);
    EXPECT_NEAR(passed[3], 0.25f, 1e-6f);

    while (gl.GetError() != GL_NO_ERROR) {
    }
    LandLoaded = savedLoaded;
    GLProcs = savedProcs;
    GLExtensions.registerCombinersNV = savedCombiners;
}

// The glint takes half the landscape's light colour once a map is in; the
// water colour is the caller's.
TEST_F(WaterSetups, TheGlintTakesTheLandscapesLight) {
    const TGLEntryPoints savedProcs = GLProcs;
    const int32_t savedCombiners = GLExtensions.registerCombinersNV;
    const int32_t savedLoaded = LandLoaded;
    InstallCombinerModel();
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 1.0f);
    struct Case {
        int loaded;
    } cases[] = {{0}, {1}};
    for (const Case& c : cases) {
        LandLoaded = c.loaded;
        const uint32_t light = LandLightColorRGB();
        SetupWaterSunLightNV(1, WaterColorNV, 0.35f, 0.35f);
        const Rgba K1 = model.constants[GL_CONSTANT_COLOR1_NV];
        for (int k = 0; k < 3; ++k) {
            const float half = c.loaded ? static_cast<float>((light >> (8 * k)) & 0xFF) / 255.0f : 1.0f;
            EXPECT_NEAR(K1[k], 0.75f * half, 1e-6f) << c.loaded << " " << k;
        }
        SetupWaterSunLightNV(0, WaterColorNV, 0.35f, 0.35f);
    }
    while (gl.GetError() != GL_NO_ERROR) {
    }
    LandLoaded = savedLoaded;
    GLProcs = savedProcs;
    GLExtensions.registerCombinersNV = savedCombiners;
}

// The ATI path's water shader: built once, in two passes (four registers
// carried into the second), its seven constants set at each enabling.
TEST_F(WaterSetups, TheAtiWaterShaderAndItsSevenConstants) {
    GLRecorder::InstallAtiFakes();
    GLExtensions.Init();
    ASSERT_TRUE(GLExtensions.fragmentShaderATI);
    const int32_t savedLoaded = LandLoaded;
    LandLoaded = 0;
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f);
    GLRecorder recorder;
    SetupWaterShading(1, 0.5f, 0.2f);
    const float* w = WaterColorATI;
    std::vector<std::vector<float>> want = {
        {0.6f * w[0], 0.6f * w[1], 0.6f * w[2], 0.0f}, {0.6f, 0.6f, 0.6f, 0.0f}, {0.5f, 0.2f, 0.9f, 0.0f},
        {0.1f, 0.45f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f, 0.2f}, {0.25f, 0.25f, 0.25f, 0.25f}};
    const std::vector<std::string> constants = recorder.Named("glSetFragmentShaderConstantATI");
    ASSERT_EQ(constants.size(), want.size());
    for (size_t k = 0; k < constants.size(); ++k) {
        unsigned name = 0;
        float v[4];
        ASSERT_EQ(std::sscanf(constants[k].c_str(), "glSetFragmentShaderConstantATI(0x%x, %g, %g, %g, %g)", &name, &v[0],
                              &v[1], &v[2], &v[3]),
                  5);
        EXPECT_EQ(name, GL_CON_0_ATI + k);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(v[c], want[k][c], 1e-5f) << "K" << k << " " << c;
    }
    EXPECT_EQ(recorder.Named("glSampleMapATI").size(), 6u) << "six units sampled";
    EXPECT_EQ(recorder.Named("glPassTexCoordATI").size(), 4u) << "four registers carried";
    EXPECT_EQ(recorder.Count("Enable(0x8920)"), 1);

    SetupWaterShading(0, 0.5f, 0.2f);
    recorder.Clear();
    SetupWaterShading(1, 0.5f, 0.2f);
    EXPECT_EQ(recorder.Count("glGenFragmentShadersATI(0x1)"), 0) << "built once";
    EXPECT_EQ(recorder.Named("glSetFragmentShaderConstantATI").size(), 7u);
    recorder.Clear();
    SetupWaterShading(0, 0.5f, 0.2f);
    EXPECT_EQ(recorder.Count("Disable(0x8920)"), 1) << "the shader off";
    land.AtiPrograms[1]->Delete();
    delete land.AtiPrograms[1];
    land.AtiPrograms[1] = nullptr;
    LandLoaded = savedLoaded;
}

}  // namespace
