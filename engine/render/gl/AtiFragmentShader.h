// A small builder of ATI fragment shaders (GL_ATI_fragment_shader), which the
// landscape renderer composes in code from register, constant, texture and
// colour operands.
//
// A program is written as emitters in order (Mov, Arith, Sample), then End:
// the first emitter (or End alone) generates, binds and begins a shader.
// Codes without a GL counterpart emit nothing.
#pragma once

#include <cstdint>

// An operand: GL value = base of its kind + number.
struct TAtiFsOperand {
    // Kind: 0 zero/one, 1 register, 2 texture unit, 3 constant, 4 primary
    // colour, 5 secondary interpolator.
    int32_t kind;
    int32_t modifier;   // modifier code 0..10
    int32_t component;  // source: replicate 0..4; destination: write mask 0..7 (4 = alpha instruction)
    int32_t number;

    uint32_t GLValue() const;
};

enum : int32_t {
    kAtiZeroOne = 0,
    kAtiRegister = 1,
    kAtiTexture = 2,
    kAtiConstant = 3,
    kAtiPrimary = 4,
    kAtiSecondary = 5,
};

// Operation codes: 2 add, 3 mul, 4 sub, 5 dot3, 6 dot4, 8 mad, 9 lerp,
// 10 cnd, 11 cnd0, 12 dot2 add; 2..7 take two arguments, 8 and up three.
struct TAtiFsInstr {
    int32_t op;
    int32_t dstModifier;
    TAtiFsOperand src[3];
};

enum : int32_t {
    kAtiReadSample = 16,
    kAtiReadPass = 17,
};

// A texture read: kind 16 sample or 17 pass coordinates, source kind 2
// texture unit or 1 register, its number, swizzle code 0..5.
struct TAtiFsRead {
    int32_t readKind;
    int32_t sourceKind;
    int32_t number;
    int32_t swizzle;
};

struct TAtiFsReg {
    static void Mov(const TAtiFsOperand& dst, const TAtiFsOperand& src);
    static void Arith(const TAtiFsOperand& dst, const TAtiFsInstr& instr);
    static void Sample(const TAtiFsOperand& dst, const TAtiFsRead& read);
    static void SetConst(const TAtiFsOperand& constant, const float* rgba);
    static void SetConst4f(const TAtiFsOperand& constant, float r, float g, float b, float a);
};

class TAtiFsProgram {
public:
    // Finishes the shader being built (an empty one when nothing was
    // emitted) and keeps its name. 0.
    int End();
    // Fragment shaders on, this one bound. 0.
    int Enable();
    // Fragment shaders off (with the extension). 0.
    int Disable();
    // Deletes the shader (with a live context and the extension); name 0. 0.
    int Delete();

    uint32_t name = 0;
};

// The program shared from load to unload.
extern TAtiFsProgram AtiFsProgram;

// ---- The operand catalogue ----
// Registers r0..r5 by write mask (0 all, 1 r, 2 g, 3 b, 4 a, 5 rg, 6 rb, 7 gb).
extern const TAtiFsOperand AtiFsReg[6][8];
// Constants c0..c7 and the two colours by replicate (0 none, 1 r, 2 g, 3 b, 4 a).
extern const TAtiFsOperand AtiFsConst[8][5];
extern const TAtiFsOperand AtiFsPrimary[5];
extern const TAtiFsOperand AtiFsSecondary[5];
// Texture units 0..7 as sample and as coordinate reads (swizzle STR).
extern const TAtiFsRead AtiFsSampleTex[8];
extern const TAtiFsRead AtiFsPassTex[8];
// Zero and one.
extern const TAtiFsOperand AtiFsZero;
extern const TAtiFsOperand AtiFsOne;
