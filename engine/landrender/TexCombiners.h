// Fixed-function texture combiners (GL_EXT_texture_env_combine): one
// descriptor per combiner of a unit, the texture of a unit, the eight unit
// records the forest passes describe their units with, and the cached
// two-unit switch of the terrain and the classic passes.
#pragma once

#include <cstdint>

// Combine function codes (op).
enum : int32_t {
    kCombReplace = 1,
    kCombModulate = 3,
    kCombAdd = 5,
    kCombAddSigned = 6,
    kCombSubtract = 9,
    kCombInterpolate = 10,
    kCombDot3Rgb = 12,
};

// Source codes: the low bits pick the source; kSrcAlpha takes its alpha,
// kSrcOneMinus one minus it.
enum : int32_t {
    kSrcPrevious = 0,
    kSrcPrimary = 1,
    kSrcConstant = 2,
    kSrcTexture = 3,
    kSrcAlpha = 0x1000,
    kSrcOneMinus = 0x10000,
};

struct TexCombinerDesc {
    int32_t op = 0;
    int32_t source0 = 0, source1 = 0, source2 = 0;
    int32_t scale = 1;
    float constant[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // 0 the RGB combiner, 1 the alpha combiner, -1 a free value.
    int32_t alphaPart = -1;
    // Texture unit 0..7; -1 none.
    int32_t unit = -1;

    // Programs the combiner on its unit (nothing for a free value).
    void Apply() const;
    // A free value: op and sources 0, scale 1, constant 0, no part, no unit.
    void Reset();
    // Takes op, sources, scale and constant of the other, keeps part and
    // unit, and applies.
    void AssignApply(const TexCombinerDesc& other);
};

struct TexBinding {
    // GL name; 0 texturing off.
    int32_t texture = 0;
    int32_t unit = -1;

    // Selects the unit and binds (or switches texturing off); nothing
    // without a unit.
    void Apply() const;
};

struct TextureUnitState {
    TexCombinerDesc rgb;
    TexCombinerDesc alpha;
    TexBinding binding;
};

// Units 0..7 (each combiner tied to its unit, no texture); TexUnit0..3 name
// the first four.
extern TextureUnitState TexUnits[8];
extern TextureUnitState& TexUnit0;
extern TextureUnitState& TexUnit1;
extern TextureUnitState& TexUnit2;
extern TextureUnitState& TexUnit3;
// (RGB source, 0, alpha source, 0).
extern const int32_t TexSrcPrimary[4];
extern const int32_t TexSrcTexture[4];
extern const int32_t TexSrcPrevious[4];

// The two-unit switch; flags: 0x1 unit 1 RGB scale 2, 0x2 unit 1 alpha scale
// 2, 0x4 unit 0 passes its incoming colour, 0x8 (with 0x2) unit 1 passes its
// incoming colour. 0 undoes what the cached word says. Unit 0 stays active.
void SetTexEnvCombine2(int32_t flags);
void ResetTexEnvCombine2();
// The cached word of the last switch.
extern int32_t TexEnvCombine2Flags;
// Makes texture unit 'unit' active (nothing without multitexturing).
void SelectTextureUnit(int unit);
// Unit 1 modulating with the texture, or its texturing off; unit 0 active
// afterwards.
void SetUnit1Texture(int on, int32_t texture);
