// The render manager's twenty-one render-quality settings, their
// availability at every RenderContext.Begin and the render-flag word.
#include "foundation/host/ErrorReport.h"
#include "land/LandState.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include <initializer_list>

// ---- The slider classes ----

class TRenderManager::TSliderStatesUpd : public TSliderStates {
public:
    TSliderStatesUpd(int first, int last, int defaultState, const char* name, const char* const* names)
        : TSliderStates(first, last, defaultState, 1, name, names) {}
    // Built through Setup: the default state starts without its enabled bit.
    TSliderStatesUpd() = default;
    // The flag word is rebuilt before the land code is told, so whatever LandConfigChanged reads
    // from RenderFlags already reflects the new state.
    void OnStateChanged(int) override {
        RenderManager.ComputeRenderFlags();
        LandConfigChanged();
    }
};

// The texture filter's slider. Its state is part of RenderFlags, and a change also marks textures
// for upload, which the plain slider above does not do.
class TRenderManager::TFltSliderStates : public TSliderStates {
public:
    TFltSliderStates(int first, int last, int defaultState, const char* name, const char* const* names)
        : TSliderStates(first, last, defaultState, 1, name, names) {}
    void OnStateChanged(int) override {
        RenderManager.ComputeRenderFlags();
        // Every texture, also those outside the name table (glyph pages, animation frames).
        MarkTexturesForUpload();
        LandConfigChanged();
    }
};

// Texture compression works through TexUploadOptions as well as the flag word, so a change has to
// pass the new state to ApplyTexCompressState.
class TRenderManager::TTexCompressSlider : public TSliderStates {
public:
    TTexCompressSlider(int first, int last, int defaultState, const char* name, const char* const* names)
        : TSliderStates(first, last, defaultState, 1, name, names) {}
    void OnStateChanged(int) override {
        RenderManager.ComputeRenderFlags();
        ApplyTexCompressState(current);
        LandConfigChanged();
    }
};

// The counterpart of TSliderStatesUpd for a setting that holds independent on/off bits instead of
// one current state.
class TRenderManager::TFlagStatesUpd : public TFlagStates {
public:
    TFlagStatesUpd(uint32_t mask, uint32_t initial, const char* name, const char* const* names)
        : TFlagStates(mask, initial, 1, name, names) {}
    void OnFlagsChanged(int) override {
        RenderManager.ComputeRenderFlags();
        LandConfigChanged();
    }
};

class TRenderManager::TTexFlagStates : public TFlagStates {
public:
    TTexFlagStates(uint32_t mask, uint32_t initial, const char* name, const char* const* names)
        : TFlagStates(mask, initial, 1, name, names) {}
    // The XOR leaves the bits that differ between the old and new words. Textures are marked for
    // upload only when the point-sampling bit is among them, so toggling another flag does not
    // cost a re-upload.
    void OnFlagsChanged(int old) override {
        RenderManager.ComputeRenderFlags();
        LandConfigChanged();
        if ((static_cast<uint32_t>(old) ^ static_cast<uint32_t>(flags)) & kRfPointSampling) MarkTexturesForUpload();
    }
};

namespace {

const char* const kTexQualNames[] = {"Downscaled8x", "Downscaled4x", "Downscaled2x", "Original"};
const char* const kNoYesNames[] = {"No", "Yes"};
const char* const kMipFilterNames[] = {"None", "Bilinear", "Trilinear", "Anisotropic"};
const char* const kTexCompressNames[] = {"None", "16Bit+Pal8", "S3TC"};
// The position in this table is the bit number in the flag word: entry 10 names bit 10. The N/A
// entries hold the places of bits 21 to 23 and 29 to 31, which kTexFlagsMask leaves out, so
// removing one would shift the names after it.
const char* const kTexFlagNames[] = {
    "UsePaletteExt",      "UseAlpha",          "UseIndex",          "UseDither",
    "PointSampling",      "WireFrameRender",   "DisableTextures",   "ShowMaterials",
    "UseClampedSprites",  "UseVertexArrays",   "DisableAPIExtensions", "ARBMultitextureExt",
    "VertexArrayExt",     "ClipHintExt",       "SecondaryColorExt", "TexEnvCombineExt",
    "TexAnisotropicExt",  "TexCompressARBExt", "PolygonStipple",    "HardwareTL",
    "DrawLandByTriangles", "N/A_0",            "N/A_1",             "N/A_2",
    "TexEnvCombine4NV",   "TexEnvCombineDot3", "DepthClampNV",      "SeparateSpecular",
    "TextureShaderNV",    "N/A_3",             "N/A_4",             "N/A_5",
};
const char* const kShadowsNames[] = {"None", "Projective", "ProjectiveTransparent", "Volumetric"};
const char* const kShadowsFlagsNames[] = {"SmoothBorder"};
const char* const kSpecularNames[] = {"Simple", "Additive", "AdditiveTranspHQ", "AdditivePhong"};
const char* const kEffectsNames[] = {"Simple", "Simple+Shadows", "SelfShadows"};
const char* const kSkyNames[] = {"None", "Low", "Medium", "High"};
const char* const kWaterNames[] = {"Low", "Medium", "High", "NV40"};
const char* const kForestNames[] = {"Low", "Medium", "High", "High+TownTrees+Grass"};
const char* const kFogHazeNames[] = {"1km", "6km", "11km", "16km", "21km"};
const char* const kFogLowNames[] = {"0%", "50%", "100%"};
const char* const kLandShadingNames[] = {"Flat", "Diffuse", "Diffuse&Clouds", "PhotoRealistic"};
const char* const kLandDetailsNames[] = {"None", "Single", "Double"};
const char* const kLandGeomNames[] = {"Min", "Middle", "Max"};
const char* const kHardwareShadersNames[] = {"No", "1.x", "2.x"};

constexpr uint32_t kTexFlagsMask = 0x1F1FFFFF;
// Sets bits 3, 10, 11, 14, 15 and 20: UseDither, DisableAPIExtensions, ARBMultitextureExt,
// SecondaryColorExt, TexEnvCombineExt and DrawLandByTriangles.
constexpr uint32_t kTexFlagsDefault = 0x10CC08;
// Flags that are permanent and enabled before the checks: UsePaletteExt,
// UseAlpha, UseIndex, DisableAPIExtensions, ARBMultitextureExt,
// TexEnvCombineExt, TexCompressARBExt, TexEnvCombine4NV, TexEnvCombineDot3.
constexpr uint32_t kTexFlagsBase7 = 0x3028C07;
// PointSampling, WireFrameRender, DisableTextures, ShowMaterials, HardwareTL.
constexpr uint32_t kTexFlagsNotPermanent = 0x800F0;
// ARBMultitextureExt, SecondaryColorExt, TexEnvCombineExt, TexEnvCombineDot3,
// SeparateSpecular.
constexpr uint32_t kPerfectFlags = 0xA00C800;

// The two words differ in the bit of value 2. Where support is conditional, 7 is stored when the
// check passes and 5 when it does not.
constexpr int kStatus7 = 7, kStatus5 = 5;

// Status word access inside the slider's range only.
void SetStatus(TSliderStates* s, int state, int word) {
    // Overwrites the whole word. The index is relative to first: for a slider running from 1 to 4,
    // state 1 lives in status[0]. A null slider or a state outside the range is ignored.
    if (s && state >= s->first && state <= s->last) s->status[state - s->first] = word;
}

// Changes just the enabled bit and leaves the rest of the word as it was, unlike SetStatus.
void Enable(TSliderStates* s, int state, bool on) {
    if (!s || state < s->first || state > s->last) return;
    int32_t& word = s->status[state - s->first];
    word = on ? (word | kStateEnabled) : (word & ~kStateEnabled);
}

// The slider must not be null here: its range is read before Enable gets to test the pointer. The
// same holds for SetAll.
void EnableAll(TSliderStates* s) {
    for (int state = s->first; state <= s->last; ++state) Enable(s, state, true);
}

void SetAll(TSliderStates* s, int word) {
    for (int state = s->first; state <= s->last; ++state) SetStatus(s, state, word);
}

// A slider built through Setup (its default state not enabled), registered.
TRenderManager::TSliderStatesUpd* ThroughSetup(int first, int last, int defaultState, const char* name,
                                               const char* const* names) {
    auto* slider = new TRenderManager::TSliderStatesUpd();
    slider->Setup(first, last, defaultState, 1, name, names);
    slider->Register();
    return slider;
}

}  // namespace

// Maps the compression state onto two bits of TexUploadOptions and leaves the others alone. State
// 0 gives bit 4 clear and bit 2 set, state 1 clears both, state 2 sets both.
void ApplyTexCompressState(int state) {
    if (state == 2) {
        TexUploadOptions |= 4;
    } else {
        TexUploadOptions &= ~4;
    }
    if (state == 1) {
        TexUploadOptions &= ~2;
    } else {
        TexUploadOptions |= 2;
    }
}

// Builds RenderFlags from the texture flags, the mip filter and directX8. A slider that does not
// exist yet counts as zero. The return value is directX8, not the flag word.
int TRenderManager::ComputeRenderFlags() {
    uint32_t w = sliderTexFlags ? static_cast<uint32_t>(sliderTexFlags->flags) : 0u;
    const uint32_t m = sliderTexMipFilter ? static_cast<uint32_t>(sliderTexMipFilter->current) : 0u;
    // Clears bits 0, 11 to 17 and 24 to 28, the extension-dependent flags, while bit 10 itself
    // stays. The default 0x10CC08 becomes 0x100408. The slider keeps its own flags; only the
    // computed word is reduced.
    if (w & kRfDisableAPIExtensions) w &= 0xE0FC07FEu;
    // Added after the extension mask, so disabling extensions does not strip the filter. States 0
    // to 3 fit the two bits exactly.
    w |= (m & 3u) << kRfMipFilterShift;
    // The DirectX 8 marker is set after the masking so that it survives it. The mask drops bits 0
    // to 2, 12, 13, 16 to 19 and 24 to 28.
    if (directX8) w = (w & 0xE0F0CFF8u) | kRfDirectX8;
    RenderFlags = w;
    return directX8;
}

// Each call allocates a new set and overwrites the pointers, so it belongs to the first
// registration alone. The numbers are first state, last state and default state.
void TRenderManager::CreateSliders() {
    sliderTexLandQual = new TSliderStatesUpd(0, 3, 2, "TexLandQual", kTexQualNames);
    sliderTexLandLarge = new TSliderStatesUpd(0, 1, 0, "TexLandLarge", kNoYesNames);
    sliderTexQual = new TSliderStatesUpd(0, 3, 2, "TexQual", kTexQualNames);
    sliderTexLarge = new TSliderStatesUpd(0, 1, 0, "TexLarge", kNoYesNames);
    sliderTexMipFilter = new TFltSliderStates(0, 3, 1, "TexMipFilter", kMipFilterNames);
    sliderTexCompress = new TTexCompressSlider(0, 2, 1, "TexCompress", kTexCompressNames);
    sliderTexFlags = new TTexFlagStates(kTexFlagsMask, kTexFlagsDefault, "TexFlags", kTexFlagNames);
    sliderShadows = new TSliderStatesUpd(0, 3, 1, "Shadows", kShadowsNames);
    sliderShadowsFlags = new TFlagStatesUpd(1, 1, "ShadowsFlags", kShadowsFlagsNames);
    // Specular counts from 1, not 0, so its four names stand for states 1 to 4.
    sliderSpecular = new TSliderStatesUpd(1, 4, 1, "Specular", kSpecularNames);
    sliderEffects = new TSliderStatesUpd(0, 2, 1, "Effects", kEffectsNames);
    sliderSky = new TSliderStatesUpd(0, 3, 1, "Sky", kSkyNames);
    sliderWater = new TSliderStatesUpd(0, 3, 1, "Water", kWaterNames);
    sliderForest = new TSliderStatesUpd(0, 3, 0, "Forest", kForestNames);
    sliderFogHaze = new TSliderStatesUpd(0, 4, 4, "FogHaze", kFogHazeNames);
    sliderFogLow = new TSliderStatesUpd(0, 2, 0, "FogLow", kFogLowNames);
    // The first three of these sliders get their enabled bits in FirstCallStatuses.
    // HardwareShaders gets its words at the end of RegisterSliders, once perfectMode is known.
    sliderLandShading = ThroughSetup(0, 3, 0, "LandShading", kLandShadingNames);
    sliderLandDetails = ThroughSetup(0, 2, 0, "LandDetails", kLandDetailsNames);
    sliderLandGeom = ThroughSetup(0, 2, 2, "LandGeom", kLandGeomNames);
    sliderHardwareShaders = ThroughSetup(0, 2, 0, "HardwareShaders", kHardwareShadersNames);
    sliderForceShaders1x = new TSliderStatesUpd(0, 1, 0, "ForceShaders1x", kNoYesNames);
}

// Sets the statuses that are given once, right after creation. Exceptions follow the EnableAll of
// their slider, because EnableAll would switch them back on.
void TRenderManager::FirstCallStatuses() {
    EnableAll(sliderEffects);
    EnableAll(sliderSky);
    Enable(sliderSky, 3, false);
    EnableAll(sliderWater);
    Enable(sliderWater, 3, GLExtensions.vertexProgram3NV != 0);
    EnableAll(sliderForest);
    SetAll(sliderFogHaze, kStateEnabled);
    SetAll(sliderFogLow, kStateEnabled);
    EnableAll(sliderLandShading);
    // Stays off until RegisterSliders has looked at the depth buffer.
    Enable(sliderLandShading, 3, false);
    EnableAll(sliderLandDetails);
    EnableAll(sliderLandGeom);
    SetAll(sliderForceShaders1x, kStatus7);
}

// Gives each used flag its status word, then brings the extension bits of the current flags in
// line with mask, the set of supported extensions.
void TRenderManager::ValidateTexFlags(uint32_t mask) {
    TFlagStates* s = sliderTexFlags;
    for (int bit = 0; bit <= 28; ++bit) {
        const uint32_t b = 1u << bit;
        if (!(kTexFlagsMask & b)) continue;
        int word = (kTexFlagsBase7 & b) ? kStatus7 : 3;
        // An extension flag is enabled only if mask has its bit, and it is never permanent. For a
        // bit that starts at 7, both rules apply on top of that start value.
        if (kRfExtensionBits & b) {
            if (!(mask & b)) word &= ~kStateEnabled;
            word &= ~kStatePermanent;
        }
        if (kTexFlagsNotPermanent & b) word &= ~kStatePermanent;
        SetStatus(s, bit, word);
    }
    const int32_t old = s->flags;
    // Extension bits are taken from mask and the remaining bits keep their setting. If bit 11 is
    // an extension bit missing from mask, it is cleared whatever the slider held.
    s->flags = static_cast<int32_t>((mask & kRfExtensionBits) | (static_cast<uint32_t>(old) & ~kRfExtensionBits));
    // The callback comes after the store because it recomputes RenderFlags from s->flags and
    // compares them with old.
    if (s->flags != old) s->OnFlagsChanged(old);
}

// Decides whether the context meets the requirements of perfect mode. Failures are collected
// instead of returning at once, so the log can name several missing features. The flag and
// texture-limit tests add no message of their own.
bool TRenderManager::PerfectChecks() {
    bool earlierFailed = false;
    const uint32_t word = static_cast<uint32_t>(sliderTexFlags->flags);
    if ((word & kPerfectFlags) != kPerfectFlags) earlierFailed = true;
    if (GLExtensions.textureUnits < 4 || !HasExtension("GL_ARB_texture_cube_map") ||
        GLExtensions.maxTextureSize < 1024) {
        earlierFailed = true;
    }
    if (GLExtensions.stencilBits < 8 || depthBits < 24 || colourBits < 24) {
        ErrWarning("'Perfect' Mode required 32 bit color, 24 depth and 8 bits for stencil");
        earlierFailed = true;
    }
    if (!HasExtension("GL_ATI_vertex_array_object") && !HasExtension("GL_ARB_vertex_buffer_object")) {
        ErrWarning("'Perfect' Mode required latest drivers with 'vertex buffer' support");
        earlierFailed = true;
    }
    // The NVIDIA route needs bits 24 and 28 together, TexEnvCombine4NV and TextureShaderNV, plus
    // register combiners. GL_ATI_fragment_shader is accepted in its place.
    const bool nvShaders = (word & 0x11000000u) == 0x11000000u && HasExtension("GL_NV_register_combiners");
    if (!HasExtension("GL_ATI_fragment_shader") && !nvShaders) {
        ErrWarning("'Perfect' Mode required pixels shaders");
        earlierFailed = true;
    }
    if (!HasExtension("GL_ARB_vertex_program")) {
        ErrWarning("'Perfect' Mode required latest drivers with vertex shaders support'GL_ARB_vertex_program'");
        ErrWarning("'Perfect' Mode is not supported for this combination of hardware and drivers.");
        return false;
    }
    if (earlierFailed) {
        ErrWarning("'Perfect' Mode is not supported for this combination of hardware and drivers.");
        return false;
    }
    return true;
}

// Refreshes availability for the current context; a nonzero first also creates the sliders. The
// order matters: PerfectChecks reads the flags that ValidateTexFlags has just updated, and the
// forest and shader states depend on its result.
void TRenderManager::RegisterSliders(int first, uint32_t mask) {
    if (first) {
        CreateSliders();
        FirstCallStatuses();
    }
    // The sliders are created together, so this one test stands for the whole set before the
    // pointers are used below.
    if (!sliderTexFlags) return;

    for (TSliderStates* s : {sliderTexLandQual, sliderTexLandLarge, sliderTexQual, sliderTexLarge}) SetAll(s, kStatus7);

    for (int state = 0; state <= 2; ++state) Enable(sliderTexMipFilter, state, true);
    Enable(sliderTexMipFilter, 3, (mask & kRfTexAnisotropicExt) != 0);

    SetStatus(sliderTexCompress, 0, kStatus7);
    SetStatus(sliderTexCompress, 1, kStatus7);
    SetStatus(sliderTexCompress, 2, (mask & kRfTexCompressARBExt) ? kStatus7 : kStatus5);
    // Run on each registration, since TexUploadOptions must match the current state even when no
    // change callback has fired.
    ApplyTexCompressState(sliderTexCompress->current);

    ValidateTexFlags(mask);

    Enable(sliderShadows, 0, true);
    Enable(sliderShadows, 1, true);
    Enable(sliderShadows, 2, GLExtensions.stencilBits >= 1);
    Enable(sliderShadows, 3, false);

    {
        TFlagStates* s = sliderShadowsFlags;
        // Turns SmoothBorder off and reports it only if it was on: old 1 becomes 0 with a
        // callback, old 0 stays silent. The status then holds the permanent bit without the
        // enabled one.
        const int32_t old = s->flags;
        s->flags = old & ~1;
        if (old & 1) s->OnFlagsChanged(old);
        SetStatus(s, 0, kStatePermanent);
    }

    for (int state = 1; state <= 3; ++state) Enable(sliderSpecular, state, true);
    Enable(sliderSpecular, 4, false);

    // A 16-bit depth buffer leaves PhotoRealistic unavailable; 24 bits make it available.
    Enable(sliderLandShading, 3, depthBits > 16);

    perfectMode = PerfectChecks();
    if (!perfectMode) Enable(sliderForest, 3, false);
    // State 0 is available on any hardware, state 1 follows perfectMode, and state 2 gets 5
    // regardless of the checks.
    SetStatus(sliderHardwareShaders, 0, kStatus7);
    SetStatus(sliderHardwareShaders, 1, perfectMode ? kStatus7 : kStatus5);
    SetStatus(sliderHardwareShaders, 2, kStatus5);
}
