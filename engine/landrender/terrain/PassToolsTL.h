// The small helpers the vertex-buffer passes share: the landscape, the
// mirrored pass, the block texture generation, a block's matrix and program
// parameters, unit bindings and switches, the stencil mask.
#pragma once

#include "land/LandState.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "landrender/terrain/BlockRing.h"
#include "landrender/terrain/RenderSupportTL.h"
#include "render/gl/GLExtensions.h"

namespace passtl {

inline TLandscape& Land() { return Landscape; }
inline bool Reflection() { return LandPassCode != 0; }

inline float BlockTextureScale() { return 2.0f / (64.0f * Land().PixelSize); }
inline void BlockGeneration() {
    const float s = BlockTextureScale();
    SetTexGenST(0.5f, s, 0.5f, -s);
}

// The water texture's planes on a block: s = k x + k cx, t = k y + k cy
// (cx, cy the block's centre), one texture every 1 / k metres anchored to
// the world, so that it runs on across blocks: every 15 km outside winter.
constexpr float kWaterTextureScale = 1.0f / 15000.0f;
inline void WaterTextureGeneration(const TBlockTL& block, float k = kWaterTextureScale) {
    SetTexGenST(k * block.centre.x, k, k * block.centre.y, k);
}

inline void PushBlockMatrix(const TBlockTL& block, float lift = 0.0f) {
    gl.PushMatrix();
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[12] = block.centre.x - Land().LandVirtOrigin.x;
    m[13] = block.centre.y - Land().LandVirtOrigin.y;
    m[14] = lift;
    gl.MultMatrixf(m);
}
inline void Lift(float z) {
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, z, 1};
    gl.MultMatrixf(m);
}

inline void Params(const TBlockTL& block) {
    SetBlockProgramParamsTL(Land().CurrentProgramTL, Vec3f{block.centre.x, block.centre.y, 0.0f}, Land().LandEyePos);
}

inline void EnvCombine(float rgbScale) {
    gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_ARB));
    gl.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, rgbScale);
}
inline void BindOn(int unit, int32_t texture) {
    ActiveTextureUnit(unit);
    if (unit == 0) {
        BindLandTexture(static_cast<uint32_t>(texture));
    } else {
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    }
}
inline void Texturing(bool on) {
    if (on) {
        gl.Enable(GL_TEXTURE_2D);
    } else {
        gl.Disable(GL_TEXTURE_2D);
    }
}
inline void ColourSum(bool on) {
    if (on) {
        gl.Enable(GL_COLOR_SUM_EXT);
    } else {
        gl.Disable(GL_COLOR_SUM_EXT);
    }
}
// The frame of a set of n animated textures shown at game time t (ms), each
// frame held 'period' ms; 0 without frames.
inline int32_t FrameOf(const int32_t* set, int64_t t, int period, int n) {
    return n > 0 ? set[((t % 2147483648LL) / period) % n] : 0;
}

// A water block's water: the water cells alone, or the whole grid where the
// block has open water.
inline void DrawWaterGeometry(TBlockTL& block) {
    if (!(block.waterKinds & 4) && block.waterState != 2) {
        block.water.DrawAll(-1);
    } else if (block.veryNear) {
        block.full.DrawAll(-1);
    } else {
        block.reduced.DrawAll(-1);
    }
}

inline int StencilMask() { return GLExtensions.stencilBits * 256 - 1; }

}  // namespace passtl
