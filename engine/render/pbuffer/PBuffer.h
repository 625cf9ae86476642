// TPBuffer: an off-screen WGL pbuffer with its own context (sharing textures
// with the host's), and the binding of its image as a texture of the host's
// context. The landscape creates and destroys its two pbuffers at map load
// (the water reflection and the environment cube, TLandTexMan;
// land/map/PBufferCreate.cpp); the flush and the landscape passes draw into
// them and bind them here. Every switch to the pbuffer's context returns to
// mainDC / mainRC.
//
// A pbuffer whose handle is null is absent; every user tests IsValid. Engine
// thread only, with the main context current.
#pragma once

#include "platform/Wvk.h"

#include <cstdint>

struct TPBuffer {
    // The flag word.
    enum : uint32_t {
        kRGBA = 0x01,  // else RGB
        kDepthTexture = 0x02,
        kMipmapped = 0x04,
        kFloatColour = 0x08,      // dropped without WGL_ATI_pixel_format_float
        kRenderToTexture = 0x20,  // WGL_ARB_render_texture binding, else a copy into the texture
    };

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
    int IsValid() const { return pbuffer != nullptr ? 1 : 0; }
    // Makes the pbuffer's context current (1) or the main one (0); a failure
    // prints "Activate(%i) fail" and leaves the current context. 1 on success.
    int Activate(int on);
    // Binds (1) or releases (0) the pbuffer's images as the textures of the
    // main context (bound as render targets, or copied into them); 0 when
    // that is already so, else 1.
    int BindTexture(int on);
    // The pbuffer's colour image copied into 'texture'.
    void CopyToTexture(uint32_t texture);

private:
    void CopyInto(uint32_t texture);
};
