// The register-combiner and texture-shader set-ups of the water. Mesa has
// neither; every entry point is looked up and skipped when missing.
#include "landrender/water/WaterSetups.h"

#include "landrender/terrain/RenderSupportTL.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"
#include "render/manager/RenderManager.h"

#include <cmath>

TWaterBumpNV WaterBumpNV;

namespace {

void Input(GLenum stage, GLenum portion, GLenum variable, GLenum input, GLenum mapping, GLenum component) {
    if (GLProcs.glCombinerInputNV) GLProcs.glCombinerInputNV(stage, portion, variable, input, mapping, component);
}
void Output(GLenum stage, GLenum portion, GLenum ab, GLenum cd, GLenum sum, GLenum scale) {
    if (GLProcs.glCombinerOutputNV) {
        GLProcs.glCombinerOutputNV(stage, portion, ab, cd, sum, scale, GL_NONE, GL_FALSE, GL_FALSE, GL_FALSE);
    }
}
void Final(GLenum variable, GLenum input, GLenum mapping, GLenum component) {
    if (GLProcs.glFinalCombinerInputNV) GLProcs.glFinalCombinerInputNV(variable, input, mapping, component);
}
void Stages(GLint n) {
    if (GLProcs.glCombinerParameteriNV) GLProcs.glCombinerParameteriNV(GL_NUM_GENERAL_COMBINERS_NV, n);
}
// A x 1 into spare0 for one portion of a stage.
void PassInto(GLenum stage, GLenum portion, GLenum input, GLenum mapping, GLenum component) {
    Input(stage, portion, GL_VARIABLE_A_NV, input, mapping, component);
    Input(stage, portion, GL_VARIABLE_B_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, portion == GL_RGB ? GL_RGB : GL_ALPHA);
    Output(stage, portion, GL_SPARE0_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_NONE);
}
// One stage's colour portion: A x B + C x D (or the products alone) into
// 'sum', scaled.
struct Term {
    GLenum input, mapping, component;
};
constexpr Term kOne{GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_RGB};
constexpr Term kMinusOne{GL_ZERO, GL_EXPAND_NORMAL_NV, GL_RGB};
constexpr Term kHalf{GL_ZERO, GL_HALF_BIAS_NEGATE_NV, GL_RGB};
Term Alpha(GLenum input, GLenum mapping = GL_UNSIGNED_IDENTITY_NV) { return Term{input, mapping, GL_ALPHA}; }
Term Rgb(GLenum input, GLenum mapping = GL_UNSIGNED_IDENTITY_NV) { return Term{input, mapping, GL_RGB}; }

void Stage(int n, Term a, Term b, Term c, Term d, GLenum sum, GLenum scale) {
    const GLenum stage = GL_COMBINER0_NV + static_cast<GLenum>(n);
    const Term terms[4] = {a, b, c, d};
    const GLenum variables[4] = {GL_VARIABLE_A_NV, GL_VARIABLE_B_NV, GL_VARIABLE_C_NV, GL_VARIABLE_D_NV};
    for (int i = 0; i < 4; ++i) Input(stage, GL_RGB, variables[i], terms[i].input, terms[i].mapping, terms[i].component);
    Output(stage, GL_RGB, GL_DISCARD_NV, GL_DISCARD_NV, sum, scale);
}
// One stage's colour portion as two separate results: A x B (or A . B)
// into 'ab', C x D (or C . D) into 'cd'.
void Products(int n, Term a, Term b, Term c, Term d, GLenum ab, GLenum cd, bool abDot, bool cdDot) {
    const GLenum stage = GL_COMBINER0_NV + static_cast<GLenum>(n);
    const Term terms[4] = {a, b, c, d};
    const GLenum variables[4] = {GL_VARIABLE_A_NV, GL_VARIABLE_B_NV, GL_VARIABLE_C_NV, GL_VARIABLE_D_NV};
    for (int i = 0; i < 4; ++i) Input(stage, GL_RGB, variables[i], terms[i].input, terms[i].mapping, terms[i].component);
    if (GLProcs.glCombinerOutputNV) {
        GLProcs.glCombinerOutputNV(stage, GL_RGB, ab, cd, GL_DISCARD_NV, GL_NONE, GL_NONE, abDot ? GL_TRUE : GL_FALSE,
                                   cdDot ? GL_TRUE : GL_FALSE, GL_FALSE);
    }
}
void Constant(GLenum which, const GLfloat* rgba) {
    if (GLProcs.glCombinerParameterfvNV) GLProcs.glCombinerParameterfvNV(which, rgba);
}

void ShaderOperation(int unit, GLenum operation) {
    ActiveTextureUnit(unit);
    gl.TexEnvf(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, static_cast<GLfloat>(operation));
}
void Mode(GLenum mode) { gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(mode)); }


// Both constants and the fog colour zeroed, the combiners reset and off.
// The fog colour was changed behind the render manager's back: the next
// fogged object sends its own again.
void CombinersOff() {
    const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Constant(GL_CONSTANT_COLOR0_NV, zero);
    Constant(GL_CONSTANT_COLOR1_NV, zero);
    gl.Fogfv(GL_FOG_COLOR, zero);
    RenderManager.glState.fogDirty = 1;
    ResetRegisterCombiners();
    gl.Disable(GL_REGISTER_COMBINERS_NV);
}

}  // namespace

void ResetRegisterCombiners() {
    Stages(8);
    for (GLenum stage = GL_COMBINER0_NV; stage <= GL_COMBINER7_NV; ++stage) {
        PassInto(stage, GL_RGB, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
        PassInto(stage, GL_ALPHA, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    }
    Final(GL_VARIABLE_A_NV, GL_FOG, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    Final(GL_VARIABLE_B_NV, GL_SPARE0_PLUS_SECONDARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_C_NV, GL_FOG, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_D_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_G_NV, GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
}

void SetupWaterBumpNV(int units23) {
    TWaterBumpNV& bump = WaterBumpNV;
    if (bump.phase > 1.0f) bump.phase = 0.0f;
    if (std::fabs(bump.amplitude) > 4.0f) bump.rate = -bump.rate;
    const float w = bump.amplitude / 16.0f, c = std::cos(bump.angle), s = std::sin(bump.angle);
    // Column-major 2 x 2.
    const GLfloat offset[4] = {w * c, -w * s, -w * s, w * c};

    gl.Enable(GL_TEXTURE_SHADER_NV);
    ShaderOperation(0, GL_TEXTURE_2D);
    Mode(GL_MODULATE);
    ShaderOperation(1, GL_OFFSET_TEXTURE_2D_NV);
    gl.TexEnvf(GL_TEXTURE_SHADER_NV, GL_PREVIOUS_TEXTURE_INPUT_NV, static_cast<GLfloat>(GL_TEXTURE0_ARB));
    gl.TexEnvfv(GL_TEXTURE_SHADER_NV, GL_OFFSET_TEXTURE_MATRIX_NV, offset);
    Mode(GL_MODULATE);
    ShaderOperation(2, units23 ? GL_TEXTURE_2D : GL_NONE);
    ShaderOperation(3, units23 ? GL_TEXTURE_2D : GL_NONE);
    Mode(GL_REPLACE);
    ActiveTextureUnit(0);

    gl.Enable(GL_REGISTER_COMBINERS_NV);
    Stages(1);
    // spare0 = 2 (t2.a - 0.5): the blend of the reflection and unit 3.
    PassInto(GL_COMBINER0_NV, GL_RGB, GL_TEXTURE2_ARB, GL_EXPAND_NORMAL_NV, GL_ALPHA);
    Final(GL_VARIABLE_A_NV, GL_SPARE0_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_B_NV, GL_TEXTURE1_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_C_NV, GL_TEXTURE3_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_D_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_G_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
}

void ResetWaterBumpNV() {
    for (int unit = 3; unit >= 1; --unit) {
        ActiveTextureUnit(unit);
        Mode(GL_MODULATE);
        gl.Disable(GL_TEXTURE_2D);
    }
    ActiveTextureUnit(0);
    Mode(GL_MODULATE);
    gl.Disable(GL_TEXTURE_SHADER_NV);
    ResetRegisterCombiners();
    gl.Disable(GL_REGISTER_COMBINERS_NV);
}

void SetupCoastBumpNV(int enable) {
    if (!enable) {
        CombinersOff();
        return;
    }
    const float L = SunState.sunDiffuse;
    const GLfloat k0[4] = {0.95f * L / 4.0f, 0.85f * L / 4.0f, 0.5f * L / 4.0f, 0.55f};
    const GLfloat grey[4] = {0.35f, 0.35f, 0.35f, 0.35f};
    Constant(GL_CONSTANT_COLOR0_NV, k0);
    gl.Fogfv(GL_FOG_COLOR, grey);
    gl.Enable(GL_REGISTER_COMBINERS_NV);
    Stages(8);
    const GLenum s0 = GL_SPARE0_NV, s1 = GL_SPARE1_NV, t0 = GL_TEXTURE0_ARB;
    const Term k0a = Alpha(GL_CONSTANT_COLOR0_NV);
    const Term notP = Alpha(GL_PRIMARY_COLOR_NV, GL_UNSIGNED_INVERT_NV);
    // The results of the stages are signed (the relief darkens as much as
    // it lights): every later read of them keeps the sign.
    const GLenum sign = GL_SIGNED_IDENTITY_NV;
    // Each mask against the threshold, then the bump noise added.
    Stage(0, Alpha(t0), kOne, k0a, kMinusOne, s0, GL_SCALE_BY_FOUR_NV);
    Stage(1, Alpha(GL_TEXTURE1_ARB), kOne, k0a, kMinusOne, s1, GL_SCALE_BY_FOUR_NV);
    Stage(2, Rgb(s0, sign), kOne, Alpha(GL_TEXTURE2_ARB), kOne, s0, GL_NONE);
    // p.a = 2 p.a in the same stage's alpha portion.
    Input(GL_COMBINER2_NV, GL_ALPHA, GL_VARIABLE_A_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    Input(GL_COMBINER2_NV, GL_ALPHA, GL_VARIABLE_B_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_ALPHA);
    Output(GL_COMBINER2_NV, GL_ALPHA, GL_PRIMARY_COLOR_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_SCALE_BY_TWO_NV);
    Stage(3, Rgb(s1, sign), kOne, Alpha(GL_TEXTURE3_ARB), kOne, s1, GL_NONE);
    // The difference where the water is not faded.
    Stage(4, Rgb(s0, sign), notP, Rgb(s1, GL_SIGNED_NEGATE_NV), notP, s0, GL_SCALE_BY_TWO_NV);
    Stage(5, Rgb(s0, sign), Rgb(GL_TEXTURE2_ARB), Rgb(GL_ZERO), Rgb(GL_ZERO), s0, GL_NONE);
    Stage(6, Alpha(t0), kOne, Rgb(GL_FOG, GL_SIGNED_NEGATE_NV), kOne, t0, GL_SCALE_BY_TWO_NV);
    Stage(7, Rgb(s0, sign), Rgb(t0, sign), kHalf, kOne, t0, GL_NONE);
    Final(GL_VARIABLE_A_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_B_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_C_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_D_NV, t0, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_G_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
}

void SetupWaterSunLightNV(int enable, const float* colour, float k0, float k1) {
    if (!enable) {
        CombinersOff();
        return;
    }
    const float L = SunState.sunDiffuse, specular = 0.75f * SunState.sunSpecular;
    float sun[3], packed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    WaterSunColour(sun);
    PackedSunVector(packed);
    const GLfloat water[4] = {L * colour[0], L * colour[1], L * colour[2], k0};
    const GLfloat glint[4] = {specular * sun[0], specular * sun[1], specular * sun[2], k1};
    Constant(GL_CONSTANT_COLOR0_NV, water);
    Constant(GL_CONSTANT_COLOR1_NV, glint);
    if (GLProcs.glCombinerParameteriNV) GLProcs.glCombinerParameteriNV(GL_COLOR_SUM_CLAMP_NV, GL_FALSE);
    gl.Fogfv(GL_FOG_COLOR, packed);
    gl.Enable(GL_REGISTER_COMBINERS_NV);
    Stages(8);
    const GLenum s0 = GL_SPARE0_NV, s1 = GL_SPARE1_NV, t0 = GL_TEXTURE0_ARB, t1 = GL_TEXTURE1_ARB,
                 t2 = GL_TEXTURE2_ARB, t3 = GL_TEXTURE3_ARB;
    const Term n = Rgb(t1, GL_EXPAND_NORMAL_NV), v = Rgb(t2, GL_EXPAND_NORMAL_NV), sunward = Rgb(GL_FOG, GL_EXPAND_NORMAL_NV);
    // The unsigned mapping clamps at 0: the highlight never comes from
    // behind, and its powers stay where r . sun is positive.
    const Term r = Rgb(s1), notP = Alpha(GL_PRIMARY_COLOR_NV, GL_UNSIGNED_INVERT_NV);
    // The surface normal: the two bump layers blended by K1's alpha.
    Stage(0, Alpha(GL_CONSTANT_COLOR1_NV), Rgb(t1), Alpha(GL_CONSTANT_COLOR1_NV, GL_UNSIGNED_INVERT_NV), Rgb(t3), t1,
          GL_NONE);
    // The view vector mirrored about it: r = 2 ((v . n) n - v / 2).
    Products(1, v, n, Rgb(GL_ZERO), Rgb(GL_ZERO), s1, GL_DISCARD_NV, true, false);
    Stage(2, n, Rgb(s1, GL_SIGNED_IDENTITY_NV), Rgb(t2, GL_EXPAND_NEGATE_NV), kHalf, s1, GL_SCALE_BY_TWO_NV);
    Products(3, sunward, Rgb(s1, GL_SIGNED_NEGATE_NV), Rgb(GL_ZERO), Rgb(GL_ZERO), s1, GL_DISCARD_NV, true, false);
    // Four squarings here and the final one: (r . sun)^32. Beside them the
    // sunlit water colour and the glint colour, both faded by the primary
    // alpha.
    Products(4, r, r, n, sunward, s1, t0, false, true);
    Products(5, r, r, Rgb(t0), Rgb(GL_CONSTANT_COLOR0_NV), s1, t0, false, false);
    Products(6, r, r, Rgb(t0), notP, s1, s0, false, false);
    Products(7, r, r, Rgb(GL_CONSTANT_COLOR1_NV), notP, s1, t3, false, false);
    Final(GL_VARIABLE_A_NV, GL_E_TIMES_F_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_B_NV, t3, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_C_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_D_NV, GL_SPARE0_PLUS_SECONDARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_E_NV, s1, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_F_NV, s1, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_G_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
}

namespace {

// Clip plane 0 was on when the object fog took it over.
bool objectFogClipPlane = false;

}  // namespace

void SetupObjectFogNV(int enable, int mode, int clip) {
    if (!GLExtensions.registerCombinersNV || !GLExtensions.textureShaderNV) return;
    if (!enable) {
        CombinersOff();
        for (int unit = 0; unit < 4; ++unit) ShaderOperation(unit, GL_NONE);
        ActiveTextureUnit(0);
        gl.Disable(GL_TEXTURE_SHADER_NV);
        if (objectFogClipPlane) gl.Enable(GL_CLIP_PLANE0);
        objectFogClipPlane = false;
        return;
    }
    // The clip plane moves into the texture shader: unit 3 culls per fragment.
    objectFogClipPlane = gl.IsEnabled(GL_CLIP_PLANE0) != GL_FALSE;
    gl.Disable(GL_CLIP_PLANE0);
    gl.Enable(GL_TEXTURE_SHADER_NV);
    ShaderOperation(0, GL_TEXTURE_2D);
    ShaderOperation(1, GL_TEXTURE_2D);
    ShaderOperation(2, GL_PASS_THROUGH_NV);
    if (objectFogClipPlane || clip) {
        ShaderOperation(3, GL_CULL_FRAGMENT_NV);
        const GLfloat ge = static_cast<GLfloat>(GL_GEQUAL);
        const GLfloat modes[4] = {ge, ge, ge, ge};
        gl.TexEnvfv(GL_TEXTURE_SHADER_NV, GL_CULL_MODES_NV, modes);
    } else {
        ShaderOperation(3, GL_NONE);
    }
    ActiveTextureUnit(0);

    gl.Enable(GL_REGISTER_COMBINERS_NV);
    Stages(2);
    const GLenum t0 = GL_TEXTURE0_ARB;
    // t0 = 2 T p, with T 1 untextured.
    Stage(0, mode == 1 ? kOne : Rgb(t0), Rgb(GL_PRIMARY_COLOR_NV), Rgb(GL_ZERO), Rgb(GL_ZERO), t0,
          GL_SCALE_BY_TWO_NV);
    // t0.a = A p.a + K0.a, A 1 in mode 1, else the texture's alpha.
    const GLenum s0 = GL_COMBINER0_NV;
    if (mode == 1) {
        Input(s0, GL_ALPHA, GL_VARIABLE_A_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_ALPHA);
    } else {
        Input(s0, GL_ALPHA, GL_VARIABLE_A_NV, t0, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    }
    Input(s0, GL_ALPHA, GL_VARIABLE_B_NV, GL_PRIMARY_COLOR_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    Input(s0, GL_ALPHA, GL_VARIABLE_C_NV, GL_CONSTANT_COLOR0_NV, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
    Input(s0, GL_ALPHA, GL_VARIABLE_D_NV, GL_ZERO, GL_UNSIGNED_INVERT_NV, GL_ALPHA);
    Output(s0, GL_ALPHA, GL_DISCARD_NV, GL_DISCARD_NV, t0, GL_NONE);
    // t0 = t0 + q.
    Stage(1, Rgb(t0), kOne, Rgb(GL_SECONDARY_COLOR_NV), kOne, t0, GL_NONE);
    // The fog colour of unit 1 by unit 2's amount.
    Final(GL_VARIABLE_A_NV, GL_TEXTURE2_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_B_NV, GL_TEXTURE1_ARB, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_C_NV, t0, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_D_NV, GL_ZERO, GL_UNSIGNED_IDENTITY_NV, GL_RGB);
    Final(GL_VARIABLE_G_NV, t0, GL_UNSIGNED_IDENTITY_NV, GL_ALPHA);
}
