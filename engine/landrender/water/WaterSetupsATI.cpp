// The ATI fragment-shader set-ups of the water. Each program is built at its
// first enabling after a load and kept in the landscape (the load frees it).
#include "landrender/water/WaterSetups.h"

#include "land/map/Landscape.h"
#include "render/gl/AtiFragmentShader.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"

namespace {

enum { kAtiCoastBump = 0, kAtiObjectFog = 2 };

TAtiFsInstr Op(int op, int dstModifier, TAtiFsOperand a, TAtiFsOperand b, TAtiFsOperand c = AtiFsZero) {
    return TAtiFsInstr{op, dstModifier, {a, b, c}};
}

// r0 = ((t0.a - c0.a) - (t1.a - c0.a)) x 4 x t2 + c2: the land mask's
// difference toward and away from the sun lights the bump noise about mid
// grey.
TAtiFsProgram* BuildCoastBump() {
    for (int unit = 0; unit < 3; ++unit) TAtiFsReg::Sample(AtiFsReg[unit][0], AtiFsSampleTex[unit]);
    const TAtiFsOperand c0a = AtiFsConst[0][4];
    TAtiFsOperand t0a = AtiFsReg[0][0], t1a = AtiFsReg[1][0];
    t0a.component = 4;
    t1a.component = 4;
    TAtiFsReg::Arith(AtiFsReg[0][0], Op(4, 3, t0a, c0a));
    TAtiFsReg::Arith(AtiFsReg[1][0], Op(4, 3, t1a, c0a));
    TAtiFsReg::Arith(AtiFsReg[0][0], Op(4, 0, AtiFsReg[0][0], AtiFsReg[1][0]));
    TAtiFsReg::Arith(AtiFsReg[0][0], Op(8, 0, AtiFsReg[0][0], AtiFsReg[2][0], AtiFsConst[2][0]));
    TAtiFsReg::Mov(AtiFsReg[0][4], AtiFsZero);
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

}  // namespace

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
