// The engine's process-wide render state between tests. One test program
// runs every case in one process, so a fixture that changes the render
// manager, the settings or the plain globals below gets them back as the
// library's load left them when it ends.
#pragma once

#include "effects/CloudBalls.h"
#include "land/LandState.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/shadows/ShadowState.h"
#include "render/sprites/Sprites.h"
#include "render/vacache/ObjectVACache.h"

#include <cstdint>

// Every setting released and the render manager made afresh, as at load:
// the next RenderContext.Begin is the first. Makes no GL call (the
// context may be gone).
void UnloadRenderSettings();

// The plain render globals, copied when made and put back when destroyed.
class SavedRenderGlobals {
public:
    SavedRenderGlobals();
    ~SavedRenderGlobals();
    SavedRenderGlobals(const SavedRenderGlobals&) = delete;
    SavedRenderGlobals& operator=(const SavedRenderGlobals&) = delete;

private:
    SunStateRec sun;
    TCamera camera;
    LightingSettingsRec lighting;
    ObjectLightStateRec objectLight;
    float lightDetailFactor;
    float meshLodExponent;
    int32_t drawCollisionsMask;
    float visibilityFactor;
    TGLExtensions extensions;
    uint32_t renderFlags;
    int32_t frameStats[8];
    uint32_t hardwareTL;
    int32_t appliedTexFlags;
    int32_t texUploadOptions;
    uint32_t pendingTexFlags;
    int32_t textureDeleteEnabled;
    int32_t textureUploadStamp;
    int32_t landLoaded;
    int32_t landRebuildPending;
    int32_t landPassCode;
    int32_t landGridForce;
    int32_t lightMapForce;
    float dynamicFogAlpha;
    RenderLandServices renderLand;
    const CloudBallSet* cloudBalls;
    int32_t precipitation;
    int32_t drawKind;
    int32_t drawMode;
    VADrawState vaDraw;
    VARunState vaRun;
};

// A fixture's member: the plain globals saved and the settings unloaded at
// its start; at its end the settings unloaded and the globals put back.
class RenderStateScope {
public:
    RenderStateScope() { UnloadRenderSettings(); }
    ~RenderStateScope() { UnloadRenderSettings(); }
    RenderStateScope(const RenderStateScope&) = delete;
    RenderStateScope& operator=(const RenderStateScope&) = delete;

private:
    // Made before and destroyed after the unloads above.
    SavedRenderGlobals saved;
};
