// The sprite batch and the host's immediate draws: the globals they share.
//
// A batch runs from TRenderManager::SpritesBegin to SpritesEnd. Its sprites
// are lit by the material and the sun (one light colour for the batch), by
// the nearest landscape point light and fogged; a material that does not
// sort draws them at once (DrawSpritesNow), a sorting one leaves them in the
// sorted list for the flush.
#pragma once

#include "foundation/math/Matrix4f.h"
#include "render/lists/SortObjects.h"
#include "render/lists/TriangleVertex.h"

#include <cstdint>

struct MaterialLayer;

// 1 sprites, 2 lines, 3 triangle lists (the drawBegin natives); -1 at load.
extern int32_t DrawKind;
// The mode of the last drawBegin native; -1 after a tile.
extern int32_t DrawMode;
// Restored by drawBeginLines and after a line batch; nothing changes them.
extern float LineWidth;
extern int32_t LineSmooth;
// The batch's light colour; 0xFFFFFFFF none.
extern uint32_t SpriteLightColour;
extern int32_t SpriteBatchStart;

// The scratch of the immediate draws (triangle lists, lines, tiles).
constexpr int kDrawScratchVertices = 10000;
extern TRenderTriangleVertex DrawScratch[kDrawScratchVertices];
// The two triangles of a tile: (0, 1, 3) and (0, 3, 2).
extern uint32_t TileFaces[6];

// DrawMatrix by the mode of a drawBegin native: 0 the camera's worldView, 1
// its virtView (its class computed); other modes: class 1, matrix kept.
void SetDrawMatrixByMode(int mode);

// Texture coordinates of a sprite corner (cu, cv 0 or 1) for a layer: the
// frame of an animation grid (phases u, v) plus the corner, through the
// layer's scale and offset.
void SpriteCornerUV(const MaterialLayer* layer, float phaseU, float phaseV, int cu, int cv, float* u, float* v);
// The four corner offsets of a sprite of half width h turned by 'angle'
// degrees: (angle + 225) wrapped into 0..359, then +90 degrees a corner.
void SpriteCorners(int angle, float h, float* xy8);
