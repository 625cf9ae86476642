// One texture layer of a material: its texture (one link held), the layer
// texture-flag word and how the layer is drawn and animated.
#pragma once

#include <cstdint>

class TVirtualTexture2D;

struct MaterialLayer {
    MaterialLayer() = default;
    MaterialLayer(const MaterialLayer&) = delete;
    MaterialLayer& operator=(const MaterialLayer&) = delete;
    // Drops the texture's link.
    ~MaterialLayer();

    // Every field of 'other', with one more link on its texture.
    void CopyFrom(const MaterialLayer& other);
    // Holds 'next' (one more link on it) in place of the current texture.
    void SetTexture(TVirtualTexture2D* next);
    // tfIdentityCoords exactly when texCoordScale is 0, 0, 1, 1 (-0 counts as 0).
    void UpdateIdentityFlag();

    TVirtualTexture2D* texture = nullptr;
    float frame = 0.0f;  // frame position of an animated texture: 0..1 per cycle, grows with time
    float visibleDistanceNear = 0.0f;
    float visibleDistanceFar = 10000.0f;
    uint32_t texFlags = 0;
    uint32_t colorScale = 0xFFFFFFFFu;  // byte 0 red, 1 green, 2 blue, 3 alpha
    float texCoordScale[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // offset u, offset v, scale u, scale v
    int32_t subPictures = 0;  // mode 0..2
    int32_t subPicturesU = 1;
    int32_t subPicturesV = 1;
};
