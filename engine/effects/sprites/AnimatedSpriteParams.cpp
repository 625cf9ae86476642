/*
 * Reads the parameters of an animated sprite out of its effect file and lets the class be created
 * through its link. Load goes through one EffectParamReader, which gets for each number its key,
 * its range and, when FindBase gives a base object, the address of that object's same field.
 * Whatever is thrown on the way turns into a false result.
 */
#include "effects/sprites/AnimatedSpriteParams.h"

#include "texture/materials/Material.h"

namespace {

CppClassRec spriteParamsRec("TAnimatedSpriteParams");
JavaClassRec spriteParamsPeer("com/qorvex/ux7/engine/FObj");

class TAnimatedSpriteParamsLink : public FObjLink {
public:
    TAnimatedSpriteParamsLink() : FObjLink(&spriteParamsRec, nullptr) {}
    FObj* Create(const char*) override { return new TAnimatedSpriteParams; }
};

TAnimatedSpriteParamsLink spriteParamsLink;

}  // namespace

JavaClassRec* TAnimatedSpriteParams::GetJavaClassRec() { return &spriteParamsPeer; }

CppClassRec* TAnimatedSpriteParams::GetCppClassRec() { return &spriteParamsRec; }

bool TAnimatedSpriteParams::Load() {
    try {
        EffectParamReader in(*this, spriteParamsRec.name);
        const TAnimatedSpriteParams* b = in.FindBase<TAnimatedSpriteParams>();
        Radius0 = in.Float("Radius0", 0.001f, 1000.0f, true, b ? &b->Radius0 : nullptr, 0.0f);
        Radius1 = in.Float("Radius1", 0.001f, 1000.0f, true, b ? &b->Radius1 : nullptr, 0.0f);
        RadiusPeriod = in.Float("RadiusPeriod", 0.0f, 1000.0f, true, b ? &b->RadiusPeriod : nullptr, 0.0f);
        Angle = in.Float("Angle", 0.0f, 360.0f, true, b ? &b->Angle : nullptr, 0.0f);
        AngleSpeed = in.Float("AngleSpeed", -1000.0f, 1000.0f, true, b ? &b->AngleSpeed : nullptr, 0.0f);
        PerspCompensDist =
            in.Float("PerspCompensDist", 0.0f, 1000000.0f, false, b ? &b->PerspCompensDist : nullptr, 0.0f);
        PerspCompensScale =
            in.Float("PerspCompensScale", 0.0f, 1000.0f, false, b ? &b->PerspCompensScale : nullptr, 0.0f);
        Color0 = in.Colour("Color0", b ? &b->Color0 : nullptr);
        Color1 = in.Colour("Color1", b ? &b->Color1 : nullptr);
        ColorPeriod = in.Int("ColorPeriod", 0.0f, 1000.0f, true, b ? &b->ColorPeriod : nullptr, 0);
        // The reference that Material returns is given back only once SetMaterial has run; without
        // a material there is nothing to release.
        TMaterial* m = in.Material(b ? b->material : nullptr);
        SetMaterial(m);
        if (m) m->Release();
        return true;
    } catch (...) {
        // Fields read before the throw keep their new values, so a false result can leave the
        // object partly filled.
        return false;
    }
}
