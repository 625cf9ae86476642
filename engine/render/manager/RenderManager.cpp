/*
 * Keeps the GL state, the render-flag word and the per-frame counters of one global drawing
 * context in step. Begin turns the driver's extensions into a bit mask, against which the quality
 * sliders are validated. In each frame PrePreRenders computes the flags, and PostPreRenders and
 * PostRenders go through ResetDynamicFlags, which computes them again and hands them to the GL
 * state cache. The cache skips a GL call when its remembered value already matches, so a reset has
 * to set both GL and the remembered value.
 */
#include "render/manager/RenderManager.h"

#include "effects/CurrentClouds.h"
#include "foundation/host/ErrorReport.h"
#include "foundation/sys/CpuFeatures.h"
#include "foundation/sys/EngineTime.h"
#include "land/GpuProgramDesc.h"
#include "land/LandState.h"
#include "platform/FloatControl.h"
#include "render/camera/Camera.h"
#include "render/gl/GL.h"
#include "render/gl/GLExtensions.h"
#include "render/lighting/Lighting.h"
#include "render/shadows/ShadowQuadLayers.h"
#include "render/vacache/ObjectVACache.h"
#include "texture/textures/TextureState.h"

#include <cstring>

uint32_t RenderFlags = 0;
int32_t FrameStats[8] = {};
uint32_t HardwareTLFlag = 0;
int32_t AppliedTexFlags = -1;

TRenderManager RenderManager;

// ---- GL state cache ----

void GLStateCache::EnableOffset(int on) {
    // After a reset offsetOn is -1, which equals neither 0 nor 1, so the first request always
    // reaches GL.
    if (on == offsetOn) return;
    // GL has separate switches for lines and fills. The choice follows the flags of the last
    // Reset, so a wire-frame change has to pass through Reset, which turns both switches off;
    // otherwise the old one could stay on.
    const GLenum mode = (flags & kRfWireFrameRender) ? GL_POLYGON_OFFSET_LINE : GL_POLYGON_OFFSET_FILL;
    if (on) {
        gl.Enable(mode);
    } else {
        gl.Disable(mode);
    }
    offsetOn = on;
}

void GLStateCache::EnableFog(int on) {
    if (on == fogOn) return;
    if (on) {
        gl.Enable(GL_FOG);
    } else {
        gl.Disable(GL_FOG);
    }
    gl.Fogi(GL_FOG_MODE, GL_LINEAR);
    fogOn = on;
}

void GLStateCache::Reset(uint32_t renderFlags) {
    // Stored first because EnableOffset below reads this member, not the argument.
    flags = renderFlags;
    if (flags & kRfClipHintExt) gl.Hint(GL_CLIP_VOLUME_CLIPPING_HINT_EXT, GL_FASTEST);
    if (flags & kRfUseDither) {
        gl.Enable(GL_DITHER);
    } else {
        gl.Disable(GL_DITHER);
    }
    // The remembered name and the real binding change together; if they differed, a later
    // comparison could skip a bind that is needed.
    boundTexture = 0;
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.PolygonMode(GL_FRONT_AND_BACK, (flags & kRfWireFrameRender) ? GL_LINE : GL_FILL);
    if (flags & kRfUseVertexArrays) {
        gl.DisableClientState(GL_NORMAL_ARRAY);
        gl.DisableClientState(GL_INDEX_ARRAY);
        gl.DisableClientState(GL_EDGE_FLAG_ARRAY);
        gl.DisableClientState(GL_COLOR_ARRAY);
        gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.DisableClientState(GL_VERTEX_ARRAY);
    }
    // Marks the offset as undetermined, so that EnableOffset(0) below is not skipped and leaves
    // offsetOn at 0.
    offsetOn = -1;
    gl.PolygonOffset(offsetFactor, offsetUnits);
    gl.Disable(GL_POLYGON_OFFSET_LINE);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    EnableOffset(0);
    gl.Disable(GL_FOG);
    fogOn = 0;
    fogColour = 0;
    fogDirty = 1;
}

// ---- The render manager ----

TRenderManager::TRenderManager() {
    objectMatrix.SetIdentity();
    DrawMatrix.SetIdentity();
    projection.SetIdentity();
    view.SetIdentity();
    viewAlt.SetIdentity();
    casterMatrix.SetIdentity();
    casterEyeMatrix.SetIdentity();
    // Points into this same object, which is one reason the class cannot be copied: a copy would
    // still refer to the source's view.
    currentMatrix = &view;
}

TRenderManager::~TRenderManager() {
    // At unload the host's context and its printer may be gone: the buffers'
    // memory is freed without GL calls or messages.
    for (ObjectVACache*& cache : vaCache) {
        delete cache;
        cache = nullptr;
    }
    vaCacheState = -1;
}

void TRenderManager::ResetDynamicFlags() {
    gl.Enable(GL_TEXTURE_2D);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // Must come before glState.Reset, which applies RenderFlags to GL and stores it; in the other
    // order a setting changed since the last computation would be missed.
    ComputeRenderFlags();
    glState.Reset(RenderFlags);
    if (RenderFlags & kRfUsePaletteExt) gl.Enable(GL_SHARED_TEXTURE_PALETTE_EXT);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gl.ShadeModel(GL_SMOOTH);
    AppliedTexFlags = -1;
    LastColorTable = nullptr;
    // The projection is read back from GL, so the host has to load it before this reset for the
    // copy to be current. The two views come from the camera instead.
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection.m);
    view = Camera.worldView;
    viewAlt = Camera.virtView;
    currentMatrix = &view;
}

// ---- RenderContext.Begin ----

void TRenderManager::ReportProcessor() {
    static const struct {
        uint32_t bit;
        const char* name;
    } kFeatures[] = {
        {kCpuPentiumPro, "PentiumPro"}, {kCpuMmx, "Multimedia (MMX)"}, {kCpuSse, "3D (SSE)"},
        {kCpuSse2, "3D (SSE2)"},        {kCpu3DNow, "3D (3DNow)"},
    };
    ErrMessage("\n*** Looking for Advanced CPU Instructions... ");
    for (const auto& feature : kFeatures) {
        ErrMessage("[%c] %s", (CpuFeatures & feature.bit) ? 'x' : '-', feature.name);
    }
}

// Each bit equals the kRf flag of its extension, and the thirteen together make kRfExtensionBits.
// With only multitexture (0x800) and anisotropic filtering (0x10000) present, the mask is 0x10800.
uint32_t TRenderManager::ReportExtensions() {
    const TGLExtensions& x = GLExtensions;
    // Not static, unlike the processor table: the presence values are copied from GLExtensions on
    // each call, so GLExtensions.Init has to run before this.
    const struct {
        int32_t has;
        const char* name;
        const char* text;
        uint32_t bit;
    } kLines[] = {
        {x.palettedTexture, "GL_EXT_paletted_texture", "Palettized textures (8 bit RGBA palette).", 0x1},
        {x.compiledVertexArray, "GL_EXT_compiled_vertex_array", "Compiled Vertex arrays.", 0x1000},
        {x.clipVolumeHint, "GL_EXT_clip_volume_hint", "Frustum clipping optimization.", 0x2000},
        {x.secondaryColor, "GL_EXT_secondary_color", "Secondary Color for 3D fog & specular optimization.", 0x4000},
        {x.separateSpecular, "GL_EXT_separate_specular_color",
         "SeparateSpecular for 3D fog & specular optimization.", 0x8000000},
        {x.multitexture, "GL_ARB_multitexture", "Multitexturing.", 0x800},
        {x.texEnvCombine, "GL_EXT_texture_env_combine", "Multitextures advanced combining for special effects.",
         0x8000},
        {x.texEnvCombine4NV, "GL_NV_texture_env_combine4", "Multitextures advanced combining for special effects.",
         0x1000000},
        {x.texEnvDot3, "GL_EXT_texture_env_dot3", "Dot3 Bump advanced combining.", 0x2000000},
        {x.depthClampNV, "GL_NV_depth_clamp", "Corrects Shadows rendering", 0x4000000},
        {x.textureShaderNV, "GL_NV_texture_shader", "NV Pixel Shaders", 0x10000000},
        {x.textureCompression, "GL_ARB_texture_compression", "Saves texture memory by 400%", 0x20000},
        {x.anisotropic, "GL_EXT_texture_filter_anisotropic", "Anisotropic texture filtering.", 0x10000},
    };
    ErrMessage("\n*** Looking for Render API Extensions ... ");
    uint32_t mask = 0;
    for (const auto& line : kLines) {
        ErrMessage("[%c] '%s' extension - %s", line.has ? 'x' : '-', line.name, line.text);
        if (line.has) mask |= line.bit;
    }
    return mask;
}

// Needs a current GL context, since it queries the driver from the start. It can run again on a
// new context: the sliders are then validated against the new mask without being created again.
void TRenderManager::Begin(int colour, int depth) {
    ReportProcessor();
    colourBits = colour;
    depthBits = depth;
    directX8 = 0;
    GLint alphaBits = 0;
    // The zero set above is what gets reported if the query writes nothing.
    gl.GetIntegerv(GL_ALPHA_BITS, &alphaBits);
    ErrMessage("ColourBits %i, ABits %i, ZBits %i", colour, alphaBits, depth);
    GLExtensions.Init();
    const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    // Only the first eight characters count, so a longer name starting with "DirectX8" matches
    // too. A null string leaves directX8 at 0.
    if (renderer && std::strncmp(renderer, "DirectX8", 8) == 0) directX8 = 1;
    const uint32_t mask = ReportExtensions();
    ErrMessage("\nMaximum texture size : %i\nMaximum simultaneous textures :%i\nMaxAnisotropic (1.0 = none) : %f",
               GLExtensions.maxTextureSize, GLExtensions.textureUnits, static_cast<double>(GLExtensions.maxAnisotropy));
    // Created once: on the first call, when the registry has none of them yet.
    RegisterSliders(sliderTexLandQual == nullptr ? 1 : 0, mask);
    // The object vertex-array cache decides afresh at the next mesh draw
    // (its buffers, when they exist, belong to the context that ended).
    ObjectVACache_Clear();
    if (firstBegin) {
        RegisterLightSliders();
        RegisterMeshSliders();
        RegisterVisibilitySlider();
        firstBegin = 0;
    }
    // Pixel rows packed from here on, as every frame's reset leaves them: a
    // map or texture loaded before the first frame would otherwise be read
    // with the context's 4-byte rows, its small mip levels (2 x 2 RGB)
    // shifted and read past their data.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
}

// ---- Frame ----

int TRenderManager::PrePreRenders() {
    DynamicFogAlpha = 0.0f;
    ClearCloudInsideAmount();
    FrameGameTime = TimeNow(0);
    FrameSseEnabled = 1;
    FPU_MaskAllExceptions();
    StampFrameRealTime();
    ComputeRenderFlags();
    // Taken from the word just computed. The bit is kept in place, so the value is 0 or 1 << 19
    // (524288), not 0 or 1; test it for non-zero.
    HardwareTLFlag = RenderFlags & kRfHardwareTL;
    return directX8;
}

void TRenderManager::PostPreRenders() {
    ResetDynamicFlags();
    spriteMode = 0;
    spriteFlags = 0;
    // Setting the count to 0 empties the list but keeps its storage for the new frame.
    shadowFaces.count = 0;
    shadowQuads.count = 0;
    ShadowQuadLayers::Clear();
    GpuProgramDesc::ResetCaches();
    // Marks the draw matrix as identity without touching its contents, so no object matrix of the
    // last frame carries over.
    drawMatrixClass = 1;
}

void TRenderManager::PostRenders() {
    ResetDynamicFlags();
    FPU_ClearStatus();
    FrameSseEnabled = 0;
    // Both -1 (not decided) and 1 pass this test, so each slot is still checked for null.
    if (vaCacheState != 0) {
        for (ObjectVACache* cache : vaCache) {
            if (cache) cache->Update(frameCounter);
        }
    }
    // Raised after the cache updates, so they receive the number of the frame just drawn.
    frameCounter++;
    ClearCurrentClouds();
}
