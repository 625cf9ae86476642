// The landscape's frame passes as the host calls them: cRender0 (terrain,
// sky and, on the vertex-buffer path, the environment cube and the water
// reflection), cRender1 (light splats, light map, fog overlay, trees) and
// the bracket cRefBeg/cRefEnd around the host's own drawing into the water
// reflection. The passes never throw to the host: a failure ends the pass
// with a warning.
#include "effects/CurrentClouds.h"
#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "land/light/LandPointLights.h"
#include "land/map/LandTexMan.h"
#include "land/map/Landscape.h"
#include "land/passes/PassState.h"
#include "land/sky/Sky.h"
#include "landrender/forest/ForestRenderer.h"
#include "landrender/terrain/LandPassesTL.h"
#include "render/camera/Camera.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"

#include <algorithm>
#include <cmath>
#include <utility>


namespace {

float CubeCentre[3] = {-1000000.0f, -1000000.0f, -1000000.0f};
// The size the reflection texture was last defined with.
int32_t ReflectionSize = 0;

constexpr int kCubeSize = 256;
constexpr int kReflectionSize = 512;

// The cube faces' targets and camera angles (azimuth, tangage, roll).
struct CubeFace {
    GLenum target;
    float azimuth, tangage, roll;
};
constexpr CubeFace kCubeFaces[6] = {
    {GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, 0.0f, 0.0f, -90.0f},  {GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB, 180.0f, 0.0f, 90.0f},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB, 90.0f, 0.0f, 0.0f},   {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, 270.0f, 0.0f, 180.0f},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, 0.0f, 90.0f, -90.0f}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB, 0.0f, -90.0f, -90.0f},
};

bool Reflections() { return WaterAtiShaders || WaterFragPrograms; }

// A piece of a square image, drawn at the window's lower-left corner: its
// corner (x, y) and size in the image, and what of it lies within both the
// image and the window (what is copied from the window).
struct ImagePiece {
    int x, y, width, height, copyWidth, copyHeight;
};

// The side of the pieces along a window side: the whole image when the
// window holds it, else the window's side, but no less than kPieceMin (of a
// window under that, only what it holds is copied).
constexpr int kPieceMin = 32;
int PieceSide(int size, int window) { return std::max(kPieceMin, std::min(size, window)); }

// Draws a square image of 'size' pixels in the pieces a window of
// screenWidth x screenHeight holds (a side of no size set taken to hold the
// image): draw(piece) draws each piece and copies it from the window. The
// copies never read beyond the window nor write beyond the image.
template <class Draw>
void InPieces(int size, int screenWidth, int screenHeight, Draw draw) {
    const int windowWidth = screenWidth > 0 ? screenWidth : size;
    const int windowHeight = screenHeight > 0 ? screenHeight : size;
    const int width = PieceSide(size, windowWidth), height = PieceSide(size, windowHeight);
    for (int y = 0; y < size; y += height) {
        for (int x = 0; x < size; x += width) {
            draw(ImagePiece{x, y, width, height, std::min({width, size - x, windowWidth}),
                            std::min({height, size - y, windowHeight})});
        }
    }
}

// The state every pass starts from: texturing and depth test on, the
// frame's render flags with a fresh GL state cache, pixel and hint state,
// the camera's matrices.
void PassStateSetup() { RenderManager.ResetDynamicFlags(); }

// Runs a drawing in world coordinates, mirrored in z during the mirrored
// passes.
template <class Draw>
void InWorldMirrored(Draw draw) {
    Camera.BeginTL(1);
    draw();
    Camera.EndTL();
}

// The current cloud layer and the render manager's lists, with the GL
// attributes kept.
void CloudsAndFlush() {
    gl.PushAttrib(0x42100);
    RenderCurrentClouds();
    RenderManager.RenderFlush();
    gl.PopAttrib();
}

float Distance(const float* a, const Vec3f& b) {
    const float dx = b.x - a[0], dy = b.y - a[1], dz = b.z - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Inside a catch block: a thrown text with 'withText', anything else with
// 'plain'.
void WarnCaught(const char* withText, const char* plain) {
    try {
        throw;
    } catch (const EngineError& e) {
        char text[512];
        ErrorLineText(e, text, sizeof text);
        ErrWarning(withText, text);
    } catch (...) {
        ErrWarning("%s", plain);
    }
}

}  // namespace

void TLandscape::RenderEnvironmentCube() {
    const Vec3f eye = Camera.positionF;
    if (!Reflections()) {
        CubeState = 0;
        return;
    }
    const auto restart = [&eye](int state) {
        CubeState = state;
        CubeCentre[0] = eye.x;
        CubeCentre[1] = eye.y;
        CubeCentre[2] = eye.z;
    };
    if (CubeState == 7 || Distance(CubeCentre, eye) > 500.0f) {
        restart(7);
    } else if (CubeState == 0) {
        if (Distance(CubeCentre, eye) <= (WaterLevel < 1 ? 100.0f : 50.0f)) return;
        restart(1);
    }

    const TCamera saved = Camera;
    const Vec3f savedEye = LandEyePos;
    const int first = CubeState == 7 ? 0 : CubeState - 1;
    const int last = CubeState == 7 ? 5 : CubeState;
    // Mend: a window smaller than a face draws it in pieces the window holds
    // (the face's viewport moved under the window), else its rows or columns
    // beyond the window stay undrawn and the water reflects them as streaks.
    for (int j = first; j <= last; ++j) {
        InPieces(kCubeSize, saved.screenWidth, saved.screenHeight, [&](const ImagePiece& piece) {
            Camera.SetViewportCrop(1.0f, kCubeSize, kCubeSize, -piece.x, -piece.y, kCubeSize, kCubeSize, 0, 0,
                                   piece.width, piece.height);
            Camera.SetFOV(90.0f, saved.nearDistance, saved.farDistance);
            const double position[3] = {CubeCentre[0], CubeCentre[1], 1.0};
            Camera.SetCameraPos(position, kCubeFaces[j].azimuth, kCubeFaces[j].tangage, kCubeFaces[j].roll);
            Camera.BeginTL(1);
            gl.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            gl.Disable(GL_BLEND);
            gl.Color3f(1.0f, 1.0f, 1.0f);
            LandEyePos = Camera.positionF;
            SkyPassCode = Reflections() ? 2 : 1;
            gl.DepthMask(GL_FALSE);
            RenderSky(LandEyePos);
            gl.DepthMask(GL_TRUE);
            SkyPassCode = 0;
            Camera.EndTL();
            LandPassCode = 3;
            CloudsAndFlush();
            LandPassCode = 0;
            // Said once a face.
            if (piece.x == 0 && piece.y == 0 && (TexEnvCube[0] == 0 || TexEnvCube[1] == 0)) ErrMessage("FFFFF");
            gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, static_cast<GLuint>(TexEnvCube[1]));
            gl.CopyTexSubImage2D(kCubeFaces[j].target, 0, piece.x, piece.y, 0, 0, piece.copyWidth, piece.copyHeight);
            gl.BindTexture(GL_TEXTURE_CUBE_MAP_ARB, 0);
        });
    }
    gl.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    LandEyePos = savedEye;
    CubeState += 2;
    if (CubeState > 5) {
        std::swap(TexEnvCube[0], TexEnvCube[1]);
        CubeState = 0;
    }

    Camera.SetViewportCrop(saved.aspect, saved.screenWidth, saved.screenHeight, saved.viewX, saved.viewY,
                           saved.viewWidth, saved.viewHeight, saved.cropX, saved.cropY, saved.cropWidth,
                           saved.cropHeight);
    if (saved.mode != kCameraPerspective) {
        // The faces are drawn through a perspective camera: an orthographic
        // one gets its own projection and place back before the error, so
        // the rest of the frame is not drawn from the last face.
        Camera = saved;
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadIdentity();
        gl.Ortho(saved.extentLeft, saved.extentRight, saved.extentBottom, saved.extentTop, saved.nearDistance,
                 saved.farDistance);
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        ErrGeneral("Camera setSt(): not perspective");
    }
    Camera.SetFOV(saved.fov, saved.nearDistance, saved.farDistance);
    Camera.SetCameraPos(saved.position, saved.azimuth, saved.tangage, saved.kren);
}

int TLandscape::ReflectionDue() const {
    if (WaterLevel <= 0) return 0;
    if (WaterLevel == 1) return !ReflectionMade || (RenderManager.frameCounter & 1) ? 1 : 0;
    return 1;
}

void TLandscape::RenderReflection() {
    TPBuffer& pbuffer = LandTexMan.reflection;
    const bool inPBuffer = pbuffer.IsValid() != 0;
    GLint viewport[4];
    gl.GetIntegerv(GL_VIEWPORT, viewport);
    if (inPBuffer) {
        CheckGLError("pBuf0");
        pbuffer.BindTexture(0);
        float modelview[16], projection[16];
        gl.GetFloatv(GL_MODELVIEW_MATRIX, modelview);
        gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
        CheckGLError("pBuf10");
        pbuffer.Activate(1);
        CheckGLError("pBuf11a");
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixf(projection);
        CheckGLError("pBuf1b");
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadMatrixf(modelview);
        CheckGLError("pBuf1c");
        CheckGLError("pBuf1d");
    }
    // Whatever the reflection draws, the main context is current again
    // when it ends.
    try {
        // Mend: a window smaller than the reflection draws it in pieces it holds, else texels beyond it stay undrawn.
        const bool open = ReflectionOpen != 0;
        const int windowWidth = inPBuffer ? kReflectionSize : Camera.screenWidth;
        const int windowHeight = inPBuffer ? kReflectionSize : Camera.screenHeight;
        InPieces(kReflectionSize, windowWidth, windowHeight, [&](const ImagePiece& piece) {
            CheckGLError("pBuf11");
            if (!open) {
                gl.ClearColor(1.0f, 1.0f, 1.0f, 0.0f);
                PassStateSetup();
                gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
                InWorldMirrored([this] { RenderSkyCube(LandEyePos, 20000.0f); });
                gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                gl.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            }
            ReflectionOpen = 1;
            PassStateSetup();
            CheckGLError("pBuf1");
            gl.Viewport(-piece.x, -piece.y, kReflectionSize, kReflectionSize);
            gl.DepthMask(GL_TRUE);
            try {
                Render0TL();
            } catch (...) {
                WarnCaught("cRender0: Exception2 : %s", "cRender0: Exception!");
            }
            if (!Reflections() && !LandSkipLand) CloudsAndFlush();
            if (ReflectionSize != kReflectionSize || !ReflectionMade) {
                ReflectionMade = 1;
                ReflectionSize = kReflectionSize;
                if (!inPBuffer) DefineReflectionTexture(piece.copyWidth, piece.copyHeight);
            }
            if (!inPBuffer) {
                gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(TexReflection));
                gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, piece.x, piece.y, 0, 0, piece.copyWidth, piece.copyHeight);
                RenderManager.glState.boundTexture = static_cast<uint32_t>(TexReflection);
                gl.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            }
        });
    } catch (...) {
        if (inPBuffer) pbuffer.Activate(0);
        gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        throw;
    }
    CheckGLError("pBuf2");
    if (inPBuffer) pbuffer.Activate(0);
    CheckGLError("pBuf3");
    gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void TLandscape::DefineReflectionTexture(int copyWidth, int copyHeight) {
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(TexReflection));
    RenderManager.glState.boundTexture = static_cast<uint32_t>(TexReflection);
    const bool mipmaps = GLExtensions.generateMipmap != 0;
    if (mipmaps) gl.TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    // The storage first, then what the window holds of the frame buffer
    // copied into it.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kReflectionSize, kReflectionSize, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, copyWidth, copyHeight);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    const GLint wrap = static_cast<GLint>(GLExtensions.clampMode);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (RenderFlags & kRfTexAnisotropicExt) {
        const float anisotropy = GLExtensions.maxAnisotropy < 2.0f ? GLExtensions.maxAnisotropy : 2.0f;
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    }
}

void TLandscape::RenderLand0() {
    if (!LandTLMode) {
        RenderLand0Classic();
        return;
    }
    GLint viewport[4];
    gl.GetIntegerv(GL_VIEWPORT, viewport);
    if (WaterFrames > 0 && MapTemperature >= 0 && !LandSkipLand &&
        (Reflections() || SliderState(RenderManager.sliderWater) > 0)) {
        RenderEnvironmentCube();
    }
    LandPassCode = 1;
    if (ReflectionDue()) RenderReflection();
    LandPassCode = 0;
    gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    LandLights.CopyFrameLights();
    CheckGLError("CopyZ 0");
    try {
        Render0TL();
    } catch (...) {
        WarnCaught("Render0TL: Exception2! : %s", "Render0TL: Exception!");
    }
    CheckGLError("CopyZ 1");
    gl.Disable(GL_ALPHA_TEST);
}

void TLandscape::RenderLand1() {
    if (!LandTLMode) {
        RenderLand1Classic();
        return;
    }
    InWorldMirrored([this] {
        gl.PushAttrib(GL_ALL_ATTRIB_BITS);
        gl.Disable(GL_COLOR_SUM_EXT);
        landpass::BindUnit(0, TexFlashLM);
        landpass::Depth(GL_LEQUAL, false);
        RenderManager.glState.EnableOffset(1);
        gl.Enable(GL_ALPHA_TEST);
        gl.AlphaFunc(GL_GREATER, 0.0f);
        landpass::Blend(GL_SRC_ALPHA, GL_ONE);
        for (int i = 0; i < LandLights.count; ++i) {
            const TLightPoint& light = LandLights.lights[i];
            const Vec3f q{static_cast<float>(light.pos[0]), static_cast<float>(light.pos[1]),
                          static_cast<float>(light.pos[2])};
            RenderLightSplat(0, q, 0.5f * light.range, light.color, light.intensity);
        }
        RenderManager.glState.EnableOffset(0);
        gl.PopAttrib();
        RenderManager.glState.boundTexture = 0;
    });
}

int TLandscape::CRender0(int skipLand) {
    LandSkipLand = skipLand;
    ForestShortRange = skipLand != 0 ? 1 : 0;
    try {
        PassStateSetup();
        // Before the first map load the layers are empty: nothing to draw.
        if (SizeXpix() > 0) RenderLand0();
        PassStateSetup();
    } catch (...) {
        ErrWarning("cRender0: Exception!");
    }
    LandPassCode = 0;
    LandSkipLand = 0;
    ForestShortRange = 0;
    return (RenderFlags & kRfSecondaryColorExt) && (!PerPixelShading || LandTLMode) ? 2 : 1;
}

void TLandscape::CRender1(int skipLand) {
    LandSkipLand = skipLand;
    try {
        PassStateSetup();
        if (SizeXpix() > 0) RenderLand1();
        PassStateSetup();
    } catch (...) {
        ErrWarning("cRender1: Exception!");
    }
    LandSkipLand = 0;
}

int TLandscape::RefBeg(int open) {
    TPBuffer& pbuffer = LandTexMan.reflection;
    if (!Reflections() || WaterLevel == 0 || (WaterLevel == 1 && !(RenderManager.frameCounter & 1)) ||
        !pbuffer.IsValid()) {
        return 0;
    }
    if (!open) {
        LandPassCode = 6;
        return 1;
    }
    ReflectionOpen = 1;
    pbuffer.BindTexture(0);
    float modelview[16], projection[16];
    gl.GetFloatv(GL_MODELVIEW_MATRIX, modelview);
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
    pbuffer.Activate(1);
    CheckGLError("pBuf11a");
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadMatrixf(projection);
    CheckGLError("pBuf1b");
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadMatrixf(modelview);
    CheckGLError("pBuf1c");
    CheckGLError("pBuf1d");

    gl.ClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    PassStateSetup();
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    LandPassCode = 1;
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    InWorldMirrored([this] { RenderSkyCube(LandEyePos, 20000.0f); });
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    LandPassCode = 0;
    gl.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // Clip plane 0 keeps what lies above the water in world coordinates.
    const double plane[4] = {0.0, 0.0, 1.0, 0.0};
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadMatrixf(Camera.worldView.m);
    gl.ClipPlane(GL_CLIP_PLANE0, plane);
    gl.LoadIdentity();
    gl.ClipPlane(GL_CLIP_PLANE1, plane);
    gl.PopMatrix();
    gl.Enable(GL_CLIP_PLANE0);
    RenderManager.glState.boundTexture = 0;
    AppliedTexFlags = -1;
    RenderManager.glState.offsetOn = -1;
    LandPassCode = 5;
    gl.CullFace(GL_FRONT);
    return 1;
}

int TLandscape::RefEnd() {
    gl.CullFace(GL_BACK);
    if (LandPassCode == 5) {
        RenderManager.RenderFlush();
        gl.Disable(GL_CLIP_PLANE0);
        TPBuffer& pbuffer = LandTexMan.reflection;
        if (pbuffer.IsValid()) pbuffer.Activate(0);
        RenderManager.glState.boundTexture = 0;
        AppliedTexFlags = -1;
        RenderManager.glState.offsetOn = -1;
    }
    LandPassCode = 0;
    return 1;
}
