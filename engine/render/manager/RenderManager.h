// TRenderManager: the engine's one drawing context, its cache of GL state,
// the state reset that every frame stage repeats, the frame protocol the
// host drives (RenderContext.Begin, Renders.*) and the render-quality
// settings with the render-flag word derived from them.
//
// Frame: PrePreRenders (times stamped, FP exceptions masked, FrameSseEnabled
// set, RenderFlags recomputed) -> the host's pre-render calls ->
// PostPreRenders (state reset) -> render calls and the flush -> PostRenders
// (state reset, FP status cleared, FrameSseEnabled cleared, frame counter + 1,
// current cloud layer forgotten).
#pragma once

#include "foundation/config/GenericSlider.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

#include <cstdint>

class TMaterial;

// ---- The render-flag word ----
// Bit names are the TexFlags state names. In RenderFlags (not in the TexFlags
// word) bits 21 and 22 hold the TexMipFilter state and bit 23 marks the
// "DirectX8" renderer.
enum : uint32_t {
    kRfUsePaletteExt = 1u << 0,
    kRfUseAlpha = 1u << 1,
    kRfUseIndex = 1u << 2,
    kRfUseDither = 1u << 3,
    kRfPointSampling = 1u << 4,
    kRfWireFrameRender = 1u << 5,
    kRfDisableTextures = 1u << 6,
    kRfShowMaterials = 1u << 7,
    kRfUseClampedSprites = 1u << 8,
    kRfUseVertexArrays = 1u << 9,
    kRfDisableAPIExtensions = 1u << 10,
    kRfARBMultitextureExt = 1u << 11,
    kRfVertexArrayExt = 1u << 12,
    kRfClipHintExt = 1u << 13,
    kRfSecondaryColorExt = 1u << 14,
    kRfTexEnvCombineExt = 1u << 15,
    kRfTexAnisotropicExt = 1u << 16,
    kRfTexCompressARBExt = 1u << 17,
    kRfPolygonStipple = 1u << 18,
    kRfHardwareTL = 1u << 19,
    kRfDrawLandByTriangles = 1u << 20,
    kRfMipFilterShift = 21,
    kRfDirectX8 = 1u << 23,
    kRfTexEnvCombine4NV = 1u << 24,
    kRfTexEnvCombineDot3 = 1u << 25,
    kRfDepthClampNV = 1u << 26,
    kRfSeparateSpecular = 1u << 27,
    kRfTextureShaderNV = 1u << 28,

    // The thirteen extension bits (also the bits of the capability mask).
    kRfExtensionBits = 0x1F03F801u,
};

// The frame's render-flag word.
extern uint32_t RenderFlags;
// Eight frame counters for EngineProfile.getLow, zeroed when the host reads
// them: 0 animated-sprite effects, 1 and 2 particle systems, 3 sprites pushed,
// 4 faces sent to the sorted list, 5 faces drawn at once, 6 projective-shadow
// faces, 7 unused.
extern int32_t FrameStats[8];
// Copy of RenderFlags' HardwareTL bit for the mesh drawers.
extern uint32_t HardwareTLFlag;
// The layer flags applied last by the triangle lists; -1 after every reset.
extern int32_t AppliedTexFlags;

// Eight words of GL state, compared before a call is made.
struct GLStateCache {
    uint32_t flags = 0;        // RenderFlags of the current pass
    int32_t offsetOn = -1;     // polygon offset: -1 undetermined, 0 off, else on
    float offsetFactor = -0.0625f;
    float offsetUnits = -1.0f;
    int32_t fogOn = 0;
    uint32_t fogColour = 0;
    int32_t fogDirty = 1;      // fog parameters to recompute before the next fogged draw
    uint32_t boundTexture = 0; // texture bound to GL_TEXTURE_2D

    // Steps of the state reset from the render-flag word on.
    void Reset(uint32_t renderFlags);
    // Polygon offset on or off (line or fill by the wire-frame flag), when it
    // differs from offsetOn.
    void EnableOffset(int on);
};

class TRenderManager {
public:
    // ---- Slider classes (each overrides only its change hook) ----
    class TSliderStatesUpd;
    class TFltSliderStates;
    class TTexCompressSlider;
    class TFlagStatesUpd;
    class TTexFlagStates;

    TRenderManager();
    TRenderManager(const TRenderManager&) = delete;
    TRenderManager& operator=(const TRenderManager&) = delete;

    // ---- Frame protocol ----
    // Engine start on the host's context: reports, extensions, capability
    // mask, sliders.
    void Begin(int colourBits, int depthBits);
    // Start of a frame; returns directX8.
    int PrePreRenders();
    void PostPreRenders();
    void PostRenders();
    // The common state reset of every frame stage.
    void ResetDynamicFlags();

    // ---- Render-quality settings ----
    // Creates the sliders (first) and re-validates them against the
    // capability mask.
    void RegisterSliders(int first, uint32_t mask);
    // RenderFlags from TexFlags, TexMipFilter and directX8; returns directX8.
    int ComputeRenderFlags();
    // The result of the 'Perfect' checks of the last RegisterSliders.
    bool perfectMode = false;

    int32_t frameCounter = 0;
    int64_t FrameGameTime = 0;
    GLStateCache glState;
    int32_t vaCacheBuffer = 1;

    TSliderStates* sliderEffects = nullptr;
    TSliderStates* sliderSky = nullptr;
    TSliderStates* sliderWater = nullptr;
    TSliderStates* sliderForest = nullptr;
    TSliderStates* sliderLandShading = nullptr;
    TSliderStates* sliderLandDetails = nullptr;
    TSliderStates* sliderLandGeom = nullptr;
    TSliderStates* sliderFogHaze = nullptr;
    TSliderStates* sliderFogLow = nullptr;
    TSliderStates* sliderHardwareShaders = nullptr;
    TSliderStates* sliderForceShaders1x = nullptr;
    TSliderStates* sliderTexLandQual = nullptr;
    TSliderStates* sliderTexLandLarge = nullptr;
    TSliderStates* sliderTexQual = nullptr;
    TSliderStates* sliderTexLarge = nullptr;
    TSliderStates* sliderTexMipFilter = nullptr;
    TFlagStates* sliderTexFlags = nullptr;
    TSliderStates* sliderTexCompress = nullptr;
    TSliderStates* sliderSpecular = nullptr;
    TSliderStates* sliderShadows = nullptr;
    TFlagStates* sliderShadowsFlags = nullptr;

    TMaterial* material = nullptr;   // current material; null: the next draws are skipped
    Vec3f drawPos{0.0f, 0.0f, 0.0f};
    float drawRadius = 0.0f;
    float drawDistance = 0.0f;
    int32_t vaMeshMode = 0;
    int32_t clipNeeded = 0;
    int32_t spriteMode = 0;
    int32_t spriteFlags = 0;
    int32_t colourBits = 0;
    int32_t depthBits = 0;
    int32_t fogEnabled = 0;
    int32_t neutralMaterialLight = 0;
    int32_t particlePass = 0;
    int32_t shadowPairsState = 0;
    int32_t directX8 = 0;
    Matrix4f objectMatrix;
    Matrix4f DrawMatrix;
    Matrix4f projection;
    Matrix4f view;
    Matrix4f viewAlt;
    Matrix4f* currentMatrix = nullptr;
    int32_t drawMatrixClass = 1;
    // Object vertex-array cache: 0 at load; -1 after every clear (not
    // decided); then 0 no cache or 1 its buffers exist.
    int32_t vaCacheState = 0;

private:
    void ReportProcessor();
    uint32_t ReportExtensions();
    void CreateSliders();
    void FirstCallStatuses();
    void ValidateTexFlags(uint32_t mask);
    bool PerfectChecks();
};

extern TRenderManager RenderManager;

// The TexUploadOptions bits that the TexCompress state decides.
void ApplyTexCompressState(int state);
