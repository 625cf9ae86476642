// Screen-space draws inside the camera's world-coordinates mode: the warning
// that the caller gives, and the identity modelview around the draw (pushed
// here, popped when the guard goes).
#pragma once

#include "foundation/host/ErrorReport.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"

struct WorldModeGuard {
    explicit WorldModeGuard(const char* warning) : active(Camera.worldMode != 0) {
        if (!active) return;
        ErrWarning("%s", warning);
        gl.MatrixMode(GL_MODELVIEW);
        gl.PushMatrix();
        gl.LoadIdentity();
    }
    ~WorldModeGuard() {
        if (!active) return;
        gl.MatrixMode(GL_MODELVIEW);
        gl.PopMatrix();
    }
    WorldModeGuard(const WorldModeGuard&) = delete;
    WorldModeGuard& operator=(const WorldModeGuard&) = delete;
    bool active;
};
