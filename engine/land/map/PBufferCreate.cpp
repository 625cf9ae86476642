// The landscape makes and destroys its pbuffers (TPBuffer, bound and copied
// by render/pbuffer) with the WGL attribute lists of their flag words.
#include "render/pbuffer/PBuffer.h"

#include "land/map/LandTexMan.h"

#include "foundation/host/ErrorReport.h"
#include "platform/Win32.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/Texture2D.h"
#include "texture/textures/TextureState.h"

namespace {

constexpr int kMaxFormats = 1024;

// Create needs all six of these entry points. The format query used for its log line is not among
// them and is tested where it is called.
bool HasPBufferProcs() {
    return GLProcs.wglChoosePixelFormatARB && GLProcs.wglCreatePbufferARB && GLProcs.wglGetPbufferDCARB &&
           GLProcs.wglReleasePbufferDCARB && GLProcs.wglDestroyPbufferARB && GLProcs.wglQueryPbufferARB;
}

// The pixel-format attributes of a flag word; b receives the bits a channel.
int PixelFormatAttributes(uint32_t flags, int* out) {
    // The longest list, render to texture with depth, has 12 pairs and the closing 0, which makes
    // 25 of the 64 ints the caller provides. Count again when adding attributes.
    int n = 0;
    auto put = [&](int key, int value) {
        out[n++] = key;
        out[n++] = value;
    };
    put(WGL_DRAW_TO_PBUFFER_ARB, 1);
    if (flags & TPBuffer::kRenderToTexture) {
        // A pbuffer can be bound as a texture only if its pixel format was chosen as bindable, so
        // this must agree with the texture format in PBufferAttributes.
        put((flags & TPBuffer::kRGBA) ? WGL_BIND_TO_TEXTURE_RGBA_ARB : WGL_BIND_TO_TEXTURE_RGB_ARB, 1);
        if (flags & TPBuffer::kDepthTexture) put(WGL_BIND_TO_TEXTURE_DEPTH_NV, 1);
    }
    put(WGL_SUPPORT_OPENGL_ARB, 1);
    put(WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB);
    int bits = 8;
    if (flags & TPBuffer::kFloatColour) {
        put(WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_FLOAT_ATI);
        // 16 bits a channel matches the FLOAT16 texture that Create allocates when the image is
        // copied.
        bits = 16;
    } else {
        put(WGL_COLOR_BITS_ARB, 24);
    }
    put(WGL_RED_BITS_ARB, bits);
    put(WGL_GREEN_BITS_ARB, bits);
    put(WGL_BLUE_BITS_ARB, bits);
    // The size is a minimum, so 0 also accepts formats that do have alpha.
    put(WGL_ALPHA_BITS_ARB, (flags & TPBuffer::kRGBA) ? bits : 0);
    put(WGL_DEPTH_BITS_ARB, 24);
    put(WGL_STENCIL_BITS_ARB, 8);
    // WGL reads key and value pairs until it meets a zero key.
    out[n++] = 0;
    return n;
}

int PBufferAttributes(uint32_t flags, int* out) {
    // At most four pairs and the closing 0, 9 of the caller's 16 ints. Without render to texture
    // the list is just the 0.
    int n = 0;
    auto put = [&](int key, int value) {
        out[n++] = key;
        out[n++] = value;
    };
    if (flags & TPBuffer::kRenderToTexture) {
        put(WGL_TEXTURE_FORMAT_ARB, (flags & TPBuffer::kRGBA) ? WGL_TEXTURE_RGBA_ARB : WGL_TEXTURE_RGB_ARB);
        put(WGL_TEXTURE_TARGET_ARB, WGL_TEXTURE_2D_ARB);
        if (flags & TPBuffer::kMipmapped) put(WGL_MIPMAP_TEXTURE_ARB, 1);
        if (flags & TPBuffer::kDepthTexture) put(WGL_DEPTH_TEXTURE_FORMAT_NV, WGL_TEXTURE_DEPTH_COMPONENT_NV);
    }
    out[n++] = 0;
    return n;
}

}  // namespace

void TPBuffer::Create(int w, int h, uint32_t flagWord) {
    // Dropped before the flags are stored, so that the pixel format, the textures and later
    // readers of the field all see the same choice.
    if (!GLExtensions.pixelFormatFloatATI) flagWord &= ~kFloatColour;
    width = w;
    height = h;
    flags = flagWord;
    // The old handles are overwritten, not released, so a pbuffer that exists must go through
    // Destroy before Create is called again.
    colourTexture = depthTexture = 0;
    boundAsTexture = 0;
    pbuffer = nullptr;
    pbufferDC = nullptr;
    pbufferRC = nullptr;

    // These are what wglShareLists and the format calls work with, so the main context must be
    // current on entry.
    mainDC = wglGetCurrentDC();
    mainRC = wglGetCurrentContext();
    if (GLExtensions.pbuffer && HasPBufferProcs()) {
        int attributes[64];
        PixelFormatAttributes(flags, attributes);
        int formats[kMaxFormats];
        unsigned int found = 0;
        // A failed call counts as no formats, so that formats[0] is read only when it was filled
        // in.
        if (!GLProcs.wglChoosePixelFormatARB(mainDC, attributes, nullptr, kMaxFormats, formats, &found)) found = 0;
        ErrMessage("PBuffer: suitable formats: %d\n", static_cast<int>(found));
        if (found > 0) {
            int bufferAttributes[16];
            PBufferAttributes(flags, bufferAttributes);
            pbuffer = GLProcs.wglCreatePbufferARB(mainDC, formats[0], w, h, bufferAttributes);
        }
        if (pbuffer) {
            // The size is read back from the pbuffer, and the textures below are allocated with it
            // rather than with w and h.
            GLProcs.wglQueryPbufferARB(pbuffer, WGL_PBUFFER_WIDTH_ARB, &width);
            GLProcs.wglQueryPbufferARB(pbuffer, WGL_PBUFFER_HEIGHT_ARB, &height);
            const int asked[6] = {WGL_RED_BITS_ARB,   WGL_GREEN_BITS_ARB, WGL_BLUE_BITS_ARB,
                                  WGL_ALPHA_BITS_ARB, WGL_DEPTH_BITS_ARB, WGL_STENCIL_BITS_ARB};
            // Stays all zero in the log when the attribute query is not available.
            int bits[6] = {};
            if (GLProcs.wglGetPixelFormatAttribivARB) {
                GLProcs.wglGetPixelFormatAttribivARB(mainDC, formats[0], 0, 6, asked, bits);
            }
            ErrMessage("Created a %dx%d RenderTexture with BPP(%d, %d, %d, %d)", width, height, bits[0], bits[1],
                       bits[2], bits[3]);
            ErrMessage(" Depth = %d, stencil = %d", bits[4], bits[5]);
        }
    }
    if (!pbuffer) {
        ErrMessage("PBuffer: Not avaible!");
        return;
    }

    pbufferDC = GLProcs.wglGetPbufferDCARB(pbuffer);
    pbufferRC = pbufferDC ? wglCreateContext(pbufferDC) : nullptr;
    // Sharing is set up while the new context is still empty, before any texture is made. A
    // failure here only warns.
    if (!wglShareLists(mainRC, pbufferRC)) ErrWarning("wglShareLists()- err %i ", static_cast<int>(GetLastError()));
    if (!pbufferRC || gl.GetError() != GL_NO_ERROR) {
        // The pbuffer counts as absent; what was made of it is given back.
        if (pbufferRC) wglDeleteContext(pbufferRC);
        // The device context belongs to the pbuffer, so it is released before the pbuffer is
        // destroyed.
        if (pbufferDC) GLProcs.wglReleasePbufferDCARB(pbuffer, pbufferDC);
        GLProcs.wglDestroyPbufferARB(pbuffer);
        pbuffer = nullptr;
        pbufferDC = nullptr;
        pbufferRC = nullptr;
        return;
    }

    // Colour texture.
    const bool rgba = (flags & kRGBA) != 0;
    const bool mipmaps = (flags & kMipmapped) != 0;
    // Made in the main context, which is still current, as the pbuffer's context is never made
    // current here.
    colourTexture = GenTextureName();
    BindLandTexture(colourTexture);
    // With this set, the driver rebuilds the smaller levels whenever the base level changes.
    if (mipmaps && GLExtensions.generateMipmap) gl.TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GLExtensions.clampMode));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GLExtensions.clampMode));
    if ((RenderFlags & kRfTexAnisotropicExt) && mipmaps) {
        // At most 4: a driver limit of 16 gives 4, a limit of 2 gives 2.
        const float anisotropy = GLExtensions.maxAnisotropy < 4.0f ? GLExtensions.maxAnisotropy : 4.0f;
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    }
    // With render to texture the pbuffer itself supplies the image, so storage is allocated only
    // for the copying path. The null data pointer reserves it without filling it.
    if (!(flags & kRenderToTexture)) {
        if (flags & kFloatColour) {
            CheckGLError("GL_RGBA_FLOAT16_ATI {");
            gl.TexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA_FLOAT16_ATI : GL_RGB_FLOAT16_ATI, width, height, 0,
                          rgba ? GL_RGBA : GL_RGB, GL_FLOAT, nullptr);
            CheckGLError("GL_RGBA_FLOAT16_ATI }");
        } else {
            gl.TexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, width, height, 0, rgba ? GL_RGBA : GL_RGB,
                          GL_UNSIGNED_BYTE, nullptr);
        }
    }

    // Depth texture.
    if (flags & kDepthTexture) {
        depthTexture = GenTextureName();
        BindLandTexture(depthTexture);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        if (!(flags & kRenderToTexture)) {
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                          GL_UNSIGNED_INT, nullptr);
        }
        // With comparison off, a lookup returns the stored depth itself, and the luminance mode
        // spreads it over red, green and blue.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_NONE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_LUMINANCE);
    }

    BindTexture(0);
}

void TPBuffer::Destroy() {
    // The textures are deleted only along with a live pbuffer. A second call finds the null handle
    // and just clears the fields again.
    if (pbuffer) {
        if (pbufferRC) wglDeleteContext(pbufferRC);
        if (pbufferDC && GLProcs.wglReleasePbufferDCARB) GLProcs.wglReleasePbufferDCARB(pbuffer, pbufferDC);
        if (GLProcs.wglDestroyPbufferARB) GLProcs.wglDestroyPbufferARB(pbuffer);
        if (colourTexture) DeleteTextureID(colourTexture);
        if (depthTexture) DeleteTextureID(depthTexture);
        colourTexture = depthTexture = 0;
    }
    pbuffer = nullptr;
    pbufferDC = nullptr;
    pbufferRC = nullptr;
    boundAsTexture = 0;
}
