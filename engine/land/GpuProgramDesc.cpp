#include "land/GpuProgramDesc.h"

#include "foundation/host/ErrorReport.h"
#include "land/map/LandPrograms.h"
#include "land/map/Landscape.h"
#include "landrender/terrain/RenderSupportTL.h"
#include "landrender/water/WaterSetups.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"

#include <cstdio>
#include <cstring>
#include <string>

const GpuProgramDesc* GpuProgramDesc::Current = nullptr;
int32_t GpuProgramDesc::VertexTargetEnabled = -1;
int32_t GpuProgramDesc::FragmentTargetEnabled = -1;

void GpuProgramDesc::ResetCaches() {
    Current = nullptr;
    VertexTargetEnabled = -1;
    FragmentTargetEnabled = -1;
}

GpuProgramDesc::GpuProgramDesc(uint32_t programTarget, int32_t minimumLevel, const char* sectionName)
    : target(programTarget), minLevel(minimumLevel) {
    std::strncat(section, sectionName, sizeof section - 1);
}

int IsGpuProgramTargetSupported(uint32_t target) {
    if (target == GL_VERTEX_PROGRAM_ARB) return GLExtensions.vertexProgramARB ? 1 : 0;
    return GLExtensions.fragmentProgramARB ? 1 : 0;
}

int GpuProgramDesc::Load(const char* text) {
    if (!IsGpuProgramTargetSupported(target) || GpuLevel < minLevel) return 0;
    if (!GLProcs.glGenProgramsARB || !GLProcs.glBindProgramARB || !GLProcs.glProgramStringARB) return 0;
    const char* tag = minLevel > 15 ? "-> NV4X Optimized!" : nvFragment ? "-> NV3X Optimized!" : "";
    ErrMessage("*** Loading: %s %s", section, tag);

    loaded = 1;
    GLuint name = 0;
    GLProcs.glGenProgramsARB(1, &name);
    program = name;
    GLProcs.glBindProgramARB(target, program);
    Current = this;
    const size_t length = std::strlen(text);
    GLProcs.glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(length), text);
    CheckGLError("glProgramStringARB");

    GLint position = -1;
    gl.GetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    if (position >= 0 && static_cast<size_t>(position) <= length) {
        ErrWarning("PROGRAM_ERROR_POSITION_ARB %i", static_cast<int>(position));
        ErrWarning("<ERROR> %.63s", text + position);
        loaded = 0;
    }

    const char* driverText = reinterpret_cast<const char*>(gl.GetString(GL_PROGRAM_ERROR_STRING_ARB));
    if (!driverText || driverText[0] == '\0') return 1;
    const std::string message = driverText;
    if (message.size() > 59) {
        ErrWarning("*** PROGRAM_ERROR_STRING_ARB :");
        for (size_t at = 0; at < message.size(); at += 60) ErrMessage("  %s", message.substr(at, 60).c_str());
        ErrMessage("*** ");
    } else {
        ErrWarning("PROGRAM_ERROR_STRING_ARB %s", message.c_str());
    }
    loaded = 0;
    return 1;
}

void GpuProgramDesc::Release() {
    // A program the driver refused still holds its name: it goes too.
    if (program != 0 && wglGetCurrentContext() && GLProcs.glDeleteProgramsARB) {
        const GLuint name = program;
        GLProcs.glDeleteProgramsARB(1, &name);
    }
    if (Current == this) Current = nullptr;
    program = 0;
    loaded = 0;
    nvFragment = 0;
}

void GpuProgramDesc::Enable(int on) const {
    int32_t& state = target == GL_VERTEX_PROGRAM_ARB ? VertexTargetEnabled : FragmentTargetEnabled;
    on = on ? 1 : 0;
    if (state == on) return;
    state = on;
    if (on) {
        gl.Enable(target);
    } else {
        gl.Disable(target);
    }
}

void GpuProgramDesc::DisableHeld(const GpuProgramDesc* held) {
    if (held && held->loaded) held->Enable(0);
}

void GpuProgramDesc::Bind() const {
    if (Current == this) return;
    Current = this;
    // NV3X variants are ARB program texts too (Load): one binding for all.
    if (GLProcs.glBindProgramARB) GLProcs.glBindProgramARB(target, program);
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

namespace {

// The object program enabled last, switched off by SetupVAObjectsProgram(0).
const GpuProgramDesc* heldObjectProgram = nullptr;

// Unit 1 with the fog colour map, or off; unit 0 active again.
void FogMapUnit(int on) {
    ActiveTextureUnit(1);
    if (on) {
        gl.Enable(GL_TEXTURE_2D);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(Landscape.Light.FogTexture()));
    } else {
        gl.Disable(GL_TEXTURE_2D);
    }
    ActiveTextureUnit(0);
}

void ObjectFog(int enable, int mode, int clip) {
    if (WaterAtiShaders) {
        SetupObjectFogATI(enable, mode, clip);
    } else {
        SetupObjectFogNV(enable, mode, clip);
    }
}

}  // namespace

GpuProgramDesc* SetupVAObjectsProgram(int lights, int flags) {
    if (!LandTLMode) {
        // A program left on from a run of the vertex-buffer path still goes off.
        if (lights < 1) {
            if (heldObjectProgram) heldObjectProgram->Enable(0);
            heldObjectProgram = nullptr;
        }
        return nullptr;
    }
    const int fogMode = !(flags & 1) ? 0 : (flags & 2) ? 2 : 1;
    GpuProgramDesc* program = nullptr;
    if (lights >= 1) program = &LandPrograms[(flags & 2) ? kVpVAObjectsN : kVpVAObjectsL0];
    if (program && !program->loaded) return nullptr;
    if (!program) {
        ObjectFog(0, fogMode, 1);
        FogMapUnit(0);
        if (heldObjectProgram) heldObjectProgram->Enable(0);
        heldObjectProgram = nullptr;
        return nullptr;
    }
    program->Bind();
    const Vec3f origin{Camera.virtOrigin.x, Camera.virtOrigin.y, 0.0f};
    SetBlockProgramParamsTL(program, origin, Camera.positionF);
    const float scale = 1.0f / 76000.0f;
    program->SetParam4f(8, scale, scale, scale, scale);
    program->Enable(1);
    heldObjectProgram = program;
    FogMapUnit(1);
    gl.Disable(GL_COLOR_SUM_EXT);
    ObjectFog(1, fogMode, (flags & 8) ? 1 : 0);
    return program;
}
