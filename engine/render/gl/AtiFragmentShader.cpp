/*
 * Turns operand and instruction codes into GL_ATI_fragment_shader calls as they arrive, keeping no
 * list of instructions. The emitters are static and share one file-wide building state, so one
 * shader is under construction at a time, whichever TAtiFsProgram later ends it. Mov, Arith and
 * Sample open the shader on first use, look their codes up in the tables below and call the
 * driver; End closes the shader and hands its name to the program object. Enable, Disable and
 * Delete then work on that name alone. The constant tables near the end supply ready operands for
 * these calls.
 */
#include "render/gl/AtiFragmentShader.h"

#include "render/gl/GL.h"
#include "render/gl/GLExtensions.h"

TAtiFsProgram AtiFsProgram;

namespace {

// The shader being built: its name while 'building' is set.
int building = 0;
GLuint buildingName = 0;

// Indexed by operand kind. Kind 0 has base 0 so that its number passes through unchanged: 0 and 1
// are the values of GL_ZERO and GL_ONE.
const uint32_t kKindBase[6] = {0, GL_REG_0_ATI, GL_TEXTURE0_ARB, GL_CON_0_ATI, GL_PRIMARY_COLOR_ARB,
                               GL_SECONDARY_INTERPOLATOR_ATI};
const GLenum kReplicate[5] = {GL_NONE, GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
// Write masks by destination component code (4, alpha, has its own instruction).
const GLuint kWriteMask[8] = {0, GL_RED_BIT_ATI, GL_GREEN_BIT_ATI, GL_BLUE_BIT_ATI, 0,
                              GL_RED_BIT_ATI | GL_GREEN_BIT_ATI, GL_RED_BIT_ATI | GL_BLUE_BIT_ATI,
                              GL_GREEN_BIT_ATI | GL_BLUE_BIT_ATI};
// One table for argument and destination modifiers; where the code is used
// decides the meaning of the bit.
const GLuint kModifier[11] = {0, 0x1, 0x4, 0x2, 0x8, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40};
// Operation codes (0 = none).
const GLenum kOperation[13] = {0,          0,          GL_ADD_ATI,  GL_MUL_ATI, GL_SUB_ATI,
                               GL_DOT3_ATI, GL_DOT4_ATI, 0,          GL_MAD_ATI, GL_LERP_ATI,
                               GL_CND_ATI, GL_CND0_ATI, GL_DOT2_ADD_ATI};
const GLenum kSwizzle[6] = {GL_SWIZZLE_STR_ATI,    GL_SWIZZLE_STQ_ATI,  GL_SWIZZLE_STR_DR_ATI,
                            GL_SWIZZLE_STQ_DQ_ATI, GL_SWIZZLE_STRQ_ATI, GL_SWIZZLE_STRQ_DQ_ATI};

// Each code yields a single bit, so one operand carries one modifier at most. Some bits recur, as
// with codes 2 and 6, which both give 0x4. A code outside 0..10 means no modifier.
GLuint Modifier(int code) { return code >= 0 && code < 11 ? kModifier[code] : 0; }
GLenum Replicate(int code) { return code >= 0 && code < 5 ? kReplicate[code] : GL_NONE; }
// Code 0 gives mask 0, which the colour instruction takes as all of red, green and blue. Code 4
// gives 0 as well, so callers must test IsAlpha first, or an alpha write would land on the whole
// colour.
GLuint WriteMask(int code) { return code >= 0 && code < 8 ? kWriteMask[code] : 0; }
bool IsAlpha(const TAtiFsOperand& dst) { return dst.component == 4; }

// Opens a shader unless one is being built.
void BeginIfNeeded() {
    if (building) return;
    buildingName = GLProcs.glGenFragmentShadersATI(1);
    // The order matters: glBeginFragmentShaderATI defines whichever shader is bound, so the new
    // name has to be bound before it.
    GLProcs.glBindFragmentShaderATI(buildingName);
    GLProcs.glBeginFragmentShaderATI();
    building = 1;
}

// Takes no modifier and sets it to 0; note that the component comes before the number. Being
// constexpr, it lets the tables below be filled at compile time, so the start-up code of other
// files can already read them.
constexpr TAtiFsOperand Op(int32_t kind, int32_t component, int32_t number) { return {kind, 0, component, number}; }

}  // namespace

uint32_t TAtiFsOperand::GLValue() const {
    // Register 3 becomes GL_REG_0_ATI + 3. An unknown kind falls back to base 0, which leaves the
    // bare number; the number itself is not range-checked.
    const uint32_t base = kind >= 0 && kind < 6 ? kKindBase[kind] : 0;
    return base + static_cast<uint32_t>(number);
}

void TAtiFsReg::Mov(const TAtiFsOperand& dst, const TAtiFsOperand& src) {
    BeginIfNeeded();
    // The extension has separate instructions for alpha and for colour, and the destination's
    // component code picks between them. Only the colour form takes a write mask. The 0 passed
    // after the destination is its modifier: a move has none, and dst.modifier is not read.
    if (IsAlpha(dst)) {
        GLProcs.glAlphaFragmentOp1ATI(GL_MOV_ATI, dst.GLValue(), 0, src.GLValue(), Replicate(src.component),
                                      Modifier(src.modifier));
    } else {
        GLProcs.glColorFragmentOp1ATI(GL_MOV_ATI, dst.GLValue(), WriteMask(dst.component), 0, src.GLValue(),
                                      Replicate(src.component), Modifier(src.modifier));
    }
}

void TAtiFsReg::Arith(const TAtiFsOperand& dst, const TAtiFsInstr& in) {
    BeginIfNeeded();
    // Code 7 lies inside the range but has no operation, so the table test is what turns it away.
    // The range test must come first, since it guards the table index.
    if (in.op < 2 || in.op > 12 || kOperation[in.op] == 0) return;
    const GLenum op = kOperation[in.op];
    const GLuint dstMod = Modifier(in.dstModifier);
    const TAtiFsOperand& a = in.src[0];
    const TAtiFsOperand& b = in.src[1];
    const TAtiFsOperand& c = in.src[2];
    // Codes 2 to 7 take two arguments and leave src[2] unread; 8 to 12 use all three. The result
    // modifier comes from in.dstModifier, not from the destination operand.
    if (in.op < 8) {
        if (IsAlpha(dst)) {
            GLProcs.glAlphaFragmentOp2ATI(op, dst.GLValue(), dstMod, a.GLValue(), Replicate(a.component),
                                          Modifier(a.modifier), b.GLValue(), Replicate(b.component),
                                          Modifier(b.modifier));
        } else {
            GLProcs.glColorFragmentOp2ATI(op, dst.GLValue(), WriteMask(dst.component), dstMod, a.GLValue(),
                                          Replicate(a.component), Modifier(a.modifier), b.GLValue(),
                                          Replicate(b.component), Modifier(b.modifier));
        }
    } else if (IsAlpha(dst)) {
        GLProcs.glAlphaFragmentOp3ATI(op, dst.GLValue(), dstMod, a.GLValue(), Replicate(a.component),
                                      Modifier(a.modifier), b.GLValue(), Replicate(b.component), Modifier(b.modifier),
                                      c.GLValue(), Replicate(c.component), Modifier(c.modifier));
    } else {
        GLProcs.glColorFragmentOp3ATI(op, dst.GLValue(), WriteMask(dst.component), dstMod, a.GLValue(),
                                      Replicate(a.component), Modifier(a.modifier), b.GLValue(),
                                      Replicate(b.component), Modifier(b.modifier), c.GLValue(),
                                      Replicate(c.component), Modifier(c.modifier));
    }
}

void TAtiFsReg::Sample(const TAtiFsOperand& dst, const TAtiFsRead& read) {
    BeginIfNeeded();
    if (read.swizzle < 0 || read.swizzle > 5) return;
    const GLenum swizzle = kSwizzle[read.swizzle];
    // The source names the coordinates, while the destination register picks the texture:
    // AtiFsReg[2][0] with AtiFsSampleTex[0] reads the texture of unit 2 at coordinate set 0. The
    // destination's component code plays no part.
    if (read.readKind == kAtiReadSample && read.sourceKind == kAtiTexture) {
        GLProcs.glSampleMapATI(dst.GLValue(), GL_TEXTURE0_ARB + static_cast<GLuint>(read.number), swizzle);
    } else if (read.readKind == kAtiReadSample && read.sourceKind == kAtiRegister) {
        // A dependent read: the coordinates are the contents of a register, computed earlier in
        // the shader.
        GLProcs.glSampleMapATI(dst.GLValue(), GL_REG_0_ATI + static_cast<GLuint>(read.number), swizzle);
    } else if (read.readKind == kAtiReadPass && read.sourceKind == kAtiTexture) {
        GLProcs.glPassTexCoordATI(dst.GLValue(), GL_TEXTURE0_ARB + static_cast<GLuint>(read.number), swizzle);
    }
}

void TAtiFsReg::SetConst(const TAtiFsOperand& constant, const float* rgba) {
    // Does not open a shader. Called between the first emitter and End, the constant belongs to
    // that shader; called outside, it sets the context-wide value, which shaders without their own
    // constant of that number use.
    GLProcs.glSetFragmentShaderConstantATI(GL_CON_0_ATI + static_cast<GLuint>(constant.number), rgba);
}

void TAtiFsReg::SetConst4f(const TAtiFsOperand& constant, float r, float g, float b, float a) {
    const float rgba[4] = {r, g, b, a};
    SetConst(constant, rgba);
}

int TAtiFsProgram::End() {
    // Makes the glEnd call below valid even when no emitter ran.
    BeginIfNeeded();
    GLProcs.glEndFragmentShaderATI();
    // The earlier name is overwritten, so a program that is rebuilt needs Delete first. The
    // finished shader stays bound, and clearing 'building' lets the next emitter start a new one.
    name = buildingName;
    building = 0;
    return 0;
}

int TAtiFsProgram::Enable() {
    // Unlike Disable, this does not test for the extension: the caller must have checked
    // GLExtensions.fragmentShaderATI, as for the emitters and End.
    gl.Enable(GL_FRAGMENT_SHADER_ATI);
    GLProcs.glBindFragmentShaderATI(name);
    return 0;
}

int TAtiFsProgram::Disable() {
    if (GLExtensions.fragmentShaderATI) gl.Disable(GL_FRAGMENT_SHADER_ATI);
    return 0;
}

int TAtiFsProgram::Delete() {
    // The GL call needs a current context, which may already be gone at unload. The name is
    // cleared in either case.
    if (wglGetCurrentContext() && GLExtensions.fragmentShaderATI) GLProcs.glDeleteFragmentShaderATI(name);
    name = 0;
    return 0;
}

// ---- Catalogue ----

#define UX7_REG_MASKS(n)                                                                                  \
    {                                                                                                     \
        Op(kAtiRegister, 0, n), Op(kAtiRegister, 1, n), Op(kAtiRegister, 2, n), Op(kAtiRegister, 3, n),   \
            Op(kAtiRegister, 4, n), Op(kAtiRegister, 5, n), Op(kAtiRegister, 6, n), Op(kAtiRegister, 7, n) \
    }
// Indexed as [register][component code]: AtiFsReg[2][5] is r2 written in red and green. The same
// entries serve as sources, where codes 1 to 4 replicate one channel and the others read the
// register unreplicated.
const TAtiFsOperand AtiFsReg[6][8] = {UX7_REG_MASKS(0), UX7_REG_MASKS(1), UX7_REG_MASKS(2),
                                      UX7_REG_MASKS(3), UX7_REG_MASKS(4), UX7_REG_MASKS(5)};
#undef UX7_REG_MASKS

#define UX7_REPLICATES(kind, n) \
    { Op(kind, 0, n), Op(kind, 1, n), Op(kind, 2, n), Op(kind, 3, n), Op(kind, 4, n) }
// Indexed as [constant][replicate]: AtiFsConst[3][4] reads the alpha of c3 into every channel.
// SetConst looks at the number only, so any entry of a row can name the constant to set.
const TAtiFsOperand AtiFsConst[8][5] = {
    UX7_REPLICATES(kAtiConstant, 0), UX7_REPLICATES(kAtiConstant, 1), UX7_REPLICATES(kAtiConstant, 2),
    UX7_REPLICATES(kAtiConstant, 3), UX7_REPLICATES(kAtiConstant, 4), UX7_REPLICATES(kAtiConstant, 5),
    UX7_REPLICATES(kAtiConstant, 6), UX7_REPLICATES(kAtiConstant, 7)};
const TAtiFsOperand AtiFsPrimary[5] = UX7_REPLICATES(kAtiPrimary, 0);
const TAtiFsOperand AtiFsSecondary[5] = UX7_REPLICATES(kAtiSecondary, 0);
#undef UX7_REPLICATES

const TAtiFsRead AtiFsSampleTex[8] = {{16, 2, 0, 0}, {16, 2, 1, 0}, {16, 2, 2, 0}, {16, 2, 3, 0},
                                      {16, 2, 4, 0}, {16, 2, 5, 0}, {16, 2, 6, 0}, {16, 2, 7, 0}};
const TAtiFsRead AtiFsPassTex[8] = {{17, 2, 0, 0}, {17, 2, 1, 0}, {17, 2, 2, 0}, {17, 2, 3, 0},
                                    {17, 2, 4, 0}, {17, 2, 5, 0}, {17, 2, 6, 0}, {17, 2, 7, 0}};
// Both are of kind 0, so the number alone is the GL value.
const TAtiFsOperand AtiFsZero = Op(kAtiZeroOne, 0, 0);
const TAtiFsOperand AtiFsOne = Op(kAtiZeroOne, 0, 1);

namespace {

// Unload: the shared program is switched off and deleted while a context
// can still take it.
struct ProgramRelease {
    ~ProgramRelease() {
        // Runs during static destruction. With the extension flag at 0 neither call reaches a
        // fragment shader entry point, so a run that never had the extension ends quietly.
        AtiFsProgram.Disable();
        AtiFsProgram.Delete();
    }
} programRelease;

}  // namespace
