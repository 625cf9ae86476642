/*
 * Reads the parameter files of the particle effects and registers a factory for each parameter
 * class. A link creates an empty object, then its Load fills the fields key by key, passing the
 * matching field of a base object, if there is one, beside each key. Spirals and plain particles
 * share the general Load, while trails read a reduced set of general keys and then three of their
 * own. A failure during reading ends in a false result and not in an exception.
 */
#include "effects/particles/ParticlesParams.h"

#include "texture/materials/Material.h"

namespace {

CppClassRec generalParamsRec("");
CppClassRec spiralParamsRec("TSmokeSpiralParams");
CppClassRec trailParamsRec("TSmokeTrailParams");
CppClassRec particlesParamsRec("TParticlesSystemParams");
JavaClassRec paramsPeer("com/qorvex/ux7/engine/FObj");

// Factory for one parameter class. The links stand below the records because statics of one file
// are built from top to bottom and each link is given the address of its record.
template <class T>
class ParamsLink : public FObjLink {
public:
    explicit ParamsLink(CppClassRec* rec) : FObjLink(rec, nullptr) {}
    // The name is ignored: the object starts with its default values, and Load brings in the
    // contents.
    FObj* Create(const char*) override { return new T; }
};

ParamsLink<TGeneralParticlesSystemParams> generalParamsLink(&generalParamsRec);
ParamsLink<TSmokeSpiralParams> spiralParamsLink(&spiralParamsRec);
ParamsLink<TSmokeTrailParams> trailParamsLink(&trailParamsRec);
ParamsLink<TParticlesSystemParams> particlesParamsLink(&particlesParamsRec);

}  // namespace

JavaClassRec* TGeneralParticlesSystemParams::GetJavaClassRec() { return nullptr; }
CppClassRec* TGeneralParticlesSystemParams::GetCppClassRec() { return &generalParamsRec; }
JavaClassRec* TSmokeSpiralParams::GetJavaClassRec() { return &paramsPeer; }
CppClassRec* TSmokeSpiralParams::GetCppClassRec() { return &spiralParamsRec; }
JavaClassRec* TSmokeTrailParams::GetJavaClassRec() { return &paramsPeer; }
CppClassRec* TSmokeTrailParams::GetCppClassRec() { return &trailParamsRec; }
JavaClassRec* TParticlesSystemParams::GetJavaClassRec() { return &paramsPeer; }
CppClassRec* TParticlesSystemParams::GetCppClassRec() { return &particlesParamsRec; }

// b may be null, which means no base values to pass on. With trail set, the skipped keys leave
// their fields at the zeros of the class.
void TGeneralParticlesSystemParams::ReadKeys(EffectParamReader& in, const TGeneralParticlesSystemParams* b,
                                             bool trail) {
    nParticles = in.Int("nParticles", 1.0f, 512.0f, true, b ? &b->nParticles : nullptr, 0);
    FinishTime = in.Float("FinishTime", -1.0f, 10000.0f, true, b ? &b->FinishTime : nullptr, 0.0f);
    if (!trail) {
        MaxR = in.Float("MaxR", 0.0f, 32.0f, true, b ? &b->MaxR : nullptr, 0.0f);
        PhiN = in.Float("PhiN", 0.0f, 32.0f, true, b ? &b->PhiN : nullptr, 0.0f);
        PsiN = in.Float("PsiN", 0.0f, 32.0f, true, b ? &b->PsiN : nullptr, 0.0f);
        // The lower limits of EmitFrq here and of LiveTime below are above zero; the particle code
        // divides by LiveTime when it ages particles and sets their rates.
        EmitFrq = in.Float("EmitFrq", 0.1f, 16384.0f, true, b ? &b->EmitFrq : nullptr, 0.0f);
        EmitVelocity = in.Range("EmitVelocity", b ? &b->EmitVelocity : nullptr, 0.25f, 0.25f);
        EmitTheta = in.Range("EmitTheta", b ? &b->EmitTheta : nullptr, 0.0f, 0.0f);
    }
    LiveTime = in.Float("LiveTime", 0.01f, 128.0f, true, b ? &b->LiveTime : nullptr, 0.0f);
    // LiveTime has to be read before this key because it is the upper limit: with a life of 2
    // seconds the transition may last 0 to 2 seconds.
    TranspTransitionTime =
        in.Float("TranspTransitionTime", 0.0f, LiveTime, false, b ? &b->TranspTransitionTime : nullptr, 0.0f);
    if (!trail) {
        FullRegenAtTimeout =
            in.Int("FullRegenAtTimeout", 0.0f, 1.0f, false, b ? &b->FullRegenAtTimeout : nullptr, 0);
    }
    Wind = in.Float("Wind", 0.0f, 100.0f, true, b ? &b->Wind : nullptr, 0.0f);
    if (!trail) {
        GasResist = in.Float("GasResist", -128.0f, 128.0f, true, b ? &b->GasResist : nullptr, 0.0f);
        VertAccel = in.Float("VertAccel", -128.0f, 128.0f, true, b ? &b->VertAccel : nullptr, 0.0f);
    }
    Size = in.Range("Size", b ? &b->Size : nullptr, 0.3f, 0.3f);
    Rnd = in.Float("Rnd", 0.0f, 0.95f, true, b ? &b->Rnd : nullptr, 0.0f);
    Color0 = in.Colour("Color0", b ? &b->Color0 : nullptr);
    Color1 = in.Colour("Color1", b ? &b->Color1 : nullptr);
    TMaterial* m = in.Material(b ? b->material : nullptr);
    SetMaterial(m);
    // The link obtained from the reader is given back after SetMaterial has seen the material.
    // Releasing it earlier could free the material while it is still needed.
    if (m) m->Release();
}

bool TGeneralParticlesSystemParams::Load() {
    try {
        // The class name comes through the virtual call, so this one method serves both derived
        // classes that do not override it.
        EffectParamReader in(*this, GetCppClassRec()->name);
        ReadKeys(in, in.FindBase<TGeneralParticlesSystemParams>(), false);
        // Fields read before an exception keep their new values, so an object whose Load returned
        // false may be partly filled.
        return true;
    } catch (...) {
        return false;
    }
}

bool TSmokeTrailParams::Load() {
    try {
        EffectParamReader in(*this, trailParamsRec.name);
        // The base is asked for as a trail, not as the general class, because the three keys below
        // also take their fallback fields from it.
        const TSmokeTrailParams* b = in.FindBase<TSmokeTrailParams>();
        ReadKeys(in, b, true);
        // The minimum of 0.01 matters later: the effect's constructor divides by this length to
        // estimate its number of segments.
        SegmentLen = in.Float("SegmentLen", 0.01f, 500.0f, true, b ? &b->SegmentLen : nullptr, 0.0f);
        MaxObjectVelocity =
            in.Float("MaxObjectVelocity", 10.0f, 1000.0f, true, b ? &b->MaxObjectVelocity : nullptr, 0.0f);
        LandComplanar = in.Int("LandComplanar", 0.0f, 1.0f, false, b ? &b->LandComplanar : nullptr, 0);
        return true;
    } catch (...) {
        return false;
    }
}
