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
#include "HostContext.h"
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

// ---- The coast bump ----

// The six steps of the coast bump for one fragment, every register kept
// within -1..1 as the combiners keep them: s0 = 4 (t0.a - k) + t2.a, s1 =
// 4 (t1.a - k) + t3.a, s0 = 2 (1 - 2 p.a) (s0 - s1) x t2, out s0 x
// 2 (t0.a - 0.35) + 0.5 (k the path's threshold). 'clamped' tells whether a
// step left -1..1 (the ATI shader does not clamp its registers).
struct BumpFragment {
    const char* what;
    float t0a, t1a;  // the land mask toward and away from the sun, above the threshold
    Rgba t2;         // the bump noise (colour, alpha)
    float t3a;
    float pa;        // the fog
};
Rgba CoastBumpSteps(const BumpFragment& f, float k, bool* clamped) {
    *clamped = false;
    const auto c = [clamped](float x) {
        if (x < -1.0f || x > 1.0f) *clamped = true;
        return std::clamp(x, -1.0f, 1.0f);
    };
    const float t0a = k + f.t0a, t1a = k + f.t1a;
    const float s0 = c(c(4.0f * (t0a - k)) + f.t2[3]);
    const float s1 = c(c(4.0f * (t1a - k)) + f.t3a);
    const float notP = 1.0f - std::clamp(2.0f * f.pa, 0.0f, 1.0f);
    const float d = c(2.0f * notP * (s0 - s1));
    const float t0 = c(2.0f * (t0a - 0.35f));
    Rgba out{};
    for (int i = 0; i < 3; ++i) out[i] = std::clamp(c(d * f.t2[i] * t0 + 0.5f), 0.0f, 1.0f);
    return out;
}
const BumpFragment kBumpFragments[] = {
    {"lit toward the sun", 0.1f, 0.05f, {0.5f, 0.4f, 0.3f, 0.1f}, 0.1f, 0.0f},
    {"shaded away from the sun", 0.05f, 0.15f, {0.6f, 0.6f, 0.6f, 0.2f}, 0.2f, 0.0f},
    {"deep shade, the steps at their ends", -0.1f, 0.2f, {0.9f, 0.9f, 0.9f, 0.0f}, 0.3f, 0.0f},
    {"half faded by the fog", 0.05f, 0.15f, {0.6f, 0.6f, 0.6f, 0.2f}, 0.2f, 0.25f},
    {"faded out", 0.05f, 0.15f, {0.6f, 0.6f, 0.6f, 0.2f}, 0.2f, 0.6f},
    {"the mask's grey above the mask", -0.2f, -0.3f, {0.5f, 0.5f, 0.5f, 0.0f}, 0.6f, 0.0f},
};

// The register combiners' coast bump gives the six steps with signed
// registers: the relief darkens the side turned from the sun as much as it
// lights the other (an unsigned read of the spare registers only lit).
TEST_F(WaterSetups, TheCombinersCoastBumpKeepsTheSigns) {
    const TGLEntryPoints savedProcs = GLProcs;
    const int32_t savedCombiners = GLExtensions.registerCombinersNV;
    InstallCombinerModel();
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f);
    SetupCoastBumpNV(1);
    const Rgba K0 = model.constants[GL_CONSTANT_COLOR0_NV];
    EXPECT_FLOAT_EQ(K0[3], 0.55f);
    GLfloat fog[4];
    gl.GetFloatv(GL_FOG_COLOR, fog);
    for (const BumpFragment& c : kBumpFragments) {
        Fragment f;
        f.t[0] = Rgba{0.3f, 0.3f, 0.3f, K0[3] + c.t0a};
        f.t[1] = Rgba{0.3f, 0.3f, 0.3f, K0[3] + c.t1a};
        f.t[2] = c.t2;
        f.t[3] = Rgba{0.0f, 0.0f, 0.0f, c.t3a};
        f.primary = Rgba{1.0f, 1.0f, 1.0f, c.pa};
        f.fog = Rgba{fog[0], fog[1], fog[2], fog[3]};
        bool clamped = false;
        const Rgba want = CoastBumpSteps(c, K0[3], &clamped);
        const Rgba got = RunCombiners(f);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-5f) << c.what << " " << k;
    }
    SetupCoastBumpNV(0);
    while (gl.GetError() != GL_NO_ERROR) {
    }
    GLProcs = savedProcs;
    GLExtensions.registerCombinersNV = savedCombiners;
}

// The coast bump of the fragment programs and of Mesa's own ATI fragment
// shader, drawn: a quad over the window with one texel a unit, the fog in
// the primary alpha. Both give the combiners' six steps with their own
// threshold (the ATI shader's registers are not clamped, so it is held to
// the fragments whose steps stay within -1..1).
TEST_F(WaterSetups, TheCoastBumpOfTheProgramAndOfTheAtiShader) {
    ASSERT_TRUE(LandPrograms[kFpCoastBump].loaded);
    ASSERT_TRUE(GLExtensions.fragmentShaderATI);
    SetSun(0.0f, -0.6f, 0.8f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f);
    GLuint textures[4];
    gl.GenTextures(4, textures);
    const auto texel = [](const Rgba& c) {
        return std::array<GLubyte, 4>{static_cast<GLubyte>(std::lround(c[0] * 255.0f)),
                                      static_cast<GLubyte>(std::lround(c[1] * 255.0f)),
                                      static_cast<GLubyte>(std::lround(c[2] * 255.0f)),
                                      static_cast<GLubyte>(std::lround(c[3] * 255.0f))};
    };
    // What the quad shows through the set-up, for the texels of the four units.
    const auto draw = [&](void (*setup)(int), const std::array<Rgba, 4>& units, float pa) {
        for (int u = 0; u < 4; ++u) {
            GLProcs.glActiveTextureARB(GL_TEXTURE0_ARB + u);
            gl.BindTexture(GL_TEXTURE_2D, textures[u]);
            const std::array<GLubyte, 4> bytes = texel(units[u]);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl.Enable(GL_TEXTURE_2D);
        }
        GLProcs.glActiveTextureARB(GL_TEXTURE0_ARB);
        WindowSpace();
        gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        setup(1);
        gl.Color4f(1.0f, 1.0f, 1.0f, pa);
        gl.Begin(GL_QUADS);
        for (const auto& corner : {std::array<float, 2>{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            for (int u = 0; u < 4; ++u) GLProcs.glMultiTexCoord2fARB(GL_TEXTURE0_ARB + u, 0.5f, 0.5f);
            gl.Vertex3f(corner[0], corner[1], 0.0f);
        }
        gl.End();
        setup(0);
        gl.Finish();
        const unsigned char* p = WvkTest_ColorBuffer() + 4 * ((kHeight / 2) * kWidth + kWidth / 2);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    struct Path {
        const char* name;
        void (*setup)(int);
        float threshold;
        bool clamps;
    } paths[] = {{"fragment program", &SetupCoastBumpARB, 0.45f, true}, {"ATI shader", &SetupCoastBumpATI, 0.6f, false}};
    for (const Path& path : paths) {
        for (const BumpFragment& c : kBumpFragments) {
            bool clamped = false;
            const Rgba want = CoastBumpSteps(c, path.threshold, &clamped);
            if (clamped && !path.clamps) continue;
            const std::array<Rgba, 4> units = {Rgba{0.3f, 0.3f, 0.3f, path.threshold + c.t0a},
                                               Rgba{0.3f, 0.3f, 0.3f, path.threshold + c.t1a}, c.t2,
                                               Rgba{0.0f, 0.0f, 0.0f, c.t3a}};
            const std::array<int, 3> got = draw(path.setup, units, c.pa);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(got[k], want[k] * 255.0f, 3.0f) << path.name << ": " << c.what << " " << k;
            }
        }
    }
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (int u = 3; u >= 0; --u) {
        GLProcs.glActiveTextureARB(GL_TEXTURE0_ARB + u);
        gl.Disable(GL_TEXTURE_2D);
    }
    gl.DeleteTextures(4, textures);
    land.AtiPrograms[0]->Delete();
    delete land.AtiPrograms[0];
    land.AtiPrograms[0] = nullptr;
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
