// TPBuffer: an off-screen WGL pbuffer with its own rendering context (sharing
// the main context's textures) and the textures its image is used through.
// The landscape makes two at map load (the water reflection and the
// environment cube, TLandTexMan) and destroys them at the next load.
//
// Flag word: 0x01 RGBA (else RGB), 0x02 a depth texture, 0x04 a mipmapped
// colour texture, 0x08 floating-point colour (dropped without
// WGL_ATI_pixel_format_float), 0x20 render to texture (the pbuffer is bound
// as the texture's image; without it the image is copied into the texture).
//
// A pbuffer whose handle is null is absent; every user tests IsValid. Engine
// thread only, with the main context current.
#pragma once

#include "platform/Wvk.h"

#include <cstdint>

enum : uint32_t {
    kPBufferRGBA = 0x01,
    kPBufferDepthTexture = 0x02,
    kPBufferMipmaps = 0x04,
    kPBufferFloat = 0x08,
    kPBufferRenderTexture = 0x20,
};

struct TPBuffer {
    wvk::HPbuffer pbuffer = nullptr;
    HDC pbufferDC = nullptr;
    HGLRC pbufferRC = nullptr;
    // The context to return to.
    HDC mainDC = nullptr;
    HGLRC mainRC = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
    uint32_t colourTexture = 0;
    uint32_t depthTexture = 0;
    // 1 while the images are bound as the textures in the main context.
    int32_t boundAsTexture = 0;

    // Creates the pbuffer, its context and its textures from the current
    // (main) context. Without a suitable pixel format, or after a GL error,
    // the pbuffer is absent ("PBuffer: Not avaible!"); the caller goes on.
    void Create(int w, int h, uint32_t flagWord);
    // Releases the context, the pbuffer and the textures; absent afterwards.
    void Destroy();
    // With 1 the pbuffer's images become the bound textures (bound as
    // render targets, or copied into them); with 0 they are released. 0 when
    // already in that state, else 1.
    int BindTexture(int on);
    int IsValid() const { return pbuffer != nullptr ? 1 : 0; }
};
