#include "render/pbuffer/PBuffer.h"

#include "foundation/host/ErrorReport.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

namespace {

void BindTexture2D(uint32_t texture) {
    RenderManager.glState.boundTexture = texture;
    gl.BindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace

int TPBuffer::Activate(int on) {
    const int done = on ? wglMakeCurrent(pbufferDC, pbufferRC) : wglMakeCurrent(mainDC, mainRC);
    if (!done) ErrWarning("Activate(%i) fail", on ? 1 : 0);
    return done ? 1 : 0;
}

void TPBuffer::CopyInto(uint32_t texture) {
    // Without a pbuffer there is no context to switch to (a null one would
    // leave no context current at all).
    if (!pbuffer) return;
    // The copy runs in the pbuffer's context, on the texture name it shares.
    Activate(1);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    Activate(0);
}

int TPBuffer::BindTexture(int on) {
    on = on ? 1 : 0;
    if (on == boundAsTexture) return 0;
    boundAsTexture = on;
    if (flags & kRenderToTexture) {
        // The colour image, then the depth image when there is one.
        auto bind = [&](uint32_t texture, int buffer) {
            BindTexture2D(texture);
            if (on) {
                if (GLProcs.wglBindTexImageARB) GLProcs.wglBindTexImageARB(pbuffer, buffer);
            } else if (GLProcs.wglReleaseTexImageARB) {
                GLProcs.wglReleaseTexImageARB(pbuffer, buffer);
            }
        };
        bind(colourTexture, WGL_FRONT_LEFT_ARB);
        if (flags & kDepthTexture) bind(depthTexture, WGL_DEPTH_COMPONENT_NV);
        return 1;
    }
    if (!on || !pbuffer) return 1;
    CopyInto(colourTexture);
    if ((flags & kDepthTexture) && depthTexture) CopyInto(depthTexture);
    // Bindings belong to each context: the copied image is bound here too,
    // so that what is drawn next in the main context shows it, as the
    // render-to-texture binding does.
    BindTexture2D(colourTexture);
    return 1;
}

void TPBuffer::CopyToTexture(uint32_t texture) { CopyInto(texture); }
