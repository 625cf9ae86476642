// TAnimatedSprite: one camera-facing sprite whose radius, colour and turn
// follow its TAnimatedSpriteParams over the effect's time: the radius swings
// from Radius0 to Radius1 and back over RadiusPeriod, the colour from Color0
// to Color1 and back over ColorPeriod, and the sprite turns at AngleSpeed.
// An intensity below 1 fades its alpha.
#pragma once

#include "effects/Effect3D.h"

#include <cstdint>

class TAnimatedSpriteParams;

class TAnimatedSprite : public TEffect3D {
public:
    // The common construction, then the parameters of the pending file and
    // their material ("TAnimatedSprite::TAnimatedSprite - Can't get
    // parameters from %s", "... - %s contains No Material").
    TAnimatedSprite();
    ~TAnimatedSprite() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/EffAnimatedSprite
    CppClassRec* GetCppClassRec() override;    // "TAnimatedSprite"
    void Update() override;
    void Render() override;
    void DebugPrint(const char* text) override;

    uint32_t colour = 0;  // R | G << 8 | B << 16 | A << 24
    float angle = 0.0f;   // degrees
    TAnimatedSpriteParams* params = nullptr;  // one link held

protected:
    int ProfileCounter() const override { return 0; }
};
