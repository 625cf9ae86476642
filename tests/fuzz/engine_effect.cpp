// Effect parameter files (".eff") of every class: the file ("fx/input.eff"),
// a base file its BasedOn may name ("fx/base.eff") and the material its
// MatName may name ("fx/m.mat", layers without textures). The input is the
// three parts cut at "\n====\n".
//
// The file is loaded as the section-file factory loads one (its class by
// [ClassInfo] ClassName), asked for its values and reloaded.
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "NamedObjects.h"

#include "effects/particles/ParticlesParams.h"
#include "effects/sprites/AnimatedSpriteParams.h"
#include "foundation/host/ErrorReport.h"
#include "texture/materials/Material.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

float Sum(const TGeneralParticlesSystemParams& p) {
    return static_cast<float>(p.nParticles) + p.FinishTime + p.LiveTime + p.TranspTransitionTime + p.Size.At(0.5f) +
           p.Rnd + p.EmitVelocity.At(0.25f) + p.EmitTheta.At(1.0f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::StartEngineTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    const std::vector<std::string> parts = fuzz::Parts(data, size, 3);
    fuzz::WriteFile("fx/input.eff", parts[0]);
    fuzz::WriteFile("fx/base.eff", parts[1]);
    fuzz::WriteFile("fx/m.mat", parts[2]);
    try {
        if (FObj* object = FObj::Get("fx/input.eff")) {
            float sum = 0.0f;
            // Each class by its own type, so that every factory is linked in.
            if (auto* p = dynamic_cast<TSmokeSpiralParams*>(object)) sum += Sum(*p);
            if (auto* p = dynamic_cast<TSmokeTrailParams*>(object)) sum += Sum(*p) + p->SegmentLen;
            if (auto* p = dynamic_cast<TParticlesSystemParams*>(object)) sum += Sum(*p);
            if (auto* p = dynamic_cast<TAnimatedSpriteParams*>(object)) sum += p->Radius0 + p->Angle;
            if (auto* file = dynamic_cast<EffectParamFile*>(object)) {
                if (file->material) sum += file->material->ambient;
                file->reloadFrame = -1;
                try {
                    file->ReLoad();
                } catch (const EngineError&) {
                }
            }
            (void)sum;
            object->Release();
        }
    } catch (const EngineError&) {
    }
    fuzz::NoNamedObjectLeft("parameter file");
    return 0;
}
