// The host's side of a render test: an off-screen context current (RGBA,
// 24-bit depth, 8-bit stencil) before any engine call, nothing forced, the
// render state as at load, and the engine's printed lines at hand (without
// a host they go to standard error).
#pragma once

#include "effects/CloudBalls.h"
#include "land/LandState.h"
#include "platform/WvkTest.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Lighting.h"
#include "render/lighting/Sun.h"
#include "render/manager/LandServices.h"
#include "render/shadows/ShadowState.h"
#include "render/sprites/Sprites.h"
#include "render/gl/GL.h"
#include "render/vacache/ObjectVACache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The engine's process-wide render state between tests: one test program
// runs every case in one process, so a fixture that changes the render
// manager, the settings or the plain globals below gives them back as the
// library's load left them when it ends.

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

class HostContextTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        WvkTest_ResetForced();
        ASSERT_EQ(WvkTest_CreateContext(kWidth, kHeight), 1);
    }
    void TearDown() override {
        WvkTest_DestroyContext();
        WvkTest_ResetForced();
    }

private:
    RenderStateScope renderState;
};

// What a call printed, split into lines (each without its "\n").
template <class Call>
std::vector<std::string> PrintedLines(Call call) {
    testing::internal::CaptureStderr();
    call();
    const std::string text = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    std::string line;
    for (char ch : text) {
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Window coordinates for a quad from -1 to 1: both matrices identity,
// depth test and blending off.
void WindowSpace();
// The window's pixels as they are drawn (RGBA rows from the bottom).
std::vector<unsigned char> DrawnPixels(int width, int height);

// The lines of 'lines' that begin with 'prefix'.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix);

// Card descriptions for the forced-capability tests.
struct ForcedCard {
    const char* extensions;
    const char* renderer;
    int maxTextureSize;
    int textureUnits;
    int stencilBits;
    float maxAnisotropy;
};
void ForceCard(const ForcedCard& card);

// An old card: multitexturing with two units, the palette, no stencil, no
// shaders.
extern const ForcedCard kOldCard;
// A card with NV combiners and texture shaders, VBOs and ARB vertex programs.
extern const ForcedCard kNvCard;
