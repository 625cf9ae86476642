// The state of the shadow being built and the buffers the shadow passes share.
//
// A projective shadow of one object: SetShadowCaster, ShadowProjective_Begin,
// the caster lists (TriangleList_ProjectiveShadow), ShadowProjective_Flush;
// never nested. Shadow-volume faces gather over the frame and are drawn once
// by RenderShadows. The projected vertices are in eye space and are drawn
// under an identity modelview.
#pragma once

#include "foundation/containers/TArray.h"
#include "foundation/math/Vec3f.h"
#include "render/lists/TriangleVertex.h"
#include "render/shadows/ShadowTypes.h"

#include <cstdint>

// The shadow's colour (packed RGBA) and the width of its soft border (0 none).
extern uint32_t ShadowColor;
extern float ShadowFringeWidth;
// The receiving plane a x + b y + c z + d = 0, unit and oriented by the
// light, and its normal in eye space.
extern float ReceivingPlane[4];
extern Vec3f ReceivingPlaneEye;
extern int32_t ShadowStencilMode;
extern int32_t ShadowStippleMode;
extern int32_t ShadowSmoothBorder;
extern int32_t ShadowClipNeeded;

// 16-bit indices of the projected shadow (4096 triangles).
extern TArray<uint16_t> ShadowIndexBuffer;
// Per caster list a pair (face count, own-winding face count); the free tail
// stages the incoming faces (four shorts a face).
extern TArray<int32_t> ShadowGroupBuffer;
// One record per projected vertex index below 1024.
extern TArray<TVertexEdges> ShadowEdgeRecords;
constexpr int kShadowEdgeRecords = 1024;
constexpr int kShadowIndexCapacity = 12288;

// A face of four unsigned shorts (the fourth unused).
struct TShadowClipFace {
    uint16_t i[4];
};
// The clipped copy of a caster list (grown by half plus 2 when full).
struct TShadowClipOutput {
    TArray<TRenderTriangleVertex_V> vertices{256};
    TArray<TShadowClipFace> faces{256};
};
extern TShadowClipOutput ShadowClipOutput;

// Vertices of the land shadows (tree lines, sprites); grows as needed.
extern TArray<TRenderTriangleVertex> TreeShadowVertices;
// Grows 'list' to at least n slots, rounded up to a multiple of 16 (contents
// kept).
void ReserveShadowVertices(TArray<TRenderTriangleVertex>& list, int n);

// Base colour modulated by the sun: black for the stencil and stipple modes
// ('dark'), R 11 G 11 B 12 otherwise; grey 5 x ambient below an ambient of
// 0.2, alpha 0.5 x diffuse when dark.
uint32_t ShadowColourFor(bool dark);
// The stipple pattern of a colour's alpha level (level x 100 / 255): none
// above 90 (false), else loaded and enabled (true). Either way the colour's
// alpha becomes 255.
bool EnableStippleFor(uint32_t* colour);
// The 32 x 32 pattern of a level: even rows 0xAA, odd rows 0x00 below 33,
// 0xFF above 66, else 0x55.
void StipplePattern(int level, uint8_t* pattern128);

// Empties the 1024 edge records.
void ClearShadowEdges();
// Edge from k to j into the record of the lower index; an index of 1024 or
// more is skipped with the warning.
void ShadowEdges_Add(int k, int j);

// The clip of a caster list by a plane: the vertices behind it (plane . v + d
// below 0) are cut away into 'out'. Returns how many vertices lie behind; the
// output holds something only when some but not all do. own (in: the faces
// with their own winding, the first ones; out: how many output faces came
// from them).
int ClipTrianglesByPlane(const float* plane, TShadowClipOutput& out, TRenderTriangleVertex_V* vertices,
                         int vertexCount, const TShadowClipFace* faces, int faceCount, int* own);

// x wrapped periodically into [lo, hi].
int WrapInt(int x, int lo, int hi);

// The render-flag word of every shadow pass: the current word without
// tfBlend, tfBlendAdd, tfTestA and tfTestZEqual, with tfTestZ, tfNoWriteZ and
// tfNoTexture.
uint32_t ShadowPassFlags();

// Volume faces of one caster's list into the render manager's collection.
void ShadowVolume_Build(const TRenderTriangleVertex* vertices, int vertexCount, const int32_t* faces,
                        int faceCount);
