// TMaterial: the surface every mesh face, sprite, particle and landscape
// object is drawn with: a material flag word, five light parameters and up
// to four texture layers. Materials are named objects read from ".mat"
// section files (";" comments) and shared by name; a material may take
// everything from another one ("BasedOn", relative to its own file) and
// change what its own sections name.
//
// File: [ClassInfo] ClassName TMaterial (required), BasedOn; [General] the
// material flag names (>= 1 sets, else clears); [LightParams] Ambient,
// Diffuse, Specular, Shine (0..2), SpecularPow (0..128); [Layer0] ..
// [Layer3]: the layer flag names, TextureName (required without a base
// layer), TextureCoordScale, SubPictures, ColorScale, AlphaTestVal, Frame,
// VisibleDistanceNear, VisibleDistanceFar. Out-of-range numbers are clamped
// with a printed line.
//
// Each frame the drawing code asks which layers are visible at an object's
// distance (VisibleLayers, PreRender), which also advances the animated
// layers once per frame, and asks for the light parameters.
#pragma once

#include "foundation/objects/FObj.h"
#include "texture/materials/MaterialLayer.h"

#include <cstdint>

// Material flag word (the [General] keys; disjoint from the layer bits).
enum : uint32_t {
    tfDepthOffset = 0x1000,
    tfDoubleSide = 0x40000,
    tfShouldSort = 0x80000,
    tfDropShadow = 0x100000,
    tfGameTimer = 0x200000,
    tfSortBias = 0x800000,
    tfMotionBlur = 0x8000000,
    tfSpriteLight = 0x40000000,
};

// Whether a material's faces wait for the sorted pass: tfShouldSort without
// tfMotionBlur. Every other material is drawn at once.
inline bool MaterialSorts(uint32_t flags) { return (flags & tfShouldSort) && !(flags & tfMotionBlur); }

struct MaterialLightParams {
    float ambient;
    float diffuse;
    float shine;
    float specular;
    int32_t specularPow;
};

class TMaterial : public FObj {
public:
    static constexpr int kLayers = 4;

    TMaterial() = default;
    // Drops every layer's texture link.
    ~TMaterial() noexcept(false) override;

    JavaClassRec* GetJavaClassRec() override;  // com/qorvex/ux7/engine/Mat
    CppClassRec* GetCppClassRec() override;    // "TMaterial"
    // An unlisted copy under the same name (lookups still find the source),
    // its layers copied with one more link on each texture.
    GObj* Clone() override;
    bool Load() override { return LoadFile(false); }
    // Reads the file again in place, at most once per frame; the enabled
    // layers stay. A failure leaves the layers read up to it.
    bool ReLoad() override;

    // The layers present, enabled and within their distance range at
    // distance +- radius. Unless queryOnly, their textures are marked used
    // and the mask is kept in visibleLayers.
    uint32_t VisibleLayers(float distance, float radius, bool queryOnly);
    // 0 nothing visible, 1 draw, 2 draw in the sorted pass; advances the
    // animation once per frame.
    int PreRender(float distance, float radius);
    // PreRender with every present and enabled layer counted visible.
    int PreRenderAll();
    // Advances the animated layers by the time since the last update (the
    // frame's real time with tfGameTimer, else game time) and reloads
    // textures whose grey-scale state is stale. 1 when time advanced.
    int UpdateAnimation();
    // The light parameters for lighting (nothing for null).
    void GetLightParams(MaterialLightParams* out) const;

    // Index of a layer of this material, or -1.
    int LayerIndex(const MaterialLayer* layer) const;

    int64_t animStamp = 0;
    uint32_t idColor = 0xFFFFFFFFu;
    MaterialLayer* layers[kLayers] = {};
    uint32_t presentLayers = 0;
    uint32_t enabledLayers = 0xFFFFFFFFu;
    uint32_t visibleLayers = 0;
    uint32_t flags = 0;
    MaterialLayer* selectedLayer = nullptr;
    float ambient = 0.0f;
    float diffuse = 0.0f;
    float specular = 0.0f;
    float specularPow = 0.0f;
    float shine = 0.0f;
    int32_t animFrame = -1;
    int32_t reloadFrame = -1;

private:
    bool LoadFile(bool reload);
    void DropLayers();
    // Advances animFrame and the animation when the frame moved on.
    int PreRenderResult(uint32_t mask);
};

// The alpha-test level of a reference value (clamped to 0..1; a value below
// the midpoint of two levels takes the lower one) into bits 25-26 of *word.
void SetAlphaTestLevel(float value, uint32_t* word);
