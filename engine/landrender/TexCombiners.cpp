/*
 * Turns combiner descriptors and flag words into texture environment calls. A descriptor selects
 * its unit, translates its codes through the small lookup helpers and writes one half, RGB or
 * alpha, of that unit's combiner. The two-unit switch instead writes units 1 and 0 directly and
 * remembers its last flag word, which a later 0 call reads to know what to put back. Both routes
 * change the active texture unit; the switch and the unit 1 helper return to unit 0, the
 * descriptors and bindings stay on their own.
 */
#include "landrender/TexCombiners.h"

#include "render/gl/GLExtensions.h"

void SelectTextureUnit(int unit) {
    if (GLProcs.glActiveTextureARB) GLProcs.glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
}

namespace {

void SelectUnit(int unit) { SelectTextureUnit(unit); }

void Env(GLenum name, GLenum value) { gl.TexEnvf(GL_TEXTURE_ENV, name, static_cast<GLfloat>(value)); }

GLenum Function(int32_t op) {
    switch (op) {
    case kCombReplace: return GL_REPLACE;
    case kCombModulate: return GL_MODULATE;
    case kCombAdd: return GL_ADD;
    case kCombAddSigned: return GL_ADD_SIGNED_ARB;
    case kCombSubtract: return GL_SUBTRACT_ARB;
    case kCombInterpolate: return GL_INTERPOLATE_ARB;
    case kCombDot3Rgb: return GL_DOT3_RGB_ARB;
    default: return GL_MODULATE;  // the unused codes
    }
}

// The mask keeps the two source bits, so the index stays within the four entries whatever flags
// remain in the code.
GLenum Source(int32_t code) {
    static const GLenum kSources[4] = {GL_PREVIOUS_ARB, GL_PRIMARY_COLOR_ARB, GL_CONSTANT_ARB, GL_TEXTURE};
    return kSources[code & 3];
}

GLenum Operand(int32_t code) {
    // Relies on the GL values being consecutive: colour, one minus colour, alpha, one minus alpha.
    // With both flags set the sum is GL_SRC_COLOR + 3, which is GL_ONE_MINUS_SRC_ALPHA.
    return static_cast<GLenum>(GL_SRC_COLOR + ((code & kSrcAlpha) ? 2 : 0) + ((code & kSrcOneMinus) ? 1 : 0));
}

}  // namespace

TextureUnitState TexUnits[8] = {};
TextureUnitState& TexUnit0 = TexUnits[0];
TextureUnitState& TexUnit1 = TexUnits[1];
TextureUnitState& TexUnit2 = TexUnits[2];
TextureUnitState& TexUnit3 = TexUnits[3];
const int32_t TexSrcPrimary[4] = {kSrcPrimary, 0, kSrcAlpha | kSrcPrimary, 0};
const int32_t TexSrcTexture[4] = {kSrcTexture, 0, kSrcAlpha | kSrcTexture, 0};
const int32_t TexSrcPrevious[4] = {kSrcPrevious, 0, kSrcAlpha | kSrcPrevious, 0};
int32_t TexEnvCombine2Flags = 0;

namespace {

// Each unit's records tied to it, as at load.
struct UnitsAtLoad {
    // Runs during static initialisation; TexUnits is defined earlier in the same file, so its
    // elements exist by then. Without these ties every Apply on a record would return at once,
    // since unit defaults to -1.
    UnitsAtLoad() {
        for (int i = 0; i < 8; ++i) {
            TexUnits[i].rgb.alphaPart = 0;
            TexUnits[i].alpha.alphaPart = 1;
            TexUnits[i].rgb.unit = TexUnits[i].alpha.unit = TexUnits[i].binding.unit = i;
        }
    }
} unitsAtLoad;

}  // namespace

void TexCombinerDesc::Apply() const {
    if (alphaPart < 0 || unit < 0) return;
    Env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    SelectUnit(unit);
    const bool alphaSide = alphaPart != 0;
    const int32_t sources[3] = {source0, source1, source2};
    for (int32_t s : sources) {
        // Masking out kSrcOneMinus lets both the constant's alpha and one minus it match. One
        // upload serves all three sources, hence the break.
        if ((s & ~kSrcOneMinus) == (kSrcAlpha | kSrcConstant)) {
            gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
            Env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
            break;
        }
    }
    Env(alphaSide ? GL_COMBINE_ALPHA_ARB : GL_COMBINE_RGB_ARB, Function(op));
    // The first index is alphaSide used as a number: row 0 holds the RGB names, row 1 the alpha
    // names.
    static const GLenum kSourceNames[2][3] = {{GL_SOURCE0_RGB_ARB, GL_SOURCE1_RGB_ARB, GL_SOURCE2_RGB_ARB},
                                              {GL_SOURCE0_ALPHA_ARB, GL_SOURCE1_ALPHA_ARB, GL_SOURCE2_ALPHA_ARB}};
    static const GLenum kOperandNames[2][3] = {{GL_OPERAND0_RGB_ARB, GL_OPERAND1_RGB_ARB, GL_OPERAND2_RGB_ARB},
                                               {GL_OPERAND0_ALPHA_ARB, GL_OPERAND1_ALPHA_ARB, GL_OPERAND2_ALPHA_ARB}};
    for (int i = 0; i < 3; ++i) Env(kSourceNames[alphaSide][i], Source(sources[i] & ~(kSrcAlpha | kSrcOneMinus)));
    // An alpha combiner takes alphas only: its operands are always the
    // sources' alphas (GL refuses colour operands there).
    for (int i = 0; i < 3; ++i) Env(kOperandNames[alphaSide][i], Operand(alphaSide ? sources[i] | kSrcAlpha : sources[i]));
    gl.TexEnvf(GL_TEXTURE_ENV, alphaSide ? GL_ALPHA_SCALE : GL_RGB_SCALE_ARB, static_cast<GLfloat>(scale));
}

// This also drops the part and the unit, so a following Apply does nothing until both are set
// again.
void TexCombinerDesc::Reset() { *this = TexCombinerDesc{}; }

// Because part and unit stay, a description can be copied between units, or from an RGB record to
// an alpha one.
void TexCombinerDesc::AssignApply(const TexCombinerDesc& other) {
    op = other.op;
    source0 = other.source0;
    source1 = other.source1;
    source2 = other.source2;
    scale = other.scale;
    for (int i = 0; i < 4; ++i) constant[i] = other.constant[i];
    Apply();
}

void TexBinding::Apply() const {
    if (unit < 0) return;
    SelectUnit(unit);
    if (texture != 0) {
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        gl.Enable(GL_TEXTURE_2D);
    } else {
        gl.Disable(GL_TEXTURE_2D);
        gl.BindTexture(GL_TEXTURE_2D, 0);
    }
}

void SetTexEnvCombine2(int32_t flags) {
    // Taken before the word is overwritten at the end; the branches for 0 need the previous flags.
    const int32_t cached = TexEnvCombine2Flags;
    SelectUnit(1);
    Env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    gl.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, (flags & 0x1) ? 2.0f : 1.0f);
    if (flags != 0) {
        if (flags & 0x2) {
            gl.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 2.0f);
            // Nested in the 0x2 case, so 0x8 alone changes nothing: flags 0x8 set combine mode on
            // both units but leave unit 1's source and function as they were.
            if (flags & 0x8) {
                Env(GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
                Env(GL_COMBINE_RGB_ARB, GL_REPLACE);
            }
        }
    } else {
        // Only settings that the previous word changed are written back, which saves state calls
        // when there is nothing to undo.
        if (cached & 0x2) gl.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
        if (cached & 0x8) {
            Env(GL_SOURCE0_RGB_ARB, GL_TEXTURE);
            Env(GL_COMBINE_RGB_ARB, GL_MODULATE);
        }
        Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    // Unit 0 comes second so that it is the active unit when the function returns.
    SelectUnit(0);
    Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (flags != 0) {
        Env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
        if (flags & 0x4) {
            Env(GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
            Env(GL_COMBINE_RGB_ARB, GL_REPLACE);
        }
    } else if (cached & 0x4) {
        Env(GL_SOURCE0_RGB_ARB, GL_TEXTURE);
        Env(GL_COMBINE_RGB_ARB, GL_MODULATE);
    }
    TexEnvCombine2Flags = flags;
}

void ResetTexEnvCombine2() { SetTexEnvCombine2(0); }

void SetUnit1Texture(int on, int32_t texture) {
    SelectUnit(1);
    if (on) {
        gl.Enable(GL_TEXTURE_2D);
        Env(GL_TEXTURE_ENV_MODE, GL_MODULATE);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    } else {
        // The texture stays bound to unit 1; only its use is switched off.
        gl.Disable(GL_TEXTURE_2D);
    }
    SelectUnit(0);
}
