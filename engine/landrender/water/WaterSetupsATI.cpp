// The ATI fragment-shader set-ups of the water. Each program is built at its
// first enabling after a load and kept in the landscape (the load frees it).
#include "landrender/water/WaterSetups.h"

#include "land/map/Landscape.h"
#include "render/gl/AtiFragmentShader.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Sun.h"

namespace {

enum { kAtiCoastBump = 0 };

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

}  // namespace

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
