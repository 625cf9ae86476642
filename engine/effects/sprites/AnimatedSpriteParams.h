// TAnimatedSpriteParams: the ".eff" parameters of an animated sprite
// ([ClassInfo] ClassName TAnimatedSpriteParams).
//
// [General]: Radius0, Radius1 (0.001..1000), RadiusPeriod (seconds,
// 0..1000), Angle (degrees, 0..360), AngleSpeed (degrees per second,
// -1000..1000), PerspCompensDist (0..1000000, optional), PerspCompensScale
// (0..1000, optional), Color0, Color1 (four numbers 0..1 each), ColorPeriod
// (whole seconds, 0..1000), MatName (optional, relative to the file).
#pragma once

#include "effects/EffectParams.h"

#include <cstdint>

class TAnimatedSpriteParams : public TEffect3DParams, public EffectParamFile {
public:
    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/FObj
    CppClassRec* GetCppClassRec() override;    // "TAnimatedSpriteParams"
    bool Load() override;
    // A TAnimatedSprite of the pending set-up.
    GObj* NewGObj() override;

    float Radius0 = 0.0f;
    float Radius1 = 0.0f;
    float RadiusPeriod = 0.0f;
    float Angle = 0.0f;
    float AngleSpeed = 0.0f;
    float PerspCompensDist = 0.0f;
    float PerspCompensScale = 0.0f;
    uint32_t Color0 = 0;
    uint32_t Color1 = 0;
    int32_t ColorPeriod = 0;
};
