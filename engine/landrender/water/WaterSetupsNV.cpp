// The register-combiner and texture-shader set-ups of the water. Mesa has
// neither; every entry point is looked up and skipped when missing.
#include "landrender/water/WaterSetups.h"

#include "landrender/terrain/RenderSupportTL.h"
#include "render/gl/GLExtensions.h"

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
void ShaderOperation(int unit, GLenum operation) {
    ActiveTextureUnit(unit);
    gl.TexEnvf(GL_TEXTURE_SHADER_NV, GL_SHADER_OPERATION_NV, static_cast<GLfloat>(operation));
}
void Mode(GLenum mode) { gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(mode)); }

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
