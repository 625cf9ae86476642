/*
 * Takes the engine's render state back to a known start between tests that share one process.
 * RenderStateScope sets the order: the globals are copied, the settings unloaded, the test runs,
 * the settings are unloaded again and the copies are written back last. Whatever the unloads do to
 * those globals is therefore overwritten too.
 */
#include "RenderState.h"

#include "foundation/config/SliderRegistry.h"
#include "foundation/host/ErrorReport.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include <cstring>
#include <new>

void UnloadRenderSettings() {
    // What the library's unload and the next load do: the sliders released
    // (no host call), the render manager destroyed (its cache memory freed
    // without GL) and made again.
    JNIEnv* const env = CurEnv;
    // With no JVM environment set, the release has none to call the host through. The old value
    // goes back straight after, for later calls.
    CurEnv = nullptr;
    SliderRegistry_ReleaseAll();
    CurEnv = env;
    // The manager is rebuilt in the same storage, so its address stays the same. Nothing may use
    // it between these two lines.
    RenderManager.~TRenderManager();
    new (&RenderManager) TRenderManager();
}

// A global added to the saved state needs three things: a field, a copy here and a line in the
// destructor.
SavedRenderGlobals::SavedRenderGlobals()
    : sun(SunState),
      camera(Camera),
      lighting(LightingSettings),
      objectLight(ObjectLightState),
      lightDetailFactor(LightDetailFactor),
      meshLodExponent(MeshLodExponent),
      drawCollisionsMask(DrawCollisionsMask),
      visibilityFactor(VisibilityFactor),
      extensions(GLExtensions),
      renderFlags(RenderFlags),
      hardwareTL(HardwareTLFlag),
      appliedTexFlags(AppliedTexFlags),
      texUploadOptions(TexUploadOptions),
      pendingTexFlags(PendingTexFlags),
      textureDeleteEnabled(TextureDeleteEnabled),
      textureUploadStamp(TextureUploadStamp),
      landLoaded(LandLoaded),
      landRebuildPending(LandRebuildPending),
      landPassCode(LandPassCode),
      landGridForce(LandGridForce),
      lightMapForce(LightMapForce),
      dynamicFogAlpha(DynamicFogAlpha),
      renderLand(RenderLand),
      cloudBalls(CurrentCloudBalls),
      precipitation(PrecipitationRequest),
      drawKind(DrawKind),
      drawMode(DrawMode),
      vaDraw(VADraw),
      vaRun(VARun) {
    // An array cannot be copied in the initialiser list like the rest; its size comes from the
    // field, 8 x 4 = 32 bytes.
    std::memcpy(frameStats, FrameStats, sizeof frameStats);
}

SavedRenderGlobals::~SavedRenderGlobals() {
    SunState = sun;
    Camera = camera;
    LightingSettings = lighting;
    ObjectLightState = objectLight;
    LightDetailFactor = lightDetailFactor;
    MeshLodExponent = meshLodExponent;
    DrawCollisionsMask = drawCollisionsMask;
    VisibilityFactor = visibilityFactor;
    GLExtensions = extensions;
    RenderFlags = renderFlags;
    std::memcpy(FrameStats, frameStats, sizeof frameStats);
    HardwareTLFlag = hardwareTL;
    AppliedTexFlags = appliedTexFlags;
    TexUploadOptions = texUploadOptions;
    PendingTexFlags = pendingTexFlags;
    TextureDeleteEnabled = textureDeleteEnabled;
    TextureUploadStamp = textureUploadStamp;
    LandLoaded = landLoaded;
    LandRebuildPending = landRebuildPending;
    LandPassCode = landPassCode;
    LandGridForce = landGridForce;
    LightMapForce = lightMapForce;
    DynamicFogAlpha = dynamicFogAlpha;
    RenderLand = renderLand;
    // Only the pointer is put back, not the set it points to.
    CurrentCloudBalls = cloudBalls;
    PrecipitationRequest = precipitation;
    DrawKind = drawKind;
    DrawMode = drawMode;
    VADraw = vaDraw;
    VARun = vaRun;
}
