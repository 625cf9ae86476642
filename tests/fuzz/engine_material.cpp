// Materials (".mat") with what they name: the material ("input.mat"), a
// base material its BasedOn may name ("base.mat"), an animated texture list
// or procedural texture a layer's TextureName may name ("anim.txl", whose
// [Images] or PaletteName may name the picture and the palette) and the
// palette ("p.pal"). The input is the four parts cut at "\n====\n". Layer
// textures may also name "a.tga", a 2 x 2 picture made here.
//
// The material is loaded as the factory loads one, asked for its layers at
// a few distances, advanced, reloaded, and cloned.
#include "EngineTarget.h"
#include "FuzzFolder.h"
#include "NamedObjects.h"

#include "foundation/host/ErrorReport.h"
#include "texture/materials/AnimatedTexture.h"
#include "texture/materials/FireAni1.h"
#include "texture/materials/Material.h"
#include "texture/materials/MaterialLayer.h"
#include "texture/materials/Palette.h"
#include "texture/textures/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A 2 x 2 true-colour TGA.
const uint8_t kPicture[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8,
                            255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};

void Ask(TMaterial& material) {
    for (float distance : {0.0f, 10.0f, 5000.0f, 1e7f}) {
        material.VisibleLayers(distance, 1.0f, true);
        material.PreRender(distance, 1.0f);
    }
    material.PreRenderAll();
    material.UpdateAnimation();
    MaterialLightParams light;
    material.GetLightParams(&light);
    for (MaterialLayer* layer : material.layers) {
        if (!layer) continue;
        material.LayerIndex(layer);
        // A fire texture is advanced as its own kind.
        if (auto* fire = dynamic_cast<TFireAni1*>(layer->texture)) fire->Update(0.5f);
        if (auto* list = dynamic_cast<TAnimatedTexture*>(layer->texture)) {
            for (float p : {-1.0f, 0.0f, 0.3f, 0.999f, 1.0f, 7.5f}) list->FrameAt(p);
            list->Update(0.25f);
        }
    }
    GObj* copy = material.Clone();
    if (copy) copy->Release();
    material.ReLoad();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartEngineTarget();
    fuzz::WriteFile("a.tga", kPicture, sizeof kPicture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::NoFileLeft noFileLeft;
    const std::vector<std::string> parts = fuzz::Parts(data, size, 4);
    fuzz::WriteFile("input.mat", parts[0]);
    fuzz::WriteFile("base.mat", parts[1]);
    fuzz::WriteFile("anim.txl", parts[2]);
    fuzz::WriteFile("p.pal", parts[3]);
    try {
        if (auto* material = dynamic_cast<TMaterial*>(FObj::Get("input.mat"))) {
            try {
                Ask(*material);
            } catch (const EngineError&) {
            }
            material->Release();
        }
    } catch (const EngineError&) {
    }
    // Every named object of this input goes with the material: the next
    // input's files have the same names.
    fuzz::NoNamedObjectLeft("material");
    return 0;
}
