/*
 * Helpers that put the render tests into a known state and undo it afterwards. They fix the GL
 * state for plain drawing, copy the drawn pixels, make the driver report the abilities of a chosen
 * card, and rebuild the render manager as a library reload would. SavedRenderGlobals copies the
 * engine's render globals when made and writes them back when destroyed, so its scope must enclose
 * the changes to be undone.
 */
#include "HostContext.h"

#include "foundation/config/SliderRegistry.h"
#include "foundation/host/ErrorReport.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include <cstring>
#include <new>

// Keeps the lines in their order. A line shorter than the prefix simply does not match.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    }
    return found;
}

// With both matrices identity, vertex coordinates from -1 to 1 span the viewport. Modelview is
// left as the current matrix mode, so later matrix calls act on it.
void WindowSpace() {
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
}

std::vector<unsigned char> DrawnPixels(int width, int height) {
    // Drawing must be complete before the memory is read. The pixels are then copied at 4 bytes
    // each, 12288 bytes for 64 x 48, so later drawing cannot alter the result. Width and height
    // must fit the real buffer.
    gl.Finish();
    const unsigned char* p = WvkTest_ColorBuffer();
    return std::vector<unsigned char>(p, p + 4 * width * height);
}

// Only changes what queries answer, so it must run before the code under test reads its limits and
// extensions.
void ForceCard(const ForcedCard& card) {
    WvkTest_ForceExtensions(card.extensions);
    WvkTest_ForceRenderer(card.renderer);
    WvkTest_ForceInteger(GL_MAX_TEXTURE_SIZE, card.maxTextureSize);
    WvkTest_ForceInteger(GL_MAX_TEXTURE_UNITS_ARB, card.textureUnits);
    WvkTest_ForceInteger(GL_STENCIL_BITS, card.stencilBits);
    WvkTest_ForceFloat(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, card.maxAnisotropy);
}

// Two texture units and no stencil, with neither buffer objects nor vertex programs listed. The
// string pieces are joined as they stand, so each needs its trailing space or two extension names
// would merge.
const ForcedCard kOldCard = {
    "GL_EXT_paletted_texture GL_ARB_multitexture GL_EXT_texture_env_combine GL_EXT_secondary_color "
    "GL_EXT_clip_volume_hint GL_EXT_compiled_vertex_array",
    "Old Card 1999", 1024, 2, 0, 1.0f};

// Lists buffer objects, vertex programs and register combiners, but not the paletted textures or
// compiled vertex arrays of the old card.
const ForcedCard kNvCard = {
    "GL_ARB_multitexture GL_EXT_texture_env_combine GL_NV_texture_env_combine4 GL_EXT_texture_env_dot3 "
    "GL_NV_depth_clamp GL_NV_texture_shader GL_EXT_separate_specular_color GL_EXT_secondary_color "
    "GL_ARB_texture_compression GL_EXT_texture_filter_anisotropic GL_NV_register_combiners "
    "GL_NV_register_combiners2 GL_ARB_vertex_buffer_object GL_ARB_vertex_program GL_ARB_texture_cube_map "
    "GL_NV_vertex_program3",
    "NV Card", 2048, 4, 8, 8.0f};

void UnloadRenderSettings() {
    // What the library's unload and the next load do: the sliders released
    // (no host call), the render manager destroyed (its cache memory freed
    // without GL) and made again.
    JNIEnv* const env = CurEnv;
    CurEnv = nullptr;
    SliderRegistry_ReleaseAll();
    CurEnv = env;
    // Rebuilt in place, so the address stays valid, but pointers to anything the old manager owned
    // do not.
    RenderManager.~TRenderManager();
    new (&RenderManager) TRenderManager();
}

// A global added here also needs its member and a line in the destructor, or its change leaks into
// the next test.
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
    // An array cannot be copied in the initialiser list, so it is copied here by bytes.
    std::memcpy(frameStats, FrameStats, sizeof frameStats);
}

// Plain assignments: RenderFlags returns to its saved value and is not worked out again from the
// extensions.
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
    CurrentCloudBalls = cloudBalls;
    PrecipitationRequest = precipitation;
    DrawKind = drawKind;
    DrawMode = drawMode;
    VADraw = vaDraw;
    VARun = vaRun;
}
