// TRenderManager: the engine's one drawing context, its cache of GL state,
// the state reset that every frame stage repeats, the frame protocol the
// host drives (RenderContext.Begin, Renders.*) and the render-quality
// settings with the render-flag word derived from them.
//
// Frame: PrePreRenders (times stamped, FP exceptions masked, FrameSseEnabled
// set, RenderFlags recomputed) -> the host's pre-render calls ->
// PostPreRenders (state reset, the frame's shadow lists emptied) -> render
// calls and the flush -> PostRenders (state reset, FP status cleared,
// FrameSseEnabled cleared, the vertex-array cache uploaded, frame counter + 1,
// current cloud layer forgotten).
//
// Drawing one object: SetObjectPos, SetMaterial, SetObjectMatrix (the current
// object), then TriangleList, the vertex-array cache (render/vacache) or the
// sprite batch (render/sprites); transparent faces and sprites wait in the
// sorted list for the flush (render/flush). Shadows: render/shadows. The
// operations are members here and live in the folder of their concern.
//
// The lists are reserved once and reused every frame. The sorted-face, sprite,
// sorted, pending-specular and shadow-face lists never grow (their writers
// stop at the capacity), so pointers into them stay valid for the frame.
#pragma once

#include "foundation/config/GenericSlider.h"
#include "foundation/containers/KeySort.h"
#include "foundation/containers/TArray.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3d.h"
#include "foundation/math/Vec3f.h"
#include "render/lists/SortObjects.h"
#include "render/lists/TriangleVertex.h"
#include "render/shadows/ShadowTypes.h"

#include <cstdint>

class TMaterial;
struct MaterialLayer;
class ObjectVACache;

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
    // GL fog on or off when it differs from fogOn (each change also sets the
    // linear fog mode).
    void EnableFog(int on);
};

// Capacities of the lists (those that never grow stop at them).
enum : int32_t {
    kSortedFaceCapacity = 8192,
    kSpriteCapacity = 8192,
    kSortedListCapacity = 16384,
    kShadowScratchCapacity = 1024,
    kLayerVertexCapacity = 4096,
    kShadowVertexCapacity = 4096,
    kShadowFaceCapacity = 4096,
    kShadowQuadCapacity = 32768,
    kPendingSpecularCapacity = 4096,
    // Faces of one triangle list.
    kTriangleListMaxFaces = 4096,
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
    // Frees the vertex-array cache's memory (no GL: the host's context is gone).
    ~TRenderManager();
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
    // 1 until the first Begin of the library's life (the light, mesh and
    // visibility settings are made then).
    int32_t firstBegin = 1;

    int32_t frameCounter = 0;
    int64_t FrameGameTime = 0;
    GLStateCache glState;
    int32_t vaCacheBuffer = 1;  // the vertex-array cache buffer of the current run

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

    // ---- The current object (render/manager/ObjectState.cpp) ----
    // drawPos etc.; a negative distance is measured from the camera.
    void SetObjectPos(const Vec3f& position, float radius, float distance, int clip);
    // The material when some layer is visible at drawDistance; 1 when it is
    // current, 0 otherwise (no current material).
    int SetMaterial(TMaterial* m);
    // DrawMatrix from a matrix with a per-axis scale and offset (each may be
    // null) and its class; three nulls: class 1, DrawMatrix kept.
    void SetObjectMatrix(const Matrix4f* matrix, const float* scale, const Vec3f* offset);

    // ---- Triangle lists and layer state (render/lists) ----
    // One indexed list with the current material: drawn at once layer by
    // layer, or into the sorted list for a sorting material. The call may
    // change the vertices' colours and, with a DrawMatrix, their positions;
    // faces are index triples below vertexCount.
    void TriangleList(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* faces, int faceCount,
                      int secondaryHint, int doubleBright);
    // A layer texture-flag word to GL through AppliedTexFlags; returns the
    // bits that changed.
    uint32_t SetTexFlags(uint32_t word);
    // Copies the faces into the sorted list.
    void AddSortedFaces(const TRenderTriangleVertex* vertices, int vertexCount, const uint32_t* faces,
                        int faceCount);
    // The additive pass of the faces' secondary colours.
    void SpecularPass(const TRenderTriangleVertex* vertices, int vertexCount, const uint32_t* faces, int faceCount,
                      int shortIndices);
    void SpecularPass16(const TRenderTriangleVertex* vertices, int vertexCount, const uint16_t* faces,
                        int faceCount);
    // A material layer's texture with the layer's word.
    void ApplyLayer(const MaterialLayer* layer);
    // GL fog for the current object: on with the fog colour p (the linear
    // parameters reloaded when stale or 35 units away), or off.
    void SetObjectFog(int on, uint32_t p, const Vec3f& at);

    // ---- Sprites (render/sprites) ----
    void SpritesBegin(int mode, int flags);
    void SpritesEnd();
    // The sprites drawn at once: the count, 0 when nothing needed drawing,
    // -1 when they must wait in the sorted list.
    int DrawSpritesNow(TSprite* first, int count);
    // The ground shadows of a sprite batch.
    void DrawSpriteShadows(TSprite* first, int count);
    // A sprite at (x, y, z) with half its doubled size 'size2' / 2; a shared
    // dummy record when it cannot be kept.
    TSprite* PushSprite(const float* centreAndSize2, uint32_t colour, int angle);

    // ---- The frame flush (render/flush) ----
    int RenderFlush();
    int SortedListRenderAndFlush();
    void RenderFog2D() {}
    // Draws and empties the pending-specular (depth-equal) list.
    void FlushDepthEqualTriangles();

    // ---- Shadows (render/shadows) ----
    // 0 "None", 128 projective, 256 "Volumetric".
    int ShadowMode() const;
    int SetShadowCaster(const Vec3f& centre, float radius);
    int ShadowProjective_Begin(const Matrix4f& projection);
    void TriangleList_ProjectiveShadow(int unused, TRenderTriangleVertex_V* vertices, int vertexStride,
                                       int vertexCount, const uint16_t* faces, int faceStride, int faceCount,
                                       int reversedCount);
    void ProjectiveShadow_AddFaces(TRenderTriangleVertex_V* vertices, int vertexCount, uint16_t* faces,
                                   int faceCount, int reversedCount);
    // 'object' places the receiver relative to the camera's virtual origin.
    void StartShadowReceiver(const Matrix4f& object, const TRenderTriangleVertex_V* vertices, int vertexStride,
                             int vertexCount, const uint16_t* faces, int faceStride, int faceCount);
    int ShadowProjective_Flush();
    void RenderShadows();
    void DrawTreeShadow();
    void DrawMeshLandShadow(TRenderTriangleVertex* vertices, int vertexCount, const int32_t* faces, int faceCount);

    // ---- The shared-mesh batches' draws (with the batches, mesh/draw/SharedBatch.cpp) ----
    // A grey-lit batch (camera-relative vertices, 32-bit indices) with the
    // current material under the camera's relative view, and the tree-line
    // shadow of a "3do/tree/line..." material; "To many faces %i or
    // Vertexes  %i" and nothing drawn above 4096 triangles or vertices.
    void DrawSharedBatch(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* indices, int triangleCount);
    // A batch's shadow flattened onto the land (LandShading state 3 only),
    // with the current material's first layer; the same limit.
    void DrawSharedShadowBatch(TRenderTriangleVertex* vertices, int vertexCount, uint32_t* indices,
                               int triangleCount);
    // The bounding sphere of a batch's instances as the current object.
    void SetSharedBatchBounds(const Vec3f& centre, float radius, float distance);

    // ---- The object vertex-array cache (render/vacache) ----
    void VAMeshes_Begin(int mode);
    int DrawObjectVA(const void* lod, TMaterial* mat, int faceCount, int vertexCount, const uint16_t* faces,
                     const void* packedVertices, const Matrix4f* instances, int instanceCount);

    TMaterial* material = nullptr;   // current material; null: the next draws are skipped
    Vec3f drawPos{0.0f, 0.0f, 0.0f};
    float drawRadius = 0.0f;
    float drawDistance = 0.0f;
    // The batched static-mesh drawer's merged sub-objects: position k is the
    // three doubles at positions + 3 x index[k] (index null: k).
    struct VAObjectBlock {
        const double* positions = nullptr;
        const int32_t* index = nullptr;
        float radius = 0.0f;
        int32_t count = 0;
        TArray<uint32_t> fogColours{64};  // element 0: the current object's fog colour
    } vaObjects;
    int32_t vaMeshMode = 0;
    // The mesh-array drawer's instances (the land shadows read them): entry
    // e of the list draws the instance at positions[e] with angles[3 e ..].
    struct InstanceArray {
        const Vec3d* positions = nullptr;
        const float* angles = nullptr;     // azimuth (degrees), tangage, kren
        const int32_t* entries = nullptr;  // the entries to draw
        int32_t count = 0;
        float radius = 0.0f;
        int32_t treeLineType = 0;          // 0 none; 1 quads, above 1 triangles
        const uint32_t* fogColours = nullptr;  // by entry; alpha the fog opacity
    } instances;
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

    // ---- The lists ----
    TArray<TArrayItemV> spriteScratchV;        // per-batch scratch, released at every batch end
    TArray<TArrayItemT> spriteScratchT;
    TArray<TArrayItemC> spriteScratchC;
    TArray<TSortedFace4> sortedFaces{kSortedFaceCapacity};
    TArray<TSprite> sprites{kSpriteCapacity};
    TArray<TSortObject*> sortedList{kSortedListCapacity};  // faces and sprites as added
    TArray<FloatKeyPair> sortPairs{kSortedListCapacity};   // key, index into sortedList
    TArray<FloatKeyPair> selfShadowPairs{kSortedListCapacity};
    TArray<TArrayItemV> shadowScratch{kShadowScratchCapacity};
    TArray<TRenderTriangleVertex> layerVertices{kLayerVertexCapacity};
    TArray<TRenderTriangleVertex_V> shadowVertices{kShadowVertexCapacity};  // the projected shadow's
    TArray<TShadowFace> shadowFaces{kShadowFaceCapacity};
    TArray<TRenderTriangleVertex> shadowQuads{kShadowQuadCapacity};
    TArray<int32_t> pendingSpecular{kPendingSpecularCapacity};  // indices into sortedFaces

    // ---- The shadow being built (render/shadows) ----
    Vec3f casterCentre{0.0f, 0.0f, 0.0f};  // camera-relative
    float casterRadius = 0.0f;
    float shadowHeightRange[2] = {-1.0f, -2.0f};  // lowest, highest
    Matrix4f casterMatrix;     // object to the frame of the receiving plane
    Matrix4f casterEyeMatrix;  // object to eye space
    int32_t casterEyeIdentity = 1;
    int32_t receiverStencilRef = 0;
    int32_t stippleLevelCache = -1;

    // ---- Object vertex-array cache (render/vacache) ----
    ObjectVACache* vaCache[3] = {nullptr, nullptr, nullptr};
    // 0 at load; -1 after every clear (not decided); then 0 no cache or 1
    // its buffers exist.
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

// The depth-key bias of a material's sorted records: 0.0001 for
// tfDepthOffset plus 0.0001 for tfSortBias.
float SortBias(const TMaterial* m);

// The class of a matrix as SetObjectMatrix sets drawMatrixClass.
int MatrixClass(const Matrix4f& m);

// The state of a slider, or 'fallback' before the sliders exist.
inline int SliderState(const TSliderStates* slider, int fallback = 0) { return slider ? slider->current : fallback; }

// One indexed triangle draw (see render/lists/FaceArrays.cpp for the bits).
void DrawFaceArrays(const void* vertices, int vertexCount, const void* faces, int faceCount, int arrays, int mode,
                    int lighting, uint32_t flags);

// The TexUploadOptions bits that the TexCompress state decides.
void ApplyTexCompressState(int state);
