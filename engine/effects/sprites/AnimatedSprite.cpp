/*
 * Draws one sprite whose radius and colour can swing between two values while it turns at a steady
 * rate. The constructor takes the parameters named by the pending effect and their material.
 * Update works out radius, colour and angle afresh from the effect's time, so no error builds up
 * between frames. Render only reads these results, so Update has to run first.
 */
#include "effects/sprites/AnimatedSprite.h"

#include "effects/sprites/AnimatedSpriteParams.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/MathConstants.h"
#include "render/camera/Camera.h"
#include "render/manager/LandServices.h"
#include "render/manager/RenderManager.h"
#include "render/sprites/Sprites.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"

#include <cstring>

namespace {

CppClassRec spriteRec("TAnimatedSprite");
JavaClassRec spritePeer("com/qorvex/ux7/engine/EffAnimatedSprite");

// 1 at the start of a period, 0 half way through, 1 again at its end.
float Swing(float t, float period) { return (1.0f - FastSinFine(kTwoPi * t / period - kHalfPi)) * 0.5f; }

}  // namespace

// The new sprite finds its parameters through PendingEffect, not through this object, so that must
// be set beforehand.
GObj* TAnimatedSpriteParams::NewGObj() { return new TAnimatedSprite; }

TAnimatedSprite::TAnimatedSprite() {
    const char* fileName = PendingEffect.paramFileName;
    FObj* object = FObj::GetRelative("", fileName);
    params = dynamic_cast<TAnimatedSpriteParams*>(object);
    if (!params) {
        // An object of another kind still carries a link, which is given back here.
        if (object) object->Release();
        ErrInternal("TAnimatedSprite::TAnimatedSprite - Can't get parameters from %s", fileName);
    }
    if (!params->material) {
        params->Release();
        params = nullptr;
        ErrInternal("TAnimatedSprite::TAnimatedSprite - %s contains No Material", fileName);
    }
    TakeMaterial(params->material);
}

TAnimatedSprite::~TAnimatedSprite() noexcept(false) {
    TAnimatedSpriteParams* held = params;
    // The member is cleared before the release, so nothing running during it can reach the
    // parameters through this sprite.
    params = nullptr;
    if (held) held->Release();
}

JavaClassRec* TAnimatedSprite::GetJavaClassRec() { return &spritePeer; }

CppClassRec* TAnimatedSprite::GetCppClassRec() { return &spriteRec; }

void TAnimatedSprite::Update() {
    const TAnimatedSpriteParams& p = *params;
    const float t = time;
    radius = p.Radius0 * size;
    if (p.RadiusPeriod > 0.0f) {
        const float s = Swing(t, p.RadiusPeriod);
        // With radii 2 and 6, period 4 and size 1, the radius is 2 at t = 0, 4 at t = 1 and 6 at t
        // = 2.
        radius = (s * p.Radius0 + (1.0f - s) * p.Radius1) * size;
    }
    colour = p.Color0;
    if (p.ColorPeriod > 0) {
        const float c = Swing(t, static_cast<float>(p.ColorPeriod));
        uint8_t bytes[4], target[4];
        std::memcpy(bytes, &p.Color0, 4);
        std::memcpy(target, &p.Color1, 4);
        LerpColor4ub(bytes, target, 1.0f - c);
        std::memcpy(&colour, bytes, 4);
    }
    // Full intensity skips the scaling, because dividing by 256 would turn an alpha of 255 into
    // 254.
    if (intensity < 1.0f) {
        const uint32_t alpha = (colour >> 24) * ColorToByte(intensity) / 256;
        colour = (colour & 0xFFFFFFu) | alpha << 24;
    }
    angle = p.Angle + p.AngleSpeed * t;
}

void TAnimatedSprite::Render() {
    TRenderManager& rm = RenderManager;
    SetDrawMatrixByMode(0);
    float r = radius;
    const TAnimatedSpriteParams& p = *params;
    // Without a distance (its default 0) nothing is compensated: dividing by
    // it would make the sprite endless.
    if (p.PerspCompensScale > 0.0f && p.PerspCompensDist > 0.0f) {
        // Beyond that depth the sprite keeps its size on the screen.
        const float depth = Camera.ViewDepth(position);
        // At depth 200 with a distance of 100, a radius of 3 becomes 6. PerspCompensScale only
        // switches this on; its size has no effect.
        if (depth > p.PerspCompensDist) r = r * depth / p.PerspCompensDist;
    }
    // The fog test uses the enlarged radius, the one that is drawn.
    if (rm.fogEnabled && !RenderLand.visibleThroughFog(position, r)) {
        rm.material = nullptr;
    } else {
        const float d = FastSqrt(Camera.positionF.DistanceSq(position));
        rm.SetObjectPos(position, r, d, 0);
        rm.SetMaterial(material);
    }
    rm.SpritesBegin(4, 0);
    // The fourth number is the width, twice the radius.
    const float sprite[4] = {position.x, position.y, position.z, 2.0f * r};
    rm.PushSprite(sprite, colour, static_cast<int>(angle));
    rm.SpritesEnd();
}

void TAnimatedSprite::DebugPrint(const char* text) {
    if (!params) return;
    // Missing names are replaced by empty text, as a null pointer must not reach %s.
    ErrMessage("************* TEffect3D (%s): %s", text ? text : "", params->Name() ? params->Name() : "");
    ErrMessage("  Material: %s", material && material->Name() ? material->Name() : "N/A");
}
