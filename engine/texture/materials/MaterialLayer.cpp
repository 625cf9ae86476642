/*
 * Manages the single texture link a layer holds; copying, replacing and destruction all go through
 * SetTexture, so every link taken is released once.
 */
#include "texture/materials/MaterialLayer.h"

#include "texture/textures/TexFlags.h"
#include "texture/textures/VirtualTexture2D.h"

MaterialLayer::~MaterialLayer() { SetTexture(nullptr); }

void MaterialLayer::SetTexture(TVirtualTexture2D* next) {
    // The new link comes first: if next is already the held texture, releasing first could drop
    // its last link.
    if (next) next->AddRef();
    TVirtualTexture2D* old = texture;
    texture = next;
    if (old) old->Release();
}

void MaterialLayer::CopyFrom(const MaterialLayer& other) {
    SetTexture(other.texture);
    frame = other.frame;
    visibleDistanceNear = other.visibleDistanceNear;
    visibleDistanceFar = other.visibleDistanceFar;
    texFlags = other.texFlags;
    colorScale = other.colorScale;
    for (int i = 0; i < 4; ++i) texCoordScale[i] = other.texCoordScale[i];
    subPictures = other.subPictures;
    subPicturesU = other.subPicturesU;
    subPicturesV = other.subPicturesV;
}

// Call again after changing texCoordScale, since the bit is derived from it.
void MaterialLayer::UpdateIdentityFlag() {
    const float* s = texCoordScale;
    if (s[0] == 0.0f && s[1] == 0.0f && s[2] == 1.0f && s[3] == 1.0f) {
        texFlags |= tfIdentityCoords;
    } else {
        texFlags &= ~tfIdentityCoords;
    }
}
