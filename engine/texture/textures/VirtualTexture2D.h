// TVirtualTexture2D: what a material layer draws with. A plain texture
// (TTexture2D), an animated list of them or a procedural texture; each
// applies itself with the state of the layer that draws it.
#pragma once

#include "foundation/objects/FObj.h"

#include <cstdint>

struct MaterialLayer;

class TVirtualTexture2D : public FObj {
public:
    CppClassRec* GetCppClassRec() override;  // "TVirtualTexture2D"; no host peer class
    GObj* Clone() override { return nullptr; }
    bool Load() override { return false; }
    bool ReLoad() override { return true; }

    // Binds the texture with the layer's texture-flag word (nothing for null).
    virtual void Apply(const MaterialLayer* layer);

    uint32_t TexImageFlags = 0;  // TexFlags.h
    // Set by the materials for the textures of visible layers, cleared when
    // their animation advanced.
    int32_t usedThisFrame = 0;
};
