// The ATI fragment-shader set-ups of the water. Each program is built at its
// first enabling after a load and kept in the landscape (the load frees it).
#include "landrender/water/WaterSetups.h"

#include "land/map/Landscape.h"
#include "land/map/MapFileNames.h"
#include "render/gl/AtiFragmentShader.h"
#include "render/gl/GL.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"

namespace {

enum { kAtiCoastBump = 0, kAtiWater = 1, kAtiObjectFog = 2 };

TAtiFsInstr Op(int op, int dstModifier, TAtiFsOperand a, TAtiFsOperand b, TAtiFsOperand c = AtiFsZero) {
    return TAtiFsInstr{op, dstModifier, {a, b, c}};
}

TAtiFsOperand Replicated(TAtiFsOperand operand, int component) {
    operand.component = component;
    return operand;
}

// The coast's relief as the combiners' sequence, one value a step: units 0
// and 1 the land mask shifted toward and away from the sun, 2 and 3 the
// bump noise; c0.a the threshold, c1 the mask's grey (0.35), c2 the middle
// grey (0.5). s0 = 4 (t0.a - c0.a) + t2.a and s1 = 4 (t1.a - c0.a) + t3.a;
// s0 = 2 (s0 - s1) (1 - sat(2 p.a)) t2 (the fog fades it); r0 = s0 x
// 2 (t0.a - c1) + c2. Scalars ride in the alpha or a replicated colour so
// that colour and alpha instructions pair up within one pass.
TAtiFsProgram* BuildCoastBump() {
    for (int unit = 0; unit < 4; ++unit) TAtiFsReg::Sample(AtiFsReg[unit][0], AtiFsSampleTex[unit]);
    const auto& r = AtiFsReg;
    const TAtiFsOperand c0a = AtiFsConst[0][4], c1a = AtiFsConst[1][4];
    const TAtiFsOperand t0a = Replicated(r[0][0], 4), t1a = Replicated(r[1][0], 4);
    const TAtiFsOperand t2a = Replicated(r[2][0], 4), t3a = Replicated(r[3][0], 4);
    const TAtiFsOperand pa = AtiFsPrimary[4];
    const int x2 = 1, x4 = 3, saturate = 10, complement = 3;
    // s0 (r4) in a replicated colour, s1 in r5's alpha.
    TAtiFsReg::Arith(r[4][0], Op(4, x4, t0a, c0a));
    TAtiFsReg::Arith(r[5][4], Op(4, x4, t1a, c0a));
    TAtiFsReg::Arith(r[4][0], Op(2, 0, r[4][0], t2a));
    TAtiFsReg::Arith(r[5][4], Op(2, 0, Replicated(r[5][0], 4), t3a));
    // 2 (t0.a - c1) in r5's colour, sat(2 p.a) in r1's alpha.
    TAtiFsReg::Arith(r[5][0], Op(4, x2, t0a, c1a));
    TAtiFsReg::Arith(r[1][4], Op(2, saturate, pa, pa));
    TAtiFsReg::Arith(r[4][0], Op(4, x2, r[4][0], Replicated(r[5][0], 4)));
    TAtiFsOperand notP = Replicated(r[1][0], 4);
    notP.modifier = complement;
    TAtiFsReg::Arith(r[4][0], Op(3, 0, r[4][0], notP));
    TAtiFsReg::Arith(r[4][0], Op(3, 0, r[4][0], r[2][0]));
    TAtiFsReg::Arith(r[0][0], Op(8, 0, r[4][0], r[5][0], AtiFsConst[2][0]));
    auto* program = new TAtiFsProgram;
    program->End();
    return program;
}

// r0 = 2 t0 p + q, r0.a = t0.a p.a + c0.a, then the fog colour of unit 1 by
// unit 2's amount: r0 = t2 t1 + (1 - t2) r0. One program for every mode: the
// modes differ in their constants only.
TAtiFsProgram* BuildObjectFog() {
    TAtiFsReg::Sample(AtiFsReg[0][0], AtiFsSampleTex[0]);
    TAtiFsReg::Sample(AtiFsReg[1][0], AtiFsSampleTex[1]);
    TAtiFsReg::Sample(AtiFsReg[2][0], AtiFsPassTex[2]);
    TAtiFsReg::Arith(AtiFsReg[3][0], Op(3, 1, AtiFsReg[0][0], AtiFsPrimary[0]));
    TAtiFsReg::Arith(AtiFsReg[3][0], Op(2, 0, AtiFsReg[3][0], AtiFsSecondary[0]));
    TAtiFsOperand t0a = AtiFsReg[0][0];
    t0a.component = 4;
    TAtiFsReg::Arith(AtiFsReg[3][4], Op(8, 0, t0a, AtiFsPrimary[4], AtiFsConst[0][4]));
    TAtiFsOperand colour = AtiFsReg[3][0];
    colour.component = 0;
    TAtiFsReg::Arith(AtiFsReg[0][0], Op(9, 0, AtiFsReg[2][0], AtiFsReg[1][0], colour));
    TAtiFsOperand alpha = AtiFsReg[3][0];
    alpha.component = 4;
    TAtiFsReg::Mov(AtiFsReg[0][4], alpha);
    auto* program = new TAtiFsProgram;
    program->End();
    return program;
}

TAtiFsOperand With(TAtiFsOperand operand, int modifier) {
    operand.modifier = modifier;
    return operand;
}

// Operand modifiers: argument 2x, negate, 1 - x, x - 0.5; result 4x,
// saturate.
enum { kArg2x = 1, kArgNegate = 2, kArgComplement = 3, kArgBias = 4, kDst4x = 3, kDstSaturate = 10 };

// The sunlit water with its reflection, in two passes.
// First: n = k0 t0 + (1 - k0) (k1 t1 + (1 - k1) t3), the three bump
// layers; with v the camera's vector (unit 2) and the direction toward the
// sun of c2, all expanded from 0..1: d = n . v, the glint base
// s = max(0, sun . (v - 2 d n)) = max(0, v . sun - 2 d (n . sun)), the lit
// water colour c0 max(0, n . sun), the reflection R = c6 env + (1 - c6)
// image (units 4 and 5).
// Second: s^32, the colour c0 max(0, n . sun) + c1 s^32 + f R with the
// Fresnel share f = c3.g d + c3.b (d < 0 toward the camera); the fade p.a
// of the vertex program: colour (1 - p.a) + q, alpha f + (1 - f) p.a.
TAtiFsProgram* BuildWater() {
    for (int unit = 0; unit < 5; ++unit) TAtiFsReg::Sample(AtiFsReg[unit][0], AtiFsSampleTex[unit]);
    const TAtiFsRead projective{kAtiReadSample, kAtiTexture, 5, 3};
    TAtiFsReg::Sample(AtiFsReg[5][0], projective);
    const auto& r = AtiFsReg;
    const TAtiFsOperand sun = With(AtiFsConst[2][0], kArgBias);
    TAtiFsReg::Arith(r[3][0], Op(9, 0, AtiFsConst[5][0], r[1][0], r[3][0]));
    TAtiFsReg::Arith(r[0][0], Op(9, 0, AtiFsConst[4][0], r[0][0], r[3][0]));
    TAtiFsReg::Arith(r[1][0], Op(5, kDst4x, With(r[0][0], kArgBias), With(r[2][0], kArgBias)));
    TAtiFsReg::Arith(r[3][0], Op(5, kDst4x, With(r[0][0], kArgBias), sun));
    TAtiFsReg::Arith(r[2][0], Op(5, kDst4x, With(r[2][0], kArgBias), sun));
    TAtiFsReg::Arith(r[2][0], Op(8, kDstSaturate, With(r[1][0], kArg2x), With(r[3][0], kArgNegate), r[2][0]));
    TAtiFsReg::Arith(r[3][0], Op(3, kDstSaturate, r[3][0], AtiFsConst[0][0]));
    TAtiFsReg::Arith(r[4][0], Op(9, 0, AtiFsConst[6][0], r[4][0], r[5][0]));

    // The builder passes texture coordinates only: the four values the
    // second pass reads are carried over by the extension's call itself.
    for (GLuint k = 1; k <= 4; ++k) GLProcs.glPassTexCoordATI(GL_REG_0_ATI + k, GL_REG_0_ATI + k, GL_SWIZZLE_STR_ATI);
    TAtiFsReg::Arith(r[2][0], Op(3, 0, r[2][0], r[2][0]));
    TAtiFsReg::Arith(r[1][4], Op(8, kDstSaturate, r[1][3], AtiFsConst[3][2], AtiFsConst[3][3]));
    for (int k = 0; k < 4; ++k) TAtiFsReg::Arith(r[2][0], Op(3, 0, r[2][0], r[2][0]));
    TAtiFsReg::Arith(r[3][0], Op(8, 0, r[2][0], AtiFsConst[1][0], r[3][0]));
    TAtiFsReg::Arith(r[3][0], Op(8, 0, r[4][0], r[1][4], r[3][0]));
    TAtiFsReg::Arith(r[0][4], Op(9, 0, r[1][4], AtiFsOne, AtiFsPrimary[4]));
    TAtiFsReg::Arith(r[0][0], Op(8, 0, r[3][0], With(AtiFsPrimary[4], kArgComplement), AtiFsSecondary[0]));
    auto* program = new TAtiFsProgram;
    program->End();
    return program;
}

}  // namespace

void SetupWaterShading(int enable, float k0, float k1) {
    if (!GLExtensions.fragmentShaderATI || !GLProcs.glGenFragmentShadersATI) return;
    TAtiFsProgram*& program = Landscape.AtiPrograms[kAtiWater];
    if (!enable) {
        if (program) program->Disable();
        return;
    }
    if (!program) program = BuildWater();
    program->Enable();
    const float L = SunState.sunDiffuse, specular = 0.75f * SunState.sunSpecular;
    float sun[3], packed[3];
    WaterSunColour(sun);
    PackedSunVector(packed);
    const float* water = WaterColorATI;
    TAtiFsReg::SetConst4f(AtiFsConst[0][0], L * water[0], L * water[1], L * water[2], 0.0f);
    TAtiFsReg::SetConst4f(AtiFsConst[1][0], specular * sun[0], specular * sun[1], specular * sun[2], 0.0f);
    TAtiFsReg::SetConst4f(AtiFsConst[2][0], packed[0], packed[1], packed[2], 0.0f);
    TAtiFsReg::SetConst4f(AtiFsConst[3][0], 0.1f, 0.45f, 0.5f, 0.0f);
    TAtiFsReg::SetConst4f(AtiFsConst[4][0], k0, k0, k0, k0);
    TAtiFsReg::SetConst4f(AtiFsConst[5][0], k1, k1, k1, k1);
    TAtiFsReg::SetConst4f(AtiFsConst[6][0], 0.25f, 0.25f, 0.25f, 0.25f);
}

void SetupObjectFogATI(int enable, int mode, int clip) {
    if (!GLExtensions.fragmentShaderATI || !GLProcs.glGenFragmentShadersATI) return;
    TAtiFsProgram*& program = Landscape.AtiPrograms[kAtiObjectFog];
    if (!enable) {
        if (program) program->Disable();
        return;
    }
    if (!program) program = BuildObjectFog();
    program->Enable();
    // The object's grey starts white; each object sets its own (SetConstantColor0).
    TAtiFsReg::SetConst4f(AtiFsConst[0][0], 1.0f, 1.0f, 1.0f, mode == 2 ? 1.0f : 0.0f);
    TAtiFsReg::SetConst4f(AtiFsConst[1][0], 1.0f, 1.0f, 1.0f, 1.0f);
    TAtiFsReg::SetConst4f(AtiFsConst[2][0], clip ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    TAtiFsReg::SetConst4f(AtiFsConst[3][0], 0.0f, 0.0f, 0.0f, 0.0f);
}

void SetupCoastBumpATI(int enable) {
    if (!GLExtensions.fragmentShaderATI || !GLProcs.glGenFragmentShadersATI) return;
    TAtiFsProgram*& program = Landscape.AtiPrograms[kAtiCoastBump];
    if (!enable) {
        if (program) program->Disable();
        return;
    }
    if (!program) program = BuildCoastBump();
    program->Enable();
    const float L = SunState.sunDiffuse;
    TAtiFsReg::SetConst4f(AtiFsConst[0][0], 0.95f * L / 4.0f, 0.85f * L / 4.0f, 0.5f * L / 4.0f, 0.6f);
    TAtiFsReg::SetConst4f(AtiFsConst[1][0], 0.35f, 0.35f, 0.35f, 0.35f);
    TAtiFsReg::SetConst4f(AtiFsConst[2][0], 0.5f, 0.5f, 0.5f, 0.5f);
}
