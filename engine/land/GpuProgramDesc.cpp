#include "land/GpuProgramDesc.h"

#include "land/map/Landscape.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"

#include <cstdio>
#include <cstring>

const GpuProgramDesc* GpuProgramDesc::Current = nullptr;
int32_t GpuProgramDesc::VertexTargetEnabled = -1;
int32_t GpuProgramDesc::FragmentTargetEnabled = -1;

void GpuProgramDesc::ResetCaches() {
    Current = nullptr;
    VertexTargetEnabled = -1;
    FragmentTargetEnabled = -1;
}

void GpuProgramDesc::Bind() const {
    if (Current == this) return;
    Current = this;
    if (nvFragment) {
        if (GLProcs.glBindProgramNV) GLProcs.glBindProgramNV(target, program);
    } else if (GLProcs.glBindProgramARB) {
        GLProcs.glBindProgramARB(target, program);
    }
}

void GpuProgramDesc::SetParam4f(int n, float x, float y, float z, float w) const {
    Bind();
    if (nvFragment) {
        char name[8];
        std::snprintf(name, sizeof name, "c%d", n);
        if (GLProcs.glProgramNamedParameter4fNV) {
            GLProcs.glProgramNamedParameter4fNV(program, static_cast<GLsizei>(std::strlen(name)),
                                                reinterpret_cast<const GLubyte*>(name), x, y, z, w);
        }
    } else if (GLProcs.glProgramLocalParameter4fARB) {
        GLProcs.glProgramLocalParameter4fARB(target, static_cast<GLuint>(n), x, y, z, w);
    }
}

void GpuProgramDesc::SetParam4fv(int n, const float* v) const {
    if (nvFragment || !GLProcs.glProgramLocalParameter4fvARB) {
        SetParam4f(n, v[0], v[1], v[2], v[3]);
        return;
    }
    Bind();
    GLProcs.glProgramLocalParameter4fvARB(target, static_cast<GLuint>(n), v);
}

void GpuProgramDesc::SetParamColor(int n, uint32_t colour) const {
    const float k = 1.0f / 255.0f;
    SetParam4f(n, static_cast<float>(colour & 0xFFu) * k, static_cast<float>((colour >> 8) & 0xFFu) * k,
               static_cast<float>((colour >> 16) & 0xFFu) * k, static_cast<float>(colour >> 24) * k);
}

GpuProgramDesc VAObjectsProgramL0;
GpuProgramDesc VAObjectsProgramN;

namespace {

// The object program enabled last, switched off by SetupVAObjectsProgram(0).
const GpuProgramDesc* heldObjectProgram = nullptr;

void EnableTarget(uint32_t target, int on) {
    if (on) {
        gl.Enable(target);
    } else {
        gl.Disable(target);
    }
    if (target == GL_VERTEX_PROGRAM_ARB) GpuProgramDesc::VertexTargetEnabled = on;
}

}  // namespace

GpuProgramDesc* SetupVAObjectsProgram(int lights, int flags) {
    if (lights < 1) {
        if (heldObjectProgram) EnableTarget(heldObjectProgram->target, 0);
        heldObjectProgram = nullptr;
        return nullptr;
    }
    if (!LandTLMode) return nullptr;
    GpuProgramDesc* program = (flags & 2) ? &VAObjectsProgramN : &VAObjectsProgramL0;
    if (program->program == 0) return nullptr;
    program->Bind();
    const Vec3f& eye = Camera.positionF;
    program->SetParam4f(4, eye.x - Camera.virtOrigin.x, eye.y - Camera.virtOrigin.y, eye.z - Camera.virtOrigin.z,
                        1.0f);
    EnableTarget(program->target, 1);
    heldObjectProgram = program;
    return program;
}
