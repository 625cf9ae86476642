/*
 * Sets texture, depth and blend state straight in GL for the passes. Work on unit 1 switches to it
 * and then back, so unit 0 is active again on return. Nothing else is restored: a pass that
 * changes a mode, mask or blend must undo it.
 */
#include "land/passes/PassState.h"

#include "land/map/LandTexMan.h"
#include "render/gl/GLExtensions.h"

namespace landpass {

void ActiveUnit(int unit) {
    if (GLProcs.glActiveTextureARB) GLProcs.glActiveTextureARB(unit ? GL_TEXTURE1_ARB : GL_TEXTURE0_ARB);
}

void BindUnit(int unit, int32_t texture) {
    if (unit == 0) {
        BindLandTexture(static_cast<uint32_t>(texture));
        return;
    }
    ActiveUnit(1);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    ActiveUnit(0);
}

void EnableUnit1(bool on) {
    ActiveUnit(1);
    if (on) {
        gl.Enable(GL_TEXTURE_2D);
    } else {
        gl.Disable(GL_TEXTURE_2D);
    }
    ActiveUnit(0);
}

void EnvMode(int unit, GLenum mode) { EnvParameter(unit, GL_TEXTURE_ENV_MODE, mode); }

void EnvParameter(int unit, GLenum name, GLenum value) {
    if (unit) ActiveUnit(1);
    gl.TexEnvf(GL_TEXTURE_ENV, name, static_cast<GLfloat>(value));
    if (unit) ActiveUnit(0);
}

void EnvScale(int unit, GLenum name, float value) {
    if (unit) ActiveUnit(1);
    gl.TexEnvf(GL_TEXTURE_ENV, name, value);
    if (unit) ActiveUnit(0);
}

void Depth(GLenum func, bool write) {
    // The depth mask also governs clears: while writes are off, a glClear of the depth buffer
    // changes nothing.
    gl.DepthFunc(func);
    gl.DepthMask(write ? GL_TRUE : GL_FALSE);
}

void Blend(GLenum source, GLenum destination) {
    gl.Enable(GL_BLEND);
    gl.BlendFunc(source, destination);
}

void NoBlend() { gl.Disable(GL_BLEND); }

}  // namespace landpass
